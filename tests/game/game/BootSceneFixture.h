#pragma once

// The game's real boot scene, loaded headless from the build's content folder with the engine's
// modules installed as the app installs them, over a data folder of its own.

#include <map>
#include <memory>
#include <string>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/resources/Content.h"
#include "engine/storage/Analytics.h"
#include "engine/storage/Preferences.h"
#include "game/GameplayManager.h"
#include "game/LevelManager.h"
#include "support/GameScene.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "ui/GUIManager.h"

namespace levels_test {

class BootScene {
  testing_support::TempDir data_{"levels"};  // outlives the engine that writes into it

 public:
  // `stored`: preference values already on disk before the launch; `contentDir`: the content
  // folder, the build's own unless a test made a changed copy.
  explicit BootScene(const std::map<std::string, int>& stored = {},
                     const std::string& contentDir = ROLLBRIDGE_CONTENT_DIR) {
    testing_support::InstallGameModules(h.engine(), data_.path(), contentDir);
    for (const auto& [key, value] : stored)
      prefs().SetInt(key, value);
    h.scene().Load(content().LoadScene("Scenes/Main"));
  }

  testing_support::Harness h;

  engine::Engine& engine() { return h.engine(); }
  engine::Scene& scene() { return h.scene(); }
  engine::Content& content() { return engine().GetModule<engine::Content>(); }
  engine::Preferences& prefs() { return engine().GetModule<engine::Preferences>(); }
  const std::vector<nlohmann::json>& events() { return engine().GetModule<engine::Analytics>().events(); }
  GameplayManager& gameplay() { return *Tagged("SceneManager").GetComponent<GameplayManager>(); }
  LevelManager& levels() { return *Tagged("LevelManager").GetComponent<LevelManager>(); }
  UI::GUIManager& ui() { return *Tagged("GUIManager").GetComponent<UI::GUIManager>(); }
  engine::VirtualCamera& vcam() { return *Tagged("VCAM").GetComponent<engine::VirtualCamera>(); }
  engine::Object& Tagged(const char* tag) {
    engine::Object* o = scene().FindWithTag(tag);
    if (o == nullptr) throw std::runtime_error(std::string("no object tagged ") + tag);
    return *o;
  }
  std::string ErrorsText() { return h.ErrorsText(); }
};

}  // namespace levels_test
