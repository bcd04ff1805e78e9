/*
 * Runs a vehicle's start-up, boarding and leaving, the helpers of a bot driver and the poses and
 * state that clients show. ServerGetInTank and ServerGetOutOfTank change the synchronised occupant
 * and the seat kept by VehicleHost and call every client, where the matching Client method shows
 * the soldier seated or not and switches the local player's camera. Soldiers are reached through
 * VehicleHost, so without one nobody can board. Activate must run before anything uses the body or
 * the start pose, which is why each start hook calls it.
 */
#include "game/vehicles/TankController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Roster.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/RigidBody.h"
#include "engine/sensors/LineOfSightSensor.h"
#include "engine/sensors/RangeSensor.h"
#include "game/vehicles/VehicleHost.h"

namespace game {

namespace {
constexpr float kNavigatorSearchRadius = 100;
const engine::Vec3 kSensorHeight{0, 2.2f, 0};
}  // namespace

// Recorded once the vehicle stands at its placement (after it was spawned).
void TankController::OnCreate() { engine::Roster<TankController>::Join(*this); }

void TankController::OnStart() { Activate(); }

// Called from OnStart, OnStartServer and OnStartClient; the first call does the work. A second run
// would overwrite the start pose and undo the kinematic state that OnStartClient sets.
void TankController::Activate() {
  if (activated_) return;
  activated_ = true;
  rb_ = gameObject().GetComponent<engine::RigidBody>();
  originalPosition = transform().position();
  originalRotation = transform().rotation();
  yaw_ = transform().eulerAngles().y;
  if (rb_) {
    // The tank's tracks move it (kinematic); the plane flies as a dynamic
    // body whose rotation only its controls change.
    rb_->SetKinematic(!IsPlane());
    rb_->SetFreezeRotation(true);
    if (IsPlane()) rb_->SetUseGravity(true);
  }
}

void TankController::OnStartServer() {
  Activate();
  health = tankSetUp.maxHealth;
}

void TankController::OnStartClient() {
  Activate();
  // On a machine that is both server and client the body keeps the state Activate gave it, since
  // the server moves the vehicle there.
  if (!isServer()) {
    // Clients follow the server's transform.
    if (rb_) rb_->SetKinematic(true);
    if (VehicleHost* host = VehicleHost::instance(world())) host->AddClientVehicle(*this);
  }
}

void TankController::OnDestroy() {
  engine::Roster<TankController>::Leave(*this);
  DestroyBotTools();
}

MultiplayerSoldier* TankController::Occupant() const {
  engine::GameObject* o = occupant.object();
  VehicleHost* host = o ? VehicleHost::instance(world()) : nullptr;
  return host ? host->SoldierOf(*o) : nullptr;
}

engine::Vec3 TankController::BoardingPoint() const {
  if (const engine::GameObject* out = tankSetUp.getOutPoint.get()) return out->transform().position();
  return transform().position();
}

void TankController::ServerGetInTank(MultiplayerSoldier* soldier) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankController::ServerGetInTank(MultiplayerSoldier)");
    return;
  }
  VehicleHost* host = VehicleHost::instance(world());
  MultiplayerSoldier* current = Occupant();
  engine::Log::Info("attempted get in, occupant: " + (current && host ? host->NameOf(*current) : std::string()));
  // One occupant at a time: an occupied or destroyed vehicle, a null soldier or a missing host
  // leaves everything unchanged.
  if (current || tankDead || !soldier || !host) return;
  occupant.SetObject(&host->ObjectOf(*soldier));
  host->SetSeat(*soldier, this);
  // The server places a bot in the seat itself. Only a tank gets the path finder and sensors made
  // by CreateBotTools.
  if (host->IsBot(*soldier)) {
    if (engine::GameObject* seat = playerSlot.get())
      host->ObjectOf(*soldier).transform().SetPosition(seat->transform().position());
    if (!IsPlane()) CreateBotTools();
  }
  RpcGetInTank(&host->ObjectOf(*soldier));
}

void TankController::ServerGetOutOfTank() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankController::ServerGetOutOfTank()");
    return;
  }
  MultiplayerSoldier* current = Occupant();
  VehicleHost* host = VehicleHost::instance(world());
  // The occupant's object may no longer resolve to a soldier; clearing the field frees the vehicle
  // for the next one.
  if (!current || !host) {
    occupant.SetObject(nullptr);
    return;
  }
  host->SetSeat(*current, nullptr);
  if (host->IsBot(*current)) {
    host->ObjectOf(*current).transform().SetPosition(BoardingPoint());
    if (!IsPlane()) DestroyBotTools();
  }
  // Left without a driver, the plane falls under gravity and the tank stops at once.
  if (rb_) {
    if (IsPlane()) {
      rb_->SetUseGravity(true);
    } else {
      rb_->SetVelocity(engine::Vec3(0));
    }
  }
  RpcGetOutOfTank(&host->ObjectOf(*current));
  if (!IsPlane()) sentMove_ = 0;  // the clients' track animation stops with it
  occupant.SetObject(nullptr);
}

void TankController::CreateBotTools() {
  DestroyBotTools();
  engine::World& w = world();
  const engine::GameObject* spawn = tankSetUp.navigatorSpawn.get();
  const engine::Vec3 at = spawn ? spawn->transform().position() : transform().position();
  {
    engine::World::CreationScope scope(w);
    engine::GameObject& o = w.CreateObject("TankPathfinder");
    o.transform().SetPosition(at);
    auto& agent = o.AddComponent<engine::NavAgent>();
    engine::NavAgentType type;
    type.radius = tankSetUp.trackHalfWidth;
    type.speed = tankSetUp.pathfinderSpeed;
    type.acceleration = tankSetUp.pathfinderAcceleration;
    type.stoppingDistance = 2;
    agent.SetType(type);
    agent.updateRotation = false;
    tankPathfinder = &agent;
  }
  // Puts the agent on the mesh at the nearest point within kNavigatorSearchRadius; if none is
  // found it stays at the spawn position.
  if (const engine::NavMesh* nav = w.Get<engine::NavMesh>())
    if (auto p = nav->NearestPoint(at, kNavigatorSearchRadius)) tankPathfinder->Warp(*p);
  // The sensors are made for the first bot driver and kept. DestroyBotTools only disables them, so
  // later drivers reach the enabling calls below with the same pair.
  if (!losSensor) {
    engine::World::CreationScope scope(w);
    engine::GameObject& eye = w.CreateObject("VehicleSensor", &gameObject());
    eye.transform().SetLocalPosition(kSensorHeight);
    auto& sight = eye.AddComponent<engine::LineOfSightSensor>();
    sight.maxDistance = tankSetUp.sensorRange;
    sight.detectsOnLayers = engine::Layers::Mask({"Players", "Vehicles"});
    sight.blocksLineOfSight = engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast", "Water", "DeadBody"});
    // The driver narrows the candidates to its enemies (`accepts`), so two
    // lines a frame keep up with them.
    sight.raysPerFrame = 2;
    sight.candidateInterval = 0.2f;
    losSensor = &sight;
    auto& range = eye.AddComponent<engine::RangeSensor>();
    range.detectsOnLayers = engine::Layers::Mask({"Players", "Vehicles"});
    range.refreshInterval = 1;  // as a bot's own: no decision waits on it
    rangeSensor = &range;
  }
  losSensor->SetEnabled(true);
  if (rangeSensor) rangeSensor->SetEnabled(true);
}

// Can be called with nothing created, since each handle is checked; OnDestroy and CreateBotTools
// depend on that.
void TankController::DestroyBotTools() {
  if (engine::NavAgent* agent = tankPathfinder.get()) world().Destroy(agent->gameObject());
  tankPathfinder = nullptr;
  if (engine::LineOfSightSensor* s = losSensor.get()) s->SetEnabled(false);
  if (engine::RangeSensor* r = rangeSensor.get()) r->SetEnabled(false);
}

void TankController::OnUpdate() {
  if (!isClient()) return;
  // Catches a camera left on when ClientGetOutOfTank could not find the soldier and returned
  // early.
  if (!isServer() && !IsOccupied())
    if (engine::GameObject* cam = vehicleCamera.get(); cam && cam->activeSelf()) cam->SetActive(false);
  // A client's turret and gun show the aim the server gave them.
  if (!isServer() && !IsPlane()) {
    if (engine::GameObject* head = tankSetUp.tankHead.get())
      head->transform().SetLocalRotation(engine::math::Euler(0, turretYaw, 0));
    if (engine::GameObject* gun = tankSetUp.tankTurret.get())
      gun->transform().SetLocalRotation(engine::math::Euler(-gunElevation, 0, 0));
  }
  // The propellers turn with the speed the server last sent.
  if (engine::GameObject* p = tankSetUp.propellers.get(); p && propellerSpeed_ > 0)
    p->transform().Rotate({0, 0, world().time().deltaTime * propellerSpeed_ * 10});
}

void TankController::ClientGetInTank(engine::GameObject* object) {
  VehicleHost* host = VehicleHost::instance(world());
  MultiplayerSoldier* soldier = host && object ? host->SoldierOf(*object) : nullptr;
  if (!soldier) return;
  host->ShowSeated(*soldier, *this, true);
  // The call reaches every client, but only the one whose local player boarded turns the vehicle
  // camera on.
  if (host->IsLocalPlayer(*soldier))
    if (engine::GameObject* cam = vehicleCamera.get()) cam->SetActive(true);
}

void TankController::ClientGetOutOfTank(engine::GameObject* object) {
  // Reset before the lookup, so the engine load drops to zero even when the soldier cannot be
  // found.
  verticalMove = 0;
  VehicleHost* host = VehicleHost::instance(world());
  MultiplayerSoldier* soldier = host && object ? host->SoldierOf(*object) : nullptr;
  if (!soldier) return;
  host->ShowSeated(*soldier, *this, false);
  if (host->IsLocalPlayer(*soldier)) {
    // The server places only bots; a player's own machine moves its soldier to the boarding point.
    host->ObjectOf(*soldier).transform().SetPosition(BoardingPoint());
    if (engine::GameObject* cam = vehicleCamera.get()) cam->SetActive(false);
  }
}

// A count rather than a flag lets the view notice two shots that arrive between its updates.
void TankController::ClientFireGun() { ++shotsSeen; }

void TankController::ClientPlaneMove(float speed) {
  // NaN or infinity gives 0, and a speed of 250 is clamped to 200, which makes verticalMove 1; a
  // speed of 50 gives 0.25.
  propellerSpeed_ = std::isfinite(speed) ? engine::math::Clamp(speed, 0, kMaxPlaneSpeed) : 0;
  // The engine sound follows the plane's speed as a share of its top speed.
  verticalMove = propellerSpeed_ / kMaxPlaneSpeed;
}

void TankController::ClientMove(float move) { verticalMove = engine::math::Clamp(move, -1, 1); }

}  // namespace game
