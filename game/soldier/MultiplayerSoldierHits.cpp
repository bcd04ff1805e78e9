// Shots and knife strikes resolved on the server: every other soldier is
// moved back to where the attacker saw it, the rays are cast, the damage is
// applied and everybody is moved back, all within one call.
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/HitRay.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/MultiplayerSoldier.h"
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

// Every existing soldier of the match except `except`, moved back by lag.
std::vector<MultiplayerSoldier*> RewindOthers(SoldierMatch* m, const MultiplayerSoldier* except, double lag) {
  std::vector<MultiplayerSoldier*> moved;
  if (!m) return moved;
  for (MultiplayerSoldier* s : m->GetPlayersAndBots()) {
    if (!s || s == except) continue;
    s->RewindPosition(lag);
    moved.push_back(s);
  }
  return moved;
}

void UnRewind(const std::vector<MultiplayerSoldier*>& moved) {
  for (MultiplayerSoldier* s : moved) s->UnRewindPosition();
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
  const std::vector<MultiplayerSoldier*> moved =
      lag > 0 ? RewindOthers(m, shooter, lag) : std::vector<MultiplayerSoldier*>{};
  bool hit = false;
  const bool isShotgun = totalBullets != 1;
  // Nothing moves between the pellets of one shot: one update serves all.
  // A shot nobody rewound (a bot's: it fires on the host's own time) sees
  // the soldiers where this frame's physics placed them, so a hundred bots
  // firing do not each bring every collider up to date.
  if (moved.empty())
    HitRay::SyncPhysicsOncePerFrame(world());
  else
    HitRay::SyncPhysics(world());
  for (std::int32_t i = 0; i < totalBullets; ++i)
    hit |= shooter->CastBullet(wasAiming, additionalSpread, damage, playerDamageMultiplier, isShotgun);
  UnRewind(moved);
  if (!moved.empty()) HitRay::SyncPhysics(world());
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
      HitRay::Cast(world(), origin, rotation * engine::math::kForward, kBulletReach, HitRay::BulletMask(),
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
  // Always, also for lag 0: everybody goes to its newest sample before now.
  const std::vector<MultiplayerSoldier*> moved = RewindOthers(m, attacker, lag);
  HitRay::SyncPhysics(world());
  bool hit = false;
  if (engine::GameObject* camera = attacker->mainCamera.get()) {
    engine::Transform& t = camera->transform();
    const engine::Quat saved = t.localRotation();
    hit |= attacker->MeleeRaycast();
    t.Rotate({0, kMeleeTurn, 0});
    hit |= attacker->MeleeRaycast();
    t.Rotate({0, -2 * kMeleeTurn, 0});
    hit |= attacker->MeleeRaycast();
    t.SetLocalRotation(saved);
  }
  UnRewind(moved);
  if (m && m->IsGameStarted() && m->GetGameMode() == ToInt(GameMode::Survival)) m->AlertBotsToMelee(*attacker);
  HitRay::SyncPhysics(world());
  return hit;
}

bool MultiplayerSoldier::MeleeRaycast() {
  SoldierMatch* m = match();
  engine::GameObject* camera = mainCamera.get();
  if (!m || !m->IsGameStarted() || !camera) return false;
  engine::RaycastHit h;
  if (!HitRay::Cast(world(), camera->transform().position(), camera->transform().forward(), kMeleeReach,
                    HitRay::DefaultMask(), &transform(), &h))
    return false;
  BodyPartCollider* zone = HitRay::Zone(h);
  if (!zone || zone->bodyPart == ToInt(BodyPart::Vehicle)) return false;
  MultiplayerSoldier* victim = Owner(*zone);
  return victim && victim->LoseHealth(this, kMeleeDamage, false, true);
}

}  // namespace game
