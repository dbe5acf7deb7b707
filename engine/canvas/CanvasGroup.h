#pragma once

// Settings for a whole subtree of the canvas: an alpha that multiplies the colours of every
// graphic at and below it when drawn (a section fades as one), whether its buttons take clicks,
// and whether its graphics block pointer hits. Groups nest: alphas multiply, and a group that
// ignores its parent groups starts afresh.
//
// Content fields: alpha (1; not clamped), interactable (true), blocksRaycasts (true),
// ignoreParentGroups (false).

#include "engine/core/Component.h"

namespace engine {

class Object;

class CanvasGroup final : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a; }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  void ReadFields(FieldReader& reader) override;

  // What the enabled groups at and above an object add up to.
  struct State {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  // Folds the enabled groups on one object into the state of its parent.
  static State Apply(const Object& object, State parent);
  // The state of an object from its own groups and those above it.
  static State Of(const Object& object);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
