/*
 * Folds repeated errors together: where and message form a key, index_ maps it to a position in
 * entries_, and only the first occurrence is printed.
 */
#include "engine/core/ErrorLog.h"

#include <iostream>

namespace engine {

void ErrorLog::Report(const std::string& where, const std::string& message) {
  ++total_;
  const std::string key = where + '\n' + message;
  auto it = index_.find(key);
  if (it != index_.end()) {
    ++entries_[it->second].count;
    return;
  }
  index_.emplace(key, entries_.size());
  entries_.push_back({where, message, 1});
  std::ostream& out = out_ ? *out_ : std::cerr;
  out << "error in " << where << ": " << message << std::endl;
}

}  // namespace engine
