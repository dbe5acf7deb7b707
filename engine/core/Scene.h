#pragma once

// The scene owns its objects and drives their components' hooks in the engine's frame order.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  Engine& engine() const { return engine_; }

  // A new empty object, already in the scene.
  Object& CreateObject(std::string name, Object* parent = nullptr);

  // Takes whole trees built outside the scene (a loaded scene file): every object exists before
  // the first creation phase of any, and the second phase of all runs before this returns.
  void Load(std::vector<std::unique_ptr<Object>> roots);

  // Places a copy of a prototype under `parent` at a world position and rotation. The copy's
  // components get their first creation phase now and their second before the next frame tick.
  Object& Instantiate(const Object& prototype, Object* parent, Vec3 worldPosition, Quat worldRotation);
  // Places a copy keeping the prototype's own local transform.
  Object& Instantiate(const Object& prototype, Object* parent = nullptr);

  // Destroys an object and everything below it, at once: handles die, contacts end, hooks stop.
  void Destroy(Object& object);
  // Destroys after `delay` seconds of game time.
  void Destroy(Object& object, float delay);
  void DestroyAll();

  // Searches over active objects, in hierarchy order.
  Object* FindWithTag(std::string_view tag) const;
  // A collaborator the caller can do without: T on the object tagged `tag`, or nullptr when there
  // is no such object or it has no T.
  template <class T>
  T* FindWithTag(std::string_view tag) const {
    Object* holder = FindWithTag(tag);
    return holder != nullptr ? holder->GetComponent<T>() : nullptr;
  }
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  Object* FindByName(std::string_view name) const;
  // The collaborator a component cannot work without: T on the object tagged `tag`. Raises an
  // error naming the tag and the type when there is no such object or it has no T.
  template <class T>
  T& RequireWithTag(std::string_view tag) const {
    Object* holder = FindWithTag(tag);
    if (T* found = holder != nullptr ? holder->GetComponent<T>() : nullptr) return *found;
    ThrowMissingCollaborator(tag, ComponentType::Of<T>().name, holder != nullptr);
  }
  template <class T>
  T* FindComponent() const {
    for (const auto& r : roots_) {
      if (T* t = r->GetComponentInChildren<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (const auto& r : roots_) {
      auto part = r->GetComponentsInChildren<T>();
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // Someone changed a component's fields from outside while it runs (a content file edited
  // during the run): its OnEdited runs, contained, once its first creation phase has run (a
  // component still waiting for that phase starts from the new fields anyway).
  void NotifyEdited(Component& c);

  const ObjectList& roots() const { return roots_; }
  std::size_t objectCount() const { return liveObjects_; }

  // Objects whose transform changed since the last call (each once), for systems that mirror
  // transforms elsewhere. Includes only the object whose own value was set; its descendants
  // moved with it.
  void TakeMoved(std::vector<Handle<Object>>& out);

  // Runs the second creation phase of `c` now when it is still waiting for it: for a component
  // whose own second phase reads what c's sets up, whatever the order of the scene file. Does
  // nothing for one that has run it, or that is not enabled (it starts when it is).
  void EnsureStarted(Component& c);

  // Frame stages, run by the engine.
  void RunStarts();
  void RunPhysicsSteps();
  void RunTicks();
  void RunLateTicks();
  // Frees the memory of objects destroyed since the last call. Safe only between stages.
  void FlushDestroyed();

 private:
  [[noreturn]] static void ThrowMissingCollaborator(std::string_view tag, std::string_view type,
                                                    bool tagFound);
  friend class Object;
  friend class Component;

  void Attach(std::unique_ptr<Object> root, Object* parent);
  void Adopt(Object& root);
  void Awaken(Object& root);
  void ComponentAdded(Component& c);
  void UpdateComponentState(Component& c);
  void RefreshActive(Object& object);
  void Start(Component& c);
  void KillComponent(Component& c);
  std::unique_ptr<Object> DetachRoot(Object& object);
  void NoteMoved(Object& object);
  template <class Pred>
  static Object* FindFirst(const ObjectList& objects, const Pred& pred);
  template <class F>
  void RunList(std::vector<Component*>& list, const char* hook, F&& call);

  Engine& engine_;
  ObjectList roots_;
  std::vector<std::unique_ptr<Object>> destroyedObjects_;
  std::vector<Object*> componentOwnersToPurge_;
  std::vector<Component*> pendingStarts_;
  std::vector<Component*> physicsList_;
  std::vector<Component*> tickList_;
  std::vector<Component*> lateList_;
  std::vector<Handle<Object>> moved_;
  std::size_t liveObjects_ = 0;
  bool listsHaveDead_ = false;
};

}  // namespace engine
