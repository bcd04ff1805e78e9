/*
 * Runs a human player's soldier on the machines that hold a copy of it. Start-up splits the
 * copies: the local player gets its controller and camera, while remote ones are switched to being
 * moved by replication. The owning client then sends commands whose server handlers check the
 * request before they write synced fields or start a call to the clients. Frame work follows the
 * same split, with healing on the server, HUD and death checks on the owner, and animation flags
 * and the name plate on remote copies. Gun, name and feed refusals share one log limiter, so a
 * repeated bad command does not fill the log.
 */
#include "game/soldier/MultiplayerPlayer.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/physics/RigidBody.h"
#include "game/localisation/PlayerText.h"
#include "game/localisation/TextLabel.h"
#include "game/localisation/Translator.h"
#include "game/match/text/FeedText.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/PlayerHud.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/ActionSource.h"
#include "game/soldier/LocalDisplay.h"
#include "game/soldier/SoldierMatch.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "game/world/types/GameMode.h"

namespace game {

MultiplayerPlayer* MultiplayerPlayer::playerInstance(const engine::World& world) {
  return world.Get<MultiplayerPlayer>();
}

void MultiplayerPlayer::OnCreate() { MultiplayerSoldier::OnCreate(); }

void MultiplayerPlayer::OnEnable() {
  MultiplayerSoldier::OnEnable();
  // The base class runs on every enabling, but the input lookup is tried once. If there was no
  // GameController at that moment, inputs stays null, which OwnerFrame allows for.
  if (activatedOnce_) return;
  activatedOnce_ = true;
  if (GameController* gc = GameController::instance(world())) inputs = gc->gameObject().GetComponent<ActionSource>();
}

void MultiplayerPlayer::OnDestroy() {
  // Remote copies are destroyed too, so the slot is cleared only when it holds this very object;
  // otherwise another player leaving would wipe the local player's entry.
  if (playerInstance(world()) == this) world().Set<MultiplayerPlayer>(nullptr);
}

void MultiplayerPlayer::OnStartLocalPlayer() {
  if (LocalDisplay* display = world().Get<LocalDisplay>()) {
    display->SetTargetFrameRate(kLocalFrameRate);
    MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
    // Shadows need a stored value of exactly 1; missing preferences turn them off.
    display->SetSunShadows(prefs && prefs->GetInt("useShadow") == 1);
  }
  if (engine::Component* c = controller.get()) c->SetEnabled(true);
  if (engine::GameObject* cam = mainCamera.get()) cam->SetActive(true);
}

// Undoes for a remote copy what OnStartLocalPlayer turns on, so that one machine does not end up
// with several active player cameras and controllers.
void MultiplayerPlayer::SetUpRemoteCopy() {
  if (engine::GameObject* cam = mainCamera.get()) cam->SetActive(false);
  if (animator) {
    if (animator->cameraHold) animator->cameraHold->SetActive(false);
    animator->isPlayer = false;
  }
  if (engine::Component* c = controller.get()) c->SetEnabled(false);
  // Moved only by replication.
  if (auto* body = gameObject().GetComponent<engine::RigidBody>()) body->SetKinematic(true);
}

void MultiplayerPlayer::OnStartServer() {
  // A dedicated server's copies never belong to a player on this machine.
  if (!isClient()) SetUpRemoteCopy();
  // Makes AcceptOwnerPose the judge of the poses the owner reports. It is registered on every
  // server, dedicated or not.
  if (auto* nt = gameObject().GetComponent<engine::net::NetworkTransform>()) nt->ownerMoveFilter = this;
}

void MultiplayerPlayer::OnStartClient() {
  MultiplayerSoldier::OnStartClient();
  if (isLocalPlayer()) return;
  SetUpRemoteCopy();
  // The gun in hand may not have been set yet when the copy appears, so the rest of the set-up
  // waits in a routine.
  StartRoutine(RemoteSetUp());
}

// Polls once a frame until currentGunId is filled, which happens after the server has accepted a
// gun from the owner. Team, attachment and skin are read after the wait, so they are the values of
// that later moment and not those at spawn.
engine::Routine MultiplayerPlayer::RemoteSetUp() {
  while (currentGunId->empty()) co_await engine::NextFrame{};
  if (!animator) co_return;
  animator->SetTeam(team);
  animator->UpdateTeam(true);
  animator->primaryGun.gunId = currentGunId;
  animator->primaryGun.attachment = currentAttachmentId;
  animator->primaryGun.skin = currentSkinId;
  animator->ChangeWeapon(currentGunId.get(), currentAttachmentId, currentSkinId, false);
}

double MultiplayerPlayer::MeasuredLagMs() const {
  const engine::net::NetworkManager* net = network();
  // rtt is in seconds: 0.08 gives 80 ms. Without a network the delay counts as 0.
  return net ? net->rtt() * 1000.0 : 0.0;
}

void MultiplayerPlayer::ShootBullet(float damage, bool wasAiming, std::int32_t totalBullets, MultiplayerPlayer* sender) {
  // A command needs a running client, so without one the shot is logged and dropped here.
  if (!network() || !network()->isClientActive()) {
    engine::Log::ClientNotActive("void MultiplayerPlayer::ShootBullet(float,bool,int32,MultiplayerPlayer)");
    return;
  }
  CmdShootBullet(damage, MeasuredLagMs(), wasAiming, totalBullets, sender);
}

void MultiplayerPlayer::Melee(MultiplayerPlayer* sender) {
  if (!network() || !network()->isClientActive()) {
    engine::Log::ClientNotActive("void MultiplayerPlayer::Melee(MultiplayerPlayer)");
    return;
  }
  CmdMelee(MeasuredLagMs(), sender);
}

void MultiplayerPlayer::BindSceneTransform() {
  if (animator && animator->gun) animator->SetupWeapon(*animator->gun);
}

// ---------------------------------------------------------------- per frame

void MultiplayerPlayer::ServerFrame() {
  MultiplayerSoldier::ServerFrame();
  // Healing waits for initialisation, as the client's frame work does.
  if (initialized) ServerHealing();
}

void MultiplayerPlayer::ClientFrame() {
  MultiplayerSoldier::ClientFrame();
  if (!initialized) return;
  if (isLocalPlayer())
    OwnerFrame();
  else
    RemoteClientFrame();
}

void MultiplayerPlayer::OwnerFrame() {
  PlayerHud* hud = world().Get<PlayerHud>();
  MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  TankController* tank = currentTank;
  // A seated soldier follows the seat frame by frame. Only the yaw is taken from the seat; pitch
  // and roll stay the soldier's own.
  if (inTank && tank && tank->playerSlot) {
    const engine::Transform& seat = tank->playerSlot->transform();
    const engine::Vec3 e = transform().eulerAngles();
    transform().SetEulerAngles({e.x, seat.eulerAngles().y, e.z});
    transform().SetPosition(seat.position());
  }
  // Set every frame from inTank, so leaving the tank brings the collider back without a separate
  // step.
  if (animator && animator->playerPhysicalCollider) animator->playerPhysicalCollider->SetActive(!inTank);

  if (prefs && prefs->GetInt("showPing") == 1) {
    // The text is rebuilt when the timer runs out, then left for a random 1 to 2.5 seconds so it
    // stays readable. A frame of 0.02 s shows as 50fps; a zero deltaTime shows 0 instead of
    // dividing by it.
    if (showPingTimer <= 0) {
      const float dt = world().time().deltaTime;
      const int fps = dt > 0 ? static_cast<int>(1.0f / dt) : 0;
      if (hud)
        hud->SetPingText(std::to_string(fps) + "fps, " + std::to_string(static_cast<int>(MeasuredLagMs())) + "ms");
      showPingTimer = world().random().UniformFloat(1.0f, 2.5f);
    } else {
      showPingTimer -= world().time().deltaTime;
    }
  } else if (hud) {
    hud->SetPingText("");
  }

  TurnKillsIntoExperience();
  if (hud) hud->SetHealth(static_cast<float>(health / maxHealth));

  const GunInfo* primary = animator ? &animator->primaryGun : nullptr;
  const std::string gun = primary ? primary->gunId : std::string();
  const std::int32_t att = primary ? primary->attachment : 0, skin = primary ? primary->skin : 0;
  // The owner reports its own death when it sees health at or below zero. The dying flag is what
  // stops the request from being repeated on later frames.
  if (health <= 0 && !dying) KillPlayer(false, gun, att, skin);
  // The key is ignored while the HUD is paused; with no HUD the game counts as not paused.
  if (inputs && inputs->WasPressedThisFrame("Suicide") && !dying && !(hud && hud->IsPaused()))
    KillPlayer(true, gun, att, skin);
}

void MultiplayerPlayer::RemoteClientFrame() {
  if (animator) {
    // The owner's SetRunning, SetSquatting, SetAiming and SetWalkAnimationSpeed commands write
    // these values on the server; here they are handed to the animator each frame.
    animator->running = running;
    animator->squatting = squatting;
    animator->aiming = aiming;
    animator->walkAnimationSpeed = walkAnimationSpeed;
  }
  if (engine::GameObject* plate = nameDisplay.get())
    if (auto* label = plate->GetComponent<TextLabel>())
      label->SetText("<mark=#00000033 padding=\"20,20,0,0\">" + FeedText::DecorateName(ServerNameText(), team) +
                     "</mark>");
}

// ---------------------------------------------------------------- commands (server)

std::string MultiplayerPlayer::CleanName(std::string_view name) {
  // Runs on the owner before sending and again in ServerSetName, so cleaning a cleaned name must
  // change nothing, or the join message would no longer match.
  std::string clean = PlayerText::Clean(name, kMaxNameBytes);
  return clean.empty() ? Translator::PrepareTranslate("Player") : clean;
}

void MultiplayerPlayer::Refuse(std::string_view kind, std::string_view command, const std::string& reason) {
  // The limit goes by kind, not by command: after a "gun" refusal from SetGunID, one from
  // ChangeWeapon is silent too.
  if (refusals_.Seen(kind)) return;
  refusals_.Warning(kind, "refused " + std::string(command) + " from player '" + PlayerText::ForLog(playerName.get()) +
                              "' (connection " + std::to_string(connectionToClient()) + "): " + reason +
                              "; further refusals of this kind from this connection are not logged");
}

// Only guns of the host's catalog are relayed; a loadout slot takes only its
// own kind of gun (pistols are secondary guns, the mounted gun is in no
// loadout).
bool MultiplayerPlayer::AcceptGun(const std::string& gunId, GunSlot slot, std::string_view command) {
  // With no GameController, or an id the catalog lacks, gun stays null and the request is refused.
  const GameController* gc = GameController::instance(world());
  const Gun* gun = nullptr;
  if (gc)
    if (auto it = gc->gunsDict.find(gunId); it != gc->gunsDict.end()) gun = it->second;
  const std::string quoted = "gun id '" + PlayerText::ForLog(gunId) + "'";
  if (!gun) {
    Refuse("gun", command, quoted + " is not in the gun catalog");
    return false;
  }
  // The gun in hand may be any catalog gun, the mounted one included, so the slot rules below are
  // skipped.
  if (slot == GunSlot::InHand) return true;
  if (gun->GetIsHMG()) {
    Refuse("gun", command, quoted + " is the mounted gun, which no loadout holds");
    return false;
  }
  // The two sides must agree. A pistol for Primary compares true with false and is refused; a
  // rifle for Secondary compares false with true and is refused as well.
  if (gun->GetIsPistol() != (slot == GunSlot::Secondary)) {
    Refuse("gun", command, quoted + (slot == GunSlot::Primary ? " is a pistol, not a primary gun" : " is not a pistol"));
    return false;
  }
  return true;
}

void MultiplayerPlayer::ServerSetPerk(Perk p) { currentPerk = ToInt(p); }

void MultiplayerPlayer::ServerPrepareChangeClass(std::int32_t cls, std::string gun, std::int32_t attachment,
                                                 std::int32_t skin, Perk perk) {
  // Checked before anything is written, so a refusal leaves the earlier pending class whole.
  if (!AcceptGun(gun, GunSlot::Primary, "PrepareChangeClass")) return;
  newClass = cls;
  newPerk = ToInt(perk);
  newGun = gun;
  newAttachment = attachment;
  newSkin = skin;
}

void MultiplayerPlayer::ServerSetGunID(std::string gun, std::int32_t attachment, std::int32_t skin) {
  if (!AcceptGun(gun, GunSlot::InHand, "SetGunID")) return;
  currentAttachmentId = attachment;
  currentSkinId = skin;
  currentGunId = gun;
}

// Each slot is taken or refused on its own.
void MultiplayerPlayer::ServerSetAllGunsId(std::string primary, std::int32_t pAttachment, std::int32_t pSkin,
                                           std::string secondary, std::int32_t sAttachment, std::int32_t sSkin) {
  if (AcceptGun(primary, GunSlot::Primary, "SetAllGunsId")) {
    primaryGun = primary;
    primaryAttachment = pAttachment;
    primarySkin = pSkin;
  }
  if (AcceptGun(secondary, GunSlot::Secondary, "SetAllGunsId")) {
    secondaryGun = secondary;
    secondaryAttachment = sAttachment;
    secondarySkin = sSkin;
  }
}

// The feed takes from a client only its own join message, once, after its
// name: the server composes it from the name it holds, so a client can
// neither forge another event nor bring its own mark-up.
void MultiplayerPlayer::ServerAddMessage(std::string text) {
  SoldierMatch* m = match();
  // Without a match the request is dropped before joinAnnounced_ is touched, so the message can
  // still be added later.
  if (!m) return;
  if (joinAnnounced_) {
    Refuse("feed message", "CmdAddMessage", "the join message was already added");
    return;
  }
  const std::string joined = FeedText::JoinedMessage(playerName.get(), team);
  // The text must equal the server's own line exactly, which makes SetName a required first step
  // and ties the message to the team the server holds.
  if (!nameSet_ || text != joined) {
    Refuse("feed message", "CmdAddMessage", "only the player's own join message is accepted, after its name");
    return;
  }
  // Set only on acceptance; a mismatched text does not use up the single message.
  joinAnnounced_ = true;
  m->AddMessage(joined);
}

// The name is set once per join; later names would only flood the boards.
void MultiplayerPlayer::ServerSetName(std::string name) {
  if (nameSet_) {
    Refuse("name", "SetName", "the name was already set");
    return;
  }
  nameSet_ = true;
  playerName = CleanName(name);
  if (SoldierMatch* m = match()) m->ServerUpdateStats();
}

void MultiplayerPlayer::ServerChangeWeapon(std::string gunId, std::int32_t attachmentId, std::int32_t skinId) {
  if (!AcceptGun(gunId, GunSlot::InHand, "ChangeWeapon")) return;
  currentGunId = gunId;
  currentAttachmentId = attachmentId;
  currentSkinId = skinId;
  // The call switches the gun on clients already present, while the synced fields above serve
  // copies created later, through RemoteSetUp.
  RpcChangeWeapon(gunId, attachmentId, skinId, false);
}

// A command naming another player as its sender is ignored without a reply,
// and so is every attack of a soldier that is down.
void MultiplayerPlayer::ServerCmdMelee(double lag, MultiplayerPlayer* sender) {
  if (sender != this || !CanFight()) return;
  // The hit test runs first because its result is the call's argument. The client's lag is capped
  // before the test uses it.
  RpcMelee(ServerMelee(CapLagToHistory(lag), sender));
}

void MultiplayerPlayer::ServerCmdShootBullet(float damage, double lag, bool wasAiming, std::int32_t totalBullets,
                                             MultiplayerPlayer* sender) {
  // AcceptShot takes its arguments by reference and may adjust them, so it has to run before they
  // reach ServerShootBullet. A wrong sender is turned away before that check.
  if (sender != this || !AcceptShot(damage, lag, totalBullets)) return;
  ClientShootBullet(ServerShootBullet(damage, CapLagToHistory(lag), wasAiming, totalBullets, sender, 1, 0, false));
}

void MultiplayerPlayer::ServerGrenade(MultiplayerPlayer* caller) {
  if (caller != this || !CanFight()) return;
  // Other clients are told to play the throw first; ServerThrow then handles the grenade itself,
  // with false for a grenade and true for a flashbang.
  RpcGrenade();
  ServerThrow(false);
}

void MultiplayerPlayer::ServerFlashbang(MultiplayerPlayer* caller) {
  if (caller != this || !CanFight()) return;
  RpcFlashbang();
  ServerThrow(true);
}

void MultiplayerPlayer::ServerUpdateStats() {
  SoldierMatch* m = match();
  if (!m) return;
  RpcUpdateStats(m->GenerateServerStats());
}

void MultiplayerPlayer::ServerUpdateMessages() {
  if (SoldierMatch* m = match()) RpcUpdateMessages(m->JoinedMessages());
}

}  // namespace game
