#pragma once

// A sphere. Content fields: "radius" (default 0.5), besides those of every collider. The radius
// scales with the largest component of the object's world scale.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

  ColliderGeometry geometry() const override;
  void ReadFields(FieldReader& reader) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine
