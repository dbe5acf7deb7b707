#include "engine/core/ErrorLog.h"

#include <iostream>

#include "engine/core/Errors.h"

namespace engine {

void ErrorLog::Report(const std::string& rawWhere, const std::string& rawMessage) {
  // What is reported goes to standard error and into the run report: one line of valid UTF-8,
  // whatever bytes a file or a library put into it.
  const std::string where = EscapeText(rawWhere);
  const std::string message = EscapeText(rawMessage);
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
