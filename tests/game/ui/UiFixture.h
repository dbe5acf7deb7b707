#pragma once

// The real boot scene, loaded headless with the app's modules over a data folder of its own, and
// the ways a player or the game reaches the interface: time passing, keys, presses on buttons.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/canvas/Button.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/Tweens.h"
#include "game/GameplayManager.h"
#include "support/GameScene.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "ui/GUIManager.h"

namespace ui_test {

inline constexpr double Frame = 1.0 / 60.0;

// A phone's screen and the part of it free of notches, in its pixels (origin bottom left).
struct Device {
  int width = 1080, height = 2340;
  engine::Rect safeArea{0, 0, 1080, 2340};
};

class UiScene {
  testing_support::TempDir data_{"ui"};  // outlives the engine that writes into it

 public:
  // `stored`: preference values already on disk before the launch; `edit` changes the boot
  // scene's file as read, before it is built.
  explicit UiScene(const std::map<std::string, int>& stored = {},
                   const std::function<void(nlohmann::json&)>& edit = {}, const Device& device = {}) {
    h.engine().screen().SetDevice(device.width, device.height, device.safeArea);
    testing_support::InstallGameModules(h.engine(), data_.path());
    for (const auto& [key, value] : stored)
      prefs().SetInt(key, value);
    if (edit) {
      const std::string file = std::string(ROLLBRIDGE_CONTENT_DIR) + "/Scenes/Main.json";
      nlohmann::json scene = nlohmann::json::parse(testing_support::ReadFile(file));
      // The scene places its parts from templates: the edit sees them written out in place.
      for (auto& entry : scene["objects"]) {
        if (!entry.contains("template") || entry.size() != 1) continue;
        const std::string part =
            std::string(ROLLBRIDGE_CONTENT_DIR) + "/" + entry["template"].get<std::string>();
        entry = nlohmann::json::parse(testing_support::ReadFile(part + ".json"))["root"];
      }
      edit(scene);
      std::vector<std::unique_ptr<engine::Object>> roots;
      for (std::size_t i = 0; i < scene["objects"].size(); ++i)
        roots.push_back(content().BuildObject(scene["objects"][i], file, "/objects/" + std::to_string(i)));
      h.scene().Load(std::move(roots));
    } else {
      h.scene().Load(content().LoadScene("Scenes/Main"));
    }
    input().BeginFrame();
  }

  testing_support::Harness h;

  engine::Engine& engine() { return h.engine(); }
  engine::Content& content() { return engine().GetModule<engine::Content>(); }
  engine::Preferences& prefs() { return engine().GetModule<engine::Preferences>(); }
  engine::Input& input() { return engine().GetModule<engine::Input>(); }
  engine::Tweens& tweens() { return engine().GetModule<engine::Tweens>(); }
  engine::HeadlessAudioBackend& audio() { return *engine().GetModule<engine::Audio>().headless(); }
  GameplayManager& gameplay() {
    return *engine().scene().FindWithTag("SceneManager")->GetComponent<GameplayManager>();
  }
  engine::Object& canvas() { return *engine().scene().FindWithTag("GUIManager"); }
  UI::GUIManager& ui() { return *canvas().GetComponent<UI::GUIManager>(); }

  // An element by its path of names below the canvas object.
  engine::Object& Find(const std::string& path) {
    engine::Object* o = canvas().FindPath(path);
    if (o == nullptr) throw std::runtime_error("no " + path + " under the canvas");
    return *o;
  }
  engine::Text& TextAt(const std::string& path) { return *Find(path).GetComponent<engine::Text>(); }
  engine::Image& ImageAt(const std::string& path) { return *Find(path).GetComponent<engine::Image>(); }
  const std::string& Label(const std::string& path) { return TextAt(path).text(); }
  // The alpha of the element's image, or of its label when it has no image.
  float Alpha(const std::string& path) {
    engine::Object& o = Find(path);
    if (auto* i = o.GetComponent<engine::Image>()) return i->alpha();
    return o.GetComponent<engine::Text>()->alpha();
  }
  float Scale(const std::string& path) { return Find(path).transform().localScale().x; }
  bool Active(const std::string& path) { return Find(path).activeSelf(); }
  const std::string& CoinCounter() { return Label("SafeArea/CollectibleSection/CollectibleText"); }

  double Now() { return engine().time().time; }
  // Frames until game time has reached t (the frame that crosses it included).
  void RunUntil(double t) {
    while (Now() < t - 1e-6)
      h.Frames(1);
  }
  void RunFor(double seconds) { RunUntil(Now() + seconds); }
  // Runs until the interface has settled in `state`, at most `limit` seconds; the game time then.
  double RunUntilSettled(UI::UIState state, double limit = 5.0) {
    const double end = Now() + limit;
    while (ui().guiActiveState != state && Now() < end)
      h.Frames(1);
    return Now();
  }

  void PressKey(const char* key) {
    input().BeginFrame();
    input().PressKey(key);
    h.Frames(1);
    input().BeginFrame();
  }
  // A finger-free press and release of the primary mouse button at the middle of an element.
  void Tap(const std::string& path) {
    const engine::Rect r = Find(path).GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Vec2 at(r.x + r.width / 2, r.y + r.height / 2);
    input().BeginFrame();
    input().PressMouse(0, at);
    h.Frames(1);
    input().BeginFrame();
    input().ReleaseMouse(0, at);
    h.Frames(1);
    input().BeginFrame();
  }
  void Click(const std::string& path) { Find(path).GetComponent<engine::Button>()->Click(); }

  // Flying coin icons: copies of the counter's icon beside it.
  int FlyingIcons() {
    engine::Object& section = Find("SafeArea/CollectibleSection");
    int n = 0;
    for (std::size_t i = 0; i < section.childCount(); ++i)
      n += section.child(i).name() == "CollectibleIcon" ? 1 : 0;
    return n - 1;
  }
  int Plays(const std::string& clip) {
    int n = 0;
    for (const auto& p : audio().played())
      n += p.clip == clip ? 1 : 0;
    return n;
  }
  int CoinSounds() { return Plays("Sound/SFX/CoinPickup"); }

  std::string ErrorsText() { return h.ErrorsText(); }
};

// A scene whose main menu has settled.
struct MainMenuScene : UiScene {
  explicit MainMenuScene(const std::map<std::string, int>& stored = {}, const Device& device = {})
      : UiScene(stored, {}, device) {
    RunUntilSettled(UI::UIState::MainMenu);
    RunFor(0.5);
  }
};

}  // namespace ui_test
