#pragma once
// The looks of a client's match world: the current map's visual scene (built
// the first time the map is played and kept while the world lives), a
// soldier model under every soldier as it appears, the dead-body dummies, and
// the camera the frame is drawn from (the local player's head camera, else
// the map's lobby view), and the looks of the marks shots leave: a
// "BulletHole" object gets a decal (its forward axis into the surface), a
// "BulletImpact" object a puff of dust along its up axis. Needs a current GL context for its whole life.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/MapDefinition.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/SoldierModel.h"
#include "engine/render/VehicleModel.h"

namespace engine::render {
class Camera;
}

namespace game {

class GameController;
class HeadCamera;
class SoldierAnimator;

class MatchView : public engine::Component {
 public:
  // Adds the view to a client match world (after MatchWorld::Make). nullptr
  // with *error when the maps cannot be read or the world has no registry.
  static MatchView* Install(engine::World& world, const std::string& contentDir, std::string* error);
  static MatchView* instance(engine::World& world);

  const engine::render::SoldierModel& soldierModel() const { return *model_; }
  const engine::render::VehicleModel& vehicleModel() const { return *vehicleModel_; }
  // The team's look: its colour, darker and heavier on a juggernaut.
  const engine::render::MaterialPtr& TeamMaterial(int team, bool juggernaut);
  // A vehicle's markings: its driver's team colour, a neutral grey with nobody in it (-1).
  const engine::render::MaterialPtr& VehicleMaterial(int team);
  // The camera to draw the frame from; never null once installed.
  engine::render::Camera* viewCamera() const;
  // The local player's head camera, while there is one.
  HeadCamera* headCamera() const { return head_.get(); }
  void SetHeadCamera(HeadCamera* head);
  // True once after the visible map changed: static batches are stale.
  bool TakeStaticBatchRequest();
  // Dresses the undressed dead-body dummy that appeared at `at`, if any,
  // in the looks of the soldier that died there.
  void DressDeadBody(const engine::Vec3& at, int team, bool juggernaut);

  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void ShowMap(const std::string& mapId);
  void FindNewSoldiers();
  // Vehicles get their models, shells in flight their tracers, wrecks their looks.
  void FindNewVehicles();
  // A muzzle flash gets a bright glow that shows while its object does.
  void DressMuzzleFlashes();
  // Gives the bullet holes and impacts the presentation leaves their looks.
  void DressMarks();

  std::vector<engine::content::MapDefinition> maps_;
  std::set<std::string> built_;
  std::unique_ptr<engine::render::SoldierModel> model_;
  std::unique_ptr<engine::render::VehicleModel> vehicleModel_;
  std::map<std::pair<int, bool>, engine::render::MaterialPtr> teams_;
  engine::render::MaterialPtr unmarked_;
  GameController* registry_ = nullptr;
  engine::render::Camera* lobbyCamera_ = nullptr;
  engine::Handle<HeadCamera> head_;
  std::string shownMap_;
  bool batchesStale_ = true;
  int scanCountdown_ = 0;
};

}  // namespace game
