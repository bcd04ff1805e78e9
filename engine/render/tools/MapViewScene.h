#pragma once
// A world showing one map as the client draws it, with a camera and
// optionally soldier models in view: what screenshots and the render
// benchmarks look at. Needs a current GL context.
#include <memory>
#include <optional>
#include <string>

#include "engine/content/MapDefinition.h"
#include "engine/core/World.h"
#include "engine/render/SoldierModel.h"

namespace engine::render {

class Camera;
class Renderer;

class MapViewScene {
 public:
  // Reads contentDir/maps and builds the map whose id matches exactly;
  // nullptr with *error (listing the known ids) otherwise.
  static std::unique_ptr<MapViewScene> Load(const std::string& contentDir, const std::string& mapId,
                                            std::string* error);
  ~MapViewScene();

  World& world() { return *world_; }
  const content::MapDefinition& map() const { return map_; }
  Camera& camera() { return *camera_; }

  // Camera at a position looking along yaw/pitch; defaults to the map's lobby camera.
  void SetView(const std::optional<Vec3>& at, const std::optional<Vec2>& yawPitch);
  // Stands soldiers on the ground in front of the camera, one team colour on
  // each side; spots inside boxes or water are skipped. Returns how many.
  int PlaceSoldiers(int count, std::uint64_t seed = 7);
  // Merges static geometry; call once before drawing.
  void Prepare(Renderer& renderer);

 private:
  MapViewScene() = default;
  content::MapDefinition map_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SoldierModel> soldiers_;
  Camera* camera_ = nullptr;
};

}  // namespace engine::render
