#pragma once

// A stored file opened for reading without trusting what it is: saves, replays and content can
// be anything a player or a tool put under the name. It is opened without blocking (a named pipe
// never stalls the game), taken only when it is a regular file (a link to a device or a folder
// is refused) and read up to a limit (a link to /dev/zero, or a file that keeps growing, never
// fills the memory).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class RegularFile {
 public:
  enum class Status { Open, Missing, NotRegular, TooLarge, Failed };

  RegularFile(const std::filesystem::path& path, std::uint64_t limit);
  // The same for a name already spelled out, without building a path of it.
  RegularFile(const char* path, std::uint64_t limit);
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  ~RegularFile();

  Status status() const { return status_; }
  bool open() const { return status_ == Status::Open; }
  // What went wrong, as the end of a sentence that starts with the file's name: "is not a regular
  // file", "is larger than 1 MiB", "cannot be read: Permission denied". Empty while all is well.
  const std::string& problem() const { return problem_; }
  // The size when opened.
  std::uint64_t size() const { return size_; }

  // Up to `capacity` bytes; 0 at the end; -1 when reading failed or went past the limit (the
  // status and problem say which).
  std::ptrdiff_t Read(char* buffer, std::size_t capacity);
  // The whole file; false when it could not be read whole.
  bool ReadAll(std::string& contents);
  // Exactly `size` bytes from `offset`, wherever the last read stopped; false when the file holds
  // fewer there or reading failed (the status and problem say which).
  bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size);

  // "1 MiB", "256 MiB", "1000 bytes".
  static std::string SizeText(std::uint64_t bytes);

 private:
  void Fail(Status status, std::string problem);

  int fd_ = -1;
  Status status_ = Status::Failed;
  std::string problem_;
  std::uint64_t limit_;
  std::uint64_t size_ = 0;
  std::uint64_t read_ = 0;
};

}  // namespace engine
