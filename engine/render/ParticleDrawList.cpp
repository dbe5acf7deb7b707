/*
 * Collects one frame's particles from the registered sources into groups that share a texture.
 * Gather empties the groups, then calls each source, which answers by calling Add on this same
 * list. Sources are held as plain pointers, so one must unregister before it is destroyed.
 */
#include "engine/render/ParticleDrawList.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

ParticleDrawList& ParticleDrawList::Of(Engine& engine) {
  if (auto* list = engine.FindModule<ParticleDrawList>()) return *list;
  return engine.EmplaceModule<ParticleDrawList>();
}

void ParticleDrawList::Register(ParticleSource* source) {
  if (source != nullptr && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) {
    sources_.push_back(source);
  }
}

void ParticleDrawList::Unregister(ParticleSource* source) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void ParticleDrawList::Add(const Particle& particle, const std::shared_ptr<const Sprite>& texture) {
  // Only the last group is compared, to keep the order added: textures A, B, A give three groups,
  // not two.
  if (groups_.empty() || groups_.back().texture != texture) groups_.push_back({texture, {}});
  groups_.back().particles.push_back(particle);
}

std::size_t ParticleDrawList::size() const {
  std::size_t n = 0;
  for (const Group& g : groups_)
    n += g.particles.size();
  return n;
}

void ParticleDrawList::Gather(const Vec3& cameraPosition) {
  groups_.clear();
  // A source may unregister itself (or another) while adding; walk a copy.
  const std::vector<ParticleSource*> sources = sources_;
  for (ParticleSource* s : sources) {
    // The copy may hold a source that was unregistered, perhaps destroyed, during this walk; only
    // its address is compared before the call.
    if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
      s->AddParticles(*this, cameraPosition);
  }
}

}  // namespace engine
