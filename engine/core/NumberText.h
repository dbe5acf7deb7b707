#pragma once

// How numbers are written into texts.

#include <cstdint>
#include <string>

namespace engine {

// General form of a single-precision number: 7 significant digits, trailing zeros and point
// dropped (1.1, 4.5, 24, 3.899998); exponent form outside 1e-5..1e7 (1E+07).
std::string FormatGeneral(float value);

// A whole number with commas between groups of three digits (1,234; -1,234,567).
std::string FormatGrouped(std::int64_t value);

}  // namespace engine
