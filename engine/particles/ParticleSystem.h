#pragma once

// A small particle emitter for effects (confetti, sparkles, puffs): bursts and a steady rate of
// camera-facing squares with a random lifetime, speed, size, spin and colour, falling under
// gravity and fading from their start colour to an end colour. It simulates in world space in
// game time and hands its live particles to the renderer each frame.
//
// Content: {"type": "ParticleSystem", "duration": 1, "loop": false, "playOnAwake": true,
//   "lifetime": [0.8, 1.4], "speed": [2, 5], "size": [0.1, 0.2], "spin": [-360, 360],
//   "gravity": 9.8, "drag": 0.5, "rate": 0, "bursts": [{"time": 0, "count": 40}],
//   "shape": "Sphere"|"Cone"|"Hemisphere", "radius": 0.2, "angle": 25,
//   "colors": [[1, 0.2, 0.2], [0.2, 0.8, 1]], "endAlpha": 0, "maxParticles": 500}

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/ParticleDrawList.h"

namespace engine {

class ParticleSystem : public Component, public ParticleSource {
 public:
  enum class Shape { Sphere, Hemisphere, Cone };
  struct Burst {
    float time = 0.0f;
    int count = 0;
  };

  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& other);

  void ReadFields(FieldReader& reader) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnTick() override;

  void Play();
  void Stop();  // no more emission; live particles run out
  void Clear();
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  std::size_t particleCount() const { return particles_.size(); }
  void Emit(int count);
  // Advances the simulation by dt seconds (the frame tick does this with the game-time delta).
  void Simulate(float dt);

  void AddParticles(ParticleDrawList& list, const Vec3& cameraPosition) override;

  // Settings.
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  Vec2 lifetime{1.0f, 1.0f};
  Vec2 speed{1.0f, 3.0f};
  Vec2 size{0.1f, 0.2f};
  Vec2 spin{0.0f, 0.0f};
  float gravity = 0.0f;
  float drag = 0.0f;
  float rate = 0.0f;
  std::vector<Burst> bursts{{0.0f, 30}};
  Shape shape = Shape::Sphere;
  float radius = 0.0f;
  float angle = 25.0f;
  std::vector<Color> colors{Color::White()};
  float endAlpha = 0.0f;
  int maxParticles = 1000;

 private:
  struct Live {
    Vec3 position;
    Vec3 velocity;
    Color color;
    float size;
    float rotation;
    float spin;
    float age;
    float lifetime;
  };
  void EmitOne();
  float Between(Vec2 range) { return range.x + (range.y - range.x) * random_.Value(); }

  std::vector<Live> particles_;
  Random random_;
  bool playing_ = false;
  bool registered_ = false;
  float time_ = 0.0f;
  float rateCarry_ = 0.0f;
  std::size_t nextBurst_ = 0;
};

}  // namespace engine
