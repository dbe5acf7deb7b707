/*
 * Runs timed changes of transforms, velocity, opacity, pitch and camera offsets from one list of
 * records, together with plain timers and a camera shake. The Animate methods append a record with
 * its start value; OnTick moves running records on through Advance, and drops a finished one and
 * runs its callback. OnStart must find the camera rig first, as camera values are written only
 * when RigReady agrees. Records for the same object are not merged: they are applied in list
 * order, so where two set the same value, the later one stands.
 */
#include "presentation/AnimationManager.h"

#include <algorithm>
#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"

using engine::Handle;
using engine::Lerp;
using engine::Object;
using engine::Vec3;

namespace {

constexpr float ShakeFrequencyGain = 0.032f;
// The following step never plans to arrive in less than this, so its speed stays bounded.
constexpr float MinFollowRemaining = 0.1f;

float Smoothstep(float t) {
  return 3.0f * t * t - 2.0f * t * t * t;
}

// Reads the alpha of a canvas component of type G. An object that is gone, or one without that
// component, counts as fully transparent, so a fade then starts from 0.
template <class G>
float AlphaOf(const Handle<Object>& object) {
  const Object* o = object.Get();
  const G* g = o ? o->GetComponent<G>() : nullptr;
  return g ? g->color().a : 0.0f;
}

// An object without the component is left as it is; the record still runs to its end.
template <class G>
void SetAlphaOf(Object& object, float alpha) {
  if (G* g = object.GetComponent<G>()) g->SetAlpha(alpha);
}

}  // namespace

// --- records ---------------------------------------------------------------------------------

AnimationManager::AnimationData::AnimationData(Handle<Object> animatedObject, Vec3 startValues,
                                               Vec3 targetValues, float duration, AnimationType animationType,
                                               Callback doAfterEnd, bool isTimeIrrelevant)
    : animatedObject(animatedObject),
      duration(duration),
      isTimeIrrelevant(isTimeIrrelevant),
      animationType(animationType),
      startValues(startValues),
      targetValues(targetValues),
      doAfterEnd(std::move(doAfterEnd)) {}

// For velocity records. Both handles are kept because Advance first needs a live animatedObject
// and only then looks at the body.
AnimationManager::AnimationData::AnimationData(Handle<Object> animatedObject,
                                               Handle<engine::RigidBody> rigidbody, Vec3 startValues,
                                               Vec3 targetValues, float duration, AnimationType animationType,
                                               Callback doAfterEnd, bool isTimeIrrelevant)
    : animatedObject(animatedObject),
      duration(duration),
      isTimeIrrelevant(isTimeIrrelevant),
      animationType(animationType),
      rigidbody(rigidbody),
      startValues(startValues),
      targetValues(targetValues),
      doAfterEnd(std::move(doAfterEnd)) {}

// For following a moving target. No end point is stored: FollowStep works it out from the target's
// position and the offset on each tick.
AnimationManager::AnimationData::AnimationData(Handle<Object> animatedObject, Handle<Object> targetObject,
                                               Vec3 startValues, Vec3 offset, float duration,
                                               AnimationType animationType, Callback doAfterEnd,
                                               bool isTimeIrrelevant)
    : animatedObject(animatedObject),
      targetObject(targetObject),
      duration(duration),
      isTimeIrrelevant(isTimeIrrelevant),
      animationType(animationType),
      startValues(startValues),
      offset(offset),
      doAfterEnd(std::move(doAfterEnd)) {}

// For single-number changes on an object, which are the two opacities.
AnimationManager::AnimationData::AnimationData(Handle<Object> animatedObject, float startValue,
                                               float targetValue, float duration, AnimationType animationType,
                                               Callback doAfterEnd, bool isTimeIrrelevant)
    : animatedObject(animatedObject),
      duration(duration),
      isTimeIrrelevant(isTimeIrrelevant),
      animationType(animationType),
      startValue(startValue),
      targetValue(targetValue),
      doAfterEnd(std::move(doAfterEnd)) {}

// Leaves animatedObject unset, which is what leads Advance on to its audio branch.
AnimationManager::AnimationData::AnimationData(Handle<engine::AudioSource> audioSource, float startValue,
                                               float targetValue, float duration, AnimationType animationType,
                                               Callback doAfterEnd, bool isTimeIrrelevant)
    : audioSource(audioSource),
      duration(duration),
      isTimeIrrelevant(isTimeIrrelevant),
      animationType(animationType),
      startValue(startValue),
      targetValue(targetValue),
      doAfterEnd(std::move(doAfterEnd)) {}

// The first vector of each pair is the follow offset and the second the tracked object offset.
// With neither an object nor an audio source set, Advance reaches the camera branch by the type
// alone.
AnimationManager::AnimationData::AnimationData(Vec3 startValues, Vec3 startValues2, Vec3 targetValues,
                                               Vec3 targetValues2, float duration, Callback doAfterEnd,
                                               bool isTimeIrrelevant)
    : duration(duration),
      isTimeIrrelevant(isTimeIrrelevant),
      animationType(AnimationType::Camera),
      startValues(startValues),
      startValues2(startValues2),
      targetValues(targetValues),
      targetValues2(targetValues2),
      doAfterEnd(std::move(doAfterEnd)) {}

// A plain timer: it has nothing to animate, so its time and its callback are all that count.
AnimationManager::AnimationData::AnimationData(float duration, Callback doAfterEnd, bool isTimeIrrelevant)
    : duration(duration), isTimeIrrelevant(isTimeIrrelevant), doAfterEnd(std::move(doAfterEnd)) {}

// --- operations ------------------------------------------------------------------------------
// A start value is read from the live object at the call; an object that is already gone gives
// zero and a record that only counts time.

void AnimationManager::AnimatePosition(Handle<Object> animatedObject, Vec3 targetTranslation, float duration,
                                       Callback doAfterEnd, bool isTimeIrrelevant) {
  const Object* o = animatedObject.Get();
  // Local space, to match the local position that Advance writes back.
  const Vec3 start = o ? o->transform().localPosition() : Vec3(0.0f);
  animations.emplace_back(animatedObject, start, targetTranslation, duration, AnimationType::Position,
                          std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimatePosition(Handle<Object> animatedObject, Handle<Object> targetObject,
                                       Vec3 offset, float duration, Callback doAfterEnd,
                                       bool isTimeIrrelevant) {
  const Object* o = animatedObject.Get();
  // Here the start is not a point to interpolate from; FollowStep measures the length of the whole
  // way from it.
  const Vec3 start = o ? o->transform().localPosition() : Vec3(0.0f);
  animations.emplace_back(animatedObject, targetObject, start, offset, duration, AnimationType::Position,
                          std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimateVelocity(Handle<Object> animatedObject, Handle<engine::RigidBody> rigidbody,
                                       Vec3 targetVelocity, float duration, Callback doAfterEnd,
                                       bool isTimeIrrelevant) {
  const engine::RigidBody* body = rigidbody.Get();
  // The velocity is taken from the body handle passed in, not looked up on the animated object.
  const Vec3 start = body ? body->velocity() : Vec3(0.0f);
  animations.emplace_back(animatedObject, rigidbody, start, targetVelocity, duration, AnimationType::Velocity,
                          std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimateScale(Handle<Object> animatedObject, Vec3 targetScale, float duration,
                                    Callback doAfterEnd, bool isTimeIrrelevant) {
  const Object* o = animatedObject.Get();
  const Vec3 start = o ? o->transform().localScale() : Vec3(0.0f);
  animations.emplace_back(animatedObject, start, targetScale, duration, AnimationType::Scale,
                          std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimateRotation(Handle<Object> animatedObject, Vec3 targetRotation, float duration,
                                       Callback doAfterEnd, bool isTimeIrrelevant) {
  const Object* o = animatedObject.Get();
  // Kept as Euler angles so that it fits the same vector fields as the other records; Advance
  // turns both ends into quaternions.
  const Vec3 start = o ? o->transform().eulerAngles() : Vec3(0.0f);
  animations.emplace_back(animatedObject, start, targetRotation, duration, AnimationType::Rotation,
                          std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimateOpacity(Handle<Object> animatedObject, float targetOpacity, float duration,
                                      Callback doAfterEnd, bool isTimeIrrelevant) {
  // Fades the Image component; text on the same object needs AnimateTextOpacity.
  animations.emplace_back(animatedObject, AlphaOf<engine::Image>(animatedObject), targetOpacity, duration,
                          AnimationType::Opacity, std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimateTextOpacity(Handle<Object> animatedObject, float targetOpacity, float duration,
                                          Callback doAfterEnd, bool isTimeIrrelevant) {
  animations.emplace_back(animatedObject, AlphaOf<engine::Text>(animatedObject), targetOpacity, duration,
                          AnimationType::TextOpacity, std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimateSoundPitch(Handle<engine::AudioSource> audio, float targetValue, float duration,
                                         Callback doAfterEnd, bool isTimeIrrelevant) {
  const engine::AudioSource* source = audio.Get();
  const float start = source ? source->pitch() : 0.0f;
  // The record is tied to the source itself rather than to an object, so it stops having an effect
  // once the source is gone.
  animations.emplace_back(audio, start, targetValue, duration, AnimationType::Audio_Pitch,
                          std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::AnimateCamera(Vec3 transporterTargetValues, Vec3 composerTargetValues, float duration,
                                     Callback doAfterEnd, bool isTimeIrrelevant) {
  // Without a rig both start offsets are zero and the record only counts time, so the callback
  // still runs.
  const bool rig = RigReady();
  const Vec3 body = rig ? vcamTransporter->followOffset : Vec3(0.0f);
  const Vec3 aim = rig ? vcamComposer->trackedObjectOffset : Vec3(0.0f);
  animations.emplace_back(body, aim, transporterTargetValues, composerTargetValues, duration,
                          std::move(doAfterEnd), isTimeIrrelevant);
}

void AnimationManager::RunAfterSomeTime(float duration, Callback doAfterEnd, bool isTimeIrrelevant) {
  // With a duration of 0 the callback does not run inside this call but when OnTick next goes
  // through the list.
  animations.emplace_back(duration, std::move(doAfterEnd), isTimeIrrelevant);
}

// Puts the camera back at once and ends the shake. The list is not touched, so running records and
// timers go on.
void AnimationManager::Reset() {
  ResetCamera(0.0f);
  StopShakeCam();
}

// --- camera rig ------------------------------------------------------------------------------

void AnimationManager::OnStart() {
  // The camera's parts are kept from here on, so that later calls need no search by tag.
  engine::VirtualCamera& camera = scene().RequireWithTag<engine::VirtualCamera>("VCAM");
  vcam = &camera;
  vcamTransporter = &camera.body();
  vcamComposer = &camera.aim();
  noise = &camera.noise();
  // The rig starts from this component's initial offsets, whatever the camera held before.
  ResetCamera(0.0f);
  StopShakeCam();
}

// The offset counts from the initial values, not from the present ones, so repeated calls do not
// add up: passing (0, 1, 0) twice still raises the camera by 1. The aim is unchanged, and a
// running camera record overwrites the result on its next step.
void AnimationManager::SetCameraOffset(Vec3 offset) {
  if (RigReady()) vcamTransporter->followOffset = initialTransporterValues + offset;
}

void AnimationManager::ResetCamera(float duration) {
  if (duration != 0.0f) {
    // A timed reset is an ordinary camera record in game time without a callback, starting from
    // wherever the rig is now.
    AnimateCamera(initialTransporterValues, initialComposerValues, duration, {}, false);
  } else if (RigReady()) {
    vcamTransporter->followOffset = initialTransporterValues;
    vcamComposer->trackedObjectOffset = initialComposerValues;
  }
}

// The multiplier sets how strong the shake is; its frequency is fixed.
void AnimationManager::StartShakeCam(float multiplier) {
  if (RigReady()) {
    noise->amplitudeGain = multiplier;
    noise->frequencyGain = ShakeFrequencyGain;
  }
  // Starting again during a shake restarts the count, so the new shake gets its full time.
  curCamShakeCd = 0.0f;
}

// Zeroes both gains and leaves the counter alone. It may be called repeatedly, as ShakeCoolDown
// does once the time is up.
void AnimationManager::StopShakeCam() {
  if (!RigReady()) return;
  noise->amplitudeGain = 0.0f;
  noise->frequencyGain = 0.0f;
}

// Counts up to camShakeCd in game time. With a limit of 0.5 and ticks of 0.2 the counter goes 0.2,
// 0.4, 0.6, and the fourth tick stops the shake.
void AnimationManager::ShakeCoolDown(float gameDelta) {
  if (camShakeCd > curCamShakeCd) {
    curCamShakeCd += gameDelta;
  } else {
    StopShakeCam();
  }
}

// Both offsets use the same eased fraction, so position and aim arrive together.
void AnimationManager::CameraStep(const AnimationData& r, float s) {
  if (!RigReady()) return;
  vcamTransporter->followOffset = Lerp(r.startValues, r.targetValues, s);
  vcamComposer->trackedObjectOffset = Lerp(r.startValues2, r.targetValues2, s);
}

// --- the tick --------------------------------------------------------------------------------

void AnimationManager::OnTick() {
  engine::Engine& eng = engine();
  const engine::Time& time = eng.time();
  // Comes before the early return, since a shake has to end even when no record is running or
  // records are held.
  ShakeCoolDown(time.deltaTime);
  // A physics interval this long means the game is effectively frozen: records hold.
  if (animations.empty() || time.fixedDeltaTime > 1.0f) return;

  // One pass that compacts as it goes (running records slide down over completed ones), so that
  // many completions in one tick cost no more than one. Callbacks may append records, which the
  // same pass reaches and advances; they may also reallocate the list, so records are reached by
  // index only.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < animations.size(); ++i) {
    AnimationData& r = animations[i];
    // Tested before the step, so a record's last step and its callback fall on different ticks.
    // With a duration of 0.5 and ticks of 0.2, the third tick reaches 0.6 and writes the exact
    // target; the fourth runs the callback. The test also keeps a duration of 0 out of the
    // division in Advance.
    if (r.duration > r.timeCounter) {
      Advance(r, time.deltaTime, time.unscaledDeltaTime);
      // With A finished and B and C running, B moves to index 0 and C to index 1, and kept ends at
      // 2. The check avoids moving a record onto itself, which could lose its callback.
      if (kept != i) animations[kept] = std::move(animations[i]);
      ++kept;
      continue;
    }
    if (r.doAfterEnd) {
      // Moved out before the call: a callback that appends a record may reallocate the list, which
      // would destroy the function while it runs.
      Callback done = std::move(r.doAfterEnd);
      // Each callback on its own: one that throws must not stop the other records and timers.
      eng.Contain(this, "doAfterEnd", done);
    }
  }
  // What lies from kept onwards is finished or already moved down. The end is taken after the
  // pass, so records appended by callbacks are covered as well.
  animations.erase(animations.begin() + static_cast<std::ptrdiff_t>(kept), animations.end());
}

void AnimationManager::Advance(AnimationData& r, float gameDelta, float realDelta) {
  // Real-time records go on at normal speed when the game is slowed or paused by the time scale.
  r.timeCounter += r.isTimeIrrelevant ? realDelta : gameDelta;
  // The last step usually overshoots the duration; the clamp turns that into exactly 1, so the
  // target value is met.
  const float s = Smoothstep(engine::Clamp01(r.timeCounter / r.duration));

  if (Object* o = r.animatedObject.Get()) {
    engine::Transform& t = o->transform();
    switch (r.animationType) {
      case AnimationType::Position:
        // A live target selects following; a plain move has no target and interpolates between its
        // fixed ends.
        if (Object* target = r.targetObject.Get()) {
          FollowStep(r, *o, *target, gameDelta);
        } else {
          t.SetLocalPosition(Lerp(r.startValues, r.targetValues, s));
        }
        break;
      case AnimationType::Scale:
        t.SetLocalScale(Lerp(r.startValues, r.targetValues, s));
        break;
      case AnimationType::Rotation:
        // Blends whole orientations rather than three separate angles, so the object turns along
        // one arc.
        t.SetRotation(
            engine::Slerp(engine::EulerToQuat(r.startValues), engine::EulerToQuat(r.targetValues), s));
        break;
      case AnimationType::Opacity:
        SetAlphaOf<engine::Image>(*o, Lerp(r.startValue, r.targetValue, s));
        break;
      case AnimationType::Velocity:
        // The body may be gone while its object lives on, so it is checked separately.
        if (engine::RigidBody* body = r.rigidbody.Get())
          body->SetVelocity(Lerp(r.startValues, r.targetValues, s));
        break;
      case AnimationType::TextOpacity:
        SetAlphaOf<engine::Text>(*o, Lerp(r.startValue, r.targetValue, s));
        break;
      default:
        break;
    }
  } else if (engine::AudioSource* source = r.audioSource.Get()) {
    // Reached when there is no live animated object. A record whose object was destroyed on the
    // way also comes through here, changes nothing, and still runs its callback in the end.
    if (r.animationType == AnimationType::Audio_Pitch) source->SetPitch(Lerp(r.startValue, r.targetValue, s));
  } else if (r.animationType == AnimationType::Camera) {
    CameraStep(r, s);
  }
}

// Moves towards a goal that may itself be moving. The speed is worked out afresh on each tick from
// the time left, not from the easing curve.
void AnimationManager::FollowStep(AnimationData& r, Object& animated, Object& target, float gameDelta) {
  const Vec3 c = animated.transform().localPosition();
  // The target's local position is used directly as a goal for the animated object's local
  // position, so the two are treated as sharing one parent space.
  const Vec3 g = target.transform().localPosition() + r.offset;
  // Measured from the starting point, not from the present position, so the speed rises as the
  // time left shrinks.
  const float distance = glm::length(g - r.startValues);
  // timeCounter already includes this tick. With 0.05 s left the divisor is still 0.1, so a way of
  // 10 units gives at most 100 units per second.
  const float remaining = std::max(r.duration - r.timeCounter, MinFollowRemaining);
  // Always game time, even for a real-time record: the clock and the speed are separate matters.
  const float step = distance / remaining * gameDelta;
  // For a way of 10 units, 2 s left and a tick of 0.02 s, the step is 10 / 2 * 0.02 = 0.1 units.
  animated.transform().SetLocalPosition(engine::MoveTowards(c, g, step));
}

// Has to run before content that names "AnimationManager" is loaded, as the registry ties that
// name to the class.
void RegisterAnimationManager() {
  engine::ComponentRegistry::Get().Register<AnimationManager>("AnimationManager");
}
