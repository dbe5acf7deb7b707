/*
 * Casts single rays through a row of colliders and checks which one is reported, and at what
 * distance, point and normal. SetUp builds the row afresh for each Ray in the table, and the test
 * casts without a physics step first, so colliders must be found as soon as they are added.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

struct Ray {
  friend void PrintTo(const Ray& c, std::ostream* os) { *os << c.name; }
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  bool hitTriggers;
  const char* hit;  // nullptr: nothing
  // In world units along the normalised direction; unused, like the normal, when no hit is
  // expected.
  float distance;
  Vec3 normal;
};

class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<Ray> {
 protected:
  // Along +x: a trigger box, a sphere, a capsule, and a body with a part away from its origin.
  void SetUp() override {
    // Spans x from 2.5 to 3.5. A ray starting at x = 3 is inside it and is expected to pass on to
    // the sphere's near side at 5.5, which is 2.5 further.
    Box(Make("Trigger", Vec3(3, 0, 0)), Vec3(1), true);
    Object& sphere = Make("Sphere", Vec3(6, 0, 0));
    sphere.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    Object& capsule = Make("Capsule", Vec3(9, 0, 0));
    capsule.AddComponent<engine::CapsuleCollider>();  // radius 0.5, height 2, upright
    Object& body = Make("Body", Vec3(12, 0, 0));
    Body(body, true);
    // Make places in world space, so this box lies 2 units from its parent's origin, clear of the
    // parent's own box; a hit must name the part, not the body.
    Box(Make("Part", Vec3(12, 0, 2), &body), Vec3(1));
    Box(body, Vec3(1));
  }
};

TEST_P(RaycastTest, TheNearestColliderIsHit) {
  const Ray& r = GetParam();
  engine::RaycastHit hit;
  const bool found = world.Raycast(r.origin, r.direction, r.maxDistance, hit, r.hitTriggers);
  if (r.hit == nullptr) {
    EXPECT_FALSE(found);
    return;
  }
  // Ends the test on a miss, before the hit's pointers are followed.
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.object->name(), r.hit);
  EXPECT_EQ(&hit.collider->object(), hit.object);
  EXPECT_NEAR(hit.distance, r.distance, 1e-3f);
  // Normalising makes {10, 0, 0} expect 5.5 as well; the zero direction, which can't be
  // normalised, has already returned above.
  const Vec3 expectedPoint = r.origin + glm::normalize(r.direction) * r.distance;
  EXPECT_NEAR(glm::length(hit.point - expectedPoint), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::length(hit.normal - r.normal), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Rays, RaycastTest,
    ::testing::Values(Ray{"TriggersIncluded", {0, 0, 0}, {1, 0, 0}, 100, true, "Trigger", 2.5f, {-1, 0, 0}},
                      Ray{"TriggersSkipped", {0, 0, 0}, {1, 0, 0}, 100, false, "Sphere", 5.5f, {-1, 0, 0}},
                      Ray{"TooShort", {0, 0, 0}, {1, 0, 0}, 2, true, nullptr, 0, {}},
                      Ray{"LongDirection", {0, 0, 0}, {10, 0, 0}, 100, false, "Sphere", 5.5f, {-1, 0, 0}},
                      Ray{"FromInsideABox", {3, 0, 0}, {1, 0, 0}, 100, true, "Sphere", 2.5f, {-1, 0, 0}},
                      Ray{"DownOntoTheCapsule", {9, 5, 0}, {0, -1, 0}, 100, true, "Capsule", 4.0f, {0, 1, 0}},
                      Ray{"APartOfABody", {12, 5, 2}, {0, -1, 0}, 100, true, "Part", 4.5f, {0, 1, 0}},
                      Ray{"TheBodyItself", {12, 5, 0}, {0, -1, 0}, 100, true, "Body", 4.5f, {0, 1, 0}},
                      Ray{"Backwards", {0, 0, 0}, {-1, 0, 0}, 100, true, nullptr, 0, {}},
                      Ray{"NoDirection", {0, 0, 0}, {0, 0, 0}, 100, true, nullptr, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
