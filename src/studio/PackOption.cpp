/*
 * Turns a command-line value into a campaign module in the engine. AddTo hangs three steps on the
 * game description: the option's parser stores the value, the options check turns away a scene the
 * pack cannot play in, and the engine-ready hook reads the pack and hands it to InstallPack. The
 * module added there is what AddPackToReport looks up later, so a run without a pack leaves the
 * report as it was.
 */
#include "studio/PackOption.h"

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/storage/DataFolderLock.h"
#include "engine/storage/FilePreferences.h"
#include "game/LevelManager.h"
#include "game/PackCampaign.h"
#include "studio/Pack.h"

void PackOption::AddTo(engine::GameDescription& game) {
  // In a browser, ?pack=Tutorial.
  game.options
      .emplace_back("--pack", "NAME|DIR",
                    "play a pack of designs: content/Levels/NAME, or the folder DIR (docs/levels.md)",
                    [this](const std::string& value) {
                      if (!value_.empty()) throw engine::UsageError("--pack is given twice");
                      // An empty value_ stands for "no pack asked for" in the check above and in
                      // both hooks below, so an empty argument is refused rather than stored.
                      if (value.empty())
                        throw engine::UsageError("--pack expects the name or folder of a pack, got ''");
                      value_ = value;
                    })
      .OnPage("pack");
  // Assigning a hook replaces the one set before, so the earlier one is copied into the new one
  // and called from it; onEngineReady is treated the same way.
  auto check = game.checkOptions;
  game.checkOptions = [this, check](const engine::AppOptions& options) {
    // A pack's designs are built by the level manager of the game's own scene.
    if (!value_.empty() && !options.scene.empty() && options.scene != "Main")
      throw engine::UsageError("--pack plays in the game's own scene; leave out --scene " + options.scene);
    if (check) check(options);
  };
  auto ready = game.onEngineReady;
  game.onEngineReady = [this, ready](engine::Engine& engine, const engine::AppContext& context) {
    if (ready) ready(engine, context);
    if (value_.empty()) return;
    const Pack pack = ReadPack(FindPack(value_, context.contentDir));
    // Without a lock module the folder counts as free, and the progress is written.
    const auto* lock = engine.FindModule<engine::DataFolderLock>();
    InstallPack(engine, pack, context.dataDir, lock != nullptr && lock->takenByAnother());
  };
}

std::filesystem::path PackProgressFolder(const std::filesystem::path& dataDir, const std::string& packName) {
  return dataDir / "packs" / packName;
}

PackCampaign& InstallPack(engine::Engine& engine, const Pack& pack, const std::filesystem::path& dataDir,
                          bool readOnly) {
  // Only the file name and the grid of each design go on to the campaign; the certified figures
  // stay behind.
  std::vector<PackCampaign::Design> designs;
  designs.reserve(pack.designs.size());
  for (const PackDesign& d : pack.designs)
    designs.push_back({d.fileName, d.design.grid});
  // The same store as the main game's, so that the pack's progress survives a kill or a full disk
  // as that does; only its folder differs.
  auto progress = std::make_unique<engine::FilePreferences>(
      PackProgressFolder(dataDir, pack.name), engine::WallClock{}, nullptr,
      readOnly ? engine::FilePreferences::Access::ReadOnly : engine::FilePreferences::Access::ReadWrite);
  return engine.AddModule(
      std::make_unique<PackCampaign>(pack.name, pack.title, std::move(designs), std::move(progress)));
}

void AddPackToReport(engine::Engine& engine, nlohmann::json& report) {
  const auto* pack = engine.FindModule<PackCampaign>();
  if (pack == nullptr) return;
  nlohmann::json j;
  j["name"] = pack->name();
  j["title"] = pack->title();
  j["designs"] = pack->designs().size();
  // 0 and null stay when the scene has no level manager. Design numbers count from 1, so design 3
  // is designs()[2]; a number outside the pack is reported as it is, with a null file.
  j["design"] = 0;
  j["file"] = nullptr;
  if (const auto* lm = engine.scene().FindWithTag<LevelManager>("LevelManager")) {
    const int design = lm->currentDesign();
    j["design"] = design;
    if (design >= 1 && design <= static_cast<int>(pack->designs().size()))
      j["file"] = pack->designs()[static_cast<std::size_t>(design - 1)].fileName;
  }
  j["prefs"] = pack->progress().Snapshot();
  report["pack"] = j;
}
