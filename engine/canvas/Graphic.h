#pragma once

// What the canvas draws: an image or a text label on an object with a RectTransform. Its colour
// (never clamped) is what fades change; a raycast target blocks pointer hits on what lies below.
//
// Content fields shared by every graphic: color ([r, g, b] or [r, g, b, a]), raycastTarget (bool).

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  float alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // The rectangle of the object, or nullptr when it has none (then nothing is drawn).
  RectTransform* rectTransform() const;

 protected:
  explicit Graphic(Color color) : color_(color) {}
  void ReadGraphicFields(FieldReader& reader);

 private:
  Color color_;
  bool raycastTarget_ = true;
};

}  // namespace engine
