/*
 * Checks the frame that the renderer assembles from a scene, without a GPU: the renderer gets a
 * null backend, and the tests read the RenderFrame it leaves behind. Each test sets up objects,
 * settings or canvas content, calls Draw, and looks at mesh batches, instances, labels, canvas
 * items and the number of draw calls. Changes made between two Draw calls must show up in the
 * second frame, which is how visibility, settings and mended meshes are tested.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "RenderFixture.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"
#include "engine/core/Errors.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleDrawList.h"

namespace {

using namespace render_test;
using engine::MeshBatch;
using engine::MeshInstance;
using engine::ShaderKind;

// Base for the tests here. The null backend means that there are no pixels to read, but lastFrame
// and drawCalls still work. The camera is created in the constructor, so it is the first root of
// the scene, ahead of whatever a test adds.
class HeadlessRendererTest : public RenderTest {
 protected:
  HeadlessRendererTest() {
    renderer = &h.engine().EmplaceModule<engine::Renderer>(h.engine(), nullptr);
    camera = &AddCamera();
  }
  // Returns the renderer's last frame by reference, so the tests finish reading one frame before
  // they draw the next.
  const engine::RenderFrame& Draw() {
    renderer->Render(720, 1560);
    return renderer->lastFrame();
  }

  engine::Renderer* renderer = nullptr;
  engine::Camera* camera = nullptr;
};

// Describes two groups of objects and the mesh draws expected for them. The first group is always
// untextured Toon cubes; the fields starting with "second" say how the other group differs.
// meshDraws leaves out the sky.
struct GroupingCase {
  const char* what;
  int first, second;  // objects of each kind
  const char* secondShader;
  bool secondTextured;
  const char* secondMesh;
  int meshDraws;
};

void PrintTo(const GroupingCase& c, std::ostream* os) {
  *os << c.what;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one from the fixture.
class GroupingTest : public HeadlessRendererTest, public ::testing::WithParamInterface<GroupingCase> {};

// One instanced draw per (mesh, shader, texture): colours travel with the instances.
TEST_P(GroupingTest, ObjectsShareADrawWhenMeshShaderAndTextureAgree) {
  const GroupingCase& c = GetParam();
  auto a = MakeMaterial("Toon", Color(1, 0, 0, 1));
  auto b = MakeMaterial(c.secondShader, Color(0, 0, 1, 1));
  // A single white pixel is enough, because having a texture is what must split the batch,
  // whatever is in it.
  if (c.secondTextured) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->width = sprite->height = 1;
    sprite->rgba = {255, 255, 255, 255};
    b->SetTexture(sprite);
  }
  for (int i = 0; i < c.first; ++i)
    AddMesh("A", {0, 0, static_cast<float>(i)}, a);
  for (int i = 0; i < c.second; ++i)
    AddMesh("B", {2, 0, static_cast<float>(i)}, b, c.secondMesh);
  const engine::RenderFrame& f = Draw();
  // With two colours of one shader, 12 + 9 objects give one batch of 21 instances and two draw
  // calls, the second being the sky. MakeMaterial sets no outline colour, so no outline pass is
  // added to the count.
  EXPECT_EQ(f.meshes.size(), static_cast<std::size_t>(c.meshDraws)) << c.what;
  EXPECT_EQ(f.InstanceCount(), static_cast<std::size_t>(c.first + c.second)) << c.what;
  EXPECT_EQ(renderer->drawCalls(), c.meshDraws + 1) << c.what << " (the sky is one more)";
}

INSTANTIATE_TEST_SUITE_P(Materials, GroupingTest,
                         ::testing::Values(GroupingCase{.what = "two colours of one shader",
                                                        .first = 12,
                                                        .second = 9,
                                                        .secondShader = "Toon",
                                                        .secondTextured = false,
                                                        .secondMesh = "Cube",
                                                        .meshDraws = 1},
                                           GroupingCase{.what = "two shaders",
                                                        .first = 12,
                                                        .second = 9,
                                                        .secondShader = "Unlit",
                                                        .secondTextured = false,
                                                        .secondMesh = "Cube",
                                                        .meshDraws = 2},
                                           GroupingCase{.what = "a texture on the second",
                                                        .first = 12,
                                                        .second = 9,
                                                        .secondShader = "Toon",
                                                        .secondTextured = true,
                                                        .secondMesh = "Cube",
                                                        .meshDraws = 2},
                                           GroupingCase{.what = "another mesh",
                                                        .first = 12,
                                                        .second = 9,
                                                        .secondShader = "Toon",
                                                        .secondTextured = false,
                                                        .secondMesh = "Sphere",
                                                        .meshDraws = 2},
                                           GroupingCase{.what = "one kind only",
                                                        .first = 30,
                                                        .second = 0,
                                                        .secondShader = "Toon",
                                                        .secondTextured = false,
                                                        .secondMesh = "Cube",
                                                        .meshDraws = 1}),
                         [](const auto& info) {
                           // Builds the test's name from the description, since GoogleTest does
                           // not accept spaces in it: "two colours of one shader" becomes
                           // TwoColoursOfOneShader. A space is dropped and sets up, which makes
                           // the next letter a capital.
                           std::string name;
                           bool up = true;
                           for (const char* p = info.param.what; *p; ++p) {
                             if (*p == ' ') {
                               up = true;
                             } else {
                               // The cast to unsigned char is needed because toupper is undefined
                               // for negative char values.
                               name +=
                                   up ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
                               up = false;
                             }
                           }
                           return name;
                         });

TEST_F(HeadlessRendererTest, ALevelOfFifteenHundredBoxesTakesAHandfulOfDrawCalls) {
  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < 6; ++i)
    materials.push_back(MakeMaterial("Toon", Color(0.1f * static_cast<float>(i), 0.5f, 0, 1)));
  for (int i = 0; i < 1500; ++i) {
    // Lays the boxes out 10 to a row in 150 rows: box 37 is at x 3, z 7 and uses material 1. The
    // six materials differ only in colour, so they should not cost extra draws.
    AddMesh("Cell", {static_cast<float>(i / 10), 0, static_cast<float>(i % 10)}, materials[i % 6]);
  }
  const engine::RenderFrame& f = Draw();
  EXPECT_LE(renderer->drawCalls(), 20);
  EXPECT_EQ(f.InstanceCount(), 1500u);
  // Each box is drawn with the colour of its own material.
  const auto& objects = scene().roots();
  // Starts at 1 because root 0 is the camera, so root i is box i - 1, hence the (i - 1) % 6 below.
  // As 97 leaves 1 when divided by 6, successive samples use materials 0, 1, 2 and so on, and all
  // six are covered.
  for (std::size_t i = 1; i < objects.size(); i += 97) {
    const MeshInstance* inst = f.FindInstance(*objects[i]);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->color, materials[(i - 1) % 6]->color());
  }
}

TEST_F(HeadlessRendererTest, InstancesCarryTheirMaterialsColours) {
  auto toon = MakeMaterial("Toon", Color(0.8f, 0.4f, 0.2f, 1));
  Object& plain = AddMesh("Plain", {0, 0, 0}, toon);
  Object& roll = AddMesh("Roll", {0, 0, 2}, toon);
  // material() gives Roll a copy of its own, so the colours set on it do not reach Plain, which
  // goes on drawing the shared toon.
  auto& rollMaterial = roll.GetComponent<engine::MeshRenderer>()->material();
  rollMaterial.SetColor("_ColorDimCurve", Color(0.1f, 0.2f, 0.3f, 1));
  rollMaterial.SetColor("_OutlineColor", Color(0, 0, 0.5f, 1));
  Object& thick = AddMesh("Thick", {0, 0, 4}, toon);
  auto& thickMaterial = thick.GetComponent<engine::MeshRenderer>()->material();
  thickMaterial.SetColor("_OutlineColor", Color(1, 1, 1, 1));
  thickMaterial.SetFloat("_Outline", 0.1f);
  Object& unlit = AddMesh("Unlit", {0, 0, 6}, MakeMaterial("Unlit", Color(0, 1, 0, 0.5f)));
  // The outline colour is set on an Unlit material on purpose, to show that it has no effect
  // there.
  unlit.GetComponent<engine::MeshRenderer>()->material().SetColor("_OutlineColor", Color(1, 0, 0, 1));

  const engine::RenderFrame& f = Draw();
  const MeshInstance* p = f.FindInstance(plain);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->color, Color(0.8f, 0.4f, 0.2f, 1));
  // Here (0.8, 0.4, 0.2) becomes (0.4, 0.2, 0.1), and alpha stays 1 instead of being halved.
  EXPECT_EQ(p->dimColor, Color(0.4f, 0.2f, 0.1f, 1)) << "without a dim colour: half the main colour";
  EXPECT_EQ(p->outlineWidth, 0.0f);
  const MeshInstance* r = f.FindInstance(roll);
  EXPECT_EQ(r->dimColor, Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(r->outlineColor, Color(0, 0, 0.5f, 1));
  // Roll sets an outline colour but no _Outline, so it gets the default width of 0.03. Plain has
  // no outline colour and gets 0.
  EXPECT_FLOAT_EQ(r->outlineWidth, 0.03f);
  EXPECT_FLOAT_EQ(f.FindInstance(thick)->outlineWidth, 0.1f);
  EXPECT_EQ(f.FindInstance(unlit)->outlineWidth, 0.0f) << "only toon surfaces have outlines";
  EXPECT_EQ(f.FindInstance(unlit)->color, Color(0, 1, 0, 0.5f));

  // The toon batch gets an outline pass over its outlined instances, which come last.
  const MeshBatch* toonBatch = f.FindBatch(plain);
  ASSERT_NE(toonBatch, nullptr);
  EXPECT_TRUE(toonBatch->outlined);
  ASSERT_EQ(toonBatch->instances.size(), 3u);
  // Only Plain has no outline, and it has to come first so that the outlined instances form one
  // unbroken range at the end.
  EXPECT_EQ(toonBatch->instances[0].outlineWidth, 0.0f);
  EXPECT_FALSE(f.FindBatch(unlit)->outlined);
  // One for the sky, two for the toon batch (surface and outline) and one for the unlit batch.
  EXPECT_EQ(renderer->drawCalls(), 1 + 2 + 1);
}

// Every object but the first misses exactly one condition for being drawn, so a failure points to
// the condition that was dropped.
TEST_F(HeadlessRendererTest, OnlyActiveEnabledRenderersWithAMeshAreDrawn) {
  auto m = MakeMaterial("Toon", Color::White());
  Object& shown = AddMesh("Shown", {0, 0, 0}, m);
  Object& inactive = AddMesh("Inactive", {0, 0, 1}, m);
  inactive.SetActive(false);
  Object& parentOff = scene().CreateObject("Off");
  // The child itself stays active; it must vanish because its parent is switched off.
  Object& child = AddMesh("Child", {0, 0, 2}, m, "Cube", &parentOff);
  parentOff.SetActive(false);
  Object& disabled = AddMesh("Disabled", {0, 0, 3}, m);
  disabled.GetComponent<engine::MeshRenderer>()->SetEnabled(false);
  Object& noFilter = scene().CreateObject("NoFilter");
  noFilter.AddComponent<engine::MeshRenderer>().SetSharedMaterials({m});
  Object& flat = AddMesh("Flat", {0, 0, 4}, m);
  // Scaled to zero on all axes, it has no extent left to draw.
  flat.transform().SetLocalScale({0, 0, 0});
  Object& empty = AddMesh("Empty", {0, 0, 5}, m);
  // This mesh has a name but no triangles, which is a different case from having no MeshFilter at
  // all.
  empty.GetComponent<engine::MeshFilter>()->SetMesh(std::make_shared<engine::Mesh>("Nothing"));
  Object& destroyed = AddMesh("Destroyed", {0, 0, 6}, m);
  scene().Destroy(destroyed);

  const engine::RenderFrame& f = Draw();
  EXPECT_NE(f.FindInstance(shown), nullptr);
  for (Object* o : {&inactive, &child, &disabled, &noFilter, &flat, &empty}) {
    EXPECT_EQ(f.FindInstance(*o), nullptr) << o->name();
  }
  // Also covers the destroyed object, which is left out of the loop so that its reference is not
  // used after Destroy.
  EXPECT_EQ(f.InstanceCount(), 1u);

  // Without a main camera there is no 3D at all, but the sky is still drawn.
  camera->object().SetActive(false);
  const engine::RenderFrame& none = Draw();
  EXPECT_FALSE(none.hasCamera);
  EXPECT_EQ(none.InstanceCount(), 0u);
  EXPECT_EQ(renderer->drawCalls(), 1);
}

TEST_F(HeadlessRendererTest, AMeshWrittenPastItsVerticesIsReportedOnceAndNotDrawn) {
  std::ostringstream log;
  // Sends the error text to a string, so that the test can look for the name of the object in it.
  h.engine().errors().SetOutput(&log);
  auto m = MakeMaterial("Toon", Color::White());
  Object& good = AddMesh("Good", {0, 0, 0}, m);
  Object& bad = AddMesh("Roll", {0, 0, 2}, m);
  // mesh() makes a copy for this object, so the broken index does not reach the shared cube that
  // Good draws.
  engine::Mesh& mesh = bad.GetComponent<engine::MeshFilter>()->mesh();
  mesh.triangles.back() = 9999;  // written directly, past the 24 vertices
  // The check runs once per version, so a direct write has to be followed by MarkChanged to be
  // noticed.
  mesh.MarkChanged();
  // Two frames are drawn with the same broken version. The second must neither add an entry nor
  // raise the count of the first, or a bad mesh would report itself every frame.
  Draw();
  Draw();
  EXPECT_NE(renderer->lastFrame().FindInstance(good), nullptr);
  EXPECT_EQ(renderer->lastFrame().FindInstance(bad), nullptr);
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].count, 1u) << "checked once per version";
  EXPECT_NE(log.str().find("Roll"), std::string::npos) << log.str();

  // Mended, it is drawn again.
  mesh.triangles.back() = 0;
  mesh.MarkChanged();
  // MarkChanged gave the mesh a new version, so it is checked afresh and the earlier refusal does
  // not stick.
  EXPECT_NE(Draw().FindInstance(bad), nullptr);
}

TEST_F(HeadlessRendererTest, EachMaterialDrawsItsSubmeshAndExtraMaterialsAreKeptButNotDrawn) {
  Object& cube = AddMesh("Wall", {0, 0, 0}, MakeMaterial("Toon", Color(1, 0, 0, 1)));
  auto& r = *cube.GetComponent<engine::MeshRenderer>();
  r.SetSharedMaterials({MakeMaterial("Toon", Color(1, 0, 0, 1)), MakeMaterial("Unlit", Color(0, 1, 0, 1)),
                        MakeMaterial("Lit", Color(0, 0, 1, 1))});
  EXPECT_EQ(Draw().InstanceCount(), 1u) << "a mesh of one submesh draws with its first material";
  EXPECT_EQ(renderer->lastFrame().meshes[0].shader, ShaderKind::Toon);

  // Copies the cube before splitting it, because the primitive is shared and other users must keep
  // their single submesh. The second range starts at 18, where the first one ends.
  auto split = std::make_shared<engine::Mesh>(*engine::Mesh::Primitive("Cube"));
  split->submeshes = {{0, 18}, {18, 18}};
  cube.GetComponent<engine::MeshFilter>()->SetMesh(split);
  const engine::RenderFrame& f = Draw();
  // Three materials but two submeshes: the blue Lit one has nothing to draw and makes no batch.
  ASSERT_EQ(f.meshes.size(), 2u);
  EXPECT_EQ(f.meshes[0].submesh, 0u);
  EXPECT_EQ(f.meshes[0].shader, ShaderKind::Toon);
  // Materials pair with submeshes by index, so submesh 1 gets the green Unlit material from slot
  // 1.
  EXPECT_EQ(f.meshes[1].submesh, 1u);
  EXPECT_EQ(f.meshes[1].shader, ShaderKind::Unlit);
  EXPECT_EQ(f.meshes[1].instances[0].color, Color(0, 1, 0, 1));
}

TEST_F(HeadlessRendererTest, FogSkyAndLightAreReadFromTheSettingsEveryFrame) {
  settings->fog = true;
  settings->fogColor = Color(1.25f, 0.625f, 0.625f, 1);
  settings->fogStartDistance = 75;
  settings->fogEndDistance = 400;
  settings->skyMaterial->SetColor("_Color1", Color(1, 0.714286f, 0.714286f, 1));
  settings->skyMaterial->SetColor("_Color2", Color(1, 0, 0, 1));
  // Given with length 2 to show that the frame holds a unit vector, (0, -1, 0).
  settings->lightDirection = Vec3(0, -2, 0);
  const engine::RenderFrame& f = Draw();
  EXPECT_TRUE(f.fog);
  EXPECT_EQ(f.fogColor, Color(1.25f, 0.625f, 0.625f, 1)) << "colours are not clamped";
  EXPECT_EQ(f.fogStart, 75.0f);
  EXPECT_EQ(f.fogEnd, 400.0f);
  EXPECT_TRUE(f.hasSky);
  EXPECT_EQ(f.skyBottom, Color(1, 0.714286f, 0.714286f, 1));
  EXPECT_EQ(f.skyTop, Color(1, 0, 0, 1));
  EXPECT_EQ(f.lightDirection, Vec3(0, -1, 0));

  // These changes come after the first frame was drawn, so the next one shows whether the settings
  // are read again.
  settings->fog = false;
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 1, 1));
  // A Light in the scene wins over the settings' direction.
  Object& sun = scene().CreateObject("Sun");
  // A turn of 90 degrees about x points the light's forward axis, +z, straight down. The result is
  // compared with a tolerance because the rotation rounds.
  sun.transform().SetLocalEulerAngles({90, 0, 0});
  sun.AddComponent<engine::Light>().intensity = 0.5f;
  const engine::RenderFrame& g = Draw();
  EXPECT_FALSE(g.fog);
  EXPECT_EQ(g.skyTop, Color(0, 0, 1, 1));
  EXPECT_NEAR(g.lightDirection.y, -1.0f, 1e-5f);
  // The light's colour is left at its default; an intensity of 0.5 scales red, green and blue and
  // leaves alpha at 1.
  EXPECT_EQ(g.lightColor, Color(0.5f, 0.5f, 0.5f, 1));

  // No sky material: the camera's clear colour shows, and no sky draw is made.
  settings->skyMaterial.reset();
  // Set to an unusual colour so that the check below can tell it from a default.
  camera->clearColor = Color(0.2f, 0.3f, 0.4f, 1);
  const engine::RenderFrame& bare = Draw();
  EXPECT_FALSE(bare.hasSky);
  EXPECT_EQ(bare.clearColor, Color(0.2f, 0.3f, 0.4f, 1));
}

TEST_F(HeadlessRendererTest, TheMainCamerasLensAndTheGamesResolutionSetTheView) {
  h.engine().screen().SetResolution(720, 1560, true, 60);
  camera->fieldOfView = 40;
  camera->farClipPlane = 250;
  camera->transform().SetLocalPosition({-3, 4, 1});
  const engine::RenderFrame& f = Draw();
  EXPECT_EQ(f.width, 720);
  EXPECT_EQ(f.height, 1560);
  // The aspect is width over height, here about 0.46. The lens values were changed after the
  // camera was made, so the frame has to use them as they are now.
  const engine::Mat4 want = camera->ProjectionMatrix(720.0f / 1560.0f);
  // glm matrices are indexed by column first, so c is the column and r the row.
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r)
      EXPECT_FLOAT_EQ(f.projection[c][r], want[c][r]);
  }
  EXPECT_EQ(f.cameraPosition, Vec3(-3, 4, 1));
  // A point the camera maps to the screen centre lies straight ahead.
  const engine::Vec4 clip = f.projection * f.view * engine::Vec4(10, 4, 1, 1);
  // The camera stands at (-3, 4, 1) and looks along +x, so (10, 4, 1) lies 13 units straight
  // ahead. Dividing by w gives screen coordinates in which the centre is 0, 0.
  EXPECT_NEAR(clip.x / clip.w, 0.0f, 1e-5f);
  EXPECT_NEAR(clip.y / clip.w, 0.0f, 1e-5f);
}

TEST_F(HeadlessRendererTest, ScreenshotsNeedPixelsAndSaySo) {
  // There are two reasons to refuse a screenshot, and each must have its own message: no frame
  // yet, and then, after Draw, a backend without pixels. The order matters, as the first case
  // cannot be reached once something has been drawn.
  try {
    renderer->Screenshot(ContentDir() / "shot.png");
    FAIL() << "no error before the first frame";
  } catch (const engine::Error& e) {
    EXPECT_NE(std::string(e.what()).find("nothing has been rendered"), std::string::npos) << e.what();
  }
  Draw();
  try {
    renderer->Screenshot(ContentDir() / "shot.png");
    FAIL() << "no error from the headless backend";
  } catch (const engine::Error& e) {
    EXPECT_NE(std::string(e.what()).find("headless"), std::string::npos) << e.what();
  }
  // A refused screenshot must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(ContentDir() / "shot.png"));
}

TEST_F(HeadlessRendererTest, TheCanvasIsDrawnInDrawOrderWithItsGroupsAlpha) {
  // The resolution matches the size given to Render, so the positions in the canvas content can be
  // compared with screen pixels directly.
  h.engine().screen().SetResolution(720, 1560, true, 60);
  Object& ui = Load(CanvasRoot(json::array({
      Element("Back", 0, 0, 720, 1560, json::array({{{"type", "Image"}, {"color", {0, 0, 0, 0.5}}}})),
      Element("Panel", 100, 200, 300, 100,
              json::array(
                  {{{"type", "CanvasGroup"}, {"alpha", 0.5}}, {{"type", "Image"}, {"color", {1, 0, 0, 1}}}}),
              json::array(
                  {Element("Label", 10, 10, 280, 80,
                           json::array({{{"type", "Text"}, {"text", "<b>x</b>1.5"}, {"fontSize", 30}}}))})),
      Element("Hidden", 0, 0, 10, 10, json::array({{{"type", "Image"}}})),
  })));
  // Switched off after loading, so it must be missing from the items, although it comes last and
  // would otherwise be drawn on top.
  ui.FindChild("Hidden")->SetActive(false);

  const engine::RenderFrame& f = Draw();
  // Back, Panel and Label, in that order: siblings as listed, and a parent before its children, so
  // that the label lies over its panel.
  ASSERT_EQ(f.canvas.size(), 3u);
  EXPECT_EQ(f.canvas[0].kind, "Image");
  EXPECT_EQ(f.canvas[0].color, Color(0, 0, 0, 0.5f));
  EXPECT_EQ(f.canvas[1].kind, "Image");
  // The image's own alpha of 1 is multiplied by the group's 0.5.
  EXPECT_EQ(f.canvas[1].color, Color(1, 0, 0, 0.5f));
  // Element anchors and pivots at the bottom left corner, so the x, y, width and height passed to
  // it come back unchanged.
  EXPECT_EQ(f.canvas[1].screenRect, (engine::Rect{100, 200, 300, 100}));
  EXPECT_EQ(f.canvas[2].kind, "Text");
  // The bold tags are markup and must not show up in the drawn text.
  EXPECT_EQ(f.canvas[2].text, "x1.5");
  EXPECT_FLOAT_EQ(f.canvas[2].color.a, 0.5f);
  // The two plain images, then the label's glyphs; all on the atlas's one page: one draw.
  ASSERT_EQ(f.screen.runs.size(), 2u);
  // Two images of two triangles each: 2 * 6 = 12 vertices.
  EXPECT_EQ(f.screen.runs[0].vertexCount, 12u);
  EXPECT_NE(f.screen.runs[1].font, nullptr);
  // Checks the group's alpha on every glyph vertex, because the vertices carry the colour that is
  // drawn.
  for (std::uint32_t i = 0; i < f.screen.runs[1].vertexCount; ++i) {
    EXPECT_FLOAT_EQ(f.screen.vertices[f.screen.runs[1].firstVertex + i].color.a, 0.5f);
  }
  ASSERT_EQ(f.screen.batches.size(), 1u);
  // The one batch has to cover the vertices of both runs, with nothing left undrawn.
  EXPECT_EQ(f.screen.batches[0].vertexCount, f.screen.vertices.size());
}

TEST_F(HeadlessRendererTest, WorldLabelsAndParticlesAreDrawnWithTheScene) {
  Object& wall = scene().CreateObject("BonusWall");
  wall.transform().SetLocalPosition({5, 1, 0});
  auto& label = wall.AddComponent<engine::TextMesh>();
  label.SetText("x1.1");
  label.SetColor(Color(1, 1, 0, 1));

  // Adds two particles of size 0.5, the second one turned by 45 degrees. The vertex looked at
  // further down comes from the first, so it lies half a size, 0.25, from the centre along z; a
  // turned corner would not.
  struct Sparks : engine::ParticleSource {
    void AddParticles(engine::ParticleDrawList& list, const Vec3&) override {
      list.Add({{3, 0, 0}, 0.5f, Color(1, 0, 1, 1), 0});
      list.Add({{3, 1, 0}, 0.5f, Color(1, 0, 1, 1), 45});
    }
  } sparks;
  auto& particles = engine::ParticleDrawList::Of(h.engine());
  // The list is given the address of a local object, which is why Unregister is called before the
  // test ends.
  particles.Register(&sparks);

  const engine::RenderFrame& f = Draw();
  ASSERT_EQ(f.labels.size(), 1u);
  EXPECT_EQ(f.labels[0].text, "x1.1");
  EXPECT_EQ(f.labels[0].position, Vec3(5, 1, 0));
  ASSERT_EQ(f.world.runs.size(), 2u) << "the label's glyphs, then the particles";
  // Four characters, x, 1, the point and 1, each a quad of six vertices.
  EXPECT_EQ(f.world.runs[0].vertexCount, 4u * 6u);
  // One quad of six vertices for each of the two particles.
  EXPECT_EQ(f.world.runs[1].vertexCount, 2u * 6u);
  EXPECT_EQ(f.world.batches.size(), 1u) << "both from the atlas's page";
  // A particle is a square facing the camera (which looks along +x): it spans y and z.
  const auto& v = f.world.vertices[f.world.runs[1].firstVertex];
  EXPECT_FLOAT_EQ(v.position.x, 3.0f);
  EXPECT_NEAR(std::fabs(v.position.z), 0.25f, 1e-5f);

  particles.Unregister(&sparks);
  // Once the source is unregistered only the label's run is left, so particles are collected anew
  // for each frame.
  EXPECT_EQ(Draw().world.runs.size(), 1u);
}

}  // namespace
