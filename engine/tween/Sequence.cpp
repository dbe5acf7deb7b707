/*
 * Builds a timeline through chained calls. Each call first makes sure that the handle is of a
 * sequence that can still change, then checks the tween if there is one, and only then places the
 * entry, so a refused call throws before the timeline is touched.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>

namespace engine {

detail::SequenceCore& Sequence::Build() const {
  auto* seq = dynamic_cast<detail::SequenceCore*>(&Edit());
  if (seq == nullptr) throw Error("the handle is not of a sequence");
  detail::SequenceCore& s = *seq;
  if (!s.Editable()) throw Error("a sequence cannot change once it has run or been placed in another");
  return s;
}

void Sequence::Check(const Tween& tween) const {
  const auto& c = tween.core();
  if (!c) throw Error("cannot place an empty tween handle in a sequence");
  // Longer rings cannot form either: a sequence placed in another is no longer editable.
  if (c == core_) throw Error("a sequence cannot contain itself");
  if (c->parent != nullptr) throw Error("the tween is in a sequence already");
  if (c->advanced || c->done()) throw Error("a tween that has run cannot be placed in a sequence");
  // Its total duration is infinite, which would leave no end to append after.
  if (c->endless()) throw Error("an endless tween cannot be placed in a sequence");
  if (c->owner != core_->owner) throw Error("the tween belongs to another engine");
}

Sequence& Sequence::Append(const Tween& tween) {
  detail::SequenceCore& s = Build();
  Check(tween);
  s.Place(tween.core(), s.duration);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  detail::SequenceCore& s = Build();
  Check(tween);
  s.Place(tween.core(), s.lastStart);
  return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
  detail::SequenceCore& s = Build();
  Check(tween);
  // With 0 as the first argument, max turns NaN into 0 as well as negative times.
  s.Place(tween.core(), std::max(0.0f, at));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  Build().PlaceInterval(std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  detail::SequenceCore& s = Build();
  s.PlaceCallback(std::move(callback), s.duration);
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  Build().PlaceCallback(std::move(callback), std::max(0.0f, at));
  return *this;
}

}  // namespace engine
