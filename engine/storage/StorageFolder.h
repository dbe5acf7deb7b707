#pragma once

// The folder that holds the save files. Whole-file writes go through a uniquely named temporary
// that is flushed, fsynced and renamed over the old file, then the folder is fsynced, so that a
// process killed at any moment leaves either the old or the new file, never a mix of the two.
//
// A save file that is a symbolic link (a player keeping prefs.json in a folder of their own) is
// written through: the new version replaces the file the link names, atomically in that file's
// folder, and the link stays. A link to anything but a regular file is dealt with as the link.
//
// Every operation returns what went wrong in words (naming the file and the system's reason), or
// an empty text on success.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Time.h"

namespace engine {

// The system calls by which a StorageFolder changes files. Tests replace them to make any step
// fail as a full disk, a failing device or a vanished folder would; the game never does.
struct StorageCalls {
  std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
  std::function<int(int fd)> fsync;  // files and folders alike
  std::function<int(const char* from, const char* to)> rename;

  // The calls of the process, set to the system's own at start.
  static StorageCalls& Current();
  // Back to the system's own.
  static void Reset();
};

class StorageFolder {
 public:
  enum class ReadResult { Read, Missing, Failed };

  StorageFolder(std::filesystem::path path, WallClock wallClock);

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path File(std::string_view name) const { return path_ / name; }
  // Where a write of `name` lands: the file a link names when that is a regular file or not there
  // yet, else `name` in this folder.
  std::filesystem::path Target(std::string_view name) const;

  // Creates the folder and its parents when missing.
  std::string Create() const;
  // Reads a regular file of at most `limit` bytes; anything else is Failed, with the reason.
  std::string Read(std::string_view name, std::uint64_t limit, std::string& contents,
                   ReadResult& result) const;
  // Replaces the file (or creates it) atomically.
  std::string Replace(std::string_view name, std::string_view contents) const;
  // Appends and fsyncs. A failed append is cut back, as far as the system lets us, so that no
  // half-written text stays at the end of the file.
  std::string Append(std::string_view name, std::string_view text) const;
  // Keeps a damaged file under "<name>.corrupt-YYYYMMDD-HHMMSS" (UTC), with "-1", "-2"... when that
  // name is taken: an earlier kept-aside file is never overwritten. With stayInPlace the file also
  // keeps its own name (a hard link, or a copy) until a later Replace takes it away, so that
  // there is no moment without the file.
  std::string KeepAside(std::string_view name, bool stayInPlace, std::filesystem::path& keptAs) const;
  // Removes "<name>.tmp-<pid>-<n>" files whose process no longer runs (left by a kill).
  void RemoveStaleTemporaries(std::string_view name) const;

 private:
  static std::string SyncFolder(const std::filesystem::path& folder);

  std::filesystem::path path_;
  WallClock wallClock_;
};

}  // namespace engine
