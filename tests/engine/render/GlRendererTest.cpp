#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include "RenderFixture.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"
#include "engine/render/ParticleDrawList.h"

namespace {

using namespace render_test;

// Pixels of one colour (within a tolerance) inside and outside a screen rectangle.
struct Count {
  int inside = 0, outside = 0;
  float meanX = 0;
};
Count CountColour(const engine::Sprite& s, const Color& c, engine::Rect r, float eps = 0.25f) {
  Count n;
  double sumX = 0;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const Color p = PixelAt(s, x, y);
      if (std::fabs(p.r - c.r) > eps || std::fabs(p.g - c.g) > eps || std::fabs(p.b - c.b) > eps) continue;
      const bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
      (in ? n.inside : n.outside)++;
      sumX += x;
    }
  }
  const int all = n.inside + n.outside;
  n.meanX = all > 0 ? static_cast<float>(sumX / all) : 0.0f;
  return n;
}

class GlScreenshotTest : public GlRenderTest {
 protected:
  GlScreenshotTest() : GlRenderTest(720, 1560) {}
};

TEST_F(GlScreenshotTest, TheScreenshotHoldsTheSkyGradientAtTheGamesResolutionRowsFromTheTop) {
  settings->skyMaterial->SetColor("_Color1", Color(1, 0, 0, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 1, 0));  // alpha does not matter to the sky
  // A green square in the top left corner of the canvas.
  Load(CanvasRoot(json::array(
      {Element("Corner", 0, 1460, 100, 100, json::array({{{"type", "Image"}, {"color", {0, 1, 0, 1}}}}))})));
  renderer->Render(0, 0);
  const auto file = ContentDir() / "shots" / "sky.png";
  renderer->Screenshot(file);

  const engine::Sprite png = engine::DecodePng(engine::ReadFileBytes(file), file.string());
  ASSERT_EQ(png.width, 720);
  ASSERT_EQ(png.height, 1560);
  EXPECT_TRUE(ColorNear(PixelAt(png, 360, 1559), Color(0, 0, 1, 1))) << "top: _Color2";
  EXPECT_TRUE(ColorNear(PixelAt(png, 360, 0), Color(1, 0, 0, 1))) << "bottom: _Color1";
  EXPECT_TRUE(ColorNear(PixelAt(png, 360, 780), Color(0.5f, 0, 0.5f, 1), 3.0f / 255)) << "halfway";
  EXPECT_EQ(png.rgba[3], 255) << "screenshots are opaque";
  // Row 0 of the file is the top of the screen.
  EXPECT_TRUE(
      ColorNear(Color(png.rgba[0] / 255.0f, png.rgba[1] / 255.0f, png.rgba[2] / 255.0f), Color(0, 1, 0, 1)));
}

TEST_F(GlRenderTest, ABoxInFrontOfTheCameraShowsItsColourAtTheCentre) {
  AddCamera();
  settings->skyMaterial->SetColor("_Color1", Color(0, 0, 0, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 0, 1));
  AddMesh("Box", {0, 0, 0}, MakeMaterial("Unlit", Color(1, 0, 0, 1)));
  const engine::Sprite frame = Draw();
  EXPECT_TRUE(ColorNear(PixelAt(frame, 180, 390), Color(1, 0, 0, 1)));
  EXPECT_TRUE(ColorNear(PixelAt(frame, 20, 20), Color(0, 0, 0, 1)));
  // A unit box 10 units away fills about 1 / (2 × 10 × tan 30°) of the height: 67 pixels.
  const Count red = CountColour(frame, Color(1, 0, 0, 1), {140, 350, 80, 80}, 0.02f);
  EXPECT_GT(red.inside, 55 * 55);
  EXPECT_EQ(red.outside, 0);
}

TEST_F(GlRenderTest, ToonSurfacesTakeTheDimColourAwayFromTheLightAndAnOutline) {
  AddCamera();
  settings->skyMaterial->SetColor("_Color1", Color(0, 0, 0, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 0, 1));
  settings->lightDirection = Vec3(0, 0, 1);  // lights faces turned towards -z (the screen's right)
  auto toon = MakeMaterial("Toon", Color(1, 0.5f, 0, 1));
  toon->SetColor("_ColorDimCurve", Color(0.25f, 0, 0.5f, 1));
  Object& box = AddMesh("Box", {0, 0, 0}, toon);
  box.transform().SetLocalScale(Vec3(4));
  box.transform().SetLocalEulerAngles({0, 45, 0});
  engine::Sprite frame = Draw();
  EXPECT_TRUE(ColorNear(PixelAt(frame, 180 + 40, 390), Color(1, 0.5f, 0, 1))) << "the lit face";
  EXPECT_TRUE(ColorNear(PixelAt(frame, 180 - 40, 390), Color(0.25f, 0, 0.5f, 1))) << "the face in shadow";

  // A sphere of radius 2 at distance 10 with an outline 0.3 wide: the silhouette's edge lies
  // 138 pixels from the centre, the outline's 160.
  box.SetActive(false);
  auto rolled = MakeMaterial("Toon", Color(1, 1, 1, 1));
  rolled->SetColor("_ColorDimCurve", Color(1, 1, 1, 1));
  rolled->SetColor("_OutlineColor", Color(0, 1, 0, 1));
  rolled->SetFloat("_Outline", 0.3f);
  AddMesh("Roll", {0, 0, 0}, rolled, "Sphere").transform().SetLocalScale(Vec3(4));
  frame = Draw();
  for (int dy : {-1, 1}) {
    EXPECT_TRUE(ColorNear(PixelAt(frame, 180, 390 + dy * 120), Color(1, 1, 1, 1)));
    EXPECT_TRUE(ColorNear(PixelAt(frame, 180, 390 + dy * 149), Color(0, 1, 0, 1))) << "the outline";
    EXPECT_TRUE(ColorNear(PixelAt(frame, 180, 390 + dy * 175), Color(0, 0, 0, 1)));
  }
}

TEST_F(GlRenderTest, FogBlendsSurfacesTowardsTheFogColourWithDistance) {
  AddCamera();
  settings->fog = true;
  settings->fogColor = Color(1, 0, 0, 1);
  settings->fogStartDistance = 10;
  settings->fogEndDistance = 100;
  Object& box = AddMesh("Box", {0, 0, 0}, MakeMaterial("Unlit", Color(1, 1, 1, 1)));
  // The distance from the camera to the face the centre pixel shows.
  for (float d : {5.0f, 10.0f, 40.0f, 70.0f, 95.0f, 150.0f}) {
    const float size = 0.2f * d;
    box.transform().SetLocalScale(Vec3(size));
    box.transform().SetLocalPosition({-10 + d + size / 2, 0, 0});
    const float keep = engine::Clamp01((100 - d) / 90);
    const Color want = engine::Lerp(Color(1, 0, 0, 1), Color(1, 1, 1, 1), keep);
    EXPECT_TRUE(ColorNear(PixelAt(Draw(), 180, 390), want)) << "at " << d;
  }
}

TEST_F(GlRenderTest, WorldLabelsShowWhereTheyArePlacedReadingLeftToRight) {
  engine::Camera& camera = AddCamera();
  settings->skyMaterial->SetColor("_Color1", Color(0.5f, 0.5f, 0.5f, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0.5f, 0.5f, 0.5f, 1));
  Object& wall = scene().CreateObject("BonusWall");
  wall.transform().SetLocalPosition({0, 1.5f, -1});
  wall.transform().SetLocalEulerAngles({0, 90, 0});  // reads to a viewer looking along +x
  auto& label = wall.AddComponent<engine::TextMesh>();
  label.SetText("<color=#FF0000>M</color><color=#00FF00>M</color>");
  label.SetFontSize(40);
  label.SetCharacterSize(0.025f);  // one em is a world unit
  label.SetAnchor(engine::TextAnchor::MiddleCenter);
  const engine::Sprite frame = Draw();

  const Vec3 at = camera.WorldToScreenPoint({0, 1.5f, -1});
  const float em = 390.0f / (10 * std::tan(30 * engine::DegToRad));  // one world unit at distance 10, pixels
  const engine::Rect around{at.x - em * 1.2f, at.y - em * 0.6f, em * 2.4f, em * 1.2f};
  const Count red = CountColour(frame, Color(1, 0, 0, 1), around);
  const Count green = CountColour(frame, Color(0, 1, 0, 1), around);
  EXPECT_GT(red.inside, 200);
  EXPECT_GT(green.inside, 200);
  EXPECT_EQ(red.outside + green.outside, 0);
  EXPECT_LT(red.meanX, at.x);
  EXPECT_GT(green.meanX, at.x);
}

TEST_F(GlRenderTest, CanvasTextShowsInsideItsRectangle) {
  settings->skyMaterial->SetColor("_Color1", Color(0, 0, 0.3f, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 0.3f, 1));
  struct Case {
    const char* alignment;
    float left, right;  // where the text's pixels should be, as fractions of the rectangle
  };
  const Case cases[] = {{.alignment = "MiddleLeft", .left = 0.0f, .right = 0.5f},
                        {.alignment = "MiddleRight", .left = 0.5f, .right = 1.0f}};
  for (const Case& c : cases) {
    Object& ui = Load(CanvasRoot(json::array({Element("Coins", 40, 500, 280, 80,
                                                      json::array({{{"type", "Text"},
                                                                    {"text", "1,234"},
                                                                    {"fontSize", 40},
                                                                    {"color", {1, 1, 1, 1}},
                                                                    {"alignment", c.alignment}}}))})));
    const engine::Sprite frame = Draw();
    const Count white =
        CountColour(frame, Color(1, 1, 1, 1), {40 + 280 * c.left, 500, 280 * (c.right - c.left), 80});
    EXPECT_GT(white.inside, 300) << c.alignment;
    EXPECT_EQ(white.outside, 0) << c.alignment;
    scene().Destroy(ui);
  }
}

TEST_F(GlRenderTest, CanvasImagesCoverTheirRectangleInTheirColour) {
  settings->skyMaterial->SetColor("_Color1", Color(0, 0, 0, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 0, 1));
  // Two rows: green on top, red below.
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->width = 1;
  sprite->height = 2;
  sprite->rgba = {0, 255, 0, 255, 255, 0, 0, 255};
  struct Case {
    const char* what;
    float groupAlpha;
    bool withSprite;
    Color tint;
    Color top, bottom;  // expected in the upper and lower half of the rectangle
  };
  const Case cases[] = {
      {.what = "plain",
       .groupAlpha = 1.0f,
       .withSprite = false,
       .tint = Color(0, 0, 1, 1),
       .top = Color(0, 0, 1, 1),
       .bottom = Color(0, 0, 1, 1)},
      {.what = "half faded by its group",
       .groupAlpha = 0.5f,
       .withSprite = false,
       .tint = Color(1, 1, 1, 1),
       .top = Color(0.5f, 0.5f, 0.5f, 1),
       .bottom = Color(0.5f, 0.5f, 0.5f, 1)},
      {.what = "a sprite, tinted",
       .groupAlpha = 1.0f,
       .withSprite = true,
       .tint = Color(1, 1, 0, 1),
       .top = Color(0, 1, 0, 1),
       .bottom = Color(1, 0, 0, 1)},
  };
  for (const Case& c : cases) {
    Object& ui = Load(CanvasRoot(json::array({Element(
        "Group", 0, 0, 360, 780, json::array({{{"type", "CanvasGroup"}, {"alpha", c.groupAlpha}}}),
        json::array({Element(
            "Icon", 100, 200, 120, 160,
            json::array({{{"type", "Image"}, {"color", {c.tint.r, c.tint.g, c.tint.b, c.tint.a}}}}))}))})));
    if (c.withSprite) ui.FindPath("Group/Icon")->GetComponent<engine::Image>()->SetSprite(sprite);
    const engine::Sprite frame = Draw();
    EXPECT_TRUE(ColorNear(PixelAt(frame, 160, 320), c.top, 3.0f / 255)) << c.what;
    EXPECT_TRUE(ColorNear(PixelAt(frame, 160, 240), c.bottom, 3.0f / 255)) << c.what;
    for (auto [x, y] : {std::pair{98, 280}, {222, 280}, {160, 198}, {160, 362}}) {
      EXPECT_TRUE(ColorNear(PixelAt(frame, x, y), Color(0, 0, 0, 1)))
          << c.what << " outside at " << x << "," << y;
    }
    scene().Destroy(ui);
  }
}

// The atlas's pages hold sprites side by side: drawn small, a sprite shows none of its neighbours,
// and the canvas keeps its draw order across images and labels drawn in one call.
TEST_F(GlRenderTest, AtlasDrawnSpritesKeepToTheirOwnTexelsAndTheCanvasItsOrder) {
  settings->skyMaterial->SetColor("_Color1", Color(0, 0, 0, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 0, 1));
  const auto solid = [](std::uint8_t r, std::uint8_t g) {
    auto s = std::make_shared<engine::Sprite>();
    s->width = s->height = 64;
    for (int i = 0; i < 64 * 64; ++i)
      s->rgba.insert(s->rgba.end(), {r, g, 0, 255});
    return s;
  };
  const auto red = solid(255, 0), green = solid(0, 255);
  // Sizes and places off the texel grid, so that pixels at the edges filter across them, at the
  // full size and at three smaller levels.
  struct Icon {
    const char* name;
    float x, y, size;
    bool green;
  };
  const Icon icons[] = {{"Red64", 20.5f, 600.5f, 64, false},
                        {"Green", 100, 600, 64, true},
                        {"Red40", 180.3f, 600.3f, 40, false},
                        {"Red20", 230.6f, 600.6f, 20, false},
                        {"Red9", 260.4f, 600.4f, 9, false}};
  json elements = json::array();
  for (const Icon& i : icons)
    elements.push_back(Element(i.name, i.x, i.y, i.size, i.size, json::array({{{"type", "Image"}}})));
  // A wide red image, a label over it, and a blue image over the label's right half.
  elements.push_back(Element("Back", 20, 300, 320, 100, json::array({{{"type", "Image"}}})));
  elements.push_back(Element("Label", 20, 300, 320, 100,
                             json::array({{{"type", "Text"},
                                           {"text", "8888888888"},
                                           {"fontSize", 48},
                                           {"color", {1, 1, 1, 1}},
                                           {"alignment", "MiddleCenter"}}})));
  elements.push_back(
      Element("Cover", 180, 300, 160, 100, json::array({{{"type", "Image"}, {"color", {0, 0, 1, 1}}}})));
  Object& ui = Load(CanvasRoot(elements));
  for (const Icon& i : icons)
    ui.FindChild(i.name)->GetComponent<engine::Image>()->SetSprite(i.green ? green : red);
  ui.FindChild("Back")->GetComponent<engine::Image>()->SetSprite(red);

  const engine::Sprite frame = Draw();
  ASSERT_EQ(renderer->lastFrame().screen.batches.size(), 1u) << "the whole canvas in one draw";
  for (const Icon& i : icons) {
    const Color want = i.green ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
    // Every pixel whose centre is inside.
    const int x0 = static_cast<int>(std::ceil(i.x - 0.5f)),
              x1 = static_cast<int>(std::ceil(i.x + i.size - 0.5f));
    const int y0 = static_cast<int>(std::ceil(i.y - 0.5f)),
              y1 = static_cast<int>(std::ceil(i.y + i.size - 0.5f));
    int wrong = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x)
        wrong += !ColorNear(PixelAt(frame, x, y), want, 1.0f / 255);
    }
    EXPECT_EQ(wrong, 0) << i.name << ": pixels not of its own colour";
    EXPECT_TRUE(ColorNear(PixelAt(frame, x0 - 1, (y0 + y1) / 2), Color(0, 0, 0, 1))) << i.name;
    EXPECT_TRUE(ColorNear(PixelAt(frame, x1, (y0 + y1) / 2), Color(0, 0, 0, 1))) << i.name;
  }
  const Count white = CountColour(frame, Color(1, 1, 1, 1), {20, 300, 160, 100});
  EXPECT_GT(white.inside, 800) << "the label over the red image";
  EXPECT_EQ(white.outside, 0) << "and nowhere under the blue one";
  EXPECT_GT(CountColour(frame, Color(0, 0, 1, 1), {180, 300, 160, 100}, 0.02f).inside, 160 * 100 - 10);

  // What is on the GPU stays there; only the font goes up again, once it has new glyphs.
  auto& gl = static_cast<engine::GlBackend&>(renderer->backend());
  const std::uint64_t uploads = gl.atlasUploads();
  Draw();
  EXPECT_EQ(gl.atlasUploads(), uploads);
  ui.FindChild("Label")->GetComponent<engine::Text>()->SetText("WWWWWWW");
  const engine::Sprite changed = Draw();
  EXPECT_EQ(gl.atlasUploads(), uploads + 1);
  EXPECT_GT(CountColour(changed, Color(1, 1, 1, 1), {20, 300, 160, 100}).inside, 800);
}

TEST_F(GlRenderTest, ABuiltMeshIsUploadedAgainOnlyWhenItChanges) {
  AddCamera();
  settings->skyMaterial->SetColor("_Color1", Color(0, 0, 0, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 0, 0, 1));
  Object& roll = AddMesh("Roll", {0, 0, 0}, MakeMaterial("Unlit", Color(1, 1, 0, 1)));
  auto& filter = *roll.GetComponent<engine::MeshFilter>();
  engine::Mesh& mesh = filter.mesh();
  // A square facing the camera, clockwise as the camera sees it.
  mesh.Set({{0, -1, 1}, {0, 1, 1}, {0, 1, -1}, {0, -1, -1}}, {0, 1, 2, 0, 2, 3});
  auto& gl = static_cast<engine::GlBackend&>(renderer->backend());

  EXPECT_TRUE(ColorNear(PixelAt(Draw(), 180, 390), Color(1, 1, 0, 1)));
  const auto uploads = gl.meshUploads();
  Draw();
  EXPECT_EQ(gl.meshUploads(), uploads) << "an unchanged mesh stays on the GPU";

  for (Vec3& p : mesh.positions)
    p.y += 5;  // the deformer moves it out of sight
  mesh.MarkChanged();
  EXPECT_TRUE(ColorNear(PixelAt(Draw(), 180, 390), Color(0, 0, 0, 1)));
  EXPECT_EQ(gl.meshUploads(), uploads + 1);

  // A mesh nobody holds any more gives its buffers back.
  const auto held = gl.cachedMeshes();
  filter.SetSharedMesh(engine::Mesh::Primitive("Cube"));
  Draw();
  EXPECT_EQ(gl.cachedMeshes(), held);  // the cube in, the built mesh out
}

// A lost context takes every GL object with it. Nothing is drawn while it is lost; once restored,
// the backend makes its programs again and uploads the mesh and the atlas again, and the frame is
// the one it drew before, pixel for pixel.
TEST_F(GlRenderTest, ALostContextIsRebuiltAndDrawsTheSameFrameOnceRestored) {
  AddCamera();
  AddMesh("Box", {0, 0, 0}, MakeMaterial("Unlit", Color(1, 1, 0, 1)));
  Load(CanvasRoot(json::array({Element(
      "Coins", 40, 500, 280, 80,
      json::array({{{"type", "Text"}, {"text", "1,234"}, {"fontSize", 40}, {"color", {1, 1, 1, 1}}}}))})));
  auto& gl = static_cast<engine::GlBackend&>(renderer->backend());
  const engine::Sprite before = Draw();
  const auto meshes = gl.meshUploads(), atlas = gl.atlasUploads();
  ASSERT_GT(CountColour(before, Color(1, 1, 1, 1), {40, 500, 280, 80}).inside, 300);

  gl.ContextLost();
  renderer->Render(0, 0);
  EXPECT_EQ(renderer->drawCalls(), 0);
  EXPECT_THROW(renderer->CapturePixels(), engine::Error);  // nothing kept while lost
  EXPECT_EQ(gl.cachedMeshes(), 0u);

  gl.ContextRestored();
  const engine::Sprite after = Draw();
  EXPECT_GT(gl.meshUploads(), meshes);
  EXPECT_GT(gl.atlasUploads(), atlas);
  ASSERT_EQ(after.rgba.size(), before.rgba.size());
  EXPECT_TRUE(after.rgba == before.rgba) << "the restored frame differs from the one before";
}

TEST_F(GlRenderTest, TheGpuIssuesTheDrawCallsTheFrameCounts) {
  AddCamera();
  auto a = MakeMaterial("Toon", Color(1, 0, 0, 1));
  auto outlined = MakeMaterial("Toon", Color(0, 1, 0, 1));
  outlined->SetColor("_OutlineColor", Color(0, 0, 0, 1));
  for (int i = 0; i < 40; ++i)
    AddMesh("Cell", {static_cast<float>(i % 8), 0, static_cast<float>(i / 8) - 2}, i % 3 ? a : outlined);
  AddMesh("Ball", {0, 1, 0}, MakeMaterial("Lit", Color(1, 1, 1, 1)), "Sphere");
  scene().CreateObject("Label").AddComponent<engine::TextMesh>().SetText("x2");
  struct Dust : engine::ParticleSource {
    void AddParticles(engine::ParticleDrawList& list, const Vec3&) override {
      list.Add({{1, 1, 0}, 0.2f, Color(1, 1, 1, 1)});
    }
  } dust;
  engine::ParticleDrawList::Of(h.engine()).Register(&dust);
  Load(CanvasRoot(
      json::array({Element("Bar", 0, 0, 100, 20, json::array({{{"type", "Image"}}})),
                   Element("Count", 0, 30, 100, 40, json::array({{{"type", "Text"}, {"text", "12"}}}))})));
  renderer->Render(0, 0);
  // Sky, cubes (and their outline pass), the sphere, the label with the particles, the image with
  // the text: quads of one atlas page share a draw.
  EXPECT_EQ(renderer->lastFrame().DrawCalls(), 1 + 2 + 1 + 1 + 1);
  EXPECT_EQ(renderer->drawCalls(), renderer->lastFrame().DrawCalls());
  engine::ParticleDrawList::Of(h.engine()).Unregister(&dust);
}

TEST_F(GlRenderTest, TheFrameIsShownScaledIntoTheWindowKeepingItsShape) {
  settings->skyMaterial->SetColor("_Color1", Color(0, 1, 0, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 1, 0, 1));
  engine::OffscreenGlContext& window = *GlContextHolder::Get(nullptr);
  const int w = window.drawableWidth(), hgt = window.drawableHeight();
  ASSERT_GT(w, 8);
  renderer->Render(w, hgt);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(hgt) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadPixels(0, 0, w, hgt, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  auto at = [&](int x, int y) {
    return pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                      4 +
                  1];
  };
  // A tall frame in a square window: bars left and right, the frame in the middle, full height.
  const int shown = static_cast<int>(std::lround(360.0 * hgt / 780.0));
  EXPECT_EQ(at(w / 2, 0), 255);
  EXPECT_EQ(at(w / 2, hgt - 1), 255);
  EXPECT_EQ(at(0, hgt / 2), 0);
  EXPECT_EQ(at(w - 1, hgt / 2), 0);
  EXPECT_EQ(at((w - shown) / 2 - 2, hgt / 2), 0);
  EXPECT_EQ(at((w + shown) / 2 + 1, hgt / 2), 0);
  // The frame itself is still there to be read back at the game's resolution.
  EXPECT_EQ(renderer->CapturePixels().width, 360);
}

// Drawn to the viewport (the browser's canvas at a high-density screen's resolution, or whatever
// smaller buffer the browser granted), the frame fills it in its own pixels: the same picture, the
// interface laid out as ever, every part where it belongs.
TEST_F(GlRenderTest, DrawnToTheViewportTheFrameFillsItAtItsResolution) {
  settings->skyMaterial->SetColor("_Color1", Color(0, 0, 1, 1));
  settings->skyMaterial->SetColor("_Color2", Color(0, 1, 0, 1));
  Load(CanvasRoot(json::array({Element(
      "Coins", 40, 500, 280, 80,
      json::array({{{"type", "Text"}, {"text", "1,234"}, {"fontSize", 40}, {"color", {1, 1, 1, 1}}}}))})));
  const engine::Sprite game = Draw();
  renderer->backend().SetDrawToViewport(true);
  const struct {
    int width, height;  // the viewport: three times the frame, and a buffer of another shape
  } cases[] = {{1080, 2340}, {900, 1300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    renderer->Render(c.width, c.height);
    const engine::Sprite drawn = renderer->CapturePixels();
    ASSERT_EQ(drawn.width, c.width);
    ASSERT_EQ(drawn.height, c.height);
    // The sky from its bottom colour to its top one over the whole height.
    EXPECT_TRUE(ColorNear(PixelAt(drawn, c.width / 2, 0), Color(0, 0, 1, 1), 0.02f));
    EXPECT_TRUE(ColorNear(PixelAt(drawn, c.width / 2, c.height - 1), Color(0, 1, 0, 1), 0.02f));
    // The label where the game's layout puts it, scaled with the frame.
    const float sx = static_cast<float>(c.width) / 360.0f, sy = static_cast<float>(c.height) / 780.0f;
    const Count white = CountColour(drawn, Color(1, 1, 1, 1), {40 * sx, 500 * sy, 280 * sx, 80 * sy});
    EXPECT_GT(white.inside, CountColour(game, Color(1, 1, 1, 1), {40, 500, 280, 80}).inside);
    EXPECT_EQ(white.outside, 0);
  }
}

}  // namespace
