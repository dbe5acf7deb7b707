#include "engine/storage/Preferences.h"

#include <iostream>

#include "engine/core/Errors.h"

namespace engine {

void Preferences::Report(const std::string& message) {
  // Paths and parser messages in it may hold any bytes: what is printed and kept is valid UTF-8.
  problems_.push_back("preferences: " + EscapeText(message));
  std::ostream& out = log_ ? *log_ : std::cerr;
  out << problems_.back() << std::endl;
}

}  // namespace engine
