/*
 * Keeps a number within a range and shows it by moving the anchors of a fill and a handle
 * rectangle. The value setters end in Set, which constrains, stores, redraws and then notifies;
 * changing the range or the rounding sends the current value through it again. ReadFields writes
 * the fields directly, with no redraw and no notification, and OnEnable then brings the rectangles
 * into line. Without an owner both rectangles resolve to null and UpdateVisuals moves nothing.
 */
#include "engine/canvas/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

namespace engine {

// onValueChanged is not in the initialiser list, so a copy does not take over the listeners.
Slider::Slider(const Slider& other)
    : Component(other),
      minValue_(other.minValue_),
      maxValue_(other.maxValue_),
      value_(other.value_),
      wholeNumbers_(other.wholeNumbers_),
      direction_(other.direction_) {
  const Object* owner = other.hasOwner() ? &other.object() : nullptr;
  fill_.CopyFrom(other.fill_, owner);
  handle_.CopyFrom(other.handle_, owner);
}

float Slider::Constrain(float v) const {
  // std::clamp needs its bounds in order, and the setters can leave the minimum above the maximum:
  // 5 and 1 still clamp to 1..5.
  v = std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  return wholeNumbers_ ? std::nearbyint(v) : v;
}

void Slider::Set(float v, bool notify) {
  const float next = Constrain(v);
  // Compared after constraining, so setting 12 on a 0..10 slider already at 10 notifies nobody.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue_ == minValue_) return 0.0f;
  return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::SetNormalizedValue(float n) {
  SetValue(minValue_ + (maxValue_ - minValue_) * n);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  SetValue(value_);
  // Set returns early when the value is unchanged, yet its place in the range may have moved.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  SetValue(value_);
  // With value 5, raising the maximum from 10 to 20 moves the normalised value from 0.5 to 0.25
  // without a change of value.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  SetValue(value_);
}

void Slider::SetDirection(SliderDirection d) {
  direction_ = d;
  UpdateVisuals();
}

RectTransform* Slider::fillRect() const {
  return hasOwner() ? fill_.Resolve(object()) : nullptr;
}
RectTransform* Slider::handleRect() const {
  return hasOwner() ? handle_.Resolve(object()) : nullptr;
}

void Slider::SetFillRect(RectTransform* rect) {
  fill_.Set(rect);
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handle_.Set(rect);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const bool vertical =
      direction_ == SliderDirection::BottomToTop || direction_ == SliderDirection::TopToBottom;
  const bool reversed =
      direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect()) {
    Vec2 min(0.0f), max(1.0f);
    if (reversed) {
      // At 0.3, RightToLeft fills x from 0.7 to 1; the other axis keeps its full 0..1.
      min[axis] = 1.0f - n;
    } else {
      max[axis] = n;
    }
    fill->SetAnchors(min, max);
  }
  if (RectTransform* handle = handleRect()) {
    // Starts from the present anchors so that the handle's cross-axis placement survives.
    Vec2 min = handle->anchorMin(), max = handle->anchorMax();
    min[axis] = max[axis] = reversed ? 1.0f - n : n;
    handle->SetAnchors(min, max);
  }
}

void Slider::OnCreate() {
  auto check = [&](const ChildRef<RectTransform>& ref, const char* field) {
    if (ref.named() && ref.Resolve(object()) == nullptr) {
      throw Error(std::string(field) + " \"" + ref.path() + "\" names no rectangle below " + object().name());
    }
  };
  check(fill_, "fillRect");
  check(handle_, "handleRect");
}

void Slider::OnEnable() {
  UpdateVisuals();
}

void Slider::ReadFields(FieldReader& r) {
  minValue_ = r.GetFloat("minValue", minValue_);
  maxValue_ = r.GetFloat("maxValue", maxValue_);
  // Compares the final pair, so on a fresh slider minValue 5 alone fails against the default
  // maximum of 1.
  if (maxValue_ < minValue_) r.Fail("maxValue", "expected a number not below minValue");
  wholeNumbers_ = r.GetBool("wholeNumbers", wholeNumbers_);
  direction_ = r.GetEnum("direction", direction_,
                         {{"LeftToRight", SliderDirection::LeftToRight},
                          {"RightToLeft", SliderDirection::RightToLeft},
                          {"BottomToTop", SliderDirection::BottomToTop},
                          {"TopToBottom", SliderDirection::TopToBottom}});
  // Needs the range and wholeNumbers read first.
  value_ = Constrain(r.GetFloat("value", value_));
  for (auto [key, ref] : {std::pair{"fillRect", &fill_}, std::pair{"handleRect", &handle_}}) {
    if (r.Has(key)) {
      const std::string path = r.GetString(key);
      if (path.empty()) r.Fail(key, "expected a path of child names");
      ref->SetPath(path);
    }
  }
}

}  // namespace engine
