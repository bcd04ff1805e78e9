// The server's rules of a player's death, healing, throws and shot checks,
// and the owning client's experience per kill.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "game/match/text/FeedText.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierMatch.h"
#include "game/weapons/ThrownExplosive.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "game/world/types/GameMode.h"
#include "game/world/types/Perk.h"

namespace game {

namespace {

// Shots that may arrive back to back (a burst, or shots bunched by network
// jitter) before the gun's own pace applies again.
constexpr float kShotBurstAllowance = 4;
// Shots may come this much faster than the gun's interval (clock drift).
constexpr float kShotPaceTolerance = 0.9f;

}  // namespace

void MultiplayerPlayer::ServerKillPlayer(bool suicide, std::string, std::int32_t, std::int32_t) {
  if (dying) return;
  if (inTank) {
    // The blast downs the occupant and ejects it; its client reports the
    // death again once it is out.
    if (TankController* tank = currentTank) tank->BlowUp(this);
    return;
  }
  SoldierMatch* m = match();
  dying = true;
  health = 0;
  deaths = deaths + 1;
  if (m) m->ServerUpdateStats();
  if (suicide && m) m->AddMessage(FeedText::DiedMessage(ServerNameText(), team));
  if (currentPerk == ToInt(Perk::Martyrdom)) MartyrdomGrenade();
  RpcKillPlayer();
  if (!m || m->GetGameMode() != ToInt(GameMode::Survival)) RespawnPlayer(kRespawnDelay);
}

void MultiplayerPlayer::MartyrdomGrenade() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerPlayer::MartyrdomGrenade()");
    return;
  }
  const engine::GameObject* held = animator ? animator->heldGrenade.get() : nullptr;
  SpawnExplosive(false, held ? held->transform().position() : transform().position(), engine::math::Identity(), true);
}

void MultiplayerPlayer::ServerThrow(bool isFlashbang) { StartRoutine(ThrowRoutine(isFlashbang)); }

engine::Routine MultiplayerPlayer::ThrowRoutine(bool isFlashbang) {
  float elapsed = 0;
  while (elapsed < kThrowDelay) {
    co_await engine::NextFrame{};
    elapsed += world().time().deltaTime;
  }
  const engine::GameObject* held = nullptr;
  if (animator) held = isFlashbang ? animator->heldFlashbang.get() : animator->heldGrenade.get();
  const engine::GameObject* stomach = animator ? animator->stomach.get() : nullptr;
  SpawnExplosive(isFlashbang, held ? held->transform().position() : transform().position(),
                 stomach ? stomach->transform().rotation() : transform().rotation(), false);
}

engine::GameObject* MultiplayerPlayer::SpawnExplosive(bool isFlashbang, const engine::Vec3& pos,
                                                      const engine::Quat& rot, bool dontThrow) {
  GameController* gc = GameController::instance(world());
  if (!gc) return nullptr;
  const engine::content::TemplateRef& ref = isFlashbang ? gc->flashbangTemplate : gc->grenadeTemplate;
  engine::net::NetworkManager* net = network();
  engine::GameObject* object = nullptr;
  if (net && !ref.name.empty() && net->HasTemplate(ref.name)) {
    object = net->Instantiate(ref.name, pos, rot);
  } else if (ref) {
    object = ref.Instantiate(world());
    if (object) object->transform().SetPositionAndRotation(pos, rot);
  }
  if (!object) {
    engine::Log::Warning(std::string("no ") + (isFlashbang ? "flashbang" : "grenade") + " template to create");
    return nullptr;
  }
  bool primed = false;
  for (const auto& c : object->components())
    if (auto* e = dynamic_cast<ThrownExplosive*>(c.get())) {
      e->Prime(this, dontThrow);
      primed = true;
    }
  // A template without a throwable's behaviour makes an object that only lies there.
  if (!primed) engine::Log::NotAvailable(world(), "Grenades and flashbangs");
  if (net && object->GetComponent<engine::net::NetworkIdentity>()) net->Spawn(*object);
  return object;
}

bool MultiplayerPlayer::AcceptShot(float& damage, double& lag, std::int32_t& totalBullets) {
  if (!CanFight()) return false;
  GameController* gc = GameController::instance(world());
  if (!gc) return false;
  // The catalog is indexed once, when its controller is made, so a gun
  // found in it stays valid while that controller lives.
  if (shotCatalog_.get() != gc || shotGunId_ != currentGunId.get()) {
    const auto it = gc->gunsDict.find(currentGunId.get());
    shotCatalog_ = gc;
    shotGunId_ = currentGunId.get();
    shotGun_ = it == gc->gunsDict.end() ? nullptr : it->second;
  }
  const Gun* gun = shotGun_;
  if (!gun) return false;

  const float most = static_cast<float>(gun->GetDamage());
  damage = std::isfinite(damage) ? std::clamp(damage, 0.0f, most) : 0.0f;
  totalBullets = std::clamp(totalBullets, 0, gun->GetShotgunBullets());
  if (!std::isfinite(lag) || lag < 0) lag = 0;

  const double now = world().time().time;
  const float interval = std::max(gun->GetShootSpeed(), 1e-3f) * kShotPaceTolerance;
  if (lastShotTime_ < 0) {
    shotAllowance_ = kShotBurstAllowance;
  } else {
    shotAllowance_ = std::min(kShotBurstAllowance,
                              shotAllowance_ + static_cast<float>((now - lastShotTime_) / interval));
  }
  lastShotTime_ = now;
  if (shotAllowance_ < 1) return false;
  shotAllowance_ -= 1;
  return true;
}

void MultiplayerPlayer::ServerHealing() {
  const float dt = world().time().deltaTime;
  const bool faster = currentPerk == ToInt(Perk::FasterHealing);
  // A soldier that is down (its client has not reported the death yet)
  // stays down: healing it would bring it back into the fight.
  if (health > 0 && health < maxHealth && !dying && lastDamageTimer <= (faster ? 2.0f : 0.0f))
    health = std::min(maxHealth, health + static_cast<double>(dt) * (faster ? 15.0 : 10.0));
  immunityTimer.CountDown(dt);
  lastDamageTimer.CountDown(dt);
}

void MultiplayerPlayer::TurnKillsIntoExperience() {
  if (kills > deltaKills) {
    std::int32_t gained = kills - deltaKills;
    SoldierMatch* m = match();
    const bool survival = m && m->GetGameMode() == ToInt(GameMode::Survival);
    if (!isServer() && !survival) gained *= 5;
    xpEarnedThisGame += gained;
    if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetInt("xp", prefs->GetInt("xp") + gained);
  }
  deltaKills = kills;
}

}  // namespace game
