#pragma once

// Recast's side of a bake: gathered triangles and settings in, Detour's navigation mesh data out.

#include <string>

namespace engine {

struct NavBakeSettings;
struct NavGeometry;

// A single-tile Detour mesh as dtCreateNavMeshData made it; freed unless handed on.
class NavMeshData {
 public:
  NavMeshData() = default;
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;
  ~NavMeshData();

  unsigned char* data() const { return data_; }
  int size() const { return size_; }
  int polygons() const { return polygons_; }
  // Gives up ownership (to a dtNavMesh that frees it).
  unsigned char* Release();
  // Holds a copy of `other`'s mesh (for a dtNavMesh to own, while `other` keeps its own).
  void CopyFrom(const NavMeshData& other);

 private:
  friend std::string BakeNavMesh(const NavGeometry&, const NavBakeSettings&, NavMeshData&);
  unsigned char* data_ = nullptr;
  int size_ = 0;
  int polygons_ = 0;
};

// Bakes the geometry's ground, cut by its obstacles. Returns what went wrong, or "" when `out`
// holds a mesh of at least one polygon.
std::string BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& settings, NavMeshData& out);

}  // namespace engine
