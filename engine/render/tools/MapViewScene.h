#pragma once
// A world showing one map as the client draws it, with a camera and
// optionally soldier and vehicle models in view: what screenshots and the render
// benchmarks look at. Needs a current GL context.
#include <memory>
#include <optional>
#include <string>

#include "engine/content/MapDefinition.h"
#include "engine/core/World.h"
#include "engine/render/SoldierModel.h"
#include "engine/render/VehicleModel.h"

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
  // Stands tanks on open ground in front of the camera, turrets turned this
  // way and that, and flies planes banking above them, in the two team
  // colours. Returns how many of both.
  int PlaceVehicles(int tanks, int planes, std::uint64_t seed = 11);
  // Merges static geometry; call once before drawing.
  void Prepare(Renderer& renderer);

 private:
  MapViewScene() = default;
  // The camera's eye and its level forward and right axes; tangent of a
  // little more than half the field of view.
  struct Ground {
    Vec3 eye, forward, right;
    float tanHalfFov;
  };
  Ground GroundAhead() const;
  content::MapDefinition map_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SoldierModel> soldiers_;
  std::unique_ptr<VehicleModel> vehicles_;
  Camera* camera_ = nullptr;
};

}  // namespace engine::render
