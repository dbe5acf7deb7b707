#pragma once

// The camera that renders the scene: a perspective lens on its object's transform. The world is
// left-handed with y up; the camera looks along its +z. Screen points are pixels with x to the
// right and y up, origin at the bottom left; their z is the distance in front of the camera.

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine {

class Scene;

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};

  // World to view space (glm::lookAtLH on the transform's position, forward and up).
  Mat4 ViewMatrix() const;
  // View to clip space (glm::perspectiveLH_NO: depth -1 at the near plane, 1 at the far plane).
  Mat4 ProjectionMatrix(float aspect) const;

  // Raises ArgumentOutOfRange for a screen without area.
  Vec3 WorldToScreenPoint(Vec3 world, float screenWidth, float screenHeight) const;
  Ray ScreenPointToRay(Vec2 screen, float screenWidth, float screenHeight) const;
  // A screen point with its distance in front of the camera back to the world.
  Vec3 ScreenToWorldPoint(Vec3 screen, float screenWidth, float screenHeight) const;
  // The same in the engine's screen resolution.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Ray ScreenPointToRay(Vec2 screen) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  // The camera on the active object tagged "MainCamera", or nullptr.
  static Camera* Main(const Scene& scene);

  void ReadFields(FieldReader& reader) override;

 private:
  // The direction through a screen point, in world space, scaled so that its forward part is 1.
  Vec3 ThroughPixel(Vec2 screen, float screenWidth, float screenHeight) const;
};

}  // namespace engine
