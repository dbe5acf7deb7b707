#include "rivals/Heading.h"

#include <cmath>

float HeadingTowards(engine::Vec3 from, engine::Vec3 to) {
  // Single precision throughout, with the degrees factor as tuned.
  return std::fmod(360.0f + std::atan2(to.x - from.x, to.z - from.z) * 57.29578f, 360.0f);
}

engine::Quat UprightRotation(float heading) {
  return engine::EulerToQuat(engine::Vec3(0.0f, heading, 0.0f));
}
