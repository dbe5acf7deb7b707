/*
 * Keeps a tree of objects consistent while it is built, rearranged, searched and copied. A
 * parent's ObjectList owns its children and each child points back through parent_, so a move
 * takes the object out of one list before pushing it onto another. Two cached values must follow
 * such changes: activeInHierarchy_, worked out from the parent downwards, and watchers_, summed
 * from the components up to the root. Inside a scene, activation and component changes go through
 * the Scene; a prototype handles them here.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"

namespace engine {

ObjectList::~ObjectList() {
  for (Object* o : items_)
    delete o;
}

void ObjectList::push_back(std::unique_ptr<Object> object) {
  object->listHint_ = items_.size();
  items_.push_back(object.release());
}

std::unique_ptr<Object> ObjectList::Remove(Object& object) {
  if (items_.empty()) return nullptr;
  // Removals only shift objects towards the front, so the object sits at or before its hint.
  std::size_t i = std::min(object.listHint_, items_.size() - 1);
  // An object inserted at index 5 that has since lost two earlier siblings is found at 3, after
  // three compares. One that is not in this list runs down to 0 and gives nullptr.
  while (true) {
    if (items_[i] == &object) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      // The list held a raw pointer, so erasing freed nothing; ownership passes to the caller
      // here.
      return std::unique_ptr<Object>(&object);
    }
    if (i == 0) return nullptr;
    --i;
  }
}

Object::Object(std::string name) : name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (scene_ && !dead_) {
    scene_->RefreshActive(*this);
  } else {
    RecomputeActive(parent_ ? parent_->activeInHierarchy_ : true);
  }
}

void Object::RecomputeActive(bool parentActive) {
  // Only the derived flag changes. Each descendant keeps its own activeSelf_, so a child switched
  // off by itself stays off when its parent comes back on.
  activeInHierarchy_ = activeSelf_ && parentActive;
  for (auto& c : children_)
    c->RecomputeActive(activeInHierarchy_);
}

std::size_t Object::siblingIndex() const {
  if (parent_ == nullptr) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
    if (parent_->children_[i] == this) return i;
  }
  return 0;
}

Object* Object::FindChild(std::string_view name) const {
  for (const auto& c : children_) {
    if (!c->dead_ && c->name_ == name) return c;
  }
  return nullptr;
}

std::optional<std::string> Object::PathBelow(const Object* root) const {
  std::vector<const std::string*> names;  // from this object up
  // The test against root comes before the null check: a null root ends the walk normally at the
  // top, while a root that is no ancestor lets the walk reach null and gives nullopt.
  for (const Object* o = this; o != root; o = o->parent_) {
    if (o == nullptr) return std::nullopt;
    names.push_back(&o->name_);
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

Object* Object::FindPath(std::string_view path) const {
  const Object* at = this;
  // For "Arm/Hand" the first round finds "Arm" and strips four characters; the second finds
  // "Hand", sees no slash and stops. An empty path returns this object itself.
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    at = at->FindChild(part);
    if (at == nullptr) return nullptr;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(at);
}

bool Object::IsDescendantOf(const Object& other) const {
  for (const Object* p = parent_; p != nullptr; p = p->parent_) {
    if (p == &other) return true;
  }
  return false;
}

Object& Object::AddDetachedChild(std::unique_ptr<Object> child) {
  if (scene_ != nullptr || child->scene_ != nullptr) throw Error("AddDetachedChild is for prototypes only");
  Object& ref = *child;
  ref.parent_ = this;
  // The child arrives with its whole branch already counted, so its total is added once to this
  // object and every ancestor.
  CountWatchers(static_cast<std::ptrdiff_t>(ref.watchers_));
  children_.push_back(std::move(child));
  ref.RecomputeActive(activeInHierarchy_);
  ref.transform_.ParentChanged();
  return ref;
}

std::unique_ptr<Object> Object::DetachChild(Object& child) {
  std::unique_ptr<Object> owned = children_.Remove(child);
  if (owned) {
    CountWatchers(-static_cast<std::ptrdiff_t>(owned->watchers_));
    owned->parent_ = nullptr;
  }
  return owned;
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Without this check the branch would own itself through a loop, and the walks up parent_ would
  // never end.
  if (newParent == this || (newParent && newParent->IsDescendantOf(*this))) {
    throw Error("cannot parent " + name_ + " under its own descendant");
  }
  if (newParent && newParent->scene_ != scene_) throw Error("cannot parent " + name_ + " across scenes");
  // Read before anything moves, because the world values depend on the parent about to be
  // replaced.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();

  std::unique_ptr<Object> self;
  if (parent_) {
    self = parent_->DetachChild(*this);
  } else if (scene_) {
    self = scene_->DetachRoot(*this);
  } else {
    throw Error("a prototype's root cannot be re-parented");
  }
  // Set only after detaching, since DetachChild clears parent_ and takes the watcher count off the
  // old ancestors.
  parent_ = newParent;
  if (newParent) {
    newParent->CountWatchers(static_cast<std::ptrdiff_t>(watchers_));
    newParent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  transform_.ParentChanged();
  if (worldPositionStays) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
    const Vec3 parentScale = newParent ? newParent->transform_.lossyScale() : Vec3(1.0f);
    // Per axis, a world scale of 6 under a parent scale of 2 becomes a local 3. An axis where the
    // parent is 0 takes the world scale as it is, avoiding a division by zero.
    transform_.SetLocalScale(Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                  parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                  parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z));
  }
  if (scene_) {
    scene_->RefreshActive(*this);
  } else {
    RecomputeActive(parent_ ? parent_->activeInHierarchy_ : true);
  }
}

bool Object::Satisfies(const ComponentRequirement& requirement) const {
  return std::any_of(components_.begin(), components_.end(),
                     [&](const auto& c) { return !c->dead_ && requirement.satisfies(*c); });
}

Component& Object::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
  if (dead_) throw Error("cannot add a component to destroyed object " + name_);
  // Checked one at a time, so a component added for one requirement can also satisfy a later one.
  // The recursive call brings in the requirements of the required type first.
  for (const ComponentRequirement& r : type.requirements) {
    if (!Satisfies(r)) AddComponent(r.type->create(), *r.type);
  }
  Component& ref = *component;
  // Owner and type are filled in before the scene is told, so ComponentAdded receives a component
  // that knows both.
  ref.owner_ = this;
  ref.type_ = &type;
  components_.push_back(std::move(component));
  if (type.watchesMoves) CountWatchers(1);
  if (scene_) scene_->ComponentAdded(ref);
  return ref;
}

void Object::RemoveComponent(Component& component) {
  if (component.owner_ != this || component.dead_) return;
  if (scene_) {
    scene_->KillComponent(component);
    return;
  }
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& p) { return p.get() == &component; });
  if (it == components_.end()) return;
  // Must come before the erase, which destroys the component and with it the type_ read here.
  if (component.type_ != nullptr && component.type_->watchesMoves) CountWatchers(-1);
  components_.erase(it);
}

std::unique_ptr<Object> Object::Clone() const {
  auto copy = std::make_unique<Object>(name_);
  copy->tag_ = tag_;
  copy->activeSelf_ = activeSelf_;
  copy->transform_.SetLocal(transform_.localPosition(), transform_.localRotation(), transform_.localScale());
  copy->components_.reserve(components_.size());
  for (const auto& c : components_) {
    if (c->dead_) continue;
    // Throwing drops the partial copy along with everything cloned into it so far.
    if (!c->type_ || !c->type_->clone)
      throw Error("component " + c->typeName() + " of " + name_ + " cannot be copied");
    std::unique_ptr<Component> cc = c->type_->clone(*c);
    cc->owner_ = copy.get();
    cc->type_ = c->type_;
    // Counted directly rather than through CountWatchers: the copy has no parent yet, and each
    // finished child adds its total below.
    if (c->type_->watchesMoves) ++copy->watchers_;
    copy->components_.push_back(std::move(cc));
  }
  copy->children_.reserve(children_.size());
  for (const auto& ch : children_) {
    if (ch->dead_) continue;
    auto cc = ch->Clone();
    cc->parent_ = copy.get();
    copy->watchers_ += cc->watchers_;
    copy->children_.push_back(std::move(cc));
  }
  // Each nested Clone settled its branch as if it were a root. This last pass from the top
  // replaces those flags with ones that respect the real ancestors.
  copy->RecomputeActive(true);
  return copy;
}

void Object::CountWatchers(std::ptrdiff_t n) {
  if (n == 0) return;
  for (Object* o = this; o != nullptr; o = o->parent_)
    o->watchers_ = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(o->watchers_) + n);
}

void Object::NoteMoved() {
  // An object already queued is not reported again, so repeated moves cost one entry.
  if (scene_ && !movedQueued_ && !dead_) scene_->NoteMoved(*this);
}

}  // namespace engine
