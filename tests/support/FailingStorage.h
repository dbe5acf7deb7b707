#pragma once

// Makes the storage layer fail on purpose, through its seam for system calls, so that tests meet
// a full disk or a failing device without needing either.

#include <sys/types.h>

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "engine/storage/StorageFolder.h"

namespace testing_support {

// Makes one of the storage layer's system calls fail with `error` (as a full disk, a failing
// device or a vanished folder would) while `failing` is set, and puts the system's calls back
// when it goes. With `onlyFor`, only calls on files whose path contains it fail.
class FailingCall {
 public:
  enum class Call { Write, Fsync, Rename };
  FailingCall(Call call, int error, std::string onlyFor = "") : onlyFor_(std::move(onlyFor)) {
    auto& calls = engine::StorageCalls::Current();
    switch (call) {
      case Call::Write:
        calls.write = [this, error, real = calls.write](int fd, const void* data,
                                                        std::size_t size) -> ssize_t {
          if (!Fails(PathOf(fd))) return real(fd, data, size);
          errno = error;
          return -1;
        };
        break;
      case Call::Fsync:
        calls.fsync = [this, error, real = calls.fsync](int fd) {
          if (!Fails(PathOf(fd))) return real(fd);
          errno = error;
          return -1;
        };
        break;
      case Call::Rename:
        calls.rename = [this, error, real = calls.rename](const char* from, const char* to) {
          if (!Fails(to)) return real(from, to);
          errno = error;
          return -1;
        };
        break;
    }
  }
  FailingCall(const FailingCall&) = delete;
  FailingCall& operator=(const FailingCall&) = delete;
  ~FailingCall() { engine::StorageCalls::Reset(); }

  bool failing = true;
  int limit = -1;  // fail this many times, then let the calls through; -1: while failing is set
  int failures = 0;

 private:
  static std::string PathOf(int fd) {
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
  }
  bool Fails(const std::string& path) {
    if (!failing || (limit >= 0 && failures >= limit)) return false;
    if (!onlyFor_.empty() && path.find(onlyFor_) == std::string::npos) return false;
    ++failures;
    return true;
  }
  std::string onlyFor_;
};

}  // namespace testing_support
