/*
 * Checks that rigid bodies and colliders take their fields from JSON content, and that bad fields
 * are refused with an exact message. Build makes a prototype outside the scene. The first test
 * reads every field back from it, then places two copies and steps the physics to see that the
 * copies count and the prototype does not. The second goes through a table of faulty components,
 * building each one and comparing the whole error text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PhysicsFixture.h"
#include "engine/core/Errors.h"
#include "engine/resources/Content.h"

namespace physics_test {
namespace {

using engine::RigidBodyConstraints;

class ColliderFieldsTest : public PhysicsTest {
 protected:
  // Runs once, before the first test of the suite, so the component types are registered by the
  // time Build meets their names in the JSON.
  static void SetUpTestSuite() { engine::RegisterPhysicsComponents(); }
  engine::Content content{std::filesystem::temp_directory_path()};

  // The JSON is handed over already parsed; the file name and "/root" are what the expected
  // messages begin with. The object belongs to the caller and is not in the scene.
  std::unique_ptr<Object> Build(const std::string& json) {
    return content.BuildObject(nlohmann::json::parse(json), "content/Test.json", "/root");
  }
};

TEST_F(ColliderFieldsTest, ContentSetsEveryField) {
  auto proto = Build(R"({"name": "Player", "components": [
    {"type": "RigidBody", "mass": 2, "isKinematic": true, "useGravity": false, "detectCollisions": false,
     "drag": 0.5, "angularDrag": 1, "freezeRotation": [true, true, true], "freezePosition": [false, true, false]},
    {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 2, 3], "isTrigger": true},
    {"type": "SphereCollider", "radius": 0.25},
    {"type": "CapsuleCollider", "radius": 0.3, "height": 1.5, "direction": "Z"}]})");
  const auto* body = proto->GetComponent<engine::RigidBody>();
  // An assertion rather than an expectation, since the lines below dereference the pointer.
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mass(), 2.0f);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_FALSE(body->useGravity());
  EXPECT_FALSE(body->detectCollisions());
  EXPECT_EQ(body->drag(), 0.5f);
  EXPECT_EQ(body->angularDrag(), 1.0f);
  // Three true axes of freezeRotation add up to FreezeRotation, and [false, true, false] sets Y
  // alone for the position. Equality also shows that no other axis was frozen.
  EXPECT_EQ(body->constraints(),
            RigidBodyConstraints::FreezeRotation | RigidBodyConstraints::FreezePositionY);
  const auto* box = proto->GetComponent<engine::BoxCollider>();
  EXPECT_EQ(box->center(), Vec3(0, 0.5f, 0));
  EXPECT_EQ(box->size(), Vec3(1, 2, 3));
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(proto->GetComponent<engine::SphereCollider>()->radius(), 0.25f);
  const auto* capsule = proto->GetComponent<engine::CapsuleCollider>();
  EXPECT_EQ(capsule->radius(), 0.3f);
  EXPECT_EQ(capsule->height(), 1.5f);
  EXPECT_EQ(capsule->direction(), engine::CapsuleCollider::Direction::Z);

  // Copies placed in the scene take part; the prototype never does.
  Object& a = scene.Instantiate(*proto, nullptr, Vec3(0), engine::IdentityQuat());
  scene.Instantiate(*proto, nullptr, Vec3(5, 0, 0), engine::IdentityQuat());
  Step();
  // One body for each copy. If the prototype took part there would be three.
  EXPECT_EQ(world.bodyCount(), 2u);
  // Two copies with a box, a sphere and a capsule each: 2 x 3 = 6. All three colliders of an
  // object count separately, though they share one body.
  EXPECT_EQ(world.colliderCount(), 6u);
  // Instantiating has to carry the field values over, not just the component types.
  EXPECT_TRUE(a.GetComponent<engine::RigidBody>()->isKinematic());
  // Read after the step, so neither the copying nor the physics has given the prototype's own box
  // a serial.
  EXPECT_EQ(proto->GetComponent<engine::BoxCollider>()->serial(), 0u);
}

TEST_F(ColliderFieldsTest, BadFieldsAreRefusedWithTheirPath) {
  struct Case {
    const char* component;
    const char* message;
  };
  // A vector is checked number by number, but the error names the field as a whole: -200000 is the
  // third coordinate of "center" and the path still ends at /center. That value fits a float and
  // fails the coordinate range, while 3.5e38 is refused as too large for a float at all. The flags
  // take true and false only, so [1, 0, 0] is no substitute, and the misspelt isKinematc shows
  // that an unknown name is an error and not ignored.
  const Case cases[] = {
      {.component = R"({"type": "RigidBody", "mass": 0})",
       .message =
           "content/Test.json: /root/components/0/mass: expected a mass from 0.001 to 1000000, found 0"},
      // Values the physics cannot run with: a mass near nothing, sizes past any level, a number
      // that overflows a float.
      {.component = R"({"type": "RigidBody", "mass": 1e-38})",
       .message =
           "content/Test.json: /root/components/0/mass: expected a mass from 0.001 to 1000000, found 1e-38"},
      {.component = R"({"type": "RigidBody", "drag": 1e30})",
       .message = "content/Test.json: /root/components/0/drag: expected a drag from 0 to 10000, found 1e+30"},
      {.component = R"({"type": "CapsuleCollider", "radius": 1e38})",
       .message =
           "content/Test.json: /root/components/0/radius: expected a size from 0 to 10000, found 1e+38"},
      {.component = R"({"type": "SphereCollider", "center": [0, 3.5e38, 0]})",
       .message = "content/Test.json: /root/components/0/center: the number 3.5e+38 is out of range (a float "
                  "holds at "
                  "most "
                  "3.4e38 either way)"},
      {.component = R"({"type": "BoxCollider", "center": [0, 0, -200000]})",
       .message = "content/Test.json: /root/components/0/center: expected a coordinate from -100000 to "
                  "100000, found "
                  "-200000"},
      {.component = R"({"type": "RigidBody", "freezeRotation": [true]})",
       .message =
           "content/Test.json: /root/components/0/freezeRotation: expected [x, y, z] of true or false"},
      {.component = R"({"type": "RigidBody", "freezePosition": [1, 0, 0]})",
       .message =
           "content/Test.json: /root/components/0/freezePosition: expected [x, y, z] of true or false"},
      {.component = R"({"type": "RigidBody", "isKinematc": true})",
       .message = "content/Test.json: /root/components/0/isKinematc: unknown field"},
      {.component = R"({"type": "BoxCollider", "size": [-1, 1, 1]})",
       .message = "content/Test.json: /root/components/0/size: expected a size from 0 to 10000, found -1"},
      {.component = R"({"type": "BoxCollider", "isTrigger": "yes"})",
       .message = "content/Test.json: /root/components/0/isTrigger: expected true or false, found a string"},
      {.component = R"({"type": "SphereCollider", "radius": -0.5})",
       .message =
           "content/Test.json: /root/components/0/radius: expected a size from 0 to 10000, found -0.5"},
      {.component = R"({"type": "CapsuleCollider", "direction": "W"})",
       .message = "content/Test.json: /root/components/0/direction: expected one of \"X\", \"Y\", \"Z\", "
                  "found \"W\""},
  };
  for (const Case& c : cases) {
    try {
      // Each component is built alone, which is why every expected path has index 0.
      Build(std::string(R"({"components": [)") + c.component + "]}");
      // Records the failure and carries on, so one accepted case does not hide the results of
      // those after it.
      ADD_FAILURE() << "accepted " << c.component;
    } catch (const engine::ContentError& err) {
      // The whole text is compared, with file, path, accepted range and the value found, so a
      // change to a limit or its wording has to be made in the table too.
      EXPECT_EQ(std::string(err.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace physics_test
