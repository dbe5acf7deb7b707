// The state machine: creation, SetUIState, the dim background, the H key and the accessors.

#include "ui/GUIManager.h"

#include <charconv>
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
#include "ui/UiParts.h"
#include "ui/UiTweens.h"

namespace UI {

std::string UIStateName(UIState state) {
  switch (state) {
    case UIState::Preload:
      return "Preload";
    case UIState::MainMenu:
      return "MainMenu";
    case UIState::InGame:
      return "InGame";
    case UIState::FailLevel:
      return "FailLevel";
    case UIState::SucessLevel:
      return "SucessLevel";
  }
  return "UIState(" + std::to_string(static_cast<int>(state)) + ")";
}

int ReadWholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0;
  return value;
}

namespace {

enum class Kind { Object, Image, Text, Button, Slider };

struct Element {
  const char* path;  // from the controller's own object
  Kind kind;
};

// Every element the interface touches, so that a canvas missing one is refused at start-up,
// not at the first showing that needs it.
constexpr Element Layout[] = {
    {"SafeArea/DIMBg", Kind::Image},
    {"SafeArea/ControllerSection/Finger", Kind::Image},
    {"SafeArea/ControllerSection/Text", Kind::Text},
    {"SafeArea/ControllerSection/Arrow", Kind::Image},
    {"SafeArea/ControllerSection/Area", Kind::Image},
    {"SafeArea/ControllerSection/Infinity", Kind::Image},
    {"SafeArea/LevelsSection/LevelBox1", Kind::Image},
    {"SafeArea/LevelsSection/LevelBox2", Kind::Image},
    {"SafeArea/LevelsSection/LevelBox3", Kind::Image},
    {"SafeArea/LevelsSection/LevelBox4", Kind::Image},
    {"SafeArea/LevelsSection/LevelBox5", Kind::Image},
    {"SafeArea/LevelsSection/Level1KeyIcon", Kind::Image},
    {"SafeArea/LevelsSection/Level2KeyIcon", Kind::Image},
    {"SafeArea/LevelsSection/Level3KeyIcon", Kind::Image},
    {"SafeArea/LevelsSection/Level4KeyIcon", Kind::Image},
    {"SafeArea/LevelsSection/Level5SkullIcon", Kind::Image},
    {"SafeArea/LevelsSection/LevelProgress", Kind::Slider},
    {"SafeArea/LevelsSection/ShineEffect", Kind::Image},
    {"SafeArea/LevelsSection/ChestIcon", Kind::Image},
    {"SafeArea/CurrentLevelProgress/RaceTypeLevelText", Kind::Text},
    {"SafeArea/CollectibleSection/CollectibleBG", Kind::Image},
    {"SafeArea/CollectibleSection/CollectibleText", Kind::Text},
    {"SafeArea/CollectibleSection/CollectibleIcon", Kind::Image},
    {"SafeArea/CollectibleSection/CollectedAmountText", Kind::Text},
    {"LevelSuccessSection/TitleBg", Kind::Image},
    {"LevelSuccessSection/TitleText", Kind::Text},
    {"LevelSuccessSection/MultiplierAmountText", Kind::Text},
    {"LevelSuccessSection/CollectibleIcon", Kind::Image},
    {"LevelSuccessSection/EarnedAmountText", Kind::Text},
    {"LevelSuccessSection/ButtonBg", Kind::Image},
    {"LevelSuccessSection/RewardedIcon", Kind::Image},
    {"LevelSuccessSection/ButtonRewarded", Kind::Button},
    {"LevelSuccessSection/ButtonRewarded/RewardedMultiplierAmountText", Kind::Text},
    {"LevelSuccessSection/ButtonRewarded/EarnedAmountTextButtonRewarded", Kind::Text},
    {"LevelSuccessSection/ButtonNormal", Kind::Button},
    {"LevelSuccessSection/ButtonNormal/NormalMultiplierAmountText", Kind::Text},
    {"LevelSuccessSection/ButtonNormal/EarnedAmountTextButtonNormal", Kind::Text},
    {"LevelFailedSection/TitleBg", Kind::Image},
    {"LevelFailedSection/TitleText", Kind::Text},
    {"LevelFailedSection/SadFace", Kind::Text},
    {"LevelFailedSection/ButtonBg", Kind::Image},
    {"LevelFailedSection/ButtonRewarded", Kind::Button},
    {"LevelFailedSection/ButtonNormal", Kind::Button},
};

void CheckLayout(const engine::Object& root) {
  for (const Element& e : Layout) {
    const engine::Object* o = root.FindPath(e.path);
    if (o == nullptr) throw engine::Error("the interface has no \"" + root.name() + "/" + e.path + "\"");
    switch (e.kind) {
      case Kind::Object:
        break;
      case Kind::Image:
        ImageOn(*o);
        break;
      case Kind::Text:
        TextOn(*o);
        break;
      case Kind::Button:
        On<engine::Button>(*o, "Button");
        break;
      case Kind::Slider:
        On<engine::Slider>(*o, "Slider");
        break;
    }
  }
  // Each level box shows its number on a label of its own.
  const engine::Object& levels = *root.FindPath("SafeArea/LevelsSection");
  for (int b = 1; b <= GUIManager::LevelCount; ++b) {
    const engine::Object& box = Part(levels, "LevelBox" + std::to_string(b));
    if (box.GetComponentInChildren<engine::Text>(true) == nullptr)
      throw engine::Error("the interface element \"" + PathOf(box) + "\" has no Text on it or below it");
  }
}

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

template <class T>
engine::Handle<T> OnTagged(const engine::Scene& scene, const char* tag) {
  engine::Object* o = scene.FindWithTag(tag);
  return o ? engine::Handle<T>(o->GetComponent<T>()) : engine::Handle<T>();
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

  _audioManager = OnTagged<Managers::AudioManager>(scene(), "AudioManager");
  _animManager = OnTagged<AnimationManager>(scene(), "AnimationManager");
  _mainCamera = scene().FindWithTag("MainCamera");

  _levelCompletedSprite = ResourceLoader::LoadSprite("Canvas/levelCompleted");
  _levelNextSprite = ResourceLoader::LoadSprite("Canvas/levelNext");
  _levelCurrentSprite = ResourceLoader::LoadSprite("Canvas/levelCurrent");

  CheckLayout(root);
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
  levelManager = OnTagged<LevelManager>(scene(), "LevelManager");
  sceneManager = OnTagged<GameplayManager>(scene(), "SceneManager");
  audioManager = OnTagged<Managers::AudioManager>(scene(), "AudioManager");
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
  return Need(_animManager, "an AnimationManager on the object tagged \"AnimationManager\"");
}

Managers::AudioManager& GUIManager::Audio() const {
  return Need(_audioManager, "an AudioManager on the object tagged \"AudioManager\"");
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
  engine::Object* o = _mainCamera.Get();
  engine::Camera* camera = o ? o->GetComponent<engine::Camera>() : nullptr;
  if (camera == nullptr)
    throw engine::Error("the interface needs a Camera on the object tagged \"MainCamera\"");
  return *camera;
}

}  // namespace UI
