/*
 * Turns a tween into one that starts at a given value, or at its old end, and returns to what the
 * property holds now. Each overload goes through MakeFrom, which finds the value type by
 * dynamic_cast, swaps the ends and writes the new start at once.
 */
#include "engine/tween/Tween.h"

namespace engine {

namespace {

// False means only that the tween's value is not a T, so From() can try the types in turn; misuse
// throws instead.
template <class T>
bool MakeFrom(detail::TweenCore& core, const T* value) {
  auto* v = dynamic_cast<detail::ValueTween<T>*>(&core);
  if (v == nullptr) return false;
  if (core.advanced || core.started || core.done()) throw Error("From: the tween is already running");
  if (!v->getter) throw Error("From: the tween has no getter to read the value it returns to");
  if (!core.target.isAlive()) return true;
  const T back = v->getter();
  // With the property at 1 and an end of 5, From() plays 5 to 1 and From(0) plays 0 to 1.
  v->start = value ? *value : v->end;
  v->end = back;
  // Keeps Capture from reading the getter again when the tween begins and replacing this start.
  v->hasStart = true;
  v->setter(v->start);
  return true;
}

template <class T>
void FromValue(detail::TweenCore& core, const T& value) {
  if (!MakeFrom<T>(core, &value)) throw Error("From: the tween animates another kind of value");
}

}  // namespace

Tween& Tween::From(float value) {
  FromValue(Edit(), value);
  return *this;
}
Tween& Tween::From(Vec2 value) {
  FromValue(Edit(), value);
  return *this;
}
Tween& Tween::From(Vec3 value) {
  FromValue(Edit(), value);
  return *this;
}
Tween& Tween::From(Color value) {
  FromValue(Edit(), value);
  return *this;
}
Tween& Tween::From(Quat value) {
  FromValue(Edit(), value);
  return *this;
}

Tween& Tween::From() {
  detail::TweenCore& c = Edit();
  if (MakeFrom<float>(c, nullptr) || MakeFrom<Vec2>(c, nullptr) || MakeFrom<Vec3>(c, nullptr) ||
      MakeFrom<Color>(c, nullptr) || MakeFrom<Quat>(c, nullptr)) {
    return *this;
  }
  throw Error("From: only tweens of a value can start from it");
}

}  // namespace engine
