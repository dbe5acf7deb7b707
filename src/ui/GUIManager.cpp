// The state machine: creation, SetUIState, the dim background, the H key and the accessors.

#include "ui/GUIManager.h"

#include <string>

#include "engine/camera/Camera.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "game/GameplayManager.h"
#include "game/LevelManager.h"
#include "game/PlayerPreferences.h"
#include "game/ResourceLoader.h"
#include "presentation/AnimationManager.h"
#include "presentation/AudioManager.h"
#include "ui/CanvasLayout.h"
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

namespace {

// The dim background sits in "SafeArea" among the sections it dims, yet darkens the whole screen,
// notches included: stretched over its parent, it reaches out past the parent's edges to the
// canvas's.
void CoverTheCanvas(engine::Object& element, const engine::Rect& canvas) {
  auto* rect = element.GetComponent<engine::RectTransform>();
  const engine::Object* parent = element.parent();
  const auto* parentRect = parent != nullptr ? parent->GetComponent<engine::RectTransform>() : nullptr;
  if (rect == nullptr || parentRect == nullptr) return;
  const engine::Rect p = parentRect->ScreenRect();
  rect->SetAnchors(engine::Vec2(0.0f), engine::Vec2(1.0f));
  rect->SetOffsetMin(engine::Vec2(canvas.x - p.x, canvas.y - p.y));
  rect->SetOffsetMax(
      engine::Vec2(canvas.x + canvas.width - (p.x + p.width), canvas.y + canvas.height - (p.y + p.height)));
}

}  // namespace

void GUIManager::OnCreate() {
  if (flagsEngine_ != engine().serial()) {
    flagsEngine_ = engine().serial();
    _isTransition = false;
    _floatingTextOnGoing = false;
  }
  engine::Object& root = object();
  engine::Object& safeArea = Part(root, "SafeArea");

  _audioManager = &scene().RequireWithTag<Managers::AudioManager>("AudioManager");
  _animManager = &scene().RequireWithTag<AnimationManager>("AnimationManager");
  _mainCamera = &scene().RequireWithTag<engine::Camera>("MainCamera");

  _levelCompletedSprite = ResourceLoader::LoadSprite("Canvas/levelCompleted");
  _levelNextSprite = ResourceLoader::LoadSprite("Canvas/levelNext");
  _levelCurrentSprite = ResourceLoader::LoadSprite("Canvas/levelCurrent");

  CheckCanvasLayout(root);
  _dimBgPanel = &Part(safeArea, DimObjBgName);
  _controllerUi = &Part(safeArea, ControllerUiObjName);
  _levelsSectionUi = &Part(safeArea, LevelsSectionObjName);
  _levelSuccessSectionUi = &Part(root, LevelSuccessSectionUiObjName);
  _levelFailedSectionUi = &Part(root, LevelFailedSectionUiObjName);
  engine::Object& progress = Part(safeArea, LevelProgressSectionObjName);
  _levelProgressSectionUi = &progress;
  _levelProgressBar = progress.GetComponentInChildren<engine::Slider>(true);
  engine::Object& collectible = Part(safeArea, CollectibleUiObjName);
  _collectibleUi = &collectible;
  _collectibleUiBg = &Part(collectible, "CollectibleBG");
  _collectibleUiText = &Part(collectible, "CollectibleText");
  _collectibleUiIcon = &Part(collectible, "CollectibleIcon");

  engine::Object& success = Part(root, LevelSuccessSectionUiObjName);
  engine::Object& failed = Part(root, LevelFailedSectionUiObjName);
  _rewardedSuccessButton = &Part(success, "ButtonRewarded");
  _normalSuccessButton = &Part(success, "ButtonNormal");
  _rewardedFailButton = &Part(failed, "ButtonRewarded");
  _normalFailButton = &Part(failed, "ButtonNormal");

  auto listen = [](engine::Object& button, Callback call) {
    On<engine::Button>(button, "Button").AddListener(std::move(call));
  };
  listen(*_rewardedSuccessButton.Get(),
         Bind([](GUIManager& g) { g.LevelSuccessButtons(ButtonType::Rewarded); }));
  listen(*_normalSuccessButton.Get(), Bind([](GUIManager& g) { g.LevelSuccessButtons(ButtonType::Normal); }));
  listen(*_rewardedFailButton.Get(), Bind([](GUIManager& g) { g.LevelFailButtons(ButtonType::Rewarded); }));
  listen(*_normalFailButton.Get(), Bind([](GUIManager& g) { g.LevelFailButtons(ButtonType::Normal); }));
}

void GUIManager::OnStart() {
  levelManager = &scene().RequireWithTag<LevelManager>("LevelManager");
  sceneManager = &scene().RequireWithTag<GameplayManager>("SceneManager");
  SetUIState(UIState::MainMenu, true, 0.0f, 1.0f);
}

void GUIManager::OnTick() {
  const engine::Input* input = engine().FindModule<engine::Input>();
  if (input != nullptr && input->GetKeyDown("H")) SetUIState(UIState::InGame, true, 0.0f, 1.0f);
}

void GUIManager::SetUIState(UIState uiState, bool delayBeforeTransition, float levelCoinCollectedAmount,
                            float gainedMultiplier) {
  if (_isTransition) return;
  PlayerPreferences& prefs = PlayerPreferences::Instance();
  CurrentLevel = prefs.GetLevel();
  CurrentCoinAmount = prefs.coins();

  Callback step;
  switch (uiState) {
    case UIState::MainMenu:
      KillLevelProgressSection();
      KillLevelSuccessSectionUi();
      KillLevelFailedSectionUi();
      // The coin total as it is when the step runs.
      step = Bind([](GUIManager& g) {
        g.ResetCoinNumerator(g.CurrentCoinAmount);
        g.InitLevelsSection();
        g.InitControlsSection();
        g.InitCollectibleSection();
      });
      break;
    case UIState::InGame:
      ResetCoinNumerator(0);
      KillLevelsSection();
      KillControlsSection();
      KillLevelSuccessSectionUi();
      KillLevelFailedSectionUi();
      step = Bind([](GUIManager& g) {
        g.InitCollectibleSection();
        g.InitLevelProgressSection();
      });
      break;
    case UIState::FailLevel:
      DoDimBg(Bind([](GUIManager& g) { g.InitLevelFailedSectionUi(); }));
      return;
    case UIState::SucessLevel: {
      const float c = levelCoinCollectedAmount;
      const float m = gainedMultiplier;
      DoDimBg(Bind([c, m](GUIManager& g) { g.InitLevelSuccessSectionUi(c, m); }));
      return;
    }
    default:
      throw engine::ArgumentOutOfRange("uiState", static_cast<long long>(uiState));
  }
  Anim().RunAfterSomeTime(delayBeforeTransition ? 0.25f : 0.1f, std::move(step), false);
}

GUIManager::Callback GUIManager::DoDimBg(Callback doOnComplete) {
  engine::Object& dim = Section(_dimBgPanel, DimObjBgName);
  if (dim.activeSelf()) return {};
  if (const auto* canvas = object().GetComponent<engine::Canvas>()) CoverTheCanvas(dim, canvas->pixelRect());
  dim.SetActive(true);
  FadeTo(Tweens(), ImageOn(dim), DimAmount, DimDuration).OnComplete([call = std::move(doOnComplete)] {
    if (call) call();
  });
  return {};
}

void GUIManager::KillDimBg() {
  engine::Object& dim = Section(_dimBgPanel, DimObjBgName);
  if (!dim.activeSelf()) return;
  engine::Handle<engine::Object> h(&dim);
  FadeTo(Tweens(), ImageOn(dim), 0.0f, DimDuration).OnComplete([h] {
    if (engine::Object* o = h.Get()) o->SetActive(false);
  });
}

void GUIManager::Settle(UIState state) {
  if (guiActiveState != state) guiActiveStateChangedAt_ = engine().time().time;
  guiActiveState = state;
}

void GUIManager::SetPlayer(engine::Transform& player) {
  _playerNode = &player.object();
}

engine::Slider* GUIManager::LevelProgressBar() const {
  return _levelProgressBar.Get();
}

void GUIManager::SetLevelProgressBar(engine::Slider* slider) {
  _levelProgressBar = slider;
}

void GUIManager::GuiActiveState(bool activeState, engine::Object& guiName) {
  guiName.SetActive(activeState);
}

engine::Tweens& GUIManager::Tweens() const {
  return engine().GetModule<engine::Tweens>();
}

AnimationManager& GUIManager::Anim() const {
  return _animManager.Require("AnimationManager on the object tagged \"AnimationManager\"");
}

Managers::AudioManager& GUIManager::Audio() const {
  return _audioManager.Require("AudioManager on the object tagged \"AudioManager\"");
}

engine::Object& GUIManager::Section(const engine::Handle<engine::Object>& section, const char* name) const {
  engine::Object* o = section.Get();
  if (o == nullptr) throw engine::Error(std::string("the interface's \"") + name + "\" is gone");
  return *o;
}

engine::Text& GUIManager::CounterLabel() const {
  return TextOn(Section(_collectibleUiText, "CollectibleText"));
}

engine::Camera& GUIManager::MainCamera() const {
  return _mainCamera.Require("Camera on the object tagged \"MainCamera\"");
}

}  // namespace UI
