#pragma once

// --pack NAME|DIR on the game's command line (and ?pack=NAME on the browser's page): the designs
// of a pack (content/Levels/NAME, else the folder DIR) are played in the level cycle in place of
// the five built-in ones. The pack is read whole before the boot scene loads, so a pack that
// cannot be read stops the run before anything is played or stored (exit code 1, naming the file
// and the place in it). Its progress lives in <data folder>/packs/<pack name>/prefs.json, apart
// from the main game's prefs.json, which a pack's run never touches.

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
struct GameDescription;
}  // namespace engine
struct Pack;
class PackCampaign;

class PackOption {
 public:
  // Adds --pack to the game's command line; when it is given, installs the pack as the engine
  // is ready. The object must outlive the run.
  void AddTo(engine::GameDescription& game);
  const std::string& value() const { return value_; }

 private:
  std::string value_;
};

// Where a pack's progress lives in a data folder.
std::filesystem::path PackProgressFolder(const std::filesystem::path& dataDir, const std::string& packName);

// Installs `pack` in the engine as the campaign to play, its progress stored under dataDir
// (read only, never written, when another game holds the folder: `readOnly`).
PackCampaign& InstallPack(engine::Engine& engine, const Pack& pack, const std::filesystem::path& dataDir,
                          bool readOnly);

// The pack being played, for the run report: its name, title, folder, designs, the design
// standing and the pack's stored progress. Nothing when no pack plays.
void AddPackToReport(engine::Engine& engine, nlohmann::json& report);
