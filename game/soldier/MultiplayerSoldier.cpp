/*
 * Does the frame work that players and bots share, and checks the vehicle commands a client sends.
 * On the server each frame records a position sample for lag rewinding and empties seats while no
 * match is running. On clients it marks nearby enemies for the eavesdropper perk and turns name
 * plates towards the local player's view. OnCreate looks up the animator that the client side
 * relies on, and a soldier without one is skipped there.
 */
#include "game/soldier/MultiplayerSoldier.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetworkManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierMatch.h"
#include "game/vehicles/TankController.h"
#include "game/world/types/Perk.h"

namespace game {

namespace {
// The networked classes of this module. The vehicle is declared here, where
// the soldier class its occupant field refers to is complete.
[[maybe_unused]] const bool kDeclared = engine::net::NetProtocol::Declare<MultiplayerSoldier>() &&
                       engine::net::NetProtocol::Declare<MultiplayerPlayer>() &&
                       engine::net::NetProtocol::Declare<TankController>();
}  // namespace

SoldierMatch* MultiplayerSoldier::match() const { return SoldierMatch::instance(world()); }

void MultiplayerSoldier::OnCreate() {
  animator = gameObject().GetComponent<SoldierAnimator>();
  // Room for the longest feed line of a death, made once instead of at the
  // first kill in a running match.
  feedMessage_.reserve(kFeedLineCapacity);
}

// Only the first activation clears the history; enabling the soldier again later keeps its
// samples.
void MultiplayerSoldier::OnEnable() {
  if (activatedOnce_) return;
  activatedOnce_ = true;
  deltaPositions.clear();
}

// A host is server and client at once and runs both, server first.
void MultiplayerSoldier::OnUpdate() {
  if (isServer()) ServerFrame();
  if (isClient()) ClientFrame();
}

void MultiplayerSoldier::ServerFrame() {
  // Samples must carry the same clock that HistoryNow reads, or a rewind would look up the wrong
  // moment.
  const double now = network() ? network()->networkTime() : world().time().time;
  deltaPositions.push_back({now, transform().position()});  // the oldest drops out

  if (!inTank) return;
  SoldierMatch* m = match();
  if (m && !m->IsGameStarted()) {
    // The flag is cleared even when currentTank is null, so a soldier cannot stay seated without a
    // vehicle.
    inTank = false;
    if (TankController* tank = currentTank) tank->ServerGetOutOfTank();
  }
}

void MultiplayerSoldier::ClientFrame() {
  MultiplayerPlayer* local = MultiplayerPlayer::playerInstance(world());
  if (!local || local == this || !animator) return;
  if (local->currentPerk != ToInt(Perk::Eavesdropper) || team == local->team) return;
  // The range is exclusive: an enemy at 9.9 is marked, one at exactly 10 is not.
  if (engine::math::Distance(transform().position(), local->transform().position()) >= kEavesdropperRange) return;
  // Checked every frame, so a new icon is added only when the last one is gone.
  if (!animator->lastHostileMinimapIcon) animator->AddMinimapIcon();
}

void MultiplayerSoldier::OnStartClient() {
  // Seated soldiers are not drawn.
  if (inTank && animator) animator->SetBodyVisible(false);
}

void MultiplayerSoldier::OnLateUpdate() {
  if (!isClient()) return;
  UpdateNamePlate();
}

void MultiplayerSoldier::UpdateNamePlate() {
  MultiplayerPlayer* local = MultiplayerPlayer::playerInstance(world());
  engine::GameObject* canvas = nameDisplayCanvas.get();
  if (!local || !canvas) return;
  if (inTank) {
    canvas->SetActive(false);
    return;
  }
  // Undoes the hiding above once the soldier has left its seat.
  canvas->SetActive(true);
  // The view is tried in order: the vehicle's camera, the main camera while dying, then the camera
  // mount. If none is found the plate keeps its rotation.
  const engine::Transform* facing = nullptr;
  TankController* localTank = local->currentTank;
  if (local->inTank && localTank && localTank->vehicleCamera) {
    facing = &localTank->vehicleCamera->transform();
  } else if (local->dying) {
    const auto cams = world().FindWithTag("MainCamera");
    if (!cams.empty()) facing = &cams.front()->transform();
  }
  if (!facing && local->animator && local->animator->cameraHold) facing = &local->animator->cameraHold->transform();
  if (facing) canvas->transform().SetRotation(facing->rotation());
}

void MultiplayerSoldier::SetPositionToNavigationMesh() {
  // The world's navigation mesh, registered by whoever built it.
  const engine::NavMesh* nav = world().Get<engine::NavMesh>();
  if (!nav) return;
  if (auto point = nav->NearestPoint(transform().position(), kNavigationSearchRadius)) transform().SetPosition(*point);
}

// Also false for a null tank, so callers may use the pointer once this passes.
bool MultiplayerSoldier::IsOccupantOf(const TankController* tank) const {
  return tank && tank->occupant.get() == this;
}

void MultiplayerSoldier::ServerMoveAndRotateTank(engine::Vec2 movement, engine::Vec2 rotation, TankController* tank) {
  if (!IsOccupantOf(tank)) return;
  // The axes swap places: a movement of x 0.2, y 1 becomes MoveTank(1, 0.2).
  tank->MoveTank(movement.y, movement.x);
  tank->RotateTurret(rotation.x, rotation.y);
}

void MultiplayerSoldier::ServerTryShootTank(TankController* tank) {
  if (!IsOccupantOf(tank) || tank->shootDelay > 0) return;
  tank->FireGun();
  if (SoldierMatch* m = match()) m->AlertBotsTo(*this);
}

// The sender is not the occupant yet, so only null is checked here and the tank handles the rest.
void MultiplayerSoldier::ServerGetInTankCommand(TankController* tank) {
  if (tank) tank->ServerGetInTank(this);
}

void MultiplayerSoldier::ServerGetOutOfTankCommand(TankController* tank) {
  if (!IsOccupantOf(tank)) return;
  tank->ServerGetOutOfTank();
}

}  // namespace game
