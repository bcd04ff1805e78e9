/*
 * Drives the local player once per frame: OnUpdate waits until the player is ready, chooses the
 * class once, refreshes the enemy at intervals and then either fights or walks. Enemy sorts the
 * candidates by distance and InSight tests them against walls. Walk follows the corners that
 * NewGoal lays out, and Fight aims, reloads and calls Fire. The fire, scan, reload and stuck
 * timers carry the state from one frame to the next.
 */
#include "game/soldier/HeadlessFighter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/weapons/Gun.h"
#include "game/world/types/Perk.h"

namespace game {

HeadlessFighter& HeadlessFighter::Add(engine::World& w, MyPlayerPrefs& prefs, int index) {
  static const char* const kPrimaries[] = {"ak47", "m4a1", "mp7", "m870", "svd"};
  // The index wraps round the five guns: 7 gives 7 % 5 = 2, the mp7.
  prefs.SetString("gun1class0", kPrimaries[static_cast<size_t>(index) % std::size(kPrimaries)], false);
  prefs.SetString("gun2class0", "m1911", false);
  // Every other fighter drops a live grenade when it dies, so load runs
  // exercise the explosions too.
  prefs.SetInt("perkclass0", index % 2 ? ToInt(Perk::Martyrdom) : ToInt(Perk::None), false);
  engine::World::CreationScope scope(w);
  return w.CreateObject("HeadlessFighter").AddComponent<HeadlessFighter>();
}

namespace {

constexpr float kChestHeight = 1.25f;
constexpr float kGroundInterval = 0.5f;
constexpr float kCornerReached = 0.4f;
// A walker that has not come 1 m closer in this long chooses another goal.
constexpr float kStuckTime = 4;
constexpr float kEyeHeight = 1.7f;

// Yaw in degrees with 0 along +z and 90 along +x, hence x before z in atan2.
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
  // Runs down in each frame the player is ready, dead or walking too, so a wait after a shot does
  // not hold over into the next fight.
  fireTimer_ -= dt;
  if (!me->CanFight() || me->animator->isDead) {
    hasGoal_ = false;  // a new walk after the respawn
    // Dying abandons a reload under way; otherwise its remainder would go on with the gun held
    // after the respawn.
    reloadTimer_ = 0;
    return;
  }
  // A person takes in the scene a few times a second, not every frame: the
  // enemy chosen at the last look is fought until the next.
  scanTimer_ -= dt;
  MultiplayerSoldier* enemy = enemy_.get();
  // An enemy that can no longer fight or has entered a tank is replaced at once, without waiting
  // for the interval.
  if (scanTimer_ <= 0 || (enemy && (!enemy->CanFight() || enemy->inTank))) {
    scanTimer_ = scanInterval;
    enemy_ = enemy = Enemy(*me);
  }
  if (enemy)
    Fight(*me, *enemy, dt);
  else
    Walk(*me, dt);
}

MultiplayerSoldier* HeadlessFighter::Enemy(const MultiplayerPlayer& me) const {
  // Players and bots alike: bots are soldiers, not players. The nearest
  // first, so only as many sight lines are cast as it takes to find one.
  const engine::Vec3 here = me.transform().position();
  std::vector<std::pair<float, MultiplayerSoldier*>> near;
  for (MultiplayerSoldier* p : world().FindComponents<MultiplayerSoldier>()) {
    if (p == &me || p->team == me.team || !p->CanFight() || p->inTank) continue;
    const float d = engine::math::Distance(p->transform().position(), here);
    if (d < sightRange) near.emplace_back(d, p);
  }
  // Compares distances only, so soldiers at equal distance are not ordered by their pointers.
  std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [d, p] : near)
    if (InSight(me, *p)) return p;
  return nullptr;
}

bool HeadlessFighter::InSight(const MultiplayerPlayer& me, const MultiplayerSoldier& enemy) const {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  // Without physics there is nothing to cast against, so everyone in range counts as seen.
  if (!physics) return true;
  // What a bullet would meet first, soldiers aside.
  static const engine::LayerMask walls =
      ~engine::Layers::Mask({"Ignore Raycast", "Water", "DeadBody", "Players", "Weapons", "PlayerSensor"});
  const engine::Vec3 eye = me.transform().position() + engine::Vec3(0, kEyeHeight, 0);
  const engine::Vec3 chest = enemy.transform().position() + engine::Vec3(0, kChestHeight, 0);
  const float distance = engine::math::Distance(eye, chest);
  // Avoids dividing by a distance of almost zero in the ray's direction below.
  if (distance < 1e-3f) return true;
  engine::RaycastHit hit;
  // The ray ends at the chest, so a hit means that something stands between the two; what lies
  // behind the enemy does not count.
  return !physics->Raycast(eye, (chest - eye) / distance, distance, &hit, walls);
}

// Resets the path and the stuck check together. If no path is found hasGoal_ goes back to false,
// which makes Walk stand still this frame and try another spawn point on the next.
void HeadlessFighter::NewGoal(MultiplayerPlayer& me) {
  const engine::Vec3 here = me.transform().position();
  goal_ = me.FindRandomSpawnpoint();
  hasGoal_ = true;
  corners_.clear();
  corner_ = 0;
  stuckTimer_ = 0;
  lastProgress_ = here;
  if (const engine::NavMesh* nav = world().Get<engine::NavMesh>()) {
    engine::NavPath path = nav->FindPath(here, goal_);
    if (path.status == engine::NavPathStatus::Invalid || path.corners.empty()) {
      hasGoal_ = false;  // another goal next frame
      return;
    }
    corners_ = std::move(path.corners);
    // The path may end somewhere other than the spawn point asked for, so the goal becomes the
    // point it really reaches.
    goal_ = corners_.back();
  } else {
    corners_.push_back(goal_);
  }
}

void HeadlessFighter::Walk(MultiplayerPlayer& me, float dt) {
  engine::Transform& t = me.transform();
  if (!hasGoal_ || corner_ >= corners_.size()) NewGoal(me);
  if (!hasGoal_) return;
  float step = walkSpeed * dt;
  // Distance left over at a corner is spent on the next one. At 3.5 m/s and a 0.2 s frame the step
  // is 0.7 m: with 0.5 m to the corner the first pass moves 0.5, the second finds the corner
  // reached, and the last 0.2 m goes toward the following corner.
  while (corner_ < corners_.size() && step > 0) {
    const engine::Vec3 target = corners_[corner_];
    engine::Vec3 to = target - t.position();
    to.y = 0;
    const float left = glm::length(to);
    if (left <= kCornerReached) {
      ++corner_;
      continue;
    }
    // left is above kCornerReached here, so the divisions by it are sound, and the min keeps a
    // long frame from overshooting the corner.
    const float move = std::min(left, step);
    engine::Vec3 next = t.position() + to / left * move;
    // The corners carry the height; between them the body's own contact
    // with the ground (with physics) evens out the rest.
    next.y = glm::mix(t.position().y, target.y, move / left);
    t.SetPosition(next);
    t.SetEulerAngles({0, YawToward(t.position(), target), 0});
    step -= move;
  }
  if (me.animator->cameraHold) me.animator->cameraHold->transform().SetLocalRotation(engine::math::Identity());
  stuckTimer_ += dt;
  // Progress is measured from the last marked position, not per frame, so pushing to and fro
  // against an obstacle within 1 m does not reset the timer.
  if (engine::math::Distance(t.position(), lastProgress_) > 1) {
    lastProgress_ = t.position();
    stuckTimer_ = 0;
  } else if (stuckTimer_ > kStuckTime) {
    hasGoal_ = false;
  }
  groundTimer_ -= dt;
  if (groundTimer_ <= 0) {
    groundTimer_ = kGroundInterval;
    // With no physics there is no ground contact to correct the height, so the player is put onto
    // the navigation mesh every half second instead.
    if (!engine::PhysicsWorld::Of(world())) me.SetPositionToNavigationMesh();
  }
}

// Stands still and turns the body by yaw only; the camera, when there is one, takes the pitch
// toward the chest. A reload under way comes before everything else the gun could do.
void HeadlessFighter::Fight(MultiplayerPlayer& me, const MultiplayerSoldier& enemy, float dt) {
  engine::Transform& t = me.transform();
  const engine::Vec3 target = enemy.transform().position() + engine::Vec3(0, kChestHeight, 0);
  t.SetEulerAngles({0, YawToward(t.position(), target), 0});
  if (me.animator->cameraHold) me.animator->cameraHold->transform().LookAt(target);

  Gun* gun = me.animator->gun;
  if (!gun) return;
  // Only Fight runs this timer down, so a reload waits while there is no enemy and finishes in the
  // next fight.
  if (reloadTimer_ > 0) {
    reloadTimer_ -= dt;
    if (reloadTimer_ <= 0) gun->CompleteMagazineReload();
    return;
  }
  if (gun->magBullets <= 0) {
    if (gun->totalBullets <= 0) return;
    me.Reload(false);
    // The floor of 0.1 s matters: with a reload time of 0 the timer would never be above 0, the
    // completion above would not run, and Reload would be called again each frame.
    reloadTimer_ = std::max(gun->GetReloadTime(), 0.1f);
    return;
  }
  if (fireTimer_ <= 0) Fire(me, *gun);
}

// Fires one shot and sets the wait for the next by the gun's rule. A burst gun waits its shoot
// speed after shots one and two and burstPause more after the third; burstShots_ keeps its count
// between calls, so a burst cut short goes on with the next enemy.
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
    // The wait already covers working the bolt, so the gun is marked loaded right away.
    wait = std::max(wait, gun.GetBoltReloadTime());
    gun.boltLoaded = true;
  } else if (!gun.GetFullAuto()) {
    wait = std::max(wait, triggerPullTime);
  }
  fireTimer_ = wait;
}

}  // namespace game
