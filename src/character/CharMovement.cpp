#include "character/CharMovement.h"

#include <algorithm>
#include <cmath>

#include "character/Arm.h"
#include "character/CharAnimator.h"
#include "common/ResourceLoader.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayManager.h"
#include "presentation/AnimationManager.h"
#include "presentation/AudioManager.h"

namespace {

constexpr const char* MoveControllerPath = "Prefabs/Player/MoveController";
// The probes ride one unit below the character, level with the path's ground tiles.
const engine::Vec3 MoveControllerDrop(0.0f, 1.0f, 0.0f);

struct Travel {
  engine::Vec3 axis;
  float facing;  // degrees about the vertical axis
};

// Null means no travel; Move treats it as standing, so Idle needs no entry of its own.
const Travel* TravelOf(Direction d) {
  static const Travel up{{1.0f, 0.0f, 0.0f}, 90.0f};
  static const Travel down{{-1.0f, 0.0f, 0.0f}, -90.0f};
  static const Travel left{{0.0f, 0.0f, 1.0f}, 0.0f};
  static const Travel right{{0.0f, 0.0f, -1.0f}, 180.0f};
  switch (d) {
    case Direction::Up:
      return &up;
    case Direction::Down:
      return &down;
    case Direction::Left:
      return &left;
    case Direction::Right:
      return &right;
    default:
      return nullptr;
  }
}

}  // namespace

void CharMovement::OnStart() {
  engine::Scene& s = scene();
  sceneManager_ = &s.RequireWithTag<GameplayManager>("SceneManager");
  // Checked, not kept: a player placed in a scene without them could not run.
  s.RequireWithTag<Managers::AudioManager>("AudioManager");
  s.RequireWithTag<AnimationManager>("AnimationManager");
  rigidbody_ = object().GetComponent<engine::RigidBody>();
  animator_ = object().GetComponent<CharAnimator>();

  std::shared_ptr<const engine::Template> controller = ResourceLoader::LoadTemplate(MoveControllerPath);
  // A sibling of the player and not its child, so it doesn't turn with the character; Move has to
  // carry it along. With the player at height 1.5 the probes sit at 0.5.
  moveController_ = &s.Instantiate(controller->root(), object().parent(),
                                   transform().position() - MoveControllerDrop, engine::IdentityQuat());
  // Agrees with the starting value of targetRotation_, so the first steps don't turn the
  // character.
  transform().SetLocalEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f));
}

void CharMovement::OnTick() {
  ProcessTouch();
}

void CharMovement::OnPhysicsStep() {
  GameplayManager* gm = sceneManager_.Get();
  if (gm != nullptr && gm->state == SceneState::InGame) Move(*gm);
}

engine::Object* CharMovement::moveController() const {
  return moveController_.Get();
}

void CharMovement::AddSuitableDir(Direction dir) {
  suitableDirs_.push_back(dir);
}

void CharMovement::RemoveSuitableDir(Direction dir) {
  std::erase(suitableDirs_, dir);
  // The velocity is left for the next Move, which finds Idle and writes zero.
  if (dir == moveDirection_) moveDirection_ = Direction::Idle;
}

void CharMovement::AddConsumableDir(Direction dir) {
  consumableDirs_.push_back(dir);
}

void CharMovement::RemoveConsumableDir(Direction dir) {
  // One entry goes per gap, because two gaps seen by the same probe are two entries and the second
  // must keep blocking.
  auto it = std::find(consumableDirs_.begin(), consumableDirs_.end(), dir);
  if (it != consumableDirs_.end()) consumableDirs_.erase(it);
}

void CharMovement::CellBridged(const engine::Object& cell) {
  engine::Object* controller = moveController_.Get();
  if (controller == nullptr) return;
  // Every probe is told, since more than one may overlap the cell; one that doesn't hold it
  // ignores the call.
  for (Arm* arm : controller->GetComponentsInChildren<Arm>(true))
    arm->ForgetGap(cell);
}

void CharMovement::Stop() {
  moveDirection_ = Direction::Idle;
  state_ = CharState::Idle;
  // The body is kinematic and keeps the velocity last written; Move no longer runs to clear it.
  if (engine::RigidBody* body = rigidbody_.Get()) body->SetVelocity(engine::Vec3(0.0f));
  if (CharAnimator* animator = animator_.Get()) animator->SetAnimation(CharAnimation::Idle, -1, true);
}

bool CharMovement::Contains(const std::vector<Direction>& list, Direction dir) const {
  return std::find(list.begin(), list.end(), dir) != list.end();
}

// Mouse and touch are both served, each stroke from where it came down to where it lifted, timed
// by its events: a flick inside one frame counts as much as one over several.
void CharMovement::ProcessTouch() {
  for (const engine::Stroke& stroke : engine().GetModule<engine::Input>().strokes())
    CheckSwipe(stroke);
}

void CharMovement::CheckSwipe(const engine::Stroke& stroke) {
  const float duration = static_cast<float>(stroke.duration());
  if (timeThreshold_ < duration) return;
  const float dx = stroke.to.x - stroke.from.x;
  if (std::fabs(dx) > swipeThreshold_) SwipePerformed(dx > 0.0f ? Direction::Right : Direction::Left);
  const float dy = stroke.to.y - stroke.from.y;
  if (std::fabs(dy) > swipeThreshold_) SwipePerformed(dy > 0.0f ? Direction::Up : Direction::Down);
}

void CharMovement::SwipePerformed(Direction dir) {
  GameplayManager* gm = sceneManager_.Get();
  if (gm == nullptr || gm->isBonusStageActive()) return;
  // The state is read again below because StartGame may change it, which lets one swipe both start
  // the run and set the direction.
  if (gm->state == SceneState::MainMenu) gm->StartGame();
  // A swipe that started no run (the menu had not settled yet) or came after the run's end
  // leaves no trace: it must not hand its direction to the swipe that does start the run.
  if (gm->state != SceneState::InGame) return;
  if (moveDirection_ == Direction::Idle && Contains(suitableDirs_, dir)) moveDirection_ = dir;
}

void CharMovement::Move(GameplayManager& gm) {
  // Done on standing steps too, before the direction is judged, so the probes stay under the
  // character.
  if (engine::Object* controller = moveController_.Get())
    controller->transform().SetPosition(transform().position() - MoveControllerDrop);

  engine::Vec3 velocity(0.0f);
  const Direction d = moveDirection_;
  const Travel* travel = TravelOf(d);
  // A gap ahead closes the direction once the roll is used up: at length 0 with a gap reported it
  // is closed, at length 1 it is open.
  const bool open = Contains(suitableDirs_, d) && !(gm.length() <= 0 && Contains(consumableDirs_, d));
  if (travel != nullptr && open) {
    velocity = travel->axis * moveSpeed_;
    targetRotation_ = travel->facing;
  } else {
    state_ = CharState::Idle;
    moveDirection_ = Direction::Idle;
    // In the bonus stage a step without travel is what ends the run as a win.
    if (gm.isBonusStageActive()) gm.RunWinStage();
  }

  CharAnimation animation = CharAnimation::Idle;
  // Standing steps skip HandleMove, so it hears of travelling steps alone.
  if (velocity != engine::Vec3(0.0f)) {
    gm.HandleMove(state_ == CharState::Collecting);
    animation = state_ == CharState::Consuming ? CharAnimation::MoveBackward : CharAnimation::MoveForward;
  }
  if (CharAnimator* animator = animator_.Get()) animator->SetAnimation(animation, -1, true);

  // The share of the turn made in this step: a step of 0.02 s gives 1 and turns at once, 0.01 s
  // gives 0.5. The cap keeps longer steps from turning past the target.
  const float t = std::min(1.0f, engine().time().fixedDeltaTime * 50.0f);
  const engine::Quat target = engine::AngleAxis(targetRotation_, engine::Vec3(0.0f, 1.0f, 0.0f));
  transform().SetRotation(engine::Nlerp(transform().rotation(), target, t));

  if (engine::RigidBody* body = rigidbody_.Get()) body->SetVelocity(velocity);
}

void RegisterCharMovement() {
  engine::ComponentRegistry::Get().Register<CharMovement>("CharMovement");
}
