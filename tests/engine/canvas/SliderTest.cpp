/*
 * Checks that a slider's value, its normalized value, the width of its fill and its change
 * notifications stay in step. LoadSlider builds a 400-pixel bar with the fill stretched inside it,
 * so the expected fill width is 400 times the normalized value. It also sets ui, which FillWidth
 * reads, so it has to run first. One test sets values from a table; the other covers loading,
 * silent changes, direction and copies.
 */
#include "CanvasFixture.h"

#include "engine/canvas/Slider.h"

namespace {

using canvas_test::CanvasRoot;
using canvas_test::Element;
using canvas_test::json;
using engine::Object;
using engine::Slider;

class SliderTest : public canvas_test::CanvasTest {
 public:
  // A 400-pixel bar with its fill inside "Fill Area".
  Object& LoadSlider(json settings, bool active = true) {
    // The settings are taken by value, so adding keys here leaves the caller's table as it was.
    // The fillRect path starts from the bar itself.
    settings["type"] = "Slider";
    settings["fillRect"] = "Fill Area/Fill";
    const json stretch = {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
    json bar = Element(
        "Bar", {{"sizeDelta", {400, 20}}}, json::array({settings}),
        json::array({Element("Fill Area", stretch, json::array(),
                             json::array({Element("Fill", stretch, json::array({{{"type", "Image"}}}))}))}));
    bar["active"] = active;
    ui = &Load(CanvasRoot(json::array({bar})));
    return Find(*ui, "Bar");
  }
  float FillWidth() { return Rt(*ui, "Bar/Fill Area/Fill").ScreenRect().width; }

  Object* ui = nullptr;
};

TEST_F(SliderTest, TheValueIsClampedAndTheFillFollowsIt) {
  struct Case {
    const char* name;
    json settings;
    float set;
    float value, normalized, fillWidth;
    int notified;
  };
  // The last field counts changes, not calls: -5 is clamped to the 0 already held, so nothing is
  // reported. The offset range gives (75 - 50) / (150 - 50) = 0.25, a fill of 100. An empty range
  // has no width to divide by, and its normalized value has to be 0.
  const Case cases[] = {
      {.name = "inside the range",
       .settings = {{"maxValue", 100}},
       .set = 40,
       .value = 40,
       .normalized = 0.4f,
       .fillWidth = 160,
       .notified = 1},
      {.name = "above the range",
       .settings = {{"maxValue", 100}},
       .set = 150,
       .value = 100,
       .normalized = 1,
       .fillWidth = 400,
       .notified = 1},
      {.name = "below the range, where it already was",
       .settings = {{"maxValue", 100}},
       .set = -5,
       .value = 0,
       .normalized = 0,
       .fillWidth = 0,
       .notified = 0},
      {.name = "a fraction",
       .settings = json::object(),
       .set = 0.25f,
       .value = 0.25f,
       .normalized = 0.25f,
       .fillWidth = 100,
       .notified = 1},
      {.name = "whole numbers round down",
       .settings = {{"maxValue", 10}, {"wholeNumbers", true}},
       .set = 3.4f,
       .value = 3,
       .normalized = 0.3f,
       .fillWidth = 120,
       .notified = 1},
      {.name = "whole numbers round up",
       .settings = {{"maxValue", 10}, {"wholeNumbers", true}},
       .set = 3.6f,
       .value = 4,
       .normalized = 0.4f,
       .fillWidth = 160,
       .notified = 1},
      {.name = "an offset range",
       .settings = {{"minValue", 50}, {"maxValue", 150}},
       .set = 75,
       .value = 75,
       .normalized = 0.25f,
       .fillWidth = 100,
       .notified = 1},
      {.name = "an empty range",
       .settings = {{"minValue", 5}, {"maxValue", 5}},
       .set = 7,
       .value = 5,
       .normalized = 0,
       .fillWidth = 0,
       .notified = 0},
  };
  for (const Case& c : cases) {
    Slider& s = *LoadSlider(c.settings).GetComponent<Slider>();
    std::vector<float> seen;
    // Added after loading, so only the SetValue below can be counted.
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.value) << c.name;
    EXPECT_FLOAT_EQ(s.normalizedValue(), c.normalized) << c.name;
    EXPECT_NEAR(FillWidth(), c.fillWidth, 1e-3f) << c.name;
    // Stops the test on a wrong count, because seen.back() needs at least one entry.
    ASSERT_EQ(static_cast<int>(seen.size()), c.notified) << c.name;
    if (c.notified > 0) {
      EXPECT_FLOAT_EQ(seen.back(), c.value) << c.name;
    }
    h.scene().Destroy(*ui);
  }
}

TEST_F(SliderTest, TheFillShowsTheLoadedValueAndEachDirection) {
  Object& bar = LoadSlider({{"maxValue", 100}, {"value", 60}}, false);
  bar.SetActive(true);
  EXPECT_NEAR(FillWidth(), 240, 1e-3f) << "the fill follows the content's value once shown";
  Slider& s = *bar.GetComponent<Slider>();
  int notified = 0;
  s.onValueChanged.AddListener([&](float) { ++notified; });
  s.SetValueWithoutNotify(20);
  // 20 of 100 on 400 pixels is 80: the fill moves even though listeners are not told.
  EXPECT_NEAR(FillWidth(), 80, 1e-3f);
  s.SetNormalizedValue(0.5f);
  EXPECT_FLOAT_EQ(s.value(), 50);
  // The change to 50 is the one counted; the silent one to 20 is not.
  EXPECT_EQ(notified, 1);

  s.SetDirection(engine::SliderDirection::RightToLeft);
  const engine::Rect fill = Rt(*ui, "Bar/Fill Area/Fill").ScreenRect();
  // The bar spans x 160 to 560, so a half fill from the right starts at 360.
  EXPECT_NEAR(fill.x, 360, 1e-3f) << "a right-to-left fill grows from the right end";
  EXPECT_NEAR(fill.width, 200, 1e-3f);

  // A placed copy drives its own fill.
  Object& copy = h.scene().Instantiate(bar, ui);
  copy.GetComponent<Slider>()->SetValue(0);
  // Had the copy kept pointing at the original's fill, its zero would have emptied this one. The
  // reference has to be bound again inside the copy.
  EXPECT_NEAR(FillWidth(), 200, 1e-3f);
  EXPECT_EQ(copy.GetComponent<Slider>()->fillRect(),
            copy.FindPath("Fill Area/Fill")->GetComponent<engine::RectTransform>());
}

}  // namespace
