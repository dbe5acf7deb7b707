/*
 * Holds the list of canvas paths that the interface relies on and walks it once against the real
 * object tree. Each row pairs a path with the kind of component expected there, and the first row
 * that does not hold raises an error. The level boxes get a second pass, because their label may
 * sit on the box or anywhere below it and so has no fixed path to list.
 */
#include "ui/CanvasLayout.h"

#include <string>

#include "engine/canvas/Button.h"
#include "engine/canvas/Slider.h"
#include "engine/core/Object.h"
#include "ui/GUIManager.h"
#include "ui/UiParts.h"

namespace UI {

namespace {

// What a row demands of its element. Object asks only that the path exists; each other kind also
// asks for that component on the element itself.
enum class Kind { Object, Image, Text, Button, Slider };

struct Element {
  const char* path;  // from the controller's own object
  Kind kind;
};

// Rows are checked from top to bottom, and the first that fails is the one reported. A button
// therefore stands before the texts inside it: if \"ButtonRewarded\" is missing, the error names
// the button and not its child. A section has no row of its own, so its absence shows up as the
// absence of its first listed child. An element that is renamed in the canvas has to be renamed
// here too, or start-up is refused.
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

}  // namespace

// Checks the table first and the boxes second, and that order matters: the lookup of
// \"SafeArea/LevelsSection\" between the two is dereferenced without a test, which holds because
// the rows below that section have already been found.
void CheckCanvasLayout(const engine::Object& root) {
  for (const Element& e : Layout) {
    const engine::Object* o = root.FindPath(e.path);
    if (o == nullptr) throw engine::Error("the interface has no \"" + root.name() + "/" + e.path + "\"");
    switch (e.kind) {
      case Kind::Object:
        break;
      case Kind::Image:
        // These helpers are called for their check alone; the component they find is not kept.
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
  // Counts from 1 to match the names, \"LevelBox1\" onwards. The bound is GUIManager's LevelCount
  // and not the table, so raising that constant makes this loop demand further boxes of the canvas
  // even before they have rows above.
  for (int b = 1; b <= GUIManager::LevelCount; ++b) {
    const engine::Object& box = Part(levels, "LevelBox" + std::to_string(b));
    if (box.GetComponentInChildren<engine::Text>(true) == nullptr)
      throw engine::Error("the interface element \"" + PathOf(box) + "\" has no Text on it or below it");
  }
}

}  // namespace UI
