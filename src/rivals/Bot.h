#pragma once

// A computer-controlled racer on a course of platforms ("Platform"), towers ("Tower") and a finish
// ("FinishLine"). Every physics step it picks a target and turns it into a heading: first a wing
// (an object with a Weapon) inside its trigger volume, else the nearest platform or tower at
// least 20 units below it and no farther from the finish than itself, else the finish. What it
// has touched it never picks again. It does not drive itself: scene content reads the heading.
//
// The object also carries a CharMovement, found at set-up and not used further (switch it off in
// content: it would read swipes), and a trigger collider, its trigger volume. No content fields.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
}
class CharMovement;

class Bot : public engine::Component {
 public:
  Bot() = default;
  // A copy finds its own course.
  Bot(const Bot& other) : engine::Component(other) {}

  void OnStart() override;
  void OnPhysicsStep() override;
  void OnTriggerBegin(const engine::Contact& contact) override;
  void OnTriggerEnd(const engine::Contact& contact) override;

  // -1000 until a heading was chosen; else degrees about y in [0, 360), 0 along +z.
  float rotation() const { return rotation_; }
  engine::Object* nextPlatform() const;
  engine::Object* finishLine() const;
  std::size_t markedRoadCount() const { return markedRoads.size(); }
  std::size_t targetWingCount() const { return targetWings.size(); }

 private:
  using Objects = std::vector<engine::Handle<engine::Object>>;
  bool CheckForWings();
  void CheckForPlatforms();
  // Scans `candidates` for the nearest eligible one; true when it took one.
  bool Scan(const Objects& candidates, float& best);
  float GetDirection(const engine::Object& target) const;
  void SetRotation(float rotation);
  bool IsMarked(const engine::Object& o) const;
  void Mark(engine::Object& o);

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  engine::Handle<CharMovement> movement;
  Objects platforms;
  Objects towers;
  // NOLINTEND(readability-identifier-naming)
  engine::Handle<engine::Object> finishLine_;
  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  Objects targetWings;
  Objects markedRoads;
  // NOLINTEND(readability-identifier-naming)
  engine::Handle<engine::Object> nextPlatform_;
  float rotation_ = -1000.0f;
};
