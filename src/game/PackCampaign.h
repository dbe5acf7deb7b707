#pragma once

// A pack of designs played in place of the five built-in ones (--pack): its designs make the
// level cycle, its progress lives in a store of its own, so that the main game's is never
// touched, and its analytics events carry its name. An engine module, installed before the boot
// scene loads; without one the main game plays.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Module.h"
#include "engine/storage/Preferences.h"
#include "game/Level.h"

namespace engine {
class Engine;
}

class PackCampaign : public engine::Module {
 public:
  struct Design {
    std::string fileName;
    LevelGrid grid;
  };

  // `designs` in the order they are played (at least one); `progress` keeps the pack's coins,
  // stored level and counts under the same keys as the main game's store.
  PackCampaign(std::string name, std::string title, std::vector<Design> designs,
               std::unique_ptr<engine::Preferences> progress);

  const std::string& name() const { return name_; }
  const std::string& title() const { return title_; }
  const std::vector<Design>& designs() const { return designs_; }
  engine::Preferences& progress() const { return *progress_; }

  // The level template (1 to 5) whose colours design `number` (from 1) is built with: the five
  // moods in turn.
  static int MoodOf(int number);
  // The properties of an analytics event of design `number`: the pack's name and the design's file.
  nlohmann::json EventProperties(int number) const;

  // The pack's store saves a frame's changes together at its end, as the main store does.
  void EndFrame() override { progress_->EndFrame(); }

 private:
  std::string name_;
  std::string title_;
  std::vector<Design> designs_;
  std::unique_ptr<engine::Preferences> progress_;
};

// The store the game's progress is read from and written to: the pack's when one is played,
// else the engine's preferences; nullptr when there are none.
engine::Preferences* CampaignPreferences(const engine::Engine& engine);
