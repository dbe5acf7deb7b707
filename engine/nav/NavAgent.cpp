/*
 * Holds a crowd agent's settings and its link to the navigation world, and hands the simulation
 * itself to that world's `impl_`. `OnEnable` sets `world_` and joins the crowd, and `OnDisable`
 * leaves it and clears the pointer, so a null `world_` means switched off throughout. Setters
 * check a value, store it and, where the crowd depends on it, tell the world. Calls made while
 * switched off only touch the agent's own fields.
 */
#include "engine/nav/NavAgent.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/NumberText.h"
#include "engine/nav/NavWorldImpl.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Returns the value only once it has passed, so a setter that throws leaves its old field
// untouched. Infinity and NaN fail whichever bound applies; 0 passes unless `positive` is set.
float Checked(float value, const char* what, bool positive) {
  const bool ok = std::isfinite(value) && (positive ? value > 0.0f : value >= 0.0f);
  if (!ok) {
    throw Error(std::string("NavAgent.") + what + ": expected a finite value " +
                (positive ? "above 0" : "of at least 0") + ", found " + FormatGeneral(value));
  }
  return value;
}

}  // namespace

// Copies the settings alone. The copy starts with no world, no crowd slot and no destination, so
// two agents never share a slot, and it joins a crowd only through its own `OnEnable`.
NavAgent::NavAgent(const NavAgent& other)
    : Component(other),
      speed_(other.speed_),
      acceleration_(other.acceleration_),
      angularSpeed_(other.angularSpeed_),
      radius_(other.radius_),
      height_(other.height_),
      baseOffset_(other.baseOffset_),
      updatePosition_(other.updatePosition_),
      updateRotation_(other.updateRotation_),
      updateUpAxis_(other.updateUpAxis_) {}

NavAgent::~NavAgent() {
  // Only an agent that was never switched off can still be in a world here.
  if (world_ != nullptr) world_->impl_->RemoveAgent(*this);
}

void NavAgent::SetSpeed(float speed) {
  speed_ = Checked(speed, "SetSpeed", false);
  if (world_ != nullptr) world_->impl_->ParamsChanged(*this);
}

void NavAgent::SetAcceleration(float acceleration) {
  acceleration_ = Checked(acceleration, "SetAcceleration", false);
  if (world_ != nullptr) world_->impl_->ParamsChanged(*this);
}

void NavAgent::SetAngularSpeed(float degreesPerSecond) {
  angularSpeed_ = Checked(degreesPerSecond, "SetAngularSpeed", false);
}

void NavAgent::SetRadius(float radius) {
  radius_ = Checked(radius, "SetRadius", false);
  if (world_ != nullptr) world_->impl_->ParamsChanged(*this);
}

void NavAgent::SetHeight(float height) {
  height_ = Checked(height, "SetHeight", true);
  if (world_ != nullptr) world_->impl_->ParamsChanged(*this);
}

// Unlike the sizes and speeds, an offset may be negative. `foot_` stays put, so `nextPosition`
// shifts by the change at once.
void NavAgent::SetBaseOffset(float offset) {
  if (!std::isfinite(offset)) throw Error("NavAgent.SetBaseOffset: the offset must be finite");
  baseOffset_ = offset;
}

void NavAgent::SetUpdatePosition(bool on) {
  if (on == updatePosition_) return;
  updatePosition_ = on;
  if (world_ == nullptr) return;
  if (on) {
    world_->impl_->Show(*this);
  } else {
    // The object may now be moved freely, so `shown_` no longer counts as the place where the
    // agent left it.
    shownValid_ = false;
  }
}

bool NavAgent::SetDestination(Vec3 target) {
  if (!Finite(target)) throw Error("NavAgent.SetDestination: the destination must be finite");
  if (world_ == nullptr) {
    if (!destinationReported_) {
      destinationReported_ = true;
      engine().errors().Report(object().name() + "/NavAgent.SetDestination",
                               "the agent is switched off; the destination is ignored");
    }
    return false;
  }
  NavWorld::Impl& w = *world_->impl_;
  destination_ = target;
  hasDestination_ = true;
  // Before the bake the destination waits for it; without a mesh (the bake said why) or off it
  // (placing said so) there is nowhere to go.
  if (w.bakeWanted) {
    // True here means accepted, not reachable: no search has been made yet.
    status_ = NavPathStatus::Pending;
    return true;
  }
  // Undoes the destination stored above, so that `remainingDistance` gives 0 and not the length of
  // a path that does not exist.
  if (!w.crowd || crowdIndex_ < 0) {
    hasDestination_ = false;
    status_ = NavPathStatus::None;
    return false;
  }
  return w.RequestTarget(*this, "SetDestination");
}

void NavAgent::ResetPath() {
  if (world_ != nullptr) {
    world_->impl_->Stop(*this);
  } else {
    hasDestination_ = false;
    status_ = NavPathStatus::None;
  }
}

Vec3 NavAgent::nextPosition() const {
  return foot_ + Vec3(0.0f, baseOffset_, 0.0f);
}

void NavAgent::SetNextPosition(Vec3 position) {
  if (!Finite(position)) throw Error("NavAgent.SetNextPosition: the position must be finite");
  // From the object's origin down to the mesh: with `baseOffset_` 0.5, a position at y 2 gives a
  // foot at y 1.5. `nextPosition` adds the same offset back.
  const Vec3 foot = position - Vec3(0.0f, baseOffset_, 0.0f);
  if (world_ == nullptr) {
    foot_ = foot;
    return;
  }
  world_->impl_->Place(*this, foot, "SetNextPosition");
  if (updatePosition_) world_->impl_->Show(*this);
}

bool NavAgent::IsOnNavMeshAt(Vec3 position) const {
  if (world_ == nullptr || !Finite(position)) return false;
  const NavWorld::Impl& w = *world_->impl_;
  dtPolyRef ref = 0;
  Vec3 on;
  // Only the yes or no is wanted; the polygon and point found are dropped and the agent is left
  // unchanged.
  return w.Nearest(position - Vec3(0.0f, baseOffset_, 0.0f), w.Reach(*this), ref, on);
}

float NavAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  if (world_ == nullptr) return std::numeric_limits<float>::infinity();
  return world_->impl_->RemainingDistance(*this);
}

void NavAgent::OnEnable() {
  world_ = &engine().GetModule<NavWorld>();
  world_->impl_->AddAgent(*this);
}

void NavAgent::OnDisable() {
  if (world_ == nullptr) return;
  // The world must let go of the agent before the pointer is cleared, since the destructor removes
  // only agents whose `world_` is still set.
  world_->impl_->RemoveAgent(*this);
  world_ = nullptr;
}

void NavAgent::ReadFields(FieldReader& reader) {
  auto read = [&reader](const char* key, float& value, bool positive) {
    // The current value is the default, so a missing key keeps it. The field is written before the
    // check, unlike in the setters, and the world is not told of the change.
    value = reader.GetFloat(key, value);
    if (!std::isfinite(value) || !(positive ? value > 0.0f : value >= 0.0f))
      reader.Fail(key,
                  positive ? "expected a finite value above 0" : "expected a finite value of at least 0");
  };
  read("speed", speed_, false);
  read("acceleration", acceleration_, false);
  read("angularSpeed", angularSpeed_, false);
  read("radius", radius_, false);
  read("height", height_, true);
  baseOffset_ = reader.GetFloat("baseOffset", baseOffset_);
  if (!std::isfinite(baseOffset_)) reader.Fail("baseOffset", "expected a finite offset");
  updatePosition_ = reader.GetBool("updatePosition", updatePosition_);
  updateRotation_ = reader.GetBool("updateRotation", updateRotation_);
  updateUpAxis_ = reader.GetBool("updateUpAxis", updateUpAxis_);
}

}  // namespace engine
