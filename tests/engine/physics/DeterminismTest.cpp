/*
 * Builds and steps the same small scene twice from nothing and expects both runs to agree exactly.
 * Each run gives back an Outcome: the contact journal, which the Contacts components write through
 * a shared pointer, and the crates' poses copied after each step. The last checks make sure the
 * scene produced contacts, since two empty journals would match as well.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

struct Outcome {
  std::vector<std::string> journal;
  std::vector<std::uint32_t> poseBits;  // every dynamic body's pose after every step, bit for bit
};

// Crates tumble onto the ground and each other while a kinematic probe sweeps through a row of cells.
Outcome RunScene() {
  // Declared before the harness and so destroyed after it: the Contacts components keep a pointer
  // to this journal, and teardown delivers ends too.
  Outcome run;
  testing_support::Harness h;
  h.engine().EmplaceModule<engine::PhysicsWorld>();
  engine::Scene& scene = h.scene();
  auto make = [&](const std::string& name, Vec3 at) -> Object& {
    Object& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<Contacts>().journal = &run.journal;
    return o;
  };
  make("Ground", Vec3(0, -0.5f, 0)).AddComponent<engine::BoxCollider>().SetSize(Vec3(20, 1, 20));
  std::vector<engine::RigidBody*> crates;
  for (int i = 0; i < 6; ++i) {
    Object& crate =
        make("Crate" + std::to_string(i), Vec3(0.3f * static_cast<float>(i), 1.0f + 1.1f * i, 0.2f * i));
    crate.transform().SetEulerAngles(Vec3(10.0f * i, 25.0f * i, 5.0f));
    crate.AddComponent<engine::BoxCollider>();
    auto& body = crate.AddComponent<engine::RigidBody>();
    body.SetAngularVelocity(Vec3(0.5f * i, 1, 0));
    crates.push_back(&body);
  }
  for (int i = 0; i < 8; ++i) {
    auto& cell = make("Cell" + std::to_string(i), Vec3(static_cast<float>(i) - 4, 0.5f, 4))
                     .AddComponent<engine::BoxCollider>();
    cell.SetTrigger(true);
  }
  Object& probe = make("Probe", Vec3(-6, 0.5f, 4));
  probe.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
  auto& probeBody = probe.AddComponent<engine::RigidBody>();
  probeBody.SetKinematic(true);
  // At 0.02 s a step, 150 steps carry the probe 18 units, from x = -6 to 12, past the last cell at
  // x = 3.
  probeBody.SetVelocity(Vec3(6, 0, 0));
  for (int step = 0; step < 150; ++step) {
    h.engine().PhysicsStep();
    for (engine::RigidBody* body : crates) {
      const Vec3 p = body->transform().position();
      const engine::Quat q = body->transform().rotation();
      const float values[7] = {p.x, p.y, p.z, q.w, q.x, q.y, q.z};
      for (float v : values) {
        std::uint32_t bits;
        // Comparing bits is stricter than comparing floats: 0.0 and -0.0 differ here, while
        // identical NaN patterns match.
        std::memcpy(&bits, &v, sizeof bits);
        run.poseBits.push_back(bits);
      }
    }
  }
  return run;
}

TEST(DeterminismTest, TwoRunsOfTheSameSceneAreIdentical) {
  const Outcome first = RunScene();
  const Outcome second = RunScene();
  EXPECT_EQ(first.poseBits, second.poseBits);
  EXPECT_EQ(first.journal, second.journal);
  // The scene did something worth comparing.
  EXPECT_GT(
      std::count_if(first.journal.begin(), first.journal.end(),
                    [](const std::string& l) { return l.find("+collision Crate") != std::string::npos; }),
      3);
  // Both sides of a contact write a line; matching at position 0 keeps the probe's own and leaves
  // out the cells' "+trigger Probe" lines.
  EXPECT_EQ(std::count_if(first.journal.begin(), first.journal.end(),
                          [](const std::string& l) { return l.rfind("Probe +trigger", 0) == 0; }),
            8);
}

}  // namespace
}  // namespace physics_test
