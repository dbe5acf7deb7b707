/*
 * Builds small UI scenes in memory and steps them frame by frame, so canvas tests can assert on
 * screen rectangles. A test composes JSON with Element and CanvasRoot, hands it to Load, then
 * reaches objects by path with Find and Rt. UseDevice fixes the screen, which is 720 x 1560 unless
 * a test asks for another, and Frame feeds input and advances the engine. The PrintTo overloads
 * make failed comparisons print numbers.
 */
#pragma once

// A headless engine with a phone screen, input, and UI trees built from content JSON.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponents.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"
#include "support/Harness.h"
#include "support/Near.h"

namespace engine {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to live in the namespace of the
// type it prints.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
}  // namespace engine
namespace glm {
inline void PrintTo(const vec2& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ")";
}
}  // namespace glm

namespace canvas_test {

using nlohmann::json;

// All four fields must lie within eps. A NaN makes its comparison false, so it counts as a
// mismatch.
inline ::testing::AssertionResult Near(const engine::Rect& got, const engine::Rect& want, float eps = 1e-3f) {
  const bool ok = std::fabs(got.x - want.x) <= eps && std::fabs(got.y - want.y) <= eps &&
                  std::fabs(got.width - want.width) <= eps && std::fabs(got.height - want.height) <= eps;
  if (ok) return ::testing::AssertionSuccess();
  std::ostringstream s;
  engine::PrintTo(got, &s);
  s << " is not ";
  engine::PrintTo(want, &s);
  return ::testing::AssertionFailure() << s.str();
}

// Vectors are held by the tests' one matcher.
using testing_support::Near;

// An element entry of a UI tree in content form.
inline json Element(const std::string& name, json rect, json components = json::array(),
                    json children = json::array()) {
  rect["type"] = "RectTransform";
  json list = json::array({rect});
  for (auto& c : components)
    list.push_back(c);
  json e = {{"name", name}, {"components", list}};
  if (!children.empty()) e["children"] = children;
  return e;
}

// The UI root: a canvas with the given children.
inline json CanvasRoot(json children) {
  return {{"name", "Canvas"},
          {"components", json::array({{{"type", "RectTransform"}}, {{"type", "Canvas"}}})},
          {"children", children}};
}

class CanvasTest : public ::testing::Test {
 public:
  // GoogleTest calls this once for each suite that uses the fixture, so registering again in one
  // process has to be harmless.
  static void SetUpTestSuite() { engine::RegisterCanvasComponents(); }

  CanvasTest() : content(ContentDir()) {
    UseDevice(1080, 2340);
    input = &h.engine().EmplaceModule<engine::Input>();
  }

  static std::filesystem::path ContentDir() {
    return std::filesystem::temp_directory_path() / ("rollbridge-canvas-" + std::to_string(::getpid()));
  }

  // A phone of that many pixels, and the game's 720-wide resolution on it.
  void UseDevice(int w, int hgt, engine::Rect safe = {-1, 0, 0, 0}) {
    engine::Screen& s = h.engine().screen();
    // A negative x is the default argument's mark for "the whole screen". The height set below
    // keeps the device's shape: 720 * 2340 / 1080 = 1560, with any fraction cut off.
    if (safe.x < 0) safe = {0, 0, static_cast<float>(w), static_cast<float>(hgt)};
    s.SetDevice(w, hgt, safe);
    s.SetResolution(720, static_cast<int>(720.0f * static_cast<float>(hgt) / static_cast<float>(w)), true,
                    60);
  }

  engine::Object& Load(const json& root) {
    std::vector<std::unique_ptr<engine::Object>> roots;
    roots.push_back(content.BuildObject(root, "Scenes/Test.json", "/objects/0"));
    // The reference is taken before the move; the object stays at its heap address when its
    // ownership passes to the scene.
    engine::Object& ref = *roots.back();
    h.scene().Load(std::move(roots));
    return ref;
  }

  engine::Object& Find(engine::Object& root, const std::string& path) {
    engine::Object* o = root.FindPath(path);
    if (o == nullptr) throw std::runtime_error("no " + path);
    return *o;
  }
  engine::RectTransform& Rt(engine::Object& root, const std::string& path) {
    return *Find(root, path).GetComponent<engine::RectTransform>();
  }

  // One frame with these input events.
  void Frame(const std::vector<engine::InputEvent>& events = {}) {
    // BeginFrame comes before the events, so they belong to the frame that h.Frames then runs.
    input->BeginFrame();
    for (const auto& e : events)
      input->Apply(e);
    h.Frames(1);
  }

  testing_support::Harness h;
  engine::Content content;
  engine::Input* input = nullptr;
};

}  // namespace canvas_test
