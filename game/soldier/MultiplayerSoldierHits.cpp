// Shots and knife strikes resolved on the server: the other soldiers the
// rays may reach are moved back to where the attacker saw them, the rays
// are cast, the damage is applied and they are moved back, all within one
// call.
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/HitRay.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/soldier/ShotRewind.h"
#include "game/soldier/SoldierMatch.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/Gun.h"
#include "game/world/types/BodyPart.h"
#include "game/world/types/GameMode.h"

namespace game {

namespace {

constexpr float kBaseSpread = 2;
constexpr float kMovingSpread = 1.5f;
constexpr float kRecoilSpread = 1.5f;
constexpr float kAimedSpread = 0.5f;
constexpr float kMeleeTurn = 20;

float PartMultiplier(std::int32_t part) {
  switch (static_cast<BodyPart>(part)) {
    case BodyPart::Legs: return 0.8f;
    case BodyPart::Head: return 1.7f;
    case BodyPart::Arms: return 0.75f;
    default: return 1.0f;
  }
}

MultiplayerSoldier* Owner(const BodyPartCollider& zone) {
  SoldierAnimator* a = zone.animator.get();
  return a ? a->gameObject().GetComponent<MultiplayerSoldier>() : nullptr;
}

// Whether the hit is a hit zone of a soldier the rewind left alone, which
// it now rewinds: that zone stood where the physics world last saw the
// soldier, not where the attacker saw it, and the ray must be cast again.
bool RewoundMore(ShotRewind& rewind, const engine::RaycastHit& hit) {
  BodyPartCollider* zone = HitRay::Zone(hit);
  MultiplayerSoldier* owner = zone ? Owner(*zone) : nullptr;
  return owner && rewind.Add(*owner);
}

// Casts a ray of a rewound shot.
bool CastRewound(engine::World& world, ShotRewind* rewind, const engine::Vec3& origin, const engine::Vec3& direction,
                 float reach, engine::LayerMask mask, const engine::Transform* shooter, engine::RaycastHit* hit) {
  if (!rewind) return HitRay::Cast(world, origin, direction, reach, mask, shooter, hit);
  // The ray stops at the first solid thing that is not a hit zone (a wall,
  // a vehicle) wherever the soldiers stand: only those near the ray up to
  // there can be hit, and only they are rewound. Rewinding moves nothing
  // that stops this part of the ray, so it is cast once, and only the hit
  // zones in front of its hit are looked at again.
  engine::RaycastHit obstacle;
  const bool blocked = HitRay::CastPastZones(world, origin, direction, reach, mask, shooter, &obstacle);
  const float covered = blocked ? obstacle.distance : reach;
  rewind->Cover(origin, origin + engine::math::Normalized(direction) * covered, 0);
  bool found = HitRay::CastZones(world, origin, direction, reach, covered, mask, shooter, hit);
  while (found && RewoundMore(*rewind, *hit))
    found = HitRay::CastZones(world, origin, direction, reach, covered, mask, shooter, hit);
  if (found || !blocked) return found;
  *hit = obstacle;
  // A soldier's hit zone that is an ordinary collider: the whole ray again,
  // as often as it meets one of a soldier not yet rewound.
  while (RewoundMore(*rewind, *hit))
    if (!HitRay::Cast(world, origin, direction, reach, mask, shooter, hit, true)) return false;
  return true;
}

}  // namespace

bool MultiplayerSoldier::ServerShootBullet(float damage, double lag, bool wasAiming, std::int32_t totalBullets,
                                           MultiplayerSoldier* sender, float playerDamageMultiplier,
                                           float additionalSpread, bool /*isBot: bots aim with the same mount*/) {
  if (!isServer()) {
    engine::Log::ServerNotActive(
        "bool MultiplayerSoldier::ServerShootBullet(float,double,bool,int32,MultiplayerSoldier,float,float,bool)");
    return false;
  }
  MultiplayerSoldier* shooter = sender ? sender : this;
  // A soldier that is down fires no more, whatever its client says.
  if (!shooter->CanFight()) return false;
  SoldierMatch* m = match();
  bool hit = false;
  const bool isShotgun = totalBullets != 1;
  // A rewound shot brings into the physics world only the soldiers it moves
  // back (and puts back); every other object stands where the last physics
  // step put it. A shot nobody rewinds (a bot's: it fires on the host's own
  // time) brings the hit zones of the soldiers near its rays up to date where
  // they stand, and the rest of the physics world at most once a frame.
  if (lag <= 0) HitRay::SyncPhysicsOncePerFrame(world());
  {
    ShotRewind rewind(m, *shooter, lag, engine::PhysicsWorld::Of(world()), shooter->rewindStorage_,
                      lag > 0 ? ShotRewind::Mode::Rewind : ShotRewind::Mode::InPlace);
    shooter->rewind_ = &rewind;
    for (std::int32_t i = 0; i < totalBullets; ++i)
      hit |= shooter->CastBullet(wasAiming, additionalSpread, damage, playerDamageMultiplier, isShotgun);
    shooter->rewind_ = nullptr;
  }
  if (m && m->IsGameStarted()) m->AlertBotsToShot(*shooter);
  return hit;
}

bool MultiplayerSoldier::BulletRaycast(bool wasAiming, bool /*isBot*/, float additionalSpread, float damage,
                                       float playerDamageMultiplier, bool isShotgun) {
  HitRay::SyncPhysics(world());
  return CastBullet(wasAiming, additionalSpread, damage, playerDamageMultiplier, isShotgun);
}

bool MultiplayerSoldier::CastBullet(bool wasAiming, float additionalSpread, float damage, float playerDamageMultiplier,
                                    bool isShotgun) {
  Gun* gun = animator ? animator->gun : nullptr;
  // The aiming point: the camera mount (a bot aims with the same mount). A
  // machine that holds no gun model for this soldier (a dedicated server)
  // fires from there too.
  const engine::GameObject* mount = animator && animator->cameraHold ? animator->cameraHold.get() : mainCamera.get();
  const engine::GameObject* anchor = gun && gun->raycastAnchor ? gun->raycastAnchor.get() : mount;

  engine::Vec3 origin = transform().position();
  engine::Quat rotation = transform().rotation();
  // A bot's every shot is a ray from its aiming pivot, so what it fires at
  // is what it turned toward, wherever its gun model points.
  const engine::Transform* pivot = AimPivot();
  if (pivot) {
    origin = pivot->position();
    rotation = pivot->rotation();
  }
  if (!wasAiming || isShotgun) {
    float spread = additionalSpread + kBaseSpread;
    if (walkAnimationSpeed > 0 || (animator && animator->walkAnimationSpeed > 0)) spread *= kMovingSpread;
    if (animator && animator->currentZRecoil > 0) spread *= kRecoilSpread;
    if (wasAiming) spread *= kAimedSpread;
    engine::Random& r = world().random();
    const float x = r.UniformFloat(-spread, spread);
    const float y = r.UniformFloat(-spread, spread);
    const float z = r.UniformFloat(-spread, spread);
    if (anchor && !pivot) {
      origin = anchor->transform().position();
      rotation = anchor->transform().rotation();
    }
    // Turning the anchor about its own axes, read without moving it.
    rotation = rotation * engine::math::Euler(x, y, z);
  } else if (mount && !pivot) {
    origin = mount->transform().position();
    rotation = mount->transform().rotation();
  }

  bool hit = false;
  SoldierMatch* m = match();
  engine::RaycastHit h;
  if (m && m->IsGameStarted() &&
      CastRewound(world(), rewind_, origin, rotation * engine::math::kForward, kBulletReach, HitRay::BulletMask(),
                  &transform(), &h)) {
    if (BodyPartCollider* zone = HitRay::Zone(h)) {
      if (zone->bodyPart == ToInt(BodyPart::Vehicle)) {
        if (TankController* tank = zone->tank.get()) {
          tank->TakeDamage(damage * (tank->IsPlane() ? 1.0f : 0.5f), this);
          hit = true;
        }
      } else if (MultiplayerSoldier* victim = Owner(*zone)) {
        const float amount = PartMultiplier(zone->bodyPart) * damage;
        TankController* seat = victim->currentTank;
        if (victim->inTank && seat) {
          seat->TakeDamage(amount, this);
          hit = true;
        } else {
          const bool human = dynamic_cast<MultiplayerPlayer*>(victim) != nullptr;
          hit = victim->LoseHealth(this, human ? amount * playerDamageMultiplier : amount, false, false);
        }
      }
    }
  }
  if (gun) gun->ResetRaycastRotation();
  return hit;
}

bool MultiplayerSoldier::ServerMelee(double lag, MultiplayerSoldier* sender) {
  if (!isServer()) {
    engine::Log::ServerNotActive("bool MultiplayerSoldier::ServerMelee(double,MultiplayerSoldier)");
    return false;
  }
  MultiplayerSoldier* attacker = sender ? sender : this;
  if (!attacker->CanFight()) return false;
  SoldierMatch* m = match();
  bool hit = false;
  {
    // Always, also for lag 0: whoever the knife can reach goes to its
    // newest sample before now.
    ShotRewind rewind(m, *attacker, lag, engine::PhysicsWorld::Of(world()), attacker->rewindStorage_);
    attacker->rewind_ = &rewind;
    if (engine::GameObject* camera = attacker->mainCamera.get()) {
      engine::Transform& t = camera->transform();
      const engine::Vec3 eye = t.position();
      rewind.Cover(eye, eye, kMeleeReach);
      const engine::Quat saved = t.localRotation();
      hit |= attacker->MeleeRaycast();
      t.Rotate({0, kMeleeTurn, 0});
      hit |= attacker->MeleeRaycast();
      t.Rotate({0, -2 * kMeleeTurn, 0});
      hit |= attacker->MeleeRaycast();
      t.SetLocalRotation(saved);
    }
    attacker->rewind_ = nullptr;
  }
  if (m && m->IsGameStarted() && m->GetGameMode() == ToInt(GameMode::Survival)) m->AlertBotsToMelee(*attacker);
  return hit;
}

bool MultiplayerSoldier::MeleeRaycast() {
  SoldierMatch* m = match();
  engine::GameObject* camera = mainCamera.get();
  if (!m || !m->IsGameStarted() || !camera) return false;
  engine::RaycastHit h;
  if (!CastRewound(world(), rewind_, camera->transform().position(), camera->transform().forward(), kMeleeReach,
                   HitRay::DefaultMask(), &transform(), &h))
    return false;
  BodyPartCollider* zone = HitRay::Zone(h);
  if (!zone || zone->bodyPart == ToInt(BodyPart::Vehicle)) return false;
  MultiplayerSoldier* victim = Owner(*zone);
  return victim && victim->LoseHealth(this, kMeleeDamage, false, true);
}

}  // namespace game
