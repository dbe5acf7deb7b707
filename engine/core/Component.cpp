/*
 * Links a component to its object, scene and engine, reached through the owner pointer.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

// Owner and life-cycle flags keep their defaults, so a copy starts unattached and not yet created,
// even when its original is running.
Component::Component(const Component& other)
    : detail::Tracked(other), type_(other.type_), enabled_(other.enabled_), source_(other.source_) {}

Transform& Component::transform() const {
  return owner_->transform();
}

Scene& Component::scene() const {
  Scene* s = owner_ ? owner_->scene() : nullptr;
  if (s == nullptr) throw Error("component " + typeName() + " is not in a scene");
  return *s;
}

Engine& Component::engine() const {
  return scene().engine();
}

const std::string& Component::typeName() const {
  static const std::string unknown = "Component";
  return type_ ? type_->name : unknown;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Outside a scene, or once dead, only the flag changes.
  if (owner_ && owner_->scene() && !dead_) owner_->scene()->UpdateComponentState(*this);
}

}  // namespace engine
