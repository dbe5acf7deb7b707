#pragma once

// The scene's navigation mesh and its crowd of agents: an engine module on Recast (the bake),
// Detour (the mesh and its queries) and DetourCrowd (the agents).
//
// The mesh is baked from the scene's walkable geometry (see NavWalkable) at the first physics
// step after a NavSettings has started or an agent has been switched on, and again on Rebake().
// Each fixed step, after the components' physics-step hooks and before the physics world, agents
// that were moved by others follow their objects, the crowd advances one step, and agents move
// and turn their objects. Agents are handled in the order they were switched on, so two runs of
// the same input move them identically, bit for bit.
//
// What cannot be baked or placed (no walkable geometry, unusable settings or meshes, agents and
// destinations off the mesh, a full crowd) is reported once through the engine's error log; the
// agents concerned stay where they are.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Module.h"
#include "engine/math/Math.h"

namespace engine {

class Engine;
class NavAgent;
struct NavBakeSettings;

class NavWorld : public Module {
 public:
  explicit NavWorld(Engine& engine);
  NavWorld(const NavWorld&) = delete;
  NavWorld& operator=(const NavWorld&) = delete;
  ~NavWorld() override;

  void PhysicsStep(float dt) override;

  // Asks for a bake at the next physics step (or the next query, whichever comes first).
  void RequestBake();
  // Bakes now from the scene as it stands. Agents keep their simulated positions (moved to the
  // nearest point of the new mesh) and destinations.
  void Rebake();

  // Whether a bake made a mesh; bakes first when one is due.
  bool hasMesh();
  std::size_t polygonCount();
  std::size_t agentCount() const;
  // The settings the last bake used.
  const NavBakeSettings& settings() const;
  // How many bakes ran Recast. A bake of the same ground with the same settings as the last one
  // that made a mesh (a level built again as it was) copies that mesh instead, and runs none.
  std::size_t recastRuns() const;

  // The point of the mesh nearest `position` within `maxDistance` sideways and up or down.
  bool SamplePosition(Vec3 position, float maxDistance, Vec3& onMesh);
  // The corners of the shortest path over the mesh, from the mesh point nearest `from` to the one
  // nearest `to` (each within the bake's agent radius x 2 sideways and its height up or down);
  // Partial when `to` cannot be reached (the path then ends as near it as the mesh allows),
  // Failed with no corners when either end is off the mesh.
  enum class PathResult { Complete, Partial, Failed };
  PathResult CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners);

  class Impl;  // Recast's and Detour's side, opaque to users of the module

 private:
  friend class NavAgent;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
