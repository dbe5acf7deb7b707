/*
 * Converts between world space and screen pixels for a perspective lens posed by its object's
 * transform. Going to the screen uses the view and projection matrices; the way back inverts
 * neither, since ThroughPixel rebuilds a direction from the field of view and the transform's
 * axes, which the ray and point conversions then scale. The overloads without a size use the
 * engine's current screen resolution.
 */
#include "engine/camera/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

void CheckScreen(float w, float h) {
  // The negated comparison also rejects NaN, which `w <= 0` would let through.
  if (!(w > 0.0f)) throw ArgumentOutOfRange("screenWidth", static_cast<long long>(w));
  if (!(h > 0.0f)) throw ArgumentOutOfRange("screenHeight", static_cast<long long>(h));
}

}  // namespace

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(fieldOfView * DegToRad, aspect, nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, float screenWidth, float screenHeight) const {
  CheckScreen(screenWidth, screenHeight);
  const Vec4 clip = ProjectionMatrix(screenWidth / screenHeight) * ViewMatrix() * Vec4(world, 1.0f);
  // clip.w is the distance in front of the camera; a point on the camera's plane has no image.
  float w = clip.w;
  // Avoids dividing by zero while keeping the sign. The returned z is the untouched clip.w, so a
  // negative z still tells the caller that the point lies behind the camera.
  if (std::fabs(w) < 1e-6f) w = w < 0.0f ? -1e-6f : 1e-6f;
  // Maps -1..1 to pixels: on a screen 800 wide, -1 gives 0, 0 gives 400 and 1 gives 800.
  const float x = (clip.x / w * 0.5f + 0.5f) * screenWidth;
  const float y = (clip.y / w * 0.5f + 0.5f) * screenHeight;
  return Vec3(x, y, clip.w);
}

Vec3 Camera::ThroughPixel(Vec2 screen, float screenWidth, float screenHeight) const {
  CheckScreen(screenWidth, screenHeight);
  const float tanHalf = std::tan(fieldOfView * DegToRad * 0.5f);
  const float ndcX = screen.x / screenWidth * 2.0f - 1.0f;
  const float ndcY = screen.y / screenHeight * 2.0f - 1.0f;
  const Transform& t = transform();
  // Forward has weight 1, so multiplying by a depth lands on the plane at that depth. At 90
  // degrees tanHalf is 1, and the right edge of a 1600x800 screen adds 2 units of right per unit
  // of forward.
  return t.right() * (ndcX * tanHalf * screenWidth / screenHeight) + t.up() * (ndcY * tanHalf) + t.forward();
}

Ray Camera::ScreenPointToRay(Vec2 screen, float screenWidth, float screenHeight) const {
  const Vec3 through = ThroughPixel(screen, screenWidth, screenHeight);
  Ray ray;
  // Uses the direction before normalizing, which puts the origin on the near plane itself and not
  // on a sphere around the eye.
  ray.origin = transform().position() + through * nearClipPlane;
  ray.direction = glm::normalize(through);
  return ray;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, float screenWidth, float screenHeight) const {
  return transform().position() + ThroughPixel(Vec2(screen), screenWidth, screenHeight) * screen.z;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Screen& s = engine().screen();
  return WorldToScreenPoint(world, static_cast<float>(s.width), static_cast<float>(s.height));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Screen& s = engine().screen();
  return ScreenPointToRay(screen, static_cast<float>(s.width), static_cast<float>(s.height));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Screen& s = engine().screen();
  return ScreenToWorldPoint(screen, static_cast<float>(s.width), static_cast<float>(s.height));
}

Camera* Camera::Main(const Scene& scene) {
  Object* o = scene.FindWithTag("MainCamera");
  // Null also when the tagged object carries no Camera.
  return o ? o->GetComponent<Camera>() : nullptr;
}

void Camera::ReadFields(FieldReader& r) {
  fieldOfView = r.GetFloat("fieldOfView", fieldOfView);
  if (!(fieldOfView > 0.0f && fieldOfView < 180.0f)) {
    r.Fail("fieldOfView", "expected an angle between 0 and 180 degrees");
  }
  nearClipPlane = r.GetFloat("nearClipPlane", nearClipPlane);
  if (!(nearClipPlane > 0.0f)) r.Fail("nearClipPlane", "expected a distance above 0");
  farClipPlane = r.GetFloat("farClipPlane", farClipPlane);
  // Has to follow the reading of nearClipPlane, as it compares with the new value.
  if (!(farClipPlane > nearClipPlane)) r.Fail("farClipPlane", "expected a distance beyond the near plane");
  clearColor = r.GetColor("clearColor", clearColor);
}

}  // namespace engine
