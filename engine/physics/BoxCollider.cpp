/*
 * Keeps a box's size per axis, taken from content or SetSize, and hands it to the physics code as
 * geometry.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {
bool ValidSize(Vec3 s) {
  for (int i = 0; i < 3; ++i) {
    // NaN fails the comparison and is refused; positive infinity passes it, so isfinite must catch
    // that.
    if (!(s[i] >= 0.0f) || !std::isfinite(s[i])) return false;
  }
  return true;
}
}  // namespace

void BoxCollider::SetSize(Vec3 size) {
  if (!ValidSize(size)) throw Error("BoxCollider.SetSize: sizes must be finite and at least 0");
  size_ = size;
  GeometryChanged();
}

ColliderGeometry BoxCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Box;
  g.size = size_;
  return g;
}

void BoxCollider::ReadFields(FieldReader& reader) {
  Collider::ReadFields(reader);
  size_ = reader.GetVec3("size", size_, ContentRanges::Extent);
}

}  // namespace engine
