/*
 * Builds small parent and child pairs and checks how local and world places turn into each other.
 * World values come from the parent's position, rotation and scale; the world setters and
 * reparenting go the other way, and hand-worked numbers pin both. Each test makes its own harness,
 * so no scene carries over.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "support/Harness.h"

namespace {

using engine::Object;
using engine::Vec3;

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, ChildFollowsParentPositionRotationAndScale) {
  testing_support::Harness h;
  Object& parent = h.scene().CreateObject("Parent");
  Object& child = h.scene().CreateObject("Child", &parent);
  parent.transform().SetLocalPosition(Vec3(10, 0, 0));
  parent.transform().SetLocalEulerAngles(Vec3(0, 90, 0));
  parent.transform().SetLocalScale(Vec3(2));
  child.transform().SetLocalPosition(Vec3(0, 0, 1));
  // Heading 90 turns +z to +x; scale 2 doubles the offset.
  ExpectNear(child.transform().position(), Vec3(12, 0, 0));
  ExpectNear(child.transform().eulerAngles(), Vec3(0, 90, 0));
  ExpectNear(child.transform().lossyScale(), Vec3(2));

  // Moving the parent again moves the cached child.
  parent.transform().SetLocalPosition(Vec3(0, 5, 0));
  // Rotation and scale still make the offset (2, 0, 0), so the child lands at (0 + 2, 5, 0); a
  // stale cache would give (12, 0, 0).
  ExpectNear(child.transform().position(), Vec3(2, 5, 0));
}

TEST(Transform, WorldSettersGoThroughTheParent) {
  testing_support::Harness h;
  Object& parent = h.scene().CreateObject("Parent");
  parent.transform().SetLocalPosition(Vec3(1, 2, 3));
  parent.transform().SetLocalEulerAngles(Vec3(0, 180, 0));
  Object& child = h.scene().CreateObject("Child", &parent);
  child.transform().SetPosition(Vec3(1, 0.3f, 5));
  ExpectNear(child.transform().position(), Vec3(1, 0.3f, 5));
  // World minus parent is (0, -1.7, 2), and undoing the half turn about y flips z to -2.
  ExpectNear(child.transform().localPosition(), Vec3(0, -1.7f, -2));
  child.transform().SetEulerAngles(Vec3(0, 90, 0));
  ExpectNear(child.transform().eulerAngles(), Vec3(0, 90, 0), 1e-3f);
}

TEST(Transform, ReparentingKeepsTheWorldPlaceByDefault) {
  testing_support::Harness h;
  Object& a = h.scene().CreateObject("A");
  a.transform().SetLocalPosition(Vec3(5, 0, 0));
  Object& b = h.scene().CreateObject("B");
  b.transform().SetLocalPosition(Vec3(1, 1, 1));
  b.SetParent(&a);
  ExpectNear(b.transform().position(), Vec3(1, 1, 1));
  ExpectNear(b.transform().localPosition(), Vec3(-4, 1, 1));
  // False keeps the local place instead, so (-4, 1, 1) becomes the world place once there is no
  // parent.
  b.SetParent(nullptr, false);
  ExpectNear(b.transform().position(), Vec3(-4, 1, 1));
  EXPECT_THROW(a.SetParent(&a), engine::Error);
}

}  // namespace
