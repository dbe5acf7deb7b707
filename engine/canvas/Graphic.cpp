/*
 * Looks up a graphic's rectangle on its owner at each call and reads the shared fields, with the
 * current values as fallbacks.
 */
#include "engine/canvas/Graphic.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
  return hasOwner() ? object().GetComponent<RectTransform>() : nullptr;
}

void Graphic::ReadGraphicFields(FieldReader& r) {
  color_ = r.GetColor("color", color_);
  raycastTarget_ = r.GetBool("raycastTarget", raycastTarget_);
}

}  // namespace engine
