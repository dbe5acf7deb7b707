// The plotter's mapping of a long length onto the scaffold, the plot's visuals standing where
// the placements put them and following every rebuild and edit, and the kit from content.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Content.h"
#include "roll/Spiral.h"
#include "roll/SpiralPlot.h"
#include "roll/SpiralPlotter.h"
#include "support/Harness.h"
#include "wiring/GameComponents.h"

namespace {

using engine::Vec3;
using nlohmann::json;

// Follows a position from a share of a long length to a visual standing on the scaffold. The
// plotter stretches the final slice of its length over the whole scaffold, the scaffold turns that
// share into a point and an up direction, and the plot moves its visuals there. The tests take the
// mapping alone first, then whole scenes built from JSON that are rebuilt or edited, then what
// content adds, reports or refuses. Component types must be registered before any JSON is built,
// which the fixture's constructor sees to. This constant is the up direction at vertex index 0, 8,
// 16 and so on.
const Vec3 FrontFace = glm::normalize(Vec3(0, 0.8f, -0.3f));  // at a box's first vertex
// A share of 1 is held at the fifth vertex from the end, so that the corners idx + 1 and idx + 4
// still exist. In a box of eight that is vertex 3, and corners 3, 4 and 7 all lie on the side x =
// 0.
const Vec3 LastFace(-1, 0, 0);                                // at vertex 3 of the last box

class SpiralPlotTest : public ::testing::Test {
 protected:
  testing_support::Harness h;
  // Declared after the harness because its initialiser uses the harness's engine, and members are
  // initialised in order of declaration.
  engine::Content& content = h.engine().EmplaceModule<engine::Content>(ROLLBRIDGE_CONTENT_DIR);

  SpiralPlotTest() {
    engine::RegisterEngineComponents();
    RegisterGameComponents();
  }

  // Objects as a scene file holds them, loaded into the scene.
  void Load(const json& objects) {
    std::vector<std::unique_ptr<engine::Object>> roots;
    // The last argument is the object's place in the file, which the loader's error messages
    // repeat.
    for (std::size_t i = 0; i < objects.size(); ++i)
      roots.push_back(content.BuildObject(objects[i], "scene.json", "/objects/" + std::to_string(i)));
    // The scene takes ownership of the objects, and they arrive together, so a component can refer
    // to an object listed after its own.
    h.scene().Load(std::move(roots));
  }
  // The name must exist in the scene, because the result is dereferenced directly.
  engine::Object& Named(const char* name) { return *h.scene().FindByName(name); }
  static void ExpectPlaced(const engine::Object& visual, Vec3 position, Vec3 up) {
    SCOPED_TRACE(visual.name());
    EXPECT_NEAR(glm::distance(visual.transform().position(), position), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(visual.transform().up(), up), 0.0f, 1e-5f);
  }
};

struct MappingCase {
  const char* name;
  // 1 lays the whole length along the scaffold; 0.2 lays only its last fifth there.
  float sliceShare;  // mappedSlice = mappedLength × this
  float percent;
  float z;  // of the placement on a scaffold of ten segments (top line points 0.4 apart)
  Vec3 angle;
};

class PlotterMapping : public SpiralPlotTest, public ::testing::WithParamInterface<MappingCase> {};

void PrintTo(const MappingCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(PlotterMapping, OnlyTheFinalSliceIsLaidAlongTheScaffold) {
  engine::Object& o = h.scene().CreateObject("Scaffold");
  auto& plotter = o.AddComponent<SpiralPlotter>();
  o.GetComponent<Spiral>()->UpdateLength(10);
  // Set after the scaffold is built and without any further call, so the query has to read the
  // slice as it stands when asked.
  plotter.mappedSlice = plotter.mappedLength * GetParam().sliceShare;
  const SpiralPlacementModel p = plotter.GetSpiralPlacement(GetParam().percent);
  EXPECT_NEAR(glm::distance(p.position, Vec3(1, 0.3f, GetParam().z)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(p.angle, GetParam().angle), 0.0f, 1e-5f);
}

// With a slice share s, the scaffold's share is (percent - (1 - s)) / s, held at 0 for anything
// before the slice. Ten segments have 80 vertices: 0.9 with a fifth slice gives 0.5, index 40, top
// line entry 10 and z = 4.0. At 1.0 the index is held at 75, entry 18, z = 7.2. At 0.5 the point
// lies before the slice and stays at the start.
INSTANTIATE_TEST_SUITE_P(Mapping, PlotterMapping,
                         ::testing::Values(MappingCase{"WholeLengthAtAThird", 1.0f, 0.3f, 2.4f, FrontFace},
                                           MappingCase{"AFifthSliceHalfway", 0.2f, 0.5f, 0.0f, FrontFace},
                                           MappingCase{"AFifthSliceAtItsStart", 0.2f, 0.8f, 0.0f, FrontFace},
                                           MappingCase{"AFifthSliceAtItsMiddle", 0.2f, 0.9f, 4.0f, FrontFace},
                                           MappingCase{"AFifthSliceAtTheEnd", 0.2f, 1.0f, 7.2f, LastFace}),
                         [](const ::testing::TestParamInfo<MappingCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, and the
                           // names must be unique within the suite.
                           return std::string(info.param.name);
                         });

TEST_F(SpiralPlotTest, APlotterWithoutAScaffoldAnswersTheFixedPlacement) {
  engine::Object& o = h.scene().CreateObject("Scaffold");
  auto& plotter = o.AddComponent<SpiralPlotter>();
  // Adding the plotter brought a scaffold with it, so it has to be taken away to reach this case.
  // The plotter stays usable and answers (1, 1, 1) for both values.
  o.RemoveComponent(*o.GetComponent<Spiral>());
  const SpiralPlacementModel p = plotter.GetSpiralPlacement(0.5f);
  EXPECT_EQ(p.position, Vec3(1));
  EXPECT_EQ(p.angle, Vec3(1));
}

// A scaffold of four segments with three visuals at 0.00001, 0.5 and 1 of the whole length, as
// a scene file lays it out; then something is rebuilt or edited.
struct EditCase {
  const char* name;
  // Runs once the scaffold has four segments and the visuals have been loaded; it receives the
  // object that holds the scaffold, plotter and plot.
  std::function<void(engine::Object& scaffold)> edit;
  Vec3 a, b, c;        // where the three visuals stand afterwards
  Vec3 upA, upB, upC;  // and their up axes
};

class PlotEdits : public SpiralPlotTest, public ::testing::WithParamInterface<EditCase> {};

void PrintTo(const EditCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(PlotEdits, VisualsStandWhereThePlacementsPutThemAfterEveryChange) {
  // The plot names visuals by path in an object listed after it. The entry "none" has no visual
  // and must pass without an error. C starts out rotated, so its up axis is right only if the plot
  // replaces the rotation.
  Load(json::array(
      {{{"name", "Scaffold"},
        {"components",
         {{{"type", "SpiralPlotter"}},
          {{"type", "SpiralPlot"},
           {"label", "Moons"},
           {"plots",
            {{{"label", "a"}, {"percent", 0.00001}, {"visual", "Props/A"}},
             {{"label", "b"}, {"percent", 0.5}, {"visual", "Props/B"}},
             {{"label", "none"}, {"percent", 0.7}},
             {{"label", "c"}, {"percent", 1}, {"visual", "Props/C"}}}}}}}},
       {{"name", "Props"},
        {"children", {{{"name", "A"}}, {{"name", "B"}}, {{"name", "C"}, {"rotation", {30, 0, 0}}}}}}}));
  engine::Object& scaffold = Named("Scaffold");
  // Nothing tells the plot about this rebuild, so it has to follow the scaffold's change by
  // itself.
  scaffold.GetComponent<Spiral>()->UpdateLength(4);
  GetParam().edit(scaffold);
  ExpectPlaced(Named("A"), GetParam().a, GetParam().upA);
  ExpectPlaced(Named("B"), GetParam().b, GetParam().upB);
  ExpectPlaced(Named("C"), GetParam().c, GetParam().upC);
  // Catches a change that leaves the visuals in place but reports an error on the way.
  EXPECT_EQ(h.engine().errors().total(), 0u);
}

// Four segments have 32 vertices: 0.5 gives index 16, entry 4, z = 1.6, and 1 is held at index 27,
// entry 6, z = 2.4. With two segments 0.5 gives index 8 and 1 is held at 11; both fall on entry 2,
// so B and C share a position and differ only in their up axes.
INSTANTIATE_TEST_SUITE_P(
    Edits, PlotEdits,
    ::testing::Values(EditCase{.name = "ARebuildToFourSegments",
                               .edit = [](engine::Object&) {},
                               .a = {1, 0.3f, 0},
                               .b = {1, 0.3f, 1.6f},
                               .c = {1, 0.3f, 2.4f},
                               .upA = FrontFace,
                               .upB = FrontFace,
                               .upC = LastFace},
                      EditCase{.name = "ARebuildToTwoSegments",
                               .edit = [](engine::Object& o) { o.GetComponent<Spiral>()->UpdateLength(2); },
                               .a = {1, 0.3f, 0},
                               .b = {1, 0.3f, 0.8f},
                               .c = {1, 0.3f, 0.8f},
                               .upA = FrontFace,
                               .upB = FrontFace,
                               .upC = LastFace},
                      EditCase{.name = "APercentEdited",
                               .edit =
                                   [](engine::Object& o) {
                                     auto* plot = o.GetComponent<SpiralPlot>();
                                     // Index 1 is the plot for B. At 0.25 it moves to index 8 of
                                     // 32, entry 2, z = 0.8, while A and C must stay where they
                                     // were.
                                     plot->plots[1].percent = 0.25f;
                                     plot->OnEdited();
                                   },
                               .a = {1, 0.3f, 0},
                               .b = {1, 0.3f, 0.8f},
                               .c = {1, 0.3f, 2.4f},
                               .upA = FrontFace,
                               .upB = FrontFace,
                               .upC = LastFace},
                      EditCase{.name = "TheSliceEdited",
                               .edit =
                                   [](engine::Object& o) {
                                     auto* plotter = o.GetComponent<SpiralPlotter>();
                                     // Only the last half is now laid out, so B at 0.5 falls on
                                     // the start of the slice and moves to z = 0, while C at the
                                     // end keeps its place.
                                     plotter->mappedSlice = plotter->mappedLength * 0.5f;
                                     // Only the plotter is told of the edit, though the plot holds
                                     // the visuals, so the change has to travel from one to the
                                     // other.
                                     plotter->OnEdited();
                                   },
                               .a = {1, 0.3f, 0},
                               .b = {1, 0.3f, 0},
                               .c = {1, 0.3f, 2.4f},
                               .upA = FrontFace,
                               .upB = FrontFace,
                               .upC = LastFace}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(SpiralPlotTest, AVisualTheSceneDoesNotHoldIsReportedAndTheOthersArePlaced) {
  Load(json::array(
      {{{"name", "Scaffold"},
        {"components",
         {{{"type", "SpiralPlot"},
           {"plots",
            {{{"percent", 1}, {"visual", "Props/Gone"}}, {{"percent", 1}, {"visual", "Props/Here"}}}}}}}},
       {{"name", "Props"}, {"children", {{{"name", "Here"}, {"position", {5, 5, 5}}}}}}}));
  // The scaffold keeps the single segment of its set-up: a percent of 1 is held at index 3 of 8,
  // which is entry 0 at z = 0. The visual was loaded at (5, 5, 5), so it must have been moved to
  // pass.
  ExpectPlaced(Named("Here"), {1, 0.3f, 0}, LastFace);
  // Has to hold before the first entry is read. The message names the failing plot by its index.
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].message,
            "plots/0/visual: no object \"Props/Gone\" in the scene");
}

// A plot from content brings what it stands on, first, in the order each needs the next; a
// plotter listed before the plot is the one it uses.
TEST_F(SpiralPlotTest, APlotFromContentBringsItsPlotterScaffoldAndFilter) {
  const json alone = {{"name", "Scaffold"}, {"components", {{{"type", "SpiralPlot"}, {"label", "Moons"}}}}};
  const json listed = {{"name", "Scaffold"},
                       {"components",
                        {{{"type", "SpiralPlotter"}, {"mappedLength", 1000000}, {"mappedSlice", 300000}},
                         {{"type", "SpiralPlot"}}}}};
  for (const json& entry : {alone, listed}) {
    const auto proto = content.BuildObject(entry, "scene.json", "/objects/0");
    std::vector<std::string> types;
    for (const auto& c : proto->components())
      types.push_back(c->typeName());
    // Both entries give the same list: the needed components go in ahead of the one that needs
    // them, and a plotter already listed is not added twice. There is no renderer yet, because the
    // prototype has not been set up.
    EXPECT_EQ(types, (std::vector<std::string>{"MeshFilter", "Spiral", "SpiralPlotter", "SpiralPlot"}));

    engine::Object& placed = h.scene().Instantiate(*proto);
    EXPECT_NE(placed.GetComponent<engine::MeshRenderer>(), nullptr);  // the scaffold's set-up adds one
    // Eight vertices are one segment, so instantiating has already built the scaffold's mesh.
    EXPECT_EQ(placed.GetComponent<engine::MeshFilter>()->drawnMesh()->positions.size(), 8u);
  }
  const auto proto = content.BuildObject(listed, "scene.json", "/objects/0");
  // Read from the prototype, which shows that the listed plotter kept its values and was not
  // replaced by a default one.
  EXPECT_EQ(proto->GetComponent<SpiralPlotter>()->mappedLength, 1000000.0f);
  EXPECT_EQ(proto->GetComponent<SpiralPlotter>()->mappedSlice, 300000.0f);
  EXPECT_EQ(content.BuildObject(alone, "scene.json", "/objects/0")->GetComponent<SpiralPlot>()->label,
            "Moons");
}

TEST_F(SpiralPlotTest, ValuesOutsideTheirRangesAreRefusedWithTheirPlace) {
  // Each message is the file, the path down to the offending field, and the rule it breaks.
  // Numbers are tried on both sides of the slice and percent ranges. A length of 1.5 is refused
  // for its kind and 0 for its range, and a misspelt key is an error, not something to skip.
  const std::pair<json, const char*> cases[] = {
      {{{"type", "SpiralPlotter"}, {"mappedSlice", 100}},
       "scene.json: /objects/0/components/0/mappedSlice: expected a number from 200000 to 4543000000"},
      {{{"type", "SpiralPlotter"}, {"mappedSlice", 5e9}},
       "scene.json: /objects/0/components/0/mappedSlice: expected a number from 200000 to 4543000000"},
      {{{"type", "SpiralPlot"}, {"plots", {{{"percent", 0}}}}},
       "scene.json: /objects/0/components/0/plots/0/percent: expected a number from 0.00001 to 1"},
      {{{"type", "SpiralPlot"}, {"plots", {{{"percent", 1.5}}}}},
       "scene.json: /objects/0/components/0/plots/0/percent: expected a number from 0.00001 to 1"},
      {{{"type", "SpiralPlot"}, {"plots", {{{"precent", 0.5}}}}},
       "scene.json: /objects/0/components/0/plots/0/precent: unknown field"},
      {{{"type", "Spiral"}, {"length", 3}}, "scene.json: /objects/0/components/0/length: unknown field"},
      {{{"type", "SpiralLength"}, {"length", 0}},
       "scene.json: /objects/0/components/0/length: expected a whole number of segments from 1 to 10000"},
      {{{"type", "SpiralLength"}, {"length", 1.5}},
       "scene.json: /objects/0/components/0/length: expected a whole number, found a number"},
      {{{"type", "RollerStartParts"}, {"parts", -1}},
       "scene.json: /objects/0/components/0/parts: expected a whole number of parts from 0 to 100"},
  };
  for (const auto& [component, message] : cases) {
    try {
      content.BuildObject({{"name", "Scaffold"}, {"components", {component}}}, "scene.json", "/objects/0");
      // Reached only when nothing was thrown; without it an accepted value would pass unnoticed.
      ADD_FAILURE() << "accepted " << component.dump();
    } catch (const engine::ContentError& e) {
      // Wrapped in a string so that the texts are compared, not two pointers.
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

}  // namespace
