#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "support/Harness.h"
#include "support/Near.h"

namespace {

using engine::Object;
using engine::Vec3;
using testing_support::Near;

TEST(Transform, ChildFollowsParentPositionRotationAndScale) {
  testing_support::Harness h;
  Object& parent = h.scene().CreateObject("Parent");
  Object& child = h.scene().CreateObject("Child", &parent);
  parent.transform().SetLocalPosition(Vec3(10, 0, 0));
  parent.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  parent.transform().SetLocalScale(Vec3(2));
  child.transform().SetLocalPosition(Vec3(0, 0, 1));
  // Heading 90 turns +z to +x; scale 2 doubles the offset.
  EXPECT_TRUE(Near(child.transform().position(), Vec3(12, 0, 0)));
  EXPECT_TRUE(Near(child.transform().eulerAngles(), Vec3(0, 90, 0)));
  EXPECT_TRUE(Near(child.transform().lossyScale(), Vec3(2)));

  // Moving the parent again moves the cached child.
  parent.transform().SetLocalPosition(Vec3(0, 5, 0));
  EXPECT_TRUE(Near(child.transform().position(), Vec3(2, 5, 0)));
}

TEST(Transform, WorldSettersGoThroughTheParent) {
  testing_support::Harness h;
  Object& parent = h.scene().CreateObject("Parent");
  parent.transform().SetLocalPosition(Vec3(1, 2, 3));
  parent.transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  Object& child = h.scene().CreateObject("Child", &parent);
  child.transform().SetPosition(Vec3(1, 0.3f, 5));
  EXPECT_TRUE(Near(child.transform().position(), Vec3(1, 0.3f, 5)));
  EXPECT_TRUE(Near(child.transform().localPosition(), Vec3(0, -1.7f, -2)));
  child.transform().SetEulerAngles(Vec3(0, 90, 0));
  EXPECT_TRUE(Near(child.transform().eulerAngles(), Vec3(0, 90, 0), 1e-3f));
}

TEST(Transform, ReparentingKeepsTheWorldPlaceByDefault) {
  testing_support::Harness h;
  Object& a = h.scene().CreateObject("A");
  a.transform().SetLocalPosition(Vec3(5, 0, 0));
  Object& b = h.scene().CreateObject("B");
  b.transform().SetLocalPosition(Vec3(1, 1, 1));
  b.SetParent(&a);
  EXPECT_TRUE(Near(b.transform().position(), Vec3(1, 1, 1)));
  EXPECT_TRUE(Near(b.transform().localPosition(), Vec3(-4, 1, 1)));
  b.SetParent(nullptr, false);
  EXPECT_TRUE(Near(b.transform().position(), Vec3(-4, 1, 1)));
  EXPECT_THROW(a.SetParent(&a), engine::Error);
}

// The world scale is kept apart from the world matrix, so that moving or turning leaves it known.
// Each change below comes after a read of the grandchild's scale alone (its matrix never derived)
// and must still reach it.
TEST(Transform, WorldScaleFollowsEveryChangeAboveWhateverWasReadBefore) {
  struct Case {
    const char* change;
    Vec3 expected;
  };
  const Case cases[] = {
      {.change = "grandparent scaled", .expected = Vec3(6, 3, 3)},
      {.change = "parent scaled", .expected = Vec3(1, 8, 1)},
      {.change = "grandparent moved and turned", .expected = Vec3(1, 2, 1)},
      {.change = "parent taken out", .expected = Vec3(1)},
      {.change = "moved under another", .expected = Vec3(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    testing_support::Harness h;
    Object& top = h.scene().CreateObject("Top");
    Object& middle = h.scene().CreateObject("Middle", &top);
    Object& leaf = h.scene().CreateObject("Leaf", &middle);
    Object& other = h.scene().CreateObject("Other");
    middle.transform().SetLocalScale(Vec3(1, 2, 1));
    other.transform().SetLocalScale(Vec3(5));
    ASSERT_TRUE(Near(leaf.transform().lossyScale(), Vec3(1, 2, 1)));
    const std::string change = c.change;
    if (change == "grandparent scaled") top.transform().SetLocalScale(Vec3(6, 1.5f, 3));
    if (change == "parent scaled") middle.transform().SetLocalScale(Vec3(1, 8, 1));
    if (change == "grandparent moved and turned") {
      top.transform().SetLocalPosition(Vec3(3, 0, 0));
      top.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    }
    if (change == "parent taken out") leaf.SetParent(nullptr, false);
    if (change == "moved under another") leaf.SetParent(&other, false);
    EXPECT_TRUE(Near(leaf.transform().lossyScale(), c.expected));
    // A second read, after the matrix is derived, agrees.
    (void)leaf.transform().position();
    EXPECT_TRUE(Near(leaf.transform().lossyScale(), c.expected));
  }
}

// A write of the value already held is passed over; equal values of other bits are not the same.
TEST(Transform, AWriteOfAZeroOfTheOtherSignIsKept) {
  testing_support::Harness h;
  Object& parent = h.scene().CreateObject("Parent");
  Object& child = h.scene().CreateObject("Child", &parent);
  child.transform().SetLocalPosition(Vec3(0, 1, 0));
  EXPECT_TRUE(Near(child.transform().position(), Vec3(0, 1, 0)));
  child.transform().SetLocalPosition(Vec3(-0.0f, 1, 0));
  EXPECT_TRUE(std::signbit(child.transform().localPosition().x));
  child.transform().SetLocalScale(Vec3(1, -0.0f, 1));
  EXPECT_TRUE(std::signbit(child.transform().localScale().y));
  // Writing the same values again leaves the world values derived from them.
  parent.transform().SetLocalPosition(Vec3(3, 0, 0));
  child.transform().SetLocal(child.transform().localPosition(), child.transform().localRotation(),
                             Vec3(1, -0.0f, 1));
  EXPECT_TRUE(Near(child.transform().position(), Vec3(3, 1, 0)));
}

}  // namespace
