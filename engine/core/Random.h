#pragma once

// The one seedable random generator of a run (xoshiro128**), so that a seed replays exactly.

#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // An integer in [min, max); min when the range is empty.
  int Range(int min, int max);
  // A float in [min, max], both ends included.
  float Range(float min, float max);
  // A float in [0, 1].
  float Value();
  std::uint32_t NextU32();

 private:
  std::uint32_t s_[4];
};

}  // namespace engine
