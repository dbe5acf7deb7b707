#pragma once

// How the scene's navigation mesh is baked. The first active NavSettings of the scene asks for a
// bake when the scene has loaded and its settings are used by every bake; a scene without one
// bakes with the defaults as soon as an agent is switched on.
//
// Lengths are world units, areas square units, the slope degrees. The defaults suit a world of
// one-unit cells: five voxels across a cell, agents of 0.3 radius and 1 unit height that step up
// 0.3 and walk slopes up to 45 degrees.
//
// Content fields: "cellSize" (0.2), "cellHeight" (0.1), "agentRadius" (0.3), "agentHeight" (1),
// "maxClimb" (0.3), "maxSlope" (45), "minRegionArea" (1), "mergeRegionArea" (10),
// "edgeMaxLength" (12), "edgeMaxError" (0.25), "detailSampleDistance" (1.2),
// "detailSampleMaxError" (0.1), "maxAgents" (128).

#include <string>

#include "engine/core/Component.h"

namespace engine {

class NavWorld;

struct NavBakeSettings {
  float cellSize = 0.2f;              // voxel width; smaller is finer and slower
  float cellHeight = 0.1f;            // voxel height
  float agentRadius = 0.3f;           // the mesh keeps this far from walls and edges
  float agentHeight = 1.0f;           // the clearance an agent needs under anything above
  float maxClimb = 0.3f;              // the highest step an agent takes
  float maxSlope = 45.0f;             // the steepest walkable surface, degrees
  float minRegionArea = 1.0f;         // islands smaller than this are dropped
  float mergeRegionArea = 10.0f;      // regions smaller than this merge into neighbours
  float edgeMaxLength = 12.0f;        // longest polygon edge along a border (0: no limit)
  float edgeMaxError = 0.25f;         // how far a simplified border may stray from the voxels
  float detailSampleDistance = 1.2f;  // how far apart the detail mesh samples the ground's height
  float detailSampleMaxError = 0.1f;  // how far the detail mesh may stray from the voxels
  int maxAgents = 128;                // the crowd's capacity

  bool operator==(const NavBakeSettings&) const = default;

  // The first setting out of its range: its name in `field` and what it expects; empty when all
  // are usable. The ranges are what Recast can take: past them its counts of cells overflow or
  // its bytes wrap (docs/nav.md lists them).
  std::string Problem(std::string* field = nullptr) const;
};

class NavSettings : public Component {
 public:
  NavSettings() = default;
  NavSettings(const NavSettings& other) : Component(other), settings_(other.settings_) {}

  const NavBakeSettings& settings() const { return settings_; }
  // Raises engine::Error naming the first bad setting and keeps the old ones. Takes effect at the
  // next bake (Rebake).
  void SetSettings(const NavBakeSettings& settings);

  // Bakes the scene's navigation mesh again now, from the geometry as it stands.
  void Rebake();

  void OnEnable() override;
  void OnStart() override;
  void ReadFields(FieldReader& reader) override;

 private:
  NavBakeSettings settings_;
  NavWorld* world_ = nullptr;  // never copied
};

}  // namespace engine
