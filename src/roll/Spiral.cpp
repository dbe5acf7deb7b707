#include "roll/Spiral.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"
#include "roll/SpiralPlotter.h"

namespace {

constexpr int VerticesPerSegment = 8;
constexpr int IndicesPerSegment = 36;
// The twelve triangles of one box, two for each face: z0, top, x = width, x = 0, z1, bottom.
constexpr int Box[IndicesPerSegment] = {0, 2, 1, 0, 3, 2, 2, 3, 4, 2, 4, 5, 1, 2, 5, 1, 5, 6,
                                        0, 7, 4, 0, 4, 3, 5, 4, 7, 5, 7, 6, 0, 6, 7, 0, 1, 6};

}  // namespace

void Spiral::OnCreate() {
  if (object().GetComponent<engine::MeshRenderer>() == nullptr) object().AddComponent<engine::MeshRenderer>();
  auto* filter = object().GetComponent<engine::MeshFilter>();
  if (filter == nullptr) throw engine::Error("Spiral on " + object().name() + " needs a MeshFilter");
  mesh = std::make_shared<engine::Mesh>("Spiral");
  filter->SetMesh(mesh);
  Refresh();
}

void Spiral::UpdateLength(int n) {
  length = n;
  Refresh();
}

void Spiral::Refresh() {
  CreateScaffold();
  UpdateMesh();
  UpdatePlotter();
}

void Spiral::CreateScaffold() {
  // Written back to the field, so a length of 0 or less becomes 1 and there is at least one box.
  if (length < 1) length = 1;
  const auto segments = static_cast<std::size_t>(length);
  vertices.assign(VerticesPerSegment * segments, engine::Vec3(0.0f));
  triangles.assign(IndicesPerSegment * segments, 0);
  radiusSurfaceVertices.assign(2 * segments, engine::Vec3(0.0f));
  const float half = size * 0.5f;
  for (int k = 0; k < length; ++k) {
    const float z0 = size * static_cast<float>(k);
    const float z1 = size + size * static_cast<float>(k);
    const std::size_t b = VerticesPerSegment * static_cast<std::size_t>(k);
    vertices[b + 0] = {0.0f, 0.0f, z0};
    vertices[b + 1] = {width, 0.0f, z0};
    vertices[b + 2] = {width, height, z0};
    vertices[b + 3] = {0.0f, height, z0};
    vertices[b + 4] = {0.0f, height, z1};
    vertices[b + 5] = {width, height, z1};
    vertices[b + 6] = {width, 0.0f, z1};
    vertices[b + 7] = {0.0f, 0.0f, z1};
    const std::size_t t = IndicesPerSegment * static_cast<std::size_t>(k);
    for (int i = 0; i < IndicesPerSegment; ++i)
      triangles[t + i] = Box[i] + static_cast<int>(b);
    // Two points per box on the middle line of the top, half a segment apart: box 3 fills entries
    // 6 and 7, at z = 3 and 3.5 times size.
    for (int j = 2 * k; j < 2 * k + 2; ++j)
      radiusSurfaceVertices[j] = {width * 0.5f, height, half * static_cast<float>(j)};
  }
}

void Spiral::UpdateMesh() {
  // There is no mesh before OnCreate; a length set earlier only fills the arrays, and OnCreate
  // refreshes again.
  if (!mesh) return;
  mesh->Clear();
  std::vector<std::uint32_t> indices(triangles.begin(), triangles.end());
  mesh->Set(vertices, std::move(indices));  // the normals are made from the triangles
}

void Spiral::UpdatePlotter() {
  if (!hasOwner()) return;
  if (auto* plotter = object().GetComponent<SpiralPlotter>()) plotter->UpdatePlotter();
}

engine::Vec3 Spiral::GetStart() const {
  return {width * 0.5f, height, 0.0f};
}

SpiralPlacementModel Spiral::GetPlacementAlongLength(float percent) const {
  const std::size_t n = vertices.size();
  if (n < VerticesPerSegment) return {GetStart(), engine::Vec3(0.0f, 1.0f, 0.0f)};
  // Rounded half to even, in single precision, then clamped so that idx + 4 is a vertex.
  float at = std::nearbyint(static_cast<float>(n) * percent);
  const auto last = static_cast<float>(n - 5);
  if (!(at >= 0.0f)) at = 0.0f;
  if (at > last) at = last;
  const auto idx = static_cast<std::size_t>(at);
  const engine::Vec3 a = vertices[idx], b = vertices[idx + 1], c = vertices[idx + 4];
  // At indices 5 and 7 of a box (not the last) two of the three corners are the same point, shared
  // with the next box: there is no direction, and the scaffold's up stands in.
  const engine::Vec3 normal = glm::cross(b - a, b - c);
  const float size = glm::length(normal);
  const engine::Vec3 angle =
      size > 0.0f && std::isfinite(size) ? normal / size : engine::Vec3(0.0f, 1.0f, 0.0f);
  const std::size_t entry = idx / 4;
  const engine::Vec3 position =
      entry < radiusSurfaceVertices.size() ? radiusSurfaceVertices[entry] : GetStart();
  return {position, angle};
}
