#pragma once

// A button: its click listeners run when the primary pointer (mouse button 0 or a finger) is
// pressed over it and released over it. Its canvas hit-tests the pointer in the frame tick, so
// listeners run in a frame tick. The hit area is the button's rectangle, and whatever graphic
// on or below it takes the hit hands it up to the button; a raycast target drawn above it
// (not its own child) blocks it.
//
// Content fields: interactable (true), targetGraphic (path of child names to the graphic that
// shows the button, "" or absent: the graphic on the button's own object).

#include <functional>

#include "engine/canvas/ChildRef.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Listeners.h"
#include "engine/core/Component.h"

namespace engine {

class Button final : public Component {
 public:
  Button() = default;
  Button(const Button& other);

  Listeners<> onClick;
  void AddListener(std::function<void()> listener) { onClick.AddListener(std::move(listener)); }
  void RemoveAllListeners() { onClick.RemoveAllListeners(); }

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Whether a press would click it now: interactable, active and enabled, and no canvas group
  // above it turns interaction off.
  bool isInteractable() const;

  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_.Set(graphic); }

  // Runs the click listeners, as a press and release over the button does.
  void Click() const { onClick.Invoke(); }

  void OnCreate() override;
  void ReadFields(FieldReader& reader) override;

 private:
  bool interactable_ = true;
  ChildRef<Graphic> targetGraphic_;
};

}  // namespace engine
