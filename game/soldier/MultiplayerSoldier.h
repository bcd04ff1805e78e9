#pragma once
// The networked record of every soldier, player or bot: health, kills,
// deaths, team, name, loadout, movement flags and vehicle seat. The server
// owns the synchronised fields; the table below is the wire layout, one bit
// of the dirty mask per field.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/soldier/PositionHistory.h"
#include "game/soldier/ShotRewind.h"
#include "game/soldier/SpawnPointChooser.h"
#include "game/vehicles/TankController.h"

namespace engine {
class Collider;
class PhysicsWorld;
class RigidBody;
}  // namespace engine

namespace game {

class SoldierAnimator;
class SoldierMatch;

class MultiplayerSoldier : public engine::net::NetworkBehaviour {
 public:
  engine::Handle<engine::GameObject> mainCamera;
  engine::Handle<engine::GameObject> nameDisplay;  // carries a TextLabel
  engine::Handle<engine::GameObject> nameDisplayCanvas;

  SyncVar<bool> running{this, Bit{0}};
  SyncVar<bool> aiming{this, Bit{1}};
  SyncVar<bool> squatting{this, Bit{2}};
  SyncVar<bool> dying{this, Bit{3}};
  SyncVar<bool> inTank{this, Bit{4}};
  SyncVar<float> walkAnimationSpeed{this, Bit{5}};
  SyncVar<float> runAnimationSpeed{this, Bit{6}};  // reserved place: nothing sets it
  SyncVar<double> health{this, Bit{7}};
  SyncVar<std::int32_t> kills{this, Bit{8}};
  SyncVar<std::int32_t> deaths{this, Bit{9}};
  SyncVar<float> immunityTimer{this, Bit{10}};
  SyncVar<float> lastDamageTimer{this, Bit{11}};
  SyncVar<std::string> playerName{this, Bit{12}};
  SyncVar<std::string> currentGunId{this, Bit{13}};
  SyncVar<std::string> primaryGun{this, Bit{14}};
  SyncVar<std::string> secondaryGun{this, Bit{15}};
  SyncVar<std::int32_t> currentAttachmentId{this, Bit{16}};
  SyncVar<std::int32_t> currentSkinId{this, Bit{17}};
  SyncVar<std::int32_t> primaryAttachment{this, Bit{18}};
  SyncVar<std::int32_t> primarySkin{this, Bit{19}};
  SyncVar<std::int32_t> secondaryAttachment{this, Bit{20}};
  SyncVar<std::int32_t> secondarySkin{this, Bit{21}};
  SyncVar<std::int32_t> currentPerk{this, Bit{22}};
  SyncVar<bool> initialized{this, Bit{23}};
  SyncVar<std::int32_t> team{this, Bit{24}};
  SyncVar<TankController*> currentTank{this, Bit{25}};

  double maxHealth = 100;
  // Server: (network time, position) of the last frames, oldest first.
  PositionHistory deltaPositions;
  SoldierAnimator* animator = nullptr;
  engine::Vec3 tempDeltaPosition{0};

  static constexpr std::size_t kPositionHistory = PositionHistory::kCapacity;
  static constexpr float kNavigationSearchRadius = 100;
  static constexpr float kEavesdropperRange = 10;
  static constexpr std::size_t kFeedLineCapacity = 512;

  // Vehicle commands, on the sender's own soldier.
  Command<engine::Vec2, engine::Vec2, TankController*> MoveAndRotateTank{this, "MoveAndRotateTank",
                                                                         &MultiplayerSoldier::ServerMoveAndRotateTank};
  Command<TankController*> TryShootTank{this, "TryShootTank", &MultiplayerSoldier::ServerTryShootTank};
  Command<TankController*> GetInTank{this, "GetInTank", &MultiplayerSoldier::ServerGetInTankCommand};
  Command<TankController*> GetOutOfTank{this, "GetOutOfTank", &MultiplayerSoldier::ServerGetOutOfTankCommand};

  SoldierAnimator* GetAnimator() const { return animator; }
  SoldierMatch* match() const;

  // Hit resolution on the server (filled by the hit detection): whether
  // anything was hit.
  bool ServerShootBullet(float damage, double lag, bool wasAiming, std::int32_t totalBullets,
                         MultiplayerSoldier* sender, float playerDamageMultiplier, float additionalSpread, bool isBot);
  bool ServerMelee(double lag, MultiplayerSoldier* sender);
  // One bullet ray from this soldier's gun (or aiming point), and one melee
  // ray from its camera: whether it damaged anything.
  bool BulletRaycast(bool wasAiming, bool isBot, float additionalSpread, float damage, float playerDamageMultiplier,
                     bool isShotgun);
  bool MeleeRaycast();
  // Moves this soldier back to where it was lagMS ago (server history), and
  // back to its true position afterwards. True when the history did not
  // reach back that far and the oldest sample was taken.
  bool RewindPosition(double lagMS);
  // Server: a client's lag (ms) cut to how far this soldier's history reaches
  // back, since no rewind goes further. A longer lag is logged ("rewinded ...
  // (max reached, ...)") at most once a second for this soldier's connection.
  double CapLagToHistory(double lagMS);
  void UnRewindPosition();
  // Where RewindPosition(lagMS) would put this soldier (its position when
  // it has no history).
  engine::Vec3 RewoundPosition(double lagMS) const;
  // The same for a moment of the history's clock (HistoryNow() - lagMS / 1000),
  // which one shot computes once for every soldier it looks at.
  engine::Vec3 PositionAt(double historyTime) const;
  // The clock the position history is kept in: the network time, else the
  // world's.
  double HistoryNow() const;
  // Brings this soldier's hit zones (and its body with `body`), and nothing
  // else, up to date in the physics world.
  void SyncHitZones(engine::PhysicsWorld& physics, bool body = true);
  // The only way health goes down; false when refused (immune, dead, dying,
  // or a team mate's bullet or knife).
  bool LoseHealth(MultiplayerSoldier* sender, float damage, bool isGrenade, bool isKnife);
  // Credits one kill to sender.
  void AddScore(MultiplayerSoldier* sender);
  // Whether this soldier may still fight: not dying and health above 0.
  bool CanFight() const { return !dying && health > 0; }

  static constexpr float kMeleeDamage = 120;
  static constexpr float kMeleeReach = 2;
  static constexpr float kBulletReach = 500;
  static constexpr float kDamageTimer = 5;
  static constexpr std::int32_t kTeamScorePerKill = 10;

  // Server: the spawn position for this soldier, away from living enemies
  // when it can be (the zero vector where no server runs).
  engine::Vec3 FindSpawnpoint();
  // The exact position of a uniformly random spawn point (a roaming goal).
  engine::Vec3 FindRandomSpawnpoint();
  // The name with its translation markers replaced in this machine's language.
  std::string ServerNameText() const;
  // The same over `out`, keeping its capacity when the name holds no markers.
  void WriteServerNameText(std::string* out) const;
  // The same as a view: the name itself when it holds no markers, else the
  // translation written into `scratch`.
  std::string_view FeedName(std::string* scratch) const;

  // Moves the soldier to the nearest navigation-mesh point within 100 m;
  // it stays where it is when there is none.
  void SetPositionToNavigationMesh();

  void OnCreate() override;
  void OnEnable() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnStartClient() override;

 protected:
  // The per-frame duties of each role; derived classes add theirs after.
  virtual void ServerFrame();
  virtual void ClientFrame();
  // A bot's decision routine may claim vehicles; players never do.
  virtual bool IsBot() const { return false; }
  // Where a bot's shots start and which way they fly (its aiming pivot);
  // null for players, whose shots start at the gun or the camera mount.
  virtual const engine::Transform* AimPivot() const { return nullptr; }

 private:
  void ServerMoveAndRotateTank(engine::Vec2 movement, engine::Vec2 rotation, TankController* tank);
  void ServerTryShootTank(TankController* tank);
  void ServerGetInTankCommand(TankController* tank);
  void ServerGetOutOfTankCommand(TankController* tank);
  bool IsOccupantOf(const TankController* tank) const;
  void UpdateNamePlate();

  bool activatedOnce_ = false;
  bool rewound_ = false;  // moved back by RewindPosition, not yet restored
  // The shot being resolved by this attacker (null between shots), and the
  // lists every shot of this attacker reuses.
  ShotRewind* rewind_ = nullptr;
  ShotRewind::Storage rewindStorage_;
  // The hit-zone colliders and the body, found on the first sync.
  std::vector<engine::Handle<engine::Collider>> hitZones_;
  engine::Handle<engine::RigidBody> body_;
  bool hitZonesFound_ = false;
  double lagLoggedAt_ = -1e9;  // frame time of the last over-long lag line
  // Lists a spawn-point search reuses, so a respawn does not allocate (the
  // first spawn, at joining, sizes them).
  struct SpawnScratch {
    std::vector<MultiplayerSoldier*> soldiers;
    std::vector<engine::Vec3> enemies;
    std::vector<SpawnPoint> points;
  };
  SpawnScratch spawnScratch_;
  // The feed line of this soldier's death and the names in it.
  std::string feedMessage_;
  std::string feedSenderName_;
  std::string feedVictimName_;
  // One bullet ray on a physics world already up to date.
  bool CastBullet(bool wasAiming, float additionalSpread, float damage, float playerDamageMultiplier, bool isShotgun);
};

}  // namespace game
