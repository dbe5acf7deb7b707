#pragma once

// Plays an AnimatorController on an object: parameters set by name, a current state whose clip
// moves the object's children, and transitions taken when their conditions hold, cross-faded
// over their duration. Clip events call a component operation by name on every component of
// this object that has it.
//
// Each frame tick, in game time times `speed`: the state's clip time advances and the events it
// passed fire; then, unless a cross-fade is under way, the first transition whose conditions
// hold is taken (transitions from any state before those from the current one, each group in
// content order), and the triggers it tested are consumed; then the curves are written.
//
// A name that the controller does not know, an event that no component answers or a path with
// no object behind it is reported once through the engine's error log and otherwise ignored.
//
// Content: {"type": "Animator", "speed": 1, "parameters": [...], "defaultState": "Idle",
//   "states": [...], "transitions": [...], "clips": [...]}; see docs/animation.md.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {

class Animator final : public Component {
 public:
  Animator() = default;
  // Copies share the controller and start afresh from its default state.
  Animator(const Animator& other);

  // Resolves the controller (raising ControllerError) and starts it from its default state.
  void SetController(AnimatorController controller);
  const AnimatorController* controller() const { return controller_.get(); }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetInteger(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  bool GetTrigger(std::string_view name);
  bool GetBool(std::string_view name);
  int GetInteger(std::string_view name);
  float GetFloat(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // The state being played (during a cross-fade, the one being left).
  const std::string& currentState() const;
  // During a cross-fade, the state being faded to; else empty.
  const std::string& nextState() const;
  bool isInTransition() const { return next_ >= 0; }
  // Seconds into the current state, and passes of its clip (1.5: halfway through the second).
  float stateTime() const { return static_cast<float>(time_); }
  float normalizedTime() const;
  // Jumps to a state at its start, ending any cross-fade.
  void Play(std::string_view stateName);
  // Advances by `dt` seconds (the frame tick passes the frame's game time).
  void Advance(float dt);

  // Multiplies the clips' speed; 0 or less holds them still.
  float speed = 1.0f;

  void OnStart() override;
  void OnTick() override;
  void ReadFields(FieldReader& reader) override;

 private:
  struct Value {
    double number = 0.0;  // bools and triggers are 0 or 1
  };
  struct Target {
    Handle<Object> object;
    Vec3 rest{0.0f};
    bool bound = false;
    bool written = false;
  };

  int Parameter(std::string_view name, ParameterKind kind, const char* operation);
  void ReportOnce(const char* hook, const std::string& message);
  void Reset();
  void Bind();
  void Enter(int state);
  double LengthOf(int state) const;
  // Advances a state's clock and fires the events it passed; false when an event destroyed
  // this component or changed what it plays.
  bool Run(int state, double& time, bool& fresh, float dt);
  bool Fire(const AnimationClip& clip, double from, double to, bool includeFrom);
  bool Holds(const AnimatorTransition& t, double before, double after, bool fresh) const;
  void Pose(int state, double time, std::vector<Vec3>& pose, std::vector<char>& animated) const;
  void Write();

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Value> values_;
  std::vector<Target> targets_;
  std::vector<Vec3> poseA_, poseB_;
  std::vector<char> animatedA_, animatedB_;
  std::set<std::string, std::less<>> reported_;
  int current_ = -1;
  int next_ = -1;
  double time_ = 0.0;
  double nextTime_ = 0.0;
  float fade_ = 0.0f;
  float fadeDuration_ = 0.0f;
  bool fresh_ = true;  // the state was just entered: an event at its start is still to fire
  bool nextFresh_ = true;
  bool bound_ = false;
  unsigned generation_ = 0;  // changes whenever what plays is changed from outside the clock
};

}  // namespace engine
