#pragma once

// The game's own small animation engine and the camera rig it drives.
//
// One list of records: each tick advances every record's clock and writes a smoothstep-eased value
// into one property (local position, local scale, world rotation, UI image or text alpha, rigid
// body velocity, audio pitch, or the virtual camera's two offsets). A record that drives nothing is
// a timer; RunAfterSomeTime is how the game schedules its delayed steps. A record completes, runs
// its callback and leaves the list in the tick after the one that wrote its end value.
//
// Objects that may die are held by handle: a record whose object is gone writes nothing, keeps
// counting and still calls back.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class Object;
class RigidBody;
class AudioSource;
}  // namespace engine

enum class AnimationType : std::int32_t {
  Position = 0,
  Scale = 1,
  Rotation = 2,
  Opacity = 3,
  Velocity = 4,
  TextOpacity = 5,
  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  Audio_Pitch = 6,
  Position_Curve = 7,  // counts time only
  // NOLINTEND(readability-identifier-naming)
  Camera = 8,
};

class AnimationManager : public engine::Component {
 public:
  using Callback = std::function<void()>;

  struct AnimationData {
    engine::Handle<engine::Object> animatedObject;
    engine::Handle<engine::Object> targetObject;  // followed by a following position record
    engine::Handle<engine::AudioSource> audioSource;
    float duration = 0.0f;
    float timeCounter = 0.0f;
    bool isTimeIrrelevant = false;  // true: the clock runs on real time
    AnimationType animationType = AnimationType::Position;
    engine::Handle<engine::RigidBody> rigidbody;
    engine::Vec3 startValues{0.0f};
    engine::Vec3 startValues2{0.0f};  // camera records: aim offset
    engine::Vec3 targetValues{0.0f};
    engine::Vec3 targetValues2{0.0f};  // camera records: aim offset
    engine::Vec3 offset{0.0f};         // added to the followed object's local position
    float startValue = 0.0f;
    float targetValue = 0.0f;
    float arcHeight = 0.0f;
    Callback doAfterEnd;

    // Position (fixed target), scale, rotation.
    AnimationData(engine::Handle<engine::Object> animatedObject, engine::Vec3 startValues,
                  engine::Vec3 targetValues, float duration, AnimationType animationType, Callback doAfterEnd,
                  bool isTimeIrrelevant);
    // Velocity.
    AnimationData(engine::Handle<engine::Object> animatedObject, engine::Handle<engine::RigidBody> rigidbody,
                  engine::Vec3 startValues, engine::Vec3 targetValues, float duration,
                  AnimationType animationType, Callback doAfterEnd, bool isTimeIrrelevant);
    // Position following another object.
    AnimationData(engine::Handle<engine::Object> animatedObject, engine::Handle<engine::Object> targetObject,
                  engine::Vec3 startValues, engine::Vec3 offset, float duration, AnimationType animationType,
                  Callback doAfterEnd, bool isTimeIrrelevant);
    // Image or text opacity.
    AnimationData(engine::Handle<engine::Object> animatedObject, float startValue, float targetValue,
                  float duration, AnimationType animationType, Callback doAfterEnd, bool isTimeIrrelevant);
    // Audio pitch.
    AnimationData(engine::Handle<engine::AudioSource> audioSource, float startValue, float targetValue,
                  float duration, AnimationType animationType, Callback doAfterEnd, bool isTimeIrrelevant);
    // Camera offsets: body, then aim.
    AnimationData(engine::Vec3 startValues, engine::Vec3 startValues2, engine::Vec3 targetValues,
                  engine::Vec3 targetValues2, float duration, Callback doAfterEnd, bool isTimeIrrelevant);
    // Timer.
    AnimationData(float duration, Callback doAfterEnd, bool isTimeIrrelevant);
  };

  // To `targetTranslation`, a local position.
  void AnimatePosition(engine::Handle<engine::Object> animatedObject, engine::Vec3 targetTranslation,
                       float duration, Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  // Towards `targetObject`'s local position plus `offset`, then along with it (both objects are
  // expected to share a parent).
  void AnimatePosition(engine::Handle<engine::Object> animatedObject,
                       engine::Handle<engine::Object> targetObject, engine::Vec3 offset, float duration,
                       Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  // Writes only while `animatedObject` exists.
  void AnimateVelocity(engine::Handle<engine::Object> animatedObject,
                       engine::Handle<engine::RigidBody> rigidbody, engine::Vec3 targetVelocity,
                       float duration, Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  void AnimateScale(engine::Handle<engine::Object> animatedObject, engine::Vec3 targetScale, float duration,
                    Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  // World Euler angles in degrees, slerped between the two rotations.
  void AnimateRotation(engine::Handle<engine::Object> animatedObject, engine::Vec3 targetRotation,
                       float duration, Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  // Alpha of the UI image on the object.
  void AnimateOpacity(engine::Handle<engine::Object> animatedObject, float targetOpacity, float duration,
                      Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  // Alpha of the UI text label on the object.
  void AnimateTextOpacity(engine::Handle<engine::Object> animatedObject, float targetOpacity, float duration,
                          Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  void AnimateSoundPitch(engine::Handle<engine::AudioSource> audio, float targetValue, float duration,
                         Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  // From the rig's body and aim offsets of this moment.
  void AnimateCamera(engine::Vec3 transporterTargetValues, engine::Vec3 composerTargetValues, float duration,
                     Callback doAfterEnd = {}, bool isTimeIrrelevant = false);
  void RunAfterSomeTime(float duration, Callback doAfterEnd, bool isTimeIrrelevant = false);

  // The rig back to its initial offsets with no shake; running records go on.
  void Reset();

  // Body offset = initial body offset + offset, at once; the aim offset stays.
  void SetCameraOffset(engine::Vec3 offset);
  // Both offsets back to their initial values: at once for 0, else animated in game time.
  void ResetCamera(float duration);
  void StartShakeCam(float multiplier);
  void StopShakeCam();

  void OnStart() override;
  void OnTick() override;

 private:
  void Advance(AnimationData& r, float gameDelta, float realDelta);
  void FollowStep(AnimationData& r, engine::Object& animated, engine::Object& target, float gameDelta);
  void CameraStep(const AnimationData& r, float s);
  void ShakeCoolDown(float gameDelta);
  bool RigReady() const { return vcamTransporter != nullptr && vcam.isAlive(); }

  // In the order they were added; only the tick removes records, and only completed ones. While
  // the tick walks the list it compacts it, so a completion callback may add records (they run
  // in the same tick).
  // NOLINTNEXTLINE(readability-identifier-naming): the data model's name.
  std::vector<AnimationData> animations;
  // The rig's stages live inside `vcam` and are valid only while it exists.
  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  engine::Handle<engine::VirtualCamera> vcam;
  engine::VirtualCamera::Body* vcamTransporter = nullptr;
  engine::VirtualCamera::Aim* vcamComposer = nullptr;
  engine::VirtualCamera::Noise* noise = nullptr;
  engine::Vec3 initialTransporterValues{-10.0f, 20.0f, -2.5f};
  engine::Vec3 initialComposerValues{0.0f, 5.0f, 0.0f};
  float camShakeCd = 100000.0f;
  float curCamShakeCd = 0.0f;
  // NOLINTEND(readability-identifier-naming)
};

// Registers "AnimationManager" for content.
void RegisterAnimationManager();
