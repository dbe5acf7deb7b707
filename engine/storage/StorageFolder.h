#pragma once

// The folder that holds the save files. Whole-file writes go through a uniquely named temporary
// that is flushed, fsynced and renamed over the old file, then the folder is fsynced, so that a
// process killed at any moment leaves either the old or the new file, never a mix of the two.
//
// Every operation returns what went wrong in words (naming the file and the system's reason), or
// an empty text on success.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Time.h"

namespace engine {

class StorageFolder {
 public:
  enum class ReadResult { Read, Missing, Failed };

  StorageFolder(std::filesystem::path path, WallClock wallClock);

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path File(std::string_view name) const { return path_ / name; }

  // Creates the folder and its parents when missing.
  std::string Create() const;
  std::string Read(std::string_view name, std::string& contents, ReadResult& result) const;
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
  std::string SyncFolder() const;

  std::filesystem::path path_;
  WallClock wallClock_;
};

}  // namespace engine
