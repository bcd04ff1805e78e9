// Bots and vehicles: walking to a free vehicle and boarding it, driving a
// tank after a path finder of its own, and flying the plane at an enemy.
// Both drivers steer with probe pairs: two points either side of a
// transform, and a fixed input toward the one nearer the aim point.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/sensors/LineOfSightSensor.h"
#include "engine/sensors/RangeSensor.h"
#include "game/bots/BotSightRoster.h"
#include "game/bots/MultiplayerBot.h"
#include "game/bots/SeenSoldier.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/SoldierMatch.h"
#include "game/vehicles/TankController.h"
#include "game/world/GameController.h"

namespace game {

namespace {

using engine::Vec3;
namespace m = engine::math;

constexpr float kBoardingReach = 5;
constexpr float kVehicleSeekRange = 100;
constexpr float kMeshSearch = 100;
constexpr float kTargetMeshSearch = 5;
constexpr float kTankEngageRange = 50;
constexpr float kTankHoldRange = 25;
constexpr float kPathfinderLead = 9;
constexpr float kPlaneRange = 500;
constexpr float kTurnBack = 380;  // metres from the map centre
constexpr float kClimbBelow = 75;
constexpr float kClimbUntil = 150;
constexpr float kPullUpSeconds = 1.5f;  // terrain ahead closer than this much flight makes it climb
constexpr float kTankStuckSeconds = 2;
constexpr float kTankStuckDistance = 0.5f;
constexpr float kTankReverseSeconds = 1.5f;

// +magnitude toward the probe nearer p: `plus` is the probe on the positive
// side (right or up). 0 while the two distances differ by `threshold` or less.
float ProbeInput(const Vec3& plus, const Vec3& minus, const Vec3& p, float threshold, float magnitude,
                 float* difference = nullptr) {
  const float a = m::Distance(plus, p), b = m::Distance(minus, p);
  if (difference) *difference = std::abs(a - b);
  if (std::abs(a - b) <= threshold) return 0;
  return a > b ? -magnitude : magnitude;
}

// One soldier of another team, uniformly at random among all players and bots.
MultiplayerSoldier* RandomEnemy(engine::World& world, SoldierMatch* match, const MultiplayerSoldier& self) {
  if (!match) return nullptr;
  std::vector<MultiplayerSoldier*> enemies;
  for (MultiplayerSoldier* s : match->GetPlayersAndBots())
    if (s && s != &self && s->team != self.team && !s->dying) enemies.push_back(s);
  if (enemies.empty()) return nullptr;
  return enemies[static_cast<size_t>(world.random().Index(static_cast<int>(enemies.size())))];
}

}  // namespace

bool MultiplayerBot::ApproachVehicle() {
  TankController* tank = tankTarget.get();
  if (!tank) return false;
  const Vec3 here = transform().position();
  if (MultiplayerSoldier* t = target.get(); t && m::Distance(here, t->transform().position()) <= detectionRange)
    return false;
  if (tank->IsOccupied() || tank->tankDead) {
    tankTarget = nullptr;
    needNewPath = true;
    return false;
  }
  engine::NavAgent* nav = navigator.get();
  const Vec3 at = tank->transform().position();
  // Heads for the vehicle, and asks again when no path came of it.
  const bool lost = nav && !nav->hasPath() && nav->isOnNavMesh() && m::Distance(here, at) >= kBoardingReach;
  if (nav && (m::Distance(nav->destination(), at) > kBoardingReach || lost))
    if (const engine::NavMesh* mesh = world().Get<engine::NavMesh>())
      if (auto point = mesh->NearestPoint(at, kMeshSearch)) nav->SetDestination(*point);
  if (m::Distance(here, at) < kBoardingReach) {
    tank->ServerGetInTank(this);
    if (tank->Occupant() == this) tankTarget = nullptr;
    return true;
  }
  if (nav && m::Magnitude(nav->velocity()) > 0.1f) SetSpeed(kRunSpeed, 1.8f, true);
  return true;
}

bool MultiplayerBot::SeekVehicle() {
  const engine::NavMesh* mesh = world().Get<engine::NavMesh>();
  if (!mesh) return false;
  const Vec3 here = transform().position();
  for (const engine::Handle<TankController>& handle : BotSightRoster::For(world()).Vehicles(*this)) {
    TankController* tank = handle.get();
    if (!tank || !tank->gameObject().activeInHierarchy() || tank->IsOccupied() || tank->tankDead) continue;
    if (auto* claimant = dynamic_cast<MultiplayerBot*>(tank->botTarget.get()); claimant && claimant->team == team)
      continue;
    const Vec3 at = tank->transform().position();
    if (m::Distance(here, at) >= kVehicleSeekRange || !mesh->NearestPoint(at, kTargetMeshSearch)) continue;
    tank->botTarget = this;
    tankTarget = tank;
    needNewPath = false;
    StartRoutine(PathFindingDelay(0.5f));
    return true;
  }
  return false;
}

void MultiplayerBot::DriveVehicle(float dt) {
  TankController* tank = currentTank;
  if (!tank) return;
  if (!seated_) {
    // A driver leaves its legs and its own sensors behind.
    seated_ = true;
    tankTarget = nullptr;
    if (engine::NavAgent* nav = navigator.get()) nav->SetEnabled(false);
    if (auto* s = losSensor.get()) s->SetEnabled(false);
    if (auto* r = rangeSensor.get()) r->SetEnabled(false);
    if (animator && animator->playerPhysicalCollider) animator->playerPhysicalCollider->SetActive(false);
    // The vehicle's sight follows this driver's enemies only, as its own
    // sensor does: no line is cast to team mates or the dead.
    if (engine::LineOfSightSensor* sight = tank->losSensor.get())
      sight->accepts = [self = engine::Handle<MultiplayerBot>(this)](const engine::GameObject& seen) {
        const MultiplayerBot* driver = self.get();
        return driver && driver->IsSightCandidate(seen);
      };
    target = nullptr;
    targetDistance = kNoTarget;
    tankStuckTimer_ = tankReverseTimer_ = 0;
  }
  walkAnimationSpeed = 0;
  running = false;
  if (tank->IsPlane()) {
    AIPlaneBehavior(*tank);
  } else {
    AITankBehavior(*tank, dt);
  }
  // The body rides in the seat.
  if (engine::GameObject* seat = tank->playerSlot.get())
    transform().SetPositionAndRotation(seat->transform().position(),
                                       m::Euler(0, seat->transform().eulerAngles().y, 0));
}

void MultiplayerBot::LeaveVehicleSeat() {
  if (!seated_) return;
  seated_ = false;
  if (animator && animator->playerPhysicalCollider) animator->playerPhysicalCollider->SetActive(true);
  // Back on its legs where the vehicle put it: the path finder, still
  // disabled, is enabled again where the bot stands.
  needNewPath = true;
  target = nullptr;
  targetDistance = kNoTarget;
}

void MultiplayerBot::TankTryPathfindTarget(MultiplayerSoldier& soldier) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::TankTryPathfindTarget(MultiplayerSoldier)");
    return;
  }
  TankController* tank = currentTank;
  engine::NavAgent* nav = tank ? tank->tankPathfinder.get() : nullptr;
  const engine::NavMesh* mesh = world().Get<engine::NavMesh>();
  if (!nav || !mesh || !canPathfind) return;
  if (auto point = mesh->NearestPoint(soldier.transform().position(), kTargetMeshSearch))
    if (nav->SetDestination(*point)) StartRoutine(NewTargetDelay());
}

void MultiplayerBot::AITankBehavior(TankController& tank, float dt) {
  engine::NavAgent* finder = tank.tankPathfinder.get();
  if (!finder) return;
  const Vec3 here = transform().position();

  // Target scan with the vehicle's own sight, and the target change, as on foot.
  const Seen candidate = ScanForTarget(tank.losSensor.get(), false);
  bool targetSeen = candidate.targetSeen;
  if (loseTargetTimer > 0) loseTargetTimer -= dt;
  targetSeen |= TakeNearerTarget(candidate, *finder);

  bool holdStill = false;
  MultiplayerSoldier* t = target.get();
  if ((targetSeen || loseTargetTimer > 0) && t && m::Distance(here, t->transform().position()) < kTankEngageRange) {
    if (m::Distance(here, t->transform().position()) < kTankHoldRange) {
      if (!finder->isStopped()) finder->Stop();
      holdStill = true;
    }
    Vec3 p = t->transform().position() + m::kUp * 0.5f;
    if (t->inTank) p += m::kUp * 0.75f;
    float aimDifference = 1;
    float horizontal = 0, vertical = 0;
    if (engine::GameObject* head = tank.tankSetUp.tankHead.get()) {
      const engine::Transform& h = head->transform();
      const Vec3 front = h.position() + h.forward();
      horizontal = ProbeInput(front + h.right(), front - h.right(), p, 0.02f, 10, &aimDifference);
    }
    if (engine::GameObject* gun = tank.tankSetUp.tankTurret.get()) {
      const engine::Transform& g = gun->transform();
      vertical = ProbeInput(g.position() + g.up(), g.position() - g.up(), p, 0.02f, 10);
    }
    tank.RotateTurret(horizontal, vertical);
    if (aimDifference < 0.1f && tank.shootDelay <= 0) tank.FireGun();
    if (targetSeen) loseTargetTimer = 0.5f;
    if (t->dying) target = nullptr;
  } else {
    target = nullptr;
    // The path finder waits for the tank when it is too far ahead.
    const float lead = m::Distance(finder->transform().position(), here);
    if (lead > kPathfinderLead && !finder->isStopped()) finder->Stop();
    if (lead <= kPathfinderLead && finder->isStopped()) finder->Resume();
    targetDistance = kNoTarget;
  }

  const bool wantsDestination = m::Distance(finder->destination(), here) < kPathfinderLead ||
                                (!finder->hasPath() && finder->isOnNavMesh());
  if (wantsDestination && !stopPathFinding && canPathfind) {
    if (MultiplayerSoldier* enemy = RandomEnemy(world(), match(), *this)) TankTryPathfindTarget(*enemy);
    StartRoutine(PathFindingDelay(0.5f));
  }
  if (holdStill) return;

  // Driving: always full forward, turning toward the path finder.
  const engine::Transform& hull = tank.transform();
  const Vec3 goal = finder->transform().position();
  float turn = ProbeInput(hull.position() + hull.right(), hull.position() - hull.right(), goal, 0.2f, 5);
  // A goal behind the hull: the side probes hardly differ, so turn round at full rate.
  if (glm::dot(hull.forward(), goal - hull.position()) < 0 && turn == 0) turn = 5;
  float forward = 1;
  // Against a wall or a slope too steep: back out turning, then go on.
  if (tankReverseTimer_ > 0) {
    tankReverseTimer_ -= dt;
    forward = -1;
    turn = 5;
  } else if (m::Distance(hull.position(), tankLastPosition_) > kTankStuckDistance) {
    tankLastPosition_ = hull.position();
    tankStuckTimer_ = 0;
  } else if ((tankStuckTimer_ += dt) > kTankStuckSeconds) {
    tankStuckTimer_ = 0;
    tankReverseTimer_ = kTankReverseSeconds;
  }
  tank.MoveTank(forward, turn);
}

void MultiplayerBot::AIPlaneBehavior(TankController& plane) {
  if (MultiplayerSoldier* t = target.get(); t && t->dying) target = nullptr;
  if (!target.get()) target = RandomEnemy(world(), match(), *this);
  MultiplayerSoldier* t = target.get();
  if (!t) return;  // nobody to fly at: no input, it keeps its last velocity

  const engine::Transform& T = plane.transform();
  const Vec3 pos = T.position();
  // Height is measured above the ground below, and ground ahead within a
  // pull-up's flight counts as low, so the pilot does not fly into hills.
  const float height = plane.HeightAboveGround();
  bool groundAhead = false;
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world()); physics && plane.planeSpeed > 0) {
    engine::RayQuery q;
    q.origin = pos;
    q.direction = T.forward();
    q.maxDistance = plane.planeSpeed * 0.3f * kPullUpSeconds + 10;
    q.mask = engine::Layers::Mask({"Default"});
    q.ignoreHierarchy = &T;
    engine::RaycastHit hit;
    groundAhead = physics->Raycast(q, &hit);
  }
  if (height < kClimbBelow || groundAhead) climbAltitude = true;
  Vec3 p;
  if (height < kClimbUntil && climbAltitude) {
    const Vec3 heading = m::Normalized(Vec3(T.forward().x, 0, T.forward().z));
    p = pos + heading * 10.0f + m::kUp * 20.0f;
  } else {
    p = t->transform().position() + m::kUp * 0.5f;
    if (height > kClimbUntil) climbAltitude = false;
  }
  const Vec3 center = GameController::instance(world()) ? GameController::instance(world())->map.mapCenter : Vec3(0);
  if (m::Distance(transform().position(), center) > kPlaneRange) {
    plane.BlowUp(this);
    return;
  }
  // Near the edge of its range it turns back toward the centre, also while
  // climbing, before it strays out of range.
  const bool turnBack = m::Distance(pos, center) > kTurnBack;
  if (turnBack) p = Vec3(center.x, std::max(pos.y, p.y), center.z);
  float aimDifference = 0;
  float horizontal = ProbeInput(pos + T.right() * 10.0f, pos - T.right() * 10.0f, p, 0.02f, 10, &aimDifference);
  // Pitch toward the aim point whenever it is above or below, also while
  // it lies straight ahead (a climb straight on must still pull up).
  float vertical = ProbeInput(pos + T.up() * 10.0f, pos - T.up() * 10.0f, p, 0.02f, 15);
  // An aim point behind: the side probes hardly differ and pulling up only
  // stands the plane on its tail, so it turns round with the nose level.
  const Vec3 local = T.InverseTransformDirection(p - pos);
  if (local.z < 0) {
    horizontal = local.x >= 0 ? 10.0f : -10.0f;
    aimDifference = 1;
    const float nose = T.forward().y;
    vertical = std::abs(nose) < 0.1f ? 0.0f : (nose > 0 ? -15.0f : 15.0f);
  }
  if (!climbAltitude && aimDifference < 0.1f && plane.shootDelay <= 0) plane.FireGun();
  plane.RotateTurret(climbAltitude && !turnBack ? 0 : horizontal, vertical);
  plane.MoveTank(1, 0);
}

}  // namespace game
