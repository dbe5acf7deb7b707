// The showcase scene, Scenes/Workshop, as shipped: the roller grows by U with every part bent by
// the roller's modifier kinds, the plotted visuals stand where the scaffold's placements put them,
// and under --watch an edit of the running scene file moves them (or, broken, is reported).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/deform/Modifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/input/Input.h"
#include "engine/resources/Content.h"
#include "roll/Roller.h"
#include "roll/Spiral.h"
#include "support/GameScene.h"
#include "support/Harness.h"
#include "support/Process.h"
#include "support/RollerProbes.h"
#include "wiring/GameComponents.h"

namespace {

namespace fs = std::filesystem;
using engine::ModifierKind;
using engine::Vec3;
using nlohmann::json;
using testing_support::KindsOn;
using testing_support::PressU;

// At a box's first vertex (idx = 8k), at its vertex 2 and at its vertex 6: the normalised
// (v[idx+1] − v[idx]) × (v[idx+1] − v[idx+4]) of a box 2 wide, 0.3 tall and 0.8 long.
const Vec3 FirstVertex = glm::normalize(Vec3(0, 0.8f, -0.3f));
const Vec3 Vertex2 = glm::normalize(Vec3(0, -0.8f, -0.3f));
const Vec3 Vertex6(0, 0, 1);

class WorkshopScene : public ::testing::Test {
 protected:
  testing_support::TempDir data{"workshop"};
  testing_support::Harness h;

  WorkshopScene() {
    testing_support::InstallGameModules(h.engine(), data.path());
    h.scene().Load(h.engine().GetModule<engine::Content>().LoadScene("Scenes/Workshop"));
  }

  engine::Object& Find(const char* path) {
    const std::string p(path);
    engine::Object* top = h.scene().FindByName(p.substr(0, p.find('/')));
    engine::Object* o = p.find('/') == std::string::npos ? top : top->FindPath(p.substr(p.find('/') + 1));
    if (o == nullptr) throw std::runtime_error("no object " + p + " in the workshop");
    return *o;
  }
};

// The roller starts with two parts (RollerStartParts), so three presses add the third to the fifth.
TEST_F(WorkshopScene, ThreePressesOfUGoOnFromTheTwoPartsItStartsWith) {
  engine::Object& roller = Find("Roller");
  auto& r = *roller.GetComponent<Entities::Roller>();
  ASSERT_EQ(r.parts().size(), 2u);
  for (int press = 0; press < 3; ++press)
    PressU(h);

  const std::vector<ModifierKind> kinds = {ModifierKind::Scale, ModifierKind::Bend};
  EXPECT_EQ(KindsOn(roller), kinds);
  const engine::ModifierStack& source = *roller.GetComponent<engine::ModifierStack>();
  EXPECT_TRUE(source.hideInInspector());  // the roller's own mesh keeps its stack, out of the group
  ASSERT_EQ(r.parts().size(), 5u);
  ASSERT_EQ(source.group().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE("part " + std::to_string(i + 1));
    const engine::Object& part = *r.parts()[i];
    const Vec3 at(static_cast<float>(i + 1), 0, 0);
    EXPECT_EQ(part.parent(), &roller);
    EXPECT_EQ(part.transform().localPosition(), at);
    ASSERT_NE(source.group()[i].Get(), nullptr);
    EXPECT_EQ(&source.group()[i].Get()->object(), &part);
    EXPECT_EQ(KindsOn(part), kinds);
    for (const engine::Modifier* m : engine::ModifiersOf(part))
      EXPECT_EQ(m->offset(), at);
  }
  EXPECT_EQ(h.engine().errors().total(), 0u);
}

struct Mark {
  const char* visual;
  Vec3 position;  // (1, 0.3, 0.4 · (idx / 4)), idx = round(8 · segments · percent)
  Vec3 up;
};

void ExpectMarks(const std::function<engine::Object&(const char*)>& find, const std::vector<Mark>& marks) {
  for (const Mark& m : marks) {
    SCOPED_TRACE(m.visual);
    const engine::Transform& t = find(m.visual).transform();
    EXPECT_NEAR(glm::distance(t.position(), m.position), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(t.up(), m.up), 0.0f, 1e-5f);
  }
}

// Six segments, 48 vertices: 0.17, 0.5 and 0.83 land on the first vertices of boxes 1, 3 and 5.
const std::vector<Mark> AsShipped = {{"Marks/Near", {1, 0.3f, 0.8f}, FirstVertex},
                                     {"Marks/Middle", {1, 0.3f, 2.4f}, FirstVertex},
                                     {"Marks/Far", {1, 0.3f, 4.0f}, FirstVertex}};

TEST_F(WorkshopScene, ThePlottedVisualsStandWhereTheScaffoldsPlacementsPutThem) {
  EXPECT_EQ(Find("Scaffold").GetComponent<Spiral>()->GetLength(), 6);
  ExpectMarks([this](const char* p) -> engine::Object& { return Find(p); }, AsShipped);
  EXPECT_EQ(h.engine().errors().total(), 0u);
}

// The real program on a copy of the content folder, with --watch: the scene file is written
// before frame 11, and where the visuals stand is read before frame 12 (the watch polls first).
struct WatchedEdit {
  const char* name;
  std::function<void(json& scene)> edit;  // of the scene's JSON; none: the file is no longer JSON
  std::vector<Mark> after;
  int exitCode;
  std::string error;           // the run's one error, the start of its message; empty: none
  const char* text = nullptr;  // what is written when there is no edit; nullptr: JSON cut short
};

void PrintTo(const WatchedEdit& c, std::ostream* os) {
  *os << c.name;
}

json& ScaffoldComponent(json& scene, const char* type) {
  for (json& o : scene["objects"]) {
    if (o["name"] != "Scaffold") continue;
    for (json& c : o["components"]) {
      if (c["type"] == type) return c;
    }
  }
  throw std::runtime_error(std::string("no ") + type + " on the scaffold");
}

class WorkshopWatch : public ::testing::TestWithParam<WatchedEdit> {};

TEST_P(WorkshopWatch, AnEditOfTheRunningSceneFileIsTakenInAtTheNextFrame) {
  const WatchedEdit& c = GetParam();
  testing_support::TempDir dir("workshop-watch");
  const fs::path content = fs::path(dir.path()) / "content";
  fs::copy(ROLLBRIDGE_CONTENT_DIR, content, fs::copy_options::recursive);
  const fs::path sceneFile = content / "Scenes/Workshop.json";
  const std::string report = dir / "report.json";

  std::vector<Mark> seen;
  engine::GameDescription game;
  game.registerComponents = RegisterGameComponents;
  game.beforeFrame = [&](engine::Engine& engine) {
    const auto frame = engine.time().frameCount;  // frames run so far
    if (frame == 10) {
      std::string text = c.text != nullptr ? c.text : "{\"kind\": \"scene\", \"objects\": [";
      if (c.edit) {
        json scene = json::parse(testing_support::ReadFile(sceneFile.string()));
        c.edit(scene);
        text = scene.dump(2);
      }
      std::ofstream(sceneFile) << text;
    } else if (frame == 11) {  // the watch polled before this frame
      for (const char* name : {"Near", "Middle", "Far"}) {
        const engine::Object* o = engine.scene().FindByName("Marks")->FindChild(name);
        seen.push_back({name, o->transform().position(), o->transform().up()});
      }
    }
  };
  std::vector<std::string> args = {
      "rollbridge", "--headless",     "--seconds",  "0.5",        "--scene",  "Workshop", "--watch",
      "--content",  content.string(), "--data-dir", dir / "data", "--report", report,     "--strict"};
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  EXPECT_EQ(engine::RunApp(static_cast<int>(argv.size()), argv.data(), game), c.exitCode);

  const json r = json::parse(testing_support::ReadFile(report));
  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(seen[i].visual);
    EXPECT_NEAR(glm::distance(seen[i].position, c.after[i].position), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(seen[i].up, c.after[i].up), 0.0f, 1e-5f);
  }
  if (c.error.empty()) {
    EXPECT_TRUE(r["errors"].empty()) << r["errors"].dump();
    EXPECT_EQ(r["frames"], 30);
  } else {
    ASSERT_EQ(r["errors"].size(), 1u) << r["errors"].dump();
    EXPECT_EQ(r["errors"][0]["where"], "watch");
    EXPECT_EQ(r["errors"][0]["message"].get<std::string>().rfind(c.error, 0), 0u) << r["errors"].dump();
    EXPECT_EQ(r["frames"], 12);  // --strict ends the run after the frame whose poll reported it
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, WorkshopWatch,
    ::testing::Values(
        // 0.67 of 48 vertices is vertex 32, the first of box 4.
        WatchedEdit{"AMiddlePercent",
                    [](json& scene) { ScaffoldComponent(scene, "SpiralPlot")["plots"][1]["percent"] = 0.67; },
                    {AsShipped[0], {"Marks/Middle", {1, 0.3f, 3.2f}, FirstVertex}, AsShipped[2]},
                    0,
                    ""},
        // Ten segments, 80 vertices: 0.17, 0.5 and 0.83 are vertices 14, 40 and 66.
        WatchedEdit{"TheScaffoldsLength",
                    [](json& scene) { ScaffoldComponent(scene, "SpiralLength")["length"] = 10; },
                    {{"Marks/Near", {1, 0.3f, 1.2f}, Vertex6},
                     {"Marks/Middle", {1, 0.3f, 4.0f}, FirstVertex},
                     {"Marks/Far", {1, 0.3f, 6.4f}, Vertex2}},
                    0,
                    ""},
        WatchedEdit{
            "APercentOutOfRange",
            [](json& scene) { ScaffoldComponent(scene, "SpiralPlot")["plots"][1]["percent"] = 1.5; },
            AsShipped, 3,
            "content/Scenes/Workshop.json: /objects/5/components/4/plots/1/percent: expected a number from "
            "0.00001 to 1"},
        WatchedEdit{
            "NoLongerJson", nullptr, AsShipped, 3,
            "content/Scenes/Workshop.json: /: invalid JSON: [json.exception.parse_error.101] parse error at "
            "line 1, column 31"},
        // The parser quotes the byte it stopped at: the report still takes the message, escaped.
        WatchedEdit{
            "AStrayByte", nullptr, AsShipped, 3,
            "content/Scenes/Workshop.json: /: invalid JSON: [json.exception.parse_error.101] parse error at "
            "line 1, column 32: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
            "last read: '\"\\xff'",
            "{\"kind\": \"scene\", \"objects\": [\"\xff\"]}"}),
    [](const ::testing::TestParamInfo<WatchedEdit>& info) { return std::string(info.param.name); });

}  // namespace
