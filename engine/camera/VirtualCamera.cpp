/*
 * Moves a rig towards its follow and look-at targets in the late tick, adds shake and writes the
 * result to the main camera. OnLateTick keeps the pose without shake in basePosition_ and
 * baseRotation_, so noise does not feed back into the damping, and compares its transform with the
 * last written pose to notice outside moves. placed_ and aimPlaced_ decide whether the next tick
 * jumps or damps. The shake is a sum of seeded sine waves over accumulated noise time.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

constexpr float TwoPi = 6.2831853f;

// Exponential approach: for a fixed target, two steps of dt/2 leave the same gap as one step of
// dt, so the motion does not depend on the frame rate. With damping 0.5 and dt 0.5 it closes 1 -
// 1/e, about 63%. Damping is tested first, so an undamped value reaches its target even when dt is
// 0.
float Damp(float current, float desired, float damping, float dt) {
  if (!(damping > 0.0f)) return desired;
  if (!(dt > 0.0f)) return current;
  return current + (desired - current) * (1.0f - std::exp(-dt / damping));
}

Vec3 Damp(Vec3 current, Vec3 desired, Vec3 damping, float dt) {
  return Vec3(Damp(current.x, desired.x, damping.x, dt), Damp(current.y, desired.y, damping.y, dt),
              Damp(current.z, desired.z, damping.z, dt));
}

// splitmix64: a small generator of its own, so that the shake never draws on the game's random numbers.
std::uint64_t NextBits(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float NextUnit(std::uint64_t& state) {
  // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and cannot
  // round up to 1.
  return static_cast<float>(NextBits(state) >> 40) / 16777216.0f;
}

}  // namespace

Quat LookRotation(Vec3 forward, Vec3 up) {
  const float len = glm::length(forward);
  if (!(len > 1e-6f)) return IdentityQuat();
  const Vec3 f = forward / len;
  // Looking straight along the up axis: any up across it will do.
  Vec3 u = up;
  // A cross product near zero would leave no right axis to build the rotation from. For f = (0, 1,
  // 0), f.z is 0 and z becomes the up; x steps in when f itself lies near z.
  if (glm::length(glm::cross(u, f)) < 1e-6f) u = std::fabs(f.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
  return glm::normalize(glm::quatLookAtLH(f, u));
}

void VirtualCamera::SetFollow(Object* target) {
  // Leaves placed_ alone, so with damping set the rig glides to a new target; call Snap to jump.
  follow_ = Handle<Object>(target);
}
void VirtualCamera::SetFollow(Transform* target) {
  SetFollow(target ? &target->object() : nullptr);
}
void VirtualCamera::SetLookAt(Object* target) {
  lookAt_ = Handle<Object>(target);
  // The old aim point belongs to the previous target; dropping it makes the next tick aim straight
  // at the new one.
  aimPlaced_ = false;
}
void VirtualCamera::SetLookAt(Transform* target) {
  SetLookAt(target ? &target->object() : nullptr);
}

void VirtualCamera::BuildProfile() {
  // Three waves per channel an octave or so apart, at uneven ratios so that the sum never repeats
  // visibly; weights add up to 1, so a channel stays within [-1, 1].
  static constexpr float Ratios[3] = {1.0f, 2.17f, 4.53f};
  static constexpr float Weights[3] = {0.55f, 0.3f, 0.15f};
  std::uint64_t state = noise_.seed;
  for (auto& channel : profile_) {
    for (int k = 0; k < 3; ++k) {
      // Scales each ratio by 0.8 to 1.2, so the second wave runs at roughly 1.74 to 2.60 times the
      // profile frequency. The order of the draws, frequency then phase, fixes what a seed looks
      // like; changing it alters existing shakes.
      channel[k].frequency = Ratios[k] * (0.8f + 0.4f * NextUnit(state));
      channel[k].phase = TwoPi * NextUnit(state);
      channel[k].weight = Weights[k];
    }
  }
  // noise() hands out a mutable reference, so a changed seed is only noticed by comparing it with
  // this one.
  profileSeed_ = noise_.seed;
  profileBuilt_ = true;
}

float VirtualCamera::Channel(int channel) const {
  float sum = 0.0f;
  const auto t = static_cast<float>(noiseTime_);
  for (const Wave& w : profile_[channel])
    sum += w.weight * std::sin(TwoPi * w.frequency * t + w.phase);
  return sum;
}

void VirtualCamera::OnLateTick() {
  const float dt = engine().time().deltaTime;
  Transform& self = transform();

  // Where the rig stands: as it left itself, unless something else has moved it since.
  if (!placed_ || self.position() != writtenPosition_ || self.rotation() != writtenRotation_) {
    basePosition_ = self.position();
    baseRotation_ = self.rotation();
  }
  // Read before placed_ is set below; true on the first tick and after Snap.
  const bool snap = !placed_;
  if (Object* f = follow_.Get()) {
    const Vec3 desired = f->transform().position() + body_.followOffset;
    basePosition_ = snap ? desired : Damp(basePosition_, desired, body_.damping, dt);
  }
  if (Object* l = lookAt_.Get()) {
    const Vec3 desired = l->transform().position() + aim_.trackedObjectOffset;
    aimPoint_ = (snap || !aimPlaced_) ? desired : Damp(aimPoint_, desired, Vec3(aim_.damping), dt);
    aimPlaced_ = true;
    // Aims from the position already damped this tick, so the body step must come first. If the
    // aim point coincides with the rig, the previous rotation stays.
    const Vec3 dir = aimPoint_ - basePosition_;
    if (glm::length(dir) > 1e-6f) baseRotation_ = LookRotation(dir);
  }
  self.SetPosition(basePosition_);
  self.SetRotation(baseRotation_);
  // Reads the pose back because the next tick compares exactly: any difference between what was
  // set and what the transform returns would pass for an outside move.
  writtenPosition_ = self.position();
  writtenRotation_ = self.rotation();
  placed_ = true;

  noisePosition_ = Vec3(0.0f);
  noiseRotation_ = Vec3(0.0f);
  // Adding up scaled time keeps the waves continuous when a gain changes, where multiplying the
  // total time would make them jump. One second at gain 2 and frequency 1 adds 2 cycles; a
  // frequency gain of 0 freezes the shake at its present offset.
  noiseTime_ += static_cast<double>(dt) * noise_.frequencyGain * noise_.frequency;
  if (noise_.amplitudeGain != 0.0f) {
    if (!profileBuilt_ || profileSeed_ != noise_.seed) BuildProfile();
    const float g = noise_.amplitudeGain;
    noisePosition_ = Vec3(Channel(0), Channel(1), Channel(2)) * noise_.positionAmplitude * g;
    noiseRotation_ = Vec3(Channel(3), Channel(4), Channel(5)) * noise_.rotationAmplitude * g;
  }
  cameraPosition_ = basePosition_ + baseRotation_ * noisePosition_;
  cameraRotation_ = glm::normalize(baseRotation_ * EulerToQuat(noiseRotation_));

  Object* cam = mainCamera_.Get();
  if (cam == nullptr || !cam->activeInHierarchy()) {
    cam = scene().FindWithTag("MainCamera");
    mainCamera_ = Handle<Object>(cam);
  }
  if (cam == nullptr) return;
  cam->transform().SetPosition(cameraPosition_);
  cam->transform().SetRotation(cameraRotation_);
  // On a rig that is itself the main camera, the shaken pose has just gone into its own transform.
  // Recording it keeps the next tick from adopting the shake as the new base.
  if (cam == &object()) {
    writtenPosition_ = self.position();
    writtenRotation_ = self.rotation();
  }
}

void VirtualCamera::ReadFields(FieldReader& r) {
  body_.followOffset = r.GetVec3("followOffset", body_.followOffset);
  body_.damping = r.GetVec3("bodyDamping", body_.damping);
  if (body_.damping.x < 0.0f || body_.damping.y < 0.0f || body_.damping.z < 0.0f) {
    r.Fail("bodyDamping", "expected seconds of 0 or more");
  }
  aim_.trackedObjectOffset = r.GetVec3("trackedObjectOffset", aim_.trackedObjectOffset);
  aim_.damping = r.GetFloat("aimDamping", aim_.damping);
  if (aim_.damping < 0.0f) r.Fail("aimDamping", "expected seconds of 0 or more");
  noise_.amplitudeGain = r.GetFloat("amplitudeGain", noise_.amplitudeGain);
  noise_.frequencyGain = r.GetFloat("frequencyGain", noise_.frequencyGain);
  noise_.positionAmplitude = r.GetVec3("noisePositionAmplitude", noise_.positionAmplitude);
  noise_.rotationAmplitude = r.GetVec3("noiseRotationAmplitude", noise_.rotationAmplitude);
  noise_.frequency = r.GetFloat("noiseFrequency", noise_.frequency);
  if (noise_.frequency < 0.0f) r.Fail("noiseFrequency", "expected cycles per second of 0 or more");
  const int seed = r.GetInt("noiseSeed", static_cast<int>(noise_.seed));
  // Checked while still signed, as the cast below would turn -1 into a huge seed.
  if (seed < 0) r.Fail("noiseSeed", "expected a whole number of 0 or more");
  noise_.seed = static_cast<std::uint32_t>(seed);
}

}  // namespace engine
