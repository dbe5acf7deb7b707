#pragma once

// Detour's side of the navigation world. Only the module's own sources include this.

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/NavWorld.h"

namespace engine {

namespace nav_detail {

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using MeshPtr = std::unique_ptr<dtNavMesh, Freer<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, Freer<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, Freer<dtCrowd, dtFreeCrowd>>;

inline Vec3 Up(float offset) {
  return Vec3(0.0f, offset, 0.0f);
}

inline Vec3 FromDt(const float* v) {
  return Vec3(v[0], v[1], v[2]);
}

}  // namespace nav_detail

class NavWorld::Impl {
 public:
  explicit Impl(Engine& engine) : engine(engine) {}
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();

  // Queries bake first when a bake is due, or when none ever ran.
  void EnsureBaked() {
    if (bakeWanted || !baked) Bake();
  }
  void Bake();
  void Step(float dt);

  void AddAgent(NavAgent& a);
  void RemoveAgent(NavAgent& a);
  // Puts the agent at the point of the mesh nearest `foot` (into the crowd, or moved within it)
  // and asks for its destination again; off the mesh it leaves the crowd and stays at `foot`.
  bool Place(NavAgent& a, Vec3 foot, const char* hook);
  bool RequestTarget(NavAgent& a, const char* hook);
  void Stop(NavAgent& a);
  void ParamsChanged(NavAgent& a);
  // Moves the object to the agent's simulated position.
  void Show(NavAgent& a);
  float RemainingDistance(const NavAgent& a) const;
  // How far from the mesh a point of this agent may be and still count as on it.
  Vec3 Reach(const NavAgent& a) const;

  bool Nearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& onMesh) const;

  Engine& engine;
  NavBakeSettings settings;
  bool bakeWanted = false;
  bool baked = false;  // a bake ran, whether or not it made a mesh
  std::size_t polygons = 0;
  nav_detail::MeshPtr mesh;
  nav_detail::QueryPtr query;
  nav_detail::CrowdPtr crowd;
  dtQueryFilter filter;
  std::vector<NavAgent*> agents;  // in the order they were switched on
  // What the last bake that made a mesh baked, and the mesh it made.
  struct LastBake {
    NavBakeSettings settings;
    NavGeometry geometry;
    NavMeshData data;
  };
  std::unique_ptr<LastBake> last;
  std::size_t recastRuns = 0;

 private:
  // Agents moved by someone else while they move their objects go with them.
  void Follow(NavAgent& a, Vec3 foot);
  // Agents close to the end of their path, or with no other agent near, walk their path without
  // avoidance.
  void Steer(NavAgent& a);
  void Turn(NavAgent& a, float dt);
  void Leave(NavAgent& a);
  void Params(const NavAgent& a, dtCrowdAgentParams& p) const;
  void ReportAgent(const NavAgent& a, const char* hook, const std::string& message);
};

}  // namespace engine
