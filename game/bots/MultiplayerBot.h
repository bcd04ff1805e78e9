#pragma once
// A computer-controlled soldier. Every decision is taken on the server, once
// a frame: it roams the navigation mesh, picks the nearest enemy its
// line-of-sight sensor reports, chases it, turns its aiming pivot toward the
// part it saw and fires through the soldier's real shot resolution, reloads
// and respawns. Clients only see its synchronised soldier fields and its
// calls. It has no synchronised fields of its own.
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Routine.h"
#include "game/soldier/MultiplayerSoldier.h"

namespace engine {
class LineOfSightSensor;
class NavAgent;
class RangeSensor;
class Transform;
}  // namespace engine

namespace game {

class BodyPartCollider;
class Gun;

class MultiplayerBot : public MultiplayerSoldier {
 public:
  engine::Handle<engine::GameObject> raycastRotater;
  engine::Handle<engine::LineOfSightSensor> losSensor;
  engine::Handle<engine::RangeSensor> rangeSensor;
  engine::Handle<engine::NavAgent> navigator;
  float playerDamageMultiplier = 0.3f;
  float extraBulletSpread = 2;
  engine::Handle<MultiplayerSoldier> target;
  engine::Handle<TankController> tankTarget;
  engine::Handle<engine::GameObject> targetCollider;  // the part of the target that was seen
  float targetDistance = kNoTarget;
  float detectionRange = 20;
  std::int32_t magBullets = 0;
  bool canPathfind = true;
  bool stunned = false;
  bool isJuggernaut = false;
  std::int32_t bulletsShot = 0;
  float loseTargetTimer = 0;
  bool needNewPath = false;
  bool stopPathFinding = false;
  bool AIStarted = false;
  bool AIStarting = false;
  bool climbAltitude = false;
  std::string displayedName;

  static constexpr float kNoTarget = 1000;
  static constexpr float kWalkSpeed = 3;
  static constexpr float kRunSpeed = 5;
  static constexpr float kRespawnDelay = 5;
  static constexpr float kJuggernautHealth = 750;
  // A bot that wants to move and has not moved this far in this long
  // chooses another destination.
  static constexpr float kStuckSeconds = 2;
  static constexpr float kStuckDistance = 0.3f;
  static constexpr float kTurnRate = 30;  // fraction of the remaining aim turn per second
  static constexpr float kBodyTurnRate = 10;

  // Calls to every client.
  Rpc<> RpcKillBot{this, "RpcKillBot", &MultiplayerBot::ClientKillBot};
  Rpc<engine::Vec3> RpcRespawnBot{this, "RpcRespawnBot", &MultiplayerBot::ClientRespawnBot};
  Rpc<> RpcSetAsJuggernaut{this, "RpcSetAsJuggernaut", &MultiplayerBot::ClientSetAsJuggernaut};
  Rpc<> RpcShootBullet{this, "RpcShootBullet", &MultiplayerBot::ClientShootBullet};
  Rpc<bool> RpcReload{this, "RpcReload", &MultiplayerBot::ClientReload};
  Rpc<std::string, std::int32_t, std::int32_t> RpcChangeWeapon{this, "RpcChangeWeapon",
                                                               &MultiplayerBot::ClientChangeWeapon};
  Rpc<> RpcGrenade{this, "RpcGrenade", &MultiplayerBot::ClientGrenade};

  // Server operations.
  void ServerRespawnBot();
  void RespawnBot(float time);
  void KillBot();
  void DestroyBot();
  void SetAsJuggernaut();
  void StunBot();
  bool HasTarget() const { return target.get() != nullptr; }
  // Whether the line-of-sight sensor should follow what it found: a part of
  // a living soldier (or of a vehicle's occupant) on another team. Team
  // mates and the dead are never targets, so no sight line is cast to them.
  bool IsSightCandidate(const engine::GameObject& seen) const;
  // Walks toward the mesh point nearest to the soldier (within 5 m), then
  // keeps that destination for 2 s.
  void TryPathfindTarget(MultiplayerSoldier& soldier);
  // Sends the bot's tank toward the mesh point nearest to the soldier
  // (within 5 m), then keeps that destination for 2 s.
  void TankTryPathfindTarget(MultiplayerSoldier& soldier);
  engine::Transform* GetRaycastRotater() const;
  void ShootBullet(float damage, bool wasAiming, MultiplayerSoldier* sender, float additionalSpread,
                   std::int32_t totalBullets);
  void Reload(bool boltReload);
  void ChangeWeapon(const std::string& gunId, std::int32_t attachmentId, std::int32_t skinId);
  void Grenade(MultiplayerSoldier* caller);

  // Difficulty values: the player damage multiplier and the extra spread
  // for a difficulty, then the survival factor on the multiplier.
  struct Difficulty {
    float playerDamageMultiplier;
    float extraBulletSpread;
  };
  static Difficulty DifficultyFor(std::int32_t botDifficulty, bool survival);

  // Seconds this bot has wanted to move without moving (reset when it moves
  // or chooses another destination).
  float stuckSeconds() const { return stuckTimer_; }

  void OnCreate() override;
  void OnStartServer() override;
  void OnStartClient() override;
  const engine::Transform* AimPivot() const override;

 protected:
  void ServerFrame() override;
  void ClientFrame() override;
  bool IsBot() const override { return true; }

 private:
  void AIBehavior(float dt);
  // Target scan: the nearest living enemy the sensor sees (the candidate,
  // with the part seen, or its hit zone when aiming at zones), and whether
  // the current target is in sight (its targetCollider is then updated).
  struct Seen {
    MultiplayerSoldier* soldier = nullptr;
    engine::GameObject* part = nullptr;
    float distance = 0;
    bool targetSeen = false;
  };
  Seen ScanForTarget(engine::LineOfSightSensor* sensor, bool aimAtZones);
  // Target change: a candidate more than 1 m nearer than the target becomes
  // it, and `finder` heads for a new one. True when the candidate was taken.
  bool TakeNearerTarget(const Seen& candidate, engine::NavAgent& finder);
  void Engage(bool seenThisFrame, float dt);
  void TurnAimToward(const engine::Vec3& point, float dt);
  void FireAt(const Gun& gun);
  void DropTarget();
  void ChooseDestination();
  void CheckStuck(float dt);
  void FaceWalkingDirection(float dt);
  void PickNewWeapon();
  void PickSurvivalWeapon(std::int32_t wave);
  void SetupNewWeapon(const Gun& gunTemplate);
  const Gun* CurrentGunTemplate() const;
  void SetSpeed(float speed, float animationSpeed, bool run);
  // Vehicles: walking to a claimed one and boarding it, claiming a free one,
  // and driving or flying it (MultiplayerBotVehicles.cpp).
  bool ApproachVehicle();
  bool SeekVehicle();
  void DriveVehicle(float dt);
  void LeaveVehicleSeat();
  void AITankBehavior(TankController& tank, float dt);
  void AIPlaneBehavior(TankController& tank);

  engine::Routine RespawnRoutine(float time);
  engine::Routine DestroyRoutine();
  engine::Routine EnableAIBehavior();
  engine::Routine NewTargetDelay();
  engine::Routine PathFindingDelay(float delay);
  engine::Routine BotStunTimer();
  engine::Routine WaitSetupClient();

  void ClientKillBot();
  void ClientRespawnBot(engine::Vec3 spawnpoint);
  void ClientSetAsJuggernaut();
  void ClientShootBullet();
  void ClientReload(bool boltLoading);
  void ClientChangeWeapon(std::string gunId, std::int32_t attachmentId, std::int32_t skinId);
  void ClientGrenade();

  bool activatedOnce_ = false;
  float stuckTimer_ = 0;
  engine::Vec3 lastPosition_{0};
  bool seated_ = false;        // the body was put in a vehicle seat
  float tankStuckTimer_ = 0;   // seconds the bot's tank wanted to drive without moving
  float tankReverseTimer_ = 0;  // seconds left backing out of where it was stuck
  engine::Vec3 tankLastPosition_{0};
};

}  // namespace game
