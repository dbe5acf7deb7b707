/*
 * Curls points and normals along a circle, or along a spiral that tightens as it goes. Prepare
 * turns the settings and the box corners into a frame of three directions, a signed radius and the
 * spiral's constants. Deform only reads that result, so Prepare has to run before it, and again
 * once a setting has changed. The setters store their value and call Changed, which leaves the
 * work to the next deformation.
 */
#include "engine/deform/BendModifier.h"

#include <algorithm>
#include <cmath>

#include "engine/resources/FieldReader.h"

namespace engine {

namespace {
constexpr float TwoPi = 6.2831853f;
constexpr float SmallestRadius = 1e-6f;
}  // namespace

void BendModifier::SetUseRadius(bool use) {
  useRadius_ = use;
  Changed();
}
void BendModifier::SetRadius(float radius) {
  radius_ = radius;
  Changed();
}
void BendModifier::SetAngle(float degrees) {
  angle_ = degrees;
  Changed();
}
void BendModifier::SetDirection(float degrees) {
  direction_ = degrees;
  Changed();
}
void BendModifier::SetAxis(BendAxis axis) {
  axis_ = axis;
  Changed();
}
void BendModifier::SetGizmoRotation(Vec3 degrees) {
  gizmoRotation_ = degrees;
  Changed();
}
void BendModifier::SetGizmoPosition(Vec3 position) {
  gizmoPosition_ = position;
  Changed();
}
void BendModifier::SetStackLayers(bool stack) {
  stackLayers_ = stack;
  Changed();
}

// Builds the result in a local and stores it whole at the end. Whatever is not reached keeps its
// default, so a mesh with no length along the run, or an angle of 0, leaves the radius at 0.
void BendModifier::Prepare(std::span<const Vec3> box, Vec3 offset) {
  Prepared p;
  const Quat gizmo = EulerToQuat(gizmoRotation_);
  p.position = gizmoPosition_;

  // The two axes besides the bend axis, in the order x, y, z; the direction turns from the first
  // towards the second.
  const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  Vec3 first = x, second = y;
  switch (axis_) {
    case BendAxis::X:
      p.axis = x, first = y, second = z;
      break;
    case BendAxis::Y:
      p.axis = y, first = x, second = z;
      break;
    case BendAxis::Z:
      p.axis = z, first = x, second = y;
      break;
  }
  const float turn = direction_ * DegToRad;
  const float c = std::cos(turn), s = std::sin(turn);
  p.run = gizmo * (first * c + second * s);
  p.normal = gizmo * (second * c - first * s);
  p.axis = gizmo * p.axis;

  // The mesh's extent along the run and across the strip, from the box in the bend's frame.
  float runLo = 0.0f, runHi = 0.0f, acrossLo = 0.0f, acrossHi = 0.0f;
  for (std::size_t i = 0; i < box.size(); ++i) {
    const Vec3 g = box[i] + offset - p.position;
    const float u = glm::dot(g, p.run), n = glm::dot(g, p.normal);
    if (i == 0) {
      runLo = runHi = u;
      acrossLo = acrossHi = n;
    } else {
      runLo = std::min(runLo, u), runHi = std::max(runHi, u);
      acrossLo = std::min(acrossLo, n), acrossHi = std::max(acrossHi, n);
    }
  }

  if (useRadius_) {
    p.radius = radius_;
  } else if (angle_ != 0.0f && runHi > runLo) {
    // Arc length is radius times angle in radians: a length of 10 over 180 degrees gives 10 /
    // 3.1416 = 3.18. A negative angle gives a negative radius.
    p.radius = (runHi - runLo) / (angle_ * DegToRad);
  }
  // Written as a negated >= so that NaN fails it too. A radius of 0 makes Deform return early,
  // before it divides by the radius.
  if (!(std::abs(p.radius) >= SmallestRadius) || !std::isfinite(p.radius)) p.radius = 0.0f;
  if (p.radius != 0.0f) {
    p.sign = p.radius < 0.0f ? -1.0f : 1.0f;
    p.outer = std::abs(p.radius);
    const float thickness = stackLayers_ ? acrossHi - acrossLo : 0.0f;
    p.drop = thickness / TwoPi;
    // Capped at the outer radius, so that innerTurn cannot come out negative for a thick mesh.
    p.inner = std::min(p.outer, thickness * 0.5f);
    if (p.drop > 0.0f) {
      p.innerTurn = (p.outer - p.inner) / p.drop;
      // The integral of (outer - drop * t) over the turn. With outer 1 and thickness 0.628, drop
      // is 0.1, inner 0.314, innerTurn 6.86 and innerRun 6.86 - 2.35 = 4.51.
      p.innerRun = p.outer * p.innerTurn - 0.5f * p.drop * p.innerTurn * p.innerTurn;
    }
  }
  prepared_ = p;
}

void BendModifier::Deform(std::span<Vec3> points, std::span<Vec3> normals, Vec3 offset) const {
  const Prepared& p = prepared_;
  if (p.radius == 0.0f) return;
  // The normals may be empty, as they are when the stack deforms its box; then only the points
  // move.
  const bool withNormals = normals.size() == points.size();
  const Vec3 shift = offset - p.position;  // from the mesh to the bend's origin
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Vec3 g = points[i] + shift;
    const float u = glm::dot(g, p.run), n = glm::dot(g, p.normal), a = glm::dot(g, p.axis);

    // The angle reached after running u along the curve, and the curve's radius there: a circle,
    // or a spiral whose radius shrinks by one thickness a turn until it reaches the inner radius.
    float theta, r;
    if (p.drop <= 0.0f) {
      theta = u / p.outer;
      r = p.outer;
    } else if (u <= p.innerRun) {
      // Solves the same integral for the radius at run length u. A negative u gives a radius above
      // outer, and the max keeps rounding from taking the root of a negative number.
      r = std::sqrt(std::max(p.outer * p.outer - 2.0f * p.drop * u, 0.0f));
      // Run length is the mean radius times the angle, so this needs no division by a small drop.
      theta = 2.0f * u / (p.outer + r);
    } else {
      r = p.inner;
      theta = p.innerTurn + (p.inner > 0.0f ? (u - p.innerRun) / p.inner : 0.0f);
    }
    const float st = std::sin(theta), ct = std::cos(theta);
    // The curl's centre lies on the normal, on the side given by sign. For radius 2, u = 3.14 and
    // n = 0.5, theta is 90 degrees and fromCentre 1.5, so the point lands at run 1.5, normal 2.
    const float fromCentre = r - p.sign * n;
    const float u2 = fromCentre * st;
    const float n2 = p.sign * (p.outer - fromCentre * ct);
    points[i] = p.run * u2 + p.normal * n2 + p.axis * a - shift;

    if (withNormals) {
      const Vec3 v = normals[i];
      const float nu = glm::dot(v, p.run), nn = glm::dot(v, p.normal), na = glm::dot(v, p.axis);
      // Turns the normal about the bend axis by the same theta, which keeps its length.
      const float nu2 = nu * ct - p.sign * nn * st;
      const float nn2 = p.sign * nu * st + nn * ct;
      normals[i] = p.run * nu2 + p.normal * nn2 + p.axis * na;
    }
  }
}

void BendModifier::ReadFields(FieldReader& r) {
  ReadModifierFields(r);
  useRadius_ = r.GetBool("useRadius", useRadius_);
  radius_ = r.GetFloat("radius", radius_, ContentRanges::Coordinate);
  angle_ = r.GetFloat("angle", angle_, ContentRanges::Angle);
  direction_ = r.GetFloat("direction", direction_, ContentRanges::Angle);
  axis_ = r.GetEnum("axis", axis_, {{"X", BendAxis::X}, {"Y", BendAxis::Y}, {"Z", BendAxis::Z}});
  gizmoRotation_ = r.GetVec3("gizmoRotation", gizmoRotation_, ContentRanges::Angle);
  gizmoPosition_ = r.GetVec3("gizmoPosition", gizmoPosition_, ContentRanges::Coordinate);
  stackLayers_ = r.GetBool("stackLayers", stackLayers_);
}

}  // namespace engine
