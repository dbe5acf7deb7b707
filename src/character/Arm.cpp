/*
 * Turns the trigger overlaps of a direction probe into reports to the player's movement. Begin and
 * end contacts both pass through Count as +1 and -1, which updates the number of walkable overlaps
 * and the list of gaps, then opens or closes the probe's direction. The movement calls back
 * through ForgetGap once a gap is bridged, ahead of its end contact.
 */
#include "character/Arm.h"

#include <algorithm>
#include <string_view>

#include "character/CharMovement.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace {

// A gap counts as walkable too; CharMovement::Move decides by the roll length whether it may be
// entered.
bool IsWalkable(std::string_view tag) {
  return tag == "CollectibleWall" || tag == "ConsumableWall" || tag == "Ground";
}

}  // namespace

void Arm::OnCreate() {
  if (engine::Object* player = scene().FindWithTag("Player"))
    movement_ = player->GetComponent<CharMovement>();
}

CharMovement* Arm::movement() const {
  return movement_.Get();
}

Direction Arm::GetOwnerDir() const {
  const std::string& name = object().name();
  if (name == "Up") return Direction::Up;
  if (name == "Down") return Direction::Down;
  if (name == "Left") return Direction::Left;
  if (name == "Right") return Direction::Right;
  return Direction::Idle;
}

void Arm::OnTriggerBegin(const engine::Contact& contact) {
  Count(contact, +1);
}

void Arm::OnTriggerEnd(const engine::Contact& contact) {
  Count(contact, -1);
}

// Every event reports the direction again, whatever the other object is: the movement's list
// holds duplicates, all removed at once when the count reaches zero.
void Arm::Count(const engine::Contact& contact, int change) {
  CharMovement* movement = movement_.Get();
  if (movement == nullptr || contact.other == nullptr) return;
  const std::string& tag = contact.other->tag();
  if (IsWalkable(tag)) numSuitableObjects_ += change;
  if (tag == "ConsumableWall") {
    if (change > 0) {
      gaps_.push_back(contact.other);
      movement->AddConsumableDir(GetOwnerDir());
    } else {
      // Not found when ForgetGap has already taken the gap back; removing an entry again could
      // hide another gap in the same direction.
      auto it = std::find(gaps_.begin(), gaps_.end(), contact.other);
      if (it != gaps_.end()) {
        gaps_.erase(it);
        movement->RemoveConsumableDir(GetOwnerDir());
      }
    }
  }
  UpdateSuitableDirs(*movement);
}

void Arm::ForgetGap(const engine::Object& cell) {
  auto it = std::find(gaps_.begin(), gaps_.end(), &cell);
  if (it == gaps_.end()) return;
  gaps_.erase(it);
  if (CharMovement* movement = movement_.Get()) movement->RemoveConsumableDir(GetOwnerDir());
}

void Arm::UpdateSuitableDirs(CharMovement& movement) const {
  // With two overlaps, losing one leaves 1 and the direction open; losing both closes it and stops
  // travel that way.
  if (numSuitableObjects_ <= 0) {
    movement.RemoveSuitableDir(GetOwnerDir());
  } else {
    movement.AddSuitableDir(GetOwnerDir());
  }
}

void RegisterArm() {
  engine::ComponentRegistry::Get().Register<Arm>("Arm");
}
