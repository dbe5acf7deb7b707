#pragma once

// A clip: curves that move children of the animated object over time, and events that call a
// component operation by name when the clip's time passes them.
//
// A curve drives one property of the object found by `path` below the animator's object ("" is
// that object itself, "Body/Arm" a grandchild): its local position, its local Euler angles
// (degrees, interpolated as numbers, so 0 to 360 is a full turn) or its local scale. Before its
// first key a curve holds the first value, after its last key the last.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale };
enum class Interpolation {
  Linear,
  Smooth,  // a cubic through the keys, its slope at each key that of its neighbours
};

struct Keyframe {
  float time = 0.0f;
  Vec3 value{0.0f};
  Vec3 slope{0.0f};  // filled by AnimationClip::Prepare for smooth curves
};

struct AnimationCurve {
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  Interpolation interpolation = Interpolation::Linear;
  std::vector<Keyframe> keys;  // times ascending
  int binding = -1;            // filled by the controller: which animated property this is

  Vec3 Evaluate(float time) const;
};

struct AnimationEvent {
  float time = 0.0f;
  std::string function;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;
  bool loop = false;
  std::vector<AnimationCurve> curves;
  std::vector<AnimationEvent> events;

  // Works out the slopes of smooth curves; a looping clip whose curve ends where it starts
  // runs smoothly through the seam.
  void Prepare();
};

}  // namespace engine
