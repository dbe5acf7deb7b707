/*
 * Reacts to what the player touches by passing the effects on. OnTriggerBegin sorts the object by
 * tag, tells the gameplay manager and the movement, and has Consume shrink and later destroy it;
 * OnCollisionBegin ends the run on a trap. Each compares the object with the last one from its own
 * kind of contact, so the two memories don't mix.
 */
#include "character/CharCollecter.h"

#include "character/CharMovement.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "game/GameplayManager.h"
#include "presentation/AnimationManager.h"
#include "presentation/AudioManager.h"
#include "ui/GUIManager.h"

void CharCollecter::OnCreate() {
  const engine::Scene& s = scene();
  animManager_ = &s.RequireWithTag<AnimationManager>("AnimationManager");
  sceneManager_ = &s.RequireWithTag<GameplayManager>("SceneManager");
  // Checked, not kept: a player placed in a scene without them could not run.
  s.RequireWithTag<Managers::AudioManager>("AudioManager");
  s.RequireWithTag<UI::GUIManager>("GUIManager");
  movement_ = object().GetComponent<CharMovement>();
}

engine::Object* CharCollecter::activeTriggerObject() const {
  return activeTriggerObject_.Get();
}

engine::Object* CharCollecter::activeCollisionObject() const {
  return activeCollisionObject_.Get();
}

void CharCollecter::Consume(engine::Object& touched) {
  AnimationManager* anim = animManager_.Get();
  if (anim == nullptr) return;
  // The callback runs after the shrink, when the object may already be gone, so it holds a handle
  // and looks the object up again instead of keeping a pointer.
  engine::Handle<engine::Object> doomed(&touched);
  anim->AnimateScale(
      doomed, engine::Vec3(0.0f), 0.05f,
      [doomed] {
        engine::Object* o = doomed.Get();
        if (o != nullptr && o->scene() != nullptr) o->scene()->Destroy(*o);
      },
      false);
}

void CharCollecter::OnTriggerBegin(const engine::Contact& contact) {
  engine::Object* other = contact.other;
  if (other == nullptr) return;
  GameplayManager* gm = sceneManager_.Get();
  // A dead character takes nothing more: what it touches in its last step stays where it is.
  if (other != activeTriggerObject_.Get() && gm != nullptr && gm->state != SceneState::DeadStage) {
    if (other->CompareTag("Coin")) {
      gm->GainCoin(other->transform().position());
      Consume(*other);
    } else if (other->CompareTag("CollectibleWall")) {
      // Move hands this state on to HandleMove on travelling steps, until another cell contact or
      // a standing step replaces it.
      if (CharMovement* m = movement_.Get()) m->SetState(CharState::Collecting);
      gm->UpdateLength(true);
      Consume(*other);
    } else if (other->CompareTag("ConsumableWall")) {
      // While this state lasts, Move plays MoveBackward instead of MoveForward.
      if (CharMovement* m = movement_.Get()) m->SetState(CharState::Consuming);
      gm->UpdateLength(false);
      Consume(*other);
      gm->CreateGroundRoll(other->transform().position());
      // Bridged: the shrinking wall must not count as a gap ahead while it is still there.
      if (CharMovement* m = movement_.Get()) m->CellBridged(*other);
      if (other->name() == "BonusWall") gm->BonusWallPassed();
    }
  }
  // Remembered with or without an effect, so an unbroken repeat is what gets ignored: A, A reacts
  // once, while A, B, A reacts to A again.
  activeTriggerObject_ = other;
}

void CharCollecter::OnCollisionBegin(const engine::Contact& contact) {
  engine::Object* other = contact.other;
  if (other == nullptr) return;
  GameplayManager* gm = sceneManager_.Get();
  if (other->CompareTag("Trap") && other != activeCollisionObject_.Get() && gm != nullptr) gm->Die();
  activeCollisionObject_ = other;
}

void RegisterCharCollecter() {
  engine::ComponentRegistry::Get().Register<CharCollecter>("CharCollecter");
}
