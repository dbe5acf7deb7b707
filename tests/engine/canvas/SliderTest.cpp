/*
 * Loads a small canvas holding one slider bar and checks that the value, the notifications and the
 * width of the fill agree. Each test builds its scene through LoadSlider, which also sets the root
 * that FillWidth searches, so it has to run first. Values are then set on the component and read
 * back as pixels of the fill's screen rectangle.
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
    settings["type"] = "Slider";
    settings["fillRect"] = "Fill Area/Fill";
    // Anchors from 0 to 1 with no extra size make a rectangle as large as its parent. The fill
    // area is therefore 400 wide, and a fill's width is 400 times the normalized value.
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
  // For the offset range, (75 - 50) / (150 - 50) is 0.25, so the fill is 100 wide. In the empty
  // range 7 is clamped to 5, and the normalized value is 0 although minimum and maximum are equal.
  // A set that leaves the clamped value where it was notifies nobody.
  const Case cases[] = {
      {"inside the range", {{"maxValue", 100}}, 40, 40, 0.4f, 160, 1},
      {"above the range", {{"maxValue", 100}}, 150, 100, 1, 400, 1},
      {"below the range, where it already was", {{"maxValue", 100}}, -5, 0, 0, 0, 0},
      {"a fraction", json::object(), 0.25f, 0.25f, 0.25f, 100, 1},
      {"whole numbers round down", {{"maxValue", 10}, {"wholeNumbers", true}}, 3.4f, 3, 0.3f, 120, 1},
      {"whole numbers round up", {{"maxValue", 10}, {"wholeNumbers", true}}, 3.6f, 4, 0.4f, 160, 1},
      {"an offset range", {{"minValue", 50}, {"maxValue", 150}}, 75, 75, 0.25f, 100, 1},
      {"an empty range", {{"minValue", 5}, {"maxValue", 5}}, 7, 5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Slider& s = *LoadSlider(c.settings).GetComponent<Slider>();
    std::vector<float> seen;
    // Added after loading, so only the SetValue below is counted.
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s.SetValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.value) << c.name;
    EXPECT_FLOAT_EQ(s.normalizedValue(), c.normalized) << c.name;
    EXPECT_NEAR(FillWidth(), c.fillWidth, 1e-3f) << c.name;
    ASSERT_EQ(static_cast<int>(seen.size()), c.notified) << c.name;
    if (c.notified > 0) {
      EXPECT_FLOAT_EQ(seen.back(), c.value) << c.name;
    }
    // Removes this case's canvas before the next one is loaded.
    h.scene().Destroy(*ui);
  }
}

TEST_F(SliderTest, TheFillShowsTheLoadedValueAndEachDirection) {
  // Loaded inactive, so the fill has to take up the value when the bar is activated: 60 of 100 is
  // 240 pixels.
  Object& bar = LoadSlider({{"maxValue", 100}, {"value", 60}}, false);
  bar.SetActive(true);
  EXPECT_NEAR(FillWidth(), 240, 1e-3f) << "the fill follows the content's value once shown";
  Slider& s = *bar.GetComponent<Slider>();
  int notified = 0;
  s.onValueChanged.AddListener([&](float) { ++notified; });
  s.SetValueWithoutNotify(20);
  EXPECT_NEAR(FillWidth(), 80, 1e-3f);
  s.SetNormalizedValue(0.5f);
  EXPECT_FLOAT_EQ(s.value(), 50);
  // SetValueWithoutNotify moved the fill but not the counter. The one call comes from
  // SetNormalizedValue.
  EXPECT_EQ(notified, 1);

  s.SetDirection(engine::SliderDirection::RightToLeft);
  const engine::Rect fill = Rt(*ui, "Bar/Fill Area/Fill").ScreenRect();
  // Half of 400 is 200, so the fill covers 360 to 560, where 560 is the bar's right end.
  EXPECT_NEAR(fill.x, 360, 1e-3f) << "a right-to-left fill grows from the right end";
  EXPECT_NEAR(fill.width, 200, 1e-3f);

  // A placed copy drives its own fill.
  Object& copy = h.scene().Instantiate(bar, ui);
  // If the copy still pointed at the original's fill, this would shrink that fill from 200 to 0.
  copy.GetComponent<Slider>()->SetValue(0);
  EXPECT_NEAR(FillWidth(), 200, 1e-3f);
  EXPECT_EQ(copy.GetComponent<Slider>()->fillRect(),
            copy.FindPath("Fill Area/Fill")->GetComponent<engine::RectTransform>());
}

}  // namespace
