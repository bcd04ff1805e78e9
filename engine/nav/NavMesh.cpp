/*
 * Owns a Detour mesh with its query object and filter, answers nearest-point and path queries, and
 * turns the mesh into bytes and back. Queries first snap their points to a polygon through
 * FindNearest, then work on polygon references. The const methods still share the working memory
 * inside query_, so two of them must not run at once on one NavMesh. Serialize and Deserialize
 * must agree on field order and sizes, and a change to either needs a new kVersion.
 */
#include "engine/nav/NavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr char kMagic[8] = {'T', 'N', 'A', 'V', 'M', 'E', 'S', 'H'};
constexpr std::uint32_t kVersion = 1;
// A route through more polygons is cut here and comes back as Partial, because its last polygon is
// not the goal's.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

// Each byte is mixed in before the multiply, so swapped bytes change the result too. Changing this
// makes existing files read as damaged.
std::uint64_t Checksum(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Copies the raw memory of v, so T must be trivially copyable, and the bytes follow this machine's
// byte order and padding.
template <class T>
void Put(std::vector<std::uint8_t>& out, const T& v) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
  out.insert(out.end(), p, p + sizeof v);
}

// A failed Get moves nothing and leaves *v alone. It copies with memcpy because p may not be
// aligned for T.
struct Reader {
  const std::uint8_t* p;
  std::size_t left;
  template <class T>
  bool Get(T* v) {
    if (left < sizeof(T)) return false;
    std::memcpy(v, p, sizeof(T));
    p += sizeof(T);
    left -= sizeof(T);
    return true;
  }
};

}  // namespace

NavMesh::NavMesh(dtNavMesh* mesh) : mesh_(mesh), query_(dtAllocNavMeshQuery()), filter_(std::make_unique<dtQueryFilter>()) {
  // Caps the nodes one search may use; when they run out, Detour returns the best route so far.
  query_->init(mesh_, 4096);
}

NavMesh::~NavMesh() {
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Adopt(dtNavMesh* mesh) { return std::unique_ptr<NavMesh>(new NavMesh(mesh)); }

bool NavMesh::FindNearest(const Vec3& p, const Vec3& halfExtents, unsigned int* ref, Vec3* point) const {
  if (!Finite(p)) return false;
  dtPolyRef r = 0;
  float nearest[3];
  // Detour reports success with a zero reference when no polygon lies in the box, hence the second
  // test.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &r, nearest)) || !r) return false;
  *ref = r;
  *point = Vec3(nearest[0], nearest[1], nearest[2]);
  return true;
}

std::optional<Vec3> NavMesh::NearestPoint(const Vec3& p, float maxDistance) const {
  if (!(maxDistance > 0) || !std::isfinite(maxDistance)) return std::nullopt;
  unsigned int ref = 0;
  Vec3 point;
  if (!FindNearest(p, Vec3(maxDistance), &ref, &point)) return std::nullopt;
  // The search box reaches further at its corners than maxDistance. For 1 m, a point off by 0.9 on
  // two axes passes the box but is 1.27 m away, so it is refused.
  if (glm::length(point - p) > maxDistance) return std::nullopt;
  return point;
}

bool NavMesh::IsOnMesh(const Vec3& p, float tolerance) const { return NearestPoint(p, tolerance).has_value(); }

// On failure the path comes back with no corners and its default status. Both ends may be up to 2
// m sideways and 4 m in height from the mesh.
NavPath NavMesh::FindPath(const Vec3& from, const Vec3& to) const {
  NavPath path;
  const Vec3 extents(2, 4, 2);
  unsigned int startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!FindNearest(from, extents, &startRef, &start) || !FindNearest(to, extents, &endRef, &end)) return path;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int count = 0;
  dtStatus st = query_->findPath(startRef, endRef, &start.x, &end.x, filter_.get(), polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(st) || count == 0) return path;
  // For an unreachable goal Detour succeeds with a route to the closest polygon it found, so the
  // last polygon shows whether the goal was reached.
  const bool partial = polys[static_cast<size_t>(count) - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
  // Moves the end onto the last polygon, so the corners stop where the route does.
  if (partial) query_->closestPointOnPoly(polys[static_cast<size_t>(count) - 1], &end.x, &end.x, nullptr);
  std::vector<float> corners(kMaxCorners * 3);
  int n = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys.data(), count, corners.data(), nullptr, nullptr,
                                              &n, kMaxCorners)))
    return path;
  for (int i = 0; i < n; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
  path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
  return path;
}

int NavMesh::tileCount() const {
  int n = 0;
  // Detour's public getTile is the const one, so the loop needs a const pointer. A slot without a
  // header is empty.
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
  return n;
}

int NavMesh::polygonCount() const {
  int n = 0;
  const dtNavMesh* m = mesh_;
  for (int i = 0; i < m->getMaxTiles(); ++i)
    if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

// Layout: magic, version, key, checksum of what follows, mesh parameters,
// tile count, then per tile its size and Detour's bytes.
std::vector<std::uint8_t> NavMesh::Serialize() const {
  std::vector<std::uint8_t> body;
  const dtNavMesh* m = mesh_;
  Put(body, *m->getParams());
  std::uint32_t tiles = static_cast<std::uint32_t>(tileCount());
  Put(body, tiles);
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (!t || !t->header || !t->dataSize) continue;
    Put(body, static_cast<std::uint32_t>(t->dataSize));
    body.insert(body.end(), t->data, t->data + t->dataSize);
  }
  std::vector<std::uint8_t> out;
  // The header takes 8 + 4 + 8 + 8 = 28 bytes, so the appends below do not reallocate.
  out.reserve(body.size() + 64);
  for (char c : kMagic) out.push_back(static_cast<std::uint8_t>(c));
  Put(out, kVersion);
  Put(out, key_);
  Put(out, Checksum(body.data(), body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::unique_ptr<NavMesh> NavMesh::Deserialize(const std::uint8_t* data, std::size_t size, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return nullptr;
  };
  if (!data || size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return fail("not a navigation mesh file");
  Reader r{data + sizeof kMagic, size - sizeof kMagic};
  std::uint32_t version = 0;
  std::uint64_t key = 0, sum = 0;
  if (!r.Get(&version) || version != kVersion) return fail("navigation mesh file of another version");
  if (!r.Get(&key) || !r.Get(&sum)) return fail("navigation mesh file is truncated");
  // Checked before any of the body is parsed. A file cut short within the body therefore reads as
  // damaged, not truncated.
  if (Checksum(r.p, r.left) != sum) return fail("navigation mesh file is damaged");
  dtNavMeshParams params;
  std::uint32_t tiles = 0;
  if (!r.Get(&params) || !r.Get(&tiles)) return fail("navigation mesh file is truncated");
  dtNavMesh* mesh = dtAllocNavMesh();
  if (dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    return fail("navigation mesh parameters are invalid");
  }
  for (std::uint32_t i = 0; i < tiles; ++i) {
    std::uint32_t n = 0;
    // The size is compared with what is left before it is used to allocate or copy.
    if (!r.Get(&n) || n > r.left || n == 0) {
      dtFreeNavMesh(mesh);
      return fail("navigation mesh file is truncated");
    }
    auto* tile = static_cast<unsigned char*>(dtAlloc(n, DT_ALLOC_PERM));
    std::memcpy(tile, r.p, n);
    r.p += n;
    r.left -= n;
    // Once added, the tile belongs to the mesh, which frees it. After a refusal it is still ours
    // and is freed by hand.
    if (dtStatusFailed(mesh->addTile(tile, static_cast<int>(n), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(tile);
      dtFreeNavMesh(mesh);
      return fail("navigation mesh tile is invalid");
    }
  }
  // From here the NavMesh owns the Detour mesh; the earlier returns had to free it themselves.
  auto nav = Adopt(mesh);
  nav->key_ = key;
  return nav;
}

}  // namespace engine
