// What stands after the boot scene loads: the managers, the canvas the interface looks up, the
// catalogues, the warmed-up effects and the main menu request.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/core/Errors.h"
#include "game/game/BootSceneFixture.h"
#include "presentation/AnimationManager.h"
#include "presentation/AudioManager.h"
#include "support/Process.h"

namespace {

using engine::Object;
using levels_test::BootScene;

TEST(StartUp, TheBootSceneHoldsEveryManagerUnderItsTag) {
  BootScene game;
  // Exceptions thrown in a start hook end up in the engine's error log and the BootScene
  // constructor still returns, so a scene that came up half started is first noticed here.
  EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
  EXPECT_NE(game.Tagged("SceneManager").GetComponent<GameplayManager>(), nullptr);
  // Name and tag lead to the same object, so a lookup by either one gets the same gameplay
  // manager.
  EXPECT_EQ(game.scene().FindByName("SceneManager"), &game.Tagged("SceneManager"));
  EXPECT_NE(game.Tagged("LevelManager").GetComponent<LevelManager>(), nullptr);
  EXPECT_NE(game.Tagged("GUIManager").GetComponent<engine::Canvas>(), nullptr);
  EXPECT_NE(game.Tagged("AudioManager").GetComponent<Managers::AudioManager>(), nullptr);
  EXPECT_NE(game.Tagged("AnimationManager").GetComponent<AnimationManager>(), nullptr);
  EXPECT_NE(game.Tagged("MainCamera").GetComponent<engine::Camera>(), nullptr);
  EXPECT_EQ(game.engine().screen().width, 720);
}

// Construction reads the template catalogue that the gameplay manager's start-up loads: the stored
// level is built alike whichever of the two manager objects the scene file lists first.
TEST(StartUp, TheStoredLevelIsBuiltWhicheverManagerTheSceneFileListsFirst) {
  // The swap is made in a private copy of the content, so the shipped folder stays as it is for
  // the first case and for other tests.
  testing_support::TempDir dir("order");
  const std::string content = dir / "content";
  std::filesystem::copy(ROLLBRIDGE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
  const std::string scenePath = content + "/Scenes/Main.json";
  nlohmann::json scene = nlohmann::json::parse(testing_support::ReadFile(scenePath));
  auto& objects = scene["objects"];
  // An entry is the object itself, or a template of the object's name that places it.
  const auto at = [&](const std::string& name) {
    // An absent key reads as an empty string, so an entry with only a name or only a template can
    // be tested the same way. The slash in front of the name makes the last part of the template
    // path match whole: a path ending in "/LevelManager" matches, one ending in "/OldLevelManager"
    // does not.
    return std::find_if(objects.begin(), objects.end(), [&](const nlohmann::json& o) {
      return o.value("name", "") == name || o.value("template", "").ends_with("/" + name);
    });
  };
  ASSERT_NE(at("LevelManager"), objects.end());
  // This also covers a missing SceneManager, whose search would give end(), which is not less than
  // a found entry. The swap below reverses the order only while the shipped file lists
  // SceneManager first.
  ASSERT_LT(at("SceneManager"), at("LevelManager"));
  std::iter_swap(at("SceneManager"), at("LevelManager"));
  testing_support::WriteFile(scenePath, scene.dump(2));

  const struct {
    const char* name;
    std::string contentDir;
  } cases[] = {{"as shipped", ROLLBRIDGE_CONTENT_DIR}, {"managers swapped", content}};
  std::array<int, 8> placedAsShipped{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BootScene game({{"level", 7}}, c.contentDir);
    EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
    EXPECT_EQ(game.levels().currentLevel(), 7);
    // The stored number is kept as it is while the level that gets built has its own number: 7
    // stored gives 2 built. Both must come out the same in either order.
    EXPECT_EQ(game.gameplay().GetBuiltLevel(), 2);
    EXPECT_NE(game.gameplay().GetPlayer(), nullptr);
    // The shipped order supplies the counts that the swapped order is held to. The case is
    // recognised by its address, which works only because the loop variable is a reference.
    if (&c == &cases[0]) placedAsShipped = game.gameplay().GetPlacedPerCellCode();
    EXPECT_EQ(game.gameplay().GetPlacedPerCellCode(), placedAsShipped);
    // Two runs that placed nothing would agree as well, so at least one collectible has to be
    // there.
    EXPECT_GT(placedAsShipped[CollectibleCell], 0);
    // This is long enough for the fade-in: the menu is still pending 0.3 s after start-up and
    // stands at 0.4 s.
    game.h.RunFor(0.4);
    EXPECT_EQ(game.ui().guiActiveState, UI::UIState::MainMenu);
  }
}

// Content that cannot be built on is refused with the file and the JSON path, also where a
// template that failed to load at start-up is only missed later, when the level is built.
TEST(StartUp, ContentTheLevelCannotBeBuiltFromIsNamedByFileAndJsonPath) {
  using Json = nlohmann::json;
  // One way of spoiling the content, with the complete list of reports it leads to in the order in
  // which they are logged.
  struct Case {
    const char* name;
    const char* file;                                         // under the content folder
    std::function<void(Json&)> spoil;                         // nullptr: the file is removed
    std::vector<std::pair<std::string, std::string>> errors;  // where, message
  };
  const std::string staticWall = "content/Prefabs/SceneObjects/StaticWall.json";
  // The JSON pointer to the very field that the first case overwrites with a number.
  const std::string mesh = ": /root/children/0/components/0/mesh: ";
  const std::string ground = "content/Prefabs/SceneObjects/Ground.json";
  // In the two catalogue cases one cause is reported twice: first by the gameplay manager, which
  // stops loading at the bad template, then by the level manager, which needs that template while
  // building. The damage to the level template is noticed only at the building step, so it gives a
  // single report.
  const Case cases[] = {
      {"a catalogue template with a field of the wrong kind",
       "Prefabs/SceneObjects/StaticWall.json",
       [](Json& j) { j["root"]["children"][0]["components"][0]["mesh"] = 5; },
       {{"SceneManager/GameplayManager.OnStart", staticWall + mesh + "expected a string, found a number"},
        {"LevelManager/LevelManager.OnStart",
         staticWall + mesh +
             "the catalogues stopped loading here at start-up, so there is no \"StaticWall\" to place"}}},
      {"a catalogue template that is not there",
       "Prefabs/SceneObjects/Ground.json",
       nullptr,
       {{"SceneManager/GameplayManager.OnStart",
         "Prefabs/SceneObjects/Ground...no file found - please check the configuration"},
        {"LevelManager/LevelManager.OnStart",
         ground +
             ": /: the catalogues stopped loading here at start-up, so there is no \"Ground\" to place"}}},
      {"a level template without its mood",
       "Prefabs/Level/Level1.json",
       [](Json& j) { j["root"]["components"] = Json::array(); },
       {{"LevelManager/LevelManager.OnStart",
         "content/Prefabs/Level/Level1.json: /root/components: the level template has no LevelMood on its "
         "root"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps the damage of one out of the next.
    testing_support::TempDir dir("spoilt");
    const std::string content = dir / "content";
    std::filesystem::copy(ROLLBRIDGE_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    const std::string file = content + "/" + c.file;
    if (c.spoil) {
      Json j = Json::parse(testing_support::ReadFile(file));
      c.spoil(j);
      testing_support::WriteFile(file, j.dump(2));
    } else {
      std::filesystem::remove(file);
    }
    BootScene game({}, content);
    std::vector<std::pair<std::string, std::string>> seen;
    for (const auto& e : game.engine().errors().entries())
      seen.emplace_back(e.where, e.message);
    // The lists are compared whole, so a missing, extra or reordered report fails just as a wrong
    // text does.
    EXPECT_EQ(seen, c.errors);
  }
}

TEST(StartUp, TheCanvasHoldsTheSectionsTheInterfaceLooksUp) {
  BootScene game;
  Object& gui = game.Tagged("GUIManager");
  // Paths run from the object tagged GUIManager down through the names of its children. A false
  // flag is checked too: that part must not carry the component.
  const struct {
    const char* path;
    bool text, button;
  } parts[] = {
      {"SafeArea", false, false},
      {"SafeArea/DIMBg", false, false},
      {"SafeArea/ControllerSection", false, false},
      {"SafeArea/LevelsSection", false, false},
      {"SafeArea/CurrentLevelProgress", false, false},
      {"SafeArea/CollectibleSection/CollectibleBG", false, false},
      {"SafeArea/CollectibleSection/CollectibleText", true, false},
      {"SafeArea/CollectibleSection/CollectibleIcon", false, false},
      {"LevelSuccessSection/ButtonRewarded", false, true},
      {"LevelSuccessSection/ButtonNormal", false, true},
      {"LevelFailedSection/ButtonRewarded", false, true},
      {"LevelFailedSection/ButtonNormal", false, true},
  };
  for (const auto& p : parts) {
    Object* o = gui.FindPath(p.path);
    // An assertion that ends the test, because the next lines dereference the object.
    ASSERT_NE(o, nullptr) << p.path;
    EXPECT_EQ(o->GetComponent<engine::Text>() != nullptr, p.text) << p.path;
    EXPECT_EQ(o->GetComponent<engine::Button>() != nullptr, p.button) << p.path;
  }
  EXPECT_NE(gui.FindPath("SafeArea/CurrentLevelProgress")->GetComponentInChildren<engine::Slider>(true),
            nullptr);
}

TEST(StartUp, TheCataloguesAreLoadedAndEveryEffectIsWarmedUpUnseenForATenthOfASecond) {
  BootScene game;
  GameplayManager& gm = game.gameplay();
  for (const char* key :
       {"Player", "StaticWall", "CollectibleWall", "ConsumableWall", "Ground", "BonusWall"}) {
    EXPECT_EQ(gm.GetTemplates().count(key), 1u) << key;
  }
  // Six keys found once each and a size of six together leave no room for an unexpected entry.
  EXPECT_EQ(gm.GetTemplates().size(), 6u);
  // A key need not be the file name: this wall is filed as BonusWall but comes from the
  // EndLevelWall template.
  EXPECT_EQ(gm.GetTemplates().at("BonusWall")->path(), "Prefabs/EndLevel/EndLevelWall");
  for (const char* key : {"Confetti", "Cloud", "Color", "Wind", "InAir", "GainCoin"}) {
    EXPECT_EQ(gm.GetVfxs().count(key), 1u) << key;
  }
  EXPECT_EQ(gm.GetVfxs().size(), 6u);

  Object& camera = game.Tagged("MainCamera");
  // One child for each effect. They hang on the camera 10 units along its z axis at scale zero, so
  // they are present in the scene while nothing of them can be seen.
  ASSERT_EQ(camera.childCount(), 6u);
  for (std::size_t i = 0; i < camera.childCount(); ++i) {
    EXPECT_EQ(camera.child(i).transform().localPosition(), engine::Vec3(0.0f, 0.0f, 10.0f));
    EXPECT_EQ(camera.child(i).transform().localScale(), engine::Vec3(0.0f));
  }
  // The two runs bracket the tenth of a second: at 0.05 s the six are still there, at 0.15 s they
  // are gone.
  game.h.RunFor(0.05);
  EXPECT_EQ(camera.childCount(), 6u);
  game.h.RunFor(0.1);
  EXPECT_EQ(camera.childCount(), 0u);
}

TEST(StartUp, TheMainMenuSettlesAfterItsFadeIn) {
  BootScene game;
  UI::GUIManager& ui = game.ui();
  // The menu is requested during start-up, but the active state changes only when the fade is
  // through, which happens after 0.3 s and by 0.4 s.
  EXPECT_EQ(ui.guiActiveState, UI::UIState::Preload);
  game.h.RunFor(0.3);
  EXPECT_EQ(ui.guiActiveState, UI::UIState::Preload);
  game.h.RunFor(0.1);
  EXPECT_EQ(ui.guiActiveState, UI::UIState::MainMenu);

  // A state outside the four visible ones is refused, naming the parameter.
  for (int bad : {0, 5, -1}) {
    // 0 and 5 lie just outside the two ends of the accepted range, and -1 covers negative numbers.
    try {
      ui.SetUIState(static_cast<UI::UIState>(bad), true, 0, 1);
      // Reached only when nothing was thrown; without this line an accepted value would pass
      // unnoticed.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const engine::ArgumentOutOfRange& e) {
      EXPECT_EQ(e.parameter(), "uiState");
      EXPECT_EQ(e.value(), bad);
    }
  }
  // A later switch also keeps reporting the old state until it is through: this one still reads
  // MainMenu after 0.7 s and has arrived by 0.8 s.
  ui.SetUIState(UI::UIState::FailLevel, true, 0, 1);
  game.h.RunFor(0.7);
  EXPECT_EQ(ui.guiActiveState, UI::UIState::MainMenu);
  game.h.RunFor(0.1);
  EXPECT_EQ(ui.guiActiveState, UI::UIState::FailLevel);
}

}  // namespace
