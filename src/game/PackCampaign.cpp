/*
 * Holds the pack's designs and progress store, both checked when the pack is made, and picks which
 * store the game's progress goes to.
 */
#include "game/PackCampaign.h"

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"

PackCampaign::PackCampaign(std::string name, std::string title, std::vector<Design> designs,
                           std::unique_ptr<engine::Preferences> progress)
    : name_(std::move(name)),
      title_(std::move(title)),
      designs_(std::move(designs)),
      progress_(std::move(progress)) {
  // Both checks read the members, since the parameters have already been moved from.
  if (designs_.empty()) throw engine::Error("the pack " + engine::QuoteValue(name_) + " holds no designs");
  if (!progress_)
    throw engine::Error("the pack " + engine::QuoteValue(name_) + " has no store for its progress");
}

// Wraps round the built-in levels: with five of them, design 5 gives 5 and design 6 gives (6 - 1)
// % 5 + 1 = 1.
int PackCampaign::MoodOf(int number) {
  const int moods = static_cast<int>(Level::levels().size());
  return number < 1 ? 1 : (number - 1) % moods + 1;
}

nlohmann::json PackCampaign::EventProperties(int number) const {
  nlohmann::json properties = {{"pack", name_}};
  // A number outside the pack, such as 0 before the first build, leaves the event with the pack's
  // name alone.
  if (number >= 1 && number <= static_cast<int>(designs_.size()))
    properties["design"] = designs_[static_cast<std::size_t>(number - 1)].fileName;
  return properties;
}

engine::Preferences* CampaignPreferences(const engine::Engine& engine) {
  if (auto* pack = engine.FindModule<PackCampaign>()) return &pack->progress();
  return engine.FindModule<engine::Preferences>();
}
