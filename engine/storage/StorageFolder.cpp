#include "engine/storage/StorageFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "engine/storage/UtcTime.h"

namespace engine {
namespace {

std::string Quote(const std::filesystem::path& p) {
  return p.string();
}

std::string Failure(std::string_view what, const std::filesystem::path& p, int error) {
  return std::string(what) + " " + Quote(p) + ": " + std::strerror(error);
}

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
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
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
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

std::atomic<unsigned> temporaryCounter{0};

}  // namespace

StorageFolder::StorageFolder(std::filesystem::path path, WallClock wallClock)
    : path_(std::move(path)), wallClock_(wallClock ? std::move(wallClock) : SystemWallClock()) {}

std::string StorageFolder::Create() const {
  std::error_code ec;
  std::filesystem::create_directories(path_, ec);
  if (ec) return "cannot create the folder " + Quote(path_) + ": " + ec.message();
  if (!std::filesystem::is_directory(path_, ec)) return Quote(path_) + " is not a folder";
  return {};
}

std::string StorageFolder::Read(std::string_view name, std::string& contents, ReadResult& result) const {
  contents.clear();
  const std::filesystem::path p = File(name);
  Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) {
    if (errno == ENOENT) {
      result = ReadResult::Missing;
      return {};
    }
    result = ReadResult::Failed;
    return Failure("cannot open", p, errno);
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      result = ReadResult::Failed;
      contents.clear();
      return Failure("cannot read", p, errno);
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
  result = ReadResult::Read;
  return {};
}

std::string StorageFolder::Replace(std::string_view name, std::string_view contents) const {
  const std::filesystem::path target = File(name);
  const std::string prefix = std::string(name) + ".tmp-" + std::to_string(::getpid()) + "-";
  std::filesystem::path temporary;
  int raw = -1;
  for (int attempt = 0; attempt < 100 && raw < 0; ++attempt) {
    temporary = File(prefix + std::to_string(temporaryCounter++));
    raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (raw < 0 && errno != EEXIST) break;
  }
  Fd fd(raw);
  if (!fd.ok()) return Failure("cannot create", temporary, errno);

  const auto fail = [&](std::string_view what, const std::filesystem::path& p) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return Failure(what, p, error);
  };
  if (!WriteAll(fd.get(), contents)) return fail("cannot write", temporary);
  if (::fsync(fd.get()) != 0) return fail("cannot sync", temporary);
  if (fd.Close() != 0) return fail("cannot close", temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0)
    return fail("cannot rename the new version over", target);
  return SyncFolder();
}

std::string StorageFolder::Append(std::string_view name, std::string_view text) const {
  const std::filesystem::path p = File(name);
  struct stat before {};
  const bool existed = ::stat(p.c_str(), &before) == 0;
  Fd fd(::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
  if (!fd.ok()) return Failure("cannot open", p, errno);
  struct stat opened {};
  const off_t start = ::fstat(fd.get(), &opened) == 0 ? opened.st_size : -1;
  if (!WriteAll(fd.get(), text) || ::fsync(fd.get()) != 0) {
    const int error = errno;
    if (start >= 0 && ::ftruncate(fd.get(), start) == 0) ::fsync(fd.get());
    return Failure("cannot append to", p, error);
  }
  if (fd.Close() != 0) return Failure("cannot close", p, errno);
  return existed ? std::string() : SyncFolder();
}

std::string StorageFolder::KeepAside(std::string_view name, bool stayInPlace,
                                     std::filesystem::path& keptAs) const {
  const std::filesystem::path source = File(name);
  const std::string base = std::string(name) + ".corrupt-" + CompactUtc(wallClock_());
  for (int n = 0; n < 1000; ++n) {
    const std::filesystem::path candidate = File(n == 0 ? base : base + "-" + std::to_string(n));
    if (::link(source.c_str(), candidate.c_str()) == 0) {
      if (!stayInPlace && ::unlink(source.c_str()) != 0) {
        const int error = errno;
        ::unlink(candidate.c_str());
        return Failure("cannot move aside", source, error);
      }
      keptAs = candidate;
      return SyncFolder();
    }
    if (errno == EEXIST) continue;
    if (errno == ENOENT) return Failure("cannot keep aside", source, errno);
    // No hard links here (a folder, or a file system without them): move or copy instead,
    // still never over an existing name.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) continue;
    if (!stayInPlace) {
      if (::rename(source.c_str(), candidate.c_str()) != 0)
        return Failure("cannot move aside", source, errno);
    } else {
      std::string contents;
      ReadResult read;
      if (std::string error = Read(name, contents, read); !error.empty()) return error;
      Fd copy(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (!copy.ok()) return Failure("cannot create", candidate, errno);
      if (!WriteAll(copy.get(), contents) || ::fsync(copy.get()) != 0 || copy.Close() != 0) {
        const int error = errno;
        ::unlink(candidate.c_str());
        return Failure("cannot write", candidate, error);
      }
    }
    keptAs = candidate;
    return SyncFolder();
  }
  return "cannot find a free name to keep " + Quote(source) + " aside";
}

void StorageFolder::RemoveStaleTemporaries(std::string_view name) const {
  const std::string prefix = std::string(name) + ".tmp-";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.compare(0, prefix.size(), prefix) != 0) continue;
    long pid = 0;
    const char* first = file.data() + prefix.size();
    const char* last = file.data() + file.size();
    const auto parsed = std::from_chars(first, last, pid);
    if (parsed.ec == std::errc() && parsed.ptr != last && *parsed.ptr == '-' && ProcessRuns(pid)) continue;
    std::error_code ignored;
    std::filesystem::remove(it->path(), ignored);
  }
}

std::string StorageFolder::SyncFolder() const {
  Fd fd(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.ok()) return Failure("cannot open the folder", path_, errno);
  // Some file systems cannot sync a folder; the rename is in place all the same.
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
    return Failure("cannot sync", path_, errno);
  return {};
}

}  // namespace engine
