#pragma once

// The error types the engine and the game raise. Each names what was wrong.

#include <stdexcept>
#include <string>

namespace engine {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument outside the values it may take; names the parameter and carries the value.
class ArgumentOutOfRange : public Error {
 public:
  ArgumentOutOfRange(std::string parameter, long long value);
  const std::string& parameter() const { return parameter_; }
  long long value() const { return value_; }

 private:
  std::string parameter_;
  long long value_;
};

// A resource or file that is not there.
class FileNotFound : public Error {
 public:
  FileNotFound(std::string path, const std::string& message);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Something that exists but is of another kind than asked for.
class InvalidCast : public Error {
 public:
  using Error::Error;
};

// A key that a map does not hold.
class KeyNotFound : public Error {
 public:
  explicit KeyNotFound(std::string key);
  const std::string& key() const { return key_; }

 private:
  std::string key_;
};

// A content file that cannot be used: names the file, the JSON path and what was expected.
class ContentError : public Error {
 public:
  ContentError(std::string file, std::string jsonPath, const std::string& problem);
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }

 private:
  std::string file_;
  std::string jsonPath_;
};

}  // namespace engine
