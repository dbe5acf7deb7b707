/*
 * Checks the camera's mapping between world and screen, the virtual camera that moves it, and the
 * reading of both from JSON. The fixture places a camera that looks straight at a known target, so
 * the expected screen point is simply the centre. From there the tests go sideways, back from the
 * screen into the world, and through a followed player. The content tests need no such scene: they
 * build objects from JSON text and look at the fields or at the error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraComponents.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/resources/Content.h"
#include "support/Harness.h"

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

// An upright screen, passed to the calls explicitly so that the results do not depend on the
// engine's own resolution.
constexpr float W = 720.0f;
constexpr float H = 1560.0f;

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    camObject.SetTag("MainCamera");
    camObject.transform().SetPosition(target + Vec3(-10, 20, -2.5f));
    // The view direction is the exact opposite of the offset used for the position, so the line of
    // sight passes through `target`.
    camObject.transform().SetRotation(engine::LookRotation(Vec3(10, -20, 2.5f)));
  }
  // Members are initialised in the order they are declared: the object needs the harness's scene
  // and the camera needs the object. All of them exist before the constructor's body uses them.
  testing_support::Harness h;
  Vec3 target{4, 0, 7};
  engine::Object& camObject = h.scene().CreateObject("Main Camera");
  Camera& cam = camObject.AddComponent<Camera>();
};

TEST_F(CameraTest, TheLookedAtPointLandsAtTheScreenCentre) {
  const Vec3 p = cam.WorldToScreenPoint(target, W, H);
  EXPECT_NEAR(p.x, W / 2, 1e-2f);
  EXPECT_NEAR(p.y, H / 2, 1e-2f);
  // z holds the distance into the view in world units, here sqrt(100 + 400 + 6.25) = 22.5.
  EXPECT_NEAR(p.z, glm::length(Vec3(-10, 20, -2.5f)), 1e-3f);
}

TEST_F(CameraTest, DirectionsOnScreenFollowTheCamerasAxes) {
  struct Case {
    const char* name;
    Vec3 offset;  // in the camera's axes
    int dx, dy;   // expected side of the centre
  };
  const Case cases[] = {
      {.name = "right", .offset = Vec3(1, 0, 0), .dx = 1, .dy = 0},
      {.name = "left", .offset = Vec3(-1, 0, 0), .dx = -1, .dy = 0},
      {.name = "up", .offset = Vec3(0, 1, 0), .dx = 0, .dy = 1},
      {.name = "down", .offset = Vec3(0, -1, 0), .dx = 0, .dy = -1},
  };
  const engine::Transform& t = camObject.transform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The offset is applied along the camera's own right and up, so the expected side holds
    // however the camera is turned. Its z is not used.
    const Vec3 world = target + t.right() * c.offset.x + t.up() * c.offset.y;
    const Vec3 p = cam.WorldToScreenPoint(world, W, H);
    // Anything within half a pixel counts as centred, so rounding on the axis that should not move
    // does no harm.
    auto side = [](float d) { return d > 0.5f ? 1 : (d < -0.5f ? -1 : 0); };
    EXPECT_EQ(side(p.x - W / 2), c.dx);
    EXPECT_EQ(side(p.y - H / 2), c.dy);
  }
  // In the world: -z lies to the right of a camera looking towards +x.
  EXPECT_GT(cam.WorldToScreenPoint(target + Vec3(0, 0, -1), W, H).x, W / 2);
}

TEST_F(CameraTest, ScreenPointsGoBackToTheWorld) {
  const Vec3 world = target + Vec3(1.5f, 2.0f, -3.0f);
  const Vec3 screen = cam.WorldToScreenPoint(world, W, H);
  // The way back needs the z that WorldToScreenPoint returned; x and y alone fix only a line.
  const Vec3 back = cam.ScreenToWorldPoint(screen, W, H);
  EXPECT_NEAR(glm::length(back - world), 0.0f, 1e-3f);

  const engine::Ray ray = cam.ScreenPointToRay(Vec2(screen), W, H);
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  // With a direction of length 1 this is the distance along the ray to the spot nearest `world`.
  // That spot coincides with the point only if the ray really passes through it.
  const float along = glm::dot(world - ray.origin, ray.direction);
  EXPECT_NEAR(glm::length(ray.GetPoint(along) - world), 0.0f, 1e-3f);
  // Its origin is on the near plane.
  EXPECT_NEAR(glm::dot(ray.origin - camObject.transform().position(), camObject.transform().forward()),
              cam.nearClipPlane, 1e-5f);
  // The engine's screen resolution when none is given.
  h.engine().screen().SetResolution(720, 1280, true, 60);
  // Half of the engine's 1280, not of H, which would give 780.
  EXPECT_NEAR(cam.WorldToScreenPoint(target).y, 640.0f, 1e-2f);
  EXPECT_THROW(cam.WorldToScreenPoint(target, 0.0f, H), engine::ArgumentOutOfRange);
}

TEST_F(CameraTest, TheVirtualCameraDrivesTheMainCamera) {
  engine::Object& player = h.scene().CreateObject("Player");
  player.transform().SetPosition(target);
  auto& rig = h.scene().CreateObject("VCAM").AddComponent<engine::VirtualCamera>();
  rig.body().followOffset = Vec3(-10, 20, -2.5f);
  rig.SetFollow(&player);
  rig.SetLookAt(&player);
  // The camera is moved away first, so the player can only be centred again if the rig has moved
  // it during the frame.
  camObject.transform().SetPosition(Vec3(0));
  h.Frames(1);
  EXPECT_EQ(Camera::Main(h.scene()), &cam);
  const Vec3 p = cam.WorldToScreenPoint(player.transform().position(), W, H);
  EXPECT_NEAR(p.x, W / 2, 1e-2f);
  EXPECT_NEAR(p.y, H / 2, 1e-2f);
}

TEST(CameraContentTest, FieldsComeFromContentAndBadValuesAreRefused) {
  engine::RegisterCameraComponents();
  testing_support::Harness h;
  // The JSON is handed over as parsed text, so the folder serves only as a root for the content.
  engine::Content content(std::filesystem::temp_directory_path());
  const nlohmann::json good = nlohmann::json::parse(R"({
    "name": "Cameras",
    "components": [
      {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 300, "clearColor": [0.1, 0.2, 0.3]},
      {"type": "VirtualCamera", "followOffset": [-10, 20, -2.5], "trackedObjectOffset": [0, 5, 0],
       "bodyDamping": [1, 0, 0], "amplitudeGain": 0.5, "frequencyGain": 0.032, "noiseSeed": 9}
    ]})");
  auto obj = content.BuildObject(good, "Main.json", "/objects/0");
  const auto* cam = obj->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->fieldOfView, 40.0f);
  EXPECT_EQ(cam->farClipPlane, 300.0f);
  // The content gives three components, and the fourth, alpha, is filled in as 1.
  EXPECT_EQ(cam->clearColor, engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
  const auto* vcam = obj->GetComponent<engine::VirtualCamera>();
  ASSERT_NE(vcam, nullptr);
  EXPECT_EQ(vcam->body().followOffset, Vec3(-10, 20, -2.5f));
  EXPECT_EQ(vcam->aim().trackedObjectOffset, Vec3(0, 5, 0));
  EXPECT_EQ(vcam->noise().frequencyGain, 0.032f);
  EXPECT_EQ(vcam->noise().seed, 9u);

  struct Bad {
    const char* json;
    const char* path;
  };
  // Each entry has one fault. For the two planes the error names farClipPlane, as 1 lies in front
  // of the near plane's 2, and a misspelt field is refused instead of being ignored.
  const Bad bad[] = {
      {R"({"components": [{"type": "Camera", "fieldOfView": 0}]})", "fieldOfView"},
      {R"({"components": [{"type": "Camera", "nearClipPlane": 2, "farClipPlane": 1}]})", "farClipPlane"},
      {R"({"components": [{"type": "VirtualCamera", "aimDamping": -1}]})", "aimDamping"},
      {R"({"components": [{"type": "VirtualCamera", "folowOffset": [0, 0, 0]}]})", "folowOffset"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.json);
    try {
      content.BuildObject(nlohmann::json::parse(b.json), "Main.json", "/objects/3");
      FAIL() << "accepted";
    } catch (const engine::ContentError& e) {
      EXPECT_EQ(e.file(), "Main.json");
      EXPECT_NE(e.jsonPath().find(b.path), std::string::npos) << e.jsonPath();
    }
  }
}

}  // namespace
