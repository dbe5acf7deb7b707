/*
 * Collects the run's figures from the engine into one JSON object and finally passes it to the
 * game's hook.
 */
#include "engine/app/RunReport.h"

#include "engine/core/Engine.h"
#include "engine/storage/Preferences.h"

namespace engine {

nlohmann::json RunReport(Engine& engine, std::uint64_t frames, const GameDescription& game) {
  nlohmann::json r;
  r["seconds"] = engine.time().time;
  r["realSeconds"] = engine.time().unscaledTime;
  r["frames"] = frames;
  // Made an array before the loop, so a run without errors reports [] and not null.
  r["errors"] = nlohmann::json::array();
  for (const auto& e : engine.errors().entries())
    r["errors"].push_back({{"where", e.where}, {"message", e.message}, {"count", e.count}});
  if (auto* prefs = engine.FindModule<Preferences>()) r["prefs"] = prefs->Snapshot();
  if (game.report) game.report(engine, r);
  return r;
}

}  // namespace engine
