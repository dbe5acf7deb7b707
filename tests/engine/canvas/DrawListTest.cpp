/*
 * Checks what a canvas offers for drawing: which graphics are listed, in what order, with what
 * alpha and rectangle, and which part of a sprite an image shows. The first test loads one tree,
 * compares its draw list with a table, then switches parts off and lists again. The second drives
 * a single image through a table of settings and compares its rectangle and texture coordinates.
 */
#include "CanvasFixture.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/resources/Assets.h"

namespace {

using canvas_test::CanvasRoot;
using canvas_test::Element;
using canvas_test::json;
using canvas_test::Near;

class DrawListTest : public canvas_test::CanvasTest {};

json Img(float alpha) {
  return {{"type", "Image"}, {"color", {1, 1, 1, alpha}}};
}

TEST_F(DrawListTest, ElementsComeInHierarchyOrderWithTheirGroupsAlpha) {
  const json none = json::object();
  // Section's group of 0.5 also applies to its own image. Own shuts that group out through
  // ignoreParentGroups and keeps 0.25, while Inner, which has a group but no graphic, passes 0.5 *
  // 0.5 = 0.25 on to Deep.
  const json section = Element(
      "Section", none, json::array({Img(1), {{"type", "CanvasGroup"}, {"alpha", 0.5}}}),
      json::array(
          {Element("Title", none,
                   json::array({{{"type", "Text"}, {"text", "Great!"}, {"color", {1, 1, 1, 0.8}}}})),
           Element("Hidden", none, json::array({Img(1)})),
           Element("Own", none,
                   json::array(
                       {Img(1), {{"type", "CanvasGroup"}, {"alpha", 0.25}, {"ignoreParentGroups", true}}})),
           Element("Inner", none, json::array({{{"type", "CanvasGroup"}, {"alpha", 0.5}}}),
                   json::array({Element("Deep", none, json::array({Img(2)}))}))}));
  engine::Object& ui = Load(
      CanvasRoot(json::array({Element("Background", none, json::array({Img(1)})), section,
                              Element("NoGraphic", none), Element("Front", none, json::array({Img(0)}))})));
  Find(ui, "Section/Hidden").SetActive(false);

  struct Want {
    const char* name;
    float groupAlpha, alpha;
  };
  // Order is depth first, parents before children. Title gets 0.8 * 0.5 = 0.4, and Deep gets 2 *
  // 0.25 = 0.5, which a clamp to 1 would have turned into 0.25. Front stays listed at alpha 0,
  // while Hidden, NoGraphic and Inner have no entry.
  const Want want[] = {{"Background", 1, 1},  {"Section", 0.5f, 0.5f}, {"Title", 0.5f, 0.4f},
                       {"Own", 0.25f, 0.25f}, {"Deep", 0.25f, 0.5f},   {"Front", 1, 0}};
  const auto list = ui.GetComponent<engine::Canvas>()->DrawList();
  // Stops the test on a length mismatch, since the loop uses the list's positions to index want.
  ASSERT_EQ(list.size(), std::size(want));
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].object->name(), want[i].name) << i;
    EXPECT_FLOAT_EQ(list[i].groupAlpha, want[i].groupAlpha) << want[i].name;
    EXPECT_FLOAT_EQ(list[i].alpha, want[i].alpha) << want[i].name << ": colours are never clamped";
    // The content gives no rectangles, so each element is 100 x 100 about the centre (360, 780) of
    // the 720 x 1560 canvas.
    EXPECT_TRUE(Near(list[i].screenRect, {310, 730, 100, 100})) << want[i].name;
  }
  EXPECT_NE(dynamic_cast<engine::Text*>(list[2].graphic), nullptr);

  // A disabled graphic is not drawn; switching the section off hides its whole subtree.
  Find(ui, "Background").GetComponent<engine::Image>()->SetEnabled(false);
  Find(ui, "Section").SetActive(false);
  const auto after = ui.GetComponent<engine::Canvas>()->DrawList();
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].object->name(), "Front");
}

TEST_F(DrawListTest, AnImageQuadKeepsTheSpritesAspectAndCutsTheFill) {
  // A 2:1 sprite in a square element: with the aspect kept, the full width of 100 leaves a height
  // of 50, from y = -25 to 25.
  auto wide = std::make_shared<engine::Sprite>();
  wide->width = 200;
  wide->height = 100;
  struct Case {
    const char* name;
    bool preserve;
    engine::ImageType type;
    engine::FillMethod method;
    engine::FillOrigin origin;
    float amount;
    engine::Rect rect, uv;
  };
  using engine::FillMethod;
  using engine::FillOrigin;
  using engine::ImageType;
  // The element is 100 x 100 around a centre pivot.
  const Case cases[] = {
      {.name = "simple",
       .preserve = false,
       .type = ImageType::Simple,
       .method = FillMethod::Horizontal,
       .origin = FillOrigin::Start,
       .amount = 1,
       .rect = {-50, -50, 100, 100},
       .uv = {0, 0, 1, 1}},
      {.name = "aspect kept, centred",
       .preserve = true,
       .type = ImageType::Simple,
       .method = FillMethod::Horizontal,
       .origin = FillOrigin::Start,
       .amount = 1,
       .rect = {-50, -25, 100, 50},
       .uv = {0, 0, 1, 1}},
      {.name = "filled from the left",
       .preserve = false,
       .type = ImageType::Filled,
       .method = FillMethod::Horizontal,
       .origin = FillOrigin::Start,
       .amount = 0.3f,
       .rect = {-50, -50, 30, 100},
       .uv = {0, 0, 0.3f, 1}},
      {.name = "filled from the right",
       .preserve = false,
       .type = ImageType::Filled,
       .method = FillMethod::Horizontal,
       .origin = FillOrigin::End,
       .amount = 0.3f,
       .rect = {20, -50, 30, 100},
       .uv = {0.7f, 0, 0.3f, 1}},
      {.name = "filled from the top",
       .preserve = false,
       .type = ImageType::Filled,
       .method = FillMethod::Vertical,
       .origin = FillOrigin::End,
       .amount = 0.5f,
       .rect = {-50, 0, 100, 50},
       .uv = {0, 0.5f, 1, 0.5f}},
  };
  engine::Object& ui =
      Load(CanvasRoot(json::array({Element("E", json::object(), json::array({{{"type", "Image"}}}))})));
  auto& image = *Find(ui, "E").GetComponent<engine::Image>();
  image.SetSprite(wide);
  // Every case sets all five properties, so none depends on the one before. Filling from the right
  // by 0.3 keeps x from 20 to 50 and u from 0.7 to 1: the sprite is cut, not squeezed.
  for (const Case& c : cases) {
    image.SetPreserveAspect(c.preserve);
    image.SetType(c.type);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillAmount(c.amount);
    const engine::ImageQuad q = image.Quad();
    EXPECT_TRUE(Near(q.rect, c.rect)) << c.name;
    EXPECT_TRUE(Near(q.uv, c.uv)) << c.name;
  }
  image.SetFillAmount(3);
  EXPECT_FLOAT_EQ(image.fillAmount(), 1) << "a fill amount is a fraction";
}

}  // namespace
