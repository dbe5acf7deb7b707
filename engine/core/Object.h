#pragma once

// A scene object: name, one tag, an active flag, a transform, components and children.
// An object that belongs to no scene is a template's prototype: it is copied, never run.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class Object;

// An owning, ordered list of objects (a parent's children, a scene's roots). Removal finds the
// object from where it was inserted, so taking out the first or the last is cheap.
class ObjectList {
 public:
  ObjectList() = default;
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;
  ~ObjectList();

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  Object* operator[](std::size_t i) const { return items_[i]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void reserve(std::size_t n) { items_.reserve(n); }
  void push_back(std::unique_ptr<Object> object);
  std::unique_ptr<Object> Remove(Object& object);

 private:
  std::vector<Object*> items_;
};

class Object : public detail::Tracked {
 public:
  explicit Object(std::string name = "Object");
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  bool isDestroyed() const { return dead_; }
  Handle<Object> handle() { return Handle<Object>(this); }

  // Hierarchy.
  Object* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Object& child(std::size_t i) const { return *children_[i]; }
  std::size_t siblingIndex() const;
  // The direct child of that name (inactive ones included), or nullptr.
  Object* FindChild(std::string_view name) const;
  // A descendant by a path of child names separated by '/'.
  Object* FindPath(std::string_view path) const;
  // The names from just below `root` down to this object, joined by '/' ("" for `root` itself), the
  // inverse of FindPath; from the top of the hierarchy when `root` is nullptr. Nothing when this
  // object is not below `root`.
  std::optional<std::string> PathBelow(const Object* root) const;
  // Moves the object under a new parent (nullptr: the scene's top level).
  void SetParent(Object* parent, bool worldPositionStays = true);
  bool IsDescendantOf(const Object& other) const;
  // Builds up a prototype tree: adds a child to an object that belongs to no scene.
  Object& AddDetachedChild(std::unique_ptr<Object> child);

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AddComponent(std::move(c), ComponentType::Of<T>());
    return ref;
  }
  // Adds what the type requires and the object lacks first (ComponentType.h), then the component.
  Component& AddComponent(std::unique_ptr<Component> component, const ComponentType& type);
  // Destroys one component at once.
  void RemoveComponent(Component& component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->dead_) continue;
      if (T* t = As<T>(*c)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->dead_) continue;
      if (T* t = As<T>(*c)) out.push_back(t);
    }
    return out;
  }
  // A component as a T, or nullptr. A final class is known by its type record (a compare of two
  // pointers); a failed dynamic_cast compares type names, and some lookups run every frame.
  template <class T>
  static T* As(Component& c) {
    if constexpr (std::is_final_v<T>) {
      return &c.type() == &ComponentType::Of<T>() ? static_cast<T*>(&c) : nullptr;
    } else {
      return dynamic_cast<T*>(&c);
    }
  }
  // This object first, then its descendants depth-first; inactive objects skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_) {
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o != nullptr; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  // A deep copy that belongs to no scene.
  std::unique_ptr<Object> Clone() const;

  // Transform changes are reported here so that the scene can tell systems what moved.
  void NoteMoved();
  // How many components that watch moves (ComponentType::watchesMoves) this object and its
  // descendants hold, dead ones included until their memory goes: 0 means a move of this branch
  // concerns none of them.
  std::size_t watchersBelow() const { return watchers_; }

  // Calls fn for this object and every descendant, parents first.
  template <class F>
  void ForEachInTree(F&& fn) {
    fn(*this);
    for (std::size_t i = 0; i < children_.size(); ++i)
      children_[i]->ForEachInTree(fn);
  }

  // The searches of a subtree: the objects below this one (itself not), depth first, each before
  // those below it, for which `match(object)` holds. Inactive objects are searched; a destroyed one
  // is passed over with everything below it.
  template <class Match>
  Object* FindBelow(Match&& match) const {
    for (const auto& ch : children_) {
      if (ch->dead_) continue;
      if (match(static_cast<const Object&>(*ch))) return ch;
      if (Object* found = ch->FindBelow(match)) return found;
    }
    return nullptr;
  }
  template <class Match>
  std::vector<Object*> FindAllBelow(Match&& match) const {
    std::vector<Object*> out;
    CollectBelow(match, out);
    return out;
  }

 private:
  friend class Scene;
  friend class ObjectList;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (c->dead_) continue;
      if (T* t = As<T>(*c)) out.push_back(t);
    }
    for (const auto& ch : children_)
      ch->CollectInChildren(out, includeInactive);
  }
  template <class Match>
  void CollectBelow(Match& match, std::vector<Object*>& out) const {
    for (const auto& ch : children_) {
      if (ch->dead_) continue;
      if (match(static_cast<const Object&>(*ch))) out.push_back(ch);
      ch->CollectBelow(match, out);
    }
  }
  std::unique_ptr<Object> DetachChild(Object& child);
  bool Satisfies(const ComponentRequirement& requirement) const;
  void RecomputeActive(bool parentActive);
  // Adds n (or takes -n) to the watcher count of this object and every ancestor.
  void CountWatchers(std::ptrdiff_t n);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dead_ = false;
  bool movedQueued_ = false;
  bool dying_ = false;
  Scene* scene_ = nullptr;
  Object* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  ObjectList children_;
  std::size_t listHint_ = 0;  // index when inserted into its list; never below the index now
  std::size_t watchers_ = 0;
};

}  // namespace engine
