#pragma once

// A capsule along one axis of its object. Content fields: "radius" (default 0.5), "height" (full
// height with both caps, default 2; a height below twice the radius makes a sphere), "direction"
// ("X", "Y" or "Z", default "Y"), besides those of every collider. The height scales with the world
// scale along the axis, the radius with the larger of the other two.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };

  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);

  ColliderGeometry geometry() const override;
  void ReadFields(FieldReader& reader) override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Direction direction_ = Direction::Y;
};

}  // namespace engine
