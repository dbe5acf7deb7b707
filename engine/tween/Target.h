#pragma once

// What a tween animates, as far as control and liveness go: an identity (any address) and,
// optionally, a handle to whatever owns it. Tweens on a target whose handle has died end
// silently: nothing is written and no callback runs.
//
// Objects, components and transforms convert implicitly; a transform is a target of its own,
// apart from its object, so that "the tweens of the label's transform" and "the tweens of the
// label" stay apart. Other modules make targets of their own things (a material copy owned by a
// renderer: Target(&material, Handle<Component>(&renderer))).

#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Target {
 public:
  enum class Owner { None, Object, Component };

  Target() = default;
  Target(Object& object)  // NOLINT: targets convert implicitly
      : key_(&object), life_(&object), tracked_(true), owner_(Owner::Object) {}
  Target(Transform& transform)  // NOLINT
      : key_(&transform), life_(&transform.object()), tracked_(true), owner_(Owner::Object) {}
  Target(Component& component)  // NOLINT
      : key_(&component), life_(&component), tracked_(true), owner_(Owner::Component) {}
  // Any identity that lives as long as `life` does.
  template <class T>
  Target(const void* key, Handle<T> life) : key_(key), life_(life), tracked_(true), owner_(OwnerOf<T>()) {}
  // An identity that is always taken to be alive.
  static Target Untracked(const void* key) {
    Target t;
    t.key_ = key;
    return t;
  }

  const void* key() const { return key_; }
  bool empty() const { return key_ == nullptr; }
  bool isAlive() const { return !tracked_ || life_.isAlive(); }
  // The object or component whose name error reports carry; nullptr when dead or unknown.
  Object* object() const { return owner_ == Owner::Object ? static_cast<Object*>(life_.Get()) : nullptr; }
  Component* component() const {
    return owner_ == Owner::Component ? static_cast<Component*>(life_.Get()) : nullptr;
  }

  // The same identity; a handle tells a new thing at a reused address from the old one.
  friend bool operator==(const Target& a, const Target& b) {
    return a.key_ == b.key_ && a.tracked_ == b.tracked_ && (!a.tracked_ || a.life_ == b.life_);
  }

 private:
  template <class T>
  static constexpr Owner OwnerOf() {
    if constexpr (std::is_base_of_v<Component, T>) return Owner::Component;
    if constexpr (std::is_base_of_v<Object, T>) return Owner::Object;
    return Owner::None;
  }

  const void* key_ = nullptr;
  Handle<detail::Tracked> life_;
  bool tracked_ = false;
  Owner owner_ = Owner::None;
};

}  // namespace engine
