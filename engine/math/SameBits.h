#pragma once

#include <cstring>

namespace engine {

// Two floats hold the same bits: unlike ==, a NaN equals itself and a zero of the other sign does
// not. memcmp rather than std::bit_cast, which the browser build's C++ library lacks.
inline bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace engine
