// Driving the tank over the ground, flying the plane, aiming and firing.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankBullet.h"

namespace game {

namespace {

using engine::Vec3;
namespace m = engine::math;

constexpr float kTankSpeed = 7;           // metres a second at full forward input
constexpr float kPlaneAcceleration = 20;  // planeSpeed a second at full throttle
constexpr float kPlaneVelocityScale = 0.3f;
constexpr float kMaxPlanePitch = 80;
constexpr float kMaxPlaneRoll = 80;

// What the tracks stand on, and what stops the hull.
engine::LayerMask GroundMask() { return engine::Layers::Mask({"Default"}); }
engine::LayerMask ObstacleMask() { return engine::Layers::Mask({"Default", "Vehicles", "Ignore Raycast"}); }

}  // namespace

engine::GroundProbeSettings TankController::Tracks() const {
  engine::GroundProbeSettings s;
  s.halfWidth = tankSetUp.trackHalfWidth;
  s.halfLength = tankSetUp.trackHalfLength;
  // High enough to find the ground under the front feet on the steepest
  // slope the tracks take.
  s.castHeight = tankSetUp.maxStep + 0.5f +
                 tankSetUp.trackHalfLength * std::tan(tankSetUp.maxClimbAngle * engine::math::kDeg2Rad);
  s.castDepth = 3;
  s.mask = GroundMask();
  return s;
}

void TankController::SetPose(const Vec3& position, const engine::Quat& rotation) {
  transform().SetPositionAndRotation(position, rotation);
  if (rb_) {
    rb_->MovePosition(position);
    rb_->MoveRotation(rotation);
  }
}

void TankController::MoveTank(float forwardMove, float sideRotate) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankController::MoveTank(float,float)");
    return;
  }
  if (tankDead || !std::isfinite(forwardMove) || !std::isfinite(sideRotate)) return;
  const float t = world().time().deltaTime;
  if (IsPlane()) {
    MovePlane(forwardMove, sideRotate, t);
  } else {
    DriveTank(forwardMove, sideRotate, t);
  }
}

void TankController::MovePlane(float forwardMove, float sideRotate, float t) {
  if (rb_) rb_->SetUseGravity(false);
  // Rolling: the occupant's own roll on top of the bank of the turn.
  bankRotation = m::Clamp(bankRotation + t * sideRotate * planeSpeed * -0.125f, -kMaxPlaneRoll, kMaxPlaneRoll);
  planeSpeed = m::Clamp(planeSpeed + t * forwardMove * kPlaneAcceleration, 0, kMaxPlaneSpeed);
  transform().SetRotation(m::Euler(pitch_, yaw_, bankRotation));
  Vec3 v = transform().forward() * planeSpeed * kPlaneVelocityScale;
  // Below the stall speed the wings no longer carry it: it sinks.
  if (planeSpeed < kStallSpeed) v.y -= (kStallSpeed - planeSpeed) / 5;
  if (rb_) {
    rb_->MoveRotation(transform().rotation());
    rb_->SetVelocity(v);
  }
  // Clients need the speed for the propellers and the engine, not every
  // frame's value: a change of a whole unit, or reaching a limit, goes out.
  const bool atLimit = planeSpeed == 0 || planeSpeed == kMaxPlaneSpeed;
  if (std::abs(planeSpeed - sentMove_) >= 1 || (atLimit && planeSpeed != sentMove_)) {
    sentMove_ = planeSpeed;
    RpcPlaneMove(planeSpeed);
  }
}

void TankController::DriveTank(float forwardMove, float sideRotate, float t) {
  forwardMove = m::Clamp(forwardMove, -1, 1);
  sideRotate = m::Clamp(sideRotate, -10, 10);
  yaw_ += t * sideRotate * tankSetUp.speed * 10;
  physics_ = engine::PhysicsWorld::Of(world());
  const Vec3 from = transform().position();
  const Vec3 heading = m::Euler(0, yaw_, 0) * m::kForward;
  const Vec3 step = heading * (forwardMove * kTankSpeed * t);
  Vec3 to = from + step;
  if (physics_ && forwardMove != 0 && BlockedAhead(from, step)) to = from;
  if (!physics_) {
    SetPose(to, m::Euler(0, yaw_, 0));
  } else {
    engine::GroundPose pose = engine::GroundProbe::Fit(*physics_, to, yaw_, Tracks(), &transform());
    if (pose.grounded && to != from) {
      float rise = 0;
      for (int i = 0; i < 4; ++i) rise = std::max(rise, pose.feet[i] - lastFeet_[i]);
      const bool uphill = pose.position.y > from.y;
      // Too steep to climb, or a step the tracks cannot take: stay.
      if ((grounded && rise > tankSetUp.maxStep) || (uphill && pose.slope > tankSetUp.maxClimbAngle))
        pose = engine::GroundProbe::Fit(*physics_, from, yaw_, Tracks(), &transform());
    }
    if (pose.grounded) {
      grounded = true;
      fallSpeed_ = 0;
      std::copy(std::begin(pose.feet), std::end(pose.feet), std::begin(lastFeet_));
      SetPose(pose.position, pose.rotation);
    } else {
      // Off an edge: it moves on and falls (the physics step lets it drop).
      grounded = false;
      SetPose({to.x, from.y, to.z}, m::Euler(0, yaw_, 0));
    }
  }
  // Sent when it changes: the clients keep the last value.
  const float move = std::abs(forwardMove) > std::abs(sideRotate) ? forwardMove : sideRotate;
  if (move != sentMove_) {
    sentMove_ = move;
    RpcMove(move);
  }
}

bool TankController::BlockedAhead(const Vec3& from, const Vec3& step) {
  const float length = m::Magnitude(step);
  if (length <= 0 || !physics_) return false;
  const Vec3 dir = step / length;
  const Vec3 side = m::Normalized(glm::cross(m::kUp, dir)) * (tankSetUp.trackHalfWidth * 0.9f);
  const float minUp = std::cos(tankSetUp.maxClimbAngle * m::kDeg2Rad);
  const float heights[2] = {tankSetUp.maxStep + 0.1f, tankSetUp.hullHeight * 0.8f};
  // Three rays a row, over a step and at the hull's height. The rows take
  // turns, one a frame, and reach a frame's step further than the tank
  // needs, so the row cast on the frame before still covers the step made
  // now. A new heading (a turn, backing out) casts both rows at once.
  const bool turned = glm::dot(dir, blockedDirection_) < 0.995f;
  const int turn = static_cast<int>(world().time().frameCount % 2);
  for (int row = 0; row < 2; ++row) {
    if (!turned && row != turn) continue;
    blockedRows_[row] = false;
    for (int s = -1; s <= 1 && !blockedRows_[row]; ++s) {
      engine::RayQuery q;
      q.origin = from + m::kUp * heights[row] + side * static_cast<float>(s);
      q.direction = dir;
      q.maxDistance = tankSetUp.trackHalfLength + 2 * length + 0.05f;
      q.mask = ObstacleMask();
      q.ignoreHierarchy = &transform();
      engine::RaycastHit hit;
      blockedRows_[row] = physics_->Raycast(q, &hit) && hit.normal.y < minUp;
    }
  }
  blockedDirection_ = dir;
  return blockedRows_[0] || blockedRows_[1];
}

void TankController::SettleTank(float t) {
  if (!physics_) physics_ = engine::PhysicsWorld::Of(world());
  if (!physics_) return;
  const Vec3 at = transform().position();
  engine::GroundPose pose = engine::GroundProbe::Fit(*physics_, at, yaw_, Tracks(), &transform());
  if (pose.grounded && pose.position.y <= at.y + tankSetUp.maxStep + 0.01f) {
    grounded = true;
    fallSpeed_ = 0;
    std::copy(std::begin(pose.feet), std::end(pose.feet), std::begin(lastFeet_));
    if (pose.position.y >= at.y - fallSpeed_ * t - 0.05f) {
      SetPose(pose.position, pose.rotation);
      return;
    }
  }
  grounded = false;
  fallSpeed_ += -physics_->gravity().y * t;
  SetPose(at - m::kUp * (fallSpeed_ * t), transform().rotation());
}

void TankController::OnFixedUpdate() {
  if (!isServer()) return;
  const float t = world().time().fixedDeltaTime;
  if (shootDelay >= 0) shootDelay -= t;
  // An occupant that went away without leaving (a dropped player, a removed
  // bot): the plane falls again and a tank's path finder goes.
  if (!IsOccupied() && occupant.netId() != engine::net::kNoNetId) {
    occupant.SetObject(nullptr);
    if (IsPlane() && rb_) rb_->SetUseGravity(true);
    DestroyBotTools();
  }
  if (IsPlane()) {
    // A fast plane covers more than its own length in a step: look along
    // its path for what it is about to fly into.
    if (!rb_ || tankDead || planeSpeed <= kStallSpeed) return;
    physics_ = engine::PhysicsWorld::Of(world());
    const Vec3 v = rb_->velocity();
    const float d = m::Magnitude(v) * t;
    if (!physics_ || d <= 0) return;
    // From the body's middle: the origin rests at ground level (a little
    // below the ground's surface where the plane stands), so a ray from
    // there meets the runway the plane rolls along.
    const engine::Collider* hull = gameObject().GetComponent<engine::Collider>();
    engine::RayQuery q;
    q.origin = transform().TransformPoint(hull ? hull->center : Vec3(0));
    q.direction = v / (d / t);
    q.maxDistance = d + 2;
    q.mask = engine::Layers::Mask({"Default", "Vehicles"});
    q.ignoreHierarchy = &transform();
    engine::RaycastHit hit;
    if (physics_->Raycast(q, &hit)) CrashPlane();
    return;
  }
  if (!grounded) SettleTank(t);
}

void TankController::RotateTurret(float horizontalRotation, float verticalRotation) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankController::RotateTurret(float,float)");
    return;
  }
  if (tankDead || !std::isfinite(horizontalRotation) || !std::isfinite(verticalRotation)) return;
  const float t = world().time().deltaTime;
  if (IsPlane()) {
    const float s = std::min(planeSpeed, 125.0f) / 5;
    pitch_ = m::Clamp(pitch_ + t * s * verticalRotation * -0.12f, -kMaxPlanePitch, kMaxPlanePitch);
    yaw_ += t * s * horizontalRotation * 0.17f;
    // It banks into the turn, and levels out of it.
    const float bank = -m::Clamp(horizontalRotation / 10, -1, 1) * tankSetUp.bankAngle * std::min(1.0f, s / 10);
    bankRotation = m::MoveTowards(bankRotation, bank, tankSetUp.bankRate * t);
    transform().SetRotation(m::Euler(pitch_, yaw_, bankRotation));
    if (rb_) rb_->MoveRotation(transform().rotation());
    return;
  }
  const float k = t * tankSetUp.turnSpeed * 0.3f;
  if (engine::GameObject* head = tankSetUp.tankHead.get()) head->transform().Rotate({0, horizontalRotation * k, 0});
  if (horizontalRotation != 0) turretYaw = std::remainder(turretYaw + horizontalRotation * k, 360.0f);
  float v = verticalRotation;
  if (v > 0 && elevationRotation + v * k > kMaxElevation) v = (kMaxElevation - elevationRotation) / k;
  if (v < 0 && elevationRotation + v * k < kMinElevation) v = (kMinElevation - elevationRotation) / k;
  if ((v > 0 && elevationRotation < kMaxElevation) || (v < 0 && elevationRotation > kMinElevation)) {
    if (engine::GameObject* gun = tankSetUp.tankTurret.get()) gun->transform().Rotate({-v * k, 0, 0});
    elevationRotation += v * k;
    gunElevation = elevationRotation;
  }
}

void TankController::FireGun() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankController::FireGun()");
    return;
  }
  if (shootDelay > 0 || !IsOccupied() || tankDead) return;
  const engine::GameObject* spawn = tankSetUp.bulletSpawn.get();
  const engine::GameObject& muzzle = spawn ? *spawn : gameObject();
  const engine::Quat rotation = muzzle.transform().rotation();
  FireShell(muzzle, rotation);
  if (IsPlane())
    if (const engine::GameObject* second = tankSetUp.secondaryBulletSpawn.get()) FireShell(*second, rotation);
  shootDelay = tankSetUp.reloadTime;
  RpcFireGun();
}

void TankController::FireShell(const engine::GameObject& spawn, const engine::Quat& rotation) {
  ++shellsFired;
  TankBullet::Fire(world(), tankSetUp.bulletTemplate, spawn.transform().position(), rotation, Occupant(), this);
}

float TankController::HeightAboveGround() const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  constexpr float kFar = 1000;
  if (!physics) return kFar;
  // From a little above the body's origin, which rests at ground level.
  constexpr float kAbove = 2;
  engine::RayQuery q;
  q.origin = transform().position() + m::kUp * kAbove;
  q.direction = -m::kUp;
  q.maxDistance = kFar;
  q.mask = engine::Layers::Mask({"Default", "Water"});
  q.triggers = engine::QueryTriggers::Collide;
  q.ignoreHierarchy = &transform();
  // Soldiers' hit zones are no ground: the ray passes through them and
  // needs none of them brought up to date.
  q.passThrough = [](const engine::Collider& c) { return c.queriesOnly; };
  q.syncQueriesOnly = false;
  engine::RaycastHit hit;
  return physics->Raycast(q, &hit) ? std::max(0.0f, hit.distance - kAbove) : kFar;
}

}  // namespace game
