#pragma once

// --design CODE on the game's command line (and ?design=CODE on the browser's page): plays the
// one design that a design code carries (studio/DesignCode.h: what the level editor's share links
// and play-test hand over) as a pack of that single design. Its progress is the pack "shared"'s
// (<data folder>/packs/shared/prefs.json), apart from the main game's. A code that is not one stops
// the run before anything is played or stored, saying what is wrong with it.

#include <string>

namespace engine {
struct GameDescription;
}  // namespace engine

class DesignOption {
 public:
  // The name of the one-design pack, which keeps its progress.
  static constexpr const char* PackName = "shared";

  // Adds --design to the game's command line. `packValue` is --pack's value, to refuse both at
  // once. The object must outlive the run.
  void AddTo(engine::GameDescription& game, const std::string& packValue);

 private:
  std::string value_;
};
