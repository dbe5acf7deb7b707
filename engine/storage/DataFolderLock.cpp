#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

#include "engine/core/Errors.h"

namespace engine {

DataFolderLock::DataFolderLock(std::filesystem::path folder, const std::string& fileName)
    : folder_(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = folder_ / fileName;
  // Never through a link: writing the process id would truncate the file it names, and a
  // dangling one would make its target.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
  if (fd_ < 0) {
    const int error = errno;
    if (error == ELOOP || error == EISDIR) {
      Refuse(file, error == ELOOP ? "a symbolic link" : "a folder");
      return;
    }
    // The stores meet the same folder and report it themselves.
    problem_ = "cannot open " + file.string() + ": " + std::strerror(error);
    return;
  }
  // Only a file of its own locks the folder: a pipe or a device locks nothing, and a second name
  // of another file would have that file overwritten.
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
    ::close(fd_);
    fd_ = -1;
    Refuse(file, S_ISREG(st.st_mode) ? "a second name of another file (a hard link)" : "not a regular file");
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) {
      takenByAnother_ = true;
      char text[32] = {};
      const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
      long pid = 0;
      if (n > 0 && std::from_chars(text, text + n, pid).ec == std::errc()) holder_ = static_cast<pid_t>(pid);
      problem_ = "another game" +
                 (holder_ > 0 ? " (process " + std::to_string(holder_) + ")" : std::string()) +
                 " is using the data folder " + folder_.string();
    } else {
      problem_ = "cannot lock " + file.string() + ": " + std::strerror(error);
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // Who holds it, for the message a second game gives.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

void DataFolderLock::Refuse(const std::filesystem::path& file, const std::string& what) {
  refused_ = true;
  problem_ =
      "the lock file " + ShownName(file.string()) + " is " + what + ", so the data folder cannot be locked";
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock; the file stays for the next game
}

}  // namespace engine
