/*
 * Keeps a capsule's unscaled radius, height and axis for the physics world. Setters store first,
 * then call GeometryChanged, which does nothing until the collider is in a world; the world reads
 * the values back through geometry().
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/resources/FieldReader.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  // NaN fails every comparison, so the negated test refuses it too; zero passes.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    throw Error("CapsuleCollider.SetRadius: the radius must be finite and at least 0");
  }
  radius_ = radius;
  GeometryChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!(height >= 0.0f) || !std::isfinite(height)) {
    throw Error("CapsuleCollider.SetHeight: the height must be finite and at least 0");
  }
  // Not checked against the radius: at scale 1, radius 0.5 and height 0.8 give MakeShape a
  // cylinder of max(0.8 - 1, 0) = 0.
  height_ = height;
  GeometryChanged();
}

void CapsuleCollider::SetDirection(Direction direction) {
  direction_ = direction;
  GeometryChanged();
}

ColliderGeometry CapsuleCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Capsule;
  g.radius = radius_;
  g.height = height_;
  // MakeShape indexes the scale with this number, so the enum must stay 0, 1, 2.
  g.axis = static_cast<int>(direction_);
  return g;
}

void CapsuleCollider::ReadFields(FieldReader& reader) {
  Collider::ReadFields(reader);
  radius_ = reader.GetFloat("radius", radius_, ContentRanges::Extent);
  height_ = reader.GetFloat("height", height_, ContentRanges::Extent);
  direction_ = reader.GetEnum("direction", direction_,
                              {{"X", Direction::X}, {"Y", Direction::Y}, {"Z", Direction::Z}});
}

}  // namespace engine
