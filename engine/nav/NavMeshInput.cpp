/*
 * Gathers a map's geometry into flat arrays and derives a bounding box and a digest from them.
 * Additions are filtered on entry: non-finite coordinates are replaced or refused, and triangles
 * with bad indices are dropped. Boxes become triangles and take the same path as meshes, while
 * grids and blocked volumes keep lists of their own. Box and digest are computed anew on each
 * call, so they follow later additions.
 */
#include "engine/nav/NavMeshInput.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>

namespace engine {
namespace {

// Each byte is xored in and then multiplied, so the result depends on order as well as content.
// Values are read as raw memory, so T must hold no pointers or padding.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
  template <class T>
  void Vector(const std::vector<T>& v) {
    // The length goes in first, so moving an element from the end of one vector to the start of
    // the next changes the digest.
    Value(v.size());
    if (!v.empty()) Bytes(v.data(), v.size() * sizeof(T));
  }
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void NavMeshInput::AddTriangles(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                                bool walkable) {
  // Indices count from this call's first vertex: with 8 vertices already stored, index 2 becomes
  // 10.
  const int base = static_cast<int>(vertices_.size() / 3);
  for (const Vec3& v : vertices) {
    // A bad vertex is kept as the origin, because dropping it would shift the indices of those
    // after it.
    const Vec3 f = Finite(v) ? v : Vec3(0);
    vertices_.insert(vertices_.end(), {f.x, f.y, f.z});
  }
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size())
      continue;
    for (int k = 0; k < 3; ++k) triangles_.push_back(base + static_cast<int>(indices[i + k]));
    triangleAreas_.push_back(walkable ? 1 : 0);
  }
}

void NavMeshInput::AddBox(const Vec3& center, const Quat& rotation, const Vec3& size, bool walkable) {
  const Vec3 h = glm::abs(size) * 0.5f;
  std::vector<Vec3> v;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the +x, +y and +z sides, so corner 5 is (+x, -y, +z).
    Vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    v.push_back(center + rotation * local);
  }
  // Each face as two triangles, wound so that their normals point outward.
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  std::vector<std::uint32_t> idx;
  for (const auto& f : faces) {
    Vec3 faceCenter = (v[f[0]] + v[f[1]] + v[f[2]] + v[f[3]]) * 0.25f;
    Vec3 outward = faceCenter - center;
    for (const auto& tri : {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
      Vec3 n = glm::cross(v[tri[1]] - v[tri[0]], v[tri[2]] - v[tri[0]]);
      // An inward normal is turned by swapping the last two corners. Unrotated, triangle 0, 1, 3
      // of the -z face has a +z normal, so it is stored as 0, 3, 1.
      if (glm::dot(n, outward) >= 0) {
        idx.insert(idx.end(), {std::uint32_t(tri[0]), std::uint32_t(tri[1]), std::uint32_t(tri[2])});
      } else {
        idx.insert(idx.end(), {std::uint32_t(tri[0]), std::uint32_t(tri[2]), std::uint32_t(tri[1])});
      }
    }
  }
  AddTriangles(v, idx, walkable);
}

bool NavMeshInput::AddHeightGrid(NavHeightGrid grid) {
  // A valid grid has at least four heights, so bounds() can dereference its minimum and maximum.
  if (!grid.valid() || !Finite(grid.origin)) return false;
  for (float& h : grid.heights)
    if (!std::isfinite(h)) h = 0;
  grids_.push_back(std::move(grid));
  return true;
}

void NavMeshInput::AddBlockedVolume(const Vec3& min, const Vec3& max) {
  if (!Finite(min) || !Finite(max)) return;
  blocked_.push_back({glm::min(min, max), glm::max(min, max)});
}

NavBounds NavMeshInput::bounds() const {
  // Starts inside out, so the first point sets both ends. With no geometry it stays that way and
  // the check on x returns a zero box.
  NavBounds b{Vec3(1e30f), Vec3(-1e30f)};
  for (size_t i = 0; i + 2 < vertices_.size(); i += 3) {
    Vec3 v(vertices_[i], vertices_[i + 1], vertices_[i + 2]);
    b.min = glm::min(b.min, v);
    b.max = glm::max(b.max, v);
  }
  for (const auto& g : grids_) {
    auto [lo, hi] = std::minmax_element(g.heights.begin(), g.heights.end());
    b.min = glm::min(b.min, g.origin + Vec3(0, *lo, 0));
    // n samples span n - 1 cells: 5 samples 2 apart end at 8.
    b.max = glm::max(b.max, g.origin + Vec3((g.samplesX - 1) * g.cellSizeX, *hi, (g.samplesZ - 1) * g.cellSizeZ));
  }
  if (b.min.x > b.max.x) return {};
  return b;
}

std::uint64_t NavMeshInput::Hash() const {
  Fnv f;
  f.Vector(vertices_);
  f.Vector(triangles_);
  f.Vector(triangleAreas_);
  f.Value(grids_.size());
  for (const auto& g : grids_) {
    f.Value(g.origin);
    f.Value(g.cellSizeX);
    f.Value(g.cellSizeZ);
    f.Value(g.samplesX);
    f.Value(g.samplesZ);
    f.Vector(g.heights);
  }
  f.Vector(blocked_);
  return f.h;
}

}  // namespace engine
