#pragma once

#include <cstdint>
#include <cstring>

namespace engine {

// Two floats hold the same bits: unlike ==, a NaN equals itself and a zero of the other sign does
// not. The bits are copied out rather than compared with memcmp (which clang-tidy refuses for
// floats) or std::bit_cast (which the browser build's C++ library lacks).
inline bool SameBits(float a, float b) {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace engine
