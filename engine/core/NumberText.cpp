#include "engine/core/NumberText.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string FormatGeneral(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  // %g already drops trailing zeros and switches to the exponent form where the general form does.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  std::string s(buf);
  if (s == "-0") s = "0";
  const auto e = s.find('e');
  if (e != std::string::npos) {
    s[e] = 'E';
  }
  return s;
}

std::string FormatGrouped(std::int64_t value) {
  const bool negative = value < 0;
  // Work in unsigned so that the most negative value does not overflow.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  const std::size_t lead = digits.size() % 3;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

}  // namespace engine
