/*
 * Walks the scene's object tree and turns enabled solid colliders, and the drawn meshes of ground
 * without one, into world-space triangles for the bake. GatherNavGeometry sends one Gatherer down
 * from each root, and Visit hands what it learns about ground and moving bodies on to the
 * children. The shape builders fill a scratch Triangles list, which Add checks before any of it
 * reaches the shared NavGeometry. Colliders are convex, so they are stored a second time as
 * planes. A source that can't be used becomes an entry in `problems` and the walk goes on.
 */
#include "engine/nav/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavWalkable.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {

// Round shapes are cut into this many sides and (per half) rings: at the default cell size a
// unit sphere is off its true outline by less than a voxel.
constexpr int RoundSides = 16;
constexpr int HalfRings = 4;

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string PathOf(const Object& o) {
  return o.PathBelow(nullptr).value_or(o.name());
}

// One source's triangles, kept apart until they are known to be usable.
struct Triangles {
  std::vector<Vec3> corners;  // three per triangle

  // A triangle of a convex solid, turned to face away from `inside`.
  void Outward(Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
    // The normal is compared with the direction from `inside` to the triangle's centre; if they
    // disagree, swapping two corners turns it over. With `inside` at the origin, (0,1,0), (1,1,0),
    // (0,1,1) has the normal (0,-1,0) and a dot product of -1, so b and c are swapped and it faces
    // up.
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) std::swap(b, c);
    corners.insert(corners.end(), {a, b, c});
  }
  // An empty list counts as finite, so a mesh without triangles passes Add and adds nothing.
  bool finite() const {
    return std::all_of(corners.begin(), corners.end(), [](Vec3 v) { return Finite(v); });
  }
};

// Where a collider's shape stands, as the physics world places it.
void ColliderPose(const Collider& c, Vec3& position, Quat& rotation, Vec3& scale) {
  const Transform& t = c.transform();
  position = c.center() == Vec3(0.0f) ? t.position() : t.TransformPoint(c.center());
  rotation = glm::normalize(t.rotation());
  // A mirrored object has negative scale; sizes need only its magnitude.
  scale = glm::abs(t.lossyScale());
}

void Box(const Collider& c, const ColliderGeometry& g, Triangles& out) {
  Vec3 p, s;
  Quat q;
  ColliderPose(c, p, q, s);
  // Half extents: size (2,1,4) under scale (1,3,1) gives (1,1.5,2).
  const Vec3 half = glm::abs(g.size) * s * 0.5f;
  Vec3 corner[8];
  // Bits 0, 1 and 2 of i pick the side on x, y and z, so corner 5 is +x, -y, +z. Faces depends on
  // this numbering: {0,4,6,2} are the corners with bit 0 clear, the -x face. Its winding doesn't
  // matter, since Outward settles that.
  for (int i = 0; i < 8; ++i) {
    const Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
    corner[i] = p + q * (sign * half);
  }
  // Each face by its four corners around the rim.
  static constexpr int Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : Faces) {
    out.Outward(corner[f[0]], corner[f[1]], corner[f[2]], p);
    out.Outward(corner[f[0]], corner[f[2]], corner[f[3]], p);
  }
}

// A sphere (halfLength 0) or a capsule: two hemispheres of `radius` joined by a cylinder, along
// `axis`, each triangle facing away from the nearest point of the axis.
void Round(Vec3 center, Vec3 axis, Vec3 u, Vec3 v, float radius, float halfLength, Triangles& out) {
  struct Ring {
    float along;
    float radius;
  };
  std::vector<Ring> rings;
  // k steps the latitude from -90 to 90 degrees, so k = 2 is 45. The radius at the poles is set to
  // exactly 0, which makes one triangle of each quad there collapse to zero area and be dropped
  // later. The equator gets two rings when there is a cylinder to span between them, otherwise
  // one.
  for (int k = -HalfRings; k <= HalfRings; ++k) {
    const float phi = 1.5707964f * static_cast<float>(k) / HalfRings;
    const float r = k == -HalfRings || k == HalfRings ? 0.0f : radius * std::cos(phi);
    const float a = radius * std::sin(phi);
    if (k < 0) rings.push_back({a - halfLength, r});
    if (k == 0) {
      rings.push_back({-halfLength, r});
      if (halfLength > 0.0f) rings.push_back({halfLength, r});
    }
    if (k > 0) rings.push_back({a + halfLength, r});
  }
  auto point = [&](const Ring& ring, int side) {
    const float theta = 6.2831855f * static_cast<float>(side) / RoundSides;
    return center + axis * ring.along + (u * std::cos(theta) + v * std::sin(theta)) * ring.radius;
  };
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
    const Ring& lo = rings[i];
    const Ring& hi = rings[i + 1];
    // Clamping puts the reference point at the near end of the axis for a cap and at its middle
    // for the cylinder, so it lies inside the solid at either.
    const float mid = Clamp(0.5f * (lo.along + hi.along), -halfLength, halfLength);
    const Vec3 inside = center + axis * mid;
    for (int s = 0; s < RoundSides; ++s) {
      const Vec3 a = point(lo, s), b = point(lo, s + 1), c = point(hi, s + 1), d = point(hi, s);
      out.Outward(a, b, c, inside);
      out.Outward(a, c, d, inside);
    }
  }
}

void RoundCollider(const Collider& c, const ColliderGeometry& g, Triangles& out) {
  Vec3 p, s;
  Quat q;
  ColliderPose(c, p, q, s);
  if (g.kind == ColliderGeometry::Kind::Sphere) {
    // A sphere stays round under uneven scale by taking the largest: radius 0.5 under (1,2,1)
    // becomes 1.
    const float r = g.radius * std::max({s.x, s.y, s.z});
    Round(p, q * Vec3(0, 1, 0), q * Vec3(0, 0, 1), q * Vec3(1, 0, 0), r, 0.0f, out);
    return;
  }
  const int axis = std::clamp(g.axis, 0, 2);
  const float along = s[axis];
  const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  const float r = g.radius * across;
  // The height includes both caps. Height 2 with radius 0.5 leaves a cylinder of 1, so half is
  // 0.5; a height below twice the radius gives 0, a plain sphere.
  const float half = std::max(g.height * along - 2.0f * r, 0.0f) * 0.5f;
  Vec3 e[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  Round(p, q * e[axis], q * e[(axis + 1) % 3], q * e[(axis + 2) % 3], r, half, out);
}

// A mesh keeps its own winding (clockwise seen from the front, which is the same cross product
// Recast reads as up); a mirroring transform turns it over.
std::optional<std::string> MeshTriangles(const MeshFilter& filter, Triangles& out) {
  const std::shared_ptr<const Mesh> mesh = filter.drawnMesh();
  // Having no mesh isn't a problem to report; the object just adds nothing.
  if (!mesh) return std::nullopt;
  if (mesh->triangles.size() % 3 != 0) return "its triangle list is not a multiple of three indices long";
  const std::size_t count = mesh->positions.size();
  // Every index is checked before the first triangle is made, because the loop below reads
  // positions without a check.
  for (std::uint32_t i : mesh->triangles) {
    if (i >= count) return "a triangle points past its " + std::to_string(count) + " vertices";
  }
  const Mat4& m = filter.transform().localToWorld();
  const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
  for (std::size_t i = 0; i < mesh->triangles.size(); i += 3) {
    Vec3 a = Vec3(m * Vec4(mesh->positions[mesh->triangles[i]], 1.0f));
    Vec3 b = Vec3(m * Vec4(mesh->positions[mesh->triangles[i + 1]], 1.0f));
    Vec3 c = Vec3(m * Vec4(mesh->positions[mesh->triangles[i + 2]], 1.0f));
    if (mirrored) std::swap(b, c);
    out.corners.insert(out.corners.end(), {a, b, c});
  }
  return std::nullopt;
}

struct Gatherer {
  NavGeometry& geometry;

  bool Add(const Triangles& t, bool ground, const Object& o, const char* what) {
    // Tested before anything is added, so a bad source leaves nothing behind and can't spoil the
    // ground's bounds. The result tells Visit whether to build the solid too.
    if (!t.finite()) {
      geometry.problems.push_back("the " + std::string(what) + " of " + PathOf(o) +
                                  " has a corner that is not a finite number; it is left out");
      return false;
    }
    for (std::size_t i = 0; i < t.corners.size(); i += 3)
      geometry.AddTriangle(t.corners[i], t.corners[i + 1], t.corners[i + 2], ground);
    return true;
  }

  // A collider's triangles face outwards, so each bounds the solid by its plane.
  void AddSolid(const Triangles& t, bool ground) {
    NavSolid solid;
    // Starts at a real corner, as the default of 0 would stretch a solid from 10 to 12 down to the
    // origin. The list must not be empty; Box and Round both fill it.
    solid.min = solid.max = t.corners.front();
    for (std::size_t i = 0; i < t.corners.size(); i += 3) {
      const Vec3 a = t.corners[i], b = t.corners[i + 1], c = t.corners[i + 2];
      solid.min = glm::min(solid.min, glm::min(a, glm::min(b, c)));
      solid.max = glm::max(solid.max, glm::max(a, glm::max(b, c)));
      const Vec3 n = glm::cross(b - a, c - a);
      const float length = glm::length(n);
      // Collapsed triangles, such as those at a pole, have no direction to divide out.
      if (!(length > 1e-6f)) continue;
      // The top face of a box at y = 2 becomes (0,1,0,2).
      solid.planes.emplace_back(n / length, glm::dot(n / length, a));
    }
    (ground ? geometry.groundSolids : geometry.obstacleSolids).push_back(std::move(solid));
  }

  void Visit(const Object& o, bool ground, bool body) {
    // An inactive object takes everything below it out as well.
    if (!o.activeInHierarchy()) return;
    // Both flags are only ever switched on, so they hold for the whole subtree; where both are
    // set, ground wins.
    if (const auto* w = o.GetComponent<NavWalkable>(); w != nullptr && w->enabled()) ground = true;
    if (const auto* b = o.GetComponent<RigidBody>(); b != nullptr && b->enabled()) body = true;
    bool solid = false;
    for (const Collider* c : o.GetComponents<Collider>()) {
      if (!c->enabled() || c->isTrigger()) continue;
      // Set even if Add then refuses the shape, so the mesh below doesn't step in for a collider
      // that was left out.
      solid = true;
      // What moves and is not ground (an agent, a crate) leaves the mesh alone.
      if (!ground && body) continue;
      const ColliderGeometry g = c->geometry();
      Triangles t;
      if (g.kind == ColliderGeometry::Kind::Box) {
        Box(*c, g, t);
      } else {
        RoundCollider(*c, g, t);
      }
      if (Add(t, ground, o, "collider")) AddSolid(t, ground);
    }
    // Only ground falls back on its mesh. It gets triangles but no NavSolid, since a mesh need not
    // be convex.
    if (ground && !solid) {
      if (const auto* f = o.GetComponent<MeshFilter>(); f != nullptr && f->enabled()) {
        Triangles t;
        if (auto problem = MeshTriangles(*f, t)) {
          geometry.problems.push_back("the mesh of " + PathOf(o) + " is left out: " + *problem);
        } else {
          Add(t, true, o, "mesh");
        }
      }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
      Visit(o.child(i), ground, body);
  }
};

}  // namespace

void NavGeometry::AddTriangle(Vec3 a, Vec3 b, Vec3 c, bool walkable) {
  const Vec3 n = glm::cross(b - a, c - a);
  // The cross product's length is twice the area, so this is the same 1e-6 limit as in AddSolid,
  // squared. A NaN fails the test too.
  if (!(glm::dot(n, n) > 1e-12f)) return;
  // Corners aren't shared: each triangle adds three vertices, so the second starts at index 3.
  const int first = static_cast<int>(vertices.size() / 3);
  for (Vec3 p : {a, b, c})
    vertices.insert(vertices.end(), {p.x, p.y, p.z});
  std::vector<int>& list = walkable ? ground : obstacles;
  list.insert(list.end(), {first, first + 1, first + 2});
  if (!walkable) return;
  const Vec3 lo = glm::min(a, glm::min(b, c));
  const Vec3 hi = glm::max(a, glm::max(b, c));
  // The list already holds this triangle, so a size of 3 means it is the first and replaces the
  // default bounds. BakeNavMesh sizes its grid from them, and obstacles don't widen it.
  groundMin = ground.size() == 3 ? lo : glm::min(groundMin, lo);
  groundMax = ground.size() == 3 ? hi : glm::max(groundMax, hi);
}

NavGeometry GatherNavGeometry(const Scene& scene) {
  NavGeometry geometry;
  Gatherer gatherer{geometry};
  for (const Object* root : scene.roots())
    gatherer.Visit(*root, false, false);
  return geometry;
}

}  // namespace engine
