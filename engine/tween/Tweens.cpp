/*
 * Makes tweens, advances them once a frame and controls them in groups by target or id. The
 * factories register their cores through Make, which appends to active_, so the list stays in
 * creation order. Update and ForEach walk it by index up to the size it had on entry, because
 * callbacks may append to it. Tweens that end stay listed until Compact removes them after
 * Update's walk, which is why every query and group operation skips those that are done or belong
 * to a sequence.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

double CleanDuration(float seconds) {
  // NaN also fails the comparison and becomes 0. A tween of zero duration writes its end value and
  // completes in its first update past the delay.
  return seconds > 0.0f ? seconds : 0.0;
}

}  // namespace

Tweens::Tweens(Engine& engine) : engine_(engine) {}

Tweens::~Tweens() {
  // Handles share the cores and may outlive the module: Drop makes their operations decline, and
  // Release clears the owner pointer. No kill callbacks run here.
  for (auto& t : active_) {
    t->Drop();
    t->Release();
  }
}

template <class Core>
std::shared_ptr<Core> Tweens::Make(float duration) {
  auto core = std::make_shared<Core>(this);
  core->duration = CleanDuration(duration);
  // Listed before the factory has filled it in, which works because nothing advances it until an
  // Update reaches it.
  active_.push_back(core);
  return core;
}

// The type_identity_t parameters leave T to be deduced from `end` alone, so lambdas can be passed
// for the getter and setter.
template <TweenValue T>
Tween Tweens::To(Getter<std::type_identity_t<T>> getter, Setter<std::type_identity_t<T>> setter, T end,
                 float duration) {
  // Checked before Make, so that a refusal leaves no half-filled core in active_.
  if (!getter || !setter) throw Error("a tween needs a getter and a setter");
  auto core = Make<detail::ValueTween<T>>(duration);
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = end;
  return Tween(core);
}

// The template's body is visible only in this source file, so other files link against these
// instantiations; a type added to TweenValue needs a line here too.
template Tween Tweens::To<float>(Getter<float>, Setter<float>, float, float);
template Tween Tweens::To<Vec2>(Getter<Vec2>, Setter<Vec2>, Vec2, float);
template Tween Tweens::To<Vec3>(Getter<Vec3>, Setter<Vec3>, Vec3, float);
template Tween Tweens::To<Color>(Getter<Color>, Setter<Color>, Color, float);
template Tween Tweens::To<Quat>(Getter<Quat>, Setter<Quat>, Quat, float);

Tween Tweens::Float(float start, float end, float duration, Setter<float> setter) {
  if (!setter) throw Error("a tween needs a setter");
  auto core = Make<detail::ValueTween<float>>(duration);
  core->setter = std::move(setter);
  core->start = start;
  core->end = end;
  // There is no getter, so Capture must not try to read one. From refuses such a tween for the
  // same reason.
  core->hasStart = true;
  return Tween(core);
}

Tween Tweens::Counter(std::int64_t from, std::int64_t to, float duration,
                      std::function<void(const std::string&)> setText, bool grouped) {
  if (!setText) throw Error("a counter needs a text setter");
  auto core = Make<detail::CounterTween>(duration);
  core->setText = std::move(setText);
  core->from = from;
  core->to = to;
  core->grouped = grouped;
  return Tween(core);
}

Sequence Tweens::CreateSequence() {
  return Sequence(Make<detail::SequenceCore>(0.0f));
}

Tween Tweens::LocalMove(Transform& transform, Vec3 end, float duration) {
  // The closures hold a bare pointer. Setting the transform as target is what stops them from
  // being called once it has died.
  Transform* t = &transform;
  return To<Vec3>([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, end, duration)
      .SetTarget(transform);
}

namespace {

template <int Axis>
Tween MoveAxis(Tweens& tweens, Transform& transform, float end, float duration) {
  Transform* t = &transform;
  return tweens
      .To<float>([t] { return t->localPosition()[Axis]; },
                 [t](float v) {
                   // The whole position is read afresh at each write, so tweens on different axes
                   // of one transform can run together without undoing each other.
                   Vec3 p = t->localPosition();
                   p[Axis] = v;
                   t->SetLocalPosition(p);
                 },
                 end, duration)
      .SetTarget(transform);
}

}  // namespace

Tween Tweens::LocalMoveX(Transform& transform, float end, float duration) {
  return MoveAxis<0>(*this, transform, end, duration);
}
Tween Tweens::LocalMoveY(Transform& transform, float end, float duration) {
  return MoveAxis<1>(*this, transform, end, duration);
}
Tween Tweens::LocalMoveZ(Transform& transform, float end, float duration) {
  return MoveAxis<2>(*this, transform, end, duration);
}

Tween Tweens::Move(Transform& transform, Vec3 end, float duration) {
  Transform* t = &transform;
  return To<Vec3>([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, end, duration)
      .SetTarget(transform);
}

Tween Tweens::LocalScale(Transform& transform, Vec3 end, float duration) {
  Transform* t = &transform;
  return To<Vec3>([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, end, duration)
      .SetTarget(transform);
}

Tween Tweens::LocalRotate(Transform& transform, Vec3 eulerEnd, float duration, RotateMode mode) {
  Transform* t = &transform;
  // As numbers, 0 to -360 passes through -180 halfway. As quaternions both ends would be the same
  // rotation and nothing would turn.
  if (mode == RotateMode::FullTurn) {
    return To<Vec3>([t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); },
                    eulerEnd, duration)
        .SetTarget(transform);
  }
  return To<Quat>([t] { return t->localRotation(); }, [t](Quat q) { t->SetLocalRotation(q); },
                  EulerToQuat(eulerEnd), duration)
      .SetTarget(transform);
}

void Tweens::Update() {
  const Time& time = engine_.time();
  const double dt = time.deltaTime;
  const double real = time.unscaledDeltaTime;
  // Tweens made during the walk wait for the next frame; none is removed until the walk is over.
  const std::size_t n = active_.size();
  // Set when the list holds something to remove, so that Compact is skipped in frames where
  // nothing ended.
  bool ended = false;
  for (std::size_t i = 0; i < n; ++i) {
    detail::TweenCore* t = active_[i].get();
    // A tween placed in a sequence counts as ended for this list, since its parent advances it
    // from then on.
    if (t->done() || t->parent != nullptr) {
      ended = true;
      continue;
    }
    if (!t->target.isAlive()) {
      t->Drop();
      ended = true;
      continue;
    }
    t->Advance(t->realTime ? real : dt);
    ended = ended || t->done();
  }
  // Tweens made during the walk may have been placed in a sequence or stopped already.
  for (std::size_t i = n; i < active_.size() && !ended; ++i)
    ended = active_[i]->done() || active_[i]->parent;
  if (ended) Compact();
}

void Tweens::Compact() {
  std::erase_if(active_, [](const std::shared_ptr<detail::TweenCore>& t) {
    // Tested before done(): a sequence's child leaves the list without Release, because its
    // sequence still needs the closures.
    if (t->parent != nullptr) return true;  // now played by its sequence
    if (!t->done()) return false;
    t->Release();
    return true;
  });
}

template <class Match, class Op>
int Tweens::ForEach(const Match& match, bool newestFirst, const Op& op) {
  // Only the tweens that exist now: those that callbacks start on the way are left alone.
  const std::size_t n = active_.size();
  int count = 0;
  for (std::size_t k = 0; k < n; ++k) {
    // Callbacks may append and make the vector reallocate, so the core's own address is kept
    // rather than a reference into the vector. With n = 3, newestFirst visits 2, 1, 0.
    detail::TweenCore* t = active_[newestFirst ? n - 1 - k : k].get();
    if (t->done() || t->parent != nullptr || !match(*t)) continue;
    if (!t->target.isAlive()) {
      t->Drop();
      continue;
    }
    if (op(*t)) ++count;
  }
  return count;
}

namespace {

// The matcher refers to the caller's argument and must not outlive the call. An empty target
// matches nothing; otherwise it would select the tweens that have no target.
auto ByTarget(const Target& target) {
  return [&target](const detail::TweenCore& t) { return !target.empty() && t.target == target; };
}
auto ById(const TweenId& id) {
  return [&id](const detail::TweenCore& t) { return !id.empty() && t.id() == id; };
}
bool DoComplete(detail::TweenCore& t) {
  return t.Complete();
}
bool DoKill(detail::TweenCore& t) {
  return t.Kill();
}
bool DoRewindAndKill(detail::TweenCore& t) {
  if (!t.Rewind()) return false;
  // The result is ignored because Rewind may already have ended the tween, through a failed write
  // or its update callback; it still counts as affected.
  t.Kill();
  return true;
}
bool DoRestart(detail::TweenCore& t) {
  return t.Rewind();
}

}  // namespace

int Tweens::Complete(const Target& target) {
  return ForEach(ByTarget(target), false, DoComplete);
}
int Tweens::Complete(const TweenId& id) {
  return ForEach(ById(id), false, DoComplete);
}
int Tweens::Kill(const Target& target) {
  return ForEach(ByTarget(target), false, DoKill);
}
int Tweens::Kill(const TweenId& id) {
  return ForEach(ById(id), false, DoKill);
}
int Tweens::RewindAndKill(const Target& target) {
  // If the first tween started at 0 and a later one at 5, the later writes 5 and then the first
  // writes 0, where the property stays.
  return ForEach(ByTarget(target), true, DoRewindAndKill);
}
int Tweens::RewindAndKill(const TweenId& id) {
  return ForEach(ById(id), true, DoRewindAndKill);
}
int Tweens::Restart(const Target& target) {
  return ForEach(ByTarget(target), true, DoRestart);
}
int Tweens::Restart(const TweenId& id) {
  return ForEach(ById(id), true, DoRestart);
}
int Tweens::KillAll() {
  return ForEach([](const detail::TweenCore&) { return true; }, false, DoKill);
}

bool Tweens::IsTweening(const Target& target) const {
  // Without this, an empty target would equal that of a tween made without one.
  if (target.empty()) return false;
  return std::any_of(active_.begin(), active_.end(), [&](const auto& t) {
    return !t->done() && t->parent == nullptr && t->target == target && t->target.isAlive();
  });
}

bool Tweens::IsTweening(const TweenId& id) const {
  if (id.empty()) return false;
  return std::any_of(active_.begin(), active_.end(), [&](const auto& t) {
    return !t->done() && t->parent == nullptr && t->id() == id && t->target.isAlive();
  });
}

std::size_t Tweens::activeCount() const {
  // Counted rather than taken from size(), which includes ended tweens awaiting Compact and
  // children of sequences.
  return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), [](const auto& t) {
    return !t->done() && t->parent == nullptr && t->target.isAlive();
  }));
}

}  // namespace engine
