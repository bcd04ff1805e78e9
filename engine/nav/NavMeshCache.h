#pragma once
// Navigation meshes kept on disk, one file per map content version: the
// file name is a digest of the input geometry and the build settings, so a
// map is built once and a changed map gets a new file.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

class Settings;

class NavMeshCache {
 public:
  // folder "" uses DefaultFolder().
  explicit NavMeshCache(std::string folder = "");
  // The setting "nav.cache_dir" when given, else DefaultFolder().
  static NavMeshCache FromSettings(const Settings& settings);
  // $XDG_CACHE_HOME/tarnova/navmesh, else ~/.cache/tarnova/navmesh, else "".
  static std::string DefaultFolder();
  static std::uint64_t Key(const NavMeshInput& input, const NavMeshSettings& settings);

  const std::string& folder() const { return folder_; }
  std::string PathFor(std::uint64_t key) const;
  // Null when the file is absent, damaged or of another key.
  std::unique_ptr<NavMesh> Load(std::uint64_t key) const;
  bool Store(const NavMesh& mesh) const;

  // The cached mesh for this input, or a fresh build that is then stored.
  // `fromCache` tells which happened.
  std::shared_ptr<NavMesh> LoadOrBuild(const NavMeshInput& input, const NavMeshSettings& settings,
                                       const NavBuildProgress& progress = {}, bool* fromCache = nullptr,
                                       std::string* error = nullptr) const;

 private:
  std::string folder_;
};

}  // namespace engine
