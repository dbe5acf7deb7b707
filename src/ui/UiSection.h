#pragma once

// What the interface's sections have in common. Each section is a member of the GUIManager that
// owns it and dies with it: it reaches the engine through that controller, and its deferred steps
// (tween completions) run only while the controller still exists.

#include <functional>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Tweens;
}

namespace UI {

class UiSection {
 public:
  using Callback = std::function<void()>;

  explicit UiSection(engine::Component& owner) : owner_(&owner), alive_(&owner) {}
  UiSection(const UiSection&) = delete;
  UiSection& operator=(const UiSection&) = delete;

 protected:
  ~UiSection() = default;

  engine::Component& owner() const { return *owner_; }
  engine::Tweens& Tweens() const;
  // f, run only if the controller (and so the section) still exists when it is called.
  template <class F>
  Callback Guarded(F f) const {
    return [alive = alive_, f = std::move(f)]() {
      if (alive.isAlive()) f();
    };
  }

 private:
  engine::Component* owner_;
  engine::Handle<engine::Component> alive_;
};

}  // namespace UI
