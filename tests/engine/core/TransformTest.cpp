#include <gtest/gtest.h>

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

}  // namespace
