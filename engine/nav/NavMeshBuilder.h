#pragma once
// Builds a tiled navigation mesh (Recast) from plain geometry. Tiles are
// built on a few worker threads; progress is reported on the calling thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshInput.h"
#include "engine/nav/NavMeshSettings.h"

namespace engine {

// Fraction done, 0 to 1; called with 1 when the build ends.
using NavBuildProgress = std::function<void(float fraction)>;

class NavMeshBuilder {
 public:
  // Null, with a reason, when the input is empty or Detour refuses it.
  static std::unique_ptr<NavMesh> Build(const NavMeshInput& input, const NavMeshSettings& settings,
                                        const NavBuildProgress& progress = {}, std::string* error = nullptr);
};

}  // namespace engine
