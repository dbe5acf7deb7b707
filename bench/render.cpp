// Cost of rendering a frame shaped like the largest level: about 1,500 boxes of six materials, a
// character, a roll whose mesh is re-deformed every frame, a dozen canvas elements with two
// texts, and the bonus walls' labels, at 720 × 1560. The GL case draws through whatever OpenGL
// the machine has (software llvmpipe on a build machine); the headless case gathers the same
// frame without drawing it, the CPU side alone.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponents.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/canvas/TextMesh.h"
#include "engine/core/Engine.h"
#include "engine/render/GlBackend.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/desktop/GlContext.h"

namespace {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::Vec3;

std::shared_ptr<Material> Toon(Color c) {
  auto m = std::make_shared<Material>("Toon", "Toon");
  m->SetColor("_Color", c);
  m->SetColor("_ColorDimCurve", Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, 1));
  return m;
}

Object& Mesh(engine::Scene& scene, const char* name, const char* mesh, Vec3 at,
             std::shared_ptr<const Material> m, Object* parent = nullptr) {
  Object& o = scene.CreateObject(name, parent);
  o.transform().SetLocalPosition(at);
  o.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(mesh));
  o.AddComponent<engine::MeshRenderer>().SetSharedMaterials({std::move(m)});
  return o;
}

Object& UiElement(engine::Scene& scene, Object& parent, const char* name, engine::Rect r) {
  Object& o = scene.CreateObject(name, &parent);
  auto& rt = o.AddComponent<engine::RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0, 0});
  rt.SetSizeDelta({r.width, r.height});
  rt.SetAnchoredPosition({r.x, r.y});
  return o;
}

struct LevelScene {
  engine::Engine engine;
  engine::Mesh* roll = nullptr;
  std::vector<Vec3> rollRest;

  LevelScene() {
    engine.screen().SetDevice(1080, 2340, {0, 0, 1080, 2340});
    engine.screen().SetResolution(720, 1560, true, 60);
    engine::Scene& s = engine.scene();
    auto& settings = engine::RenderSettings::Of(engine);
    settings.fog = true;
    settings.fogStartDistance = 75;
    settings.fogEndDistance = 400;

    Object& camera = s.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetLocalPosition({-10, 20, -2.5f});
    camera.transform().SetLocalEulerAngles({40, 90, 0});
    camera.AddComponent<engine::Camera>();

    // Six materials: ground, collectible and consumable cells, three sectors of static walls.
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 6; ++i)
      materials.push_back(Toon(Color(0.15f * static_cast<float>(i), 0.4f, 0.8f, 1)));
    Object& world = s.CreateObject("World");
    int placed = 0;
    for (int row = 0; placed < 1500; ++row) {
      for (int column = 0; column < 10 && placed < 1500; ++column, ++placed) {
        const int kind = (row * 7 + column * 3) % 6;
        Object& cell = Mesh(s, "Cell", "Cube",
                            {static_cast<float>(row), kind == 0 ? -0.5f : 0.0f, static_cast<float>(column)},
                            materials[static_cast<std::size_t>(kind)], &world);
        // Every cell is coloured through its own material copy, as level construction does.
        cell.GetComponent<engine::MeshRenderer>()->material().SetColor("_Color",
                                                                       Color(0.2f, 0.3f, 0.1f * kind, 1));
      }
    }
    // The thirty bonus walls' labels.
    for (int i = 1; i <= 30; ++i) {
      Object& label = s.CreateObject("Label", &world);
      label.transform().SetLocalPosition({150.0f + static_cast<float>(i), 1.2f, 4.5f});
      label.transform().SetLocalEulerAngles({0, 90, 0});
      auto& t = label.AddComponent<engine::TextMesh>();
      t.SetText("x" + std::to_string(1 + i / 10) + "." + std::to_string(i % 10));
      t.SetAnchor(engine::TextAnchor::MiddleCenter);
    }

    // The character: a body, a head and the roll with its outline.
    Object& player = Mesh(s, "Player", "Capsule", {2, 0.3f, 4}, Toon(Color(1, 0.6f, 0.1f, 1)), &world);
    Mesh(s, "Head", "Sphere", {0, 1.2f, 0}, Toon(Color(1, 0.8f, 0.6f, 1)), &player);
    auto rollMaterial = Toon(Color(0.1f, 0.2f, 0.4f, 1));
    rollMaterial->SetColor("_OutlineColor", Color(0.05f, 0.1f, 0.2f, 1));
    Object& rollObject = Mesh(s, "Roll", "Plane", {0.6f, -0.2f, 0}, rollMaterial, &player);
    auto built = std::make_shared<engine::Mesh>(*engine::Mesh::Primitive("Plane"));
    rollObject.GetComponent<engine::MeshFilter>()->SetMesh(built);
    roll = built.get();
    rollRest = roll->positions;

    // A canvas of a dozen elements, two of them texts.
    Object& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    for (int i = 0; i < 10; ++i) {
      Object& e = UiElement(s, canvas, "Image",
                            {20.0f + 70.0f * static_cast<float>(i % 5), 1300.0f - 90.0f * (i / 5), 60, 60});
      e.AddComponent<engine::Image>().SetColor(Color(1, 1, 1, 0.8f));
    }
    Object& coins = UiElement(s, canvas, "Coins", {460, 1440, 240, 80});
    auto& coinText = coins.AddComponent<engine::Text>();
    coinText.SetText("1,234");
    coinText.SetFontSize(48);
    Object& level = UiElement(s, canvas, "Level", {160, 1200, 400, 80});
    auto& levelText = level.AddComponent<engine::Text>();
    levelText.SetText("<b>LEVEL</b> <size=60>5</size>");
    levelText.SetFontSize(40);
    levelText.SetAlignment(engine::TextAnchor::MiddleCenter);
  }

  // What a deformer does each frame the roll changes.
  void DeformRoll(int frame) {
    const float bend = 0.05f * static_cast<float>(frame % 40);
    for (std::size_t i = 0; i < roll->positions.size(); ++i) {
      const Vec3 p = rollRest[i];
      roll->positions[i] = Vec3(p.x * 0.1f, std::sin(p.z * bend) * 0.2f, p.z * 0.1f);
    }
    roll->RecalculateNormals();
  }
};

void RenderFrames(benchmark::State& state, bool gl) {
  std::unique_ptr<engine::OffscreenGlContext> context;
  std::string why;
  if (gl) {
    context = engine::OffscreenGlContext::Create(&why);
    if (!context) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  {
    LevelScene level;
    std::unique_ptr<engine::RenderBackend> backend;
    if (gl) backend = std::make_unique<engine::GlBackend>();
    engine::Renderer& renderer =
        level.engine.EmplaceModule<engine::Renderer>(level.engine, std::move(backend));
    renderer.Render(720, 1560);  // uploads and glyphs made once
    int frame = 0;
    for (auto _ : state) {
      level.DeformRoll(++frame);
      renderer.Render(720, 1560);
      if (gl) glFinish();
    }
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["instances"] = static_cast<double>(renderer.lastFrame().InstanceCount());
    if (gl) state.SetLabel(context->Description());
  }
}

void BM_RenderLargestLevelGl(benchmark::State& state) {
  RenderFrames(state, true);
}
BENCHMARK(BM_RenderLargestLevelGl)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Baseline: the same frame gathered for the headless backend, without drawing.
void BM_RenderLargestLevelHeadless(benchmark::State& state) {
  RenderFrames(state, false);
}
BENCHMARK(BM_RenderLargestLevelHeadless)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterCanvasComponents();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
