// The game as a player sees it: screenshots of the real executable, drawn with OpenGL in an
// offscreen context, read pixel by pixel. Where an element of the interface lies is taken from the
// boot scene laid out in this process, and the colours to look for from the content files, so the
// pictures are checked against what the game was told to show.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/Autoplay.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Assets.h"
#include "game/PlayerPreferences.h"
#include "support/Process.h"
#include "support/RunScene.h"

namespace {

using testing_support::ProcessOptions;
using testing_support::ReadFile;
using testing_support::RunProcess;
using testing_support::TempDir;
using testing_support::WriteFile;

// Colours in 8-bit channels, as the picture stores them.
struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb FromUnit(float r, float g, float b) {
  return {255.0f * r, 255.0f * g, 255.0f * b};
}

Rgb FromJson(const nlohmann::json& c) {
  return FromUnit(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>());
}

bool Near(const Rgb& a, const Rgb& b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

std::string Show(const Rgb& c) {
  std::ostringstream s;
  s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  return s.str();
}

// A screenshot, addressed as the game addresses its screen: x to the right, y upwards from the
// bottom row.
class Picture {
 public:
  explicit Picture(const std::string& file) : png_(engine::DecodePng(engine::ReadFileBytes(file), file)) {}
  int width() const { return png_.width; }
  int height() const { return png_.height; }
  Rgb At(int x, int y) const {
    const std::size_t i =
        4 * (static_cast<std::size_t>(height() - 1 - y) * static_cast<std::size_t>(width()) +
             static_cast<std::size_t>(x));
    return {static_cast<float>(png_.rgba[i]), static_cast<float>(png_.rgba[i + 1]),
            static_cast<float>(png_.rgba[i + 2])};
  }
  // Pixels inside the rectangle (screen pixels) within `tolerance` of `colour` on every channel.
  int Count(const engine::Rect& r, const Rgb& colour, float tolerance) const {
    int n = 0;
    ForEach(r, [&](int, int, const Rgb& p) { n += Near(p, colour, tolerance); });
    return n;
  }
  template <class F>
  void ForEach(const engine::Rect& r, F f) const {
    const int x0 = std::max(0, static_cast<int>(std::floor(r.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(r.y)));
    const int x1 = std::min(width(), static_cast<int>(std::ceil(r.x + r.width)));
    const int y1 = std::min(height(), static_cast<int>(std::ceil(r.y + r.height)));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x)
        f(x, y, At(x, y));
    }
  }
  engine::Rect Whole() const { return {0, 0, static_cast<float>(width()), static_cast<float>(height())}; }

 private:
  engine::Sprite png_;
};

// Under the sanitizers: the X, D-Bus and GL libraries that an OpenGL context loads keep
// allocations of their own to the end, from code unloaded by then, which no suppression can name.
// Leak checking stays on for every run without OpenGL.
ProcessOptions DisplayLibrariesAllowedToLeak() {
  ProcessOptions o;
  o.setEnv = {{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"}};
  return o;
}

// Runs the game headless and returns its screenshot taken at game time `at`.
Picture Screenshot(TempDir& dir, const std::string& name, double at, std::vector<std::string> args) {
  const std::string file = dir / (name + ".png");
  args.insert(args.begin(),
              {ROLLBRIDGE_EXE, "--headless", "--strict", "--screenshot", file, "--at", std::to_string(at)});
  const auto r = RunProcess(args, DisplayLibrariesAllowedToLeak());
  if (r.exitCode != 0)
    throw std::runtime_error(name + ": the game exited with " + std::to_string(r.exitCode) + ": " + r.err);
  return Picture(file);
}

nlohmann::json Content(const std::string& path) {
  return nlohmann::json::parse(ReadFile(std::string(ROLLBRIDGE_CONTENT_DIR) + "/" + path + ".json"));
}

// A level's sky as its mood makes it: with auto colouring (the default) the top is the main mood
// colour and the bottom the main colour's saturation divided by 3.5 (each channel moves towards
// the brightest one, to 1 / 3.5 of its distance); otherwise the colours stored in the level file.
struct Sky {
  Rgb top, bottom;
};
Sky LevelSky(int level) {
  const nlohmann::json root = Content("Prefabs/Level/Level" + std::to_string(level))["root"];
  for (const auto& c : root["components"]) {
    if (c["type"] != "LevelMood") continue;
    if (!c.value("autoColorize", true)) return {FromJson(c["skyTopColor"]), FromJson(c["skyBottomColor"])};
    const nlohmann::json& m = c["moodMain"];
    const float r = m[0], g = m[1], b = m[2];
    const float v = std::max({r, g, b});
    const auto towardsWhite = [v](float x) { return v - (v - x) / 3.5f; };
    return {FromUnit(r, g, b), FromUnit(towardsWhite(r), towardsWhite(g), towardsWhite(b))};
  }
  throw std::runtime_error("level " + std::to_string(level) + " has no LevelMood");
}

// The character's colours: the lit and the shaded tone of its body and of its head.
std::vector<Rgb> CharacterColours() {
  std::vector<Rgb> out;
  for (const char* material : {"Materials/PlayerBody", "Materials/PlayerHead"}) {
    const nlohmann::json colours = Content(material)["colors"];
    out.push_back(FromJson(colours["_Color"]));
    out.push_back(FromJson(colours["_ColorDimCurve"]));
  }
  return out;
}

struct Found {
  int count = 0;
  float x = 0, y = 0;   // centroid
  engine::Rect bounds;  // of every pixel found
};

Found FindCharacter(const Picture& p) {
  const std::vector<Rgb> colours = CharacterColours();
  Found f;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  p.ForEach(p.Whole(), [&](int x, int y, const Rgb& c) {
    for (const Rgb& k : colours) {
      if (!Near(c, k, 3.0f)) continue;
      ++f.count;
      f.x += static_cast<float>(x);
      f.y += static_cast<float>(y);
      x0 = std::min(x0, static_cast<float>(x));
      y0 = std::min(y0, static_cast<float>(y));
      x1 = std::max(x1, static_cast<float>(x));
      y1 = std::max(y1, static_cast<float>(y));
      return;
    }
  });
  if (f.count > 0) {
    f.x /= static_cast<float>(f.count);
    f.y /= static_cast<float>(f.count);
    f.bounds = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  return f;
}

// Where the interface puts one of its elements on the default 1080 × 2340 phone (720 × 1560 game
// pixels, as the screenshots are taken), and the colour of its text.
struct Element {
  engine::Rect rect;
  Rgb colour;
};
Element InterfaceElement(const std::string& path) {
  run_test::RunScene game;
  game.Frames(2);
  const engine::Object* o = game.Tagged("GUIManager").FindPath(path);
  if (o == nullptr) throw std::runtime_error("the interface has no " + path);
  const engine::Color& c = o->GetComponent<engine::Text>()->color();
  return {o->GetComponent<engine::RectTransform>()->ScreenRect(), FromUnit(c.r, c.g, c.b)};
}

TEST(Render, TheMainMenuShowsTheSkyTheCharacterAndTheSwipeCaption) {
  TempDir dir("render-menu");
  // The caption breathes between alphas 1 and 0.5 from 0.6 s on; at 1.6 s it is back at 1.
  const Picture menu = Screenshot(dir, "menu", 1.6, {"--seconds", "1.7", "--data-dir", dir / "data"});
  ASSERT_EQ(menu.width(), 720);
  ASSERT_EQ(menu.height(), 1560);

  // The sky of design 1's mood: its top colour along the top row where the level leaves the sky
  // open, its bottom colour along the whole bottom row, and never the other way round.
  const Sky sky = LevelSky(1);
  const engine::Rect top{0, 1559, 720, 1}, bottom{0, 0, 720, 1};
  EXPECT_GE(menu.Count(top, sky.top, 2.0f), 72)
      << "top " << Show(sky.top) << ", seen " << Show(menu.At(719, 1559));
  EXPECT_EQ(menu.Count(bottom, sky.bottom, 2.0f), 720)
      << "bottom " << Show(sky.bottom) << ", seen " << Show(menu.At(0, 0));
  EXPECT_EQ(menu.Count(top, sky.bottom, 2.0f), 0);
  EXPECT_EQ(menu.Count(bottom, sky.top, 2.0f), 0);

  // The character: its colours in one small patch within the middle third of the screen.
  const Found character = FindCharacter(menu);
  EXPECT_GE(character.count, 200);
  EXPECT_LE(character.bounds.width, 100.0f);
  EXPECT_LE(character.bounds.height, 100.0f);
  EXPECT_NEAR(character.x, 360.0f, 120.0f);
  EXPECT_NEAR(character.y, 780.0f, 260.0f);

  // "SWIPE TO PLAY": pixels of the caption's colour inside its rectangle, across its width; and
  // none there at 0.1 s, when the caption has only begun to fade in.
  const Element caption = InterfaceElement("SafeArea/ControllerSection/Text");
  const engine::Rect& r = caption.rect;
  const engine::Rect left{r.x, r.y, r.width / 2, r.height},
      right{r.x + r.width / 2, r.y, r.width / 2, r.height};
  EXPECT_GE(menu.Count(left, caption.colour, 12.0f), 500);
  EXPECT_GE(menu.Count(right, caption.colour, 12.0f), 500);
  const Picture early = Screenshot(dir, "early", 0.1, {"--seconds", "0.2", "--data-dir", dir / "data-early"});
  EXPECT_EQ(early.Count(r, caption.colour, 12.0f), 0);
}

TEST(Render, ASwipeRightMovesTheCharacterRightOnTheScreen) {
  // Design 4, whose first move is open to the right: three cells from column 5 to column 2.
  TempDir dir("render-swipe");
  WriteFile(dir / "data/prefs.json", R"({"level": 4})");
  const std::string replay = dir / "right.replay";
  WriteFile(replay, "{\"t\": 1, \"swipe\": \"Right\"}\n{\"t\": 2, \"end\": true}\n");
  const std::string report = dir / "report.json";
  const Picture before = Screenshot(dir, "before", 1.0, {"--replay", replay, "--data-dir", dir / "data"});
  WriteFile(dir / "data2/prefs.json", R"({"level": 4})");
  const Picture after =
      Screenshot(dir, "after", 1.3, {"--replay", replay, "--data-dir", dir / "data2", "--report", report});

  const Found a = FindCharacter(before), b = FindCharacter(after);
  ASSERT_GE(a.count, 200);
  ASSERT_GE(b.count, 200);
  EXPECT_NEAR(a.x, 360.0f, 120.0f);
  // The camera turns after the character a little late, so the move shows on the screen.
  EXPECT_GE(b.x - a.x, 30.0f) << "before " << a.x << ", after " << b.x;
  // The character went towards -z, the screen's right as the camera looks along +x.
  const auto j = nlohmann::json::parse(ReadFile(report));
  EXPECT_LT(j["run"]["player"]["position"][2].get<float>(), 2.5f) << j["run"].dump();
}

// The recorded press of the success screen's button: the last press of an autoplayed level.
double LastPressTime(const std::string& replay) {
  double t = -1;
  std::istringstream lines(ReadFile(replay));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto j = nlohmann::json::parse(line);
    if (j.value("mouse", "") == "down") t = j["t"].get<double>();
  }
  return t;
}

TEST(Render, TheSuccessScreenShowsTheMultiplier) {
  TempDir dir("render-success");
  const std::string replay = dir / "won.replay", report = dir / "report.json";
  const auto played = RunProcess({ROLLBRIDGE_EXE, "--headless", "--autoplay", "--levels", "1", "--strict",
                                  "--data-dir", dir / "data", "--record", replay, "--report", report});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const auto level = nlohmann::json::parse(ReadFile(report))["autoplay"]["played"][0];
  ASSERT_EQ(level["result"], "won");
  // The screen has settled by the time the autoplay presses a button; a quarter of a second
  // before that press it stands complete. Five seconds before, the level has just been won.
  const double press = LastPressTime(replay);
  ASSERT_GT(press, 5.0);
  const Picture shown = Screenshot(dir, "success", press - 0.25, {"--autoplay", "--data-dir", dir / "data2"});
  const Picture won = Screenshot(dir, "won", press - 5.0, {"--autoplay", "--data-dir", dir / "data3"});

  const Element multiplier = InterfaceElement("LevelSuccessSection/MultiplierAmountText");
  EXPECT_GE(shown.Count(multiplier.rect, multiplier.colour, 12.0f), 1000) << Show(multiplier.colour);
  EXPECT_EQ(won.Count(multiplier.rect, multiplier.colour, 12.0f), 0);
}

// A frame costs at most this many draw calls, level and interface together: the boxes are drawn
// instanced, and the interface's images and labels, like the world's labels and particles, from
// one atlas, so that each list of quads is one draw.
constexpr int MostDrawCalls = 15;

TEST(Render, Design4IsDrawnInAtMostFifteenDrawCallsThroughoutARun) {
  run_test::RunScene run({{PlayerPreferences::LEVEL, 4}});
  engine::Renderer& renderer = run.engine().GetModule<engine::Renderer>();
  Autoplay autoplay(1);
  int most = 0, frames = 0;
  std::size_t instancesAtStart = 0;
  // From the main menu through the run and the win to the success screen and the next level.
  for (int frame = 0; frame < 60 * 120 && !autoplay.finished(); ++frame) {
    run.Frame([&](engine::Input&) { autoplay.BeforeFrame(run.engine()); });
    renderer.Render(0, 0);
    most = std::max(most, renderer.drawCalls());
    ++frames;
    if (instancesAtStart == 0 && run.gameplay().GetWorld() != nullptr)
      instancesAtStart = renderer.lastFrame().InstanceCount();
  }
  ASSERT_TRUE(autoplay.finished());
  ASSERT_FALSE(autoplay.failed());
  EXPECT_EQ(autoplay.played().at(0).design, 4);
  EXPECT_LE(most, MostDrawCalls) << "over " << frames << " frames";
  // And the level was all there: its 122 + 86 + 294 + 30 walls, each one instance at least.
  EXPECT_GE(instancesAtStart, 532u);
}

// Each screen of the interface, from the moment it is asked for through its entrance and for a
// while after it settled, every frame within the bound, its canvas in one draw.
TEST(Render, EveryScreenOfTheInterfaceIsDrawnInAtMostFifteenDrawCalls) {
  using UI::UIState;
  const struct {
    const char* name;
    UIState screen;
    std::function<void(run_test::RunScene&)> askFor;
  } cases[] = {
      {"main menu", UIState::MainMenu, [](run_test::RunScene&) {}},
      {"in game", UIState::InGame,
       [](run_test::RunScene& run) {
         run.Settle();
         run.Swipe(Direction::Right);
       }},
      {"success", UIState::SucessLevel,
       [](run_test::RunScene& run) {
         Autoplay autoplay(1);
         for (int i = 0; i < 60 * 120 && run.ui().guiActiveState != UIState::SucessLevel; ++i)
           run.Frame([&](engine::Input&) { autoplay.BeforeFrame(run.engine()); });
       }},
      {"failure", UIState::FailLevel,
       [](run_test::RunScene& run) {
         run.Settle();
         run.Swipe(Direction::Right);
         run.gameplay().Die();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_test::RunScene run;
    engine::Renderer& renderer = run.engine().GetModule<engine::Renderer>();
    c.askFor(run);
    int most = 0, mostCanvasDraws = 0;
    std::size_t mostElements = 0;
    for (int frame = 0; frame < 4 * 60; ++frame) {
      run.Frame();
      renderer.Render(0, 0);
      const engine::RenderFrame& f = renderer.lastFrame();
      most = std::max(most, renderer.drawCalls());
      mostCanvasDraws = std::max(mostCanvasDraws, static_cast<int>(f.screen.batches.size()));
      mostElements = std::max(mostElements, f.canvas.size());
    }
    EXPECT_EQ(run.ui().guiActiveState, c.screen) << UI::UIStateName(run.ui().guiActiveState);
    EXPECT_LE(most, MostDrawCalls);
    EXPECT_EQ(mostCanvasDraws, 1);
    EXPECT_GE(mostElements, 10u) << "the screen's images and labels were drawn";
    EXPECT_EQ(run.engine().errors().total(), 0u) << run.ErrorsText();
  }
}

}  // namespace
