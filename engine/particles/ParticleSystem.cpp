/*
 * Reads an emitter's settings from content, then emits, moves and expires its particles. OnEnable
 * registers the component with the draw list and seeds its random numbers. Each tick runs
 * Simulate, which emits what has fallen due before it moves what is live, and AddParticles gives
 * the draw list those that remain, scaled and faded. Play resets the clock that bursts and the
 * steady rate share, while Stop ends emission and leaves live particles to Simulate.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/resources/FieldReader.h"

namespace engine {

// Copies the settings only: live particles, clock and registration start fresh, so a copy
// registers itself when it is enabled.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      ParticleSource(),
      duration(o.duration),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      lifetime(o.lifetime),
      speed(o.speed),
      size(o.size),
      spin(o.spin),
      gravity(o.gravity),
      drag(o.drag),
      rate(o.rate),
      bursts(o.bursts),
      shape(o.shape),
      radius(o.radius),
      angle(o.angle),
      colors(o.colors),
      endAlpha(o.endAlpha),
      maxParticles(o.maxParticles) {}

namespace {
Vec2 ReadRange(FieldReader& r, std::string_view key, Vec2 fallback) {
  if (!r.Has(key)) return fallback;
  const std::vector<float> v = r.GetFloats(key);
  // A list of one number fixes the value: [2] becomes min 2, max 2.
  if (v.size() == 1) return {v[0], v[0]};
  if (v.size() != 2 || v[0] > v[1]) r.Fail(key, "expected [min, max] with min <= max");
  return {v[0], v[1]};
}
}  // namespace

void ParticleSystem::ReadFields(FieldReader& r) {
  duration = r.GetFloat("duration", duration, ContentRanges::Duration);
  loop = r.GetBool("loop", loop);
  playOnAwake = r.GetBool("playOnAwake", playOnAwake);
  lifetime = ReadRange(r, "lifetime", lifetime);
  speed = ReadRange(r, "speed", speed);
  size = ReadRange(r, "size", size);
  spin = ReadRange(r, "spin", spin);
  gravity = r.GetFloat("gravity", gravity);
  drag = r.GetFloat("drag", drag);
  rate = r.GetFloat("rate", rate, ContentRanges::ParticleRate);
  if (r.Has("bursts")) {
    // Listed bursts replace the default one instead of adding to it, and an empty list leaves
    // none.
    bursts.clear();
    for (FieldReader& b : r.GetObjects("bursts")) {
      Burst burst{b.GetFloat("time", 0.0f, ContentRanges::Time),
                  b.GetInt("count", 0, ContentRanges::BurstCount)};
      b.RefuseUnread();
      bursts.push_back(burst);
    }
    // Simulate walks the bursts with one index and stops at the first still ahead, so they must be
    // in time order.
    std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
  }
  shape = r.GetEnum("shape", shape,
                    {{"Sphere", Shape::Sphere}, {"Hemisphere", Shape::Hemisphere}, {"Cone", Shape::Cone}});
  radius = r.GetFloat("radius", radius, ContentRanges::Extent);
  angle = r.GetFloat("angle", angle);
  if (const nlohmann::json* raw = r.GetRaw("colors")) {
    // EmitOne picks a colour by index, so an empty list must not get through.
    if (!raw->is_array() || raw->empty()) r.Fail("colors", "expected a list of [r, g, b] or [r, g, b, a]");
    colors.clear();
    for (std::size_t i = 0; i < raw->size(); ++i) {
      // GetColor looks up a key, so each array element is wrapped in an object with one.
      nlohmann::json holder = {{"c", (*raw)[i]}};
      FieldReader one(holder, r.file(), r.path() + "/colors/" + std::to_string(i), nullptr);
      colors.push_back(one.GetColor("c", Color::White()));
    }
  }
  endAlpha = r.GetFloat("endAlpha", endAlpha);
  maxParticles = r.GetInt("maxParticles", maxParticles, ContentRanges::Particles);
}

void ParticleSystem::OnEnable() {
  if (!registered_) {
    ParticleDrawList::Of(engine()).Register(this);
    registered_ = true;
  }
  random_.Seed(engine().random().NextU32());
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (registered_ && hasOwner() && object().scene()) {
    ParticleDrawList::Of(engine()).Unregister(this);
  }
  // Cleared even when unregistering was skipped, so the next OnEnable registers again.
  registered_ = false;
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0.0f;
  rateCarry_ = 0.0f;
  nextBurst_ = 0;
}

void ParticleSystem::Stop() {
  playing_ = false;
}

void ParticleSystem::Clear() {
  particles_.clear();
}

void ParticleSystem::Emit(int count) {
  // No more than there is room for: a burst past maxParticles costs nothing beyond it.
  const int room = maxParticles - static_cast<int>(particles_.size());
  for (int i = 0; i < std::min(count, room); ++i)
    EmitOne();
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Vec3 dir(0.0f, 1.0f, 0.0f);
  const float u = random_.Value() * 2.0f - 1.0f;
  const float phi = random_.Value() * 6.2831855f;
  switch (shape) {
    case Shape::Sphere: {
      // Equal slices of height cover equal areas of a sphere, so an even u used as y spreads
      // directions evenly.
      const float s = std::sqrt(std::max(0.0f, 1.0f - u * u));
      dir = Vec3(s * std::cos(phi), u, s * std::sin(phi));
      break;
    }
    case Shape::Hemisphere: {
      const float y = std::fabs(u);
      const float s = std::sqrt(std::max(0.0f, 1.0f - y * y));
      dir = Vec3(s * std::cos(phi), y, s * std::sin(phi));
      break;
    }
    case Shape::Cone: {
      // The square root keeps directions from crowding the axis: at angle 25, a draw of 0.25 gives
      // 12.5 degrees, not 6.25.
      const float a = angle * DegToRad * std::sqrt(random_.Value());
      dir = Vec3(std::sin(a) * std::cos(phi), std::cos(a), std::sin(a) * std::sin(phi));
      break;
    }
  }
  const Transform& t = transform();
  const Vec3 worldDir = glm::normalize(t.rotation() * dir);
  Live p;
  p.position = t.position() + worldDir * (radius * random_.Value());
  p.velocity = worldDir * Between(speed);
  p.color = colors[static_cast<std::size_t>(random_.Range(0, static_cast<int>(colors.size())))];
  p.size = Between(size);
  p.rotation = random_.Value() * 360.0f;
  p.spin = Between(spin);
  p.age = 0.0f;
  // Kept above zero because AddParticles divides by it.
  p.lifetime = std::max(Between(lifetime), 1e-3f);
  particles_.push_back(p);
}

void ParticleSystem::OnTick() {
  Simulate(engine().time().deltaTime);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  if (playing_) {
    const float before = time_;
    time_ += dt;
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_)
      Emit(bursts[nextBurst_++].count);
    if (rate > 0.0f) {
      // Both ends are capped at duration, so time past the end emits nothing. The fraction is
      // carried over: at rate 10, a step of 0.25 makes 2.5, which emits 2 and keeps 0.5, and the
      // next emits 3.
      rateCarry_ += rate * (std::min(time_, duration) - std::min(before, duration));
      const int n = static_cast<int>(rateCarry_);
      rateCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    if (time_ >= duration) {
      if (loop) {
        // Keeps the overshoot, so loops don't drift: with duration 1, a clock at 1.25 wraps to
        // 0.25.
        time_ = std::fmod(time_, duration);
        nextBurst_ = 0;
      } else {
        playing_ = false;
      }
    }
  }
  // The exponential makes drag independent of step length: two half steps damp as much as one
  // whole step.
  const float damping = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
  for (Live& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= damping;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  std::erase_if(particles_, [](const Live& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::AddParticles(ParticleDrawList& list, const Vec3& /*cameraPosition*/) {
  if (!isActiveAndEnabled()) return;
  const Vec3 scale = transform().lossyScale();
  // Scales the squares only, since positions are already in world space; a scale of (1, 2, 3)
  // doubles their size.
  const float s = (std::fabs(scale.x) + std::fabs(scale.y) + std::fabs(scale.z)) / 3.0f;
  if (s <= 0.0f) return;  // warm-up copies sit at zero scale
  for (const Live& p : particles_) {
    const float k = p.age / p.lifetime;
    Color c = p.color;
    // Squaring k holds the fade back: halfway through life, alpha going from 1 to 0 is still 0.75.
    c.a = c.a + (endAlpha - c.a) * k * k;
    list.Add(Particle{p.position, p.size * s, c, p.rotation});
  }
}

}  // namespace engine
