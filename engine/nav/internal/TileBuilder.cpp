/*
 * Turns the geometry around one tile into Detour tile bytes. Terrain cells and the job's soup
 * triangles are merged into one triangle list, rasterized into voxels, filtered, and then reduced
 * to regions, contours, polygons and a detail mesh. Each stage feeds the next, so their order is
 * fixed. An empty tile and a failed stage both return a TileData with null data, so the caller
 * cannot tell them apart.
 */
#include "engine/nav/internal/TileBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::nav_internal {
namespace {

// Detour's default query filter skips polygons with no flag set, so walkable ones need at least
// this bit.
constexpr unsigned short kWalkFlag = 1;

// Recast objects must go back through their own free functions, not delete; the overload is chosen
// by pointer type.
struct Deleters {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleters>;

// Triangles of the terrain grids that reach into the box (x, z only).
void GridTriangles(const NavMeshInput& input, const float* bmin, const float* bmax, std::vector<float>* verts,
                   std::vector<int>* tris) {
  for (const NavHeightGrid& g : input.grids()) {
    // The range is rounded outward to whole cells, then clamped to the grid. With origin 0 and
    // cell size 2, a box from 5 to 11 takes samples 2 to 6.
    const int x0 = std::max(0, static_cast<int>(std::floor((bmin[0] - g.origin.x) / g.cellSizeX)));
    const int z0 = std::max(0, static_cast<int>(std::floor((bmin[2] - g.origin.z) / g.cellSizeZ)));
    const int x1 = std::min(g.samplesX - 1, static_cast<int>(std::ceil((bmax[0] - g.origin.x) / g.cellSizeX)));
    const int z1 = std::min(g.samplesZ - 1, static_cast<int>(std::ceil((bmax[2] - g.origin.z) / g.cellSizeZ)));
    // Fewer than two samples along a side make no cell, so the grid misses this box.
    if (x0 >= x1 || z0 >= z1) continue;
    const int base = static_cast<int>(verts->size() / 3);
    const int w = x1 - x0 + 1;
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        Vec3 v = g.Vertex(x, z);
        verts->insert(verts->end(), {v.x, v.y, v.z});
      }
    for (int z = 0; z < z1 - z0; ++z)
      for (int x = 0; x < x1 - x0; ++x) {
        // Indices refer to the copied window, w vertices per row, not to the whole grid: a and b
        // lie on row z, c and d on the next.
        const int a = base + z * w + x, b = a + 1, c = a + w, d = c + 1;
        // (x,z) (x,z+1) (x+1,z) faces up: cross(v1 - v0, v2 - v0).y > 0.
        tris->insert(tris->end(), {a, c, b, b, c, d});
      }
  }
}

}  // namespace

TileData BuildTile(const NavMeshInput& input, const NavMeshSettings& s, const TileJob& job) {
  // Logging and timers are off, so a failing stage leaves no message.
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Height and radius round up and climb rounds down, so voxel rounding never favours the agent:
  // radius 0.5 with 0.3 cells gives 2 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = s.edgeMaxError;
  // The settings give the side of a square, Recast wants an area: 8 becomes 64 cells.
  cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
  cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileSize;
  // The border lets erosion and region building see geometry beyond the tile's edge, so
  // neighbouring tiles agree. Radius 2 gives a border of 5, and 128 cells become 138.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.width;
  cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
  cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
  for (int i = 0; i < 3; ++i) {
    cfg.bmin[i] = job.bmin[i];
    cfg.bmax[i] = job.bmax[i];
  }
  // Only x and z grow, by the same border that was added to the width; the grid size and these
  // bounds must stay in step.
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;

  // Geometry of this tile: terrain cells and the soup triangles bucketed here.
  std::vector<float> verts;
  std::vector<int> tris;
  GridTriangles(input, cfg.bmin, cfg.bmax, &verts, &tris);
  // Terrain triangles come first, so soup triangle i of this job has its area at gridTris + i.
  const size_t gridTris = tris.size() / 3;
  const auto& sv = input.vertices();
  const auto& st = input.triangles();
  std::vector<unsigned char> soupWalkable;
  for (int t : job.soupTriangles) {
    // Each soup triangle brings its own three vertices; shared ones are copied again, which avoids
    // remapping indices.
    const int base = static_cast<int>(verts.size() / 3);
    for (int k = 0; k < 3; ++k) {
      const int vi = st[static_cast<size_t>(t) * 3 + k];
      verts.insert(verts.end(), {sv[vi * 3], sv[vi * 3 + 1], sv[vi * 3 + 2]});
      tris.push_back(base + k);
    }
    soupWalkable.push_back(input.triangleWalkable()[static_cast<size_t>(t)]);
  }
  const int nt = static_cast<int>(tris.size() / 3);
  const int nv = static_cast<int>(verts.size() / 3);
  if (nt == 0) return {};

  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
  // Recast only marks triangles that are flat enough and leaves the others as they were, so all
  // must start as unwalkable.
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
  // These lose their walkable mark but are still rasterized below, so they remain as obstacles.
  for (size_t i = 0; i < soupWalkable.size(); ++i)
    if (!soupWalkable[i]) areas[gridTris + i] = RC_NULL_AREA;
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
    return {};
  // Must run before the ledge filter: it can make low spans walkable again, which would undo that
  // filter's work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return {};
  // The compact form replaces the voxel spans, so their memory is released before the later stages
  // allocate.
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
  // Marked after erosion, so the mesh reaches up to the volume's edge; marked earlier, it would
  // also be pulled back by the agent radius.
  for (const NavBounds& b : input.blockedVolumes()) rcMarkBoxArea(&ctx, &b.min.x, &b.max.x, RC_NULL_AREA, *chf);
  // The region builder reads this distance field, so it has to exist first.
  if (!rcBuildDistanceField(&ctx, *chf)) return {};
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

  Owned<rcContourSet> cset(rcAllocContourSet());
  if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
  if (cset->nconts == 0) return {};
  Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
  Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) return {};
  // Vertex indices are 16 bits wide and 0xffff is reserved as the null index.
  if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return {};

  for (int i = 0; i < pmesh->npolys; ++i) {
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = kWalkFlag;
  }
  // The params only borrow the arrays of pmesh and dmesh, so both must live until the tile data is
  // created.
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // Detour takes the agent's size in world units here, not the voxel counts used in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  params.tileX = job.tx;
  // Detour's tile y axis runs along world z.
  params.tileY = job.tz;
  params.tileLayer = 0;
  for (int i = 0; i < 3; ++i) {
    // Recast has already taken the border off these bounds; cfg's would be too wide.
    params.bmin[i] = pmesh->bmin[i];
    params.bmax[i] = pmesh->bmax[i];
  }
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  TileData out;
  // Detour copies everything into one new buffer, which the caller then owns and must release with
  // dtFree or hand over to a dtNavMesh.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) return {};
  return out;
}

}  // namespace engine::nav_internal
