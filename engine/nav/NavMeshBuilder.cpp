/*
 * Splits the input's bounds into a grid of square tiles, builds them in parallel and joins the
 * results into one Detour mesh. Triangles are first sorted into the tiles they can affect, so a
 * tile job looks only at its own list. Workers take jobs from a shared counter and write to
 * separate result slots; only after they have joined does the calling thread add tiles to the
 * mesh. The returned mesh has no key yet.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/nav/internal/TileBuilder.h"

namespace engine {

using nav_internal::TileData;
using nav_internal::TileJob;

namespace {

// Copies the top bit of v - 1 into all lower bits, then adds one: 12 becomes 11, then 15, then 16.
// A power of two stays as it is.
unsigned NextPow2(unsigned v) {
  v--;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return v + 1;
}

unsigned Log2(unsigned v) {
  unsigned r = 0;
  while (v >>= 1) ++r;
  return r;
}

}  // namespace

std::unique_ptr<NavMesh> NavMeshBuilder::Build(const NavMeshInput& input, const NavMeshSettings& s,
                                               const NavBuildProgress& progress, std::string* error) {
  // Reports 1 even on failure, so a progress display can finish.
  auto fail = [&](const char* why) {
    if (error) *error = why;
    if (progress) progress(1);
    return nullptr;
  };
  if (input.empty()) return fail("no geometry to build a navigation mesh from");
  // Written as negated comparisons so that NaN is refused too.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 16 || s.tileSize > 1024)
    return fail("navigation mesh settings are out of range");
  const NavBounds b = input.bounds();
  const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
  // With 64 cells of 0.25 a tile is 16 wide, so a map 100 wide needs ceil(6.25) = 7. The minimum
  // of 1 covers input with no extent on this axis.
  const int tilesX = std::max(1, static_cast<int>(std::ceil((b.max.x - b.min.x) / tileWorld)));
  const int tilesZ = std::max(1, static_cast<int>(std::ceil((b.max.z - b.min.z) / tileWorld)));
  // Multiplied in 64 bits, since the int product could overflow before the check; the later tilesX
  // * tilesZ relies on this limit.
  if (static_cast<long long>(tilesX) * tilesZ > (1 << 20)) return fail("map is too large for the tile size");

  // 32-bit polygon references: tile bits + polygon bits must leave 10 salt bits.
  const unsigned tileBits = std::max(1u, Log2(NextPow2(static_cast<unsigned>(tilesX * tilesZ))));
  if (tileBits > 20) return fail("too many navigation tiles");
  // 100 tiles round up to 128, or 7 bits, which leaves 15 bits: 32768 polygons per tile.
  const unsigned polyBits = std::min(22u - tileBits, 16u);
  dtNavMeshParams params{};
  params.orig[0] = b.min.x;
  params.orig[1] = b.min.y;
  params.orig[2] = b.min.z;
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  dtNavMesh* mesh = dtAllocNavMesh();
  if (dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    return fail("Detour refused the mesh parameters");
  }
  // Owns the mesh from here, so later returns release it.
  auto nav = NavMesh::Adopt(mesh);

  // Jobs, with the soup triangles bucketed by the tiles (plus border) they reach.
  std::vector<TileJob> jobs(static_cast<size_t>(tilesX * tilesZ));
  for (int z = 0; z < tilesZ; ++z)
    for (int x = 0; x < tilesX; ++x) {
      TileJob& j = jobs[static_cast<size_t>(z * tilesX + x)];
      j.tx = x;
      j.tz = z;
      j.bmin[0] = b.min.x + static_cast<float>(x) * tileWorld;
      j.bmin[1] = b.min.y - 1;
      j.bmin[2] = b.min.z + static_cast<float>(z) * tileWorld;
      j.bmax[0] = j.bmin[0] + tileWorld;
      j.bmax[1] = b.max.y + s.agentHeight + 1;
      j.bmax[2] = j.bmin[2] + tileWorld;
    }
  // Lets a tile see geometry just past its edge that affects its walkable area. A radius of 0.5
  // with cells of 0.25 gives (2 + 3) * 0.25 = 1.25.
  const float border = (std::ceil(s.agentRadius / s.cellSize) + 3) * s.cellSize;
  const auto& v = input.vertices();
  const auto& t = input.triangles();
  for (size_t i = 0; i < t.size() / 3; ++i) {
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const int vi = t[i * 3 + k];
      minX = std::min(minX, v[vi * 3]);
      maxX = std::max(maxX, v[vi * 3]);
      minZ = std::min(minZ, v[vi * 3 + 2]);
      maxZ = std::max(maxZ, v[vi * 3 + 2]);
    }
    // With tiles 16 wide and a border of 1.25, a triangle from 15 to 17 lands in tiles 0 and 1.
    // The clamp takes in what reaches past the outer edge, where no tile exists.
    const int x0 = std::clamp(static_cast<int>(std::floor((minX - border - b.min.x) / tileWorld)), 0, tilesX - 1);
    const int x1 = std::clamp(static_cast<int>(std::floor((maxX + border - b.min.x) / tileWorld)), 0, tilesX - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor((minZ - border - b.min.z) / tileWorld)), 0, tilesZ - 1);
    const int z1 = std::clamp(static_cast<int>(std::floor((maxZ + border - b.min.z) / tileWorld)), 0, tilesZ - 1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) jobs[static_cast<size_t>(z * tilesX + x)].soupTriangles.push_back(static_cast<int>(i));
  }

  std::vector<TileData> results(jobs.size());
  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  // next++ hands out each job once, and results is already full size, so no lock is needed.
  auto work = [&] {
    for (size_t i; (i = next++) < jobs.size();) {
      results[i] = nav_internal::BuildTile(input, s, jobs[i]);
      ++done;
    }
  };
  // hardware_concurrency may return 0 when unknown, hence the lower limit of 1.
  unsigned threads = s.buildThreads > 0 ? static_cast<unsigned>(s.buildThreads)
                                        : std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
  threads = std::min<unsigned>(threads, static_cast<unsigned>(jobs.size()));
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread is one of the builders.
  for (unsigned i = 1; i < threads; ++i) pool.emplace_back(work);
  // The calling thread builds too, and reports progress between its tiles.
  for (size_t i; (i = next++) < jobs.size();) {
    results[i] = nav_internal::BuildTile(input, s, jobs[i]);
    ++done;
    // Stops at 0.99, since other threads may still be busy and the tiles are not yet added.
    if (progress) progress(0.99f * static_cast<float>(done.load()) / static_cast<float>(jobs.size()));
  }
  for (auto& th : pool) th.join();

  // Added in job order, so thread timing does not affect the mesh. A refused tile is freed and
  // left out, and the build goes on.
  for (TileData& r : results) {
    if (!r.data) continue;
    if (dtStatusFailed(mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) dtFree(r.data);
  }
  if (progress) progress(1);
  if (nav->tileCount() == 0) {
    if (error) *error = "the geometry has no walkable surface";
    return nullptr;
  }
  return nav;
}

}  // namespace engine
