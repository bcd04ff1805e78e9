#pragma once
// A built navigation mesh (Detour) and its queries. Made by NavMeshBuilder
// or loaded from bytes written by Serialize. Queries run on the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/nav/NavPath.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The mesh point nearest to p, if one lies within maxDistance of it.
  std::optional<Vec3> NearestPoint(const Vec3& p, float maxDistance) const;
  // Whether p stands on the mesh (within `tolerance` metres of it).
  bool IsOnMesh(const Vec3& p, float tolerance = 0.5f) const;
  NavPath FindPath(const Vec3& from, const Vec3& to) const;

  int tileCount() const;
  int polygonCount() const;
  // The key of the input this mesh was built from (see NavMeshCache).
  std::uint64_t key() const { return key_; }
  void SetKey(std::uint64_t key) { key_ = key; }

  std::vector<std::uint8_t> Serialize() const;
  // Null, with a reason, for bytes that are not a complete, intact mesh.
  static std::unique_ptr<NavMesh> Deserialize(const std::uint8_t* data, std::size_t size, std::string* error);

  // For the crowd and the builder; not part of the game's interface.
  dtNavMesh* detour() const { return mesh_; }
  static std::unique_ptr<NavMesh> Adopt(dtNavMesh* mesh);

 private:
  explicit NavMesh(dtNavMesh* mesh);
  bool FindNearest(const Vec3& p, const Vec3& halfExtents, unsigned int* ref, Vec3* point) const;

  dtNavMesh* mesh_;
  dtNavMeshQuery* query_;
  std::unique_ptr<dtQueryFilter> filter_;
  std::uint64_t key_ = 0;
};

}  // namespace engine
