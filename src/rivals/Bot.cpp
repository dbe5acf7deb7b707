/*
 * Steers by comparing distances and leaves its result in rotation_ alone. OnStart gathers the
 * course once; each physics step then looks at the wings in reach, and only without one keeps or
 * picks nextPlatform_. Trigger contacts feed both choices: they fill targetWings, and they mark
 * touched roads, which drops the current target so that the next step picks anew.
 */
#include "rivals/Bot.h"

#include <algorithm>
#include <cmath>

#include "character/CharMovement.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "rivals/Heading.h"
#include "rivals/Weapon.h"

namespace {

// A candidate must lie at least this far below the bot.
constexpr float MinDrop = 20.0f;
// Start value for the best distance. When no candidate beats it, it also loses to the finish,
// which is then chosen.
constexpr float NoCandidate = 100000.0f;
// Smaller changes of heading are ignored.
constexpr float HeadingSlack = 2.0f;
// Out of ten draws, how many search the platforms first.
constexpr int PlatformsFirst = 4;

bool HasWeapon(const engine::Object* o) {
  return o != nullptr && o->GetComponent<Weapon>() != nullptr;
}

}  // namespace

engine::Object* Bot::nextPlatform() const {
  return nextPlatform_.Get();
}

engine::Object* Bot::finishLine() const {
  return finishLine_.Get();
}

// The lists are filled here only, so platforms added to the scene later are never candidates.
// Handles let destroyed ones drop out, since Scan skips those that yield null.
void Bot::OnStart() {
  auto* own = object().GetComponent<CharMovement>();
  if (own == nullptr) throw engine::Error(object().name() + ": a bot needs a CharMovement on its object");
  movement = own;
  engine::Scene& s = scene();
  platforms.clear();
  towers.clear();
  for (engine::Object* o : s.FindAllWithTag("Platform"))
    platforms.emplace_back(o);
  for (engine::Object* o : s.FindAllWithTag("Tower"))
    towers.emplace_back(o);
  engine::Object* finish = s.FindWithTag("FinishLine");
  if (finish == nullptr)
    throw engine::Error(object().name() + ": a bot needs an object tagged \"FinishLine\"");
  finishLine_ = finish;
}

// While a wing is in reach the platform search rests, but nextPlatform_ is kept for afterwards.
void Bot::OnPhysicsStep() {
  if (!CheckForWings()) CheckForPlatforms();
}

bool Bot::CheckForWings() {
  // A wing destroyed while inside sends no end of contact to look for.
  std::erase_if(targetWings, [](const engine::Handle<engine::Object>& h) { return !h.isAlive(); });
  if (targetWings.empty()) return false;
  // The wing that entered first wins, not the nearest. The clean-up above ensures that the handle
  // still yields an object.
  SetRotation(GetDirection(*targetWings.front().Get()));
  return true;
}

void Bot::CheckForPlatforms() {
  engine::Object* finish = finishLine_.Get();
  if (finish == nullptr) return;
  // A target is held until a new road is marked or the target is destroyed. Its heading is
  // refreshed each step, except for the finish, where the heading set on choosing it stands.
  if (engine::Object* next = nextPlatform_.Get()) {
    if (next != finish) SetRotation(GetDirection(*next));
    return;
  }
  const int r = engine().random().Range(0, 10);
  const Objects& first = r < PlatformsFirst ? platforms : towers;
  const Objects& second = r < PlatformsFirst ? towers : platforms;
  float best = NoCandidate;
  // The second list is searched only if the first gave nothing, so a nearer tower can lose to a
  // farther platform.
  if (!Scan(first, best)) Scan(second, best);
  const engine::Vec3 at = transform().position();
  // With the best candidate 40 away and the finish 35 away, the finish is taken.
  if (best > glm::distance(at, finish->transform().position())) nextPlatform_ = finish;
  if (engine::Object* next = nextPlatform_.Get()) SetRotation(GetDirection(*next));
}

// Writes its pick straight to nextPlatform_ and lowers best with it. The caller must have checked
// that the finish is alive.
bool Bot::Scan(const Objects& candidates, float& best) {
  const engine::Vec3 at = transform().position();
  const engine::Vec3 finish = finishLine_->transform().position();
  const float ownToFinish = glm::distance(at, finish);
  bool found = false;
  for (const auto& h : candidates) {
    engine::Object* c = h.Get();
    if (c == nullptr || IsMarked(*c) || c->name() == "StartPlatform") continue;
    const engine::Vec3 p = c->transform().position();
    // For a bot at height 50, a candidate must be at height 30 or lower.
    if (p.y > at.y - MinDrop) continue;
    if (ownToFinish < glm::distance(p, finish)) continue;
    const float d = glm::distance(at, p);
    if (d < best) {
      nextPlatform_ = c;
      best = d;
      found = true;
    }
  }
  return found;
}

float Bot::GetDirection(const engine::Object& target) const {
  return HeadingTowards(transform().position(), target.transform().position());
}

void Bot::SetRotation(float rotation) {
  // From 90, a heading of 91.5 is ignored and 93 is taken. The starting -1000 is so far off that
  // the first heading passes whatever it is.
  if (std::fabs(rotation - rotation_) > HeadingSlack) rotation_ = rotation;
}

bool Bot::IsMarked(const engine::Object& o) const {
  return std::any_of(markedRoads.begin(), markedRoads.end(),
                     [&](const engine::Handle<engine::Object>& h) { return h.Get() == &o; });
}

void Bot::Mark(engine::Object& o) {
  // Touching a known road again must not throw away the target chosen since.
  if (IsMarked(o)) return;
  markedRoads.emplace_back(&o);
  nextPlatform_.Reset();
}

void Bot::OnTriggerBegin(const engine::Contact& contact) {
  engine::Object* o = contact.other;
  if (o == nullptr) return;
  // Each begin adds an entry and OnTriggerEnd removes one, so the two stay paired.
  if (HasWeapon(o)) targetWings.emplace_back(o);
  if (o->CompareTag("Platform") || o->CompareTag("Tower")) Mark(*o);
}

void Bot::OnTriggerEnd(const engine::Contact& contact) {
  engine::Object* o = contact.other;
  if (!HasWeapon(o)) return;
  auto it = std::find_if(targetWings.begin(), targetWings.end(),
                         [&](const engine::Handle<engine::Object>& h) { return h.Get() == o; });
  if (it != targetWings.end()) targetWings.erase(it);
}
