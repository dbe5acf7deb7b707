/*
 * Checks how rectangles follow from anchors, pivots, positions and sizes, and that the values read
 * back agree. A test builds a tree on the fixture's 720 x 1560 screen or on another size, then
 * compares screen rectangles, world positions or anchored positions with numbers worked out by
 * hand. The origin is at the lower left and y grows upwards. A rectangle depends on its parent's,
 * so some tests also change a parent, the screen or a transform and look at what follows.
 */
#include "CanvasFixture.h"

#include <functional>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"

namespace {

using canvas_test::CanvasRoot;
using canvas_test::Element;
using canvas_test::json;
using canvas_test::Near;
using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

class LayoutTest : public canvas_test::CanvasTest {};

struct Device {
  int width, height;  // device pixels
  float gameHeight;   // at 720 wide
};
// Heights follow from 2340 * 720 / 1080 = 1560 and 1920 * 720 / 1080 = 1280. With two shapes of
// screen, a result that fits just one height is caught on the other.
const Device Devices[] = {{1080, 2340, 1560}, {1080, 1920, 1280}};

// An expected screen rectangle as fractions of the screen plus pixels.
struct Expect {
  float fx, fy, fw, fh;
  float px, py, pw, ph;
  // The fractions carry what comes from the anchors, the pixels what stays the same on every
  // screen. {0.5, 1, 0, 0, -150, -160, 300, 80} on 720 x 1560 gives (210, 1400, 300, 80).
  Rect On(float w, float hgt) const { return {fx * w + px, fy * hgt + py, fw * w + pw, fh * hgt + ph}; }
};

struct RectCase {
  const char* name;
  json rect;
  Expect expect;
};

// In the top centre case the pivot sits 120 below the top edge and half of the 80-high box reaches
// 40 further down, hence -160. On a stretched axis sizeDelta is added to the span between the
// anchors, so -40 leaves 20 free on each side of a centred pivot. Fields left out of the JSON fall
// back to defaults, which the expectations take as centred anchors and a centred pivot.
const RectCase RectCases[] = {
    {.name = "top centre",
     .rect = {{"anchorMin", {0.5, 1}},
              {"anchorMax", {0.5, 1}},
              {"anchoredPosition", {0, -120}},
              {"sizeDelta", {300, 80}}},
     .expect = {0.5f, 1, 0, 0, -150, -160, 300, 80}},
    {.name = "lower left corner, pivot at its corner",
     .rect = {{"anchorMin", {0, 0}},
              {"anchorMax", {0, 0}},
              {"pivot", {0, 0}},
              {"anchoredPosition", {20, 30}},
              {"sizeDelta", {100, 50}}},
     .expect = {0, 0, 0, 0, 20, 30, 100, 50}},
    {.name = "upper right corner, pivot at its corner",
     .rect = {{"anchorMin", {1, 1}},
              {"anchorMax", {1, 1}},
              {"pivot", {1, 1}},
              {"anchoredPosition", {-10, -10}},
              {"sizeDelta", {200, 100}}},
     .expect = {1, 1, 0, 0, -210, -110, 200, 100}},
    {.name = "stretched over the screen",
     .rect = {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
     .expect = {0, 0, 1, 1, 0, 0, 0, 0}},
    {.name = "stretched with margins",
     .rect = {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-40, -100}}},
     .expect = {0, 0, 1, 1, 20, 50, -40, -100}},
    {.name = "bar along the bottom",
     .rect = {{"anchorMin", {0, 0}},
              {"anchorMax", {1, 0}},
              {"pivot", {0.5, 0}},
              {"anchoredPosition", {0, 10}},
              {"sizeDelta", {-20, 60}}},
     .expect = {0, 0, 1, 0, 10, 10, -20, 60}},
    {.name = "centre anchor, pivot upper left",
     .rect = {{"pivot", {0, 1}}, {"sizeDelta", {100, 40}}},
     .expect = {0.5f, 0.5f, 0, 0, 0, -40, 100, 40}},
    {.name = "stretched pivot moves the reference point",
     .rect = {{"anchorMin", {0, 0.5}},
              {"anchorMax", {1, 0.5}},
              {"pivot", {0, 0.5}},
              {"anchoredPosition", {5, 0}},
              {"sizeDelta", {-10, 20}}},
     .expect = {0, 0.5f, 1, 0, 5, -10, -10, 20}},
};

TEST_F(LayoutTest, ElementsSitWhereTheirAnchorsPivotsAndSizesSay) {
  for (const Device& d : Devices) {
    UseDevice(d.width, d.height);
    json children = json::array();
    for (std::size_t i = 0; i < std::size(RectCases); ++i)
      children.push_back(Element("E" + std::to_string(i), RectCases[i].rect));
    engine::Object& ui = Load(CanvasRoot(children));
    auto& canvas = *ui.GetComponent<engine::Canvas>();
    EXPECT_TRUE(Near(canvas.size(), Vec2(720, d.gameHeight)));
    EXPECT_TRUE(Near(canvas.pixelRect(), {0, 0, 720, d.gameHeight}));
    // The canvas's world position is the screen's centre, so world positions are screen pixels.
    EXPECT_EQ(ui.transform().position(), Vec3(360, d.gameHeight / 2, 0));
    for (std::size_t i = 0; i < std::size(RectCases); ++i) {
      const RectCase& c = RectCases[i];
      RectTransform& rt = Rt(ui, "E" + std::to_string(i));
      const Rect want = c.expect.On(720, d.gameHeight);
      EXPECT_TRUE(Near(rt.ScreenRect(), want)) << c.name << " on 720 x " << d.gameHeight;
      const Vec3 world = rt.transform().position();
      const Vec2 pivot = rt.pivot();
      // Lower left plus pivot times size is the pivot's point. Top centre on the taller screen
      // gives 210 + 0.5 * 300 = 360 and 1400 + 0.5 * 80 = 1440.
      EXPECT_TRUE(Near(Vec2(world), Vec2(want.x + pivot.x * want.width, want.y + pivot.y * want.height)))
          << c.name << ": the world position is the pivot's screen position";
      // Content may leave the position out, and then it has to read back as zero.
      const auto anchored = c.rect.value("anchoredPosition", std::vector<float>{0, 0});
      EXPECT_TRUE(Near(rt.anchoredPosition(), Vec2(anchored[0], anchored[1]))) << c.name;
    }
    h.scene().Destroy(ui);
  }
}

TEST_F(LayoutTest, ACanvasWithoutARectangleOfItsOwnLaysOutTheSame) {
  engine::Object& ui = Load({{"name", "Canvas"},
                             {"components", json::array({{{"type", "Canvas"}}})},
                             {"children", json::array({Element("E", RectCases[0].rect)})}});
  EXPECT_TRUE(Near(Rt(ui, "E").ScreenRect(), RectCases[0].expect.On(720, 1560)));
}

TEST_F(LayoutTest, NestedRectanglesAreLaidOutInTheirParents) {
  // A panel with its pivot in a corner, a header along its top, a button centred in the header.
  const json button = Element("Button", {{"sizeDelta", {120, 40}}, {"anchoredPosition", {10, 0}}});
  const json header = Element("Header",
                              {{"anchorMin", {0, 1}},
                               {"anchorMax", {1, 1}},
                               {"pivot", {0.5, 1}},
                               {"anchoredPosition", {0, -5}},
                               {"sizeDelta", {-20, 60}}},
                              json::array(), json::array({button}));
  const json panel = Element("Panel",
                             {{"anchorMin", {0.5, 0.5}},
                              {"anchorMax", {0.5, 0.5}},
                              {"pivot", {0, 0}},
                              {"anchoredPosition", {-200, -100}},
                              {"sizeDelta", {400, 300}}},
                             json::array(), json::array({header}));
  engine::Object& ui = Load(CanvasRoot(json::array({panel})));
  // Panel: lower left at the centre (360, 780) minus (200, 100).
  EXPECT_TRUE(Near(Rt(ui, "Panel").ScreenRect(), {160, 680, 400, 300}));
  // The panel's top is 980; less 5 and less the height of 60 gives 915. The width is 400 - 20, so
  // x starts 10 in from the panel's 160.
  EXPECT_TRUE(Near(Rt(ui, "Panel/Header").ScreenRect(), {170, 915, 380, 60}));
  // The header's centre (360, 945) moved 10 to the right is (370, 945), less half of 120 x 40.
  EXPECT_TRUE(Near(Rt(ui, "Panel/Header/Button").ScreenRect(), {310, 925, 120, 40}));
  // This one is relative to the element's own pivot, here its top centre, so y runs from -60 to 0.
  EXPECT_TRUE(Near(Rt(ui, "Panel/Header").rect(), {-190, -60, 380, 60}));

  // A larger panel resizes the stretched header and moves the button with it.
  Rt(ui, "Panel").SetSizeDelta({500, 300});
  // No frame runs in between, so the children's rectangles have to be up to date as soon as they
  // are read. The header's centre moves from 360 to 410, and the button's from 370 to 420.
  EXPECT_TRUE(Near(Rt(ui, "Panel/Header").ScreenRect(), {170, 915, 480, 60}));
  EXPECT_TRUE(Near(Rt(ui, "Panel/Header/Button").ScreenRect(), {360, 925, 120, 40}));
  EXPECT_TRUE(Near(Rt(ui, "Panel/Header/Button").anchoredPosition(), {10, 0}));

  // Scale is part of the rectangle on screen.
  Find(ui, "Panel/Header/Button").transform().SetLocalScale(Vec3(0.5f));
  // Scaling works about the pivot at (420, 945), so half of 120 x 40 starts at (390, 935).
  EXPECT_TRUE(Near(Rt(ui, "Panel/Header/Button").ScreenRect(), {390, 935, 60, 20}));
}

TEST_F(LayoutTest, MovingTheTransformReadsBackAsTheAnchoredPosition) {
  engine::Object& ui = Load(CanvasRoot(json::array({Element(
      "Label", {{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"anchoredPosition", {0, -120}}})})));
  RectTransform& rt = Rt(ui, "Label");
  engine::Transform& t = rt.transform();

  // The transform is written directly, past the RectTransform, and the anchored position has to
  // follow: (0, -120) plus (15, -7).
  t.SetLocalPosition(t.localPosition() + Vec3(15, -7, 3));
  EXPECT_TRUE(Near(rt.anchoredPosition(), {15, -127}));
  t.SetPosition(Vec3(100, 200, 3));  // a world position is a screen position
  // The anchor point is the screen's top centre, (360, 1560); the anchored position is the pivot's
  // distance from it.
  EXPECT_TRUE(Near(rt.anchoredPosition(), {100 - 360, 200 - 1560}));

  rt.SetAnchoredPosition({-40, -300});
  // The opposite direction: 360 - 40 and 1560 - 300.
  EXPECT_TRUE(Near(Vec2(t.position()), {320, 1260}));
  EXPECT_FLOAT_EQ(t.localPosition().z, 3.0f) << "layout leaves z alone";
}

TEST_F(LayoutTest, ANewScreenSizeKeepsAnchoredPositionsAndResizesStretchedElements) {
  const json top =
      Element("Top", {{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"anchoredPosition", {0, -120}}});
  const json bar =
      Element("Bar", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 0.5}}, {"sizeDelta", {-20, -20}}});
  const json inBar =
      Element("InBar", {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"anchoredPosition", {-30, -30}}});
  engine::Object& ui = Load(CanvasRoot(json::array(
      {top, Element("Holder", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                    json::array(), json::array({bar, inBar}))})));
  RectTransform& topRt = Rt(ui, "Top");
  // The move is made before the resize and must survive it as an offset of 25 from the anchor, not
  // as a fixed screen position.
  topRt.transform().SetLocalPosition(topRt.transform().localPosition() + Vec3(25, 0, 0));  // as a tween would

  UseDevice(1080, 1920);  // 720 x 1280
  Frame();
  EXPECT_TRUE(Near(ui.GetComponent<engine::Canvas>()->size(), {720, 1280}));
  EXPECT_TRUE(Near(topRt.anchoredPosition(), {25, -120}));
  EXPECT_TRUE(Near(Vec2(topRt.transform().position()), {385, 1160}));
  // The lower half of the holder is 720 x 640; 20 less on each axis leaves 700 x 620, inset by 10.
  EXPECT_TRUE(Near(Rt(ui, "Holder/Bar").ScreenRect(), {10, 10, 700, 620}));
  EXPECT_TRUE(Near(Rt(ui, "Holder/InBar").anchoredPosition(), {-30, -30}));
  EXPECT_TRUE(Near(Vec2(Rt(ui, "Holder/InBar").transform().position()), {690, 1250}));
}

TEST_F(LayoutTest, TheSafeAreaIsInGamePixelsAndAnchorsAPanelOverIt) {
  UseDevice(1080, 2400, {0, 80, 1080, 2200});  // 720 x 1600
  const json inside =
      Element("Top", {{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"anchoredPosition", {0, -50}}});
  engine::Object& ui = Load(CanvasRoot(
      json::array({Element("SafeArea", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                           json::array(), json::array({inside}))})));
  auto& canvas = *ui.GetComponent<engine::Canvas>();
  const Rect safe = canvas.safeArea();
  // Device pixels shrink by 720 / 1080: 80 becomes 53.33 and 2200 becomes 1466.67.
  EXPECT_TRUE(Near(safe, {0, 53.3333f, 720, 1466.6667f}));

  // Stretch the panel over the safe area the way the game's fitter does.
  const Rect px = canvas.pixelRect();
  RectTransform& panel = Rt(ui, "SafeArea");
  // Anchors are fractions of the parent, hence the division by the canvas size: 53.33 / 1600 =
  // 0.0333 and 1520 / 1600 = 0.95. With a sizeDelta of zero the panel then covers exactly the safe
  // area.
  panel.SetAnchors({safe.x / px.width, safe.y / px.height},
                   {(safe.x + safe.width) / px.width, (safe.y + safe.height) / px.height});
  EXPECT_TRUE(Near(panel.anchorMin(), {0, 0.033333f}, 1e-5f));
  EXPECT_TRUE(Near(panel.anchorMax(), {1, 0.95f}, 1e-5f));
  EXPECT_TRUE(Near(panel.ScreenRect(), safe));
  EXPECT_TRUE(Near(Vec2(Rt(ui, "SafeArea/Top").transform().position()), {360, 1520 - 50}));
}

TEST_F(LayoutTest, PlacedCopiesKeepTheirAnchoredPositionUnlessPlacedElsewhere) {
  const json icon = Element("Icon", {{"anchorMin", {1, 1}},
                                     {"anchorMax", {1, 1}},
                                     {"anchoredPosition", {-50, -50}},
                                     {"sizeDelta", {40, 40}}});
  const json small = Element(
      "Small", {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"sizeDelta", {200, 100}}});
  engine::Object& ui = Load(CanvasRoot(json::array({icon, small})));
  engine::Object& original = Find(ui, "Icon");
  engine::Object& other = Find(ui, "Small");
  engine::Scene& scene = h.scene();

  // Placed at a screen position under the same parent: it stays there.
  engine::Object& flying = scene.Instantiate(original, &ui, Vec3(100, 200, 0), engine::IdentityQuat());
  EXPECT_TRUE(Near(Vec2(flying.transform().position()), {100, 200}));
  EXPECT_TRUE(Near(flying.GetComponent<RectTransform>()->anchoredPosition(), {100 - 720, 200 - 1560}));

  // Placed under a smaller parent without a position: the anchored position holds there.
  engine::Object& moved = scene.Instantiate(original, &other);
  EXPECT_TRUE(Near(moved.GetComponent<RectTransform>()->anchoredPosition(), {-50, -50}));
  // Small spans (0, 0) to (200, 100), so 50 in from its upper right corner is (150, 50). Keeping
  // the original's world position would have left the copy at (670, 1510).
  EXPECT_TRUE(Near(Vec2(moved.transform().position()), {150, 50}));

  // A template that never was in a scene takes its content's anchored position.
  auto proto = content.BuildObject(icon, "Prefabs/Icon.json", "/root");
  // The template stays with proto, which has to outlive both calls; only the copies enter the
  // scene.
  engine::Object& fromTemplate = scene.Instantiate(*proto, &other);
  EXPECT_TRUE(Near(Vec2(fromTemplate.transform().position()), {150, 50}));
  engine::Object& placed = scene.Instantiate(*proto, &other, Vec3(10, 20, 0), engine::IdentityQuat());
  EXPECT_TRUE(Near(Vec2(placed.transform().position()), {10, 20}));
}

TEST_F(LayoutTest, EdgeAndSizeHelpersAgreeWithTheFields) {
  engine::Object& ui = Load(CanvasRoot(json::array({Element("E", json::object())})));
  RectTransform& rt = Rt(ui, "E");
  struct Case {
    const char* name;
    std::function<void(RectTransform&)> apply;
    Rect want;
  };
  // The cases run in order on one element, and each starts from what the last one left: the inset
  // from the top still has x = 10 and width 50 from the first case. Reordering them would change
  // the expected numbers.
  const Case cases[] = {
      {.name = "inset from the left",
       .apply = [](RectTransform& r) { r.SetInsetAndSizeFromParentEdge(engine::RectEdge::Left, 10, 50); },
       .want = {10, 730, 50, 100}},
      {.name = "inset from the top",
       .apply = [](RectTransform& r) { r.SetInsetAndSizeFromParentEdge(engine::RectEdge::Top, 20, 60); },
       .want = {10, 1480, 50, 60}},
      {.name = "width with stretched anchors",
       .apply =
           [](RectTransform& r) {
             // Between stretched anchors a size is stored as a difference: 300 wide in a 720
             // parent is a sizeDelta of -420. The position is zeroed so that the box is centred,
             // at x = (720 - 300) / 2 = 210.
             r.SetAnchors({0, 0}, {1, 1});
             r.SetAnchoredPosition({0, 0});
             r.SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, 300);
             r.SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, 1560);
           },
       .want = {210, 0, 300, 1560}},
      {.name = "offsets",
       .apply =
           [](RectTransform& r) {
             // Offsets are the distances of the two corners from their anchors, so the size is 720
             // - 5 - 7 = 708 by 1560 - 6 - 8 = 1546.
             r.SetOffsetMin({5, 6});
             r.SetOffsetMax({-7, -8});
           },
       .want = {5, 6, 708, 1546}},
  };
  for (const Case& c : cases) {
    c.apply(rt);
    EXPECT_TRUE(Near(rt.ScreenRect(), c.want)) << c.name;
  }
  EXPECT_TRUE(Near(rt.offsetMin(), {5, 6}));
  EXPECT_TRUE(Near(rt.offsetMax(), {-7, -8}));
}

TEST_F(LayoutTest, HitsFollowTheRectangleAsDrawnUnderRotationAndScale) {
  engine::Object& ui = Load(CanvasRoot(json::array({Element("E", {{"sizeDelta", {200, 20}}})})));
  RectTransform& rt = Rt(ui, "E");
  EXPECT_TRUE(rt.ContainsScreenPoint({450, 780}));
  rt.transform().SetLocalEulerAngles(Vec3(0, 0, 90));  // now 20 wide and 200 tall
  // Unturned, the box spans x 260 to 460 and y 770 to 790. Turned about its centre it spans x 350
  // to 370 and y 680 to 880, so x = 450 is now outside and y = 870 inside.
  EXPECT_FALSE(rt.ContainsScreenPoint({450, 780}));
  EXPECT_TRUE(rt.ContainsScreenPoint({360, 870}));
  // A zero scale has no inverse, so no screen point can be mapped back into the element; even its
  // centre has to miss.
  rt.transform().SetLocalScale(Vec3(0));
  EXPECT_FALSE(rt.ContainsScreenPoint({360, 780})) << "an element scaled to nothing takes no hits";
}

}  // namespace
