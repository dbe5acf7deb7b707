#pragma once

// What a bake rasterizes, gathered from the scene: walkable ground (NavWalkable) and obstacles
// (other static solid colliders), in world space. Each triangle is wound so that the cross
// product of its first two edges points out of its solid, which is what Recast's slope test reads.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Scene;

// A convex solid (a collider) as the planes that bound it: inside where dot(n, p) <= d for every
// plane (n, d). Recast rasterizes surfaces only, so a closed box would keep an empty, walkable
// pocket inside; the bake fills each column a solid covers.
struct NavSolid {
  std::vector<Vec4> planes;
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  bool operator==(const NavSolid&) const = default;
};

struct NavGeometry {
  std::vector<float> vertices;  // x, y, z of each vertex
  std::vector<int> ground;      // three vertex indices per triangle of walkable ground
  std::vector<int> obstacles;   // the same for obstacles
  std::vector<NavSolid> groundSolids;
  std::vector<NavSolid> obstacleSolids;
  Vec3 groundMin{0.0f};  // the bounds of the ground triangles
  Vec3 groundMax{0.0f};
  // Sources left out, each with the object and the reason.
  std::vector<std::string> problems;

  // Zero-area triangles are dropped: they bound nothing and have no slope.
  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, bool ground);
  std::size_t groundTriangles() const { return ground.size() / 3; }
  std::size_t obstacleTriangles() const { return obstacles.size() / 3; }
  // The same shapes, exactly (the problems told along the way are not compared).
  bool operator==(const NavGeometry& o) const {
    return vertices == o.vertices && ground == o.ground && obstacles == o.obstacles &&
           groundSolids == o.groundSolids && obstacleSolids == o.obstacleSolids && groundMin == o.groundMin &&
           groundMax == o.groundMax;
  }
};

NavGeometry GatherNavGeometry(const Scene& scene);

}  // namespace engine
