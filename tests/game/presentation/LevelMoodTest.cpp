/*
 * Checks how a mood's palette is worked out and where its colours end up. Level data goes through
 * a FieldReader into a LevelMood, and the results are read back from the mood's getters, from the
 * engine's RenderSettings and from renderer materials. One test lets the palette be derived from
 * the main colour, the next turns that off and expects the stored colours, and the last calls the
 * setters on ground, roll and wall objects. The first two place the mood through PlacedMood, since
 * the scene's fog and sky are set when the mood is placed. The last reads the fields straight into
 * a component already in a scene.
 */
#include "presentation/LevelMood.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/resources/FieldReader.h"
#include "support/Harness.h"

namespace {

using engine::Color;
using Entities::LevelMood;

// The tolerance leaves room for float rounding and for expected values written to six decimals,
// such as 0.628571 for 4.4 / 7. The checks do not stop the test, so one wrong colour reports each
// channel that is off.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5) << what;
}

// A placed mood: its fields read from level data, then its creation step run in a scene.
struct PlacedMood {
  testing_support::Harness h;
  LevelMood* mood = nullptr;
  explicit PlacedMood(const nlohmann::json& data) {
    // The prototype stands outside the scene and lasts only for this constructor. The fields must
    // be read before Instantiate, because placing the mood is what derives the palette from them.
    engine::Object proto("Level");
    auto m = std::make_unique<LevelMood>();
    engine::FieldReader reader(data, "level.json", "/root/components/0", nullptr);
    m->ReadFields(reader);
    proto.AddComponent(std::move(m), engine::ComponentType::Of<LevelMood>());
    // Points at the instance in the scene, not at the prototype's component, and is valid only as
    // long as the harness above.
    mood = h.scene().Instantiate(proto).GetComponent<LevelMood>();
  }
};

TEST(LevelMood, AutoColoriseDerivesThePaletteFromTheMainColour) {
  struct Case {
    Color main, skyTop, skyBottom, fog, bottom, line;
  };
  // The expected values follow from the main colour in HSV. Sky bottom divides saturation by 3.5,
  // fog halves saturation and multiplies value by 1.25, bottom divides value by 4 and line divides
  // it by 7. For (0.2, 0.4, 0.8), saturation is 0.75 and value 0.8, so fog has saturation 0.375
  // and value 1, which gives (0.625, 0.75, 1). Value is not clamped: a full red gives a fog of
  // 1.25.
  const Case cases[] = {
      {.main = {1, 0, 0, 1},
       .skyTop = {1, 0, 0, 1},
       .skyBottom = {1, 5.0f / 7, 5.0f / 7, 1},
       .fog = {1.25f, 0.625f, 0.625f, 1},
       .bottom = {0.25f, 0, 0, 1},
       .line = {1.0f / 7, 0, 0, 1}},
      {.main = {0.2f, 0.4f, 0.8f, 1},
       .skyTop = {0.2f, 0.4f, 0.8f, 1},
       .skyBottom = {0.628571f, 0.685714f, 0.8f, 1},
       .fog = {0.625f, 0.75f, 1, 1},
       .bottom = {0.05f, 0.1f, 0.2f, 1},
       .line = {0.028571f, 0.057143f, 0.114286f, 1}},
      {.main = {1, 1, 1, 1},
       .skyTop = {1, 1, 1, 1},
       .skyBottom = {1, 1, 1, 1},
       .fog = {1.25f, 1.25f, 1.25f, 1},
       .bottom = {0.25f, 0.25f, 0.25f, 1},
       .line = {1.0f / 7, 1.0f / 7, 1.0f / 7, 1}},
      // The HSV arithmetic gives alpha 1; the sky's top takes the main colour's own alpha.
      {.main = {1, 0, 0, 0.5f},
       .skyTop = {1, 0, 0, 0.5f},
       .skyBottom = {1, 5.0f / 7, 5.0f / 7, 1},
       .fog = {1.25f, 0.625f, 0.625f, 1},
       .bottom = {0.25f, 0, 0, 1},
       .line = {1.0f / 7, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    // Only the main colour is given, so this also relies on automatic colouring being on by
    // default.
    PlacedMood p(nlohmann::json{{"moodMain", {c.main.r, c.main.g, c.main.b, c.main.a}}});
    ExpectColor(p.mood->skyTop(), c.skyTop, "sky top");
    ExpectColor(p.mood->skyBottom(), c.skyBottom, "sky bottom");
    // The platform's top has no column of its own in the table: it takes the sky's bottom colour.
    ExpectColor(p.mood->top(), c.skyBottom, "platform top");
    ExpectColor(p.mood->fog(), c.fog, "fog");
    ExpectColor(p.mood->bottom(), c.bottom, "platform bottom");
    ExpectColor(p.mood->line(), c.line, "platform line");
    // The placed mood sets the scene's fog and sky.
    const engine::RenderSettings& s = engine::RenderSettings::Of(p.h.engine());
    ExpectColor(s.fogColor, c.fog, "scene fog");
    ASSERT_NE(s.skyMaterial, nullptr);
    // The numbering runs from the bottom up: Color2 holds the sky's top and Color1 its bottom.
    ExpectColor(s.skyMaterial->GetColor(LevelMood::Color2()), c.skyTop, "sky material top");
    ExpectColor(s.skyMaterial->GetColor(LevelMood::Color1()), c.skyBottom, "sky material bottom");
  }
}

TEST(LevelMood, WithoutAutoColoriseTheStoredColoursStand) {
  PlacedMood p(nlohmann::json{{"moodMain", {1, 0, 0, 1}},
                              {"autoColorize", false},
                              {"fogActive", false},
                              {"fogColor", {0.1, 0.2, 0.3}},
                              {"skyTopColor", {0, 0, 1}},
                              {"skyBottomColor", {0, 1, 0}},
                              {"fogDistanceStart", 10},
                              {"fogDistanceEnd", 20}});
  const engine::RenderSettings& s = engine::RenderSettings::Of(p.h.engine());
  EXPECT_FALSE(s.fog);
  // The fog colour and distances reach the settings even with fog switched off, and a colour
  // stored with three numbers gets alpha 1.
  ExpectColor(s.fogColor, {0.1f, 0.2f, 0.3f, 1}, "fog");
  EXPECT_EQ(s.fogStartDistance, 10);
  EXPECT_EQ(s.fogEndDistance, 20);
  ExpectColor(s.skyMaterial->GetColor(LevelMood::Color2()), {0, 0, 1, 1}, "sky top");
  ExpectColor(p.mood->bottom(), Color::Black(), "nothing derived");
  EXPECT_EQ(p.mood->AutoColorize(Entities::ColorizeType::Shade, 4), Color::Black());
  EXPECT_EQ(p.mood->GetGroundColor(), Color::Grey());
  // An unknown kind is refused, but only where there is colouring to do.
  EXPECT_EQ(p.mood->AutoColorize(static_cast<Entities::ColorizeType>(9), 1), Color::Black());
  // Colouring is on here, so the same unknown kind now gets as far as being refused.
  PlacedMood colourful(nlohmann::json{{"moodMain", {1, 0, 0, 1}}});
  try {
    colourful.mood->AutoColorize(static_cast<Entities::ColorizeType>(9), 1);
    ADD_FAILURE() << "accepted an unknown kind";
  } catch (const engine::ArgumentOutOfRange& e) {
    EXPECT_EQ(e.parameter(), "cType");
    EXPECT_EQ(e.value(), 9);
  }
}

TEST(LevelMood, SettersColourTheirObjectsOwnMaterials) {
  testing_support::Harness h;
  const int color = engine::Material::PropertyToID("_Color");
  const int dim = engine::Material::PropertyToID("_ColorDimCurve");
  const int outline = engine::Material::PropertyToID("_OutlineColor");
  auto shared = std::make_shared<const engine::Material>("Shared", "Toon");
  // Every slot starts with the same shared material, so a setter that wrote to it directly would
  // recolour the other objects too.
  auto withRenderer = [&](engine::Object& o, int materials) {
    o.AddComponent<engine::MeshRenderer>().SetSharedMaterials(
        std::vector<std::shared_ptr<const engine::Material>>(static_cast<std::size_t>(materials), shared));
  };
  engine::Object& moodObject = h.scene().CreateObject("Mood");
  auto& mood = moodObject.AddComponent<LevelMood>();
  // Colours as a template's mood holds them (its creation step never ran): set through content.
  nlohmann::json data = {
      {"platformBottom", {0.25, 0, 0}}, {"platformLine", {0.4, 0.2, 0}}, {"platformMiddle", {0, 0.6, 0}}};
  engine::FieldReader reader(data, "level.json", "", nullptr);
  mood.ReadFields(reader);

  engine::Object& ground = h.scene().CreateObject("Ground");
  withRenderer(ground, 1);
  mood.SetGround(ground);
  auto& gm = ground.GetComponent<engine::MeshRenderer>()->material();
  ExpectColor(gm.GetColor(color), {0.25f, 0, 0, 1}, "ground main");
  // The dim colour is half the main one in red, green and blue, with alpha kept at 1: 0.25 becomes
  // 0.125.
  ExpectColor(gm.GetColor(dim), {0.125f, 0, 0, 1}, "ground dim");

  engine::Object& roll = h.scene().CreateObject("Roll");
  withRenderer(roll, 1);
  mood.SetRoll(roll);
  auto& rm = roll.GetComponent<engine::MeshRenderer>()->material();
  ExpectColor(rm.GetColor(color), {0.4f, 0.2f, 0, 1}, "roll main");
  ExpectColor(rm.GetColor(dim), {0.2f, 0.1f, 0, 1}, "roll dim");
  // The roll takes the platform's line colour, and its outline gets the same halved colour as its
  // dim.
  ExpectColor(rm.GetColor(outline), {0.2f, 0.1f, 0, 1}, "roll outline");

  engine::Object& wall = h.scene().CreateObject("StaticWall");
  // The renderer sits on a child, so the wall setters have to look below the object they are
  // given.
  engine::Object& body = h.scene().CreateObject("Body", &wall);
  withRenderer(body, 3);
  // Sectors 1 to 3 all give the middle colour, in each of the three material slots.
  for (int sector : {1, 2, 3}) {
    mood.SetStaticWall(wall, sector);
    for (std::size_t i = 0; i < 3; ++i) {
      ExpectColor(body.GetComponent<engine::MeshRenderer>()->material(i).GetColor(color), {0, 0.6f, 0, 1},
                  "wall");
      ExpectColor(body.GetComponent<engine::MeshRenderer>()->material(i).GetColor(dim), {0, 0.3f, 0, 1},
                  "wall dim");
    }
  }

  engine::Object& gap = h.scene().CreateObject("ConsumableWall");
  engine::Object& gapBody = h.scene().CreateObject("Body", &gap);
  withRenderer(gapBody, 1);
  // Unlike a static wall, this one takes the platform's bottom colour, the same as the ground.
  mood.SetConsumableWall(gap);
  ExpectColor(gapBody.GetComponent<engine::MeshRenderer>()->material().GetColor(color), {0.25f, 0, 0, 1},
              "gap");
  // The shared material itself is never touched.
  EXPECT_FALSE(shared->HasColor(color));
}

}  // namespace
