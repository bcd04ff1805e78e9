#include "game/soldier/HeadlessFighter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/weapons/Gun.h"

namespace game {

namespace {

constexpr float kGoalReached = 1.5f;
constexpr float kChestHeight = 1.25f;
constexpr float kGroundInterval = 0.5f;

float YawToward(const engine::Vec3& from, const engine::Vec3& to) {
  return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

}  // namespace

void HeadlessFighter::OnUpdate() {
  MultiplayerPlayer* me = MultiplayerPlayer::playerInstance(world());
  if (!me || !me->initialized || !me->animator) return;
  if (!classChosen_) {
    classChosen_ = true;
    me->ChooseClass(loadoutClass);
  }
  const float dt = world().time().deltaTime;
  fireTimer_ -= dt;
  if (!me->CanFight() || me->animator->isDead) {
    hasGoal_ = false;  // a new walk after the respawn
    reloadTimer_ = 0;
    return;
  }
  if (const MultiplayerPlayer* enemy = Enemy(*me))
    Fight(*me, *enemy, dt);
  else
    Walk(*me, dt);
}

MultiplayerPlayer* HeadlessFighter::Enemy(const MultiplayerPlayer& me) const {
  MultiplayerPlayer* best = nullptr;
  float nearest = sightRange;
  const engine::Vec3 here = me.transform().position();
  for (MultiplayerPlayer* p : world().FindComponents<MultiplayerPlayer>()) {
    if (p == &me || p->team == me.team || !p->CanFight() || p->inTank) continue;
    const float d = engine::math::Distance(p->transform().position(), here);
    if (d < nearest) {
      nearest = d;
      best = p;
    }
  }
  return best;
}

void HeadlessFighter::Walk(MultiplayerPlayer& me, float dt) {
  engine::Transform& t = me.transform();
  if (!hasGoal_ || engine::math::Distance(t.position(), goal_) < kGoalReached) {
    goal_ = me.FindRandomSpawnpoint();
    hasGoal_ = true;
  }
  engine::Vec3 to = goal_ - t.position();
  to.y = 0;
  const float left = glm::length(to);
  if (left > 1e-3f) {
    t.SetPosition(t.position() + to / left * std::min(left, walkSpeed * dt));
    t.SetEulerAngles({0, YawToward(t.position(), goal_), 0});
  }
  if (me.animator->cameraHold) me.animator->cameraHold->transform().SetLocalRotation(engine::math::Identity());
  groundTimer_ -= dt;
  if (groundTimer_ <= 0) {
    groundTimer_ = kGroundInterval;
    me.SetPositionToNavigationMesh();
  }
}

void HeadlessFighter::Fight(MultiplayerPlayer& me, const MultiplayerPlayer& enemy, float dt) {
  engine::Transform& t = me.transform();
  const engine::Vec3 target = enemy.transform().position() + engine::Vec3(0, kChestHeight, 0);
  t.SetEulerAngles({0, YawToward(t.position(), target), 0});
  if (me.animator->cameraHold) me.animator->cameraHold->transform().LookAt(target);

  Gun* gun = me.animator->gun;
  if (!gun) return;
  if (reloadTimer_ > 0) {
    reloadTimer_ -= dt;
    if (reloadTimer_ <= 0) gun->CompleteMagazineReload();
    return;
  }
  if (gun->magBullets <= 0) {
    if (gun->totalBullets <= 0) return;
    me.Reload(false);
    reloadTimer_ = std::max(gun->GetReloadTime(), 0.1f);
    return;
  }
  if (fireTimer_ <= 0) Fire(me, *gun);
}

void HeadlessFighter::Fire(MultiplayerPlayer& me, Gun& gun) {
  me.ShootBullet(static_cast<float>(gun.GetDamage()), true, gun.GetShotgunBullets(), &me);
  gun.ConsumeShot();
  ++shotsFired_;
  float wait = gun.GetShootSpeed();
  if (gun.GetThreeRoundBurst()) {
    if (++burstShots_ >= 3) {
      burstShots_ = 0;
      wait += burstPause;
    }
  } else if (gun.GetBoltAction()) {
    wait = std::max(wait, gun.GetBoltReloadTime());
    gun.boltLoaded = true;
  } else if (!gun.GetFullAuto()) {
    wait = std::max(wait, triggerPullTime);
  }
  fireTimer_ = wait;
}

}  // namespace game
