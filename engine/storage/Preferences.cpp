/*
 * Keeps each reported problem in a list and prints it, flushed at once.
 */
#include "engine/storage/Preferences.h"

#include <iostream>

namespace engine {

void Preferences::Report(const std::string& message) {
  problems_.push_back("preferences: " + message);
  std::ostream& out = log_ ? *log_ : std::cerr;
  out << problems_.back() << std::endl;
}

}  // namespace engine
