/*
 * Checks how canvas components are built from JSON content. One test loads a tree with fields set
 * on several component types and reads them back through the getters; another feeds in faulty
 * components one at a time and checks that the error gives the file, the JSON path and the
 * problem. A bad field stops the build with a ContentError, while a child name that matches
 * nothing is noticed only when the component is created and goes to the engine's error log, as the
 * last test shows. The fixture writes a small sprite before each test and clears the content
 * directory afterwards.
 */
#include "CanvasFixture.h"

#include <filesystem>

#include "engine/canvas/Button.h"
#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Slider.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"
#include "engine/resources/Assets.h"

namespace {

namespace fs = std::filesystem;
using canvas_test::CanvasRoot;
using canvas_test::Element;
using canvas_test::json;
using canvas_test::Near;
using engine::Color;
using engine::Object;

// Supplies the sprite file that the JSON names as Canvas/coin; the JSON itself is built in memory.
class CanvasContentTest : public canvas_test::CanvasTest {
 public:
  void SetUp() override {
    fs::create_directories(ContentDir() / "Canvas");
    engine::Sprite coin;
    coin.width = 4;
    coin.height = 2;
    // Four bytes a pixel: 4 x 2 x 4 = 32 bytes, all 255, which is opaque white. Width and height
    // differ, so swapping them would show in the width check.
    coin.rgba.assign(4 * 2 * 4, 255);
    engine::WritePng(ContentDir() / "Canvas" / "coin.png", coin);
  }
  // Deletes the whole content directory, not just the sprite, so nothing that must outlive a test
  // belongs there.
  void TearDown() override { fs::remove_all(ContentDir()); }
};

TEST_F(CanvasContentTest, EveryComponentReadsItsFields) {
  // The names allowed for fillOrigin depend on the fill method: Top goes with Vertical here, while
  // the table of bad fields expects it to be refused when no method is given.
  const json image = {{"type", "Image"},        {"sprite", "Canvas/coin"}, {"color", {1, 0.5, 0, 0.25}},
                      {"raycastTarget", false}, {"imageType", "Filled"},   {"fillMethod", "Vertical"},
                      {"fillOrigin", "Top"},    {"fillAmount", 0.5},       {"preserveAspect", true}};
  // Markup in the text together with richText false checks that tags are then kept as plain
  // characters. The colour has three numbers, so its alpha has to come from the default.
  const json text = {{"type", "Text"},
                     {"text", "<b>Great!</b>"},
                     {"font", "Fredoka"},
                     {"fontSize", 64},
                     {"fontStyle", "Italic"},
                     {"color", {0, 0, 1}},
                     {"alignment", "MiddleCenter"},
                     {"lineSpacing", 1.2},
                     {"horizontalOverflow", "Overflow"},
                     {"verticalOverflow", "Overflow"},
                     {"richText", false},
                     {"bestFit", true}};
  // The value lies above maxValue. That is accepted and clamped, unlike a maxValue below minValue,
  // which is refused.
  const json slider = {{"type", "Slider"},  {"minValue", 0},        {"maxValue", 100},
                       {"value", 140},      {"wholeNumbers", true}, {"direction", "BottomToTop"},
                       {"fillRect", "Fill"}};
  // Button and slider name their targets by paths relative to their own object, so Label and Fill
  // are children of Play and Progress. Play also has an image of its own, so the test can tell the
  // named graphic from that one.
  const json tree = CanvasRoot(json::array({
      Element("Icon",
              {{"anchorMin", {0, 0.25}},
               {"anchorMax", {1, 0.75}},
               {"pivot", {0, 1}},
               {"anchoredPosition", {3, 4}},
               {"sizeDelta", {-10, 20}}},
              json::array({image})),
      Element("Title", json::object(), json::array({text})),
      Element("Play", json::object(),
              json::array({{{"type", "Image"}},
                           {{"type", "Button"}, {"interactable", false}, {"targetGraphic", "Label"}}}),
              json::array({Element("Label", json::object(), json::array({{{"type", "Text"}}}))})),
      Element("Progress", json::object(), json::array({slider}),
              json::array({Element("Fill", json::object())})),
      Element("Group", json::object(),
              json::array({{{"type", "CanvasGroup"},
                            {"alpha", 0.5},
                            {"interactable", false},
                            {"blocksRaycasts", false},
                            {"ignoreParentGroups", true}}})),
  }));
  json root = tree;
  // Index 1 has to be the root's Canvas entry, as the order is read back from that component
  // below. Listing the components of CanvasRoot in another order would break this line.
  root["components"][1]["sortingOrder"] = 3;
  Object& ui = Load(root);

  EXPECT_EQ(ui.GetComponent<engine::Canvas>()->sortingOrder(), 3);
  const auto& rt = Rt(ui, "Icon");
  // In each of these pairs x and y differ, so swapped axes would be caught.
  EXPECT_EQ(rt.anchorMin(), engine::Vec2(0, 0.25f));
  EXPECT_EQ(rt.anchorMax(), engine::Vec2(1, 0.75f));
  EXPECT_EQ(rt.pivot(), engine::Vec2(0, 1));
  EXPECT_TRUE(Near(rt.anchoredPosition(), {3, 4}));
  // A negative size is valid: it is added to the span between the anchors, so the icon is 10
  // narrower than its parent.
  EXPECT_EQ(rt.sizeDelta(), engine::Vec2(-10, 20));

  const auto& img = *Find(ui, "Icon").GetComponent<engine::Image>();
  // Fatal on null, because the next lines read through the pointer.
  ASSERT_NE(img.sprite(), nullptr);
  // The name is the path as written in the content, without the content directory or the file
  // extension.
  EXPECT_EQ(img.sprite()->name, "Canvas/coin");
  EXPECT_EQ(img.sprite()->width, 4);
  EXPECT_EQ(img.color(), Color(1, 0.5f, 0, 0.25f));
  EXPECT_FALSE(img.raycastTarget());
  EXPECT_EQ(img.type(), engine::ImageType::Filled);
  EXPECT_EQ(img.fillMethod(), engine::FillMethod::Vertical);
  // The side name Top is stored as the neutral End, which has a meaning only together with the
  // fill method.
  EXPECT_EQ(img.fillOrigin(), engine::FillOrigin::End);
  EXPECT_FLOAT_EQ(img.fillAmount(), 0.5f);
  EXPECT_TRUE(img.preserveAspect());

  const auto& label = *Find(ui, "Title").GetComponent<engine::Text>();
  EXPECT_EQ(label.text(), "<b>Great!</b>");
  EXPECT_EQ(label.font(), "Fredoka");
  EXPECT_EQ(label.fontSize(), 64);
  EXPECT_EQ(label.fontStyle(), engine::FontStyle::Italic);
  // Three numbers were given, so alpha is filled in as 1.
  EXPECT_EQ(label.color(), Color(0, 0, 1, 1));
  EXPECT_EQ(label.alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(label.lineSpacing(), 1.2f);
  EXPECT_EQ(label.horizontalOverflow(), engine::HorizontalWrapMode::Overflow);
  EXPECT_EQ(label.verticalOverflow(), engine::VerticalWrapMode::Overflow);
  EXPECT_FALSE(label.supportRichText());
  EXPECT_TRUE(label.bestFit());
  // With rich text off the tags count as text and are not stripped.
  EXPECT_EQ(label.PlainText(), "<b>Great!</b>");

  const auto& button = *Find(ui, "Play").GetComponent<engine::Button>();
  EXPECT_FALSE(button.interactable());
  // The named child is used although the button's own object has an image.
  EXPECT_EQ(button.targetGraphic(), Find(ui, "Play/Label").GetComponent<engine::Text>());

  const auto& s = *Find(ui, "Progress").GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(s.value(), 100) << "the value is clamped to the range";
  EXPECT_TRUE(s.wholeNumbers());
  EXPECT_EQ(s.direction(), engine::SliderDirection::BottomToTop);
  EXPECT_EQ(s.fillRect(), &Rt(ui, "Progress/Fill"));
  // The content gives Fill no anchors, so the slider has set them: 100 on a range of 0..100 is a
  // fraction of 1, which puts the upper anchor at 1.
  EXPECT_EQ(Rt(ui, "Progress/Fill").anchorMax(), engine::Vec2(1, 1));

  const auto& g = *Find(ui, "Group").GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(g.alpha(), 0.5f);
  EXPECT_FALSE(g.interactable());
  EXPECT_FALSE(g.blocksRaycasts());
  EXPECT_TRUE(g.ignoreParentGroups());

  // A 3D label on a plain object.
  Object& wall = Load({{"name", "Wall"},
                       {"components", json::array({{{"type", "TextMesh"},
                                                    {"text", "x1.1"},
                                                    {"fontSize", 48},
                                                    {"characterSize", 0.05},
                                                    {"color", {1, 1, 0}},
                                                    {"anchor", "MiddleCenter"},
                                                    {"alignment", "Center"},
                                                    {"fontStyle", "Bold"},
                                                    {"lineSpacing", 0.9},
                                                    {"richText", false},
                                                    {"font", "DejaVuSans"}}})}});
  // The wall's JSON has no Canvas, so this also shows that a TextMesh can be built without one.
  const auto& mesh = *wall.GetComponent<engine::TextMesh>();
  EXPECT_EQ(mesh.text(), "x1.1");
  EXPECT_EQ(mesh.fontSize(), 48);
  EXPECT_FLOAT_EQ(mesh.characterSize(), 0.05f);
  EXPECT_EQ(mesh.color(), Color(1, 1, 0, 1));
  EXPECT_EQ(mesh.anchor(), engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(mesh.alignment(), engine::TextAlignment::Center);
  EXPECT_EQ(mesh.fontStyle(), engine::FontStyle::Bold);
  EXPECT_FLOAT_EQ(mesh.lineSpacing(), 0.9f);
  EXPECT_FALSE(mesh.richText());
}

TEST_F(CanvasContentTest, ABadFieldIsRefusedWithTheFileAndJsonPath) {
  struct Case {
    // Carries a single fault, so the message can only be about the field named next.
    json component;
    // The last step of the JSON path in the message. When two fields conflict it is the upper one:
    // anchorMin 0.6 with anchorMax 0.4 is reported at anchorMax, and minValue 10 with maxValue 5
    // at maxValue.
    const char* field;
    // Matched as a part of the message, so a long list of allowed names needs only its start here.
    const char* problem;
  };
  // The misspelt anchoredPostion is a case of its own: an unknown field must be refused, not
  // ignored. Fractions are tried on both sides of their range, with 1.5 and -0.5. Both fontSize
  // and characterSize refuse 0 itself, so their lower limit is exclusive.
  const Case cases[] = {
      {.component = {{"type", "RectTransform"}, {"anchorMin", {0.5}}},
       .field = "anchorMin",
       .problem = "expected [x, y]"},
      {.component = {{"type", "RectTransform"}, {"anchorMax", {1.5, 1}}},
       .field = "anchorMax",
       .problem = "expected fractions from 0 to 1"},
      {.component = {{"type", "RectTransform"}, {"anchorMin", {0.6, 0}}, {"anchorMax", {0.4, 1}}},
       .field = "anchorMax",
       .problem = "at or above anchorMin"},
      {.component = {{"type", "RectTransform"}, {"pivot", {-0.5, 0}}},
       .field = "pivot",
       .problem = "expected fractions from 0 to 1"},
      {.component = {{"type", "RectTransform"}, {"sizeDelta", "big"}},
       .field = "sizeDelta",
       .problem = "expected an array of numbers, found a string"},
      {.component = {{"type", "RectTransform"}, {"anchoredPostion", {0, 0}}},
       .field = "anchoredPostion",
       .problem = "unknown field"},
      {.component = {{"type", "Canvas"}, {"sortingOrder", 1.5}},
       .field = "sortingOrder",
       .problem = "expected a whole number"},
      {.component = {{"type", "Image"}, {"color", {1, 0}}},
       .field = "color",
       .problem = "expected [r, g, b] or [r, g, b, a]"},
      {.component = {{"type", "Image"}, {"sprite", "Canvas/none"}},
       .field = "sprite",
       .problem = "Canvas/none...no file found"},
      {.component = {{"type", "Image"}, {"imageType", "Sliced"}},
       .field = "imageType",
       .problem = "expected one of \"Simple\", \"Filled\", found \"Sliced\""},
      {.component = {{"type", "Image"}, {"fillOrigin", "Top"}},
       .field = "fillOrigin",
       .problem = "expected one of \"Left\", \"Right\""},
      {.component = {{"type", "Image"}, {"fillAmount", 1.5}},
       .field = "fillAmount",
       .problem = "expected a number from 0 to 1"},
      {.component = {{"type", "Text"}, {"fontSize", 0}}, .field = "fontSize", .problem = "above 0"},
      {.component = {{"type", "Text"}, {"fontSize", 12.5}},
       .field = "fontSize",
       .problem = "expected a whole number"},
      {.component = {{"type", "Text"}, {"alignment", "Middle"}},
       .field = "alignment",
       .problem = "expected one of \"UpperLeft\""},
      {.component = {{"type", "Text"}, {"richText", "yes"}},
       .field = "richText",
       .problem = "expected true or false"},
      {.component = {{"type", "Text"}, {"font", ""}}, .field = "font", .problem = "expected a font name"},
      {.component = {{"type", "Button"}, {"interactable", 1}},
       .field = "interactable",
       .problem = "expected true or false"},
      {.component = {{"type", "Button"}, {"targetGraphic", 3}},
       .field = "targetGraphic",
       .problem = "expected a string"},
      {.component = {{"type", "Slider"}, {"minValue", 10}, {"maxValue", 5}},
       .field = "maxValue",
       .problem = "not below minValue"},
      {.component = {{"type", "Slider"}, {"fillRect", ""}},
       .field = "fillRect",
       .problem = "expected a path of child names"},
      {.component = {{"type", "Slider"}, {"direction", "Up"}},
       .field = "direction",
       .problem = "expected one of \"LeftToRight\""},
      {.component = {{"type", "CanvasGroup"}, {"alpha", "half"}},
       .field = "alpha",
       .problem = "expected a number, found a string"},
      {.component = {{"type", "TextMesh"}, {"characterSize", 0}},
       .field = "characterSize",
       .problem = "above 0"},
      {.component = {{"type", "TextMesh"}, {"alignment", "Middle"}},
       .field = "alignment",
       .problem = "expected one of \"Left\", \"Center\", \"Right\""},
  };
  for (const Case& c : cases) {
    // The component sits alone on the only child of the root, which is why the path below is the
    // same for every case up to the field name.
    const json entry = CanvasRoot(json::array({{{"name", "E"}, {"components", json::array({c.component})}}}));
    const std::string where =
        std::string("Scenes/Test.json: /objects/0/children/0/components/0/") + c.field + ": ";
    try {
      // The root is handed over directly, so its file and its place in that file are given as
      // text, and the reported path continues from there.
      content.BuildObject(entry, "Scenes/Test.json", "/objects/0");
      // Records a failure without leaving the loop, so the remaining cases still run. An exception
      // of another type is not caught below and ends the test.
      ADD_FAILURE() << "accepted " << c.component.dump();
    } catch (const engine::ContentError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can match only at position 0, so this checks that the
      // message begins with the path.
      EXPECT_EQ(message.rfind(where, 0), 0u) << message;
      EXPECT_NE(message.find(c.problem), std::string::npos) << message;
    }
  }
}

TEST_F(CanvasContentTest, AChildNamedInContentThatIsNotThereIsReported) {
  std::ostringstream out;
  h.engine().errors().SetOutput(&out);
  // Both paths are well formed but match no child. Load has to return normally here, unlike with
  // the empty fillRect in the table above, which is refused during the build.
  Load(CanvasRoot(json::array({
      Element("Play", json::object(), json::array({{{"type", "Button"}, {"targetGraphic", "Labl"}}})),
      Element("Bar", json::object(), json::array({{{"type", "Slider"}, {"fillRect", "Fill Area/Fil"}}})),
  })));
  const auto& entries = h.engine().errors().entries();
  // Fatal on a wrong count, because both entries are indexed below. They come in the order of the
  // children, Play before Bar.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].where, "Play/Button.OnCreate");
  // The search covers what lies below the component's own object, so the message names that object
  // and quotes the path as the content has it.
  EXPECT_EQ(entries[0].message, "targetGraphic \"Labl\" names no image or text below Play");
  EXPECT_EQ(entries[1].where, "Bar/Slider.OnCreate");
  EXPECT_EQ(entries[1].message, "fillRect \"Fill Area/Fil\" names no rectangle below Bar");
}

}  // namespace
