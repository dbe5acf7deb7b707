#include "engine/nav/NavSettings.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/NumberText.h"
#include "engine/nav/NavWorld.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

constexpr int MaxCrowd = 1024;
// Cells are given in world units; Recast counts the rest in cells, and past these counts its
// integers overflow or its 8-bit fields wrap, so a setting beyond them would bake as something else.
constexpr float MinCell = 0.001f;
constexpr float MaxCell = 100.0f;
constexpr float MaxRadiusCells = 127.0f;    // erosion takes twice the radius in a byte
constexpr float MinHeightCells = 3.0f;      // to tell floors from ceilings
constexpr float MaxHeightCells = 255.0f;    // the clearance of a span is a byte
constexpr float MaxClimbCells = 8191.0f;    // the heightfield's span heights
constexpr float MaxAreaCells = 4194304.0f;  // 2048 x 2048, the largest grid a bake takes
constexpr float MaxSideCells = 16384.0f;    // the longest side of a grid
constexpr float MinSampleCells = 0.9f;      // Recast's detail mesh needs samples at least this far apart

// False for values that are not numbers.
bool Within(float v, float lo, float hi) {
  return v >= lo && v <= hi;
}

std::string Number(float v) {
  return FormatGeneral(v);
}

}  // namespace

std::string NavBakeSettings::Problem(std::string* field) const {
  auto fail = [field](const char* name, const std::string& expected) {
    if (field != nullptr) *field = name;
    return expected;
  };
  if (!Within(cellSize, MinCell, MaxCell)) return fail("cellSize", "expected a size from 0.001 to 100");
  if (!Within(cellHeight, MinCell, MaxCell)) return fail("cellHeight", "expected a height from 0.001 to 100");

  // The rest, in cells of this grid: the range in world units follows from cellSize and cellHeight.
  const float cs = cellSize;
  const float ch = cellHeight;
  const struct Row {
    const char* name;
    float value;
    float lo, hi;
    const char* what;   // "a radius", "a height", ...
    const char* range;  // the range as a designer reads it
    bool inCells;       // the range follows from the cell size: say what it comes to
  } rows[] = {
      {"agentRadius", agentRadius, 0.0f, MaxRadiusCells * cs, "a radius", "0 to 127 x cellSize", true},
      {"agentHeight", agentHeight, MinHeightCells * ch, MaxHeightCells * ch, "a height",
       "3 to 255 x cellHeight", true},
      {"maxClimb", maxClimb, 0.0f, MaxClimbCells * ch, "a height", "0 to 8191 x cellHeight", true},
      {"maxSlope", maxSlope, 0.0f, std::nextafter(90.0f, 0.0f), "degrees", "0 to below 90", false},
      {"minRegionArea", minRegionArea, 0.0f, MaxAreaCells * cs * cs, "an area", "0 to 4194304 x cellSize^2",
       true},
      {"mergeRegionArea", mergeRegionArea, 0.0f, MaxAreaCells * cs * cs, "an area",
       "0 to 4194304 x cellSize^2", true},
      {"edgeMaxLength", edgeMaxLength, 0.0f, MaxSideCells * cs, "a length", "0 to 16384 x cellSize", true},
      {"edgeMaxError", edgeMaxError, 0.0f, MaxSideCells * cs, "a distance", "0 to 16384 x cellSize", true},
      {"detailSampleDistance", detailSampleDistance, MinSampleCells * cs, MaxSideCells * cs, "a distance",
       "0.9 to 16384 x cellSize", true},
      {"detailSampleMaxError", detailSampleMaxError, 0.0f, MaxClimbCells * ch, "a distance",
       "0 to 8191 x cellHeight", true},
  };
  for (const Row& r : rows) {
    if (!Within(r.value, r.lo, r.hi)) {
      std::string expected = std::string("expected ") + r.what + " from " + r.range;
      if (r.inCells) expected += " (" + Number(r.lo) + " to " + Number(r.hi) + " here)";
      return fail(r.name, expected);
    }
  }
  if (maxAgents < 1 || maxAgents > MaxCrowd) return fail("maxAgents", "expected a count from 1 to 1024");
  return {};
}

void NavSettings::SetSettings(const NavBakeSettings& settings) {
  std::string field;
  const std::string problem = settings.Problem(&field);
  // Thrown before the assignment, so the settings in use stay as they were.
  if (!problem.empty()) throw Error("NavSettings.SetSettings: " + field + ": " + problem);
  settings_ = settings;
}

void NavSettings::Rebake() {
  // Looks the module up itself, so it doesn't depend on OnEnable having run.
  engine().GetModule<NavWorld>().Rebake();
}

void NavSettings::OnEnable() {
  world_ = &engine().GetModule<NavWorld>();
}

void NavSettings::OnStart() {
  if (world_ != nullptr) world_->RequestBake();
}

void NavSettings::ReadFields(FieldReader& reader) {
  // Starts from the current settings, each passed as its field's fallback, so content need name
  // only what it changes.
  NavBakeSettings s = settings_;
  s.cellSize = reader.GetFloat("cellSize", s.cellSize);
  s.cellHeight = reader.GetFloat("cellHeight", s.cellHeight);
  s.agentRadius = reader.GetFloat("agentRadius", s.agentRadius);
  s.agentHeight = reader.GetFloat("agentHeight", s.agentHeight);
  s.maxClimb = reader.GetFloat("maxClimb", s.maxClimb);
  s.maxSlope = reader.GetFloat("maxSlope", s.maxSlope);
  s.minRegionArea = reader.GetFloat("minRegionArea", s.minRegionArea);
  s.mergeRegionArea = reader.GetFloat("mergeRegionArea", s.mergeRegionArea);
  s.edgeMaxLength = reader.GetFloat("edgeMaxLength", s.edgeMaxLength);
  s.edgeMaxError = reader.GetFloat("edgeMaxError", s.edgeMaxError);
  s.detailSampleDistance = reader.GetFloat("detailSampleDistance", s.detailSampleDistance);
  s.detailSampleMaxError = reader.GetFloat("detailSampleMaxError", s.detailSampleMaxError);
  s.maxAgents = reader.GetInt("maxAgents", s.maxAgents);
  std::string field;
  // Checked once all fields are read, since some limits depend on two of them. Problem's field
  // names match the content keys above, so the failure names the right one.
  const std::string problem = s.Problem(&field);
  if (!problem.empty()) reader.Fail(field, problem);
  settings_ = s;
}

}  // namespace engine
