/*
 * Takes objects into a tree and leads their components through creation, enabling, start,
 * per-frame hooks and destruction. A tree enters through Attach, Awaken brings its components to
 * OnCreate and OnEnable, and pendingStarts_ holds them until Start puts them in the hook lists
 * their type asks for. Hooks can call back into the scene, so state flags are set before a hook
 * runs and the dead flags are tested again after it. Destruction marks and detaches at once, but
 * the memory stays until FlushDestroyed, because the lists and the loops on the stack hold raw
 * pointers.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

// Destroying the remaining objects runs their OnDisable and OnDestroyed through engine_, so the
// engine must still be usable at this point.
Scene::~Scene() {
  DestroyAll();
  FlushDestroyed();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  auto obj = std::make_unique<Object>(std::move(name));
  Object& ref = *obj;
  Attach(std::move(obj), parent);
  return ref;
}

// Links a finished tree without running any component hook. When the parent is refused, `root`
// still owns the tree and frees it as the exception leaves.
void Scene::Attach(std::unique_ptr<Object> root, Object* parent) {
  if (parent && (parent->scene_ != this || parent->dead_))
    throw Error("parent " + parent->name() + " is not in this scene");
  Object& r = *root;
  r.parent_ = parent;
  if (parent) {
    parent->CountWatchers(static_cast<std::ptrdiff_t>(r.watchers_));
    parent->children_.push_back(std::move(root));
  } else {
    roots_.push_back(std::move(root));
  }
  // Must follow the linking above: Adopt works out the active state from the parent's.
  Adopt(r);
  r.transform_.ParentChanged();
}

void Scene::Adopt(Object& root) {
  root.ForEachInTree([this](Object& o) {
    o.scene_ = this;
    ++liveObjects_;
  });
  root.RecomputeActive(root.parent_ ? root.parent_->activeInHierarchy_ : true);
}

void Scene::Awaken(Object& root) {
  std::vector<Object*> tree;
  root.ForEachInTree([&](Object& o) { tree.push_back(&o); });
  // Walks a snapshot, since hooks may add or remove children. An object destroyed on the way is
  // still readable here and is skipped by its flags.
  for (Object* o : tree) {
    if (o->dead_ || o->dying_) continue;
    // The size is read again on each pass because OnCreate may add a component. One that
    // ComponentAdded has already handled is met again without effect, as its state already
    // matches.
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      UpdateComponentState(*o->components_[i]);
  }
}

void Scene::Load(std::vector<std::unique_ptr<Object>> roots) {
  std::vector<Object*> loaded;
  for (auto& r : roots) {
    loaded.push_back(r.get());
    Attach(std::move(r), nullptr);
  }
  for (Object* r : loaded) {
    // The hooks of an earlier root may have destroyed this one.
    if (!r->dead_) Awaken(*r);
  }
  RunStarts();
}

Object& Scene::Instantiate(const Object& prototype, Object* parent, Vec3 worldPosition, Quat worldRotation) {
  auto copy = prototype.Clone();
  Object& ref = *copy;
  Attach(std::move(copy), parent);
  // Placed after Attach, because the conversion to local values needs the parent, and before
  // Awaken, so that OnCreate sees the final place. Under an unrotated, unscaled parent at x = 10,
  // a world x of 12 becomes a local x of 2.
  ref.transform_.SetPosition(worldPosition);
  ref.transform_.SetRotation(worldRotation);
  Awaken(ref);
  return ref;
}

Object& Scene::Instantiate(const Object& prototype, Object* parent) {
  auto copy = prototype.Clone();
  Object& ref = *copy;
  Attach(std::move(copy), parent);
  Awaken(ref);
  return ref;
}

void Scene::ComponentAdded(Component& c) {
  UpdateComponentState(c);
}

// Compares the state a component should have with the one it was last told, and runs the hooks for
// the difference. Calling it again with nothing changed does nothing.
void Scene::UpdateComponentState(Component& c) {
  if (c.dead_) return;
  Object& o = *c.owner_;
  if (o.scene_ != this || o.dead_) return;
  // A disabled component on an active object gets OnCreate too; one on an inactive object waits
  // until the object is first active.
  if (o.activeInHierarchy_ && !c.created_) {
    c.created_ = true;
    engine_.Contain(&c, "OnCreate", [&] { c.OnCreate(); });
    if (c.dead_ || o.dead_) return;
  }
  // Worked out after OnCreate, which may have changed these flags. The dying_ test keeps hooks
  // that run during Destroy from enabling a component again.
  const bool want = c.enabled_ && o.activeInHierarchy_ && c.created_ && !o.dying_;
  if (want == c.enabledState_) return;
  c.enabledState_ = want;
  if (want) {
    engine_.Contain(&c, "OnEnable", [&] { c.OnEnable(); });
    // A component that is disabled and enabled again after its start is not queued a second time,
    // so OnStart does not repeat.
    if (!c.started_ && !c.startQueued_ && !c.dead_) {
      c.startQueued_ = true;
      pendingStarts_.push_back(&c);
    }
  } else {
    engine_.Contain(&c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Scene::NotifyEdited(Component& c) {
  if (c.dead_ || !c.created_ || c.owner_ == nullptr || c.owner_->scene_ != this) return;
  engine_.Contain(&c, "OnEdited", [&] { c.OnEdited(); });
}

void Scene::RefreshActive(Object& object) {
  std::vector<Object*> changed;
  struct Walk {
    static void Run(Object& o, bool parentActive, std::vector<Object*>& changed) {
      const bool now = o.activeSelf_ && parentActive;
      if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        changed.push_back(&o);
      }
      for (auto& ch : o.children_)
        Run(*ch, now, changed);
    }
  };
  // First settles the flags of the whole subtree, then runs hooks, so that no hook sees a
  // half-updated tree. When a parent is switched off, a child whose activeSelf_ is already false
  // does not change and gets no hooks.
  Walk::Run(object, object.parent_ ? object.parent_->activeInHierarchy_ : true, changed);
  for (Object* o : changed) {
    if (o->dead_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i)
      UpdateComponentState(*o->components_[i]);
  }
}

void Scene::RunStarts() {
  // The size is read on each pass, so components queued by an OnStart are started in this same
  // call.
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (c->dead_) continue;
    // Cleared before the test below, so that a component passed over while disabled can be queued
    // again by its next enabling.
    c->startQueued_ = false;
    // A component that was disabled again before its turn starts when it is next enabled.
    if (!c->enabledState_ || c->started_) continue;
    Start(*c);
  }
  pendingStarts_.clear();
}

void Scene::EnsureStarted(Component& c) {
  // Still in the queue: RunStarts passes over it once it has started.
  if (c.dead_ || !c.startQueued_ || !c.enabledState_ || c.started_) return;
  Start(c);
}

void Scene::Start(Component& c) {
  // Set before OnStart so that two components which call EnsureStarted on each other do not
  // recurse: the second request finds started_ and returns.
  c.started_ = true;
  const std::uint32_t hooks = c.type_ ? c.type_->hooks : 0;
  // Joining the lists before OnStart keeps a component ahead of those it starts from inside its
  // own OnStart.
  if (hooks & HookPhysicsStep) physicsList_.push_back(&c);
  if (hooks & HookTick) tickList_.push_back(&c);
  if (hooks & HookLateTick) lateList_.push_back(&c);
  engine_.Contain(&c, "OnStart", [&] { c.OnStart(); });
}

// The count is fixed at entry: if the second of three components starts a fourth, the fourth first
// runs in the next pass. Access is by index because that append may move the vector's storage.
// Disabled components keep their place in the list and are skipped.
template <class F>
void Scene::RunList(std::vector<Component*>& list, const char* hook, F&& call) {
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->dead_ || !c->enabledState_) continue;
    engine_.Contain(c, hook, [&] { call(*c); });
  }
}

void Scene::RunPhysicsSteps() {
  RunList(physicsList_, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
}

void Scene::RunTicks() {
  RunList(tickList_, "OnTick", [](Component& c) { c.OnTick(); });
}

void Scene::RunLateTicks() {
  RunList(lateList_, "OnLateTick", [](Component& c) { c.OnLateTick(); });
}

void Scene::KillComponent(Component& c) {
  if (c.dead_) return;
  if (c.enabledState_) {
    c.enabledState_ = false;
    engine_.Contain(&c, "OnDisable", [&] { c.OnDisable(); });
  }
  // OnDisable may itself have removed this component.
  if (c.dead_) return;
  if (c.created_) engine_.Contain(&c, "OnDestroyed", [&] { c.OnDestroyed(); });
  c.dead_ = true;
  c.Kill();
  listsHaveDead_ = true;
  componentOwnersToPurge_.push_back(c.owner_);
}

// Works in stages over the whole tree: mark dying, disable, OnDestroyed, mark dead, detach. The
// dying_ mark makes a nested Destroy of the same object return at once.
void Scene::Destroy(Object& object) {
  if (object.scene_ != this || object.dead_ || object.dying_) return;
  std::vector<Object*> tree;
  object.ForEachInTree([&](Object& o) {
    if (!o.dead_ && !o.dying_) {
      o.dying_ = true;
      tree.push_back(&o);
    }
  });
  // Disable first, while the whole tree still stands, so that systems see every part leave.
  for (Object* o : tree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.dead_ && c.enabledState_) {
        c.enabledState_ = false;
        engine_.Contain(&c, "OnDisable", [&] { c.OnDisable(); });
      }
    }
  }
  for (Object* o : tree) {
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      // A component whose object was never active had no OnCreate, so it gets no OnDestroyed
      // either.
      if (!c.dead_ && c.created_) engine_.Contain(&c, "OnDestroyed", [&] { c.OnDestroyed(); });
    }
  }
  // Anything placed under the tree by those hooks goes with it.
  object.ForEachInTree([&](Object& o) {
    // Skipping the already dead keeps liveObjects_ from being lowered twice for one object.
    if (o.dead_) return;
    o.dead_ = true;
    o.dying_ = false;
    o.Kill();
    --liveObjects_;
    for (auto& c : o.components_) {
      c->dead_ = true;
      c->enabledState_ = false;
      c->Kill();
    }
  });
  listsHaveDead_ = true;
  // Detaching moves ownership to destroyedObjects_ instead of freeing, since a hook of this very
  // object may be what called Destroy.
  std::unique_ptr<Object> owned = object.parent_ ? object.parent_->DetachChild(object) : DetachRoot(object);
  if (owned) destroyedObjects_.push_back(std::move(owned));
}

void Scene::Destroy(Object& object, float delay) {
  if (delay <= 0.0f) {
    Destroy(object);
  } else {
    engine_.timers().DestroyAfter(object, delay);
  }
}

void Scene::DestroyAll() {
  // Copied because each Destroy takes its object out of roots_. A root already destroyed by
  // another's hooks is still readable, and Destroy returns on its flag.
  std::vector<Object*> all;
  for (Object* r : roots_)
    all.push_back(r);
  for (Object* r : all)
    Destroy(*r);
}

std::unique_ptr<Object> Scene::DetachRoot(Object& object) {
  return roots_.Remove(object);
}

// Depth first, parents before children. Passing over an inactive object passes over its whole
// subtree, which is inactive with it.
template <class Pred>
Object* Scene::FindFirst(const ObjectList& objects, const Pred& pred) {
  for (const auto& o : objects) {
    if (o->dead_ || o->dying_ || !o->activeInHierarchy()) continue;
    if (pred(*o)) return o;
    if (Object* hit = FindFirst(o->children_, pred)) return hit;
  }
  return nullptr;
}

Object* Scene::FindWithTag(std::string_view tag) const {
  return FindFirst(roots_, [&](const Object& o) { return o.tag() == tag; });
}

Object* Scene::FindByName(std::string_view name) const {
  return FindFirst(roots_, [&](const Object& o) { return o.name() == name; });
}

void Scene::ThrowMissingCollaborator(std::string_view tag, std::string_view type, bool tagFound) {
  const std::string tagText = "\"" + std::string(tag) + "\"";
  if (!tagFound)
    throw Error("no active object tagged " + tagText + " in the scene (looked for its " + std::string(type) +
                ")");
  throw Error("the object tagged " + tagText + " has no " + std::string(type));
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  // The predicate collects matches and returns false, so the search never stops early and visits
  // every active object.
  FindFirst(roots_, [&](const Object& o) {
    if (o.tag() == tag) out.push_back(const_cast<Object*>(&o));
    return false;
  });
  return out;
}

void Scene::NoteMoved(Object& object) {
  object.movedQueued_ = true;
  moved_.push_back(Handle<Object>(&object));
}

void Scene::TakeMoved(std::vector<Handle<Object>>& out) {
  for (auto& h : moved_) {
    if (Object* o = h.Get()) {
      // Cleared so that the next move can queue the object again. Results are appended to `out`,
      // which is not emptied first.
      o->movedQueued_ = false;
      out.push_back(h);
    }
  }
  moved_.clear();
}

void Scene::FlushDestroyed() {
  if (listsHaveDead_) {
    auto dead = [](Component* c) { return c->dead_; };
    std::erase_if(physicsList_, dead);
    std::erase_if(tickList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(pendingStarts_, dead);
    std::erase_if(moved_, [](const Handle<Object>& h) { return !h.isAlive(); });
    // An owner can appear here more than once; the later visits find no dead components and change
    // its watcher count by zero.
    for (Object* owner : componentOwnersToPurge_) {
      std::ptrdiff_t watchers = 0;
      std::erase_if(owner->components_, [&](const std::unique_ptr<Component>& c) {
        if (c->dead_ && c->type_ != nullptr && c->type_->watchesMoves) ++watchers;
        return c->dead_;
      });
      owner->CountWatchers(-watchers);
    }
    componentOwnersToPurge_.clear();
    listsHaveDead_ = false;
  }
  // Comes last, because the owners visited above may themselves be among these destroyed objects.
  destroyedObjects_.clear();
}

}  // namespace engine
