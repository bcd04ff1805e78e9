// What every client does when the server's calls arrive on a player. "Owner"
// calls act only on the client whose own player it is; "others" calls skip
// the owner, which already showed the action when it sent the command.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/localisation/Translator.h"
#include "game/match/text/FeedText.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/PlayerHud.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierMatch.h"
#include "game/world/GameController.h"
#include "game/world/MatchMapId.h"
#include "game/world/types/GameMode.h"

namespace game {

namespace {

// Server text can carry translation markers, which each client resolves for itself. Without a
// Translator the text is shown as it came.
std::string Unpack(const engine::World& world, const std::string& text) {
  Translator* t = Translator::Get(world);
  return t ? t->ServerUnpackTranslate(text) : text;
}

}  // namespace

// Turns the owner's copy into the playable soldier: view and map first, then the loadout, then the
// commands that tell the server about it. Copies on other clients return at once and are set up by
// RemoteSetUp instead.
void MultiplayerPlayer::ClientInitializePlayer(std::string mapId, std::int32_t playerTeam) {
  if (!isLocalPlayer()) return;
  if (animator) {
    animator->isPlayer = true;
    animator->SetTeam(playerTeam);
    animator->UpdateTeam(true);
    animator->SetPlayerCameraLayers();
  }
  if (engine::GameObject* cam = minimapCamera.get()) cam->SetActive(true);

  if (MatchMapId* ids = world().Get<MatchMapId>()) ids->SetMatchMapId(mapId);
  GameController* gc = GameController::instance(world());
  if (gc) gc->ChangeMap(mapId);

  MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  GunInfo primary, secondary;
  if (prefs) {
    // The starting loadout is the stored one of class 0. Without preferences both guns keep their
    // default GunInfo values, and those are sent.
    primary.gunId = prefs->GetString("gun1class0");
    primary.attachment = prefs->GetInt("attachment1class0");
    primary.skin = prefs->GetInt("skin1class0");
    secondary.gunId = prefs->GetString("gun2class0");
    secondary.attachment = prefs->GetInt("attachment2class0");
    secondary.skin = prefs->GetInt("skin2class0");
  }
  if (animator) {
    // The owner shows its stored guns directly, without waiting for the server to accept them.
    animator->primaryGun.gunId = primary.gunId;
    animator->primaryGun.attachment = primary.attachment;
    animator->primaryGun.skin = primary.skin;
    animator->secondaryGun.gunId = secondary.gunId;
    animator->secondaryGun.attachment = secondary.attachment;
    animator->secondaryGun.skin = secondary.skin;
  }
  // Two commands with different uses: SetAllGunsId fills the loadout that ClientRespawnPlayer
  // reads, while SetGunID sets the gun in hand, which RemoteSetUp on other machines is waiting
  // for.
  SetAllGunsId(primary.gunId, primary.attachment, primary.skin, secondary.gunId, secondary.attachment,
               secondary.skin);
  SetGunID(primary.gunId, primary.attachment, primary.skin);

  // From here playerInstance finds this player; OnDestroy empties the slot again.
  world().Set<MultiplayerPlayer>(this);
  if (animator) {
    animator->ResetAmmo(true);
    animator->UIUpdateAmmoDisplay();
  }
  ChooseSpawnpoint();

  const std::string name = CleanName(prefs ? prefs->GetString("name") : std::string());
  // SetName must go before CmdAddMessage, since the server refuses a join message while no name is
  // set. Both use the cleaned name, because the server compares the message with one built from
  // its own cleaned copy.
  SetName(name);
  CmdAddMessage(FeedText::JoinedMessage(name, playerTeam));
  if (gc && gc->lobbyCamera) gc->lobbyCamera->SetActive(false);
}

void MultiplayerPlayer::ClientFlashPlayer() {
  if (!isLocalPlayer()) return;
  if (PlayerHud* hud = world().Get<PlayerHud>()) hud->FlashPlayer();
}

void MultiplayerPlayer::ClientResetAmmo() {
  if (!isLocalPlayer() || !animator) return;
  animator->ResetAmmo(false);
  animator->UIUpdateAmmoDisplay();
}

void MultiplayerPlayer::ClientUpdateStats(std::vector<std::string> teamTexts) {
  PlayerHud* hud = world().Get<PlayerHud>();
  if (!hud) return;
  // There is no owner test here: the boards belong to this machine's HUD, so it does not matter
  // whose player object carried the call.
  for (std::string& t : teamTexts) t = Unpack(world(), t);
  hud->ShowBoards(teamTexts);
}

void MultiplayerPlayer::ClientChangeTeam(std::int32_t newTeam, engine::Vec3 spawnpoint) {
  if (!animator) return;
  animator->SetTeam(newTeam);
  animator->UpdateTeam(true);
  // A team change keeps the gun in hand, taken from currentGunId, whereas a normal respawn goes
  // back to the loadout's primary gun. The navigation mesh step follows because Respawn is given
  // the new position.
  animator->Respawn(spawnpoint, currentGunId.get(), currentAttachmentId, currentSkinId, true, false, 0);
  SetPositionToNavigationMesh();
}

void MultiplayerPlayer::ClientUpdateMessages(std::string text) {
  if (PlayerHud* hud = world().Get<PlayerHud>()) hud->ShowFeed(Unpack(world(), text));
}

void MultiplayerPlayer::ClientUpdateServerClock(std::int32_t timeLeft, bool started, GameMode mode,
                                                std::string next, std::int32_t team1Score,
                                                std::int32_t team2Score) {
  SoldierMatch* m = match();
  // The host keeps its own clock state.
  if (m && isClientOnly()) {
    m->CopyGameState(ToInt(mode), started);
  }
  if (PlayerHud* hud = world().Get<PlayerHud>())
    hud->ShowClock(timeLeft, started, ToInt(mode), next, team1Score, team2Score);
}

void MultiplayerPlayer::ClientUpdateServerSurvivalWave(std::int32_t wave, std::int32_t countdown, GameMode mode) {
  SoldierMatch* m = match();
  if (m && isClientOnly()) {
    // The call carries no started flag; a survival wave implies a running game, so true is passed.
    // As with the clock, a host skips the copy.
    m->CopyGameState(ToInt(mode), true);
  }
  if (PlayerHud* hud = world().Get<PlayerHud>()) hud->ShowSurvivalWave(wave, countdown);
}

void MultiplayerPlayer::ClientNewGame(std::string newMap) {
  // Owner only, so that a client with several player copies does not change map once for each. An
  // empty name leaves the map alone.
  if (!isLocalPlayer() || newMap.empty()) return;
  if (GameController* gc = GameController::instance(world())) gc->ChangeMap(newMap);
}

void MultiplayerPlayer::ClientKillPlayer() {
  const SoldierMatch* m = match();
  if (isLocalPlayer() && m && m->GetGameMode() == ToInt(GameMode::Survival))
    if (PlayerHud* hud = world().Get<PlayerHud>()) hud->ShowSurvivalRespawnNotice();
  // Runs on every copy, the owner's included; only the notice above is limited to the owner in
  // Survival.
  if (animator) animator->Die();
}

// The true marks a change at the end of a wave; ClientRespawnPlayer passes false. A class of -1
// means no change.
void MultiplayerPlayer::ClientChangeClass(std::int32_t cls) { TryChangeClass(cls, true); }

void MultiplayerPlayer::ClientRespawnPlayer(engine::Vec3 spawnpoint, std::int32_t cls) {
  // Copied before TryChangeClass runs, so Respawn gets the loadout as it stood when the call
  // arrived, whatever the class change does to these fields.
  const std::string gun = primaryGun.get();
  const std::int32_t attachment = primaryAttachment, skin = primarySkin;
  // Done outside the try block, so a failed respawn step cannot leave the owner behind the loading
  // screen.
  if (isLocalPlayer())
    if (PlayerHud* hud = world().Get<PlayerHud>()) hud->HideLoadingScreen();
  // A failing step skips the rest of the respawn, with a warning.
  try {
    TryChangeClass(cls, false);
    if (animator) animator->Respawn(spawnpoint, gun, attachment, skin, true, false, isLocalPlayer() ? 0.0f : 0.5f);
    SetPositionToNavigationMesh();
    // The owner's rig is bound to the gun again 0.1 seconds later rather than in the same step. If
    // an earlier step throws, this is never scheduled.
    if (isLocalPlayer()) Invoke([this] { BindSceneTransform(); }, 0.1f);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("respawn: ") + e.what());
  }
}

void MultiplayerPlayer::ClientChangeWeapon(std::string gunId, std::int32_t attachmentId, std::int32_t skinId,
                                           bool forceChange) {
  if (isLocalPlayer() || !animator) return;
  // On a remote copy primaryGun records the gun in hand, as in RemoteSetUp, so it may be a pistol
  // and need not match the loadout's primary.
  animator->primaryGun.gunId = gunId;
  animator->primaryGun.attachment = attachmentId;
  animator->primaryGun.skin = skinId;
  animator->ChangeWeapon(gunId, attachmentId, skinId, forceChange);
}

void MultiplayerPlayer::PlayHitFeedback() {
  if (PlayerHud* hud = world().Get<PlayerHud>()) hud->ShowHitMarker();
}

void MultiplayerPlayer::ClientMelee(bool hit) {
  // Other clients play the swing whether it hit or not. The owner has already shown it and gets
  // just the marker, so a miss does nothing there.
  if (!isLocalPlayer()) {
    if (animator) animator->MeleeAttack();
  } else if (hit) {
    PlayHitFeedback();
  }
}

void MultiplayerPlayer::ClientShootBulletResult(bool hit) {
  // Same split as melee: hit matters only to the owner, and other copies show the shot either way.
  if (!isLocalPlayer()) {
    if (animator) animator->ShootBullet(false);
  } else if (hit) {
    PlayHitFeedback();
  }
}

void MultiplayerPlayer::ClientGrenade() {
  if (!isLocalPlayer() && animator) animator->GrenadeAttack();
}

void MultiplayerPlayer::ClientFlashbang() {
  if (!isLocalPlayer() && animator) animator->FlashbangAttack();
}

void MultiplayerPlayer::ClientReload(bool boltLoading) {
  if (!isLocalPlayer() && animator) animator->Reload(false, boltLoading);
}

}  // namespace game
