#pragma once

// What an Animator plays: parameters, states with their clips, transitions between states, and
// the clips themselves. Built from content (Read) or in code; either way Resolve() ties the
// names together and refuses what does not fit. docs/animation.md describes the format.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Errors.h"

namespace engine {

class FieldReader;

enum class ParameterKind { Trigger, Bool, Integer, Float };
std::string_view ParameterKindName(ParameterKind kind);

struct AnimatorParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Trigger;
  double defaultValue = 0.0;  // a bool is 0 or 1
};

enum class ConditionMode {
  Set,      // a trigger is set, or a bool is true
  Equals,   // a bool or an integer equals the threshold
  Greater,  // an integer or a float is greater
  Less,
};

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::Set;
  double threshold = 0.0;
  bool thresholdIsBool = false;  // the threshold was written as true or false
  int parameterIndex = -1;       // filled by Resolve
};

struct AnimatorState {
  std::string name;
  std::string clip;  // empty: a state that moves nothing
  float speed = 1.0f;
  int loop = -1;  // -1: as the clip says; 0 or 1 overrides it
  int clipIndex = -1;
  bool loops = false;  // filled by Resolve
};

struct AnimatorTransition {
  static constexpr const char* AnyState = "Any";
  std::string from = AnyState;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // in passes of the source state's clip
  float duration = 0.0f;             // seconds of cross-fade
  bool canTransitionToSelf = false;  // an Any transition may restart the state it is in
  int fromIndex = -1;                // -1: any state
  int toIndex = -1;
};

// A controller that does not fit together: `where` is the place of the problem below the
// controller ("transitions/2/to").
class ControllerError : public Error {
 public:
  ControllerError(std::string where, const std::string& problem);
  const std::string& where() const { return where_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string where_;
  std::string problem_;
};

struct AnimatorController {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimationClip> clips;

  // Properties the clips drive, each once: (path, property); curves point into this list.
  struct Binding {
    std::string path;
    AnimatedProperty property;
  };
  std::vector<Binding> bindings;
  int defaultStateIndex = -1;

  // Ties names to indices, prepares the clips and checks what content cannot show by its
  // shape; raises ControllerError.
  void Resolve();

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  int FindClip(std::string_view name) const;

  // Reads the fields "parameters", "defaultState", "states", "transitions" and "clips";
  // raises ContentError with the file and the JSON path of what is wrong.
  static AnimatorController Read(FieldReader& reader);
};

}  // namespace engine
