#pragma once

// The renderer's hook for particles: a particle system registers a ParticleSource, and every
// rendered frame the renderer asks each source to add its live particles, which it draws as
// camera-facing squares, blended, depth-tested but not hiding what is behind them.

#include <memory>
#include <vector>

#include "engine/core/Module.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/resources/Assets.h"

namespace engine {

class Engine;
class ParticleDrawList;

struct Particle {
  Vec3 position{0.0f};  // world
  float size = 0.1f;    // edge length, world units
  Color color{1, 1, 1, 1};
  float rotation = 0.0f;  // degrees, about the view direction
};

class ParticleSource {
 public:
  virtual ~ParticleSource() = default;
  // Adds this frame's particles; `cameraPosition` lets a source sort or cull.
  virtual void AddParticles(ParticleDrawList& list, const Vec3& cameraPosition) = 0;
};

class ParticleDrawList : public Module {
 public:
  // The engine's list, added on first use.
  static ParticleDrawList& Of(Engine& engine);

  void Register(ParticleSource* source);
  void Unregister(ParticleSource* source);
  std::size_t sourceCount() const { return sources_.size(); }

  // Particles drawn with `texture` (null: plain squares), kept in the order added.
  void Add(const Particle& particle, const std::shared_ptr<const Sprite>& texture = nullptr);

  struct Group {
    std::shared_ptr<const Sprite> texture;
    std::vector<Particle> particles;
  };
  const std::vector<Group>& groups() const { return groups_; }
  std::size_t size() const;

  // Empties the list and asks every source for this frame's particles (the renderer calls it).
  void Gather(const Vec3& cameraPosition);

 private:
  std::vector<ParticleSource*> sources_;
  std::vector<Group> groups_;
};

}  // namespace engine
