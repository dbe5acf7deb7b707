// The flying weapon on its own: flights of no time, the arc at half-way, the colour fade, the drop
// after a release, and the player's collider ignored once touched.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "rivals/Weapon.h"
#include "support/Near.h"
#include "support/RivalsScene.h"

namespace rivals_test {
namespace {

const engine::Color White(1, 1, 1, 1);
const engine::Color Gold(1.0f, 0.78f, 0.15f, 1.0f);  // Materials/Wing

struct Flight {
  RivalsScene game;
  engine::Object* holder = nullptr;
  Weapon* wing = nullptr;

  Flight() {
    game.Settle();
    holder = &game.scene().CreateObject("Holder", game.gameplay().GetWorld());
    holder->transform().SetPosition(engine::Vec3(-6.0f, 3.0f, 20.0f));
    engine::Object& w = game.Place("Prefabs/Rivals/Wing", "TestWing", engine::Vec3(-2.0f, 5.0f, 24.0f));
    game.Frame();  // its second creation phase finds its parts
    wing = w.GetComponent<Weapon>();
  }
  engine::Transform& t() { return wing->transform(); }
  engine::Color color() {
    return wing->object().GetComponentInChildren<engine::MeshRenderer>()->material().color();
  }
};

using testing_support::Near;

TEST(Weapon, AFlightOfNoTimeIsThereAtOnceAndLandsOnTheFirstStep) {
  Flight f;
  const engine::Vec3 pos(1.0f, 2.0f, 3.0f);
  const engine::Vec3 rot(0.0f, 90.0f, 30.0f);
  f.wing->FlyTo(*f.holder, pos, 1.5f, 2.0f, false, engine::Vec3(2.0f), rot, 0.0f);
  EXPECT_EQ(f.wing->object().parent(), f.holder);
  EXPECT_TRUE(Near(f.t().localPosition(), pos, 1e-3f));
  EXPECT_TRUE(Near(f.t().localEulerAngles(), rot, 1e-2f));
  EXPECT_EQ(f.wing->GetState(), WeaponState::FLYING);
  auto& body = *f.wing->object().GetComponent<engine::RigidBody>();
  EXPECT_TRUE(body.isKinematic());
  EXPECT_FALSE(body.detectCollisions());
  f.wing->OnPhysicsStep();
  EXPECT_EQ(f.wing->GetState(), WeaponState::LANDED);
  EXPECT_TRUE(Near(f.t().localPosition(), pos, 1e-3f));
  EXPECT_TRUE(Near(f.t().localScale(), engine::Vec3(2.0f), 1e-3f));
}

// Half-way (10 steps of 0.02 s into a flight of 0.4 s) the path bulges by the full arc heights:
// -vertical along x, +horizontal along z, from the point half-way between where it was and where it
// goes; scale and angles are half-way too, and the colour half-way back from white when asked.
TEST(Weapon, HalfWayTheArcIsAtItsFullHeight) {
  const struct {
    float horizontal, vertical;
    bool animateColor;
  } cases[] = {{0.0f, 0.0f, true}, {2.0f, 0.0f, false}, {0.0f, 3.0f, true}, {1.5f, -2.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.vertical);
    Flight f;
    const engine::Vec3 target(1.0f, 2.0f, 3.0f);
    f.wing->FlyTo(*f.holder, target, c.horizontal, c.vertical, c.animateColor, engine::Vec3(3.0f),
                  engine::Vec3(0.0f, 60.0f, 40.0f), 0.4f);
    const engine::Vec3 scale0 = f.t().localScale();
    const engine::Vec3 euler0 = f.t().localEulerAngles();
    for (int i = 0; i < 10; ++i) {
      f.wing->OnPhysicsStep();
      if (!c.animateColor) {
        EXPECT_EQ(f.color(), Gold);
      }
    }
    const engine::Vec3 before = f.t().localPosition();
    f.wing->OnPhysicsStep();
    const engine::Vec3 mid = (before + target) * 0.5f;
    EXPECT_TRUE(Near(f.t().localPosition(), mid + engine::Vec3(-c.vertical, 0.0f, c.horizontal), 1e-3f));
    EXPECT_TRUE(Near(f.t().localScale(), (scale0 + engine::Vec3(3.0f)) * 0.5f, 1e-3f));
    EXPECT_TRUE(Near(f.t().localEulerAngles(), (euler0 + engine::Vec3(0.0f, 60.0f, 40.0f)) * 0.5f, 0.05f));
    const engine::Color half = c.animateColor ? engine::Lerp(White, Gold, 0.5f) : Gold;
    EXPECT_NEAR(f.color().g, half.g, 1e-3f);
    EXPECT_NEAR(f.color().b, half.b, 1e-3f);
    // It lands where it was sent, with no bulge left, once the flight time has run out.
    for (int i = 0; i < 12; ++i)
      f.wing->OnPhysicsStep();
    EXPECT_EQ(f.wing->GetState(), WeaponState::LANDED);
    EXPECT_TRUE(Near(f.t().localPosition(), target, 1e-3f));
    EXPECT_NEAR(f.color().b, Gold.b, 1e-5f);
  }
}

// A released weapon leaves its holder where it stands, falls 2.5 units a second faster on every
// physics step through everything, and is gone 3 s after the release.
TEST(Weapon, AReleasedWeaponFallsFasterEveryStepAndIsGoneThreeSecondsLater) {
  Flight f;
  f.wing->FlyTo(*f.holder, engine::Vec3(0.0f, 1.0f, 0.0f), 0.0f, 0.0f, false, engine::Vec3(1.0f),
                engine::Vec3(0.0f), 0.0f);
  f.game.Frames(3);
  const engine::Vec3 at = f.wing->transform().position();
  const double releasedAt = f.game.engine().time().time;
  f.wing->Release();
  EXPECT_EQ(f.wing->GetState(), WeaponState::DROPPED);
  EXPECT_EQ(f.wing->object().parent(), nullptr);
  EXPECT_TRUE(Near(f.wing->transform().position(), at, 1e-3f));
  auto& body = *f.wing->object().GetComponent<engine::RigidBody>();
  EXPECT_FALSE(body.isKinematic());
  EXPECT_FALSE(body.detectCollisions());

  const engine::Handle<engine::Object> handle(&f.wing->object());
  float last = body.velocity().y;
  for (int step = 0; step < 20; ++step) {
    f.game.engine().PhysicsStep();
    const float v = body.velocity().y;
    EXPECT_NEAR(v - last, -2.5f, 1e-3f) << "step " << step;
    last = v;
  }
  f.game.RunUntil([&] { return f.game.engine().time().time >= releasedAt + 2.9; }, 4.0);
  EXPECT_TRUE(handle.isAlive());
  f.game.RunUntil([&] { return f.game.engine().time().time >= releasedAt + 3.05; }, 1.0);
  EXPECT_FALSE(handle.isAlive());
}

// Touching the player, and only the player, makes the physics ignore that pair from then on.
TEST(Weapon, TouchingThePlayerIgnoresThatColliderFromThenOn) {
  for (const char* tag : {"Player", "Untagged"}) {
    SCOPED_TRACE(tag);
    RivalsScene game;
    game.Settle();
    engine::Object& wall = game.scene().CreateObject("Touched", game.gameplay().GetWorld());
    wall.SetTag(tag);
    wall.transform().SetPosition(engine::Vec3(-8.0f, 2.0f, 20.0f));
    auto& theirs = wall.AddComponent<engine::BoxCollider>();
    engine::Object& w = game.scene().CreateObject("SolidWing", game.gameplay().GetWorld());
    w.transform().SetPosition(engine::Vec3(-8.0f, 2.6f, 20.0f));
    w.AddComponent<engine::RigidBody>().SetUseGravity(false);
    auto& own = w.AddComponent<engine::BoxCollider>();
    auto& weapon = w.AddComponent<Weapon>();
    game.Frames(3);
    weapon.EnableWeapon();
    game.Frames(3);
    EXPECT_EQ(game.engine().GetModule<engine::PhysicsWorld>().IsIgnoringCollision(own, theirs),
              std::string(tag) == "Player");
  }
}

}  // namespace
}  // namespace rivals_test
