/*
 * Checks that navigation components take their fields from JSON content and refuse values out of
 * range. Build turns a fragment of JSON into an object outside the scene, which the tests then
 * read back or expect to fail. The refused content values are rows of a table: each row becomes a
 * test of its own, which builds one component with one bad field and checks the path and file
 * carried by the error. The last test goes past content and calls the setters directly, where a
 * refused value must leave the earlier ones in force.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "NavFixture.h"
#include "engine/core/Errors.h"

namespace nav_test {
namespace {

// `components` is the inside of the JSON array, without its brackets, so entries are separated by
// commas. The file name and "/root" come back in errors: a bad cellSize in the first entry is
// reported at /root/components/0/cellSize. The caller owns the object, and references to its
// components last only as long as it does.
std::unique_ptr<Object> Build(engine::Content& content, const std::string& components) {
  return content.BuildObject(
      nlohmann::json::parse(R"({"name": "Thing", "components": [)" + components + "]}"), "content/Test.json",
      "/root");
}

TEST_F(NavTest, ContentSetsEveryField) {
  auto thing = Build(content, R"(
    {"type": "NavSettings", "cellSize": 0.25, "cellHeight": 0.05, "agentRadius": 0.5, "agentHeight": 2,
     "maxClimb": 0.4, "maxSlope": 30, "minRegionArea": 2, "mergeRegionArea": 8, "edgeMaxLength": 6,
     "edgeMaxError": 0.3, "detailSampleDistance": 1, "detailSampleMaxError": 0.2, "maxAgents": 16},
    {"type": "NavAgent", "speed": 5, "acceleration": 12, "angularSpeed": 240, "radius": 0.4, "height": 1.8,
     "baseOffset": 0.5, "updatePosition": false, "updateRotation": false, "updateUpAxis": false},
    {"type": "NavWalkable"})");
  const engine::NavBakeSettings& s = thing->GetComponent<engine::NavSettings>()->settings();
  // Exact comparison is meant here: the stored float has to equal the literal, with no rounding to
  // a cell or other adjustment on the way in.
  EXPECT_EQ(s.cellSize, 0.25f);
  EXPECT_EQ(s.cellHeight, 0.05f);
  EXPECT_EQ(s.agentRadius, 0.5f);
  EXPECT_EQ(s.agentHeight, 2.0f);
  EXPECT_EQ(s.maxClimb, 0.4f);
  EXPECT_EQ(s.maxSlope, 30.0f);
  EXPECT_EQ(s.minRegionArea, 2.0f);
  EXPECT_EQ(s.mergeRegionArea, 8.0f);
  EXPECT_EQ(s.edgeMaxLength, 6.0f);
  EXPECT_EQ(s.edgeMaxError, 0.3f);
  EXPECT_EQ(s.detailSampleDistance, 1.0f);
  EXPECT_EQ(s.detailSampleMaxError, 0.2f);
  EXPECT_EQ(s.maxAgents, 16);
  const NavAgent& a = *thing->GetComponent<NavAgent>();
  EXPECT_EQ(a.speed(), 5.0f);
  EXPECT_EQ(a.acceleration(), 12.0f);
  EXPECT_EQ(a.angularSpeed(), 240.0f);
  EXPECT_EQ(a.radius(), 0.4f);
  EXPECT_EQ(a.height(), 1.8f);
  EXPECT_EQ(a.baseOffset(), 0.5f);
  EXPECT_FALSE(a.updatePosition());
  EXPECT_FALSE(a.updateRotation());
  EXPECT_FALSE(a.updateUpAxis());
  EXPECT_NE(thing->GetComponent<engine::NavWalkable>(), nullptr);
}

struct BadField {
  const char* component;
  const char* field;
  const char* value;
  const char* says = "";  // what the designer reads, where it matters
  // GoogleTest finds this by argument-dependent lookup and uses it to show the parameter. Without
  // it a failed row would be printed as raw bytes.
  friend void PrintTo(const BadField& c, std::ostream* os) { *os << c.component << "." << c.field; }
};

class BadFieldTest : public NavTest, public ::testing::WithParamInterface<BadField> {};

TEST_P(BadFieldTest, IsRefusedWithTheFieldNamed) {
  const BadField& f = GetParam();
  // Caught by hand because EXPECT_THROW would check the type alone, and the path, file and text
  // matter too.
  try {
    // `value` is pasted in as raw JSON, so a string needs quotes of its own, as in "\"long\"". The
    // first row gives {"type": "NavSettings", "cellSize": 0}.
    Build(content,
          std::string(R"({"type": ")") + f.component + R"(", ")" + f.field + R"(": )" + f.value + "}");
    FAIL() << f.field << " = " << f.value << " was taken";
  } catch (const engine::ContentError& err) {
    EXPECT_EQ(err.jsonPath(), std::string("/root/components/0/") + f.field) << err.what();
    EXPECT_EQ(err.file(), "content/Test.json");
    EXPECT_NE(std::string(err.what()).find(f.says), std::string::npos) << err.what();
  }
}

// Limits given in cells are worked out from the settings in force, so these figures hold for a
// cellSize of 0.2: 127 x 0.2 = 25.4 for agentRadius, 16384 x 0.2 = 3276.8 for edgeMaxLength, and
// 4194304 x 0.04 = 167772.2 for mergeRegionArea. A change of the default cell size changes the
// texts expected here.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadFieldTest,
    ::testing::Values(BadField{"NavSettings", "cellSize", "0"}, BadField{"NavSettings", "agentHeight", "0.2"},
                      BadField{"NavSettings", "maxSlope", "90"}, BadField{"NavSettings", "maxClimb", "-1"},
                      BadField{"NavSettings", "detailSampleDistance", "0.1"},
                      BadField{"NavSettings", "maxAgents", "0"},
                      BadField{"NavSettings", "edgeMaxLength", "\"long\""},
                      // Values the bake cannot take: a detail mesh without samples crashes Recast,
                      // and the rest would overflow its counts of cells or wrap its bytes.
                      BadField{"NavSettings", "detailSampleDistance", "0", "from 0.9 to 16384 x cellSize"},
                      BadField{"NavSettings", "cellSize", "1000", "from 0.001 to 100"},
                      BadField{"NavSettings", "agentRadius", "1e30", "(0 to 25.4 here)"},
                      BadField{"NavSettings", "agentRadius", "25.5", "from 0 to 127 x cellSize"},
                      BadField{"NavSettings", "agentHeight", "25.6", "(0.3 to 25.5 here)"},
                      BadField{"NavSettings", "maxClimb", "3.4e38", "from 0 to 8191 x cellHeight"},
                      BadField{"NavSettings", "minRegionArea", "3.4e38", "from 0 to 4194304 x cellSize^2"},
                      BadField{"NavSettings", "mergeRegionArea", "3.4e38", "(0 to 167772.2 here)"},
                      BadField{"NavSettings", "edgeMaxLength", "3.4e38", "(0 to 3276.8 here)"},
                      BadField{"NavSettings", "edgeMaxError", "1e9", "from 0 to 16384 x cellSize"},
                      BadField{"NavSettings", "detailSampleMaxError", "1e9", "from 0 to 8191 x cellHeight"},
                      BadField{"NavAgent", "speed", "-1"}, BadField{"NavAgent", "height", "0"},
                      BadField{"NavAgent", "updatePosition", "1"},
                      BadField{"NavWalkable", "walkable", "true"}),
    [](const auto& info) {
      // Test names must be unique and may hold only letters, digits and underscores. The value is
      // part of the name because a field can have several rows: detailSampleDistance gives names
      // ending in _0_1 and _0.
      std::string name = std::string(info.param.component) + "_" + info.param.field + "_";
      // Two values of one field that differ only in punctuation, such as "-1" and ".1", would get
      // the same name. The cast is needed because isalnum is undefined for a negative char.
      for (const char* c = info.param.value; *c != 0; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
      return name;
    });

TEST_F(NavTest, BadSettingsFromCodeAreRefusedAndTheOldOnesKept) {
  auto& settings = scene.CreateObject("Navigation").AddComponent<engine::NavSettings>();
  engine::NavBakeSettings s;
  s.cellSize = 0.5f;
  settings.SetSettings(s);
  // `s` still holds the accepted cellSize of 0.5, so the radius is the one thing wrong with the
  // second call.
  s.agentRadius = -0.1f;
  EXPECT_THROW(
      {
        try {
          settings.SetSettings(s);
        } catch (const engine::Error& err) {
          EXPECT_NE(std::string(err.what()).find("agentRadius"), std::string::npos) << err.what();
          // Thrown again so that the EXPECT_THROW around it sees the error after its text has been
          // checked.
          throw;
        }
      },
      engine::Error);
  // The 0.5 shows that the first call was stored, the 0.3 that the refused one changed nothing,
  // not even the field at fault.
  EXPECT_EQ(settings.settings().cellSize, 0.5f);
  EXPECT_EQ(settings.settings().agentRadius, 0.3f);
  NavAgent& agent = Agent(Vec3(0));
  EXPECT_THROW(agent.SetSpeed(-1), engine::Error);
  EXPECT_EQ(agent.speed(), 3.5f);
}

}  // namespace
}  // namespace nav_test
