/*
 * Opens a file, checks what it turned out to be, and reads it within a byte limit. The constructor
 * settles the status, and the read methods work only while it is Open. A failure recorded through
 * Fail is final, since nothing sets the status back to Open; the descriptor stays held until the
 * destructor.
 */
#include "engine/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

RegularFile::RegularFile(const std::filesystem::path& path, std::uint64_t limit)
    : RegularFile(path.c_str(), limit) {}

RegularFile::RegularFile(const char* path, std::uint64_t limit) : limit_(limit) {
  fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    if (errno == ENOENT) {
      status_ = Status::Missing;
      problem_ = "does not exist";
    } else {
      Fail(Status::Failed, std::string("cannot be opened: ") + std::strerror(errno));
    }
    return;
  }
  struct stat st {};
  // Asks the open descriptor rather than the path, so the answer concerns the very file that will
  // be read even if the name is replaced meanwhile.
  if (::fstat(fd_, &st) != 0) {
    Fail(Status::Failed, std::string("cannot be read: ") + std::strerror(errno));
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail(Status::NotRegular, S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
    return;
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  if (size_ > limit_) {
    Fail(Status::TooLarge, "is larger than " + SizeText(limit_));
    return;
  }
  status_ = Status::Open;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RegularFile::Fail(Status status, std::string problem) {
  status_ = status;
  problem_ = std::move(problem);
}

std::ptrdiff_t RegularFile::Read(char* buffer, std::size_t capacity) {
  if (status_ != Status::Open) return -1;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, capacity);
    // A signal interrupted the call before any data arrived, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(Status::Failed, std::string("cannot be read: ") + std::strerror(errno));
      return -1;
    }
    // Accumulates across calls, so the limit covers the total taken through Read, not each call.
    // ReadAt does not add to it.
    read_ += static_cast<std::uint64_t>(n);
    // The file may have grown since it was opened.
    if (read_ > limit_) {
      Fail(Status::TooLarge, "is larger than " + SizeText(limit_));
      return -1;
    }
    return n;
  }
}

bool RegularFile::ReadAll(std::string& contents) {
  contents.clear();
  if (status_ != Status::Open) return false;
  // Only a starting capacity: the loop goes by what Read returns, so a file that grew or shrank is
  // still followed to its end.
  contents.reserve(static_cast<std::size_t>(size_));
  char buffer[1 << 16];
  for (;;) {
    const std::ptrdiff_t n = Read(buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      // A failure midway leaves no partial text for the caller to mistake for the file.
      contents.clear();
      return false;
    }
    contents.append(buffer, static_cast<std::size_t>(n));
  }
}

bool RegularFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (status_ != Status::Open) return false;
  // Subtracting avoids the overflow that offset + size could hit. With a limit of 100 and an
  // offset of 90, a size of 20 exceeds the remaining 10 and is refused.
  if (offset > limit_ || size > limit_ - offset) {
    Fail(Status::TooLarge, "is larger than " + SizeText(limit_));
    return false;
  }
  // pread may deliver less than asked, so the rest is requested again from where it stopped.
  while (size > 0) {
    const ssize_t n = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail(Status::Failed, std::string("cannot be read: ") + std::strerror(errno));
      return false;
    }
    // The status stays Open here, which tells a short file from a failed read.
    if (n == 0) return false;  // shorter than it was
    buffer += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::string RegularFile::SizeText(std::uint64_t bytes) {
  constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
  // Whole multiples only: 1048576 gives "1 MiB", while 1572864 stays "1572864 bytes" rather than
  // being rounded.
  if (bytes >= MiB && bytes % MiB == 0) return std::to_string(bytes / MiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace engine
