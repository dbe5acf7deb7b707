#pragma once

// A box. Content fields: "size" [x, y, z] (default [1, 1, 1]), besides those of every collider.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);

  ColliderGeometry geometry() const override;
  void ReadFields(FieldReader& reader) override;

 private:
  Vec3 size_{1.0f};
};

}  // namespace engine
