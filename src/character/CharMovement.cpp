#include "character/CharMovement.h"

#include <algorithm>
#include <cmath>

#include "character/Arm.h"
#include "character/CharAnimator.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/GameplayManager.h"
#include "game/ResourceLoader.h"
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
  _sceneManager = &s.RequireWithTag<GameplayManager>("SceneManager");
  // Checked, not kept: a player placed in a scene without them could not run.
  s.RequireWithTag<Managers::AudioManager>("AudioManager");
  s.RequireWithTag<AnimationManager>("AnimationManager");
  _rigidbody = object().GetComponent<engine::RigidBody>();
  _animator = object().GetComponent<CharAnimator>();

  std::shared_ptr<const engine::Template> controller = ResourceLoader::LoadTemplate(MoveControllerPath);
  _moveController = &s.Instantiate(controller->root(), object().parent(),
                                   transform().position() - MoveControllerDrop, engine::IdentityQuat());
  transform().SetLocalEulerAngles(engine::Vec3(0.0f, 90.0f, 0.0f));
}

void CharMovement::OnTick() {
  ProcessTouch();
}

void CharMovement::OnPhysicsStep() {
  GameplayManager* gm = _sceneManager.Get();
  if (gm != nullptr && gm->state == SceneState::InGame) Move(*gm);
}

engine::Object* CharMovement::moveController() const {
  return _moveController.Get();
}

void CharMovement::AddSuitableDir(Direction dir) {
  _suitableDirs.push_back(dir);
}

void CharMovement::RemoveSuitableDir(Direction dir) {
  std::erase(_suitableDirs, dir);
  if (dir == _moveDirection) _moveDirection = Direction::Idle;
}

void CharMovement::AddConsumableDir(Direction dir) {
  _consumableDirs.push_back(dir);
}

void CharMovement::RemoveConsumableDir(Direction dir) {
  auto it = std::find(_consumableDirs.begin(), _consumableDirs.end(), dir);
  if (it != _consumableDirs.end()) _consumableDirs.erase(it);
}

void CharMovement::CellBridged(const engine::Object& cell) {
  engine::Object* controller = _moveController.Get();
  if (controller == nullptr) return;
  for (Arm* arm : controller->GetComponentsInChildren<Arm>(true))
    arm->ForgetGap(cell);
}

void CharMovement::Stop() {
  _moveDirection = Direction::Idle;
  _state = CharState::Idle;
  // The body is kinematic and keeps the velocity last written; Move no longer runs to clear it.
  if (engine::RigidBody* body = _rigidbody.Get()) body->SetVelocity(engine::Vec3(0.0f));
  if (CharAnimator* animator = _animator.Get()) animator->SetAnimation(CharAnimation::Idle, -1, true);
}

bool CharMovement::Contains(const std::vector<Direction>& list, Direction dir) const {
  return std::find(list.begin(), list.end(), dir) != list.end();
}

// Mouse and touch are both served; a release the platform reports both ways finds no
// displacement the second time, because the check resets the start position.
void CharMovement::ProcessTouch() {
  const engine::Input& input = engine().GetModule<engine::Input>();
  if (input.GetMouseButtonDown(0)) Press(input.mousePosition());
  if (input.GetMouseButtonUp(0)) Release(input.mousePosition());
  for (const engine::Touch& touch : input.touches()) {
    if (touch.phase == engine::TouchPhase::Began) Press(touch.position);
    if (touch.phase == engine::TouchPhase::Ended) Release(touch.position);
  }
}

void CharMovement::Press(engine::Vec2 position) {
  _fingerDown = position;
  _fingerUp = position;
  _fingerDownTime = engine().WallClockElapsed();
}

void CharMovement::Release(engine::Vec2 position) {
  _fingerDown = position;
  _fingerUpTime = engine().WallClockElapsed();
  CheckSwipe();
}

void CharMovement::CheckSwipe() {
  const float duration = static_cast<float>(_fingerUpTime - _fingerDownTime);
  if (_timeThreshold < duration) return;
  const float dx = _fingerDown.x - _fingerUp.x;
  if (std::fabs(dx) > _swipeThreshold) SwipePerformed(dx > 0.0f ? Direction::Right : Direction::Left);
  const float dy = _fingerDown.y - _fingerUp.y;
  if (std::fabs(dy) > _swipeThreshold) SwipePerformed(dy > 0.0f ? Direction::Up : Direction::Down);
  _fingerUp = _fingerDown;
}

void CharMovement::SwipePerformed(Direction dir) {
  GameplayManager* gm = _sceneManager.Get();
  if (gm == nullptr || gm->isBonusStageActive()) return;
  if (gm->state == SceneState::MainMenu) gm->StartGame();
  // A swipe that started no run (the menu had not settled yet) or came after the run's end
  // leaves no trace: it must not hand its direction to the swipe that does start the run.
  if (gm->state != SceneState::InGame) return;
  if (_moveDirection == Direction::Idle && Contains(_suitableDirs, dir)) _moveDirection = dir;
}

void CharMovement::Move(GameplayManager& gm) {
  if (engine::Object* controller = _moveController.Get())
    controller->transform().SetPosition(transform().position() - MoveControllerDrop);

  engine::Vec3 velocity(0.0f);
  const Direction d = _moveDirection;
  const Travel* travel = TravelOf(d);
  const bool open = Contains(_suitableDirs, d) && !(gm.length() <= 0 && Contains(_consumableDirs, d));
  if (travel != nullptr && open) {
    velocity = travel->axis * _moveSpeed;
    _targetRotation = travel->facing;
  } else {
    _state = CharState::Idle;
    _moveDirection = Direction::Idle;
    if (gm.isBonusStageActive()) gm.RunWinStage();
  }

  CharAnimation animation = CharAnimation::Idle;
  if (velocity != engine::Vec3(0.0f)) {
    gm.HandleMove(_state == CharState::Collecting);
    animation = _state == CharState::Consuming ? CharAnimation::MoveBackward : CharAnimation::MoveForward;
  }
  if (CharAnimator* animator = _animator.Get()) animator->SetAnimation(animation, -1, true);

  const float t = std::min(1.0f, engine().time().fixedDeltaTime * 50.0f);
  const engine::Quat target = engine::AngleAxis(_targetRotation, engine::Vec3(0.0f, 1.0f, 0.0f));
  transform().SetRotation(engine::Nlerp(transform().rotation(), target, t));

  if (engine::RigidBody* body = _rigidbody.Get()) body->SetVelocity(velocity);
}

void RegisterCharMovement() {
  engine::ComponentRegistry::Get().Register<CharMovement>("CharMovement");
}
