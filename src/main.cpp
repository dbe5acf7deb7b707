// Rollbridge: the game's entry point.

#include <string>

#include "autoplay/Autoplay.h"
#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/storage/Analytics.h"
#include "engine/storage/Preferences.h"
#include "game/GameplayManager.h"
#include "game/LevelManager.h"
#include "game/PackCampaign.h"
#include "game/PlayerPreferences.h"
#include "rivals/RivalsReport.h"
#include "roll/RollReport.h"
#include "studio/DesignOption.h"
#include "studio/PackOption.h"
#include "ui/UiReport.h"
#include "wiring/GameIdentity.h"

namespace {

// The progress store, the level standing and the analytics events of the run. Read straight from
// the preferences (a pack's own when one is played), so that writing the report never counts a
// launch of its own. A scene without its managers still gets a report: what is missing is left out.
void ReportGame(engine::Engine& engine, nlohmann::json& report) {
  const engine::Scene& scene = engine.scene();
  nlohmann::json level = nlohmann::json::object();
  if (auto* prefs = CampaignPreferences(engine)) {
    level["stored"] = prefs->GetInt(PlayerPreferences::LEVEL, 1);
    report["launchCount"] = prefs->GetInt(PlayerPreferences::LAUNCH_COUNT, 0);
  }
  if (auto* lm = scene.FindWithTag<LevelManager>("LevelManager")) level["current"] = lm->currentLevel();
  if (auto* gm = scene.FindWithTag<GameplayManager>("SceneManager")) {
    level["real"] = gm->GetBuiltLevel();
    nlohmann::json placed = nlohmann::json::object();
    const auto& counts = gm->GetPlacedPerCellCode();
    for (std::size_t code = 1; code < counts.size(); ++code)
      placed[std::to_string(code)] = counts[code];
    level["placedPerCellCode"] = placed;
    level["groundTiles"] = gm->GetGroundTiles();
    level["bonusWalls"] = gm->GetCurPlacedBonusWall();
    report["run"] = gm->RunReport();
  }
  report["level"] = level;
  report["analytics"] = nlohmann::json::array();
  if (auto* analytics = engine.FindModule<engine::Analytics>()) {
    for (const auto& e : analytics->events())
      report["analytics"].push_back(e);
    // The oldest events let go to keep a long run's memory flat.
    report["analyticsDropped"] = analytics->eventsDropped();
  }
  AddUiToReport(engine, report);
  AddRollToReport(engine, report);
  AddRivalsToReport(engine, report);
  AddPackToReport(engine, report);
}

}  // namespace

int main(int argc, char** argv) {
  engine::GameDescription game;
  DescribeGame(game);
  Autoplay autoplay;
  autoplay.AddTo(game);
  PackOption pack;
  pack.AddTo(game);
  DesignOption design;
  design.AddTo(game, pack.value());
  game.report = [&autoplay](engine::Engine& engine, nlohmann::json& report) {
    ReportGame(engine, report);
    if (autoplay.enabled()) report["autoplay"] = autoplay.Report();
  };
  game.leaveWhenDone = true;
  return engine::RunApp(argc, argv, game);
}
