/*
 * Holds a sphere's radius, checked when set by code and range-limited when read from content, and
 * reports it unscaled as collider geometry.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Errors.h"
#include "engine/resources/FieldReader.h"

namespace engine {

void SphereCollider::SetRadius(float radius) {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    throw Error("SphereCollider.SetRadius: the radius must be finite and at least 0");
  }
  radius_ = radius;
  // Comes after the field is written, so that geometry() already gives the new radius.
  GeometryChanged();
}

ColliderGeometry SphereCollider::geometry() const {
  ColliderGeometry g;
  g.kind = ColliderGeometry::Kind::Sphere;
  g.radius = radius_;
  return g;
}

void SphereCollider::ReadFields(FieldReader& reader) {
  Collider::ReadFields(reader);
  radius_ = reader.GetFloat("radius", radius_, ContentRanges::Extent);
}

}  // namespace engine
