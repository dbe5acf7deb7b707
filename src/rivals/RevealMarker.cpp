/*
 * Hides the enemy it names at start and reveals it when the player first enters the trigger.
 */
#include "rivals/RevealMarker.h"

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"
#include "rivals/Enemy.h"

void RevealMarker::ReadFields(engine::FieldReader& reader) {
  enemy = reader.GetString("enemy", enemy);
}

void RevealMarker::OnStart() {
  engine::Object* parent = object().parent();
  // The path starts at the parent, so a marker without a parent finds nothing and raises the error
  // below.
  engine::Object* holder = parent != nullptr ? parent->FindPath(enemy) : nullptr;
  Enemy* found = holder != nullptr ? holder->GetComponent<Enemy>() : nullptr;
  if (found == nullptr)
    throw engine::Error(object().name() + ".RevealMarker: no Enemy at \"" + enemy + "\" beside the marker");
  hidden_ = found;
  found->Hide();
}

void RevealMarker::OnTriggerBegin(const engine::Contact& contact) {
  if (revealed_ || contact.other == nullptr || !contact.other->CompareTag("Player")) return;
  Enemy* e = hidden_.Get();
  if (e == nullptr) return;
  // Latched, since a second Reveal would lift the enemy another 10.5 units.
  revealed_ = true;
  e->Reveal();
}
