#include <gtest/gtest.h>

#include "DeformFixture.h"

namespace {

using deform_test::DeformTest;
using deform_test::FlatStrip;
using deform_test::Pi;
using engine::Vec3;

void ExpectSame(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(glm::distance(a[i], b[i]), 0.0f, 1e-5f) << i;
}

// A roll cut into three pieces: the source piece on the roller and two parts after it along
// the run, grouped so that one bend runs on across all three.
class GroupTest : public DeformTest {
 protected:
  static constexpr float Radius = 1.0f;
  const float piece = 2 * Pi * Radius / 3;
  engine::ModifierStack* roller = nullptr;
  engine::BendModifier* bend = nullptr;
  std::vector<engine::ModifierStack*> parts;

  void SetUp() override {
    const engine::Mesh strip = FlatStrip({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, piece, 17);
    roller = &StackWith(strip, "Roller");
    roller->object().AddComponent<engine::ScaleModifier>();
    bend = &roller->object().AddComponent<engine::BendModifier>();
    bend->SetUseRadius(true);
    bend->SetRadius(Radius);
    bend->SetAxis(engine::BendAxis::Y);
    bend->SetDirection(90);
    for (int i = 1; i <= 2; ++i) {
      auto& part = StackWith(strip, ("Part" + std::to_string(i)).c_str(), &roller->object());
      part.transform().SetLocalPosition({0, 0, piece * static_cast<float>(i)});
      Join(part);
      parts.push_back(&part);
    }
    roller->NotifyMeshChanged();
  }

  // What a caller does to put a stack into the roller's group.
  void Join(engine::ModifierStack& member) {
    member.SetInGroup(true);
    member.SetRecalcBounds(false);
    roller->group().push_back(&member);
    const Vec3 at = roller->transform().InverseTransformPoint(member.transform().position());
    for (engine::Modifier* m : engine::ModifiersOf(roller->object())) {
      engine::AddModifier(member.object(), m->kind()).SetOffset(at);
    }
  }

  static std::vector<Vec3> World(const engine::ModifierStack& stack) {
    std::vector<Vec3> out;
    for (const Vec3& p : Drawn(stack).positions)
      out.push_back(stack.transform().TransformPoint(p));
    return out;
  }

  void ExpectOneCircle(float radius) {
    const Vec3 centre(-radius, 0, 0);
    for (auto* stack : {roller, parts[0], parts[1]}) {
      for (const Vec3& p : World(*stack)) {
        EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z) - centre), radius, 1e-4f) << stack->object().name();
      }
    }
  }
};

TEST_F(GroupTest, MembersCarryTheSourcesBendAtTheirOwnOffsets) {
  h.Frames(1);
  ExpectOneCircle(Radius);
  // Each piece ends where the next begins, and the last meets the roller's start.
  const auto a = World(*roller), b = World(*parts[0]), c = World(*parts[1]);
  EXPECT_NEAR(glm::distance(a[a.size() - 2], b[0]), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(b[b.size() - 2], c[0]), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(c[c.size() - 2], a[0]), 0.0f, 1e-4f);
  // The members' own bends keep their defaults and their offsets: only the offsets counted.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto* own = static_cast<engine::BendModifier*>(
        engine::FindModifier(parts[i]->object(), engine::ModifierKind::Bend));
    EXPECT_FALSE(own->useRadius());
    EXPECT_EQ(own->offset(), Vec3(0, 0, piece * static_cast<float>(i + 1)));
  }
}

TEST_F(GroupTest, AChangeOfTheSourceOrOfAMemberReDeformsTheGroup) {
  h.Frames(1);
  ExpectOneCircle(Radius);  // draws every piece
  const std::uint64_t before = parts[1]->deformCount();
  for (int i = 0; i < 3; ++i) {
    h.Frames(1);
    ExpectOneCircle(Radius);
  }
  EXPECT_EQ(parts[1]->deformCount(), before);  // nothing changed, nothing done

  bend->SetRadius(2 * Radius);  // the same pieces now make a third of a wider circle
  h.Frames(1);
  ExpectOneCircle(2 * Radius);

  // A member moved to offset 0 takes the roller's own place in the bend.
  engine::FindModifier(parts[1]->object(), engine::ModifierKind::Bend)->SetOffset(Vec3(0));
  engine::FindModifier(parts[1]->object(), engine::ModifierKind::Scale)->SetOffset(Vec3(0));
  h.Frames(1);
  ExpectSame(Drawn(*parts[1]).positions, Drawn(*roller).positions);
}

// Once told, a member knows its source: drawn first, or with the source never drawn, it is bent.
TEST_F(GroupTest, AMemberDrawnBeforeItsSourceIsBentAlready) {
  h.Frames(1);
  const Vec3 centre(-Radius, 0, 0);
  for (const Vec3& p : World(*parts[1]))
    EXPECT_NEAR(glm::length(Vec3(p.x, 0, p.z) - centre), Radius, 1e-4f);
}

// The collider stack follows like a member; a disabled source modifier counts for no member.
TEST_F(GroupTest, TheColliderStackIsDeformedAfterTheGroup) {
  const engine::Mesh strip = FlatStrip({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, piece, 17);
  auto& collider = StackWith(strip, "Collider", &roller->object());
  collider.SetInGroup(true);
  for (engine::Modifier* m : engine::ModifiersOf(roller->object()))
    engine::AddModifier(collider.object(), m->kind());
  roller->SetColliderStack(&collider);
  h.Frames(1);
  ExpectSame(Drawn(collider).positions, Drawn(*roller).positions);

  bend->SetEnabled(false);
  h.Frames(1);
  ExpectSame(Drawn(collider).positions, strip.positions);
  ExpectSame(Drawn(*parts[0]).positions, strip.positions);
}

}  // namespace
