#pragma once

// The tests' one matcher of vectors: each component within `eps` of the wanted one, both vectors
// shown when not. EXPECT_TRUE(Near(t.position(), Vec3(1, 2, 3))) << "what";

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/Math.h"

namespace testing_support {

template <int N>
::testing::AssertionResult Near(const glm::vec<N, float>& got, const glm::vec<N, float>& want, float eps) {
  bool ok = true;
  for (int i = 0; i < N; ++i)
    ok = ok && std::fabs(got[i] - want[i]) <= eps;
  if (ok) return ::testing::AssertionSuccess();
  const auto text = [](const glm::vec<N, float>& v) {
    std::string s = "(";
    for (int i = 0; i < N; ++i)
      s += (i > 0 ? ", " : "") + std::to_string(v[i]);
    return s + ")";
  };
  return ::testing::AssertionFailure() << text(got) << " is not " << text(want) << " within " << eps;
}
inline ::testing::AssertionResult Near(engine::Vec2 got, engine::Vec2 want, float eps = 1e-3f) {
  return Near<2>(got, want, eps);
}
inline ::testing::AssertionResult Near(engine::Vec3 got, engine::Vec3 want, float eps = 1e-4f) {
  return Near<3>(got, want, eps);
}

}  // namespace testing_support
