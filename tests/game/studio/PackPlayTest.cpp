// A pack in the real boot scene: its designs take the five built-in ones' place in the level
// cycle, each with a level mood in turn, its results go to its own store, and its analytics
// events name the pack and the design.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/storage/Analytics.h"
#include "game/GameplayManager.h"
#include "game/LevelManager.h"
#include "game/PackCampaign.h"
#include "studio/Pack.h"
#include "studio/PackOption.h"
#include "support/GameScene.h"
#include "support/Harness.h"
#include "support/Process.h"

namespace {

using testing_support::TempDir;

// A pack of `count` small designs, design n one column wider than design n - 1, so that the grid
// built tells which design it is.
Pack SmallPack(int count) {
  Pack pack;
  pack.name = "Small";
  pack.title = "Small designs";
  for (int n = 1; n <= count; ++n) {
    std::string rows = "title: Design " + std::to_string(n) + "\n";
    rows += "S" + std::string(static_cast<std::size_t>(n), '.') + "\n";
    rows += "o" + std::string(static_cast<std::size_t>(n), '.') + "\n";
    rows += "x" + std::string(static_cast<std::size_t>(n), '.') + "\n";
    const std::string file = "0" + std::to_string(n) + ".design";
    pack.designs.push_back({file, ParseDesign(rows, file), nullptr});
  }
  return pack;
}

class PackScene {
  TempDir data_{"pack-play"};

 public:
  // `stored`: the pack's progress already on disk; `mainStored`: the main game's.
  explicit PackScene(const Pack& pack, const std::map<std::string, int>& stored = {},
                     const std::map<std::string, int>& mainStored = {}) {
    testing_support::InstallGameModules(h.engine(), data_.path());
    for (const auto& [key, value] : mainStored)
      mainPrefs().SetInt(key, value);
    PackCampaign& campaign = InstallPack(h.engine(), pack, data_.path(), false);
    for (const auto& [key, value] : stored)
      campaign.progress().SetInt(key, value);
    h.scene().Load(h.engine().GetModule<engine::Content>().LoadScene("Scenes/Main"));
  }

  testing_support::Harness h;

  const std::string& data() const { return data_.path(); }
  engine::Preferences& mainPrefs() { return h.engine().GetModule<engine::Preferences>(); }
  engine::Preferences& packPrefs() { return h.engine().GetModule<PackCampaign>().progress(); }
  const std::vector<nlohmann::json>& events() { return h.engine().GetModule<engine::Analytics>().events(); }
  GameplayManager& gameplay() { return *h.scene().FindWithTag<GameplayManager>("SceneManager"); }
  LevelManager& levels() { return *h.scene().FindWithTag<LevelManager>("LevelManager"); }
};

TEST(PackPlay, TheStoredLevelPlaysThePacksDesignsInACycleWithTheMoodsInTurn) {
  const struct {
    int designs, stored, design, mood;
  } cases[] = {
      {3, 1, 1, 1},
      {3, 3, 3, 3},
      {3, 4, 1, 1},
      {3, 8, 2, 2},
      // More designs than moods: design 6 takes the first mood again.
      {7, 5, 5, 5},
      {7, 6, 6, 1},
      {7, 7, 7, 2},
      {1, 9, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.designs) + " designs, stored level " + std::to_string(c.stored));
    PackScene game(SmallPack(c.designs), {{"level", c.stored}});
    EXPECT_EQ(game.h.ErrorsText(), "");
    EXPECT_EQ(game.levels().numLevels(), c.designs);
    EXPECT_EQ(game.levels().currentLevel(), c.stored);
    EXPECT_EQ(game.levels().currentDesign(), c.design);
    ASSERT_NE(game.levels().currentGrid(), nullptr);
    EXPECT_EQ(game.levels().currentGrid()->columns(), c.design + 1);
    EXPECT_EQ(game.gameplay().GetBuiltLevel(), c.mood);
    EXPECT_EQ(game.gameplay().GetWorld()->name(), "Level" + std::to_string(c.mood));
    EXPECT_EQ(game.gameplay().GetPlacedPerCellCode()[BonusCell], 1);
  }
}

TEST(PackPlay, AResultGoesToThePacksStoreAndItsEventsNameThePack) {
  const struct {
    const char* what;
    bool win;
    int nextLevel, nextDesign, wins, losses;
  } cases[] = {
      {"a win", true, 3, 1, 1, 0},
      {"a loss", false, 2, 2, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PackScene game(SmallPack(2), {{"level", 2}, {"coin", 10}},
                   {{"level", 4}, {"coin", 500}, {"win_count", 3}, {"launch_count", 7}});
    const nlohmann::json mainBefore = game.mainPrefs().Snapshot();
    game.levels().OnLevelStart();
    game.gameplay().EndSession();
    game.levels().GainCoins(78);
    if (c.win) {
      game.levels().OnLevelSuccess();
    } else {
      game.levels().OnLevelFail();
    }
    game.h.Frames(20);  // the rebuild, 0.2 s later

    EXPECT_EQ(game.packPrefs().GetInt("level", 0), c.nextLevel);
    EXPECT_EQ(game.packPrefs().GetInt("coin", 0), 88);
    EXPECT_EQ(game.packPrefs().GetInt("win_count", 0), c.wins);
    EXPECT_EQ(game.packPrefs().GetInt("lose_count", 0), c.losses);
    EXPECT_EQ(game.packPrefs().GetInt("launch_count", 0), 1);
    EXPECT_EQ(game.mainPrefs().Snapshot(), mainBefore);
    EXPECT_EQ(game.levels().currentDesign(), c.nextDesign);

    ASSERT_EQ(game.events().size(), 2u);
    const nlohmann::json properties = {{"pack", "Small"}, {"design", "02.design"}};
    EXPECT_EQ(game.events()[0]["event"], "level_started");
    EXPECT_EQ(game.events()[0]["levelNumber"], "2");
    EXPECT_EQ(game.events()[0]["properties"], properties);
    EXPECT_EQ(game.events()[1]["event"], "level_finished");
    EXPECT_EQ(game.events()[1]["levelComplete"], c.win);
    EXPECT_EQ(game.events()[1]["properties"], properties);
    EXPECT_EQ(game.h.ErrorsText(), "");
  }
}

TEST(PackPlay, ThePacksProgressLivesInItsOwnFileBesideTheMainOne) {
  PackScene game(SmallPack(2));
  game.levels().OnLevelStart();
  game.gameplay().EndSession();
  game.levels().OnLevelSuccess();
  game.h.Frames(1);  // the frame's changes are saved as it ends
  const std::string file = PackProgressFolder(game.data(), "Small") / "prefs.json";
  EXPECT_EQ(file, game.data() + "/packs/Small/prefs.json");
  const nlohmann::json saved = nlohmann::json::parse(testing_support::ReadFile(file));
  EXPECT_EQ(saved["level"], 2);
  EXPECT_EQ(saved["win_count"], 1);
  EXPECT_EQ(saved["launch_count"], 1);
  // The main game's file is the empty store a first run writes, and stays so.
  EXPECT_EQ(testing_support::ReadFile(game.data() + "/prefs.json"), "{}\n");
}

}  // namespace
