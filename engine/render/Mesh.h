#pragma once

// Triangle meshes: vertex positions, normals and texture coordinates, triangles as indices, and
// optional submeshes (index ranges, one per material of a renderer). Triangles wind clockwise
// when seen from their front side, as everywhere in this left-handed world.
//
// Every change bumps `version()`, so that copies on the GPU know when to upload again. Code
// that writes the vertex arrays directly (a deformer) calls `MarkChanged()` when done.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
};

struct SubMesh {
  std::uint32_t indexStart = 0;
  std::uint32_t indexCount = 0;
};

class Mesh {
 public:
  Mesh();
  explicit Mesh(std::string name);
  // A copy is a new mesh: its own id, so that it gets its own GPU copy.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // one per position, or empty (then made by RecalculateNormals at upload)
  std::vector<Vec2> uvs;      // one per position, or empty
  std::vector<std::uint32_t> triangles;
  // Empty: one submesh of all triangles.
  std::vector<SubMesh> submeshes;

  // Replaces the whole mesh in one change. Raises ArgumentOutOfRange when an index points past
  // the positions or the index count is not a multiple of three.
  void Set(std::vector<Vec3> positions, std::vector<std::uint32_t> triangles, std::vector<Vec3> normals = {},
           std::vector<Vec2> uvs = {});
  void Clear();

  // Smooth normals: each vertex the normalised sum of the faces around it, weighted by area.
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  std::size_t submeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
  SubMesh submesh(std::size_t i) const;

  // Call after writing the arrays directly.
  void MarkChanged() { ++version_; }
  std::uint64_t version() const { return version_; }
  // Unique for the life of the process; GPU caches key on it.
  std::uint64_t id() const { return id_; }

  // Checks what a renderer relies on; raises ArgumentOutOfRange naming the array that is wrong.
  void Validate() const;

  // The shared built-in meshes: "Cube" (1 unit, centred), "Quad" (1 unit in the xy plane, facing
  // -z), "Plane" (10 units in the xz plane, facing up), "Sphere" (diameter 1), "Cylinder" and
  // "Capsule" (height 2, diameter 1, along y). nullptr for another name.
  static std::shared_ptr<const Mesh> Primitive(std::string_view name);
  static const std::vector<std::string>& PrimitiveNames();

 private:
  std::string name_;
  Bounds bounds_;
  std::uint64_t version_ = 1;
  std::uint64_t id_;
};

}  // namespace engine
