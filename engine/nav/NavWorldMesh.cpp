// The navigation mesh: the bake that turns the scene into Detour's mesh, its query object and
// the crowd that walks on it, and the queries the game asks of the mesh.

#include <recastnavigation/DetourCommon.h>

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Engine.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavWorldImpl.h"

namespace engine {

using nav_detail::FromDt;
using nav_detail::Up;

namespace {

// Search nodes of the world's own queries (paths asked for by the game, distances along paths).
constexpr int QueryNodes = 2048;
constexpr int MaxPathPolygons = 1024;

}  // namespace

// ---- the queries ----

bool NavWorld::SamplePosition(Vec3 position, float maxDistance, Vec3& onMesh) {
  impl_->EnsureBaked();
  if (!impl_->query || !(maxDistance >= 0.0f)) return false;
  dtPolyRef ref = 0;
  Vec3 found;
  if (!impl_->Nearest(position, Vec3(maxDistance), ref, found)) return false;
  if (glm::distance(found, position) > maxDistance) return false;
  onMesh = found;
  return true;
}

NavWorld::PathResult NavWorld::CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
  corners.clear();
  impl_->EnsureBaked();
  Impl& w = *impl_;
  if (!w.query) return PathResult::Failed;
  const float side = 2.0f * std::max(w.settings.agentRadius, w.settings.cellSize);
  const Vec3 reach(side, w.settings.agentHeight, side);
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!w.Nearest(from, reach, startRef, start) || !w.Nearest(to, reach, endRef, end))
    return PathResult::Failed;
  std::vector<dtPolyRef> polys(MaxPathPolygons);
  int count = 0;
  const dtStatus status = w.query->findPath(startRef, endRef, glm::value_ptr(start), glm::value_ptr(end),
                                            &w.filter, polys.data(), &count, MaxPathPolygons);
  if (dtStatusFailed(status) || count == 0) return PathResult::Failed;
  const bool partial = polys[static_cast<std::size_t>(count) - 1] != endRef;
  if (partial)
    w.query->closestPointOnPoly(polys[static_cast<std::size_t>(count) - 1], glm::value_ptr(to),
                                glm::value_ptr(end), nullptr);
  std::vector<float> points(static_cast<std::size_t>(count + 2) * 3);
  int pointCount = 0;
  w.query->findStraightPath(glm::value_ptr(start), glm::value_ptr(end), polys.data(), count, points.data(),
                            nullptr, nullptr, &pointCount, count + 2);
  for (int i = 0; i < pointCount; ++i)
    corners.push_back(FromDt(&points[static_cast<std::size_t>(i) * 3]));
  return partial ? PathResult::Partial : PathResult::Complete;
}

// ---- the bake ----

void NavWorld::Impl::Bake() {
  bakeWanted = false;
  baked = true;
  crowd.reset();
  query.reset();
  mesh.reset();
  polygons = 0;
  for (NavAgent* a : agents) {
    a->crowdIndex_ = -1;
    a->arriving_ = false;
    a->alone_ = false;
  }

  settings = NavBakeSettings{};
  for (const NavSettings* s : engine.scene().FindComponents<NavSettings>()) {
    if (s->enabled()) {
      settings = s->settings();
      break;
    }
  }
  NavGeometry geometry = GatherNavGeometry(engine.scene());
  for (const std::string& problem : geometry.problems)
    engine.errors().Report("NavWorld.Bake", problem);

  // Recast's part is nearly all of a bake's cost (seconds for a large field): ground and settings
  // as they were at the last bake that made a mesh (a level built again as it was) take a copy of
  // that mesh instead.
  NavMeshData data;
  std::string problem;
  if (last && last->settings == settings && last->geometry == geometry) {
    data.CopyFrom(last->data);
  } else {
    problem = BakeNavMesh(geometry, settings, data);
    ++recastRuns;
    last.reset();
    if (problem.empty()) {
      last = std::make_unique<LastBake>();
      last->settings = settings;
      last->geometry = std::move(geometry);
      last->data.CopyFrom(data);
    }
  }
  if (!problem.empty()) {
    engine.errors().Report("NavWorld.Bake",
                           problem + "; there is no navigation mesh and agents stay where they are");
    for (NavAgent* a : agents) {
      a->hasDestination_ = false;
      a->status_ = NavPathStatus::None;
      a->velocity_ = Vec3(0.0f);
    }
    return;
  }
  nav_detail::MeshPtr newMesh(dtAllocNavMesh());
  if (!newMesh || dtStatusFailed(newMesh->init(data.data(), data.size(), DT_TILE_FREE_DATA))) {
    engine.errors().Report("NavWorld.Bake",
                           "Detour could not load the baked mesh; agents stay where they are");
    return;
  }
  data.Release();
  nav_detail::QueryPtr newQuery(dtAllocNavMeshQuery());
  nav_detail::CrowdPtr newCrowd(dtAllocCrowd());
  float crowdRadius = std::max(settings.agentRadius, settings.cellSize);
  for (const NavAgent* a : agents)
    crowdRadius = std::max(crowdRadius, a->radius_);
  if (!newQuery || dtStatusFailed(newQuery->init(newMesh.get(), QueryNodes)) || !newCrowd ||
      !newCrowd->init(settings.maxAgents, crowdRadius, newMesh.get())) {
    engine.errors().Report("NavWorld.Bake",
                           "Detour could not set up queries on the mesh; agents stay where they are");
    return;
  }
  // One avoidance set-up for every agent, a middle way between quality and cost.
  dtObstacleAvoidanceParams avoid = *newCrowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  newCrowd->setObstacleAvoidanceParams(0, &avoid);
  mesh = std::move(newMesh);
  query = std::move(newQuery);
  crowd = std::move(newCrowd);
  polygons = static_cast<std::size_t>(data.polygons());

  for (NavAgent* a : agents) {
    if (a->updatePosition_) a->foot_ = a->transform().position() - Up(a->baseOffset_);
    Place(*a, a->foot_, "Bake");
  }
}

bool NavWorld::Impl::Nearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& onMesh) const {
  if (!query) return false;
  ref = 0;
  float found[3] = {p.x, p.y, p.z};
  const dtStatus status =
      query->findNearestPoly(glm::value_ptr(p), glm::value_ptr(halfExtents), &filter, &ref, found);
  if (dtStatusFailed(status) || ref == 0) return false;
  onMesh = FromDt(found);
  return true;
}

}  // namespace engine
