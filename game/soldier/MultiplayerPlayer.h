#pragma once
// A human player's networked soldier: the pending class change, the owning
// client's per-frame duties, and the whole vocabulary of commands (client to
// server, on the client's own player) and calls (server to every client).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/LogOnce.h"
#include "engine/core/MathTypes.h"
#include "engine/net/OwnerMoveFilter.h"
#include "game/soldier/MovementCheck.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/soldier/NetArgumentTypes.h"

namespace game {

class ActionSource;
class GameController;
class Gun;

class MultiplayerPlayer : public MultiplayerSoldier, public engine::net::OwnerMoveFilter {
 public:
  const ActionSource* inputs = nullptr;

  SyncVar<std::int32_t> newClass{this, Bit{26}, -1};
  SyncVar<std::int32_t> newAttachment{this, Bit{27}};
  SyncVar<std::int32_t> newSkin{this, Bit{28}};
  SyncVar<std::int32_t> newPerk{this, Bit{29}};
  SyncVar<std::string> newGun{this, Bit{30}};

  engine::Handle<engine::GameObject> minimapCamera;
  // The local controller; enabled only on the owning client.
  engine::Handle<engine::Component> controller;
  std::int32_t xpEarnedThisGame = 0;
  std::int32_t deltaKills = 0;
  float showPingTimer = 0;

  static constexpr int kLocalFrameRate = 90;
  // Longest name the server accepts from a client (bytes).
  static constexpr std::size_t kMaxNameBytes = 64;
  // Shortest time between two team changes the server accepts (seconds).
  static constexpr double kTeamChangeInterval = 3;

  // A name as the server keeps it: cleaned of control characters and tags,
  // capped, and the marker of "Player" when nothing is left. The owning
  // client sends its name this way so its join message matches the server's.
  static std::string CleanName(std::string_view name);

  // This machine's own player (none before it is initialised).
  static MultiplayerPlayer* playerInstance(const engine::World& world);

  // Commands.
  Command<Perk> SetPerk{this, "SetPerk", &MultiplayerPlayer::ServerSetPerk};
  Command<ClassNumber, std::string, std::int32_t, std::int32_t, Perk> PrepareChangeClass{
      this, "PrepareChangeClass", &MultiplayerPlayer::ServerPrepareChangeClass};
  Command<std::string, std::int32_t, std::int32_t> SetGunID{this, "SetGunID", &MultiplayerPlayer::ServerSetGunID};
  Command<std::string, std::int32_t, std::int32_t, std::string, std::int32_t, std::int32_t> SetAllGunsId{
      this, "SetAllGunsId", &MultiplayerPlayer::ServerSetAllGunsId};
  Command<> ChangeTeam{this, "ChangeTeam", &MultiplayerPlayer::ServerChangeTeam};
  Command<std::string> CmdAddMessage{this, "CmdAddMessage", &MultiplayerPlayer::ServerAddMessage};
  Command<bool, std::string, std::int32_t, std::int32_t> KillPlayer{this, "KillPlayer",
                                                                    &MultiplayerPlayer::ServerKillPlayer};
  Command<> ChooseSpawnpoint{this, "ChooseSpawnpoint", &MultiplayerPlayer::ServerChooseSpawnpoint};
  Command<std::string> SetName{this, "SetName", &MultiplayerPlayer::ServerSetName};
  Command<bool> SetRunning{this, "SetRunning", [this](bool v) { running = v; }};
  Command<bool> SetSquatting{this, "SetSquatting", [this](bool v) { squatting = v; }};
  Command<bool> SetAiming{this, "SetAiming", [this](bool v) { aiming = v; }};
  Command<float> SetWalkAnimationSpeed{this, "SetWalkAnimationSpeed", [this](float v) { walkAnimationSpeed = v; }};
  Command<std::string, std::int32_t, std::int32_t> ChangeWeapon{this, "ChangeWeapon",
                                                                &MultiplayerPlayer::ServerChangeWeapon};
  Command<double, MultiplayerPlayer*> CmdMelee{this, "CmdMelee", &MultiplayerPlayer::ServerCmdMelee};
  Command<float, double, bool, std::int32_t, MultiplayerPlayer*> CmdShootBullet{
      this, "CmdShootBullet", &MultiplayerPlayer::ServerCmdShootBullet};
  Command<MultiplayerPlayer*> Grenade{this, "Grenade", &MultiplayerPlayer::ServerGrenade};
  Command<MultiplayerPlayer*> Flashbang{this, "Flashbang", &MultiplayerPlayer::ServerFlashbang};
  Command<bool> Reload{this, "Reload", [this](bool boltReload) { RpcReload(boltReload); }};
  // A chat message typed by the owner; the host composes the line.
  Command<std::string> CmdChat{this, "CmdChat", &MultiplayerPlayer::ServerChat};

  // Calls.
  Rpc<std::string, std::int32_t> InitializePlayer{this, "InitializePlayer", &MultiplayerPlayer::ClientInitializePlayer};
  Rpc<> FlashPlayer{this, "FlashPlayer", &MultiplayerPlayer::ClientFlashPlayer};
  Rpc<> RpcResetAmmo{this, "RpcResetAmmo", &MultiplayerPlayer::ClientResetAmmo};
  Rpc<std::vector<std::string>> RpcUpdateStats{this, "RpcUpdateStats", &MultiplayerPlayer::ClientUpdateStats};
  Rpc<std::int32_t, engine::Vec3> RpcChangeTeam{this, "RpcChangeTeam", &MultiplayerPlayer::ClientChangeTeam};
  Rpc<std::string> RpcUpdateMessages{this, "RpcUpdateMessages", &MultiplayerPlayer::ClientUpdateMessages};
  Rpc<std::int32_t, bool, GameMode, std::string, std::int32_t, std::int32_t> RpcUpdateServerClock{
      this, "RpcUpdateServerClock", &MultiplayerPlayer::ClientUpdateServerClock};
  Rpc<std::int32_t, std::int32_t, GameMode> RpcUpdateServerSurvivalWave{
      this, "RpcUpdateServerSurvivalWave", &MultiplayerPlayer::ClientUpdateServerSurvivalWave};
  Rpc<std::string> RpcNewGame{this, "RpcNewGame", &MultiplayerPlayer::ClientNewGame};
  Rpc<> RpcKillPlayer{this, "RpcKillPlayer", &MultiplayerPlayer::ClientKillPlayer};
  Rpc<PendingClass> RpcChangeClass{this, "RpcChangeClass", &MultiplayerPlayer::ClientChangeClass};
  Rpc<engine::Vec3, PendingClass> RpcRespawnPlayer{this, "RpcRespawnPlayer", &MultiplayerPlayer::ClientRespawnPlayer};
  Rpc<std::string, std::int32_t, std::int32_t, bool> RpcChangeWeapon{this, "RpcChangeWeapon",
                                                                     &MultiplayerPlayer::ClientChangeWeapon};
  Rpc<bool> RpcMelee{this, "RpcMelee", &MultiplayerPlayer::ClientMelee};
  Rpc<bool> ClientShootBullet{this, "ClientShootBullet", &MultiplayerPlayer::ClientShootBulletResult};
  Rpc<> RpcGrenade{this, "RpcGrenade", &MultiplayerPlayer::ClientGrenade};
  Rpc<> RpcFlashbang{this, "RpcFlashbang", &MultiplayerPlayer::ClientFlashbang};
  Rpc<bool> RpcReload{this, "RpcReload", &MultiplayerPlayer::ClientReload};
  // The host refused a reported position: the owner goes back to this one.
  Rpc<engine::Vec3> RpcPutBack{this, "RpcPutBack", &MultiplayerPlayer::ClientPutBack};
  // A chat line for every client's chat panel (never the feed).
  Rpc<std::string> RpcChat{this, "RpcChat", &MultiplayerPlayer::ClientChat};

  // Chat: the longest text (characters) and the pace, one message a second
  // with a burst of three.
  static constexpr std::size_t kChatCharacters = 120;
  static constexpr float kChatBurst = 3;
  static constexpr float kChatPerSecond = 1;
  // The line the host sends for a chat text: the sender's decorated name,
  // ": " and the text without tags, control characters or translation
  // markers, cut to kChatCharacters; empty when nothing is left to say.
  static std::string ComposeChatLine(const std::string& name, std::int32_t team, std::string_view text);

  // Client wrappers that add the measured two-way delay (milliseconds).
  void ShootBullet(float damage, bool wasAiming, std::int32_t totalBullets, MultiplayerPlayer* sender);
  void Melee(MultiplayerPlayer* sender);
  // The networking layer's current two-way delay in milliseconds.
  double MeasuredLagMs() const;

  engine::Component* GetController() const { return controller.get(); }
  engine::GameObject* GetMinimapCamera() const { return minimapCamera.get(); }
  // Re-binds the presentation's rig to the gun in hand.
  void BindSceneTransform();

  // Server: the scoreboard and the feed, sent through this player.
  void ServerUpdateStats();
  void ServerUpdateMessages();

  // Server: a live grenade drops where this player stands (Martyrdom).
  void MartyrdomGrenade();
  // Server: respawns after `time` seconds of frames (within the call for 0).
  void RespawnPlayer(float time);
  // Server: respawns now.
  void ServerRespawnPlayer();
  // Server, at the end of a survival wave for a living player: sends the
  // pending class (or -1, no change) to every machine and clears it.
  void SurvivalChangeClass();
  // Owning client: the class chooser's choice of class cls. The first choice
  // of a match applies at once; later ones wait for the next spawn.
  void ChooseClass(std::int32_t cls);
  bool hasChosenClass = false;

  // Server: the host moved the soldier itself (spawn, team change, seat):
  // for a moment every reported position is taken as the new anchor, since
  // updates sent before the move are still on their way.
  void ServerTeleported();
  // Server: the movement check of every update the owner sends.
  bool AcceptOwnerPose(const engine::net::TransformSample& sample) override;
  static constexpr double kTeleportGrace = 1;
  // Shortest time between two put-back calls to one client (seconds).
  static constexpr double kPutBackInterval = 0.25;

  static constexpr float kThrowDelay = 0.5f;
  static constexpr float kRespawnDelay = 5;
  static constexpr float kSpawnImmunity = 3;

  void OnCreate() override;
  void OnEnable() override;
  void OnStartServer() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void OnDestroy() override;

 protected:
  void ServerFrame() override;
  void ClientFrame() override;

 private:
  // Command handlers (server).
  void ServerSetPerk(Perk p);
  void ServerPrepareChangeClass(std::int32_t cls, std::string gun, std::int32_t attachment, std::int32_t skin,
                                Perk perk);
  void ServerSetGunID(std::string gun, std::int32_t attachment, std::int32_t skin);
  void ServerSetAllGunsId(std::string primary, std::int32_t primaryAttachment, std::int32_t primarySkin,
                          std::string secondary, std::int32_t secondaryAttachment, std::int32_t secondarySkin);
  void ServerAddMessage(std::string text);
  void ServerSetName(std::string name);
  void ServerChangeWeapon(std::string gunId, std::int32_t attachmentId, std::int32_t skinId);
  void ServerCmdMelee(double lag, MultiplayerPlayer* sender);
  void ServerCmdShootBullet(float damage, double lag, bool wasAiming, std::int32_t totalBullets,
                            MultiplayerPlayer* sender);
  void ServerGrenade(MultiplayerPlayer* caller);
  void ServerFlashbang(MultiplayerPlayer* caller);
  void ServerChat(std::string text);

  // Server actions of the death, spawning, class, team and throw rules
  // (filled by their own modules).
  void ServerKillPlayer(bool suicide, std::string primaryGun, std::int32_t primaryAttachment, std::int32_t primarySkin);
  void ServerChooseSpawnpoint();
  void ServerChangeTeam();
  void ServerThrow(bool isFlashbang);
  void TryChangeClass(std::int32_t newClass, bool fromWave);
  void ServerHealing();
  void TurnKillsIntoExperience();

  // Call handlers (clients).
  void ClientInitializePlayer(std::string mapId, std::int32_t team);
  void ClientFlashPlayer();
  void ClientResetAmmo();
  void ClientUpdateStats(std::vector<std::string> teamTexts);
  void ClientChangeTeam(std::int32_t newTeam, engine::Vec3 spawnpoint);
  void ClientUpdateMessages(std::string text);
  void ClientUpdateServerClock(std::int32_t timeLeft, bool gameStarted, GameMode gameMode, std::string nextMap,
                               std::int32_t team1Score, std::int32_t team2Score);
  void ClientUpdateServerSurvivalWave(std::int32_t wave, std::int32_t nextWaveCountdown, GameMode gameMode);
  void ClientNewGame(std::string newMap);
  void ClientKillPlayer();
  void ClientChangeClass(std::int32_t newClass);
  void ClientRespawnPlayer(engine::Vec3 spawnpoint, std::int32_t newClass);
  void ClientChangeWeapon(std::string gunId, std::int32_t attachmentId, std::int32_t skinId, bool forceChange);
  void ClientMelee(bool hit);
  void ClientShootBulletResult(bool hit);
  void ClientGrenade();
  void ClientFlashbang();
  void ClientReload(bool boltLoading);
  void ClientPutBack(engine::Vec3 position);
  void ClientChat(std::string line);
  void PlayHitFeedback();

  void SetUpRemoteCopy();
  void OwnerFrame();
  void RemoteClientFrame();
  engine::Routine RemoteSetUp();

  bool activatedOnce_ = false;

  // Shot checks of the host (the client is not trusted with what the host
  // can check); false drops the shot.
  bool AcceptShot(float& damage, double& lag, std::int32_t& totalBullets);
  engine::Routine RespawnRoutine(float time);
  void ApplyRespawn();
  engine::Routine ThrowRoutine(bool isFlashbang);
  // Creates a grenade or flashbang at pos and spawns it on every machine.
  engine::GameObject* SpawnExplosive(bool isFlashbang, const engine::Vec3& pos, const engine::Quat& rot,
                                     bool dontThrow);
  // Checks of what the client sends. A refusal is logged once per kind for
  // this player's connection.
  enum class GunSlot { InHand, Primary, Secondary };
  bool AcceptGun(const std::string& gunId, GunSlot slot, std::string_view command);
  void Refuse(std::string_view kind, std::string_view command, const std::string& reason);
  engine::LogOnce refusals_;
  bool nameSet_ = false;
  bool joinAnnounced_ = false;
  double lastTeamChange_ = -1;

  MovementCheck moveCheck_;
  double teleportGraceUntil_ = -1;
  double lastPutBack_ = -1e9;
  bool wasInTank_ = false;

  // Fire-rate allowance: shots may burst up to a few ahead of the gun's pace.
  float shotAllowance_ = 0;
  double lastShotTime_ = -1;
  // The catalog's gun for the id the last accepted shot was fired with, so
  // that a shot looks it up by name only after a change of gun.
  engine::Handle<GameController> shotCatalog_;
  std::string shotGunId_;
  const Gun* shotGun_ = nullptr;

  // Chat allowance: refills at kChatPerSecond up to kChatBurst.
  float chatAllowance_ = kChatBurst;
  double lastChatTime_ = -1;
};

}  // namespace game
