#pragma once

// A reference from a component to a component on its own object or below it, named in content
// by a path of child names ("Fill Area/Fill"; "" is the owner itself). A placed copy of the owner
// finds the matching component in its own tree, not the original's.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class ChildRef {
 public:
  ChildRef() = default;
  ChildRef(const ChildRef&) = delete;
  ChildRef& operator=(const ChildRef&) = delete;

  // Takes over `other` as the reference of a copy of `otherOwner`'s object.
  void CopyFrom(const ChildRef& other, const Object* otherOwner) {
    named_ = other.named_;
    path_ = other.path_;
    direct_.Reset();
    T* target = other.direct_.Get();
    if (target == nullptr) return;
    const std::optional<std::string> below =
        otherOwner ? target->object().PathBelow(otherOwner) : std::nullopt;
    if (below) {
      named_ = true;
      path_ = *below;
    } else {
      direct_ = other.direct_;  // something outside the copied tree stays shared
    }
  }

  void SetPath(std::string path) {
    path_ = std::move(path);
    named_ = true;
    direct_.Reset();
  }
  void Set(T* target) {
    direct_ = Handle<T>(target);
    named_ = false;
    path_.clear();
  }
  void Clear() { Set(nullptr); }

  // Whether content or code named a target (a lookup that then finds nothing is a mistake).
  bool named() const { return named_; }
  const std::string& path() const { return path_; }

  T* Resolve(const Object& owner) const {
    if (T* t = direct_.Get()) return t;
    if (!named_) return nullptr;
    const Object* at = path_.empty() ? &owner : owner.FindPath(path_);
    return at != nullptr ? at->template GetComponent<T>() : nullptr;
  }

 private:
  Handle<T> direct_;
  std::string path_;
  bool named_ = false;
};

}  // namespace engine
