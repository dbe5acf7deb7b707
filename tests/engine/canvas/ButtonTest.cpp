/*
 * Checks when canvas buttons click, by feeding mouse and touch events into frames and counting
 * listener calls. The fixture loads a small canvas whose button has a label inside it and images
 * before and after it, and registers a listener that raises a shared counter. The table-driven
 * tests load a fresh scene for every case, zero the counter, play the events, compare the count
 * and destroy the scene again. The other tests cover overlapping buttons, and how listeners are
 * run, reported on failure, removed and left out of copies.
 */
#include "CanvasFixture.h"

#include <functional>
#include <stdexcept>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"

namespace {

using canvas_test::CanvasRoot;
using canvas_test::Element;
using canvas_test::json;
using engine::Button;
using engine::InputEvent;
using engine::Object;
using engine::TouchPhase;
using engine::Vec2;

const Vec2 Over{360, 780};  // the button covers 260..460 x 730..830
// Clear of the 400 x 400 covers too, which span 160..560 x 580..980 around the same centre.
const Vec2 Outside{600, 300};

using Frames = std::vector<std::vector<InputEvent>>;

// Holds one loaded button scene at a time. The members are public because the lambdas in the case
// tables reach them through a ButtonTest reference, which protected access would not allow from
// the derived class that TEST_F makes.
class ButtonTest : public canvas_test::CanvasTest {
 public:
  // Under: an image drawn before the button; Button with a label; Over: an image drawn after it.
  Object& LoadButtonScene() {
    const json cover = {{"sizeDelta", {400, 400}}};
    // Stretched over the whole button, the label lies on top at the centre, so a press there hits
    // the text first and has to be handed on to its parent.
    const json label = Element("Label", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                               json::array({{{"type", "Text"}, {"text", "PLAY"}}}));
    const json button =
        Element("Button", {{"sizeDelta", {200, 100}}},
                json::array({{{"type", "Image"}}, {{"type", "Button"}}}), json::array({label}));
    // Children are drawn in list order, so Over lies above the button, but it is no raycast target
    // until a test makes it one. Holder fills its parent and gives tests an object above the
    // button to switch off.
    ui = &Load(CanvasRoot(json::array({
        Element("Under", cover, json::array({{{"type", "Image"}}})),
        Element("Holder", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                json::array(), json::array({button})),
        Element("Over", cover, json::array({{{"type", "Image"}, {"raycastTarget", false}}})),
    })));
    Button& b = *Find(*ui, "Holder/Button").GetComponent<Button>();
    b.AddListener([this] { ++clicks; });
    return *ui;
  }

  void Run(const Frames& frames) {
    // One inner list is the input of one frame, so events in the same list arrive together.
    for (const auto& f : frames)
      Frame(f);
  }

  // The root last loaded by LoadButtonScene. It is null before the first load and stale once a
  // test has destroyed that object.
  Object* ui = nullptr;
  // Keeps counting across frames and scenes, so the table-driven tests set it back to 0 for each
  // case.
  int clicks = 0;
};

TEST_F(ButtonTest, APressAndReleaseOverTheButtonClicksOnce) {
  struct Case {
    const char* name;
    Frames frames;
    int clicks;
  };
  // All cases share one harness, so each sequence ends with its presses released or cancelled and
  // leaves nothing held for the next. Where a touch is also reported as the mouse, in either
  // order, the pair must count as one click, not two.
  const Case cases[] = {
      {.name = "mouse press, release a frame later",
       .frames = {{InputEvent::MouseDown(0, Over)}, {InputEvent::MouseUp(0, Over)}},
       .clicks = 1},
      {.name = "press and release in one frame",
       .frames = {{InputEvent::MouseDown(0, Over), InputEvent::MouseUp(0, Over)}},
       .clicks = 1},
      {.name = "released outside",
       .frames = {{InputEvent::MouseDown(0, Over)}, {InputEvent::MouseUp(0, Outside)}},
       .clicks = 0},
      {.name = "pressed outside, released over",
       .frames = {{InputEvent::MouseDown(0, Outside)}, {InputEvent::MouseUp(0, Over)}},
       .clicks = 0},
      {.name = "dragged off and back before the release",
       .frames = {{InputEvent::MouseDown(0, Over)},
                  {InputEvent::MouseMove(Outside)},
                  {InputEvent::MouseUp(0, Over)}},
       .clicks = 1},
      {.name = "two presses",
       .frames = {{InputEvent::MouseDown(0, Over)},
                  {InputEvent::MouseUp(0, Over)},
                  {InputEvent::MouseDown(0, Over)},
                  {InputEvent::MouseUp(0, Over)}},
       .clicks = 2},
      {.name = "a touch",
       .frames = {{InputEvent::TouchAt(0, TouchPhase::Began, Over)},
                  {InputEvent::TouchAt(0, TouchPhase::Ended, Over)}},
       .clicks = 1},
      {.name = "a touch also reported as the mouse",
       .frames = {{InputEvent::TouchAt(0, TouchPhase::Began, Over), InputEvent::MouseDown(0, Over)},
                  {InputEvent::TouchAt(0, TouchPhase::Ended, Over), InputEvent::MouseUp(0, Over)}},
       .clicks = 1},
      {.name = "the mouse report first, then the touch",
       .frames = {{InputEvent::MouseDown(0, Over), InputEvent::TouchAt(0, TouchPhase::Began, Over)},
                  {InputEvent::MouseUp(0, Over), InputEvent::TouchAt(0, TouchPhase::Ended, Over)}},
       .clicks = 1},
      {.name = "tap of a touch and the mouse in one frame",
       .frames = {{InputEvent::TouchAt(0, TouchPhase::Began, Over), InputEvent::MouseDown(0, Over),
                   InputEvent::TouchAt(0, TouchPhase::Ended, Over), InputEvent::MouseUp(0, Over)}},
       .clicks = 1},
      {.name = "a cancelled touch",
       .frames = {{InputEvent::TouchAt(0, TouchPhase::Began, Over)},
                  {InputEvent::TouchAt(0, TouchPhase::Canceled, Over)}},
       .clicks = 0},
      {.name = "another finger lifting elsewhere leaves the press alone",
       .frames = {{InputEvent::TouchAt(0, TouchPhase::Began, Over)},
                  {InputEvent::TouchAt(1, TouchPhase::Began, Outside)},
                  {InputEvent::TouchAt(1, TouchPhase::Ended, Outside)},
                  {InputEvent::TouchAt(0, TouchPhase::Ended, Over)}},
       .clicks = 1},
      {.name = "the secondary mouse button",
       .frames = {{InputEvent::MouseDown(1, Over)}, {InputEvent::MouseUp(1, Over)}},
       .clicks = 0},
  };
  for (const Case& c : cases) {
    LoadButtonScene();
    clicks = 0;
    Run(c.frames);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    h.scene().Destroy(*ui);
    // An empty frame separates the cases, so the next scene is not loaded in the frame that
    // destroyed this one.
    Frame();
  }
}

TEST_F(ButtonTest, OnlyAnActiveInteractableButtonNotCoveredByARaycastTargetClicks) {
  struct Case {
    const char* name;
    // Changes the freshly loaded scene before the press.
    std::function<void(ButtonTest&)> arrange;
    int clicks;
    // Runs after the press frame and before the release frame. The null default lets the other
    // cases leave it out.
    std::function<void(ButtonTest&)> betweenPressAndRelease = nullptr;
  };
  // Looked up by path on each call, because every case loads a new scene and a stored reference
  // would go stale.
  auto button = [](ButtonTest& t) -> Object& { return t.Find(*t.ui, "Holder/Button"); };
  auto over = [](ButtonTest& t) -> engine::Image& {
    return *t.Find(*t.ui, "Over").GetComponent<engine::Image>();
  };
  // The cases change either what the press hits or whether the button may react to it. Lambdas
  // that use the two helpers above capture them by reference, so they are valid only while this
  // test body runs.
  const Case cases[] = {
      {.name = "as loaded: the label takes the hit and hands it to the button",
       .arrange = [](ButtonTest&) {},
       .clicks = 1},
      {.name = "a raycast target drawn over it",
       .arrange = [&](ButtonTest& t) { over(t).SetRaycastTarget(true); },
       .clicks = 0},
      {.name = "the cover drawn over it lets hits through its group",
       .arrange =
           [&](ButtonTest& t) {
             over(t).SetRaycastTarget(true);
             // The raycast target alone would block the click, as the case before shows; the group
             // on the same object lets the hit through.
             t.Find(*t.ui, "Over").AddComponent<engine::CanvasGroup>().SetBlocksRaycasts(false);
           },
       .clicks = 1},
      {.name = "a raycast target drawn over it but inactive",
       .arrange =
           [&](ButtonTest& t) {
             // Set first, so that the image would block if it were active. Without this the click
             // would get through whatever SetActive did.
             over(t).SetRaycastTarget(true);
             t.Find(*t.ui, "Over").SetActive(false);
           },
       .clicks = 1},
      {.name = "the label does not take hits",
       .arrange =
           [&](ButtonTest& t) {
             // The hit then falls to the button's own image, so the click still arrives.
             t.Find(*t.ui, "Holder/Button/Label").GetComponent<engine::Text>()->SetRaycastTarget(false);
           },
       .clicks = 1},
      {.name = "the button inactive",
       .arrange = [&](ButtonTest& t) { button(t).SetActive(false); },
       .clicks = 0},
      {.name = "its parent inactive",
       .arrange = [&](ButtonTest& t) { t.Find(*t.ui, "Holder").SetActive(false); },
       .clicks = 0},
      {.name = "not interactable",
       .arrange = [&](ButtonTest& t) { button(t).GetComponent<Button>()->SetInteractable(false); },
       .clicks = 0},
      {.name = "the button component disabled",
       .arrange = [&](ButtonTest& t) { button(t).GetComponent<Button>()->SetEnabled(false); },
       .clicks = 0},
      {.name = "a group above it not interactable",
       .arrange =
           [&](ButtonTest& t) {
             // The group sits on the parent, so its setting has to reach down to the button.
             t.Find(*t.ui, "Holder").AddComponent<engine::CanvasGroup>().SetInteractable(false);
           },
       .clicks = 0},
      {.name = "scaled to nothing",
       .arrange = [&](ButtonTest& t) { button(t).transform().SetLocalScale(engine::Vec3(0)); },
       .clicks = 0},
      {.name = "made inactive between press and release",
       .arrange = [](ButtonTest&) {},
       .clicks = 0,
       .betweenPressAndRelease = [&](ButtonTest& t) { button(t).SetActive(false); }},
      {.name = "made not interactable between press and release",
       .arrange = [](ButtonTest&) {},
       .clicks = 0,
       .betweenPressAndRelease =
           [&](ButtonTest& t) { button(t).GetComponent<Button>()->SetInteractable(false); }},
  };
  for (const Case& c : cases) {
    LoadButtonScene();
    clicks = 0;
    c.arrange(*this);
    Frame({InputEvent::MouseDown(0, Over)});
    // The press has already landed on a working button here, so an expected count of 0 shows that
    // a valid press alone does not make a click.
    if (c.betweenPressAndRelease) c.betweenPressAndRelease(*this);
    Frame({InputEvent::MouseUp(0, Over)});
    EXPECT_EQ(clicks, c.clicks) << c.name;
    h.scene().Destroy(*ui);
    Frame();
  }
}

TEST_F(ButtonTest, TheTopmostOfOverlappingButtonsTakesTheClick) {
  auto entry = [](const std::string& name, float x) {
    return Element(name, {{"sizeDelta", {200, 100}}, {"anchoredPosition", {x, 0}}},
                   json::array({{{"type", "Image"}}, {{"type", "Button"}}}));
  };
  Object& root = Load(CanvasRoot(json::array({entry("Left", -50), entry("Right", 50)})));
  int left = 0, right = 0;
  Find(root, "Left").GetComponent<Button>()->AddListener([&] { ++left; });
  Find(root, "Right").GetComponent<Button>()->AddListener([&] { ++right; });
  // Left spans x 210..410 and Right 310..510, so 360 lies in both and 280 only in Left. Right
  // comes later in the list and is drawn on top, so it takes the shared point.
  const Vec2 shared{360, 780}, leftOnly{280, 780};
  for (Vec2 at : {shared, leftOnly}) {
    Frame({InputEvent::MouseDown(0, at)});
    Frame({InputEvent::MouseUp(0, at)});
  }
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(root.GetComponent<engine::Canvas>()->ButtonAt(shared),
            Find(root, "Right").GetComponent<Button>());
}

TEST_F(ButtonTest, ListenersRunInTheFrameTickAndAFailingOneIsReported) {
  LoadButtonScene();
  Button& b = *Find(*ui, "Holder/Button").GetComponent<Button>();
  std::ostringstream errors;
  h.engine().errors().SetOutput(&errors);
  std::uint64_t frameOfClick = 0;
  // Notes the frame number while the listener runs. It stays 0 if the call is put off past the
  // frame, and the comparison below then fails.
  b.AddListener([&] { frameOfClick = h.engine().time().frameCount; });
  // The exception must not escape the frame. It is expected as an entry in the engine's error log,
  // labelled with the object, the component and the event.
  b.AddListener([] { throw std::runtime_error("listener failed"); });
  Frame({InputEvent::MouseDown(0, Over), InputEvent::MouseUp(0, Over)});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(frameOfClick, h.engine().time().frameCount) << "listeners run within the frame";
  // Stops the test on a wrong count, since the next lines index the first entry.
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].where, "Button/Button.onClick");
  EXPECT_EQ(h.engine().errors().entries()[0].message, "listener failed");

  // This also drops the counting listener from LoadButtonScene, so another click leaves both the
  // count and the error total at 1.
  b.RemoveAllListeners();
  Frame({InputEvent::MouseDown(0, Over), InputEvent::MouseUp(0, Over)});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(h.engine().errors().total(), 1u);
  // A placed copy starts without the original's listeners.
  b.AddListener([this] { ++clicks; });
  // The original has one listener again at this point, so a count of 0 on the copy cannot come
  // from an empty source.
  Object& copy = h.scene().Instantiate(Find(*ui, "Holder/Button"), &Find(*ui, "Holder"));
  EXPECT_EQ(copy.GetComponent<Button>()->onClick.count(), 0u);
  // The copy must point to its own image, not to the one on the button it was copied from.
  EXPECT_EQ(copy.GetComponent<Button>()->targetGraphic(), copy.GetComponent<engine::Image>());
}

}  // namespace
