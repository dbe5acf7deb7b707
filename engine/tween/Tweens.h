#pragma once

// The tween runner: an engine module that advances every running tween once a frame, after the
// timers, by the frame's game-time delta (or its real-time delta for a tween that asks).
//
// A tween starts from the property's value when it starts running (after its delay), not when it
// is made. Tweens run in the order they were made; one made inside a callback first advances in
// the next frame. Callbacks may start, stop or complete any tween, their own included.
//
// Components find it with engine().GetModule<Tweens>().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Module.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Engine;
class Transform;

template <class T>
using Getter = std::function<T()>;
template <class T>
using Setter = std::function<void(T)>;

// The kinds of value the generic form tweens.
template <class T>
concept TweenValue = std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
    std::is_same_v<T, Color> || std::is_same_v<T, Quat>;

enum class RotateMode {
  Shortest,  // the short way to the end rotation
  FullTurn,  // Euler angles interpolated as numbers: (0, 0, -360) turns once round the z axis
};

class Tweens : public Module {
 public:
  explicit Tweens(Engine& engine);
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;
  ~Tweens() override;

  Engine& engine() const { return engine_; }
  void Update() override;

  // A value through a getter and a setter, for float, Vec2, Vec3, Color and Quat (rotations take
  // the shorter arc). Set a target so that the tween ends when what it writes to dies.
  template <TweenValue T>
  Tween To(Getter<std::type_identity_t<T>> getter, Setter<std::type_identity_t<T>> setter, T end,
           float duration);
  // A float from a given start, with no getter.
  Tween Float(float start, float end, float duration, Setter<float> setter);
  // A whole-number count from `from` to `to` written as text, with comma digit grouping or plain.
  Tween Counter(std::int64_t from, std::int64_t to, float duration,
                std::function<void(const std::string&)> setText, bool grouped);
  // An empty sequence to build on; it starts with the first update after it was made.
  Sequence CreateSequence();

  // Transform helpers; their target is the transform.
  Tween LocalMove(Transform& transform, Vec3 end, float duration);
  Tween LocalMoveX(Transform& transform, float end, float duration);
  Tween LocalMoveY(Transform& transform, float end, float duration);
  Tween LocalMoveZ(Transform& transform, float end, float duration);
  Tween Move(Transform& transform, Vec3 end, float duration);
  Tween LocalScale(Transform& transform, Vec3 end, float duration);
  Tween LocalScale(Transform& transform, float end, float duration) {
    return LocalScale(transform, Vec3(end), duration);
  }
  // To Euler angles in degrees.
  Tween LocalRotate(Transform& transform, Vec3 eulerEnd, float duration,
                    RotateMode mode = RotateMode::Shortest);

  // Control by target or by id, over the tweens running when the call is made (a tween inside a
  // sequence is reached through its sequence). Each answers how many tweens it affected.
  // Complete: jump to the end value and run the completion callbacks; endless loops are left running.
  int Complete(const Target& target);
  int Complete(const TweenId& id);
  // Kill: remove where it stands, no completion (the kill callbacks run).
  int Kill(const Target& target);
  int Kill(const TweenId& id);
  // Rewind and kill: back to the start values, delays included, then removed. The newest tween is
  // rewound first, so that a property several tweens wrote ends at the oldest one's start.
  int RewindAndKill(const Target& target);
  int RewindAndKill(const TweenId& id);
  // Restart: back to the start values, delays included, and play again.
  int Restart(const Target& target);
  int Restart(const TweenId& id);
  int KillAll();

  bool IsTweening(const Target& target) const;
  bool IsTweening(const TweenId& id) const;
  // Tweens made and not yet finished or stopped, sequences counting as one.
  std::size_t activeCount() const;

 private:
  template <class Core>
  std::shared_ptr<Core> Make(float duration);
  template <class Match, class Op>
  int ForEach(const Match& match, bool newestFirst, const Op& op);
  void Compact();

  Engine& engine_;
  std::vector<std::shared_ptr<detail::TweenCore>> active_;
};

}  // namespace engine
