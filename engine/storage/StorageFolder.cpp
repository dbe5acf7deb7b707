/*
 * Reads, replaces, appends to and sets aside files in one folder, reporting failures as text and
 * success as an empty text. Replace and KeepAside use Target to find the file behind a link, so
 * that the link survives. New content goes to a temporary that is synced before it is renamed, and
 * the folder is synced afterwards so that the new name lasts. Writes, syncs and most renames go
 * through the shared StorageCalls table, whose entries can be exchanged to make them fail.
 */
#include "engine/storage/StorageFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/core/RegularFile.h"
#include "engine/storage/UtcTime.h"

namespace engine {
namespace {

std::string Quote(const std::filesystem::path& p) {
  return p.string();
}

std::string Failure(std::string_view what, const std::filesystem::path& p, int error) {
  return std::string(what) + " " + Quote(p) + ": " + std::strerror(error);
}

// Owns one descriptor and closes it on every way out of a function. It cannot be copied, since two
// owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now so that the caller sees a failure that close reports.
  int Close() {
    const int r = ::close(fd_);
    // Marks it closed even after a failure, so that the destructor does not close a number that
    // may by then belong to another file.
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

// Continues after short writes until all the text is out, and retries when a signal interrupts. On
// false, errno still holds the reason for the caller.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = StorageCalls::Current().write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A process that we may not signal still runs; only "no such process" says it is gone.
bool ProcessRuns(long pid) {
  // Our own number counts as not running: at start, a temporary bearing it was left by an earlier
  // process with the same number. RemoveStaleTemporaries must therefore run before this process
  // writes that file.
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  // Signal 0 sends nothing and only checks that the process exists.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Shared by all folders in the process and atomic, so that two writes never pick the same
// temporary name.
std::atomic<unsigned> temporaryCounter{0};

int Sync(int fd) {
  return StorageCalls::Current().fsync(fd);
}

StorageCalls SystemCalls() {
  return {[](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); },
          [](int fd) { return ::fsync(fd); },
          [](const char* from, const char* to) { return ::rename(from, to); }};
}

}  // namespace

StorageCalls& StorageCalls::Current() {
  // Built on first use and returned by reference, so a changed entry holds for the whole process
  // until Reset.
  static StorageCalls calls = SystemCalls();
  return calls;
}

void StorageCalls::Reset() {
  Current() = SystemCalls();
}

StorageFolder::StorageFolder(std::filesystem::path path, WallClock wallClock)
    : path_(std::move(path)), wallClock_(wallClock ? std::move(wallClock) : SystemWallClock()) {}

std::string StorageFolder::Create() const {
  std::error_code ec;
  std::filesystem::create_directories(path_, ec);
  if (ec) return "cannot create the folder " + Quote(path_) + ": " + ec.message();
  if (!std::filesystem::is_directory(path_, ec)) return Quote(path_) + " is not a folder";
  return {};
}

// Follows links by hand to the file that should really be replaced or set aside. If the chain ends
// in something other than a regular file, the original name is returned, so the caller acts on the
// link and leaves a device behind it alone.
std::filesystem::path StorageFolder::Target(std::string_view name) const {
  std::filesystem::path named = File(name);
  std::filesystem::path p = named;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    // After at least one link, a missing end is still the target: the file is then created where
    // the link points. Without a link the name itself is returned.
    if (::lstat(p.c_str(), &st) != 0) return hop > 0 && errno == ENOENT ? p : named;
    if (!S_ISLNK(st.st_mode)) return S_ISREG(st.st_mode) ? p : named;
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(p, ec);
    if (ec) return named;
    // A relative link counts from the folder that holds it: "b/x.json" found at /s/prefs.json
    // leads to /s/b/x.json.
    p = link.is_absolute() ? link : p.parent_path() / link;
  }
  return named;  // a loop of links
}

std::string StorageFolder::Read(std::string_view name, std::uint64_t limit, std::string& contents,
                                ReadResult& result) const {
  contents.clear();
  const std::filesystem::path p = File(name);
  RegularFile file(p, limit);
  if (file.status() == RegularFile::Status::Missing) {
    // The text is empty here as it is after a good read, so callers must look at result to tell
    // the two apart.
    result = ReadResult::Missing;
    return {};
  }
  if (!file.ReadAll(contents)) {
    result = ReadResult::Failed;
    return Quote(p) + " " + file.problem();
  }
  result = ReadResult::Read;
  return {};
}

std::string StorageFolder::Replace(std::string_view name, std::string_view contents) const {
  const std::filesystem::path target = Target(name);
  // The temporary is made in the target's own folder, because rename cannot cross file systems.
  const std::filesystem::path folder = target.parent_path();
  const std::string prefix = target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
  std::filesystem::path temporary;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    // Process 412 makes names such as "prefs.json.tmp-412-0", the form that RemoveStaleTemporaries
    // parses.
    temporary = folder / (prefix + std::to_string(temporaryCounter++));
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // Only a taken name is worth another number; a full disk or a missing permission would fail
    // again.
    if (raw < 0 && errno != EEXIST) break;
  }
  Fd fd(raw);
  if (!fd.ok()) return Failure("cannot create", temporary, errno);

  const auto fail = [&](std::string_view what, const std::filesystem::path& p) {
    // Saved first, because unlink may change errno.
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(what, p, error);
  };
  if (!WriteAll(fd.get(), contents)) return fail("cannot write", temporary);
  if (Sync(fd.get()) != 0) return fail("cannot sync", temporary);
  if (fd.Close() != 0) return fail("cannot close", temporary);
  if (StorageCalls::Current().rename(temporary.c_str(), target.c_str()) != 0)
    return fail("cannot rename the new version over", target);
  // By now the new content is under the name, so an error here means only that the rename may not
  // outlast a power cut. Writing again is harmless.
  return SyncFolder(folder);
}

std::string StorageFolder::Append(std::string_view name, std::string_view text) const {
  const std::filesystem::path p = File(name);
  struct stat before {};
  const bool existed = ::stat(p.c_str(), &before) == 0;
  // Without blocking: a named pipe with no reader must not stall the game.
  Fd fd(::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
  if (!fd.ok()) return Failure("cannot open", p, errno);
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return Failure("cannot open", p, errno);
  if (!S_ISREG(opened.st_mode)) return Quote(p) + " is not a regular file";
  // The size before the append. If 30 bytes get into a 100-byte file before a failure, cutting
  // back to 100 removes the partial text, and the caller can append the whole of it later.
  const off_t start = opened.st_size;
  if (!WriteAll(fd.get(), text) || Sync(fd.get()) != 0) {
    const int error = errno;
    if (::ftruncate(fd.get(), start) == 0) Sync(fd.get());
    return Failure("cannot append to", p, error);
  }
  if (fd.Close() != 0) return Failure("cannot close", p, errno);
  // Only a newly created file adds a folder entry that needs syncing.
  return existed ? std::string() : SyncFolder(Target(name).parent_path());
}

std::string StorageFolder::KeepAside(std::string_view name, bool stayInPlace,
                                     std::filesystem::path& keptAs) const {
  // Through a link to a regular file the file itself goes aside, beside it, and the link stays.
  const std::filesystem::path source = Target(name);
  const std::filesystem::path folder = source.parent_path();
  const std::string base = source.filename().string() + ".corrupt-" + CompactUtc(wallClock_());
  for (int n = 0; n < 1000; ++n) {
    const std::filesystem::path candidate = folder / (n == 0 ? base : base + "-" + std::to_string(n));
    // link fails if the candidate exists, so checking and claiming the name are one step. Both
    // names then mean the same file; when Replace later renames over the first, the second still
    // holds the old content.
    if (::link(source.c_str(), candidate.c_str()) == 0) {
      // The old name goes only once the new one exists, so the content always has a name. If that
      // fails, the extra name is removed again.
      if (!stayInPlace && ::unlink(source.c_str()) != 0) {
        const int error = errno;
        ::unlink(candidate.c_str());
        return Failure("cannot move aside", source, error);
      }
      keptAs = candidate;
      return SyncFolder(folder);
    }
    // Files kept within the same timestamp get "-1", "-2" and so on.
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return Failure("cannot keep aside", source, errno);
    // No hard links here (a folder, or a file system without them): move or copy instead,
    // still never over an existing name.
    std::error_code ec;
    // symlink_status does not follow links, so a link to nothing counts as a taken name too.
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) continue;
    if (!stayInPlace) {
      if (StorageCalls::Current().rename(source.c_str(), candidate.c_str()) != 0)
        return Failure("cannot move aside", source, errno);
    } else {
      std::string contents;
      ReadResult read;
      // Read without a limit, because a file may be set aside precisely for being larger than its
      // caller allows.
      if (std::string error = Read(name, std::numeric_limits<std::uint64_t>::max(), contents, read);
          !error.empty()) {
        return error;
      }
      Fd copy(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (!copy.ok()) return Failure("cannot create", candidate, errno);
      if (!WriteAll(copy.get(), contents) || Sync(copy.get()) != 0 || copy.Close() != 0) {
        const int error = errno;
        ::unlink(candidate.c_str());
        return Failure("cannot write", candidate, error);
      }
    }
    keptAs = candidate;
    return SyncFolder(folder);
  }
  return "cannot find a free name to keep " + Quote(source) + " aside";
}

void StorageFolder::RemoveStaleTemporaries(std::string_view name) const {
  const auto removeIn = [](const std::filesystem::path& folder, const std::string& file) {
    const std::string prefix = file + ".tmp-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string found = it->path().filename().string();
      if (found.compare(0, prefix.size(), prefix) != 0) continue;
      long pid = 0;
      const char* first = found.data() + prefix.size();
      const char* last = found.data() + found.size();
      const auto parsed = std::from_chars(first, last, pid);
      // In "prefs.json.tmp-412-7" the number stops at the dash and gives 412, and the file stays
      // while that process runs. A name without a number and dash there, such as
      // "prefs.json.tmp-old", is removed.
      if (parsed.ec == std::errc() && parsed.ptr != last && *parsed.ptr == '-' && ProcessRuns(pid)) continue;
      std::error_code ignored;
      std::filesystem::remove(it->path(), ignored);
    }
  };
  removeIn(path_, std::string(name));
  // A linked file's temporaries are written beside the file it names.
  const std::filesystem::path target = Target(name);
  // Skipped when there is no link to follow, as the folder has just been cleared under the same
  // name.
  if (target != File(name)) removeIn(target.parent_path(), target.filename().string());
}

std::string StorageFolder::SyncFolder(const std::filesystem::path& folder) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) return Failure("cannot open the folder", folder, errno);
  // Some file systems cannot sync a folder; the rename is in place all the same.
  if (Sync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
    return Failure("cannot sync", folder, errno);
  return {};
}

}  // namespace engine
