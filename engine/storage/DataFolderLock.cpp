#include "engine/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <system_error>

namespace engine {

DataFolderLock::DataFolderLock(std::filesystem::path folder, const std::string& fileName)
    : folder_(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = folder_ / fileName;
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd_ < 0) {
    // The stores meet the same folder and report it themselves.
    problem_ = "cannot open " + file.string() + ": " + std::strerror(errno);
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

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock; the file stays for the next game
}

}  // namespace engine
