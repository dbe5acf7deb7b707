#pragma once

// A headless engine with the navigation and physics worlds installed in the app's order, helpers
// that build floors, walls and agents, and the error log kept off standard error.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/Content.h"
#include "support/Harness.h"

namespace nav_test {

using engine::NavAgent;
using engine::Object;
using engine::Vec3;

inline float Flat(Vec3 a, Vec3 b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

class NavTest : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    engine::RegisterPhysicsComponents();
    engine::RegisterRenderComponents();
    engine::RegisterNavComponents();
  }

  NavTest() { e.errors().SetOutput(&errorText); }

  std::ostringstream errorText;
  testing_support::Harness h;
  engine::Engine& e = h.engine();
  engine::NavWorld& nav = e.EmplaceModule<engine::NavWorld>(e);
  engine::PhysicsWorld& physics = e.EmplaceModule<engine::PhysicsWorld>();
  engine::Scene& scene = h.scene();
  engine::Content content{std::filesystem::temp_directory_path()};

  // Walkable ground of `size` whose top is at the height of `center`.
  Object& Floor(Vec3 size, Vec3 center = Vec3(0.0f), const std::string& name = "Floor") {
    Object& o = scene.CreateObject(name);
    o.transform().SetPosition(center - Vec3(0.0f, size.y * 0.5f, 0.0f));
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    o.AddComponent<engine::NavWalkable>();
    return o;
  }
  // A static box standing on the ground at y = 0.
  Object& Wall(Vec3 center, Vec3 size, const std::string& name = "Wall") {
    Object& o = scene.CreateObject(name);
    o.transform().SetPosition(Vec3(center.x, size.y * 0.5f, center.z));
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    return o;
  }
  NavAgent& Agent(Vec3 at, const std::string& name = "Agent") {
    Object& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<NavAgent>();
  }
  // Loads objects written as content: a JSON array of object entries.
  void Load(const std::string& objects) {
    std::vector<std::unique_ptr<Object>> roots;
    const nlohmann::json list = nlohmann::json::parse(objects);
    for (std::size_t i = 0; i < list.size(); ++i)
      roots.push_back(
          content.BuildObject(list[i], "content/Scenes/Test.json", "/objects/" + std::to_string(i)));
    scene.Load(std::move(roots));
  }

  // Fixed steps as the frame runs them: pending second phases, then hooks and the modules.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      scene.RunStarts();
      e.PhysicsStep();
    }
  }
  // Steps until the agent's object stands within `within` of `point` (sideways), at most `limit`
  // steps; the number of steps taken, or -1.
  int WalkTo(NavAgent& agent, Vec3 point, float within = 0.1f, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (Flat(agent.transform().position(), point) < within) return i;
    }
    return -1;
  }

  // The reports made at `where`.
  std::vector<engine::ErrorLog::Entry> ReportsAt(const std::string& where) const {
    std::vector<engine::ErrorLog::Entry> out;
    for (const auto& entry : e.errors().entries()) {
      if (entry.where == where) out.push_back(entry);
    }
    return out;
  }
};

}  // namespace nav_test
