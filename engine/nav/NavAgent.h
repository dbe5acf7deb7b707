#pragma once

// An agent in the crowd of the scene's navigation mesh. It has a simulated position of its own
// on the mesh, which the crowd moves towards its destination once per physics step, steering
// round walls and other agents.
//
// - `updatePosition` on: the agent moves its object (the object's position is the simulated
//   position, `baseOffset` above the mesh), and when something else moves the object the agent
//   follows it. Off: the object stays where it is put and the agent keeps its own position;
//   switching it back on moves the object to the simulated position at once.
// - `updateRotation` on: the agent turns its object about the vertical axis towards where it is
//   walking, at `angularSpeed`; with `updateUpAxis` on as well it also stands the object upright.
// - Switching the component off takes the agent out of the crowd and forgets its destination;
//   switching it on places it where its object stands.
//
// An agent, a destination or a new position counts as on the mesh when a polygon lies within
// twice the agent's radius (at least two cells) sideways and the bake's agent height up or down. What is off
// the mesh is reported once, and the agent stays where it is.
//
// Content fields: "speed" (3.5), "acceleration" (8), "angularSpeed" (120, degrees per second),
// "radius" (0.3), "height" (1), "baseOffset" (0), "updatePosition", "updateRotation",
// "updateUpAxis" (true).

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/nav/NavWorld.h"

namespace engine {

enum class NavPathStatus {
  None,      // no destination
  Pending,   // the path is still being searched
  Complete,  // the path reaches the destination
  Partial,   // the destination cannot be reached: the path ends as close to it as the mesh allows
  Failed,    // no path could be made
};

class NavAgent : public Component {
 public:
  NavAgent() = default;
  NavAgent(const NavAgent& other);
  ~NavAgent() override;

  // World units per second, units per second squared, degrees per second; each at least 0.
  float speed() const { return speed_; }
  void SetSpeed(float speed);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float acceleration);
  float angularSpeed() const { return angularSpeed_; }
  void SetAngularSpeed(float degreesPerSecond);
  // The agent's size for steering round other agents (the mesh itself keeps the bake's radius).
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  // How far above the mesh the object's origin stands.
  float baseOffset() const { return baseOffset_; }
  void SetBaseOffset(float offset);

  bool updatePosition() const { return updatePosition_; }
  void SetUpdatePosition(bool on);
  bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool on) { updateRotation_ = on; }
  bool updateUpAxis() const { return updateUpAxis_; }
  void SetUpdateUpAxis(bool on) { updateUpAxis_ = on; }

  // Sends the agent towards the point of the mesh nearest `target`. False, with a report, when the
  // target is off the mesh or the agent is not on it; the agent then stops where it is.
  bool SetDestination(Vec3 target);
  // Stops the agent where it is and forgets its destination.
  void ResetPath();
  bool hasDestination() const { return hasDestination_; }
  Vec3 destination() const { return destination_; }

  // The simulated position (world space, at the height of the object's origin).
  Vec3 nextPosition() const;
  // Moves the simulated position to the point of the mesh nearest `position` (and the object with
  // it while updatePosition is on); a destination is searched for again from there.
  void SetNextPosition(Vec3 position);
  // The simulated velocity, world units per second.
  Vec3 velocity() const { return velocity_; }

  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Whether the agent could stand at `position` (at the height of the object's origin): a polygon
  // within the reach above. False before a mesh is baked and while switched off. Asks, reports
  // nothing: a figure that leaves the mesh on purpose (knocked off a ledge) checks first.
  bool IsOnNavMeshAt(Vec3 position) const;
  NavPathStatus pathStatus() const { return status_; }
  // Along the path from the simulated position to its end; 0 without a destination, infinity
  // while the path is pending or when there is none.
  float remainingDistance() const;

  void OnEnable() override;
  void OnDisable() override;
  void ReadFields(FieldReader& reader) override;

 private:
  friend class NavWorld::Impl;
  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float radius_ = 0.3f;
  float height_ = 1.0f;
  float baseOffset_ = 0.0f;
  bool updatePosition_ = true;
  bool updateRotation_ = true;
  bool updateUpAxis_ = true;

  // The world's side; never copied.
  NavWorld* world_ = nullptr;
  int crowdIndex_ = -1;  // the agent's slot in the crowd; -1 when it is in none
  Vec3 foot_{0.0f};      // the simulated position on the mesh
  Vec3 velocity_{0.0f};
  bool hasDestination_ = false;
  Vec3 destination_{0.0f};
  NavPathStatus status_ = NavPathStatus::None;
  Vec3 shown_{0.0f};  // the object's position as the agent last left it
  bool shownValid_ = false;
  bool arriving_ = false;   // near the end of its path
  bool alone_ = false;      // no other agent near it at the last step
  Vec3 searchedFor_{0.0f};  // where its path was last searched for
  // Each kind of trouble is reported once until the agent is well again.
  bool placeReported_ = false;
  bool destinationReported_ = false;
};

}  // namespace engine
