// The bot's life cycle, its difficulty, its weapon choice and its calls.
#include "game/bots/MultiplayerBot.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/net/NetProtocol.h"
#include "engine/sensors/LineOfSightSensor.h"
#include "engine/sensors/RangeSensor.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/SoldierMatch.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "game/world/types/GameMode.h"

namespace game {

namespace {
// The initialiser is there for its call, which declares the class to the network protocol during
// static initialisation; nothing reads the value.
[[maybe_unused]] const bool kDeclared = engine::net::NetProtocol::Declare<MultiplayerBot>();

constexpr float kSpawnImmunity = 1;

bool InSurvival(const SoldierMatch* m) { return m && m->GetGameMode() == ToInt(GameMode::Survival); }
}  // namespace

MultiplayerBot::Difficulty MultiplayerBot::DifficultyFor(std::int32_t botDifficulty, bool survival) {
  struct Row {
    float multiplier, spread, survivalFactor;
  };
  static constexpr Row kRows[] = {{0.15f, 3, 0.1f}, {0.25f, 2, 0.09f}, {0.5f, 1, 0.07f}, {1.0f, 0, 0.05f}};
  if (botDifficulty < 0 || botDifficulty > 3) return {0.3f, 2};
  const Row& r = kRows[botDifficulty];
  return {survival ? r.multiplier * r.survivalFactor : r.multiplier, r.spread};
}

void MultiplayerBot::OnCreate() {
  MultiplayerSoldier::OnCreate();
  playerDamageMultiplier = 0.3f;
  extraBulletSpread = 2;
  targetDistance = kNoTarget;
  detectionRange = 20;
}

// The server's first activation, when the match spawns the bot with its
// name, team and juggernaut flag set.
void MultiplayerBot::OnStartServer() {
  // A repeated start would otherwise launch a second respawn routine.
  if (activatedOnce_) return;
  activatedOnce_ = true;
  // Must come before RespawnBot, whose routine fills health from maxHealth.
  if (isJuggernaut) SetAsJuggernaut();
  SoldierMatch* m = match();
  // Without a match, -1 selects the fallback values.
  const Difficulty d = DifficultyFor(m ? m->GetBotDifficulty() : -1, InSurvival(m));
  playerDamageMultiplier = d.playerDamageMultiplier;
  extraBulletSpread = d.extraBulletSpread;
  RespawnBot(0);
}

void MultiplayerBot::OnStartClient() {
  MultiplayerSoldier::OnStartClient();
  if (animator) StartRoutine(WaitSetupClient());
}

// The gun id may still be empty when the client starts, so this waits frame by frame until it
// arrives. The animator is tested again because it may have gone during the wait. Storing the id
// in primaryGun also keeps ClientFrame from changing to the same gun again.
engine::Routine MultiplayerBot::WaitSetupClient() {
  while (currentGunId->empty()) co_await engine::NextFrame{};
  if (!animator) co_return;
  animator->primaryGun.gunId = currentGunId;
  animator->ChangeWeapon(currentGunId.get(), currentAttachmentId, currentSkinId, true);
  animator->SetTeam(team);
  animator->UpdateTeam(false);
}

engine::Transform* MultiplayerBot::GetRaycastRotater() const {
  engine::GameObject* r = raycastRotater.get();
  return r ? &r->transform() : nullptr;
}

const engine::Transform* MultiplayerBot::AimPivot() const { return GetRaycastRotater(); }

void MultiplayerBot::ServerRespawnBot() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::ServerRespawnBot()");
    return;
  }
  RespawnBot(0);
}

void MultiplayerBot::RespawnBot(float time) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::RespawnBot(float)");
    return;
  }
  StartRoutine(RespawnRoutine(time));
}

// The weapon is chosen first because the animator, the magazine size and the clients' view all
// depend on the current gun. A time of 0 skips the wait without suspending; otherwise the wait
// ends on the first frame at or past the time.
engine::Routine MultiplayerBot::RespawnRoutine(float time) {
  float waited = 0;
  while (waited < time) {
    co_await engine::NextFrame{};
    waited += world().time().deltaTime;
  }
  SoldierMatch* m = match();
  if (InSurvival(m))
    PickSurvivalWeapon(m->GetSurvivalWave());
  else
    PickNewWeapon();
  dying = false;
  health = maxHealth;
  immunityTimer = kSpawnImmunity;
  lastDamageTimer = 0;
  const engine::Vec3 point = FindSpawnpoint();
  if (animator) animator->Respawn(point, currentGunId.get(), currentAttachmentId, currentSkinId, true, true, 0);
  transform().SetPosition(point);
  SetPositionToNavigationMesh();
  // Warps to the position after it was put on the mesh, not to the raw spawn point, so that agent
  // and body agree.
  if (engine::NavAgent* nav = navigator.get(); nav && nav->enabled()) nav->Warp(transform().position());
  // Restarts the stuck check from here, or the jump from the place of death would count as
  // movement.
  lastPosition_ = transform().position();
  stuckTimer_ = 0;
  if (const Gun* g = CurrentGunTemplate()) magBullets = g->GetMagSize();
  RpcRespawnBot(point);
  initialized = true;
}

void MultiplayerBot::KillBot() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::KillBot()");
    return;
  }
  // A second kill while dying would count another death and start another respawn or destroy
  // routine.
  if (dying) return;
  dying = true;
  health = 0;
  deaths = deaths + 1;
  SoldierMatch* m = match();
  if (m) m->ServerUpdateStats();
  if (animator) animator->Die();
  RpcKillBot();
  // Survival bots do not come back: the object is destroyed after kRespawnDelay, the same 5
  // seconds after which other modes respawn it.
  if (InSurvival(m))
    DestroyBot();
  else
    RespawnBot(kRespawnDelay);
}

void MultiplayerBot::DestroyBot() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::DestroyBot()");
    return;
  }
  StartRoutine(DestroyRoutine());
}

engine::Routine MultiplayerBot::DestroyRoutine() {
  co_await engine::WaitSeconds{kRespawnDelay};
  // The match forgets destroyed bots by their handles.
  world().Destroy(gameObject());
  if (SoldierMatch* m = match()) m->ServerUpdateStats();
}

void MultiplayerBot::SetAsJuggernaut() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::SetAsJuggernaut()");
    return;
  }
  // Raising maxHealth as well makes the 750 last, since each respawn refills health from it.
  maxHealth = kJuggernautHealth;
  health = kJuggernautHealth;
  RpcSetAsJuggernaut();
}

void MultiplayerBot::StunBot() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::StunBot()");
    return;
  }
  StartRoutine(BotStunTimer());
}

engine::Routine MultiplayerBot::BotStunTimer() {
  stunned = true;
  co_await engine::WaitSeconds{3.5f};
  stunned = false;
}

// While canPathfind is false TryPathfindTarget returns early, so an accepted destination stands
// for 2 seconds.
engine::Routine MultiplayerBot::NewTargetDelay() {
  canPathfind = false;
  co_await engine::WaitSeconds{2};
  canPathfind = true;
}

engine::Routine MultiplayerBot::PathFindingDelay(float delay) {
  stopPathFinding = true;
  co_await engine::WaitSeconds{delay};
  stopPathFinding = false;
}

engine::Routine MultiplayerBot::EnableAIBehavior() {
  // A draw of 0 starts the decisions at once and a draw of 1 a second later, which spreads out
  // bots that start together.
  const int wait = world().random().UniformInt(0, 1);
  if (wait > 0) co_await engine::WaitSeconds{static_cast<float>(wait)};
  AIStarted = true;
}

void MultiplayerBot::TryPathfindTarget(MultiplayerSoldier& soldier) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::TryPathfindTarget(MultiplayerSoldier)");
    return;
  }
  engine::NavAgent* nav = navigator.get();
  if (!nav || !nav->isOnNavMesh() || !canPathfind) return;
  // The delay starts only when the agent accepts the destination; after a refusal the next call
  // may try again.
  if (nav->SetDestination(soldier.transform().position())) StartRoutine(NewTargetDelay());
}

// Weapon choice.

const Gun* MultiplayerBot::CurrentGunTemplate() const {
  // Null means no controller, no gun chosen yet or an id the catalog does not know, so callers
  // must test it; RespawnRoutine then leaves magBullets as it was.
  GameController* gc = GameController::instance(world());
  if (!gc || currentGunId->empty()) return nullptr;
  auto it = gc->gunsDict.find(currentGunId.get());
  return it == gc->gunsDict.end() ? nullptr : it->second;
}

// Each gun that is neither a pistol nor an HMG is equally likely. With no such gun the current one
// stays, and the warning is logged once instead of at each respawn.
void MultiplayerBot::PickNewWeapon() {
  GameController* gc = GameController::instance(world());
  if (!gc) return;
  std::vector<const Gun*> eligible;
  for (const Gun* g : gc->gunTemplates)
    if (g && !g->GetIsPistol() && !g->GetIsHMG()) eligible.push_back(g);
  if (eligible.empty()) {
    engine::Log::Once(world(), engine::LogLevel::Warning, "bots: the gun catalog offers no rifle; bots keep their gun");
    return;
  }
  SetupNewWeapon(*eligible[world().random().Index(static_cast<int>(eligible.size()))]);
}

// The rules loosen as waves pass. A full-auto gun with damage 40 and shoot speed 0.08, unscoped
// and no pistol, is barred up to wave 8 (by its speed alone in waves 7 and 8) and allowed from
// wave 9. Pistols drop out from wave 10, and scoped guns come in from wave 13.
void MultiplayerBot::PickSurvivalWeapon(std::int32_t w) {
  GameController* gc = GameController::instance(world());
  if (!gc) return;
  std::vector<const Gun*> eligible;
  for (const Gun* g : gc->gunTemplates) {
    if (!g || g->GetIsHMG()) continue;
    // Juggernauts ignore the wave: their guns must be full-auto, with shoot speed at most 0.12 and
    // damage of at least 25.
    if (isJuggernaut) {
      if (g->GetFullAuto() && g->GetShootSpeed() <= 0.12f && g->GetDamage() >= 25) eligible.push_back(g);
      continue;
    }
    const bool excluded = (w <= 4 && g->GetFullAuto()) || (w <= 6 && g->GetDamage() > 35) ||
                          (w < 9 && g->GetShootSpeed() < 0.1f) || (w > 9 && g->GetIsPistol()) ||
                          (w <= 12 && g->GetScoped());
    if (!excluded) eligible.push_back(g);
  }
  // The filters can leave nothing, for example when no gun is strong enough for a juggernaut; the
  // choice then falls back to the general one.
  if (eligible.empty()) {
    PickNewWeapon();
    return;
  }
  SetupNewWeapon(*eligible[world().random().Index(static_cast<int>(eligible.size()))]);
}

// Both sensors take the gun's detection range, so how far the bot notices enemies changes with its
// weapon. The magazine starts full.
void MultiplayerBot::SetupNewWeapon(const Gun& gunTemplate) {
  ChangeWeapon(gunTemplate.gunId, 0, 0);
  detectionRange = gunTemplate.GetDetectionRange();
  if (engine::RangeSensor* r = rangeSensor.get()) r->SetRadius(detectionRange);
  if (engine::LineOfSightSensor* s = losSensor.get()) s->SetMaxDistance(detectionRange);
  magBullets = gunTemplate.GetMagSize();
}

// Combat operations and calls.

void MultiplayerBot::ShootBullet(float damage, bool wasAiming, MultiplayerSoldier* sender, float additionalSpread,
                                 std::int32_t totalBullets) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::ShootBullet(float,bool,MultiplayerSoldier,float,int32)");
    return;
  }
  ServerShootBullet(damage, 0, wasAiming, totalBullets, sender, playerDamageMultiplier, additionalSpread, true);
  // The server's own animator is driven here because ClientShootBullet skips it on the server; on
  // a host the shot would otherwise show twice.
  if (animator) animator->ShootBullet(true);
  RpcShootBullet();
}

void MultiplayerBot::Reload(bool boltReload) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::Reload(bool)");
    return;
  }
  // Only tells the clients to show the reload; magBullets is not changed here.
  RpcReload(boltReload);
}

void MultiplayerBot::ChangeWeapon(const std::string& gunId, std::int32_t attachmentId, std::int32_t skinId) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::ChangeWeapon(string,int32,int32)");
    return;
  }
  currentGunId = gunId;
  currentAttachmentId = attachmentId;
  currentSkinId = skinId;
  RpcChangeWeapon(gunId, attachmentId, skinId);
}

void MultiplayerBot::Grenade(MultiplayerSoldier*) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerBot::Grenade(MultiplayerPlayer)");
    return;
  }
  RpcGrenade();
  engine::Log::NotAvailable(world(), "Grenades");
}

// What the clients show. A server without presentation skips these.

void MultiplayerBot::ClientKillBot() {
  // On a host KillBot has already played the death on this same animator.
  if (animator && !isServer()) animator->Die();
}

void MultiplayerBot::ClientRespawnBot(engine::Vec3 spawnpoint) {
  if (!animator || isServer()) return;
  animator->Respawn(spawnpoint, currentGunId.get(), currentAttachmentId, currentSkinId, true, false, 0.5f);
}

// Has no server test, unlike its neighbours: SetAsJuggernaut does not touch the animator, so a
// host needs this call too.
void MultiplayerBot::ClientSetAsJuggernaut() {
  isJuggernaut = true;
  if (animator) animator->SetJuggernaut();
}

void MultiplayerBot::ClientShootBullet() {
  if (animator && !isServer()) animator->ShootBullet(false);
}

void MultiplayerBot::ClientReload(bool boltLoading) {
  if (animator && !isServer()) animator->Reload(true, boltLoading);
}

void MultiplayerBot::ClientChangeWeapon(std::string gunId, std::int32_t attachmentId, std::int32_t skinId) {
  if (!animator || isServer()) return;
  animator->primaryGun.gunId = currentGunId;
  animator->primaryGun.attachment = currentAttachmentId;
  animator->primaryGun.skin = currentSkinId;
  animator->ChangeWeapon(gunId, attachmentId, skinId, true);
}

void MultiplayerBot::ClientGrenade() {
  if (animator && !isServer()) animator->GrenadeAttack();
}

void MultiplayerBot::ClientFrame() {
  MultiplayerSoldier::ClientFrame();
  // Nothing is copied to the animator until the first respawn has set initialized.
  if (!initialized || !animator) return;
  animator->running = running;
  animator->squatting = squatting;
  animator->aiming = aiming;
  animator->walkAnimationSpeed = walkAnimationSpeed;
  if (playerName.get() != displayedName) displayedName = playerName.get();
  // Compares the synchronised gun id with the one shown, so a client that got no weapon call still
  // changes guns. The id is stored before the change, so this runs once for a new id and not on
  // every frame.
  if (!isServer() && !currentGunId->empty() && currentGunId.get() != animator->primaryGun.gunId) {
    animator->primaryGun.gunId = currentGunId;
    animator->primaryGun.attachment = currentAttachmentId;
    animator->primaryGun.skin = currentSkinId;
    animator->ChangeWeapon(currentGunId.get(), 0, 0, true);
  }
}

}  // namespace game
