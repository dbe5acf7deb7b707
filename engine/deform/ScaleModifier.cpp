#include "engine/deform/ScaleModifier.h"

#include "engine/resources/FieldReader.h"

namespace engine {

void ScaleModifier::SetScale(Vec3 scale) {
  scale_ = scale;
  Changed();
}

void ScaleModifier::Prepare(std::span<const Vec3>, Vec3) {}

void ScaleModifier::Deform(std::span<Vec3> points, std::span<Vec3> normals, Vec3 offset) const {
  const Vec3 s = scale_;
  for (Vec3& p : points)
    p = (p + offset) * s - offset;
  if (normals.empty()) return;
  // Normals go with the inverse transpose: the cofactors, turned round for a mirroring scale,
  // give its direction and stay finite for a zero scale.
  const float mirror = s.x * s.y * s.z < 0.0f ? -1.0f : 1.0f;
  const Vec3 c = Vec3(s.y * s.z, s.x * s.z, s.x * s.y) * mirror;
  for (Vec3& n : normals) {
    const Vec3 m = n * c;
    const float len = glm::length(m);
    if (len > 0.0f) n = m / len;
  }
}

void ScaleModifier::ReadFields(FieldReader& r) {
  ReadModifierFields(r);
  scale_ = r.GetVec3("scale", scale_, ContentRanges::Scale);
}

}  // namespace engine
