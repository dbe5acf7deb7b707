#include "engine/nav/NavBake.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/NumberText.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavSettings.h"

namespace engine {

namespace {

// A heightfield's column pointers alone take 8 bytes a column: 2048 x 2048 columns is 32 MB.
constexpr long long MaxColumns = 2048LL * 2048LL;
// Polygon vertices are stored as 16-bit voxel coordinates.
constexpr int MaxSide = 16384;
// Voxel counts from world sizes: a setting that is a whole number of voxels must stay one.
constexpr float Snap = 1e-4f;
// Fill spans from planes stop this far (in cells) inside the solid's bounds.
constexpr float FillSnap = 0.01f;

// Keeps Recast's first error message, which says which stage gave up.
class Context : public rcContext {
 public:
  Context() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<std::size_t>(len));
  }
};

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailMesh = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Fills every column whose centre a solid covers, from the solid's bottom to its top, as Recast
// would the inside of a closed mesh if it rasterized volumes.
bool FillSolids(rcContext& ctx, rcHeightfield& hf, const std::vector<NavSolid>& solids, int mergeThreshold) {
  const float top = hf.bmax[1] - hf.bmin[1];
  for (const NavSolid& s : solids) {
    const int x0 = std::max(0, static_cast<int>(std::floor((s.min.x - hf.bmin[0]) / hf.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((s.max.x - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((s.min.z - hf.bmin[2]) / hf.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((s.max.z - hf.bmin[2]) / hf.cs)));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const float px = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
        const float pz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
        float lo = s.min.y, hi = s.max.y;
        for (const Vec4& p : s.planes) {
          const float room = p.w - p.x * px - p.z * pz;
          if (std::abs(p.y) < 1e-6f) {
            if (room < 0.0f) hi = lo - 1.0f;  // beside a wall of the solid
          } else if (p.y > 0.0f) {
            hi = std::min(hi, room / p.y);
          } else {
            lo = std::max(lo, room / p.y);
          }
          if (lo > hi) break;
        }
        if (lo > hi) continue;
        const float a = std::max(lo - hf.bmin[1], 0.0f);
        const float b = std::min(hi - hf.bmin[1], top);
        if (b < 0.0f || a > top) continue;
        // The solid's own triangles mark its exact top and bottom; the fill keeps inside them,
        // so that rounding in the planes never lifts a floor by a cell.
        const int smin =
            std::clamp(static_cast<int>(std::floor(a / hf.ch + FillSnap)), 0, RC_SPAN_MAX_HEIGHT - 1);
        const int smax =
            std::clamp(static_cast<int>(std::ceil(b / hf.ch - FillSnap)), smin + 1, RC_SPAN_MAX_HEIGHT);
        if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax),
                       RC_NULL_AREA, mergeThreshold))
          return false;
      }
    }
  }
  return true;
}

std::string Failed(const Context& ctx, const char* stage) {
  std::string s = std::string("Recast could not ") + stage;
  if (!ctx.firstError.empty()) s += " (" + ctx.firstError + ")";
  return s;
}

}  // namespace

NavMeshData::~NavMeshData() {
  dtFree(data_);
}

void NavMeshData::CopyFrom(const NavMeshData& other) {
  if (&other == this) return;
  dtFree(data_);
  data_ = nullptr;
  size_ = 0;
  polygons_ = other.polygons_;
  if (other.data_ == nullptr) return;
  data_ = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(other.size_), DT_ALLOC_PERM));
  std::memcpy(data_, other.data_, static_cast<std::size_t>(other.size_));
  size_ = other.size_;
}

unsigned char* NavMeshData::Release() {
  unsigned char* d = data_;
  data_ = nullptr;
  size_ = 0;
  return d;
}

namespace {

// Step 1: Recast's configuration, in voxels, from the settings and the ground's bounds; what is
// wrong with the grid when the ground does not fit it.
std::string Configure(const NavGeometry& geometry, const NavBakeSettings& s, rcConfig& cfg) {
  cfg = rcConfig{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight - Snap));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight + Snap));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - Snap));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError / s.cellSize;
  cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
  cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (s.cellSize * s.cellSize));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = s.detailSampleDistance;
  cfg.detailSampleMaxError = s.detailSampleMaxError;
  // The ground's bounds, with room above the highest floor for the clearance test. Recast puts a
  // surface in the cell above the height it lies at; with the grid's levels half a cell off whole
  // multiples of cellHeight, a floor at such a height (0, 1, 2.5) falls in the middle of a cell,
  // whatever the rounding, and the mesh is put back down onto it later.
  const Vec3 lo(geometry.groundMin.x, (std::floor(geometry.groundMin.y / s.cellHeight) - 1.5f) * s.cellHeight,
                geometry.groundMin.z);
  const Vec3 hi = geometry.groundMax + Vec3(0.0f, s.agentHeight + s.cellHeight, 0.0f);
  for (int i = 0; i < 3; ++i) {
    cfg.bmin[i] = lo[i];
    cfg.bmax[i] = hi[i];
  }
  const double width = std::ceil((static_cast<double>(hi.x) - lo.x) / s.cellSize);
  const double depth = std::ceil((static_cast<double>(hi.z) - lo.z) / s.cellSize);
  if (width * depth > static_cast<double>(MaxColumns) || width > MaxSide || depth > MaxSide) {
    return "the walkable ground spans " + FormatGeneral(hi.x - lo.x) + " x " + FormatGeneral(hi.z - lo.z) +
           " units, too many cells of cellSize " + FormatGeneral(s.cellSize) + " (at most " +
           std::to_string(MaxColumns) + " columns and " + std::to_string(MaxSide) +
           " a side): raise cellSize";
  }
  if ((static_cast<double>(hi.y) - lo.y) / s.cellHeight > RC_SPAN_MAX_HEIGHT) {
    return "the walkable ground spans " + FormatGeneral(hi.y - lo.y) + " units in height, more than " +
           std::to_string(RC_SPAN_MAX_HEIGHT) + " cells of cellHeight " + FormatGeneral(s.cellHeight) +
           ": raise cellHeight";
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Recast rounds the grid to whole cells; a grid of no cells at all it cannot take.
  if (cfg.width < 1 || cfg.height < 1) {
    return "the walkable ground spans " + FormatGeneral(hi.x - lo.x) + " x " + FormatGeneral(hi.z - lo.z) +
           " units, less than a cell of cellSize " + FormatGeneral(s.cellSize) + ": lower cellSize";
  }
  return {};
}

// Step 2: the ground and the obstacles into a heightfield, surfaces and solids.
std::string Rasterize(Context& ctx, const NavGeometry& geometry, const rcConfig& cfg, Heightfield& solid) {
  solid.reset(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return Failed(ctx, "make its heightfield");
  // Recast merges a new span into one it overlaps and keeps the higher area when their tops end up
  // level, so the order matters: ground first, obstacles last, so that nothing under an obstacle
  // makes its top walkable. Ground is walkable where it is flat enough; obstacles never are.
  const int vertexCount = static_cast<int>(geometry.vertices.size() / 3);
  const int groundCount = static_cast<int>(geometry.groundTriangles());
  std::vector<unsigned char> areas(geometry.groundTriangles(), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices.data(), vertexCount,
                          geometry.ground.data(), groundCount, areas.data());
  if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), vertexCount, geometry.ground.data(), areas.data(),
                            groundCount, *solid, cfg.walkableClimb) ||
      !FillSolids(ctx, *solid, geometry.groundSolids, cfg.walkableClimb))
    return Failed(ctx, "rasterize the ground");
  areas.assign(geometry.obstacleTriangles(), RC_NULL_AREA);
  if (!rcRasterizeTriangles(&ctx, geometry.vertices.data(), vertexCount, geometry.obstacles.data(),
                            areas.data(), static_cast<int>(geometry.obstacleTriangles()), *solid,
                            cfg.walkableClimb) ||
      !FillSolids(ctx, *solid, geometry.obstacleSolids, cfg.walkableClimb))
    return Failed(ctx, "rasterize the obstacles");
  return {};
}

// Step 3: what an agent can stand on (low obstacles, ledges, clearance), kept off walls by its
// radius and cut into regions.
std::string BuildRegions(Context& ctx, const rcConfig& cfg, Heightfield& solid, Compact& chf) {
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  chf.reset(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return Failed(ctx, "compact the heightfield");
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
    return Failed(ctx, "keep the agent radius off walls");
  if (!rcBuildDistanceField(&ctx, *chf)) return Failed(ctx, "build the distance field");
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return Failed(ctx, "build regions");
  return {};
}

// Step 4: the regions' outlines as polygons, and the detail mesh on them, put down on the ground.
std::string BuildPolygons(Context& ctx, const NavGeometry& geometry, const NavBakeSettings& s,
                          const rcConfig& cfg, rcCompactHeightfield& chf, PolyMesh& pmesh,
                          DetailMesh& dmesh) {
  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return Failed(ctx, "trace the contours");
  pmesh.reset(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
    return Failed(ctx, "build polygons");
  if (pmesh->npolys == 0) {
    return "no walkable surface is left of " + std::to_string(geometry.groundTriangles()) +
           " ground triangles: too steep for maxSlope " + FormatGeneral(s.maxSlope) +
           ", too low under what stands above for agentHeight " + FormatGeneral(s.agentHeight) +
           ", or too narrow for agentRadius " + FormatGeneral(s.agentRadius);
  }
  if (pmesh->nverts >= 0xffff) return "the mesh has too many vertices for one tile: raise cellSize";
  dmesh.reset(rcAllocPolyMeshDetail());
  if (!dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return Failed(ctx, "build the detail mesh");
  // Polygons stand at the top of their cells, half a cell above the ground, and Recast lifts the
  // detail mesh a further cell; both go back down so that agents stand on the ground.
  for (int i = 0; i < dmesh->nverts; ++i)
    dmesh->verts[i * 3 + 1] -= 1.5f * cfg.ch;
  // Detour's default filter passes only polygons with a flag set.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
  return {};
}

// Step 5: Detour's tile data of the polygons.
std::string MakeTileData(const NavBakeSettings& s, const rcConfig& cfg, const rcPolyMesh& pmesh,
                         const rcPolyMeshDetail& dmesh, unsigned char*& data, int& size) {
  dtNavMeshCreateParams params{};
  params.verts = pmesh.verts;
  params.vertCount = pmesh.nverts;
  params.polys = pmesh.polys;
  params.polyAreas = pmesh.areas;
  params.polyFlags = pmesh.flags;
  params.polyCount = pmesh.npolys;
  params.nvp = pmesh.nvp;
  params.detailMeshes = dmesh.meshes;
  params.detailVerts = dmesh.verts;
  params.detailVertsCount = dmesh.nverts;
  params.detailTris = dmesh.tris;
  params.detailTriCount = dmesh.ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.maxClimb;
  for (int i = 0; i < 3; ++i) {
    params.bmin[i] = pmesh.bmin[i];
    params.bmax[i] = pmesh.bmax[i];
  }
  params.bmin[1] -= 0.5f * cfg.ch;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  if (!dtCreateNavMeshData(&params, &data, &size)) return "Detour could not make a mesh of the polygons";
  return {};
}

}  // namespace

std::string BakeNavMesh(const NavGeometry& geometry, const NavBakeSettings& s, NavMeshData& out) {
  if (geometry.groundTriangles() == 0)
    return "there is no walkable ground (no NavWalkable object with a solid collider or a usable mesh)";
  rcConfig cfg{};
  if (std::string problem = Configure(geometry, s, cfg); !problem.empty()) return problem;
  Context ctx;
  Heightfield solid;
  if (std::string problem = Rasterize(ctx, geometry, cfg, solid); !problem.empty()) return problem;
  Compact chf;
  if (std::string problem = BuildRegions(ctx, cfg, solid, chf); !problem.empty()) return problem;
  PolyMesh pmesh;
  DetailMesh dmesh;
  if (std::string problem = BuildPolygons(ctx, geometry, s, cfg, *chf, pmesh, dmesh); !problem.empty())
    return problem;
  unsigned char* data = nullptr;
  int size = 0;
  if (std::string problem = MakeTileData(s, cfg, *pmesh, *dmesh, data, size); !problem.empty())
    return problem;
  dtFree(out.data_);
  out.data_ = data;
  out.size_ = size;
  out.polygons_ = pmesh->npolys;
  return {};
}

}  // namespace engine
