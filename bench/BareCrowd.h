#pragma once

// DetourCrowd with no engine around it, for the benchmarks that measure the navigation module
// beside it: a mesh baked from a scene's ground as the module bakes it, a query object and a crowd
// with the module's avoidance set-up, and agents given the settings the module gives its own.

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Scene.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavSettings.h"

class BareCrowd {
 public:
  BareCrowd(const engine::Scene& scene, const engine::NavBakeSettings& settings, int maxAgents,
            float maxRadius)
      : cellSize_(settings.cellSize) {
    engine::NavMeshData data;
    const std::string problem = engine::BakeNavMesh(engine::GatherNavGeometry(scene), settings, data);
    if (!problem.empty()) throw std::runtime_error(problem);
    mesh_ = dtAllocNavMesh();
    mesh_->init(data.data(), data.size(), DT_TILE_FREE_DATA);
    data.Release();
    query_ = dtAllocNavMeshQuery();
    query_->init(mesh_, 2048);
    crowd_ = dtAllocCrowd();
    crowd_->init(maxAgents, maxRadius, mesh_);
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
  }
  BareCrowd(const BareCrowd&) = delete;
  BareCrowd& operator=(const BareCrowd&) = delete;
  ~BareCrowd() {
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
  }

  // An agent's settings as the module gives them, avoidance always on.
  dtCrowdAgentParams Params(float radius, float height, float acceleration, float speed) const {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = height;
    p.maxAcceleration = acceleration;
    p.maxSpeed = speed;
    const float size = std::max(radius, cellSize_);
    p.collisionQueryRange = size * 12.0f;
    p.pathOptimizationRange = size * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    return p;
  }

  dtNavMeshQuery& query() { return *query_; }
  dtCrowd& crowd() { return *crowd_; }

 private:
  float cellSize_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
};
