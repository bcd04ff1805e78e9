/*
 * Keeps built navigation meshes on disk, each in a file named after a hash of the geometry and
 * settings that produced it. LoadOrBuild computes the key, tries Load, and on a miss builds the
 * mesh, stamps it with the key and passes it to Store. Changed input gives a different key, so old
 * files are left unused rather than updated. Failures to read or write the cache cost only a
 * rebuild.
 */
#include "engine/nav/NavMeshCache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

constexpr std::uint32_t kFormat = 1;  // bump when the build pipeline changes

// Continues from the value already in h, so the order of calls matters to the key.
void Mix(std::uint64_t& h, const void* data, size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
}

}  // namespace

NavMeshCache::NavMeshCache(std::string folder) : folder_(folder.empty() ? DefaultFolder() : std::move(folder)) {}

NavMeshCache NavMeshCache::FromSettings(const Settings& settings) {
  return NavMeshCache(settings.Has("nav.cache_dir") ? settings.GetString("nav.cache_dir") : "");
}

std::string NavMeshCache::DefaultFolder() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/tarnova/navmesh";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/tarnova/navmesh";
  return "";
}

std::uint64_t NavMeshCache::Key(const NavMeshInput& input, const NavMeshSettings& s) {
  std::uint64_t h = input.Hash();
  Mix(h, &kFormat, sizeof kFormat);
  // Every field but the thread count, which does not change the result.
  NavMeshSettings k = s;
  k.buildThreads = 0;
  // Hashes the struct's raw bytes, so a field added to NavMeshSettings enters the key without a
  // change here.
  Mix(h, &k, sizeof k);
  return h;
}

std::string NavMeshCache::PathFor(std::uint64_t key) const {
  char name[32];
  // Sixteen hex digits padded with zeros: key 255 ends in 00ff. With the ending that is 24
  // characters, which fits the buffer.
  std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(key));
  return folder_.empty() ? std::string() : folder_ + "/" + name;
}

std::unique_ptr<NavMesh> NavMeshCache::Load(std::uint64_t key) const {
  const std::string path = PathFor(key);
  if (path.empty()) return nullptr;
  std::ifstream in(path, std::ios::binary);
  // A missing file is an ordinary miss and is not logged, unlike one that cannot be used.
  if (!in) return nullptr;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto mesh = NavMesh::Deserialize(bytes.data(), bytes.size(), &why);
  if (!mesh) {
    Log::Warning("navigation cache " + path + " ignored: " + why);
    return nullptr;
  }
  // The file name alone proves nothing: a renamed or copied file is intact but holds another key.
  if (mesh->key() != key) {
    Log::Warning("navigation cache " + path + " ignored: it belongs to other content");
    return nullptr;
  }
  return mesh;
}

bool NavMeshCache::Store(const NavMesh& mesh) const {
  const std::string path = PathFor(mesh.key());
  if (path.empty()) return false;
  std::error_code ec;
  // The error is not checked here; without the folder, opening the temporary file fails and is
  // reported below.
  std::filesystem::create_directories(folder_, ec);
  // Written beside and renamed, so a reader never sees half a file. The
  // temporary name is this writer's own: servers sharing the cache folder
  // may store the same mesh at the same time.
  static std::atomic<unsigned> writes{0};
  const std::string tmp = path + "." + std::to_string(::getpid()) + "-" + std::to_string(writes++) + ".tmp";
  {
    // The inner block closes the stream before the rename. The check after the write also catches
    // a failed open.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    const auto bytes = mesh.Serialize();
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      Log::Warning("navigation cache " + path + " could not be written");
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    Log::Warning("navigation cache " + path + " could not be written: " + ec.message());
    // Overwrites ec, so the message above has to be logged first.
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::shared_ptr<NavMesh> NavMeshCache::LoadOrBuild(const NavMeshInput& input, const NavMeshSettings& settings,
                                                   const NavBuildProgress& progress, bool* fromCache,
                                                   std::string* error) const {
  const std::uint64_t key = Key(input, settings);
  if (fromCache) *fromCache = false;
  if (auto mesh = Load(key)) {
    if (fromCache) *fromCache = true;
    // Ends the progress as a real build would.
    if (progress) progress(1);
    return mesh;
  }
  std::unique_ptr<NavMesh> mesh = NavMeshBuilder::Build(input, settings, progress, error);
  if (!mesh) return nullptr;
  // Must come before Store, which takes the file name and the stored key from the mesh.
  mesh->SetKey(key);
  // The result is ignored because the mesh in memory is usable either way.
  Store(*mesh);
  return mesh;
}

}  // namespace engine
