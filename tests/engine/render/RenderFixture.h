#pragma once

// A headless engine with a phone-shaped screen, a main camera and helpers that build lit boxes,
// labels and canvas trees; GlFixture adds one OpenGL context for the whole test program.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/canvas/CanvasComponents.h"
#include "engine/core/Engine.h"
#include "engine/render/GlBackend.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/desktop/GlContext.h"
#include "engine/resources/Content.h"
#include "support/Harness.h"

namespace render_test {

using engine::Color;
using engine::Material;
using engine::Object;
using engine::Vec3;
using nlohmann::json;

inline std::shared_ptr<Material> MakeMaterial(const std::string& shader, Color color) {
  auto m = std::make_shared<Material>("Materials/" + shader, shader);
  m->SetColor("_Color", color);
  return m;
}

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterRenderComponents();
    engine::RegisterCanvasComponents();
    engine::RegisterCameraComponents();
  }

  explicit RenderTest(int width = 720, int height = 1560) : content(ContentDir()) {
    h.engine().screen().SetDevice(width, height,
                                  {0, 0, static_cast<float>(width), static_cast<float>(height)});
    settings = &engine::RenderSettings::Of(h.engine());
  }
  ~RenderTest() override { std::filesystem::remove_all(ContentDir()); }

  static std::filesystem::path ContentDir() {
    return std::filesystem::temp_directory_path() / ("rollbridge-render-" + std::to_string(::getpid()));
  }

  engine::Scene& scene() { return h.scene(); }

  // The main camera at `position`, looking along +x unless turned.
  engine::Camera& AddCamera(Vec3 position = {-10, 0, 0}, Vec3 euler = {0, 90, 0}) {
    Object& o = scene().CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalEulerAngles(euler);
    return o.AddComponent<engine::Camera>();
  }

  Object& AddMesh(const std::string& name, Vec3 position, std::shared_ptr<const Material> material,
                  const std::string& mesh = "Cube", Object* parent = nullptr) {
    Object& o = scene().CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Mesh::Primitive(mesh));
    o.AddComponent<engine::MeshRenderer>().SetSharedMaterials({std::move(material)});
    return o;
  }

  // Builds an object tree from its content form and puts it in the scene.
  Object& Load(const json& entry) {
    std::vector<std::unique_ptr<Object>> roots;
    roots.push_back(content.BuildObject(entry, "Scenes/Test.json", "/objects/0"));
    Object& ref = *roots.back();
    scene().Load(std::move(roots));
    return ref;
  }

  testing_support::Harness h;
  engine::Content content;
  engine::RenderSettings* settings = nullptr;
};

// A canvas root with children, in content form.
inline json CanvasRoot(json children) {
  return {{"name", "Canvas"},
          {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
          {"children", std::move(children)}};
}

// An element anchored at the canvas's bottom left corner with its pivot there too, so that
// `x, y` is the element's bottom left in screen pixels.
inline json Element(const std::string& name, float x, float y, float w, float hgt,
                    json components = json::array(), json children = json::array()) {
  json list = json::array({{{"type", "RectTransform"},
                            {"anchorMin", {0, 0}},
                            {"anchorMax", {0, 0}},
                            {"pivot", {0, 0}},
                            {"anchoredPosition", {x, y}},
                            {"sizeDelta", {w, hgt}}}});
  for (auto& c : components)
    list.push_back(c);
  json e = {{"name", name}, {"components", list}};
  if (!children.empty()) e["children"] = std::move(children);
  return e;
}

// One GL context for the test program: made on first use, never torn down before exit.
class GlContextHolder {
 public:
  static engine::OffscreenGlContext* Get(std::string* whyNot) {
    static std::string reason;
    static engine::OffscreenGlContext* context = engine::OffscreenGlContext::Create(&reason).release();
    if (context == nullptr && whyNot) *whyNot = reason;
    if (context) context->MakeCurrent();
    return context;
  }
};

class GlRenderTest : public RenderTest {
 protected:
  explicit GlRenderTest(int width = 360, int height = 780) : RenderTest(width, height) {}

  void SetUp() override {
    std::string why;
    if (GlContextHolder::Get(&why) == nullptr) GTEST_SKIP() << "no OpenGL context can be made here: " << why;
    renderer = &h.engine().EmplaceModule<engine::Renderer>(h.engine(), std::make_unique<engine::GlBackend>());
  }

  // Renders one frame and reads it back (rows from the top).
  engine::Sprite Draw() {
    renderer->Render(0, 0);
    return renderer->CapturePixels();
  }

  engine::Renderer* renderer = nullptr;
};

// A pixel of a frame read back rows from the top, addressed in screen pixels (y up).
inline Color PixelAt(const engine::Sprite& s, int x, int yUp) {
  const int row = s.height - 1 - yUp;
  const std::size_t i =
      (static_cast<std::size_t>(row) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)) * 4;
  return {s.rgba[i] / 255.0f, s.rgba[i + 1] / 255.0f, s.rgba[i + 2] / 255.0f, s.rgba[i + 3] / 255.0f};
}

inline ::testing::AssertionResult ColorNear(const Color& got, const Color& want, float eps = 2.5f / 255.0f) {
  if (std::fabs(got.r - want.r) <= eps && std::fabs(got.g - want.g) <= eps &&
      std::fabs(got.b - want.b) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ") is not ("
                                       << want.r << ", " << want.g << ", " << want.b << ") within " << eps;
}

}  // namespace render_test
