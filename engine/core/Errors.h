#pragma once

// The error types the engine and the game raise. Each names what was wrong.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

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

// A value from a file as an error message shows it: in double quotes, control characters escaped
// (\n, \t, \u0000...), bytes that are no part of a valid UTF-8 character as \xff, and no more than `most`
// bytes of it, cut at a character's start, with the whole length said when it was cut: "aaaa..." (100000000
// bytes). Messages stay short and whole whatever a file holds.
std::string QuoteValue(std::string_view value, std::size_t most = 40);
// The same escaping and cutting for a text made by a library from such a value (a JSON parser's
// message, which repeats the token it stopped at), without the quotes.
std::string ShortenMessage(std::string_view message, std::size_t most = 160);
// The same escaping, whole: what goes into an error, the run report or standard error from outside
// (a message built from such values, a path from the command line) is one line of valid UTF-8.
// Text already escaped stays as it is.
std::string EscapeText(std::string_view text);
// A name (a path, a resource's) as a message shows it: itself when it is at most `plainMost` bytes
// and needs no escaping, so that the usual message reads as always; else quoted as QuoteValue
// does, a few dozen characters of it.
std::string ShownName(std::string_view name, std::size_t plainMost = 256);

}  // namespace engine
