// The templates a level is built from hold what the game looks for in them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "character/CharAnimator.h"
#include "engine/canvas/TextMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/game/BootSceneFixture.h"
#include "presentation/LevelMood.h"
#include "roll/SpiralNew.h"

namespace {

using engine::Object;
using levels_test::BootScene;

// Reads the templates straight from the content, without looking at a built level. The names, tags
// and children checked here are how the game finds its objects, so renaming one in a template
// breaks the build or the run.
TEST(LevelContent, CellTemplatesCarryTheirTagsTriggersAndRenderers) {
  BootScene game;
  const struct {
    const char* path;
    const char* tag;
    bool trigger;            // probes must be able to count it
    const char* renderedBy;  // "" the root, else the child that carries the renderer
  } cells[] = {
      {"Prefabs/SceneObjects/Ground", "Ground", true, ""},
      {"Prefabs/SceneObjects/CollectibleWall", "CollectibleWall", true, ""},
      {"Prefabs/SceneObjects/ConsumableWall", "ConsumableWall", true, "Body"},
      {"Prefabs/EndLevel/EndLevelWall", "ConsumableWall", true, "RealWall"},
      {"Prefabs/SceneObjects/StaticWall", "Untagged", false, "Body"},
  };
  for (const auto& c : cells) {
    const Object& root = game.content().LoadTemplate(c.path)->root();
    EXPECT_EQ(root.tag(), c.tag) << c.path;
    // Compares presence in both directions: the four trigger cells need a collider on their root,
    // and the static wall must have none there. A collider on a child is not seen by this lookup.
    auto* collider = root.GetComponent<engine::Collider>();
    EXPECT_EQ(collider != nullptr, c.trigger) << c.path;
    if (collider) {
      EXPECT_TRUE(collider->isTrigger()) << c.path;
    }
    const Object* rendered = *c.renderedBy ? root.FindChild(c.renderedBy) : &root;
    // Guards the renderer lookup below against a child that was renamed or removed.
    ASSERT_NE(rendered, nullptr) << c.path;
    auto* renderer = rendered->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << c.path;
    // The static wall needs three material slots because level construction colours slots 0 to 2;
    // one is enough for the others.
    EXPECT_GE(renderer->materialCount(),
              std::string(c.path).find("StaticWall") != std::string::npos ? 3u : 1u);
  }
  // The build writes the multiplier label into this text, so the wall template has to bring one.
  EXPECT_NE(game.content()
                .LoadTemplate("Prefabs/EndLevel/EndLevelWall")
                ->root()
                .GetComponentInChildren<engine::TextMesh>(),
            nullptr);
}

// Covers the two templates that movement rests on: the player with its character and roll, and the
// controller whose four probes look at the neighbouring cells.
TEST(LevelContent, ThePlayerAndItsMoveController) {
  BootScene game;
  const Object& player = game.content().LoadTemplate("Prefabs/Player/Player")->root();
  EXPECT_EQ(player.tag(), "Player");
  auto* body = player.GetComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  // A kinematic body without gravity is moved by code and not by forces, so the player neither
  // falls through gaps nor gets pushed by itself.
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(body->useGravity());
  ASSERT_NE(player.GetComponent<engine::Collider>(), nullptr);
  // Solid, so that traps collide with it; cells and coins are triggers and still report.
  EXPECT_FALSE(player.GetComponent<engine::Collider>()->isTrigger());
  EXPECT_NE(player.GetComponent<CharAnimator>(), nullptr);
  const Object* character = player.FindChild("PlayerChar");
  ASSERT_NE(character, nullptr);
  EXPECT_GE(character->GetComponentsInChildren<engine::MeshRenderer>().size(), 2u);  // a body and a head
  const Object* roll = player.FindChild("Roll");
  ASSERT_NE(roll, nullptr);
  EXPECT_EQ(roll->tag(), "Spiral");
  EXPECT_NE(roll->GetComponent<SpiralNew>(), nullptr);
  EXPECT_NE(roll->GetComponent<engine::MeshRenderer>(), nullptr);

  const Object& controller = game.content().LoadTemplate("Prefabs/Player/MoveController")->root();
  ASSERT_NE(controller.GetComponent<engine::RigidBody>(), nullptr);
  EXPECT_TRUE(controller.GetComponent<engine::RigidBody>()->isKinematic());
  // Offsets of one cell in level space, where x is the row and z the column. Up is the next row
  // and Down the previous one, while Left is the next higher column and Right the next lower.
  // Swapping two of them would make a swipe test the wrong cell.
  const std::tuple<const char*, engine::Vec3> probes[] = {
      {"Up", {1, 0, 0}}, {"Down", {-1, 0, 0}}, {"Left", {0, 0, 1}}, {"Right", {0, 0, -1}}};
  for (const auto& [name, offset] : probes) {
    const Object* probe = controller.FindChild(name);
    ASSERT_NE(probe, nullptr) << name;
    // A local position, so the probe stays one cell away wherever the controller stands.
    EXPECT_EQ(probe->transform().localPosition(), offset) << name;
    auto* box = probe->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr) << name;
    // As triggers the probes notice walls without being blocked by them.
    EXPECT_TRUE(box->isTrigger()) << name;
  }
}

// Collects the main colours in a set, which drops duplicates: five levels giving five entries
// means that no two share a colour. The comparison is exact, so even nearly equal colours count as
// different.
TEST(LevelContent, EveryLevelHasAMoodOfItsOwn) {
  BootScene game;
  std::set<std::tuple<float, float, float>> moods;
  for (int level = 1; level <= 5; ++level) {
    const Object& root = game.content().LoadTemplate("Prefabs/Level/Level" + std::to_string(level))->root();
    const auto* mood = root.GetComponent<Entities::LevelMood>();
    ASSERT_NE(mood, nullptr) << level;
    const engine::Color c = mood->mainColor();
    // Alpha is left out of the key because it is required to be 1 for each level.
    moods.insert({c.r, c.g, c.b});
    EXPECT_EQ(c.a, 1.0f) << level;
    // The cells are coloured from the stored palette, so each level gives one.
    EXPECT_NE(mood->line(), engine::Color::Black()) << level;
    EXPECT_NE(mood->bottom(), engine::Color::Black()) << level;
    EXPECT_NE(mood->middle(), engine::Color::Black()) << level;
  }
  EXPECT_EQ(moods.size(), 5u);
}

}  // namespace
