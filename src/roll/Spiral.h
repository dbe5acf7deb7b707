#pragma once

// A procedural scaffold: a row of `length` closed boxes along the object's local z, each `size`
// long, `width` across x and `height` tall, shown by the object's MeshFilter, and placement
// queries along it. Every rebuild has the SpiralPlotter on the same object plot again.
//
// The boxes do not share vertices: segment k has the eight vertices b..b+7 (b = 8k) at
// (0,0,z0) (w,0,z0) (w,h,z0) (0,h,z0) (0,h,z1) (w,h,z1) (w,0,z1) (0,0,z1), z0 = size·k and
// z1 = size + size·k, and twelve triangles closing the faces at z0, y = h, x = w, x = 0, z1 and
// y = 0, in that order.
//
// Content: {"type": "Spiral"}; it takes no fields (its shape is fixed; scene code calls
// UpdateLength). It requires a MeshFilter and adds a MeshRenderer at its set-up when there is none.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "roll/SpiralPlacementModel.h"

class Spiral : public engine::Component {
 public:
  using RequiredComponents = engine::Requires<engine::MeshFilter>;

  Spiral() = default;
  // A copy starts as a new scaffold of one segment and builds its own mesh at its set-up.
  Spiral(const Spiral& other) : engine::Component(other) {}

  // Set-up (first creation phase): a renderer if there is none, a mesh of its own for the filter,
  // then the scaffold.
  void OnCreate() override;

  // Rebuilds with `length` segments (1 when below 1) and re-plots.
  void UpdateLength(int length);

  // The point and the up direction at `percent` (0 to 1) of the scaffold. The point is entry
  // idx / 4 of the top centre line, idx = round(8·length·percent) clamped to [0, 8·length − 5];
  // the direction is the normalised (v[idx+1] − v[idx]) × (v[idx+1] − v[idx+4]), or the
  // scaffold's up (0, 1, 0) where those corners give none (idx 5 and 7 past a multiple of 8, where
  // two of them coincide). Both are in the object's local frame. Before the scaffold is built the
  // answer is its start, facing up; it never fails (a percent that is not a number counts as 0)
  // and never answers a direction that is not a number.
  SpiralPlacementModel GetPlacementAlongLength(float percent) const;

  int GetLength() const { return length; }
  const std::vector<engine::Vec3>& GetVertices() const { return vertices; }
  const std::vector<int>& GetTriangles() const { return triangles; }
  // One point per half segment on the centre line of the top surface: entry j at
  // (width / 2, height, j · size / 2), 2 · length entries.
  const std::vector<engine::Vec3>& GetRadiusSurfaceVertices() const { return radiusSurfaceVertices; }
  // The start of that line, (width / 2, height, 0).
  engine::Vec3 GetStart() const;
  const std::shared_ptr<engine::Mesh>& GetMesh() const { return mesh; }

 private:
  void Refresh();
  void CreateScaffold();
  void UpdateMesh();
  void UpdatePlotter();

  // NOLINTBEGIN(readability-identifier-naming): the data model's names.
  float size = 0.8f;
  float width = 2.0f;
  float height = 0.3f;
  int length = 1;
  std::shared_ptr<engine::Mesh> mesh;
  std::vector<engine::Vec3> radiusSurfaceVertices;
  std::vector<engine::Vec3> vertices;
  std::vector<int> triangles;
  // NOLINTEND(readability-identifier-naming)
};
