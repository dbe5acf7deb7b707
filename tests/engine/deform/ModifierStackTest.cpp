/*
 * Checks a modifier stack from the outside: each test puts a mesh on an object, adds scale and
 * bend modifiers, steps the headless engine and reads the mesh the filter would draw. Deformation
 * is lazy, so the steps alone leave the stack dirty, and the read through Drawn is what brings the
 * deformed mesh up to date. The expected shapes come from plain arithmetic on the undeformed
 * source, which the stack keeps apart from its deformed mesh. The later tests build objects from
 * JSON, to check what placed copies share and how bad fields are refused.
 */
#include <gtest/gtest.h>

#include "DeformFixture.h"
#include "engine/core/Errors.h"
#include "engine/deform/DeformComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/resources/Content.h"

namespace {

using deform_test::DeformTest;
using deform_test::FlatStrip;
using deform_test::Pi;
using engine::Vec3;

// Returns a copy, so a test can hand it on or change it without touching the primitive itself. The
// sizes expected below count on a cube one unit wide.
engine::Mesh Box() {
  return *engine::Mesh::Primitive("Cube");
}

TEST_F(DeformTest, AScaleModifierScalesTheSourceAboutItsOrigin) {
  struct Case {
    Vec3 scale, offset;
  };
  // In the second case the point x = -1 stays put: the face at 0.5 goes to (0.5 + 1) * 2 - 1 = 2
  // and the one at -0.5 to (-0.5 + 1) * 2 - 1 = 0.
  const Case cases[] = {
      {.scale = {1, 0.5f, 0.1f}, .offset = {0, 0, 0}},
      {.scale = {2, 2, 2}, .offset = {1, 0, 0}},  // the origin sits one unit behind the mesh's own
      {.scale = {0, 1, 1}, .offset = {0, 0, 0}},  // flat, and the normals stay finite
  };
  for (const Case& c : cases) {
    auto& stack = StackWith(Box());
    auto& scale = stack.object().AddComponent<engine::ScaleModifier>();
    scale.SetScale(c.scale);
    scale.SetOffset(c.offset);
    h.Frames(1);
    const engine::Mesh& source = stack.sourceMesh();
    const engine::Mesh& drawn = Drawn(stack);
    ASSERT_EQ(drawn.positions.size(), source.positions.size());
    for (std::size_t i = 0; i < source.positions.size(); ++i) {
      // The offset takes the point into the modifier's space and is taken off again after scaling,
      // so the point at minus the offset is the one that never moves.
      const Vec3 want = (source.positions[i] + c.offset) * c.scale - c.offset;
      EXPECT_NEAR(glm::distance(drawn.positions[i], want), 0.0f, 1e-5f) << i;
      // A scale of 0 is the hard case: a normal divided by it or left with no length would become
      // NaN or zero, and either fails this check.
      EXPECT_NEAR(glm::length(drawn.normals[i]), 1.0f, 1e-5f) << i;
    }
    // The offset moves the box but doesn't resize it, so the size depends on the scale alone.
    EXPECT_EQ(drawn.bounds().size(), Vec3(1) * c.scale);
  }
}

// A change is deformed once, when the mesh is next drawn; frames in which nothing is drawn or
// nothing changed cost no deformation.
TEST_F(DeformTest, AChangeIsDeformedOnceWhenTheMeshIsNextDrawn) {
  auto& stack = StackWith(Box());
  auto& scale = stack.object().AddComponent<engine::ScaleModifier>();
  h.Frames(2);
  Drawn(stack);
  // Taken after a first draw, so the deformation that the new modifier itself called for is
  // already in the count.
  const std::uint64_t count = stack.deformCount();
  const std::uint64_t version = stack.deformedMesh()->version();
  for (int i = 0; i < 5; ++i) {
    h.Frames(1);
    Drawn(stack);
  }
  EXPECT_EQ(stack.deformCount(), count);
  EXPECT_EQ(stack.deformedMesh()->version(), version);

  // Neither value is drawn before the next is set. The 3 must never cost a deformation, and only
  // the 2 may show up.
  scale.SetScale({3, 1, 1});
  h.Frames(1);
  scale.SetScale({2, 1, 1});
  h.Frames(3);
  EXPECT_TRUE(stack.isDirty());
  // Reads the deformed mesh straight from the stack, because going through Drawn would bring it up
  // to date and hide that it is still the old one.
  EXPECT_FLOAT_EQ(stack.deformedMesh()->bounds().size().x, 1.0f);  // nothing drew it yet
  EXPECT_FLOAT_EQ(Drawn(stack).bounds().size().x, 2.0f);
  EXPECT_FLOAT_EQ(Drawn(stack).bounds().size().x, 2.0f);
  EXPECT_EQ(stack.deformCount(), count + 1);  // two changes, two looks, one deformation

  scale.SetScale({4, 1, 1});
  // Apply does the work without a draw and clears the dirty flag, so the Drawn after it finds
  // nothing to do and the count rises by one, not two.
  stack.Apply();  // at once
  EXPECT_FLOAT_EQ(stack.deformedMesh()->bounds().size().x, 4.0f);
  EXPECT_FALSE(stack.isDirty());
  Drawn(stack);
  EXPECT_EQ(stack.deformCount(), count + 2);

  // A disabled stack keeps its last shape.
  stack.SetEnabled(false);
  // The change reaches the modifier, but the disabled stack doesn't act on it: the width stays at
  // the 4 last applied, neither 5 nor the undeformed 1.
  scale.SetScale({5, 1, 1});
  EXPECT_FLOAT_EQ(Drawn(stack).bounds().size().x, 4.0f);
}

// Scaling a strip of two turns to half its length and then bending it with the radius of one
// turn closes a circle; bending first and squashing after makes an ellipse.
TEST_F(DeformTest, ModifiersApplyInComponentOrder) {
  const float r = 1.0f;
  // The length is 4 pi for a radius of 1. Halved first, it is 2 pi, exactly one turn; bent first,
  // it goes round twice.
  const engine::Mesh strip = FlatStrip({0, 0, 1}, {0, 1, 0}, {1, 0, 0}, 4 * Pi * r, 65);
  for (bool scaleFirst : {true, false}) {
    auto& stack = StackWith(strip);
    engine::Object& o = stack.object();
    // The order of the AddComponent calls is the order under test, so the same scale is added by
    // one lambda, called either before or after the bend.
    auto addScale = [&] { o.AddComponent<engine::ScaleModifier>().SetScale({1, 1, 0.5f}); };
    if (scaleFirst) addScale();
    auto& bend = o.AddComponent<engine::BendModifier>();
    bend.SetUseRadius(true);
    bend.SetRadius(r);
    bend.SetAxis(engine::BendAxis::Y);
    bend.SetDirection(90);
    if (!scaleFirst) addScale();
    h.Frames(1);
    // A bend about Y with direction 90 runs along +z and curls towards -x, which puts the centre
    // one radius down the x axis.
    const Vec3 centre(-r, 0, 0);
    float worst = 0.0f;
    for (const Vec3& p : Drawn(stack).positions) {
      worst = std::max(worst, std::abs(glm::length(Vec3(p.x, 0, p.z) - centre) - r));
    }
    if (scaleFirst) {
      EXPECT_LT(worst, 1e-4f);
    } else {
      // Squashing the circle along z takes the point a quarter turn round, at z = 1, to z = 0.5.
      // It then lies 0.5 from the centre instead of 1, well past the limit of 0.2.
      EXPECT_GT(worst, 0.2f);
    }
  }
}

TEST_F(DeformTest, RemovingOrDisablingAModifierTakesItsEffectAway) {
  auto& stack = StackWith(Box());
  engine::Object& o = stack.object();
  auto& scale = o.AddComponent<engine::ScaleModifier>();
  scale.SetScale({2, 1, 1});
  auto& bend = o.AddComponent<engine::BendModifier>();
  bend.SetAngle(90);
  h.Frames(1);
  EXPECT_NE(Drawn(stack).bounds().size(), Vec3(2, 1, 1));

  bend.SetEnabled(false);
  h.Frames(1);
  EXPECT_EQ(Drawn(stack).bounds().size(), Vec3(2, 1, 1));
  // Switched on again so that the removal, and not the earlier disabling, has to take the bend
  // away.
  bend.SetEnabled(true);
  h.Frames(1);
  o.RemoveComponent(bend);
  h.Frames(1);
  EXPECT_EQ(Drawn(stack).bounds().size(), Vec3(2, 1, 1));
  o.RemoveComponent(scale);
  h.Frames(1);
  // With no modifier left the positions must equal the source exactly, with no tolerance for
  // rounding.
  EXPECT_EQ(Drawn(stack).positions, stack.sourceMesh().positions);
  EXPECT_EQ(engine::ModifiersOf(o).size(), 0u);
}

TEST_F(DeformTest, ModifiersAreFoundAndAddedByExactKind) {
  engine::Object& o = h.scene().CreateObject("Roll");
  engine::Modifier& s = engine::AddModifier(o, engine::ModifierKind::Scale);
  engine::Modifier& b1 = engine::AddModifier(o, engine::ModifierKind::Bend);
  engine::Modifier& b2 = engine::AddModifier(o, engine::ModifierKind::Bend);
  EXPECT_NE(dynamic_cast<engine::ScaleModifier*>(&s), nullptr);
  EXPECT_NE(dynamic_cast<engine::BendModifier*>(&b1), nullptr);
  EXPECT_EQ(engine::FindModifier(o, engine::ModifierKind::Scale), &s);
  EXPECT_EQ(engine::FindModifier(o, engine::ModifierKind::Bend), &b1);
  // The index counts modifiers of the one kind, not all components: the scale added first doesn't
  // shift it, and an index past the last bend gives null.
  EXPECT_EQ(engine::FindModifier(o, engine::ModifierKind::Bend, 1), &b2);
  EXPECT_EQ(engine::FindModifier(o, engine::ModifierKind::Bend, 2), nullptr);
  // The later bend moves up, so an index held across a removal would name another modifier.
  o.RemoveComponent(b1);
  EXPECT_EQ(engine::FindModifier(o, engine::ModifierKind::Bend), &b2);
  const auto all = engine::ModifiersOf(o);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], &s);
}

// The stack follows its filter: a new mesh given to the filter, or the deformed mesh rewritten
// in place and announced, becomes the new source.
TEST_F(DeformTest, TheSourceFollowsTheFiltersMesh) {
  auto& stack = StackWith(Box());
  stack.object().AddComponent<engine::ScaleModifier>().SetScale({2, 2, 2});
  auto* filter = stack.object().GetComponent<engine::MeshFilter>();
  h.Frames(1);

  filter->SetSharedMesh(engine::Mesh::Primitive("Quad"));
  h.Frames(1);
  EXPECT_EQ(Drawn(stack).bounds().size(), Vec3(2, 2, 0));
  EXPECT_EQ(stack.sourceMesh().positions.size(), 4u);

  // The filter hands out the stack's own deformed mesh for writing, which is why the edit below
  // needs announcing: the stack must take the result as a new source.
  engine::Mesh& drawn = filter->mesh();
  ASSERT_EQ(&drawn, stack.deformedMesh());
  for (Vec3& p : drawn.positions)
    p *= 3.0f;  // the drawn 2-unit quad, three times larger
  drawn.MarkChanged();
  // The scale now applies on top of the edited shape: the quad drawn 2 wide is made 6 wide by
  // hand, and the modifier's 2 makes it 12. The stack's own bounds give the 6, the size before its
  // modifiers.
  stack.NotifyMeshChanged();
  h.Frames(1);
  EXPECT_EQ(Drawn(stack).bounds().size(), Vec3(12, 12, 0));
  EXPECT_EQ(stack.bounds().size(), Vec3(6, 6, 0));
}

TEST_F(DeformTest, DestroyingTheStackShowsTheMeshUndeformed) {
  auto& stack = StackWith(Box());
  engine::Object& o = stack.object();
  o.AddComponent<engine::ScaleModifier>().SetScale({0.5f, 1, 1});
  h.Frames(1);
  o.RemoveComponent(stack);
  EXPECT_EQ(o.GetComponent<engine::MeshFilter>()->drawnMesh()->positions, Box().positions);
}

// Placed copies of a template deform on their own, from the template's undeformed mesh.
TEST_F(DeformTest, CopiesOfATemplateDeformOnTheirOwn) {
  // The component types must be registered before BuildObject can turn names such as
  // "BendModifier" into components.
  engine::RegisterRenderComponents();
  engine::RegisterDeformComponents();
  engine::Content content(ROLLBRIDGE_CONTENT_DIR);
  // The strip component replaces the filter's cube, as the source length of 2 pi checked below
  // shows. At radius 1 that length is one full turn.
  const nlohmann::json entry = {
      {"name", "Roll"},
      {"components",
       {{{"type", "MeshFilter"}, {"mesh", "Cube"}},
        {{"type", "StripMesh"}, {"length", 2 * Pi}, {"width", 1}, {"segments", 64}},
        {{"type", "ModifierStack"}, {"recalcNormals", true}},
        {{"type", "BendModifier"}, {"useRadius", true}, {"radius", 1}, {"axis", "Y"}, {"direction", 90}}}}};
  auto proto = content.BuildObject(entry, "roll.json", "/root");
  engine::Object& a = h.scene().Instantiate(*proto);
  h.Frames(1);
  // A copy of a placed, deformed roll starts from the same undeformed strip.
  engine::Object& b = h.scene().Instantiate(a);
  engine::FindModifier(b, engine::ModifierKind::Bend)->SetOffset({0, 0, 0.5f});
  // Changed only after the copy was made, so the copy must still bend with radius 1.
  static_cast<engine::BendModifier*>(engine::FindModifier(a, engine::ModifierKind::Bend))->SetRadius(2);
  h.Frames(1);
  auto* sa = a.GetComponent<engine::ModifierStack>();
  auto* sb = b.GetComponent<engine::ModifierStack>();
  EXPECT_TRUE(sa->recalcNormals() && sb->recalcNormals());
  EXPECT_EQ(sa->sourceMesh().positions, sb->sourceMesh().positions);
  EXPECT_FLOAT_EQ(sa->sourceMesh().bounds().size().z, 2 * Pi);
  EXPECT_NE(sa->deformedMesh(), sb->deformedMesh());
  EXPECT_NEAR(Drawn(*sa).bounds().size().x, 4.0f, 1e-3f);   // half a turn of radius 2 spans its diameter
  EXPECT_NEAR(Drawn(*sb).bounds().size().x, 2.0f, 1e-3f);   // a full turn of radius 1
  // The copy's offset of 0.5 puts the bend's origin at z = -0.5 in the mesh's space, and the
  // closed circle is centred there along z.
  EXPECT_NEAR(Drawn(*sb).bounds().center.z, -0.5f, 1e-3f);  // centred on the modifier's origin
}

// A template placed again and again builds its strip once; a shape changed since builds anew.
TEST_F(DeformTest, CopiesOfATemplateShareTheirStripWhileItsShapeStays) {
  engine::RegisterRenderComponents();
  engine::RegisterDeformComponents();
  engine::Content content(ROLLBRIDGE_CONTENT_DIR);
  const nlohmann::json entry = {{"name", "Roll"},
                                {"components",
                                 {{{"type", "MeshFilter"}, {"mesh", "Cube"}},
                                  {{"type", "StripMesh"}, {"length", 4}, {"segments", 16}}}}};
  auto proto = content.BuildObject(entry, "roll.json", "/root");
  const auto strip = [](const engine::Object& o) {
    return o.GetComponent<engine::MeshFilter>()->sharedMesh();
  };
  // Compares the meshes by identity, not by content: equal strips built twice would fail.
  const auto first = strip(h.scene().Instantiate(*proto));
  EXPECT_EQ(strip(h.scene().Instantiate(*proto)), first);
  EXPECT_FLOAT_EQ(first->bounds().size().z, 4.0f);

  // The shape is written directly, with no call to announce it, so the next placing has to notice
  // the difference itself. Copies placed earlier keep the mesh they have, still 4 long.
  proto->GetComponent<engine::StripMesh>()->shape.length = 6.0f;
  const auto longer = strip(h.scene().Instantiate(*proto));
  EXPECT_NE(longer, first);
  EXPECT_FLOAT_EQ(longer->bounds().size().z, 6.0f);
  EXPECT_FLOAT_EQ(first->bounds().size().z, 4.0f);
}

TEST(DeformContent, BadFieldsAreRefusedWithTheirPlace) {
  engine::RegisterRenderComponents();
  engine::RegisterDeformComponents();
  engine::Content content(ROLLBRIDGE_CONTENT_DIR);
  // Each component is the only one in its list, hence the index 0 in each path. File name and path
  // are just the strings passed to BuildObject, since the entry is built here and not read from
  // disk.
  const std::pair<nlohmann::json, const char*> cases[] = {
      {{{"type", "BendModifier"}, {"axis", "W"}},
       "roll.json: /root/components/0/axis: expected one of \"X\", \"Y\", \"Z\", found \"W\""},
      {{{"type", "ScaleModifier"}, {"scale", {1, 2}}},
       "roll.json: /root/components/0/scale: expected [x, y, z]"},
      {{{"type", "StripMesh"}, {"segments", 0}},
       "roll.json: /root/components/0/segments: expected a whole number of segments from 1 to 10000, found "
       "0"},
      {{{"type", "StripMesh"}, {"segments", 100000000}},
       "roll.json: /root/components/0/segments: expected a whole number of segments from 1 to 10000, found "
       "100000000"},
      {{{"type", "StripMesh"}, {"length", -1}},
       "roll.json: /root/components/0/length: expected a size from 0 to 10000, found -1"},
      {{{"type", "BendModifier"}, {"gizmoPosition", {0, 0, 3.5e38}}},
       "roll.json: /root/components/0/gizmoPosition: the number 3.5e+38 is out of range (a float holds at "
       "most "
       "3.4e38 either way)"},
      {{{"type", "StripMesh"}, {"run", "W"}},
       "roll.json: /root/components/0/run: expected one of \"X\", \"Y\", \"Z\", found \"W\""},
      {{{"type", "ModifierStack"}, {"recalcNormal", true}},
       "roll.json: /root/components/0/recalcNormal: unknown field"},
  };
  for (const auto& [component, message] : cases) {
    const nlohmann::json entry = {{"name", "Roll"}, {"components", {component}}};
    try {
      content.BuildObject(entry, "roll.json", "/root");
      // Without this a bad field that was quietly accepted would pass, as the message is compared
      // only in the catch.
      ADD_FAILURE() << "accepted " << component.dump();
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

}  // namespace
