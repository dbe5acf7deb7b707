/*
 * Decides whether a button takes clicks and finds the graphic that shows it: a set or named target
 * first, otherwise one on its own object.
 */
#include "engine/canvas/Button.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

namespace engine {

Button::Button(const Button& other) : Component(other), interactable_(other.interactable_) {
  targetGraphic_.CopyFrom(other.targetGraphic_, other.hasOwner() ? &other.object() : nullptr);
}

bool Button::isInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::Of(object()).interactable;
}

Graphic* Button::targetGraphic() const {
  if (!hasOwner()) return nullptr;
  if (Graphic* g = targetGraphic_.Resolve(object())) return g;
  // A named target that is not found gives nullptr instead of the object's own graphic, which lets
  // OnCreate report the wrong path.
  return targetGraphic_.named() ? nullptr : object().GetComponent<Graphic>();
}

void Button::OnCreate() {
  if (targetGraphic_.named() && targetGraphic() == nullptr) {
    throw Error("targetGraphic \"" + targetGraphic_.path() + "\" names no image or text below " +
                object().name());
  }
}

void Button::ReadFields(FieldReader& r) {
  interactable_ = r.GetBool("interactable", interactable_);
  if (r.Has("targetGraphic")) {
    const std::string path = r.GetString("targetGraphic");
    // SetPath would mark even an empty path as named and so switch off the fallback.
    if (!path.empty()) targetGraphic_.SetPath(path);
  }
}

}  // namespace engine
