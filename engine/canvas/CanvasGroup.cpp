/*
 * Adds up group settings from the root down: Apply folds one object's groups into its parent's
 * state, and Of repeats that along the whole chain of parents.
 */
#include "engine/canvas/CanvasGroup.h"

#include <vector>

#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

namespace engine {

void CanvasGroup::ReadFields(FieldReader& r) {
  alpha_ = r.GetFloat("alpha", alpha_);
  interactable_ = r.GetBool("interactable", interactable_);
  blocksRaycasts_ = r.GetBool("blocksRaycasts", blocksRaycasts_);
  ignoreParentGroups_ = r.GetBool("ignoreParentGroups", ignoreParentGroups_);
}

CanvasGroup::State CanvasGroup::Apply(const Object& object, State state) {
  for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // Drops what came from above: under a parent alpha of 0.5, an alpha of 0.8 then gives 0.8
    // instead of 0.4.
    if (g->ignoreParentGroups_) state = State{};
    state.alpha *= g->alpha_;
    state.interactable = state.interactable && g->interactable_;
    state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts_;
  }
  return state;
}

CanvasGroup::State CanvasGroup::Of(const Object& object) {
  std::vector<const Object*> chain;
  for (const Object* o = &object; o != nullptr; o = o->parent())
    chain.push_back(o);
  State state;
  // Root first, so that a reset discards only what lies above it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    state = Apply(**it, state);
  return state;
}

}  // namespace engine
