/*
 * Builds a box, or a single sheet when the thickness is zero, cut into equal segments along its
 * length, and hands it to the object's MeshFilter. Everything is first laid out along +z: Face
 * makes the long sides and Cap closes the two ends. Only then are positions and normals turned
 * onto the requested axis, and the bounds are taken last. The component reads the shape's fields
 * and, on creation, reuses the mesh in its shared holder unless the shape differs from the one
 * that mesh was built for.
 */
#include "engine/deform/StripMesh.h"

#include <memory>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/render/MeshFilter.h"
#include "engine/resources/FieldReader.h"

namespace engine {

namespace {

// Adds a face subdivided along z: corners a(z) and b(z) at every station, facing `normal`.
void Face(Mesh& m, const StripShape& s, Vec3 a, Vec3 b, Vec3 normal, float vAt0, float vAt1) {
  // Each face appends vertices of its own instead of sharing its neighbours', so the normals stay
  // hard along the box's edges.
  const auto first = static_cast<std::uint32_t>(m.positions.size());
  for (int i = 0; i <= s.segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(s.segments);
    const Vec3 along(0.0f, 0.0f, s.length * t);
    m.positions.push_back(a + along);
    m.positions.push_back(b + along);
    m.normals.push_back(normal);
    m.normals.push_back(normal);
    m.uvs.push_back({t, vAt0});
    m.uvs.push_back({t, vAt1});
  }
  for (int i = 0; i < s.segments; ++i) {
    const std::uint32_t k = first + static_cast<std::uint32_t>(2 * i);
    // Stations interleave a and b: k and k + 1 are a and b here, k + 2 and k + 3 the same at the
    // next station. This order walks round the quad.
    const std::uint32_t q[4] = {k, k + 1, k + 3, k + 2};
    // Clockwise seen from the front: flip the order when the plain one faces away.
    const Vec3 n = glm::cross(m.positions[q[1]] - m.positions[q[0]], m.positions[q[2]] - m.positions[q[0]]);
    // The +x face computes +x and keeps its order; the +y face, given from -ht to ht, computes -y
    // and is flipped. A quad without area gives zero and is not flipped.
    const bool flip = glm::dot(n, normal) < 0.0f;
    const std::uint32_t tri[6] = {q[0], q[1], q[2], q[0], q[2], q[3]};
    for (int j = 0; j < 6; j += 3) {
      m.triangles.push_back(tri[j]);
      m.triangles.push_back(flip ? tri[j + 2] : tri[j + 1]);
      m.triangles.push_back(flip ? tri[j + 1] : tri[j + 2]);
    }
  }
}

// Closes one end. Both ends pass the same corners, whose plain order faces +z, so the end facing
// -z is the one that gets flipped.
void Cap(Mesh& m, float z, const Vec3 corners[4], Vec3 normal) {
  const auto first = static_cast<std::uint32_t>(m.positions.size());
  for (int i = 0; i < 4; ++i) {
    m.positions.push_back(corners[i] + Vec3(0, 0, z));
    m.normals.push_back(normal);
    m.uvs.push_back({(i == 1 || i == 2) ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f});
  }
  const Vec3 n =
      glm::cross(m.positions[first + 1] - m.positions[first], m.positions[first + 2] - m.positions[first]);
  const bool flip = glm::dot(n, normal) < 0.0f;
  const std::uint32_t tri[6] = {first, first + 1, first + 2, first, first + 2, first + 3};
  for (int j = 0; j < 6; j += 3) {
    m.triangles.push_back(tri[j]);
    m.triangles.push_back(flip ? tri[j + 2] : tri[j + 1]);
    m.triangles.push_back(flip ? tri[j + 1] : tri[j + 2]);
  }
}

// Moves the axes round (x to y to z to x, or the other way), which keeps every triangle's winding.
Vec3 Turned(Vec3 v, StripRun run) {
  // For X the far end (0, 0, L) becomes (L, 0, 0) and a +x normal becomes +y; for Y they become
  // (0, L, 0) and +z.
  switch (run) {
    case StripRun::X:
      return {v.z, v.x, v.y};
    case StripRun::Y:
      return {v.y, v.z, v.x};
    case StripRun::Z:
      break;
  }
  return v;
}

}  // namespace

Mesh BuildStripMesh(const StripShape& s) {
  if (!(s.length >= 0.0f)) throw ArgumentOutOfRange("length", static_cast<long long>(s.length));
  if (!(s.width >= 0.0f)) throw ArgumentOutOfRange("width", static_cast<long long>(s.width));
  if (!(s.thickness >= 0.0f)) throw ArgumentOutOfRange("thickness", static_cast<long long>(s.thickness));
  // Face divides by the segment count, so zero would make the first station's t 0/0.
  if (s.segments < 1) throw ArgumentOutOfRange("segments", s.segments);
  Mesh m("Strip");
  const float hw = s.width * 0.5f, ht = s.thickness * 0.5f;
  // A roll has hundreds of stations: size the arrays once rather than grow them face by face.
  const std::size_t faces = s.thickness == 0.0f ? 1 : 4, caps = s.thickness == 0.0f ? 0 : 2;
  const auto segments = static_cast<std::size_t>(s.segments);
  // With thickness and 400 segments this is 4 * 401 * 2 + 2 * 4 = 3216 vertices, and 4 * 400 * 6 +
  // 2 * 6 = 9612 indices.
  const std::size_t vertices = faces * (segments + 1) * 2 + caps * 4;
  m.positions.reserve(vertices);
  m.normals.reserve(vertices);
  m.uvs.reserve(vertices);
  m.triangles.reserve(faces * segments * 6 + caps * 6);
  if (s.thickness == 0.0f) {
    Face(m, s, {0, -hw, 0}, {0, hw, 0}, {1, 0, 0}, 0.0f, 1.0f);
  } else {
    Face(m, s, {ht, -hw, 0}, {ht, hw, 0}, {1, 0, 0}, 0.0f, 1.0f);
    Face(m, s, {-ht, hw, 0}, {-ht, -hw, 0}, {-1, 0, 0}, 0.0f, 1.0f);
    Face(m, s, {-ht, hw, 0}, {ht, hw, 0}, {0, 1, 0}, 0.0f, 1.0f);
    Face(m, s, {ht, -hw, 0}, {-ht, -hw, 0}, {0, -1, 0}, 0.0f, 1.0f);
    const Vec3 corners[4] = {{-ht, -hw, 0}, {ht, -hw, 0}, {ht, hw, 0}, {-ht, hw, 0}};
    Cap(m, 0.0f, corners, {0, 0, -1});
    Cap(m, s.length, corners, {0, 0, 1});
  }
  if (s.run != StripRun::Z) {
    for (Vec3& p : m.positions)
      p = Turned(p, s.run);
    for (Vec3& n : m.normals)
      n = Turned(n, s.run);
  }
  // Has to follow the turning, or the box would still describe a strip along z.
  m.RecalculateBounds();
  return m;
}

void StripMesh::OnCreate() {
  auto* filter = object().GetComponent<MeshFilter>();
  if (filter == nullptr) throw Error("StripMesh on " + object().name() + " needs a MeshFilter");
  // The null test matters for a default shape: a fresh holder already compares equal to it but has
  // no mesh yet.
  if (!built_->mesh || !(built_->shape == shape)) {
    // The shape is stored after the build, so a shape that makes the build throw leaves the
    // holder's old mesh and shape matching.
    built_->mesh = std::make_shared<const Mesh>(BuildStripMesh(shape));
    built_->shape = shape;
  }
  filter->SetSharedMesh(built_->mesh);
}

void StripMesh::ReadFields(FieldReader& r) {
  shape.length = r.GetFloat("length", shape.length, ContentRanges::Extent);
  shape.width = r.GetFloat("width", shape.width, ContentRanges::Extent);
  shape.thickness = r.GetFloat("thickness", shape.thickness, ContentRanges::Extent);
  // Each segment is eight vertices kept twice (the source and what is drawn): bounded, so that a
  // typo never asks for gigabytes.
  shape.segments = r.GetInt("segments", shape.segments, ContentRanges::Segments);
  shape.run = r.GetEnum("run", shape.run, {{"X", StripRun::X}, {"Y", StripRun::Y}, {"Z", StripRun::Z}});
}

}  // namespace engine
