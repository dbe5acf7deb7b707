/*
 * Turns the player's collision with this enemy into one Enemy::OnHit call. Each condition in
 * OnCollisionBegin drops the contact before the energy is worked out, so OnHit gets a value above
 * zero whenever energyPerUnit and maxEnergy are positive.
 */
#include "rivals/RollHit.h"

#include <algorithm>

#include "character/CharMovement.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"
#include "game/GameplayManager.h"
#include "rivals/Enemy.h"

void RollHit::ReadFields(engine::FieldReader& reader) {
  energyPerUnit = reader.GetFloat("energyPerUnit", energyPerUnit);
  maxEnergy = reader.GetFloat("maxEnergy", maxEnergy);
}

void RollHit::OnCollisionBegin(const engine::Contact& contact) {
  engine::Object* other = contact.other;
  if (other == nullptr || !other->CompareTag("Player")) return;
  const auto& gameplay = scene().RequireWithTag<GameplayManager>("SceneManager");
  const auto* movement = other->GetComponent<CharMovement>();
  // Only a rolling player with material in its roll hits; one standing is only touched.
  if (gameplay.state != SceneState::InGame || movement == nullptr ||
      movement->moveDirection() == Direction::Idle || gameplay.length() <= 0) {
    return;
  }
  auto* enemy = object().GetComponent<Enemy>();
  if (enemy == nullptr || enemy->GetState() == EnemyState::GetHit ||
      enemy->GetState() == EnemyState::Disabled)
    return;
  // With the defaults a roll length of 10 gives 10 * 0.05 = 0.5; from 16 on the result stays at
  // 0.8.
  enemy->OnHit(std::min(maxEnergy, static_cast<float>(gameplay.length()) * energyPerUnit));
}
