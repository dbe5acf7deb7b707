#pragma once

// A value between a minimum and a maximum, shown by a fill rectangle whose anchors follow the
// normalised value (a progress bar), and optionally a handle placed along the bar.
//
// Content fields: minValue (0), maxValue (1; not below minValue), value (clamped; 0),
// wholeNumbers (false), direction ("LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"),
// fillRect and handleRect (paths of child names from the slider's object, e.g. "Fill Area/Fill").

#include "engine/canvas/ChildRef.h"
#include "engine/canvas/Listeners.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Component.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component {
 public:
  Slider() = default;
  Slider(const Slider& other);

  // Runs with the new value whenever the value changes (not when it is set to what it was).
  Listeners<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);
  SliderDirection direction() const { return direction_; }
  void SetDirection(SliderDirection d);

  float value() const { return value_; }
  // Clamped to the range (rounded to a whole number when asked); notifies when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // Where the value lies in the range, 0..1 (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float n);

  RectTransform* fillRect() const;
  RectTransform* handleRect() const;
  void SetFillRect(RectTransform* rect);
  void SetHandleRect(RectTransform* rect);

  // Moves the fill and the handle to the value.
  void UpdateVisuals();

  void OnCreate() override;
  void OnEnable() override;
  void ReadFields(FieldReader& reader) override;

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  SliderDirection direction_ = SliderDirection::LeftToRight;
  ChildRef<RectTransform> fill_;
  ChildRef<RectTransform> handle_;
};

}  // namespace engine
