// The bot's decision routine on the server, every frame: roaming, target
// choice, chasing, and engaging a target (turning, firing, reloading).
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/sensors/LineOfSightSensor.h"
#include "engine/sensors/RangeSensor.h"
#include "game/bots/BotSightRoster.h"
#include "game/bots/MultiplayerBot.h"
#include "game/bots/SeenSoldier.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/SoldierMatch.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"

namespace game {

namespace {

constexpr float kRegeneration = 10;  // health a second once the damage timer ran out
constexpr float kArrived = 2;
constexpr float kMoving = 0.1f;
constexpr float kDropShotTimer = 0.3f;

// The part to aim at: a hit zone that was seen, else the soldier's chest
// (the sensor sees the body's capsule).
engine::GameObject* AimPart(engine::GameObject& seen, MultiplayerSoldier& soldier, BotSightRoster& roster) {
  if (seen.GetComponent<BodyPartCollider>()) return &seen;
  if (engine::GameObject* zone = roster.ChestZone(soldier)) return zone;
  return &seen;
}

}  // namespace

// Applies the same filter as ScanForTarget. An enemy riding in a vehicle counts too, because
// SoldierSeenIn resolves the vehicle to its occupant.
bool MultiplayerBot::IsSightCandidate(const engine::GameObject& seen) const {
  const MultiplayerSoldier* s = SoldierSeenIn(const_cast<engine::GameObject&>(seen));
  return s && s != this && s->team != team && !s->dying;
}

void MultiplayerBot::ServerFrame() {
  MultiplayerSoldier::ServerFrame();
  if (!initialized) return;
  const float dt = world().time().deltaTime;
  AIBehavior(dt);
  // Health rises in proportion to frame time: a frame of 0.02 s adds 0.2, capped at maxHealth. A
  // bot already dying is never healed here.
  if (health < maxHealth && lastDamageTimer <= 0 && !dying)
    health = std::min(maxHealth, health + kRegeneration * static_cast<double>(dt));
  immunityTimer.CountDown(dt);
  // Without counting down, a bot hurt once would never heal before its death.
  lastDamageTimer.CountDown(dt);
  if (health <= 0 && !dying) KillBot();
}

void MultiplayerBot::SetSpeed(float speed, float animationSpeed, bool run) {
  // The path finder is written only when the speed differs, so this may be called every frame, as
  // DropTarget does.
  if (engine::NavAgent* nav = navigator.get(); nav && nav->speed() != speed) nav->SetSpeed(speed);
  walkAnimationSpeed = animationSpeed;
  running = run;
}

// The order matters: the seat and death cases return before any sensing, the scan comes before the
// choice between Engage and DropTarget, and a new destination is considered last, once this
// frame's target and stuck state are known.
void MultiplayerBot::AIBehavior(float dt) {
  SoldierMatch* m = match();
  if (!m || !m->IsGameStarted()) return;
  if (!AIStarted) {
    // AIStarting lets the routine be started only once while later frames still wait for
    // AIStarted.
    if (!AIStarting) {
      AIStarting = true;
      StartRoutine(EnableAIBehavior());
    }
    return;
  }
  if (inTank) {
    DriveVehicle(dt);
    return;
  }
  // Must come before the enabled check: after a ride the path finder and both sensors are still
  // off, and the block below switches them on again.
  LeaveVehicleSeat();
  engine::NavAgent* nav = navigator.get();
  if (!nav) return;
  if (!nav->enabled()) {
    nav->SetEnabled(true);
    if (auto* s = losSensor.get()) s->SetEnabled(true);
    if (auto* r = rangeSensor.get()) r->SetEnabled(true);
    nav->SetSpeed(kWalkSpeed);
  }
  walkAnimationSpeed = 1;
  if (dying) {
    if (!nav->isStopped()) nav->Stop();
    target = nullptr;
    needNewPath = true;
    return;
  }
  const engine::Vec3 here = transform().position();
  auto distanceTo = [&](const MultiplayerSoldier* s) { return engine::math::Distance(here, s->transform().position()); };
  if (nav->isStopped()) {
    MultiplayerSoldier* t = target.get();
    // Inside half the detection range Engage holds the bot still, so resuming there would undo its
    // stop each frame.
    if (!t || distanceTo(t) >= detectionRange / 2) nav->Resume();
  }
  if (ApproachVehicle()) return;

  // Target scan: the nearest living enemy in sight; and whether the target
  // itself is still in sight (and which part of it).
  const Seen candidate = ScanForTarget(losSensor.get(), true);
  bool targetSeen = candidate.targetSeen;
  // Both timers run down before the stun check, so they keep elapsing while the bot is stunned.
  if (loseTargetTimer > 0) loseTargetTimer -= dt;
  if (animator && animator->shootTimer > 0) animator->shootTimer -= dt;
  if (stunned) {
    if (!nav->isStopped()) nav->Stop();
    walkAnimationSpeed = 0;
    target = nullptr;
    return;
  }
  // A target taken this frame counts as seen, even though the scan was looking for the previous
  // one.
  targetSeen |= TakeNearerTarget(candidate, *nav);
  MultiplayerSoldier* t = target.get();
  // Out of sight, the target is kept until loseTargetTimer runs out, about half a second after the
  // last sighting, so brief cover does not end the fight.
  if ((targetSeen || loseTargetTimer > 0) && t && distanceTo(t) < detectionRange)
    Engage(targetSeen, dt);
  else
    DropTarget();

  if (stopPathFinding) {
    if (!nav->isStopped()) nav->Stop();
    walkAnimationSpeed = 0;
    running = false;
  }
  // Judges by real velocity, so a bot that is blocked or still without a path stands idle instead
  // of walking on the spot.
  if (engine::math::Magnitude(nav->velocity()) < kMoving) {
    running = false;
    walkAnimationSpeed = 0;
  }
  CheckStuck(dt);
  if (!target.get()) FaceWalkingDirection(dt);

  const bool wantsDestination = needNewPath || engine::math::Distance(nav->destination(), here) < kArrived ||
                                (!nav->hasPath() && nav->isOnNavMesh());
  // SeekVehicle stays last in the condition because it has side effects: on success it claims a
  // vehicle, and no other destination is chosen.
  if (wantsDestination && !stopPathFinding && canPathfind && !SeekVehicle()) ChooseDestination();
}

// One pass looks for two things: a candidate and the current target. The first enemy reported
// becomes the candidate without comparing distances, so the sensor's order decides which one it
// is.
MultiplayerBot::Seen MultiplayerBot::ScanForTarget(engine::LineOfSightSensor* sensor, bool aimAtZones) {
  Seen seen;
  if (!sensor) return seen;
  const engine::Vec3 here = transform().position();
  BotSightRoster& roster = BotSightRoster::For(world());
  sensor->ForEachDetected([&](engine::GameObject& o) {
    MultiplayerSoldier* s = SoldierSeenIn(o);
    if (!s || s == this || s->team == team || s->dying) return true;
    // One soldier may be detected through several parts; only the first part found is kept as the
    // aim point.
    const bool isTarget = s == target.get() && !seen.targetSeen;
    if (!isTarget && seen.soldier) return true;  // the part is needed only for these two
    engine::GameObject* part = aimAtZones ? AimPart(o, *s, roster) : &o;
    if (isTarget) {
      seen.targetSeen = true;
      targetCollider = part;
    }
    if (!seen.soldier) {
      seen.soldier = s;
      seen.part = part;
      seen.distance = engine::math::Distance(here, o.transform().position());
    }
    // Ends the pass once a candidate is found and the current target is either seen or absent.
    return !(seen.soldier && (seen.targetSeen || !target.get()));
  });
  return seen;
}

bool MultiplayerBot::TakeNearerTarget(const Seen& candidate, engine::NavAgent& finder) {
  // The newcomer must be more than one unit closer than the stored distance, which stops flipping
  // between two enemies at similar range. With 20 stored, 19.5 is refused and 18.5 accepted. The
  // current target passes the same test, which refreshes its stored distance as it closes in.
  if (!candidate.soldier || candidate.distance >= targetDistance - 1 || stopPathFinding) return false;
  if (candidate.soldier != target.get()) {
    finder.SetDestination(candidate.soldier->transform().position());
    StartRoutine(PathFindingDelay(0.5f));
  }
  target = candidate.soldier;
  targetCollider = candidate.part;
  targetDistance = candidate.distance;
  return true;
}

void MultiplayerBot::DropTarget() {
  // Raises the wait but never shortens it: 0.1 becomes 0.3, a reload's 2 stays 2. As this runs
  // every frame without a target, a newly met enemy is not shot at instantly.
  if (animator) animator->shootTimer = std::max(animator->shootTimer, kDropShotTimer);
  SetSpeed(kRunSpeed, 1.8f, true);
  // The body stands straight again.
  if (animator && std::abs(animator->stomachRotation) > 1) {
    animator->stomachRotation = 0;
    if (engine::GameObject* stomach = animator->stomach.get())
      stomach->transform().SetLocalRotation(engine::math::Identity());
  }
  aiming = false;
  target = nullptr;
  if (engine::NavAgent* nav = navigator.get(); nav && nav->isStopped()) nav->Resume();
  targetDistance = kNoTarget;
}

// Needs a non-null target, which AIBehavior checks before calling. Beyond half the detection range
// the bot walks on while firing; within it, it stands and aims.
void MultiplayerBot::Engage(bool seenThisFrame, float dt) {
  MultiplayerSoldier* t = target.get();
  engine::NavAgent* nav = navigator.get();
  running = false;
  const float d = engine::math::Distance(transform().position(), t->transform().position());
  if (d > detectionRange / 2) {
    aiming = false;
    if (nav && nav->isStopped()) nav->Resume();
    if (nav && nav->speed() != kWalkSpeed) nav->SetSpeed(kWalkSpeed);
    walkAnimationSpeed = 1;
  } else {
    aiming = !(animator && animator->reloading);
    if (nav && !nav->isStopped()) nav->Stop();
    walkAnimationSpeed = 0;
  }
  if (d > 1) {
    engine::GameObject* part = targetCollider.get();
    TurnAimToward(part ? part->transform().position() : t->transform().position(), dt);
  }
  if (const Gun* gun = CurrentGunTemplate(); gun && (!animator || animator->shootTimer <= 0)) FireAt(*gun);
  if (seenThisFrame) loseTargetTimer = 0.5f;
  if (t->dying) target = nullptr;
}

void MultiplayerBot::TurnAimToward(const engine::Vec3& point, float dt) {
  engine::Transform* rotater = GetRaycastRotater();
  if (!rotater) return;
  const engine::Vec3 v = point - rotater->position();
  if (engine::math::Magnitude(v) <= 0.00001f) return;
  // The turn covers a share of the remaining angle, capped at 1 so that a long frame cannot
  // overshoot the aim.
  const engine::Quat aim = engine::math::Slerp(rotater->rotation(), engine::math::LookRotation(engine::math::Normalized(v)),
                                               std::min(1.0f, kTurnRate * dt));
  const engine::Vec3 e = engine::math::EulerAngles(aim);
  // The body takes the aim's yaw, the stomach its pitch; the pivot keeps the
  // whole aim whatever its parents do.
  transform().SetEulerAngles({0, e.y, 0});
  rotater->SetRotation(aim);
  if (animator) {
    // Turns the pitch into a signed angle, so 350 becomes -10; DropTarget's test on its absolute
    // value relies on that.
    animator->stomachRotation = engine::math::DeltaAngle(0, e.x);
    if (engine::GameObject* stomach = animator->stomach.get())
      stomach->transform().SetLocalRotation(engine::math::Euler(animator->stomachRotation, 0, 0));
  }
}

void MultiplayerBot::FireAt(const Gun& gun) {
  engine::Random& r = world().random();
  // Only a standing, aiming bot can fire an aimed shot, and then only when the draw reaches 0.7.
  const bool aimed = aiming && r.Value() >= 0.7f;
  ShootBullet(static_cast<float>(gun.GetDamage()), aimed, this, extraBulletSpread, gun.GetShotgunBullets());
  float timer = gun.GetShootSpeed();
  ++bulletsShot;
  if (!gun.GetFullAuto()) {
    timer = gun.GetShootSpeed() * 1.75f;
  } else if (bulletsShot >= 5 && r.UniformInt(0, 2) == 1) {
    timer = 0.75f;
    bulletsShot = 0;
  }
  --magBullets;
  if (magBullets <= 0) {
    // An empty magazine overrides the waits above. A shotgun adds 0.78 s per shell: reload time
    // 0.5 with 6 shells gives 0.5 + 4.68 + 0.35 = 5.53 s. The count is refilled at once, so this
    // timer is what holds fire during the reload.
    timer = gun.GetReloadTime() + (gun.isShotgunReload ? static_cast<float>(gun.GetMagSize()) * 0.78f : 0) + 0.35f;
    Reload(false);
    magBullets = gun.GetMagSize();
  } else if (gun.GetBoltAction()) {
    timer = gun.GetBoltReloadTime() + 0.5f;
    Reload(true);
  }
  if (animator) animator->shootTimer = timer;
}

void MultiplayerBot::ChooseDestination() {
  GameController* gc = GameController::instance(world());
  SoldierMatch* m = match();
  engine::NavAgent* nav = navigator.get();
  if (!nav) return;
  if (gc && gc->map.isBigMap && m) {
    std::vector<MultiplayerSoldier*> enemies;
    for (MultiplayerSoldier* s : m->GetPlayersAndBots())
      if (s && s != this && s->team != team) enemies.push_back(s);
    // Leaves needNewPath as it was, so a pending request is tried again next frame.
    if (enemies.empty()) return;
    TryPathfindTarget(*enemies[static_cast<size_t>(world().random().Index(static_cast<int>(enemies.size())))]);
  } else {
    nav->SetDestination(FindRandomSpawnpoint());
  }
  StartRoutine(PathFindingDelay(0.5f));
  needNewPath = false;
}

void MultiplayerBot::CheckStuck(float dt) {
  engine::NavAgent* nav = navigator.get();
  const engine::Vec3 here = transform().position();
  const bool wantsToMove = nav && !nav->isStopped() && nav->hasPath() && !stopPathFinding;
  // lastPosition_ moves only after real progress, so creeping or jittering on the spot still
  // counts as stuck.
  if (!wantsToMove || engine::math::Distance(here, lastPosition_) > kStuckDistance) {
    lastPosition_ = here;
    stuckTimer_ = 0;
    return;
  }
  stuckTimer_ += dt;
  if (stuckTimer_ < kStuckSeconds) return;
  // Pressed against a corner or another soldier: somewhere else.
  stuckTimer_ = 0;
  needNewPath = true;
  // Lifts a running path delay, so AIBehavior can pick the new destination later in this same
  // frame.
  canPathfind = true;
  nav->ResetPath();
}

void MultiplayerBot::FaceWalkingDirection(float dt) {
  engine::NavAgent* nav = navigator.get();
  if (!nav) return;
  const engine::Vec3 v = nav->velocity();
  if (std::hypot(v.x, v.z) < kMoving) return;
  // Yaw is measured from +z toward +x: velocity (1, 0, 0) gives 90 degrees.
  const float yaw = std::atan2(v.x, v.z) * engine::math::kRad2Deg;
  const engine::Quat to = engine::math::Euler(0, yaw, 0);
  transform().SetRotation(engine::math::Slerp(transform().rotation(), to, std::min(1.0f, kBodyTurnRate * dt)));
  // Lines the aim pivot up with its parent again, clearing what TurnAimToward left.
  if (engine::Transform* rotater = GetRaycastRotater()) rotater->SetLocalRotation(engine::math::Identity());
}

}  // namespace game
