// Building levels from their designs in the real boot scene.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "character/CharAnimator.h"
#include "engine/canvas/TextMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/Level.h"
#include "game/game/BootSceneFixture.h"
#include "presentation/LevelMood.h"
#include "roll/SpiralNew.h"

namespace {

using engine::Color;
using engine::Object;
using levels_test::BootScene;

// Each channel is checked on its own with a tolerance of 1e-5, because colours worked out in
// floating point need not match to the last bit. The checks are EXPECTs, so one wrong colour
// reports all its differing channels, and `what` says which object it was.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5) << what;
}

// Alpha is set to 1 and not halved: {0.8, 0.04, 0.04, 1} becomes {0.4, 0.02, 0.02, 1}.
Color Half(const Color& c) {
  return {c.r / 2, c.g / 2, c.b / 2, 1};
}

// The renderer must sit on `o` itself, since the result of GetComponent is used unchecked. For
// consumable and static walls the callers therefore pass the wall's first child.
Color MainColorOf(Object& o) {
  return o.GetComponent<engine::MeshRenderer>()->material().GetColor("_Color");
}
Color DimColorOf(Object& o, std::size_t i = 0) {
  return o.GetComponent<engine::MeshRenderer>()->material(i).GetColor("_ColorDimCurve");
}

// The pointers are borrowed from the level that was sorted. They dangle once EndSession or another
// SetupGame destroys that level, so each pass of a test sorts again.
struct Placed {
  std::vector<Object*> players, collectible, consumable, staticWalls, ground, bonus, other;
};

// Only direct children of the world are looked at, and each lands in exactly one list. The
// BonusWall name is tested before the wall tags, so a bonus wall that also carries the
// ConsumableWall tag is not counted as a plain gap. Child order is kept within each list, which
// the walking order test depends on. Whatever matches nothing goes to `other`, which lets a test
// notice unexpected objects.
Placed Sort(Object& world) {
  Placed p;
  for (std::size_t i = 0; i < world.childCount(); ++i) {
    Object& o = world.child(i);
    if (o.CompareTag("Player")) {
      p.players.push_back(&o);
    } else if (o.name() == "BonusWall") {
      p.bonus.push_back(&o);
    } else if (o.CompareTag("CollectibleWall")) {
      p.collectible.push_back(&o);
    } else if (o.CompareTag("ConsumableWall")) {
      p.consumable.push_back(&o);
    } else if (o.CompareTag("Ground")) {
      p.ground.push_back(&o);
    } else if (o.name() == "StaticWall") {
      p.staticWalls.push_back(&o);
    } else {
      p.other.push_back(&o);
    }
  }
  return p;
}

// Cells per code of each design, and the column of its start cell (row 1).
struct DesignFigures {
  // The index is the cell code and the value is how many cells of the design hold it, so index 0
  // counts the cells that place nothing.
  std::array<int, 8> cellsPerCode;
  int startColumn;
};
// Entry `level - 1` belongs to design `level`, so the order matters, and an edited design needs
// its row recounted. For design 1 the figures mean 52 + 127 + 336 = 515 static walls and 1 + 68 =
// 69 ground tiles.
const DesignFigures Figures[] = {
    {{1369, 1, 68, 33, 52, 127, 336, 30}, 2},  {{3396, 1, 94, 46, 60, 123, 92, 30}, 2},
    {{3495, 1, 97, 50, 56, 123, 92, 30}, 2},   {{4703, 1, 122, 86, 67, 109, 118, 30}, 5},
    {{4406, 1, 114, 77, 65, 109, 128, 30}, 5},
};

TEST(LevelConstruction, EveryDesignPlacesOneObjectPerCellUnderTheLevelCopy) {
  BootScene game;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("design " + std::to_string(level));
    const DesignFigures& f = Figures[level - 1];
    // Ends the session of the previous pass first, so that each design is built and counted from a
    // cleared state.
    game.gameplay().EndSession();
    game.gameplay().SetupGame(level, Level::levels()[static_cast<std::size_t>(level - 1)]);
    Object* world = game.gameplay().GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->name(), "Level" + std::to_string(level));  // the template of that real level
    EXPECT_EQ(world->parent(), nullptr);
    EXPECT_EQ(world->transform().position(), engine::Vec3(0.0f));

    const Placed p = Sort(*world);
    EXPECT_EQ(p.players.size(), 1u);
    EXPECT_EQ(p.collectible.size(), static_cast<std::size_t>(f.cellsPerCode[2]));
    EXPECT_EQ(p.consumable.size(), static_cast<std::size_t>(f.cellsPerCode[3]));
    // Codes 4, 5 and 6 all become a StaticWall, so their counts are added up.
    EXPECT_EQ(p.staticWalls.size(),
              static_cast<std::size_t>(f.cellsPerCode[4] + f.cellsPerCode[5] + f.cellsPerCode[6]));
    EXPECT_EQ(p.bonus.size(), 30u);
    // Ground is laid under the start cell and the collectible cells only. Consumable and bonus
    // cells get none at build time.
    EXPECT_EQ(p.ground.size(), static_cast<std::size_t>(f.cellsPerCode[1] + f.cellsPerCode[2]));
    EXPECT_TRUE(p.other.empty());
    std::array<int, 8> expected = f.cellsPerCode;
    // Empty cells are in the table but place no object, so the game's own tally must show 0 for
    // that code.
    expected[0] = 0;
    EXPECT_EQ(game.gameplay().GetPlacedPerCellCode(), expected);

    // Row r at x = r, column c at z = c; the player 0.3 above its cell, ground tiles 0.5 below.
    Object* player = game.gameplay().GetPlayer();
    // This has to be an ASSERT, because the player is dereferenced right after it.
    ASSERT_EQ(player, p.players[0]);
    EXPECT_EQ(player->transform().position(), engine::Vec3(1.0f, 0.3f, static_cast<float>(f.startColumn)));
    int groundUnderPlayer = 0;
    for (Object* g : p.ground) {
      const engine::Vec3 at = g->transform().position();
      EXPECT_EQ(at.y, -0.5f);
      // Exact comparison works here because whole numbers and 0.5 have exact float values. The
      // count must end at 1: with 0 the player would stand over a hole, with 2 the tiles would
      // overlap.
      if (at == engine::Vec3(1.0f, -0.5f, static_cast<float>(f.startColumn))) ++groundUnderPlayer;
    }
    EXPECT_EQ(groundUnderPlayer, 1);
    for (Object* w : p.collectible)
      EXPECT_EQ(w->transform().position().y, 0.0f);
    for (Object* w : p.staticWalls)
      EXPECT_EQ(w->transform().position().y, 0.0f);
    const LevelGrid& grid = Level::levels()[static_cast<std::size_t>(level - 1)];
    for (Object* w : p.consumable) {
      const engine::Vec3 at = w->transform().position();
      // Goes back from the world to the design: x is the row and z the column. The casts truncate,
      // which is harmless while cells sit on whole coordinates.
      EXPECT_EQ(grid(static_cast<int>(at.x), static_cast<int>(at.z)), ConsumableCell);
    }
  }
  // Checked once after the loop, so it covers the building of all five designs.
  EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
}

TEST(LevelConstruction, BonusWallsAreNumberedLabelledAndColouredInWalkingOrder) {
  BootScene game;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("design " + std::to_string(level));
    game.gameplay().EndSession();
    game.gameplay().SetupGame(level, Level::levels()[static_cast<std::size_t>(level - 1)]);
    const Placed p = Sort(*game.gameplay().GetWorld());
    ASSERT_EQ(p.bonus.size(), 30u);
    EXPECT_EQ(game.gameplay().GetCurPlacedBonusWall(), 30);
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < p.bonus.size(); ++i) {
      labels.push_back(p.bonus[i]->GetComponentInChildren<engine::TextMesh>()->text());
      // Placement order is walking order: the lowest row first.
      if (i > 0) {
        // Strictly less, so no two bonus walls may share a row.
        EXPECT_LT(p.bonus[i - 1]->transform().position().x, p.bonus[i]->transform().position().x);
      }
    }
    // Wall n is labelled 1 + n / 10, and a whole number is written without a decimal: wall 9 gives
    // x1.9, wall 10 gives x2. `n` counts from 1, hence the `n - 1` when indexing.
    const struct {
      int n;
      const char* label;
    } expectedLabels[] = {{1, "x1.1"},  {2, "x1.2"}, {9, "x1.9"},  {10, "x2"},
                          {11, "x2.1"}, {20, "x3"},  {29, "x3.9"}, {30, "x4"}};
    for (const auto& e : expectedLabels)
      EXPECT_EQ(labels[static_cast<std::size_t>(e.n - 1)], e.label) << "wall " << e.n;

    // The finish line, then a rainbow from yellow-green to red.
    auto* first = p.bonus[0]->FindChild("RealWall")->GetComponent<engine::MeshRenderer>();
    const auto finishLine = game.content().LoadMaterial("Prefabs/EndLevel/finishLineMat");
    // Compares addresses, not colours: the first wall must draw with the loaded finish line
    // material itself, not with a tinted copy.
    EXPECT_EQ(first->drawnMaterial(0), finishLine.get());
    // The three colours share a highest channel of 0.8 and a lowest of 0.04, so only the hue
    // moves, by 9.6 degrees a wall. Wall 2 is at 91.2 degrees, wall 16 at 91.2 + 14 * 9.6 = 225.6,
    // and wall 30 at 360, which is red.
    const struct {
      int n;
      Color color;
    } expectedColors[] = {
        {2, {0.4048f, 0.8f, 0.04f, 1}}, {16, {0.04f, 0.2224f, 0.8f, 1}}, {30, {0.8f, 0.04f, 0.04f, 1}}};
    for (const auto& e : expectedColors) {
      Object& realWall = *p.bonus[static_cast<std::size_t>(e.n - 1)]->FindChild("RealWall");
      ExpectColor(MainColorOf(realWall), e.color, "wall " + std::to_string(e.n));
    }
  }
}

TEST(LevelConstruction, CellsTakeTheColoursOfTheStoredLevelTemplatesMood) {
  BootScene game;
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE("design " + std::to_string(level));
    game.gameplay().EndSession();
    game.gameplay().SetupGame(level, Level::levels()[static_cast<std::size_t>(level - 1)]);
    const auto stored = game.content().LoadTemplate("Prefabs/Level/Level" + std::to_string(level));
    // `mood` refers into the stored template, so `stored` has to stay in scope for as long as the
    // colours are read.
    const auto& mood = *stored->root().GetComponent<Entities::LevelMood>();
    // The same address is required: cells are coloured from the template's component, not from the
    // one on the placed copy.
    EXPECT_EQ(game.gameplay().GetMoodSetter(), &mood);

    const Placed p = Sort(*game.gameplay().GetWorld());
    // The first and last tiles placed stand in for the rest.
    for (Object* g : {p.ground.front(), p.ground.back()}) {
      ExpectColor(MainColorOf(*g), mood.bottom(), "ground");
      ExpectColor(DimColorOf(*g), Half(mood.bottom()), "ground dim");
    }
    ExpectColor(MainColorOf(*p.collectible.front()), mood.line(), "collectible wall");
    ExpectColor(MainColorOf(p.consumable.front()->child(0)), mood.bottom(), "consumable wall");
    // The static wall's mesh has three material slots, and each must be tinted, or part of the
    // wall would keep its old colour.
    for (std::size_t i = 0; i < 3; ++i) {
      auto* r = p.staticWalls.back()->child(0).GetComponent<engine::MeshRenderer>();
      ExpectColor(r->material(i).GetColor("_Color"), mood.middle(),
                  "static wall material " + std::to_string(i));
      ExpectColor(r->material(i).GetColor("_ColorDimCurve"), Half(mood.middle()), "static wall dim");
    }
    auto* roll = game.scene().FindWithTag("Spiral")->GetComponent<engine::MeshRenderer>();
    ExpectColor(roll->material().GetColor("_Color"), mood.line(), "roll");
    ExpectColor(roll->material().GetColor("_OutlineColor"), Half(mood.line()), "roll outline");

    // Fog and sky come from the placed copy, whose creation derived them from the main colour.
    const engine::RenderSettings& settings = engine::RenderSettings::Of(game.engine());
    ExpectColor(settings.skyMaterial->GetColor(Entities::LevelMood::Color2()), mood.mainColor(), "sky top");
    EXPECT_TRUE(settings.fog);
  }
}

TEST(LevelConstruction, OnlyTheCellCodesOfTheTablePlaceObjects) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> rows;
    // Expected numbers of objects. Ground counts the start cell plus the collectible cells, so the
    // last case expects 2, one for its code 1 and one for its code 2.
    int walls, players, ground;
  };
  const Case cases[] = {
      {.what = "codes 0, 8 and negative",
       .rows = {{0, 8, -1}, {9, -7, 100}},
       .walls = 0,
       .players = 0,
       .ground = 0},
      {.what = "one of each static sector",
       .rows = {{4, 5, 6}, {0, 8, 0}},
       .walls = 3,
       .players = 0,
       .ground = 0},
      {.what = "a start cell among unknown codes",
       .rows = {{-2, 1, 8}},
       .walls = 0,
       .players = 1,
       .ground = 1},
      {.what = "non-square and wide",
       .rows = {{0, 0, 0, 0, 0, 0, 4}, {2, 0, 0, 0, 0, 0, 1}},
       .walls = 1,
       .players = 1,
       .ground = 2},
  };
  BootScene game;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The width is taken from the first row, so all rows of a case must be equally long.
    LevelGrid grid(static_cast<int>(c.rows.size()), static_cast<int>(c.rows[0].size()));
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      for (std::size_t col = 0; col < c.rows[r].size(); ++col) {
        grid.Set(static_cast<int>(r), static_cast<int>(col), c.rows[r][col]);
      }
    }
    game.gameplay().EndSession();
    game.gameplay().SetupGame(1, grid);
    const Placed p = Sort(*game.gameplay().GetWorld());
    EXPECT_EQ(static_cast<int>(p.staticWalls.size()), c.walls);
    EXPECT_EQ(static_cast<int>(p.players.size()), c.players);
    EXPECT_EQ(static_cast<int>(p.ground.size()), c.ground);
    // A grid without a start cell is still built, and then GetPlayer must return null rather than
    // the player of an earlier case.
    EXPECT_EQ(game.gameplay().GetPlayer() != nullptr, c.players == 1);
    // Every sector is the same template in the same colours.
    for (Object* w : p.staticWalls) {
      // Asserted first because child(0) is read on the next line.
      ASSERT_EQ(w->childCount(), 1u);
      ExpectColor(MainColorOf(w->child(0)), MainColorOf(p.staticWalls[0]->child(0)), "sector colour");
    }
  }
  EXPECT_EQ(game.engine().errors().total(), 0u) << game.ErrorsText();
}

TEST(LevelConstruction, ThePlayerIsHandedToTheCameraTheRollAndTheInterface) {
  BootScene game;
  game.h.Frames(1);
  Object* player = game.gameplay().GetPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->IsDescendantOf(*game.gameplay().GetWorld()));
  EXPECT_EQ(game.vcam().follow(), player);
  EXPECT_EQ(game.vcam().lookAt(), player);
  EXPECT_EQ(game.ui().playerNode(), player);
  EXPECT_TRUE(player->GetComponent<CharAnimator>()->isSetUp());
  EXPECT_EQ(game.gameplay().GetPlayerChar(), player->FindChild("PlayerChar"));
  Object* roll = game.scene().FindWithTag("Spiral");
  ASSERT_NE(roll, nullptr);
  EXPECT_TRUE(roll->IsDescendantOf(*player));
  EXPECT_EQ(game.gameplay().GetSpiral(), roll->GetComponent<SpiralNew>());
  // The roll shows once the level stands.
  EXPECT_TRUE(roll->GetComponent<engine::MeshRenderer>()->enabled());
  const auto stored = game.content().LoadTemplate("Prefabs/Player/Player");
  // The template's roll is hidden, so the visible roll above was switched on in the placed copy,
  // and doing so left the shared template unchanged.
  EXPECT_FALSE(stored->root().FindChild("Roll")->GetComponent<engine::MeshRenderer>()->enabled());
}

TEST(LevelConstruction, EndingTheSessionClearsTheLevelAndARebuildNeverStacksLevels) {
  BootScene game;
  GameplayManager& gm = game.gameplay();
  // A handle, unlike a plain pointer, can still be asked whether its object lives after the object
  // has been destroyed.
  engine::Handle<Object> firstWorld = gm.GetWorld();
  gm.EndSession();
  EXPECT_FALSE(firstWorld.isAlive());
  EXPECT_EQ(gm.GetWorld(), nullptr);
  EXPECT_EQ(gm.GetPlayer(), nullptr);
  EXPECT_EQ(gm.GetCurPlacedBonusWall(), 0);
  EXPECT_EQ(gm.state, SceneState::MainMenu);
  EXPECT_EQ(gm.length(), 1);
  EXPECT_FALSE(gm.isBonusStageActive());
  // The fallback of -1 tells a stored 0 from a missing entry, which would fail here.
  EXPECT_EQ(game.prefs().GetInt("coin", -1), 0);  // nothing earned, nothing paid
  EXPECT_EQ(game.vcam().body().followOffset, engine::Vec3(-10.0f, 20.0f, -2.5f));

  // A rebuild that no session end preceded replaces the level standing.
  gm.SetupGame(2, Level::level2());
  engine::Handle<Object> secondWorld = gm.GetWorld();
  gm.SetupGame(3, Level::level3());
  EXPECT_FALSE(secondWorld.isAlive());
  // No frame runs between the two builds, so the replaced level's player must be gone from the
  // scene as soon as SetupGame returns.
  EXPECT_EQ(game.scene().FindAllWithTag("Player").size(), 1u);
  // 30 and not 60: the count starts again with each build, and the bonus wall labels would run on
  // past x4 if it did not.
  EXPECT_EQ(gm.GetCurPlacedBonusWall(), 30);
  EXPECT_EQ(gm.GetBuiltLevel(), 3);
}

}  // namespace
