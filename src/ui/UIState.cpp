/*
 * Turns a state into text with a switch that has no default; a value matching no case drops
 * through to the numbered form at the end.
 */
#include "ui/UIState.h"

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

}  // namespace UI
