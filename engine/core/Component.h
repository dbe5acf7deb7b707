#pragma once

// The base of every behaviour. The engine calls the hooks; a component overrides the ones it
// needs (as public members, so that the engine can tell which lists to put it on).

#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {

class Object;
class Scene;
class Engine;
class Transform;
class FieldReader;
class Component;
struct ComponentType;

// Where content defined a component: the file and the JSON path of its entry.
struct ContentSource {
  std::string file;
  std::string path;
};

// What a contact hook is told about the other side, read at delivery.
struct Contact {
  Object* other = nullptr;             // the object that carries the other collider
  Component* otherCollider = nullptr;  // the other collider
  Component* ownCollider = nullptr;    // this side's collider (may sit on a child)
  Object* otherBody = nullptr;         // the object of the other side's rigid body, if any
};

// What a component class requires beside it on its object: `using RequiredComponents =
// engine::Requires<A, B>;` in the class (ComponentType.h).
template <class... Required>
struct Requires {};

class Component : public detail::Tracked {
 public:
  Component() = default;
  Component(const Component& other);
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& object() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  Engine& engine() const;
  bool hasOwner() const { return owner_ != nullptr; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabledState_; }
  bool isDestroyed() const { return dead_; }
  const ComponentType& type() const { return *type_; }
  const std::string& typeName() const;

  // Hooks, in the order of a component's life.
  virtual void OnCreate() {}  // first creation phase: when the object is made
  virtual void OnEnable() {}  // becomes active and enabled
  virtual void OnStart() {}   // second creation phase: after every object of the scene exists
  virtual void OnPhysicsStep() {}
  virtual void OnTick() {}
  virtual void OnLateTick() {}
  virtual void OnTriggerBegin(const Contact&) {}
  virtual void OnTriggerEnd(const Contact&) {}
  virtual void OnCollisionBegin(const Contact&) {}
  virtual void OnCollisionEnd(const Contact&) {}
  virtual void OnDisable() {}
  virtual void OnDestroyed() {}
  // Someone changed fields of this component from outside while it runs (a content file edited
  // during a run): redo whatever follows from them. Whoever writes the fields calls it.
  virtual void OnEdited() {}

  // Reads the fields that content may set. Unknown fields are refused by the loader.
  virtual void ReadFields(FieldReader&) {}
  // Where content defined this component (copies keep it), so that a problem found later with
  // what the file holds can name the file; nullptr for a component made in code.
  const ContentSource* source() const { return source_.get(); }
  void SetSource(std::shared_ptr<const ContentSource> source) { source_ = std::move(source); }

 private:
  friend class Object;
  friend class Scene;
  Object* owner_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;  // first phase ran
  bool started_ = false;  // second phase ran
  bool startQueued_ = false;
  bool enabledState_ = false;  // OnEnable was called and OnDisable not yet
  bool dead_ = false;
  std::shared_ptr<const ContentSource> source_;
};

}  // namespace engine
