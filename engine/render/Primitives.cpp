/*
 * Generates CPU meshes for basic shapes and for height grid terrain. Round shapes are profiles
 * that Revolve sweeps about Y, with Disc closing flat ends; the others place their vertices in a
 * grid or per face and join them with AddQuad. These surfaces go through AddOriented, which
 * derives the winding from the vertex normals, so vertices must be complete before their triangles
 * are added. Terrain skirts are the exception and call AddTriangle directly. No shape opens a
 * submesh itself: the first AddTriangle does, and everything lands in that one.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

constexpr float kTau = 6.28318530718f;

std::uint32_t Add(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.vertices.push_back({p, n, uv, Vec4(1)});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// The corners must run around the quad, in either direction, and it is split along a to c. A
// crossed order would make the two triangles overlap.
void AddQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  Primitives::AddOriented(m, a, b, c);
  Primitives::AddOriented(m, a, c, d);
}

// A ring-based surface of revolution about Y: profile points (radius, y,
// normal in the radial plane) swept around the axis.
struct ProfilePoint {
  float radius, y;
  Vec2 normal;  // (radial, y)
};

// Each ring repeats its first position at the end, with u at 1 instead of 0, so the texture does
// not run backwards across the seam: 8 segments make 9 columns. Needs at least two profile points
// and one segment, since it divides by both ranges.
void Revolve(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const int cols = segments + 1;
  for (size_t r = 0; r < profile.size(); ++r) {
    for (int s = 0; s <= segments; ++s) {
      float a = kTau * s / segments;
      Vec3 dir{std::sin(a), 0, std::cos(a)};
      const ProfilePoint& p = profile[r];
      Vec3 n = glm::normalize(dir * p.normal.x + Vec3(0, p.normal.y, 0));
      Add(m, dir * p.radius + Vec3(0, p.y, 0), n,
          {static_cast<float>(s) / segments, static_cast<float>(r) / (profile.size() - 1)});
    }
  }
  for (size_t r = 0; r + 1 < profile.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      auto i = [&](size_t rr, int ss) { return base + static_cast<std::uint32_t>(rr * cols + ss); };
      AddQuad(m, i(r, s), i(r, s + 1), i(r + 1, s + 1), i(r + 1, s));
    }
}

// Has its own vertices instead of sharing the wall's rim, because its normals point along the axis
// and shared ones would smooth the edge. The sign of ny decides which way the disc faces.
void Disc(MeshData& m, float radius, float y, float ny, int segments) {
  auto c = Add(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  auto first = static_cast<std::uint32_t>(m.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    float a = kTau * s / segments;
    Add(m, {std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0},
        {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (int s = 0; s < segments; ++s) Primitives::AddOriented(m, c, first + s, first + s + 1);
}

}  // namespace

void Primitives::AddOriented(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vertex& va = m.vertices[a];
  const Vertex& vb = m.vertices[b];
  const Vertex& vc = m.vertices[c];
  // For corners (0,0,0), (1,0,0), (0,0,1) the cross product is (0,-1,0). With three normals
  // pointing up the dot product is -3, so b and c are swapped and the face turns upwards.
  Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
  if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
  m.AddTriangle(a, b, c);
}

MeshData Primitives::Box(const Vec3& size) {
  MeshData m;
  const Vec3 h = size * 0.5f;
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[a] * sign;
      // The other two axes in cyclic order: for the Y faces u is Z and v is X. Every face gets
      // four vertices of its own, 24 in total, so the edges stay sharp.
      Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      Vec3 c = n * h;
      Vec3 hu = u * h, hv = v * h;
      // Texture coordinates in metres, so textures tile the same on every box.
      float su = glm::length(hu) * 2, sv = glm::length(hv) * 2;
      auto i0 = Add(m, c - hu - hv, n, {0, 0});
      auto i1 = Add(m, c + hu - hv, n, {su, 0});
      auto i2 = Add(m, c + hu + hv, n, {su, sv});
      auto i3 = Add(m, c - hu + hv, n, {0, sv});
      AddQuad(m, i0, i1, i2, i3);
    }
  return m;
}

MeshData Primitives::Sphere(float radius, int segments, int rings) {
  rings = std::max(rings, 2);
  std::vector<ProfilePoint> profile;
  // The poles are whole rings drawn together to a point, so each column keeps its own u there.
  for (int r = 0; r <= rings; ++r) {
    float t = -kTau / 4 + kTau / 2 * r / rings;  // -90 .. 90 degrees
    profile.push_back({std::cos(t) * radius, std::sin(t) * radius, {std::cos(t), std::sin(t)}});
  }
  MeshData m;
  Revolve(m, profile, std::max(segments, 3));
  return m;
}

MeshData Primitives::Capsule(float radius, float height, int segments, int rings) {
  rings = std::max(rings, 1);
  // The height includes both caps: radius 0.5 and height 2 give half 0.5, and the top lies at 0.5
  // + 0.5 = 1. A height below twice the radius gives a sphere, which is then taller than asked.
  const float half = std::max(height * 0.5f - radius, 0.0f);
  std::vector<ProfilePoint> profile;
  for (int r = 0; r <= rings; ++r) {
    float t = -kTau / 4 + kTau / 4 * r / rings;
    profile.push_back({std::cos(t) * radius, -half + std::sin(t) * radius, {std::cos(t), std::sin(t)}});
  }
  // The equator ring is repeated, shifted up to +half; the strip between the two copies forms the
  // straight wall.
  for (int r = 0; r <= rings; ++r) {
    float t = kTau / 4 * r / rings;
    profile.push_back({std::cos(t) * radius, half + std::sin(t) * radius, {std::cos(t), std::sin(t)}});
  }
  MeshData m;
  Revolve(m, profile, std::max(segments, 3));
  return m;
}

MeshData Primitives::Cylinder(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  const float h = height * 0.5f;
  MeshData m;
  Revolve(m, {{radius, -h, {1, 0}}, {radius, h, {1, 0}}}, segments);
  Disc(m, radius, h, 1, segments);
  Disc(m, radius, -h, -1, segments);
  return m;
}

MeshData Primitives::Cone(float radius, float height, int segments) {
  segments = std::max(segments, 3);
  // Perpendicular to the slope: with radius 3 and height 4 the side runs along (-3, 4) and the
  // normal is (0.8, 0.6), whose dot product is 0.
  Vec2 n = glm::normalize(Vec2(height, radius));
  MeshData m;
  // The tip is a tiny ring, since at radius 0 half of the side triangles would have no area.
  Revolve(m, {{radius, 0, n}, {0.001f, height, n}}, segments);
  Disc(m, radius, 0, -1, segments);
  return m;
}

MeshData Primitives::Plane(const Vec2& size, int cellsX, int cellsZ) {
  cellsX = std::max(cellsX, 1);
  cellsZ = std::max(cellsZ, 1);
  MeshData m;
  for (int j = 0; j <= cellsZ; ++j)
    for (int i = 0; i <= cellsX; ++i) {
      float u = static_cast<float>(i) / cellsX, v = static_cast<float>(j) / cellsZ;
      Add(m, {(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u * size.x, v * size.y});
    }
  for (int j = 0; j < cellsZ; ++j)
    for (int i = 0; i < cellsX; ++i) {
      // Rows hold cellsX + 1 vertices, one more than there are cells: 2 by 1 cells use 3 * 2 = 6
      // vertices.
      auto idx = [&](int x, int z) { return static_cast<std::uint32_t>(z * (cellsX + 1) + x); };
      AddQuad(m, idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), idx(i, j + 1));
    }
  return m;
}

MeshData Primitives::Quad(const Vec2& size) {
  MeshData m;
  // Faces -Z. Unlike on Box and Plane, the texture spans the quad once whatever its size.
  Vec3 n{0, 0, -1};
  Vec2 h = size * 0.5f;
  auto a = Add(m, {-h.x, -h.y, 0}, n, {0, 0});
  auto b = Add(m, {h.x, -h.y, 0}, n, {1, 0});
  auto c = Add(m, {h.x, h.y, 0}, n, {1, 1});
  auto d = Add(m, {-h.x, h.y, 0}, n, {0, 1});
  AddQuad(m, a, b, c, d);
  return m;
}

// Clamping lets Normal ask for neighbours beyond the border.
float HeightGrid::At(int i, int j) const {
  i = std::clamp(i, 0, resolution - 1);
  j = std::clamp(j, 0, resolution - 1);
  return heights[static_cast<size_t>(j) * resolution + i];
}

Vec3 HeightGrid::Point(int i, int j) const {
  // The resolution counts samples, not cells: 5 samples over 100 m lie 25 m apart. It must be at
  // least 2, which Terrain checks before it calls this.
  float dx = size.x / (resolution - 1), dz = size.y / (resolution - 1);
  return origin + Vec3(i * dx, At(i, j), j * dz);
}

Vec3 HeightGrid::Normal(int i, int j) const {
  float dx = size.x / (resolution - 1), dz = size.y / (resolution - 1);
  // Slope across both neighbours: a rise of 2 over two cells of 1 m is slope 1, giving (-1, 1, 0)
  // before normalizing.
  float hx = At(i + 1, j) - At(i - 1, j);
  float hz = At(i, j + 1) - At(i, j - 1);
  return glm::normalize(Vec3(-hx / (2 * dx), 1, -hz / (2 * dz)));
}

MeshData Primitives::Terrain(const HeightGrid& grid, int i0, int j0, int i1, int j1, int step,
                             const TerrainColourFn& colour, float skirt) {
  MeshData m;
  if (!grid.heights || grid.resolution < 2) return m;
  step = std::max(step, 1);
  i1 = std::min(i1, grid.resolution - 1);
  j1 = std::min(j1, grid.resolution - 1);
  std::vector<int> is, js;
  // The end index is added separately so the patch reaches it exactly even if step does not divide
  // the range: 0 to 10 by 4 gives 0, 4, 8, 10.
  for (int i = i0; i < i1; i += step) is.push_back(i);
  is.push_back(i1);
  for (int j = j0; j < j1; j += step) js.push_back(j);
  js.push_back(j1);
  const int cols = static_cast<int>(is.size());
  const float uvScale = 0.1f;  // one texture repeat per 10 m
  auto vertex = [&](int i, int j, float drop) {
    Vec3 p = grid.Point(i, j) - Vec3(0, drop, 0);
    // Taken from the full grid, not from the patch or its step, so patches that share a point get
    // the same normal there.
    Vec3 n = grid.Normal(i, j);
    Vertex v{p, n, Vec2(p.x, p.z) * uvScale, colour ? colour(p, n) : Vec4(1)};
    m.vertices.push_back(v);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
  };
  for (int j : js)
    for (int i : is) vertex(i, j, 0);
  auto idx = [&](int c, int r) { return static_cast<std::uint32_t>(r * cols + c); };
  for (int r = 0; r + 1 < static_cast<int>(js.size()); ++r)
    for (int c = 0; c + 1 < cols; ++c) AddQuad(m, idx(c, r), idx(c + 1, r), idx(c + 1, r + 1), idx(c, r + 1));
  if (skirt > 0) {
    // Skirts are drawn from both sides, so edge direction does not matter.
    auto hang = [&](std::uint32_t top0, std::uint32_t top1) {
      auto copy = [&](std::uint32_t i) {
        // Copied by value because push_back may move the array. The copy keeps normal and colour,
        // so the skirt is shaded like the edge above it.
        Vertex d = m.vertices[i];
        d.position.y -= skirt;
        m.vertices.push_back(d);
        return static_cast<std::uint32_t>(m.vertices.size() - 1);
      };
      auto a2 = copy(top0), b2 = copy(top1);
      // Both windings of each triangle are added by hand; AddOriented would tend to turn the pair
      // to the same side.
      m.AddTriangle(top0, top1, b2);
      m.AddTriangle(top0, b2, a2);
      m.AddTriangle(top0, b2, top1);
      m.AddTriangle(top0, a2, b2);
    };
    const int rows = static_cast<int>(js.size());
    // The first loop hangs the two edges along i, the next one those along j.
    for (int c = 0; c + 1 < cols; ++c) {
      hang(idx(c + 1, 0), idx(c, 0));
      hang(idx(c, rows - 1), idx(c + 1, rows - 1));
    }
    for (int r = 0; r + 1 < rows; ++r) {
      hang(idx(0, r), idx(0, r + 1));
      hang(idx(cols - 1, r + 1), idx(cols - 1, r));
    }
  }
  return m;
}

}  // namespace engine::render
