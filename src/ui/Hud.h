#pragma once

// The in-game HUD: the coin counter ("SafeArea/CollectibleSection") with its flying coin icons and
// the floating "+amount" ("CollectedAmountText"), and the in-game progress section
// ("SafeArea/CurrentLevelProgress") with the race position label and a slider.

#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "ui/UiSection.h"

namespace engine {
class Camera;
class Object;
class Slider;
class Text;
class Transform;
}  // namespace engine

namespace Managers {
class AudioManager;
}

namespace UI {

class Hud : public UiSection {
 public:
  // `audio` is the controller's handle to the sound player, which plays the coin sounds.
  Hud(engine::Component& owner, const engine::Handle<Managers::AudioManager>& audio)
      : UiSection(owner), audio_(audio) {}

  // `mainCamera` turns world positions into the screen positions the icons and the text start at.
  void Find(engine::Object& safeArea, engine::Camera& mainCamera);

  void SetPlayer(engine::Transform& player);
  engine::Object* playerNode() const { return _playerNode.Get(); }
  engine::Slider* levelProgressBar() const;
  void SetLevelProgressBar(engine::Slider* slider);

  // Coin counter. Showing sets the label to `coinAmount`; nothing when the counter is shown.
  void InitCollectibleSection(int coinAmount);
  void KillCollectibleSection();
  // Completes a running count and shows `amount`; only while the counter is shown.
  void ResetCoinNumerator(int amount);
  void AddCollectibleToUI(int amountToAdd, float iconSpreadFactor, float animSpeedMultiplier,
                          bool centerPlayer, engine::Vec3 fromPosition);

  // In-game progress section; onShown runs once the race position label has faded in. Nothing
  // when the section is already shown.
  void InitLevelProgressSection(Callback onShown);
  void KillLevelProgressSection();
  void UpdateRacingPos(int playerPos);

  // The floating text: adds to the one that is up when `textIsUp`, else starts a new one.
  void AddFloatingText(float amountToAdd, float textAnimDuration, engine::Vec3 textStartPos, bool textIsUp);
  // The floating text leaves; onGone runs once it is out.
  void FloatingTextComplete(Callback onGone);

 private:
  void CollectibleUpdatedAnim();
  engine::Object& Counter() const;
  engine::Object& Background() const;
  engine::Object& Icon() const;
  engine::Text& CounterLabel() const;
  engine::Object& Progress() const;
  engine::Object& FloatingText() const;
  engine::Camera& MainCamera() const;
  Managers::AudioManager& Audio() const;

  const engine::Handle<Managers::AudioManager>& audio_;
  engine::Handle<engine::Camera> _mainCamera;
  engine::Handle<engine::Object> _playerNode;
  engine::Handle<engine::Object> _levelProgressSectionUi;
  engine::Handle<engine::Slider> _levelProgressBar;
  engine::Handle<engine::Object> _collectibleUi;
  engine::Handle<engine::Object> _collectibleUiText;
  engine::Handle<engine::Object> _collectibleUiBg;
  engine::Handle<engine::Object> _collectibleUiIcon;
};

}  // namespace UI
