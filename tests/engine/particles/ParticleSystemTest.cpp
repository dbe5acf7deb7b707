/*
 * Runs particle effects in a headless engine and checks how many particles live, where they go and
 * when they end. Effect reads the JSON fields into a prototype and places a copy in the scene; the
 * tests then advance frames of 0.1 s and look at the copy or at the engine's shared draw list. The
 * last test needs no scene: it reads bad fields into a bare component and compares the error
 * texts.
 */
#include "engine/particles/ParticleSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/resources/FieldReader.h"
#include "support/Harness.h"

namespace {

using engine::ParticleSystem;

// The fields are read before the component joins the prototype, and a field left unread, other
// than "type", is an error, so a misspelt one cannot pass unnoticed. The prototype ends with this
// call; the reference returned is to the scene's copy, which lives no longer than `h`.
ParticleSystem& Effect(testing_support::Harness& h, const nlohmann::json& fields) {
  engine::Object proto("Effect");
  auto ps = std::make_unique<ParticleSystem>();
  engine::FieldReader r(fields, "effect.json", "/root/components/0", nullptr);
  ps->ReadFields(r);
  r.RefuseUnread({"type"});
  proto.AddComponent(std::move(ps), engine::ComponentType::Of<ParticleSystem>());
  return *h.scene().Instantiate(proto).GetComponent<ParticleSystem>();
}

TEST(ParticleSystem, ABurstLivesItsLifetimeAndEnds) {
  testing_support::Harness h(1, 0.1);
  // Equal ends of the lifetime range leave no chance in it, so all 40 particles end together. The
  // extra braces make "bursts" an array holding one object.
  auto& ps = Effect(h, {{"bursts", {{{"time", 0}, {"count", 40}}}}, {"lifetime", {1, 1}}, {"duration", 0.5}});
  h.Frames(1);
  EXPECT_EQ(ps.particleCount(), 40u);
  auto& list = engine::ParticleDrawList::Of(h.engine());
  list.Gather(engine::Vec3(0));
  EXPECT_EQ(list.size(), 40u);
  h.Frames(10);  // past the one-second lifetime
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, RateEmitsOverTheDurationAndGravityPullsDown) {
  testing_support::Harness h(1, 0.1);
  auto& ps = Effect(h, {{"bursts", nlohmann::json::array()},
                        {"rate", 50},
                        {"duration", 1},
                        {"lifetime", {5, 5}},
                        {"gravity", 10},
                        {"speed", {0, 0}}});
  h.Frames(12);  // 1.2 s: emission stopped at the end of the one-second duration
  // 50 a second for one second makes 50, give or take one at a frame's edge. The five-second
  // lifetime keeps early particles from dying before the count.
  EXPECT_NEAR(static_cast<double>(ps.particleCount()), 50.0, 1.0);
  auto& list = engine::ParticleDrawList::Of(h.engine());
  list.Gather(engine::Vec3(0));
  for (const auto& g : list.groups()) {
    // The launch speed is zero, so gravity is what carries the particles below the origin.
    for (const auto& p : g.particles)
      EXPECT_LT(p.position.y, 0.0f);
  }
}

TEST(ParticleSystem, DestroyingTheEffectRemovesItsParticles) {
  testing_support::Harness h(1, 0.1);
  auto& ps = Effect(h, nlohmann::json::object());
  h.Frames(1);
  auto& list = engine::ParticleDrawList::Of(h.engine());
  EXPECT_EQ(list.sourceCount(), 1u);
  h.scene().Destroy(ps.object());
  // No frame runs in between: the source has to leave the list during Destroy itself. `ps` must
  // not be used from here on.
  EXPECT_EQ(list.sourceCount(), 0u);
}

TEST(ParticleSystem, BadFieldsAreRefused) {
  // Messages are compared whole, so rewording one in the reader means changing it here. 1e30 fits
  // a float and fails the field's own range, while 3.5e38 fails earlier, as a number no float can
  // hold.
  const std::pair<nlohmann::json, const char*> cases[] = {
      {{{"lifetime", {2, 1}}},
       "effect.json: /root/components/0/lifetime: expected [min, max] with min <= max"},
      {{{"shape", "Cube"}},
       "effect.json: /root/components/0/shape: expected one of \"Sphere\", \"Hemisphere\", \"Cone\", found "
       "\"Cube\""},
      {{{"duration", 0}},
       "effect.json: /root/components/0/duration: expected a duration in seconds from 0.001 to 86400, found "
       "0"},
      {{{"bursts", {{{"count", -1}}}}},
       "effect.json: /root/components/0/bursts/0/count: expected a count from 0 to 10000, found -1"},
      // Counts that would fill the memory or hold a frame for seconds.
      {{{"bursts", {{{"count", 2147483647}}}}},
       "effect.json: /root/components/0/bursts/0/count: expected a count from 0 to 10000, found 2147483647"},
      {{{"maxParticles", 2147483647}},
       "effect.json: /root/components/0/maxParticles: expected a whole number of particles from 1 to 10000, "
       "found "
       "2147483647"},
      {{{"rate", 1e30}},
       "effect.json: /root/components/0/rate: expected a number of particles a second from 0 to 100000, "
       "found 1e+30"},
      {{{"speed", {0, 3.5e38}}},
       "effect.json: /root/components/0/speed: the number 3.5e+38 is out of range (a float holds at most "
       "3.4e38 "
       "either way)"},
  };
  for (const auto& [fields, message] : cases) {
    ParticleSystem ps;
    engine::FieldReader r(fields, "effect.json", "/root/components/0", nullptr);
    try {
      ps.ReadFields(r);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted " << fields.dump();
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

}  // namespace
