// The interface on the phones it is made for, drawn by the renderer (headless) and measured: on
// every screen of the game no two of its parts overlap, each lies on the screen (what "SafeArea"
// holds inside the safe area), the dim background covers the whole screen, notch included, and
// every label's text fits its box, with the largest numbers the game shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/canvas/Text.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Renderer.h"
#include "game/ui/UiFixture.h"

namespace {

using engine::Rect;
using UI::UIState;
using ui_test::Device;
using ui_test::MainMenuScene;

// The most the interface is asked to show: a coin total of 9,999,999, and level 9,999 (whose path
// shows the boxes 9,996 to 10,000). The success screen pays the largest whole run below it.
constexpr int MostCoins = 9999999;
constexpr int HighestLevel = 9999;
constexpr float PayoutCoins = 2564102;  // at x3.9: 9,999,998 in single precision
constexpr float PayoutMultiplier = 3.9f;

struct DeviceCase {
  friend void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Device device;
};

// One part of a screen: what is drawn at or below these element paths (below the canvas).
struct Part {
  std::string name;
  std::vector<std::string> paths;
};

struct Screen {
  const char* name;
  std::vector<Part> parts;
};

const Part CoinCounter{"coin counter", {"SafeArea/CollectibleSection"}};
const Part RaceLabel{"race position", {"SafeArea/CurrentLevelProgress"}};

const Screen MainMenu{"main menu",
                      {CoinCounter,
                       {"level path", {"SafeArea/LevelsSection"}},
                       {"swipe tutorial", {"SafeArea/ControllerSection"}}}};
const Screen InGame{"in game", {CoinCounter, RaceLabel}};
const Screen Success{
    "success screen",
    {CoinCounter,
     RaceLabel,
     {"title", {"LevelSuccessSection/TitleBg", "LevelSuccessSection/TitleText"}},
     {"multiplier", {"LevelSuccessSection/MultiplierAmountText"}},
     {"earned coins", {"LevelSuccessSection/CollectibleIcon", "LevelSuccessSection/EarnedAmountText"}},
     {"buttons",
      {"LevelSuccessSection/ButtonBg", "LevelSuccessSection/ButtonRewarded",
       "LevelSuccessSection/RewardedIcon", "LevelSuccessSection/ButtonNormal"}}}};
const Screen Failure{"failure screen",
                     {CoinCounter,
                      RaceLabel,
                      {"title", {"LevelFailedSection/TitleBg", "LevelFailedSection/TitleText"}},
                      {"sad face", {"LevelFailedSection/SadFace"}},
                      {"buttons",
                       {"LevelFailedSection/ButtonBg", "LevelFailedSection/ButtonRewarded",
                        "LevelFailedSection/ButtonNormal"}}}};

constexpr const char* DimBackground = "SafeArea/DIMBg";
// The glow behind the chest spins; the bounds of its turned square reach past the screen's edge
// where only its transparent corners are. It still counts for its part's rectangle.
constexpr const char* SpinningShine = "SafeArea/LevelsSection/ShineEffect";

bool Under(const std::string& path, const std::string& part) {
  return path == part || path.rfind(part + "/", 0) == 0;
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.width <= 0 && a.height <= 0) return b;
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
         inner.x + inner.width <= outer.x + outer.width + slack &&
         inner.y + inner.height <= outer.y + outer.height + slack;
}

std::string Text(const Rect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
  return s.str();
}

class Layout : public ::testing::TestWithParam<DeviceCase> {
 protected:
  void SetUp() override {
    game_ = std::make_unique<MainMenuScene>(
        std::map<std::string, int>{{"coin", MostCoins}, {"level", HighestLevel}}, GetParam().device);
    if (renderer().font() == nullptr) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
  }

  MainMenuScene& game() { return *game_; }
  engine::Renderer& renderer() { return game_->engine().GetModule<engine::Renderer>(); }

  // Draws the frame and checks it as the screen `s`, at moments spread over `seconds`.
  void CheckOver(const Screen& s, double seconds) {
    for (double t = 0.0; t <= seconds + 1e-9; t += 0.25) {
      Check(s);
      game().RunFor(0.25);
    }
  }

  void Check(const Screen& s) {
    SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(game().Now()) + " s");
    renderer().Render(0, 0);
    const engine::Screen& screen = game().engine().screen();
    const Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    const Rect safe = screen.safeArea();
    std::vector<Rect> rects(s.parts.size());
    bool dimmed = false;
    for (const engine::CanvasDraw& d : renderer().lastFrame().canvas) {
      const engine::Component* element = d.element.Get();
      if (element == nullptr || d.color.a <= 0.01f || d.drawn.width <= 0.0f || d.drawn.height <= 0.0f)
        continue;
      const std::string path = *element->object().PathBelow(&game().canvas());
      if (path == DimBackground) {
        dimmed = true;
        EXPECT_TRUE(Inside(whole, d.drawn, 0.5f))
            << "the dim background leaves part of the screen undimmed: " << Text(d.drawn);
        continue;
      }
      if (d.kind == "Text") ExpectFits(path, d);
      std::size_t owner = s.parts.size();
      for (std::size_t i = 0; i < s.parts.size() && owner == s.parts.size(); ++i) {
        for (const std::string& p : s.parts[i].paths)
          if (Under(path, p)) owner = i;
      }
      ASSERT_LT(owner, s.parts.size()) << path << " is drawn but belongs to no part of the " << s.name;
      rects[owner] = Union(rects[owner], d.drawn);
      const bool inSafeArea = path.rfind("SafeArea/", 0) == 0;
      if (path == SpinningShine) continue;
      EXPECT_TRUE(Inside(d.drawn, inSafeArea ? safe : whole, 0.5f))
          << path << " at " << Text(d.drawn) << " leaves the " << (inSafeArea ? "safe area" : "screen");
    }
    EXPECT_EQ(dimmed, std::string(s.name).find("screen") != std::string::npos);
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_GT(rects[i].width, 0.0f) << s.parts[i].name << " is not drawn";
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_FALSE(Overlap(rects[i], rects[j])) << s.parts[i].name << " " << Text(rects[i]) << " overlaps "
                                                  << s.parts[j].name << " " << Text(rects[j]);
      }
    }
  }

  // A label's glyphs stay in its box, but for the distance fields' padding around each glyph.
  void ExpectFits(const std::string& path, const engine::CanvasDraw& d) {
    const auto& label = static_cast<const engine::Text&>(*d.element.Get());
    float size = static_cast<float>(label.fontSize());
    for (const engine::TextRun& run : label.Runs())
      size = std::max(size, run.size);
    const float padding = size * engine::FontAtlas::Padding / engine::FontAtlas::RasterSize;
    EXPECT_TRUE(Inside(d.drawn, d.screenRect, padding + 0.5f))
        << path << " \"" << d.text << "\" is drawn at " << Text(d.drawn) << ", out of its box "
        << Text(d.screenRect);
  }

  std::unique_ptr<MainMenuScene> game_;
};

TEST_P(Layout, NoTwoPartsOfAScreenOverlapAndEveryLabelFitsItsBox) {
  UI::GUIManager& ui = game().ui();
  ASSERT_EQ(game().CoinCounter(), std::to_string(MostCoins));
  ASSERT_EQ(game().Label("SafeArea/LevelsSection/LevelBox5/LevelText"), "10000");
  CheckOver(MainMenu, 3.25);  // a whole cycle of the swipe tutorial's hand

  ui.SetUIState(UIState::InGame, true, 0, 1);
  game().RunUntilSettled(UIState::InGame);
  ui.UpdateRacingPos(1);
  CheckOver(InGame, 0.5);

  ui.SetUIState(UIState::SucessLevel, true, PayoutCoins, PayoutMultiplier);
  game().RunUntilSettled(UIState::SucessLevel);
  game().RunFor(2.5);  // the coins have flown in and the normal button has grown
  ASSERT_EQ(game().Label("LevelSuccessSection/EarnedAmountText"), "9,999,998");
  CheckOver(Success, 1.0);

  ui.SetUIState(UIState::MainMenu, true, 0, 1);
  game().RunUntilSettled(UIState::MainMenu);
  ui.SetUIState(UIState::InGame, true, 0, 1);
  game().RunUntilSettled(UIState::InGame);
  ui.SetUIState(UIState::FailLevel, true, 0, 1);
  game().RunUntilSettled(UIState::FailLevel);
  game().RunFor(2.0);
  CheckOver(Failure, 1.0);
  EXPECT_EQ(game().engine().errors().total(), 0u) << game().ErrorsText();
}

INSTANTIATE_TEST_SUITE_P(Phones, Layout,
                         ::testing::Values(DeviceCase{"Default1080x2340", {1080, 2340, {0, 0, 1080, 2340}}},
                                           DeviceCase{"Notched1080x2400", {1080, 2400, {0, 120, 1080, 2160}}},
                                           DeviceCase{"Notched1170x2532", {1170, 2532, {0, 102, 1170, 2289}}},
                                           DeviceCase{"Short1080x1920", {1080, 1920, {0, 0, 1080, 1920}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The coin counter and the level path's boxes over numbers of every width: what fits keeps its size,
// what does not shrinks, never leaving its box or reaching the counter's coin icon.
TEST(LabelsThatGrow, HoldTheirNumbersFromOneDigitToTheMost) {
  struct Case {
    int coins, level;
    bool counterShrinks, lastBoxShrinks;  // the fifth box holds the widest number
  };
  const Case cases[] = {
      {.coins = 7, .level = 1, .counterShrinks = false, .lastBoxShrinks = false},
      {.coins = 78, .level = 12, .counterShrinks = false, .lastBoxShrinks = false},
      {.coins = 1234, .level = 94, .counterShrinks = false, .lastBoxShrinks = false},
      {.coins = 12345, .level = 999, .counterShrinks = true, .lastBoxShrinks = true},
      {.coins = 1234567, .level = 1000, .counterShrinks = true, .lastBoxShrinks = true},
      {.coins = MostCoins, .level = HighestLevel, .counterShrinks = true, .lastBoxShrinks = true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins, level " + std::to_string(c.level));
    MainMenuScene game({{"coin", c.coins}, {"level", c.level}});
    auto& renderer = game.engine().GetModule<engine::Renderer>();
    if (renderer.font() == nullptr) GTEST_SKIP() << "DejaVu Sans is not installed (fonts-dejavu-core)";
    ASSERT_EQ(game.CoinCounter(), std::to_string(c.coins));
    renderer.Render(0, 0);
    const engine::CanvasDraw *counter = nullptr, *icon = nullptr;
    std::vector<const engine::CanvasDraw*> boxes;
    for (const engine::CanvasDraw& d : renderer.lastFrame().canvas) {
      const std::string path = *d.element.Get()->object().PathBelow(&game.canvas());
      if (path == "SafeArea/CollectibleSection/CollectibleText") counter = &d;
      if (path == "SafeArea/CollectibleSection/CollectibleIcon") icon = &d;
      if (path.find("/LevelText") != std::string::npos) boxes.push_back(&d);
    }
    ASSERT_TRUE(counter != nullptr && icon != nullptr);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_FALSE(Overlap(counter->drawn, icon->drawn))
        << Text(counter->drawn) << " over the icon " << Text(icon->drawn);
    EXPECT_EQ(counter->textScale < 1.0f, c.counterShrinks) << counter->textScale;
    EXPECT_EQ(boxes[4]->textScale < 1.0f, c.lastBoxShrinks) << boxes[4]->text << " " << boxes[4]->textScale;
    for (const engine::CanvasDraw* label : boxes) {
      const Rect box =
          label->element.Get()->object().parent()->GetComponent<engine::RectTransform>()->ScreenRect();
      EXPECT_TRUE(Inside(label->drawn, box, 0.5f))
          << label->text << " " << Text(label->drawn) << " spills out of " << Text(box);
    }
  }
}

}  // namespace
