#pragma once

// The interface's shared enumerations.

#include <cstdint>
#include <string>

namespace UI {

// The interface's states. Preload is only the state before the main menu first settles.
enum class UIState : std::int32_t { Preload = 0, MainMenu = 1, InGame = 2, FailLevel = 3, SucessLevel = 4 };

// The two buttons of each result screen.
enum class ButtonType : std::int32_t { Rewarded = 0, Normal = 1 };

// Kinds of start tutorial; the game shows the swipe one.
enum class ControllerType : std::int32_t {
  DragSideWays = 0,
  DragFourWays = 1,
  TapToStart = 2,
  HoldToPlay = 3,
  Swipe = 4
};

// Game modes; in a race the in-game section shows the race position.
enum class GameType : std::int32_t { Normal = 0, Race = 1 };

// "MainMenu", "InGame", ...; "UIState(7)" for a value outside the enumeration.
std::string UIStateName(UIState state);

}  // namespace UI
