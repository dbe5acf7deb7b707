/*
 * Checks the bake's settings and ties the scene's settings component to NavWorld. Values arrive
 * from content through ReadFields or from code through SetSettings, and both run the whole set
 * through Problem. Neither starts a bake: OnStart requests one, through the world that OnEnable
 * looked up before it, and Rebake asks for one on demand.
 */
#include "engine/nav/NavSettings.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/nav/NavWorld.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

constexpr int MaxCrowd = 1024;

// NaN fails the comparison and infinity the second test.
bool Positive(float v) {
  return v > 0.0f && std::isfinite(v);
}
bool NotNegative(float v) {
  return v >= 0.0f && std::isfinite(v);
}

}  // namespace

// Returns the first rule broken, or "" when all hold. `field` may be null and is written only on
// failure.
std::string NavBakeSettings::Problem(std::string* field) const {
  auto fail = [field](const char* name, const char* expected) {
    if (field != nullptr) *field = name;
    return std::string(expected);
  };
  // The cell sizes come first because later limits are multiples of them: with cellHeight 0.25 an
  // agent must be at least 0.75 tall.
  if (!Positive(cellSize)) return fail("cellSize", "expected a finite size above 0");
  if (!Positive(cellHeight)) return fail("cellHeight", "expected a finite height above 0");
  if (!NotNegative(agentRadius)) return fail("agentRadius", "expected a finite radius of at least 0");
  // Recast needs an agent at least three voxels tall to tell floors from ceilings.
  if (!std::isfinite(agentHeight) || !(agentHeight >= 3.0f * cellHeight))
    return fail("agentHeight", "expected a finite height of at least 3 x cellHeight");
  if (!NotNegative(maxClimb)) return fail("maxClimb", "expected a finite height of at least 0");
  // Written as a negated range so that NaN is refused as well.
  if (!(maxSlope >= 0.0f && maxSlope < 90.0f)) return fail("maxSlope", "expected degrees from 0 to below 90");
  if (!NotNegative(minRegionArea)) return fail("minRegionArea", "expected a finite area of at least 0");
  if (!NotNegative(mergeRegionArea)) return fail("mergeRegionArea", "expected a finite area of at least 0");
  if (!NotNegative(edgeMaxLength)) return fail("edgeMaxLength", "expected a finite length of at least 0");
  if (!NotNegative(edgeMaxError)) return fail("edgeMaxError", "expected a finite distance of at least 0");
  // With cellSize 0.5, a distance of 0.4 is refused, while 0 and 0.5 pass.
  if (!NotNegative(detailSampleDistance) ||
      (detailSampleDistance > 0.0f && detailSampleDistance < 0.9f * cellSize))
    return fail("detailSampleDistance", "expected 0 or a finite distance of at least 0.9 x cellSize");
  if (!NotNegative(detailSampleMaxError))
    return fail("detailSampleMaxError", "expected a finite distance of at least 0");
  // The message spells out MaxCrowd, so the two must change together.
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
