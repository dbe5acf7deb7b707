/*
 * Hides one enemy at start and has it rise once, either on the first tick that finds the run out
 * of the main menu or on the player's contact with the trigger; atRunStart decides which of the
 * two can fire, and both go through Reveal.
 */
#include "rivals/RevealMarker.h"

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"
#include "game/GameplayManager.h"
#include "rivals/Enemy.h"

void RevealMarker::ReadFields(engine::FieldReader& reader) {
  enemy = reader.GetString("enemy", enemy);
  atRunStart = reader.GetBool("atRunStart", atRunStart);
}

void RevealMarker::OnStart() {
  engine::Object* parent = object().parent();
  engine::Object* holder = parent != nullptr ? parent->FindPath(enemy) : nullptr;
  Enemy* found = holder != nullptr ? holder->GetComponent<Enemy>() : nullptr;
  if (found == nullptr)
    throw engine::Error(object().name() + ".RevealMarker: no Enemy at \"" + enemy + "\" beside the marker");
  hidden_ = found;
  if (atRunStart) gameplay_ = &scene().RequireWithTag<GameplayManager>("SceneManager");
  found->Hide();
}

void RevealMarker::OnTick() {
  if (!atRunStart || revealed_) return;
  const GameplayManager* gm = gameplay_.Get();
  if (gm != nullptr && gm->state != SceneState::MainMenu) Reveal();
}

void RevealMarker::OnTriggerBegin(const engine::Contact& contact) {
  if (atRunStart || revealed_ || contact.other == nullptr || !contact.other->CompareTag("Player")) return;
  Reveal();
}

void RevealMarker::Reveal() {
  Enemy* e = hidden_.Get();
  // With the enemy gone, revealed_ stays false, so the flag tells only of a reveal that was passed
  // on.
  if (e == nullptr) return;
  revealed_ = true;
  e->Reveal();
}
