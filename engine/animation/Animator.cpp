/*
 * Plays a controller's state machine and writes the resulting pose onto the transforms of objects
 * below the animator. A tick goes to Advance, which moves the current state's clock and fires its
 * clip events, then either carries on a running fade or looks for a transition, and last calls
 * Write. Bindings index the targets and both pose buffers alike, so Bind must run before Write and
 * again after a change of controller. Event operations can restart, replace or destroy the
 * animator in mid-tick; generation_ and the false results of Fire and Run stop the tick when that
 * happens.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

constexpr long MaxPassesPerFrame = 64;  // a tiny looping clip in a long frame fires no more than this

// The state name getters return references, so the empty name needs storage that outlives the
// call.
const std::string& NoName() {
  static const std::string none;
  return none;
}

Vec3 ValueOf(const Transform& t, AnimatedProperty p) {
  switch (p) {
    case AnimatedProperty::LocalPosition:
      return t.localPosition();
    case AnimatedProperty::LocalEulerAngles:
      return t.localEulerAngles();
    case AnimatedProperty::LocalScale:
      return t.localScale();
  }
  return Vec3(0.0f);
}

}  // namespace

// The immutable controller is shared, but parameter values, clock and fade are not taken over: the
// copy starts in the default state.
Animator::Animator(const Animator& other)
    : Component(other), speed(other.speed), controller_(other.controller_) {
  Reset();
}

void Animator::SetController(AnimatorController controller) {
  controller.Resolve();
  controller_ = std::make_shared<const AnimatorController>(std::move(controller));
  // Targets and pose buffers are sized for the old controller's bindings, so the next tick or
  // start has to bind again.
  bound_ = false;
  Reset();
}

// Rebuilds values_ in the order of the controller's parameters, so one index serves both lists.
// Without a controller or default state current_ stays -1, which OnStart and Advance take as
// nothing to play.
void Animator::Reset() {
  ++generation_;
  values_.clear();
  current_ = next_ = -1;
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters)
    values_.push_back({p.defaultValue});
  if (controller_->defaultStateIndex >= 0) Enter(controller_->defaultStateIndex);
}

void Animator::Enter(int state) {
  current_ = state;
  time_ = 0.0;
  // A fresh state has not yet fired events at exactly its start time, so its first run includes
  // them.
  fresh_ = true;
  next_ = -1;
  fade_ = fadeDuration_ = 0.0f;
}

void Animator::ReportOnce(const char* hook, const std::string& message) {
  // The message is recorded before an engine is looked for, so each text gets one attempt per
  // animator, whichever hook it comes from.
  if (!reported_.insert(message).second) return;
  Engine* e = hasOwner() && object().scene() != nullptr ? &scene().engine() : Engine::Current();
  if (e != nullptr) e->Report(this, hook, message);
}

// Gives the index into values_, or -1 after reporting an unknown name or a wrong kind. Setters
// then do nothing and getters return false or zero.
int Animator::Parameter(std::string_view name, ParameterKind kind, const char* operation) {
  const int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0) {
    ReportOnce(operation, "no parameter named \"" + std::string(name) + "\"");
    return -1;
  }
  const ParameterKind actual = controller_->parameters[i].kind;
  if (actual != kind) {
    ReportOnce(operation, "the parameter \"" + std::string(name) + "\" is a" +
                              (actual == ParameterKind::Integer ? "n " : " ") +
                              std::string(ParameterKindName(actual)) + ", not a" +
                              (kind == ParameterKind::Integer ? "n " : " ") +
                              std::string(ParameterKindName(kind)));
    return -1;
  }
  return i;
}

// The trigger stays set until ResetTrigger, a Reset, or a taken transition that has a condition on
// it.
void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name, ParameterKind::Trigger, "SetTrigger"); i >= 0) values_[i].number = 1.0;
}
void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, ParameterKind::Trigger, "ResetTrigger"); i >= 0) values_[i].number = 0.0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, ParameterKind::Bool, "SetBool"); i >= 0) values_[i].number = value ? 1.0 : 0.0;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Parameter(name, ParameterKind::Integer, "SetInteger"); i >= 0) values_[i].number = value;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Parameter(name, ParameterKind::Float, "SetFloat"); i >= 0) values_[i].number = value;
}
bool Animator::GetTrigger(std::string_view name) {
  const int i = Parameter(name, ParameterKind::Trigger, "GetTrigger");
  return i >= 0 && values_[i].number != 0.0;
}
bool Animator::GetBool(std::string_view name) {
  const int i = Parameter(name, ParameterKind::Bool, "GetBool");
  return i >= 0 && values_[i].number != 0.0;
}
int Animator::GetInteger(std::string_view name) {
  const int i = Parameter(name, ParameterKind::Integer, "GetInteger");
  return i >= 0 ? static_cast<int>(values_[i].number) : 0;
}
float Animator::GetFloat(std::string_view name) {
  const int i = Parameter(name, ParameterKind::Float, "GetFloat");
  return i >= 0 ? static_cast<float>(values_[i].number) : 0.0f;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

const std::string& Animator::currentState() const {
  return current_ >= 0 ? controller_->states[current_].name : NoName();
}

const std::string& Animator::nextState() const {
  return next_ >= 0 ? controller_->states[next_].name : NoName();
}

// A state without a clip counts as one second long, so its exit times are in seconds of its own
// clock.
double Animator::LengthOf(int state) const {
  const int clip = controller_->states[state].clipIndex;
  return clip >= 0 ? controller_->clips[clip].length : 1.0;
}

// Not wrapped or clamped: 2.5 in a looping state is halfway through the third pass.
float Animator::normalizedTime() const {
  return current_ >= 0 ? static_cast<float>(time_ / LengthOf(current_)) : 0.0f;
}

void Animator::Play(std::string_view stateName) {
  const int s = controller_ ? controller_->FindState(stateName) : -1;
  if (s < 0) {
    ReportOnce("Play", "no state named \"" + std::string(stateName) + "\"");
    return;
  }
  // Tells an Advance further up the call stack, when an event called Play, that its state is out
  // of date. Playing the current state restarts it.
  ++generation_;
  Enter(s);
}

void Animator::Bind() {
  bound_ = true;
  const auto& bindings = controller_->bindings;
  targets_.assign(bindings.size(), Target{});
  poseA_.assign(bindings.size(), Vec3(0.0f));
  poseB_.assign(bindings.size(), Vec3(0.0f));
  animatedA_.assign(bindings.size(), 0);
  animatedB_.assign(bindings.size(), 0);
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    Object* o = bindings[i].path.empty() ? &object() : object().FindPath(bindings[i].path);
    if (o == nullptr) {
      ReportOnce("OnStart", "no object at \"" + bindings[i].path + "\" below " + object().name() +
                                " for the animation's curves");
      continue;
    }
    targets_[i].object = o;
    // The rest value is what the property holds at binding time; Pose falls back on it wherever a
    // state has no curve. A path that isn't found leaves its target unbound, and the other curves
    // still play.
    targets_[i].rest = ValueOf(o->transform(), bindings[i].property);
    targets_[i].bound = true;
  }
}

void Animator::OnStart() {
  if (!controller_ || current_ < 0) return;
  if (!bound_) Bind();
  // Shows the first pose without moving the clock or firing events; events at time 0 wait for the
  // first tick.
  Write();
}

void Animator::OnTick() {
  Advance(engine().time().deltaTime);
}

bool Animator::Fire(const AnimationClip& clip, double from, double to, bool includeFrom) {
  for (const AnimationEvent& e : clip.events) {
    const double t = e.time;
    if (!((t > from || (includeFrom && t == from)) && t <= to)) continue;
    const unsigned generation = generation_;
    const Handle<Component> self(this);
    Object& o = object();
    bool answered = false;
    // By index: an operation may add components.
    for (std::size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (c->isDestroyed()) continue;
      const ComponentType& type = c->type();
      if (type.operations.find(e.function) == type.operations.end()) continue;
      answered = true;
      if (o.scene() != nullptr) {
        scene().engine().Contain(c, e.function.c_str(), [&] { type.Invoke(*c, e.function); });
      } else {
        type.Invoke(*c, e.function);
      }
      // Checked before any member is touched again, since the operation may have destroyed this
      // animator.
      if (!self.isAlive() || o.isDestroyed()) return false;
    }
    if (!answered) {
      ReportOnce("OnTick", "no component of " + o.name() + " has the operation \"" + e.function +
                               "\" that the clip \"" + clip.name + "\" calls");
    }
    // Checked only after all components have had this event; a restart drops the clip's later
    // events, not the remaining receivers.
    if (generation != generation_) return false;
  }
  return true;
}

// Moves one state's clock, the current or the incoming one, and fires the events it passes. Clock
// and fresh flag are updated before firing, so a Play from an event keeps the values Enter gave
// them.
bool Animator::Run(int state, double& time, bool& fresh, float dt) {
  const AnimatorState& s = controller_->states[state];
  const double before = time;
  time += static_cast<double>(dt) * s.speed;
  const bool includeStart = fresh;
  fresh = false;
  if (s.clipIndex < 0) return true;
  const AnimationClip& clip = controller_->clips[s.clipIndex];
  if (clip.events.empty()) return true;
  const double length = clip.length;
  if (!s.loops) {
    // Clamping to the length makes an end event fire once: with length 1, going from 0.9 to 1.3
    // gives the window 0.9 to 1, and the next tick's window is empty.
    const double a = std::min(before, length), b = std::min(time, length);
    return b > a || includeStart ? Fire(clip, a, b, includeStart) : true;
  }
  if (time <= before && !includeStart) return true;
  // One window per pass touched. With length 0.5, going from 0.4 to 1.2 gives 0.4 to 0.5, then 0
  // to 0.5, then 0 to 0.2; passes after the first include their start, so events at 0 fire on each
  // wrap.
  long first = static_cast<long>(std::floor(before / length));
  const long last = static_cast<long>(std::floor(time / length));
  // Drops the oldest passes and keeps the latest.
  if (last - first > MaxPassesPerFrame) first = last - MaxPassesPerFrame;
  for (long p = first; p <= last; ++p) {
    const double base = static_cast<double>(p) * length;
    const double lo = p == first ? std::max(before - base, 0.0) : 0.0;
    const double hi = p == last ? time - base : length;
    if (!Fire(clip, lo, hi, p == first ? includeStart : true)) return false;
  }
  return true;
}

// Takes times in passes of the current state, before and after this tick. The exit time and all
// conditions must hold; with neither, the transition is taken at once. For a loop with exit time
// 0.75 and before at 1.2, the next crossing is 1.75, so after must reach that.
bool Animator::Holds(const AnimatorTransition& t, double before, double after, bool fresh) const {
  if (t.hasExitTime) {
    const double e = t.exitTime;
    if (after < e) return false;
    const bool loops = controller_->states[current_].loops;
    // A looping state passes its exit time once every pass: at e, e + 1, e + 2...
    if (loops && !(before < e || (fresh && before == e)) && e + std::floor(before - e) + 1.0 > after)
      return false;
  }
  for (const AnimatorCondition& c : t.conditions) {
    const double v = values_[c.parameterIndex].number;
    const ParameterKind kind = controller_->parameters[c.parameterIndex].kind;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::Set:
        ok = v != 0.0;
        break;
      case ConditionMode::Equals:
        // Bools compare as true or false, so any nonzero threshold means true.
        ok = kind == ParameterKind::Bool ? (v != 0.0) == (c.threshold != 0.0) : v == c.threshold;
        break;
      case ConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case ConditionMode::Less:
        ok = v < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  if (!controller_ || current_ < 0) return;
  const std::shared_ptr<const AnimatorController> keep = controller_;  // an event may replace it
  if (!bound_) Bind();
  // A zero step still goes on, so a paused animator can fire start events and take transitions,
  // but its fades stand still.
  const float d = speed > 0.0f && dt > 0.0f ? dt * speed : 0.0f;
  const unsigned generation = generation_;
  // Run changes both the clock and the fresh flag, and Holds needs them as they were.
  const double before = time_;
  const bool wasFresh = fresh_;
  // Run's result has to be tested first: when it is false this object may be gone, and generation_
  // must not be read.
  if (!Run(current_, time_, fresh_, d) || generation != generation_) return;
  if (next_ >= 0) {
    if (!Run(next_, nextTime_, nextFresh_, d) || generation != generation_) return;
    // No transition is looked for during a fade, so a trigger set meanwhile waits for the tick
    // after it ends. With a duration of 0.25 and steps of 0.1, the third tick completes the fade.
    fade_ += d;
    if (fade_ >= fadeDuration_) {
      current_ = next_;
      // The incoming state keeps the time it ran during the fade, so it neither jumps back nor
      // repeats its start events.
      time_ = nextTime_;
      fresh_ = nextFresh_;
      next_ = -1;
    }
  } else {
    const double length = LengthOf(current_);
    const double beforeN = before / length, afterN = time_ / length;
    const AnimatorTransition* taken = nullptr;
    // Transitions from any state (fromIndex -1) go before those of the current state; within a
    // pass the first in the list that holds wins.
    for (int pass = 0; pass < 2 && taken == nullptr; ++pass) {
      for (const AnimatorTransition& t : controller_->transitions) {
        if (pass == 0 ? t.fromIndex != -1 : t.fromIndex != current_) continue;
        if (pass == 0 && t.toIndex == current_ && !t.canTransitionToSelf) continue;
        if (Holds(t, beforeN, afterN, wasFresh)) {
          taken = &t;
          break;
        }
      }
    }
    if (taken != nullptr) {
      // Uses up only the triggers this transition asked for; others stay set.
      for (const AnimatorCondition& c : taken->conditions) {
        if (controller_->parameters[c.parameterIndex].kind == ParameterKind::Trigger)
          values_[c.parameterIndex].number = 0.0;
      }
      if (taken->duration <= 0.0f) {
        Enter(taken->toIndex);
      } else {
        // The fade starts at weight 0, so this tick still shows the old state alone.
        next_ = taken->toIndex;
        nextTime_ = 0.0;
        nextFresh_ = true;
        fade_ = 0.0f;
        fadeDuration_ = taken->duration;
      }
    }
  }
  Write();
}

// Starts from the rest values, so a property that only one of two blended states animates fades to
// or from rest. A looping time of 2.3 in a clip of length 1 samples 0.3; other states hold their
// end.
void Animator::Pose(int state, double time, std::vector<Vec3>& pose, std::vector<char>& animated) const {
  for (std::size_t i = 0; i < targets_.size(); ++i)
    pose[i] = targets_[i].rest;
  std::fill(animated.begin(), animated.end(), 0);
  const AnimatorState& s = controller_->states[state];
  if (s.clipIndex < 0) return;
  const AnimationClip& clip = controller_->clips[s.clipIndex];
  const double at = s.loops ? std::fmod(time, static_cast<double>(clip.length))
                            : std::min(time, static_cast<double>(clip.length));
  for (const AnimationCurve& c : clip.curves) {
    pose[c.binding] = c.Evaluate(static_cast<float>(at));
    animated[c.binding] = 1;
  }
}

void Animator::Write() {
  const bool blending = next_ >= 0 && fadeDuration_ > 0.0f;
  Pose(current_, time_, poseA_, animatedA_);
  float w = 0.0f;
  if (blending) {
    Pose(next_, nextTime_, poseB_, animatedB_);
    w = Clamp01(fade_ / fadeDuration_);
  }
  const auto& bindings = controller_->bindings;
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    Target& target = targets_[i];
    if (!target.bound) continue;
    Object* o = target.object.Get();
    if (o == nullptr) continue;
    const bool animated = animatedA_[i] || (blending && animatedB_[i]);
    // A property neither state drives is left to other code, except for one write back to rest
    // after the animation lets go.
    if (!animated && !target.written) continue;
    // Once nothing drives it, the property goes back to where it was.
    const Vec3 a = animated ? poseA_[i] : target.rest;
    const Vec3 b = blending && animated ? poseB_[i] : a;
    Transform& t = o->transform();
    switch (bindings[i].property) {
      case AnimatedProperty::LocalPosition:
        t.SetLocalPosition(Lerp(a, b, w));
        break;
      case AnimatedProperty::LocalScale:
        t.SetLocalScale(Lerp(a, b, w));
        break;
      case AnimatedProperty::LocalEulerAngles:
        // Blending the angles as numbers would take 350 to 10 through 180, so a fade blends the
        // orientations instead. Outside a fade the angles are set as the curve gives them.
        if (blending) {
          t.SetLocalRotation(Slerp(EulerToQuat(a), EulerToQuat(b), w));
        } else {
          t.SetLocalEulerAngles(a);
        }
        break;
    }
    target.written = animated;
  }
}

void Animator::ReadFields(FieldReader& r) {
  speed = r.GetFloat("speed", speed);
  if (speed < 0.0f) r.Fail("speed", "expected a speed of 0 or more");
  controller_ = std::make_shared<const AnimatorController>(AnimatorController::Read(r));
  // As in SetController, the old targets and parameter values don't fit the new controller.
  bound_ = false;
  Reset();
}

}  // namespace engine
