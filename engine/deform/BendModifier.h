#pragma once

// Bends the mesh round an axis, and rolls a strip longer than one turn up like a carpet.
//
// The bend works in its frame, placed in the modifier's space by `gizmoPosition` and
// `gizmoRotation` (Euler degrees). In that frame, `axis` is the line the mesh curls round;
// the strip runs along a direction at right angles to it, turned about the axis by `direction`
// degrees, and curls towards the normal at right angles to both:
//
//   axis X: runs along +Y at 0 degrees, along +Z at 90;  normal +Z at 0, -Y at 90
//   axis Y: runs along +X at 0 degrees, along +Z at 90;  normal +Z at 0, -X at 90
//   axis Z: runs along +X at 0 degrees, along +Y at 90;  normal +Y at 0, -X at 90
//
// With `useRadius` the curl has that radius (negative: it curls towards the other side);
// otherwise `angle` degrees are spread over the mesh's length along the run, as the stack's
// bounds give it. The frame's origin stays where it is; the mesh on both sides of it bends.
// With `stackLayers` (the default), each full turn lies one strip thickness inside the one
// before, so that the turns of a long strip stack up instead of passing through each other.
// docs/deform.md has the maths.
//
// Content: {"type": "BendModifier", "useRadius": true, "radius": -1, "angle": 0, "direction": 90,
//   "axis": "Y", "gizmoRotation": [1.2, 0, 0], "gizmoPosition": [0, 0, 0], "stackLayers": true,
//   "offset": [0, 0, 0]}

#include "engine/deform/Modifier.h"

namespace engine {

enum class BendAxis { X, Y, Z };

class BendModifier : public Modifier {
 public:
  ModifierKind kind() const override { return ModifierKind::Bend; }

  bool useRadius() const { return useRadius_; }
  void SetUseRadius(bool use);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float angle() const { return angle_; }
  void SetAngle(float degrees);
  float direction() const { return direction_; }
  void SetDirection(float degrees);
  BendAxis axis() const { return axis_; }
  void SetAxis(BendAxis axis);
  Vec3 gizmoRotation() const { return gizmoRotation_; }
  void SetGizmoRotation(Vec3 degrees);
  Vec3 gizmoPosition() const { return gizmoPosition_; }
  void SetGizmoPosition(Vec3 position);
  bool stackLayers() const { return stackLayers_; }
  void SetStackLayers(bool stack);

  // The signed radius of the last preparation (0: no bend), for tools and tests.
  float effectiveRadius() const { return prepared_.radius; }

  void Prepare(std::span<const Vec3> box, Vec3 offset) override;
  void Deform(std::span<Vec3> points, std::span<Vec3> normals, Vec3 offset) const override;
  void ReadFields(FieldReader& reader) override;

 private:
  struct Prepared {
    // The bend's frame in modifier space: its origin and its three directions, turned by the gizmo.
    Vec3 position{0.0f};
    Vec3 run{1.0f, 0.0f, 0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec3 axis{0.0f, 0.0f, 1.0f};
    float radius = 0.0f;  // signed; 0: nothing to do
    float sign = 1.0f;
    float outer = 0.0f;      // |radius|: where the first turn lies
    float drop = 0.0f;       // how much the radius shrinks per radian of turn
    float inner = 0.0f;      // the radius the turns stop shrinking at
    float innerTurn = 0.0f;  // the angle where they reach it
    float innerRun = 0.0f;   // the run length at that angle
  };

  bool useRadius_ = false;
  float radius_ = 1.0f;
  float angle_ = 0.0f;
  float direction_ = 0.0f;
  BendAxis axis_ = BendAxis::Y;
  Vec3 gizmoRotation_{0.0f};
  Vec3 gizmoPosition_{0.0f};
  bool stackLayers_ = true;
  Prepared prepared_;
};

}  // namespace engine
