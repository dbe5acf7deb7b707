/*
 * Checks whether an output path can be used, and writes bytes to it. WriteOutputFile looks at what
 * the path names: a device or pipe is written in place by WriteInto, while a regular or missing
 * file gets a temporary that is renamed over it. Both ways share WriteAll, which leaves the cause
 * of a failure in errno, so callers copy errno before any cleanup call can change it.
 */
#include "engine/storage/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/core/Errors.h"
#include "engine/storage/StorageFolder.h"

namespace engine {
namespace {

std::string Why(int error) {
  return std::strerror(error);
}

// One call may take only part of the bytes: if 4 of 10 are accepted, the loop goes on with the
// other 6. A call interrupted by a signal is repeated with the same bytes.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = StorageCalls::Current().write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A bare name such as report.json has an empty parent path, which the folder checks would reject,
// so it becomes the current folder.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Straight into what is there: a device or a pipe cannot be replaced, and must not be.
std::string WriteInto(const std::filesystem::path& path, std::string_view bytes) {
  // Without blocking on a pipe that nobody reads; blocking again for the writes themselves.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Why(errno);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const bool written = WriteAll(fd, bytes);
  const int error = errno;
  // A close error counts only when the writes succeeded; otherwise the earlier cause is reported.
  if (::close(fd) != 0 && written) return Why(errno);
  return written ? std::string() : Why(error);
}

}  // namespace

std::string OutputPathProblem(const std::filesystem::path& path) {
  // A name with nothing there yet is no problem in itself; the folder check below decides.
  const auto unusable = [](const std::error_code& ec) {
    return ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory;
  };
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) return "it is a folder";
  if (std::filesystem::exists(status)) return {};
  // A name too long for the system, a folder that cannot be looked into: said now, not after the run.
  if (unusable(ec)) return "the name cannot be used: " + ec.message();
  const std::filesystem::path folder = FolderOf(path);
  const std::filesystem::file_status folderStatus = std::filesystem::status(folder, ec);
  if (unusable(ec)) return "the folder " + ShownName(folder.string()) + " cannot be used: " + ec.message();
  if (!std::filesystem::is_directory(folderStatus))
    return "the folder " + ShownName(folder.string()) + " does not exist";
  return {};
}

std::string WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    return WriteInto(path, bytes);
  }
  // Through a link, the file it names is replaced and the link stays.
  std::error_code ec;
  std::filesystem::path target = path;
  if (std::filesystem::is_symlink(path, ec)) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec) target = resolved;
  }
  const std::filesystem::path folder = FolderOf(target);
  if (!std::filesystem::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";

  // Beside the target, so that the rename stays within one file system: process 42 writing
  // out/a.json uses out/.a.json.tmp-42.
  const std::filesystem::path temporary =
      folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return "cannot create " + temporary.string() + ": " + Why(errno);
  const auto fail = [&](int error) {
    ::unlink(temporary.c_str());
    return Why(error);
  };
  // Synced before the rename, or a crash could leave the name on a file whose bytes never reached
  // the disk.
  if (!WriteAll(fd, bytes) || StorageCalls::Current().fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(error);
  }
  if (::close(fd) != 0) return fail(errno);
  if (StorageCalls::Current().rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  return {};
}

}  // namespace engine
