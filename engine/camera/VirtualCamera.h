#pragma once

// A camera rig that places the main camera (the object tagged "MainCamera") in every late frame:
//   body   camera position = followed object's world position + follow offset (world axes),
//          approached with per-axis damping when damping is set;
//   aim    the camera looks at the look-at object's world position + tracked-object offset,
//          the aim point approached with damping when set;
//   noise  smooth deterministic shake on top, scaled by an amplitude gain and a frequency gain
//          (both 0: none).
// Without a follow target the rig stays where it is and keeps looking at its look-at target.
// The rig's own transform carries its pose without the noise; the main camera gets the noise too.

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

// The rotation whose forward (+z) points along `forward` (left-handed), with its up as near to
// `up` as the forward allows. A zero forward gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));

class VirtualCamera : public Component {
 public:
  struct Body {
    Vec3 followOffset{0.0f};
    Vec3 damping{0.0f};  // seconds per axis: the time to close about two thirds of a gap; 0 = at once
  };
  struct Aim {
    Vec3 trackedObjectOffset{0.0f};
    float damping = 0.0f;  // seconds, as for the body
  };
  struct Noise {
    float amplitudeGain = 0.0f;
    float frequencyGain = 0.0f;
    // The profile the gains scale: the largest displacement at gain 1 (camera-local units and
    // degrees), and the main frequency at gain 1 in cycles per second.
    Vec3 positionAmplitude{0.25f, 0.25f, 0.25f};
    Vec3 rotationAmplitude{1.0f, 1.0f, 0.5f};
    float frequency = 1.0f;
    std::uint32_t seed = 1;
  };

  Body& body() { return body_; }
  const Body& body() const { return body_; }
  Aim& aim() { return aim_; }
  const Aim& aim() const { return aim_; }
  Noise& noise() { return noise_; }
  const Noise& noise() const { return noise_; }

  // nullptr clears the target.
  void SetFollow(Object* target);
  void SetFollow(Transform* target);
  Object* follow() const { return follow_.Get(); }
  void SetLookAt(Object* target);
  void SetLookAt(Transform* target);
  Object* lookAt() const { return lookAt_.Get(); }
  // The next late frame goes straight to the targets instead of damping towards them.
  void Snap() { placed_ = false; }

  // The pose given to the main camera in the last late frame, noise included.
  Vec3 cameraPosition() const { return cameraPosition_; }
  Quat cameraRotation() const { return cameraRotation_; }
  // The noise of the last late frame: camera-local displacement and Euler degrees.
  Vec3 noisePosition() const { return noisePosition_; }
  Vec3 noiseRotation() const { return noiseRotation_; }

  void OnLateTick() override;
  void ReadFields(FieldReader& reader) override;

 private:
  struct Wave {
    float frequency;  // times the profile frequency
    float phase;      // radians
    float weight;
  };
  // Six channels (position x, y, z, rotation x, y, z), three waves each.
  using Profile = std::array<std::array<Wave, 3>, 6>;
  void BuildProfile();
  float Channel(int channel) const;

  Handle<Object> follow_;
  Handle<Object> lookAt_;
  Handle<Object> mainCamera_;
  Body body_;
  Aim aim_;
  Noise noise_;

  bool placed_ = false;
  Vec3 basePosition_{0.0f};
  Quat baseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 writtenPosition_{0.0f};  // the own transform as the last placement left it
  Quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 aimPoint_{0.0f};
  bool aimPlaced_ = false;

  double noiseTime_ = 0.0;
  Profile profile_{};
  std::uint32_t profileSeed_ = 0;
  bool profileBuilt_ = false;
  Vec3 noisePosition_{0.0f};
  Vec3 noiseRotation_{0.0f};
  Vec3 cameraPosition_{0.0f};
  Quat cameraRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
