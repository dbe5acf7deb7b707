/*
 * Reads a label strictly: "12" gives 12, but "12a", " 12", an empty text or an overflowing number
 * gives 0.
 */
#include "ui/UiParts.h"

#include <charconv>

namespace UI {

int ReadWholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

}  // namespace UI
