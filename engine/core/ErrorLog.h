#pragma once

// Errors that hooks raised and the engine contained. Each distinct report is printed once on
// standard error; repeats are counted.

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace engine {

class ErrorLog {
 public:
  struct Entry {
    std::string where;  // "Object/Component.Hook"
    std::string message;
    std::size_t count = 0;
  };

  void Report(const std::string& where, const std::string& message);
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t total() const { return total_; }
  void SetOutput(std::ostream* out) { out_ = out; }

 private:
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t> index_;
  std::size_t total_ = 0;
  std::ostream* out_ = nullptr;  // nullptr: standard error
};

}  // namespace engine
