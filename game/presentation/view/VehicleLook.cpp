#include "game/presentation/view/VehicleLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/view/MatchView.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/vehicles/TankController.h"

namespace game {

namespace {
// The paint of a vehicle nobody drives.
constexpr int kNoTeam = -1;
}  // namespace

void VehicleLook::OnStart() {
  if (!view || !vehicle) return;
  using engine::render::VehicleKind;
  const bool plane = vehicle->IsPlane();
  parts_ = view->vehicleModel().Build(world(), nullptr, plane ? VehicleKind::Plane : VehicleKind::Tank,
                                      view->VehicleMaterial(kNoTeam));
  // The template names the turning objects; the plane has only its propeller.
  engine::render::VehicleAttachNames names;
  if (plane) names = {"", "", "Propeller"};
  else names.propeller.clear();
  engine::render::VehicleModel::AttachTo(parts_, transform(), names);
  // The pivoting parts hang under the vehicle's own objects; they take the
  // vehicle's layer too, so a camera that leaves vehicles out (the minimap)
  // leaves out all of it.
  parts_.root->SetLayerRecursively(gameObject().layer());
  for (engine::Transform* part : {parts_.turret, parts_.barrel, parts_.propeller})
    if (part) part->gameObject().SetLayerRecursively(gameObject().layer());
  team_ = kNoTeam;
  blastsSeen_ = vehicle->blastsSeen;
}

void VehicleLook::OnLateUpdate() {
  if (!view || !vehicle || !parts_.root) return;
  const MultiplayerSoldier* driver = vehicle->Occupant();
  const int team = driver ? static_cast<int>(driver->team.get()) : kNoTeam;
  if (team != team_) {
    engine::render::VehicleModel::ApplyTeamMaterial(parts_, view->VehicleMaterial(team));
    team_ = team;
  }
  if (vehicle->blastsSeen != blastsSeen_) {
    blastsSeen_ = vehicle->blastsSeen;
    engine::render::VehicleModel::AddExplosion(world(), gameObject(), vehicle->IsPlane() ? 6 : 8,
                                               static_cast<std::uint64_t>(world().time().frameCount));
  }
}

}  // namespace game
