#pragma once

// The user interface's controller, on the canvas object tagged "GUIManager".
//
// This is the small form that level construction and progression need: the state requests are
// checked and the settled state follows each accepted request after the time the interface takes
// to show it; the sections themselves and their animations come with the interface's own work,
// which replaces this class.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

class AnimationManager;

namespace UI {

enum class UIState : std::int32_t { Preload = 0, MainMenu = 1, InGame = 2, FailLevel = 3, SucessLevel = 4 };

class GUIManager : public engine::Component {
 public:
  void OnCreate() override;

  // Requests a state. Preload or a value outside UIState raises ArgumentOutOfRange ("uiState").
  // A request for the state last requested changes nothing (its sections are already showing
  // or on their way). Otherwise guiActiveState becomes uiState once the interface has settled,
  // in game time: the main menu 0.25 s after its delay, the in-game sections 0.55 s after theirs
  // (the delay is 0.25 s, or 0.1 s without delayBeforeTransition), a result screen 0.75 s after
  // the request.
  void SetUIState(UIState uiState, bool delayBeforeTransition, float levelCoinCollectedAmount,
                  float gainedMultiplier);
  // The player the coin icons fly from.
  void SetPlayer(engine::Transform& player);
  engine::Object* playerNode() const { return _playerNode.Get(); }

  // The last state that finished settling.
  UIState guiActiveState = UIState::Preload;

 private:
  void Settle(UIState state, float after);

  engine::Handle<AnimationManager> _animManager;
  engine::Handle<engine::Object> _playerNode;
  UIState requested_ = UIState::Preload;
};

}  // namespace UI

// Registers "GUIManager" for content.
void RegisterGUIManager();
