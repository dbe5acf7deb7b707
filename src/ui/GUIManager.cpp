#include "ui/GUIManager.h"

#include "engine/core/ComponentType.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "presentation/AnimationManager.h"

namespace UI {

namespace {

constexpr float TransitionDelay = 0.25f;
constexpr float ShortTransitionDelay = 0.1f;
constexpr float LevelsFadeIn = 0.25f;         // the level path's shine settles the main menu
constexpr float ProgressFadeIn = 0.55f;       // the race position label settles the in-game state
constexpr float DimThenResultScreen = 0.75f;  // the dim background, then the screen's buttons

}  // namespace

void GUIManager::OnCreate() {
  if (engine::Object* o = scene().FindWithTag("AnimationManager"))
    _animManager = o->GetComponent<AnimationManager>();
}

void GUIManager::SetUIState(UIState uiState, bool delayBeforeTransition, float /*levelCoinCollectedAmount*/,
                            float /*gainedMultiplier*/) {
  const float delay = delayBeforeTransition ? TransitionDelay : ShortTransitionDelay;
  float settleAfter = 0.0f;
  switch (uiState) {
    case UIState::MainMenu:
      settleAfter = delay + LevelsFadeIn;
      break;
    case UIState::InGame:
      settleAfter = delay + ProgressFadeIn;
      break;
    case UIState::FailLevel:
    case UIState::SucessLevel:
      settleAfter = DimThenResultScreen;
      break;
    default:
      throw engine::ArgumentOutOfRange("uiState", static_cast<long long>(uiState));
  }
  if (uiState == requested_) return;
  requested_ = uiState;
  Settle(uiState, settleAfter);
}

void GUIManager::Settle(UIState state, float after) {
  AnimationManager* anim = _animManager.Get();
  if (anim == nullptr) {
    guiActiveState = state;
    return;
  }
  engine::Handle<GUIManager> self(this);
  anim->RunAfterSomeTime(
      after,
      [self, state] {
        if (GUIManager* g = self.Get()) g->guiActiveState = state;
      },
      false);
}

void GUIManager::SetPlayer(engine::Transform& player) {
  _playerNode = &player.object();
}

}  // namespace UI

void RegisterGUIManager() {
  engine::ComponentRegistry::Get().Register<UI::GUIManager>("GUIManager");
}
