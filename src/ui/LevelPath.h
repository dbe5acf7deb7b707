#pragma once

// The level path of the main menu ("SafeArea/LevelsSection"): five boxes for the chunk of five
// levels that holds the stored level, key and boss markers, and the chunk's progress beside the
// chest and its spinning shine.

#include <memory>

#include "engine/core/Handle.h"
#include "ui/UiSection.h"

namespace engine {
class Object;
struct Sprite;
}  // namespace engine

namespace UI {

class LevelPath : public UiSection {
 public:
  using UiSection::UiSection;

  // The box sprites "Canvas/levelCompleted", "Canvas/levelNext" and "Canvas/levelCurrent".
  void LoadSprites();
  void Find(engine::Object& safeArea);

  // Shows the chunk that holds `level`; onShown runs once the path has faded in. Returns false,
  // and starts nothing, when the path is already shown.
  bool InitLevelsSection(int level, Callback onShown);
  // Fades the path out; onSkullOut runs when the boss skull is out (0.125 s). Nothing when the
  // path is hidden.
  void KillLevelsSection(Callback onSkullOut);

 private:
  engine::Object& Root() const;

  std::shared_ptr<const engine::Sprite> _levelCompletedSprite;
  std::shared_ptr<const engine::Sprite> _levelNextSprite;
  std::shared_ptr<const engine::Sprite> _levelCurrentSprite;
  engine::Handle<engine::Object> _levelsSectionUi;
};

}  // namespace UI
