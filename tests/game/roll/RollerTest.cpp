// The roller: parts added by the U key, every mesh below it grouped with its modifier stack, and
// the parts bent on from where the roller's own mesh ends.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/Modules.h"
#include "engine/core/Engine.h"
#include "engine/deform/Modifier.h"
#include "engine/deform/ModifierStack.h"
#include "engine/deform/ScaleModifier.h"
#include "engine/input/Input.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/Content.h"
#include "roll/RollReport.h"
#include "roll/Roller.h"
#include "support/Harness.h"
#include "support/RollerProbes.h"
#include "wiring/GameComponents.h"

namespace {

using engine::ModifierKind;
using engine::Vec3;
using nlohmann::json;
using testing_support::KindsOn;
using testing_support::PressU;

constexpr float Radius = 1.5f;

const json Scale = {{"type", "ScaleModifier"}, {"scale", {1, 0.5, 1}}};
// Rolls a strip lying along +x up towards +y round a line through (0, 1.5, 0).
const json Bend = {{"type", "BendModifier"}, {"useRadius", true},   {"radius", Radius}, {"axis", "Z"},
                   {"direction", 0},         {"stackLayers", false}};

class RollerTest : public ::testing::Test {
 protected:
  testing_support::Harness h;
  engine::Content& content = h.engine().EmplaceModule<engine::Content>(ROLLBRIDGE_CONTENT_DIR);
  engine::Input& input = h.engine().EmplaceModule<engine::Input>();

  RollerTest() {
    engine::RegisterEngineComponents();
    RegisterGameComponents();
  }

  // A roller as content sets one up: a strip one unit long along x (the parts continue it), its
  // stack with `modifiers`, the Roller, and whatever `children` the case puts below it.
  engine::Object& LoadRoller(const json& modifiers, const json& children = json::array()) {
    json components = {{{"type", "MeshFilter"}},
                       {{"type", "StripMesh"},
                        {"run", "X"},
                        {"length", 1},
                        {"width", 1.6},
                        {"thickness", 0.14},
                        {"segments", 24}},
                       {{"type", "MeshRenderer"}, {"materials", {"Materials/Roll"}}},
                       {{"type", "ModifierStack"}}};
    for (const json& m : modifiers)
      components.push_back(m);
    components.push_back({{"type", "Roller"}});
    const json entry = {{"name", "Roller"}, {"components", components}, {"children", children}};
    std::vector<std::unique_ptr<engine::Object>> roots;
    roots.push_back(content.BuildObject(entry, "roller.json", "/objects/0"));
    h.scene().Load(std::move(roots));
    return *h.scene().FindByName("Roller");
  }
  static Entities::Roller& RollerOn(engine::Object& o) { return *o.GetComponent<Entities::Roller>(); }

  static bool Grouped(const engine::ModifierStack& source, const engine::Object& o) {
    for (const auto& member : source.group()) {
      if (member.Get() != nullptr && &member.Get()->object() == &o) return true;
    }
    return false;
  }
};

struct StackCase {
  const char* name;
  json modifiers;
  std::vector<ModifierKind> kinds;
};

class RollerStacks : public RollerTest, public ::testing::WithParamInterface<StackCase> {};

void PrintTo(const StackCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(RollerStacks, ThreePressesOfUAddThreePartsThatCarryTheRollersModifierKinds) {
  engine::Object& roller = LoadRoller(GetParam().modifiers);
  PressU(h, 3);

  const std::vector<engine::Object*> parts = RollerOn(roller).parts();
  ASSERT_EQ(parts.size(), 3u);
  engine::ModifierStack& source = *roller.GetComponent<engine::ModifierStack>();
  ASSERT_EQ(source.group().size(), 3u);
  EXPECT_TRUE(source.hideInInspector());  // the roller's own mesh has its stack already
  EXPECT_FALSE(source.inGroup());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE("part " + std::to_string(i + 1));
    const engine::Object& part = *parts[i];
    const Vec3 at(static_cast<float>(i + 1), 0, 0);
    EXPECT_EQ(part.parent(), &roller);
    EXPECT_EQ(part.name(), "RollObj");
    EXPECT_EQ(part.transform().localPosition(), at);
    const engine::ModifierStack* member = source.group()[i].Get();
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(&member->object(), &part);
    EXPECT_TRUE(member->inGroup());
    EXPECT_TRUE(member->hideInInspector());
    EXPECT_FALSE(member->recalcNormals() || member->recalcTangents() || member->recalcBounds() ||
                 member->recalcColliders());
    // Each press gave every member fresh modifiers: still exactly one per source modifier.
    EXPECT_EQ(KindsOn(part), GetParam().kinds);
    for (const engine::Modifier* m : engine::ModifiersOf(part)) {
      EXPECT_EQ(m->offset(), at);
      EXPECT_TRUE(m->hideInInspector());
    }
    // Only kind and offset are carried over: a member's scale keeps its default.
    if (auto* s = static_cast<engine::ScaleModifier*>(engine::FindModifier(part, ModifierKind::Scale))) {
      EXPECT_EQ(s->scale(), Vec3(1));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stacks, RollerStacks,
                         ::testing::Values(StackCase{.name = "ScaleThenBend",
                                                     .modifiers = json::array({Scale, Bend}),
                                                     .kinds = {ModifierKind::Scale, ModifierKind::Bend}},
                                           StackCase{.name = "BendThenScale",
                                                     .modifiers = json::array({Bend, Scale}),
                                                     .kinds = {ModifierKind::Bend, ModifierKind::Scale}},
                                           StackCase{.name = "BendOnly",
                                                     .modifiers = json::array({Bend}),
                                                     .kinds = {ModifierKind::Bend}}),
                         [](const ::testing::TestParamInfo<StackCase>& info) {
                           return std::string(info.param.name);
                         });

// Where one scale (y halved) and one bend of the whole strip put a point given in the roller's
// frame: x runs round the circle, y moves towards its centre.
Vec3 RolledUp(Vec3 p) {
  const float rho = Radius - 0.5f * p.y;
  const float theta = p.x / Radius;
  return {rho * std::sin(theta), Radius - rho * std::cos(theta), p.z};
}

// Every vertex of a piece drawn where one scale and one bend of the whole strip put it.
void ExpectRolledUp(const engine::Object& roller, const engine::Object& piece) {
  SCOPED_TRACE(piece.name() + " at x " + std::to_string(piece.transform().localPosition().x));
  const engine::Mesh& drawn = *piece.GetComponent<engine::MeshFilter>()->drawnMesh();
  const std::vector<Vec3>& source = piece.GetComponent<engine::ModifierStack>()->sourceMesh().positions;
  ASSERT_EQ(drawn.positions.size(), source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    const Vec3 inRoller =
        roller.transform().InverseTransformPoint(piece.transform().TransformPoint(source[i]));
    const Vec3 world = roller.transform().TransformPoint(RolledUp(inRoller));
    EXPECT_NEAR(glm::distance(piece.transform().TransformPoint(drawn.positions[i]), world), 0.0f, 1e-4f) << i;
  }
}

TEST_F(RollerTest, PartsAreBentOnFromWhereTheRollersMeshEnds) {
  engine::Object& roller = LoadRoller(json::array({Scale, Bend}));
  roller.transform().SetPosition({2, 1, -3});
  PressU(h, 3);
  std::vector<engine::Object*> pieces = RollerOn(roller).parts();  // parts first: each must find its source
  pieces.push_back(&roller);
  for (const engine::Object* piece : pieces)
    ExpectRolledUp(roller, *piece);
  // Not straight: the last part's far end has rolled past a quarter turn, above the curl's centre.
  const engine::Object& last = *RollerOn(roller).parts().back();
  float highest = -1e9f;
  for (const Vec3& p : last.GetComponent<engine::MeshFilter>()->drawnMesh()->positions)
    highest = std::max(highest, last.transform().TransformPoint(p).y);
  EXPECT_GT(highest, 1.0f + Radius);
}

// What happens to a mesh (or something else drawn) that stood below the roller before the press.
struct ChildCase {
  const char* name;
  json child;
  bool grouped;       // joined the roller's group
  bool hidden;        // its stack (own or given) is hidden
  bool dynamic;       // its stack checks the mesh each time it is drawn
  int modifierCount;  // modifiers on it afterwards
  float ownScaleY;    // of its first scale modifier, when it has one
};

class RollerChildren : public RollerTest, public ::testing::WithParamInterface<ChildCase> {};

void PrintTo(const ChildCase& c, std::ostream* os) {
  *os << c.name;
}

TEST_P(RollerChildren, EveryMeshBelowJoinsExceptOnesWithTheirOwnStack) {
  const ChildCase& c = GetParam();
  json child = c.child;
  child["name"] = "Child";
  engine::Object& roller = LoadRoller(json::array({Scale, Bend}), json::array({child}));
  RollerOn(roller).AddToRoll();

  const engine::ModifierStack& source = *roller.GetComponent<engine::ModifierStack>();
  const engine::Object& o = *roller.FindChild("Child");
  EXPECT_EQ(Grouped(source, o), c.grouped);
  EXPECT_TRUE(Grouped(source, *RollerOn(roller).parts()[0]));  // the part joins whatever the child does
  const engine::ModifierStack* stack = o.GetComponent<engine::ModifierStack>();
  if (!c.grouped && !c.hidden) {
    EXPECT_EQ(stack, nullptr);
  } else {
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->hideInInspector(), c.hidden);
    EXPECT_EQ(stack->inGroup(), c.grouped);
    EXPECT_EQ(stack->dynamicMesh(), c.dynamic);
  }
  EXPECT_EQ(static_cast<int>(engine::ModifiersOf(o).size()), c.modifierCount);
  if (auto* s = static_cast<engine::ScaleModifier*>(engine::FindModifier(o, ModifierKind::Scale))) {
    EXPECT_EQ(s->scale().y, c.ownScaleY);
  }
}

const json Cube = {{"type", "MeshFilter"}, {"mesh", "Cube"}};
const json Drawn = {{"type", "MeshRenderer"}, {"materials", {"Materials/Roll"}}};
const json Label = {{"type", "TextMesh"}, {"text", "U"}};

INSTANTIATE_TEST_SUITE_P(
    Children, RollerChildren,
    ::testing::Values(
        ChildCase{"AMesh", {{"components", {Cube, Drawn}}}, true, true, false, 2, 1.0f},
        ChildCase{
            "AMeshWithItsOwnStack",
            {{"components",
              {Cube, Drawn, {{"type", "ModifierStack"}}, {{"type", "ScaleModifier"}, {"scale", {1, 3, 1}}}}}},
            false,
            true,
            false,
            1,
            3.0f},
        ChildCase{"AMeshWithALabel", {{"components", {Cube, Drawn, Label}}}, true, true, true, 2, 1.0f},
        ChildCase{"AnInactiveMesh",
                  {{"active", false}, {"components", {Cube, Drawn}}},
                  false,
                  false,
                  false,
                  0,
                  0.0f},
        ChildCase{"ALabelAlone", {{"components", {Label}}}, false, false, false, 0, 0.0f}),
    [](const ::testing::TestParamInfo<ChildCase>& info) { return std::string(info.param.name); });

// The report shows what tools would: who is grouped, hidden, and with which offsets.
TEST_F(RollerTest, TheRunReportListsEachRollersGroupWithItsFlags) {
  json report = json::object();
  AddRollToReport(h.engine(), report);
  EXPECT_FALSE(report.contains("roll"));  // no roller, nothing added

  LoadRoller(json::array({Bend}));
  PressU(h, 2);
  AddRollToReport(h.engine(), report);
  auto modifier = [](float x, bool hidden) {
    return json{{"kind", "Bend"}, {"offset", {x, 0, 0}}, {"hideInInspector", hidden}};
  };
  auto member = [&](float x) {
    return json{{"object", "Roller/RollObj"},
                {"hideInInspector", true},
                {"inGroup", true},
                {"modifiers", {modifier(x, true)}}};
  };
  const json expected = {{"rollers",
                          {{{"object", "Roller"},
                            {"parts", 2},
                            {"stack",
                             {{"object", "Roller"},
                              {"hideInInspector", true},
                              {"inGroup", false},
                              {"modifiers", {modifier(0, false)}}}},
                            {"group", {member(1), member(2)}}}}}};
  EXPECT_EQ(report["roll"], expected) << report["roll"].dump(1);
}

TEST_F(RollerTest, ARollerWithoutAStackSaysSoAndAddsNothing) {
  const json entry = {{"name", "Bare"}, {"components", {{{"type", "Roller"}}}}};
  std::vector<std::unique_ptr<engine::Object>> roots;
  roots.push_back(content.BuildObject(entry, "roller.json", "/objects/0"));
  h.scene().Load(std::move(roots));
  engine::Object& bare = *h.scene().FindByName("Bare");
  try {
    RollerOn(bare).AddToRoll();
    ADD_FAILURE() << "no error";
  } catch (const engine::Error& e) {
    EXPECT_STREQ(e.what(), "Roller on Bare: no ModifierStack on its object to bend the parts with");
  }
  EXPECT_EQ(bare.childCount(), 0u);
  EXPECT_TRUE(RollerOn(bare).parts().empty());
}

// A press groups and deforms what is new and leaves the rest as drawn, so that it costs the same
// however many parts there are: the parts of before are not deformed again, the new one is bent on
// from them, and what was placed directly below the roller since the press before joins.
TEST_F(RollerTest, APressDeformsOnlyWhatJoinedAndGroupsWhatIsNewBelowTheRoller) {
  engine::Object& roller = LoadRoller(json::array({Scale, Bend}));
  const engine::ModifierStack& source = *roller.GetComponent<engine::ModifierStack>();
  const auto drawAll = [&] {
    (void)roller.GetComponent<engine::MeshFilter>()->drawnMesh();
    for (const engine::Object* part : RollerOn(roller).parts())
      (void)part->GetComponent<engine::MeshFilter>()->drawnMesh();
  };
  PressU(h, 3);
  drawAll();
  std::vector<std::uint64_t> before;
  for (const auto& member : source.group())
    before.push_back(member.Get()->deformCount());
  const std::uint64_t sourceBefore = source.deformCount();

  const json cube = {{"name", "Placed"}, {"components", {Cube, Drawn}}};
  engine::Object& placed = h.scene().Instantiate(*content.BuildObject(cube, "roller.json", "/objects/1"),
                                                 &roller, Vec3(0), engine::IdentityQuat());
  PressU(h, 1);
  drawAll();
  ASSERT_EQ(source.group().size(), 5u);  // three parts, the mesh placed since, the fourth part
  for (std::size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(source.group()[i].Get()->deformCount(), before[i]) << "part " << i + 1 << " deformed again";
  EXPECT_EQ(source.deformCount(), sourceBefore);
  EXPECT_EQ(&source.group()[3].Get()->object(), &placed);
  EXPECT_EQ(KindsOn(placed), (std::vector<ModifierKind>{ModifierKind::Scale, ModifierKind::Bend}));
  ExpectRolledUp(roller, *RollerOn(roller).parts().back());

  // The source's modifier kinds changed: at the next press every member gets fresh ones, the old too.
  roller.RemoveComponent(*engine::FindModifier(roller, ModifierKind::Scale));
  PressU(h, 1);
  ASSERT_EQ(source.group().size(), 6u);
  for (const auto& member : source.group())
    EXPECT_EQ(KindsOn(member.Get()->object()), std::vector<ModifierKind>{ModifierKind::Bend});
}

// A roller takes no more than its most parts: a press past it is an error of the run, once, and
// adds nothing.
TEST_F(RollerTest, APressPastTheMostPartsIsRefused) {
  engine::Object& roller = LoadRoller(json::array({Bend}));
  EXPECT_EQ(RollerOn(roller).maxParts(), Entities::Roller::MaxParts);
  RollerOn(roller).SetMaxParts(3);
  PressU(h, 5);
  EXPECT_EQ(RollerOn(roller).parts().size(), 3u);
  EXPECT_EQ(roller.GetComponent<engine::ModifierStack>()->group().size(), 3u);
  ASSERT_EQ(h.engine().errors().entries().size(), 1u);
  EXPECT_EQ(h.engine().errors().entries()[0].where, "Roller/Roller.OnTick");
  EXPECT_EQ(h.engine().errors().entries()[0].message,
            "Roller on Roller: it holds 3 parts, the most a roller may; no more are added");
  EXPECT_EQ(h.engine().errors().entries()[0].count, 2u);
}

}  // namespace
