#pragma once
// A shell of a tank's gun or, with isPlane, of the plane's guns: a networked
// projectile that flies straight along its forward axis on every machine,
// explodes on the server at the first thing in its path (ground, walls,
// soldiers, vehicles) with the shared fall-off, and is removed 0.2 s later;
// one that meets nothing is removed after 10 s. A plane's shell is inert
// for its first 0.3 s, so it leaves the plane and what is next to it.
//
// Entry point for the vehicle controller, on the server:
//   TankBullet::Fire(world, setUp.bulletTemplate name, muzzle position,
//                    muzzle rotation, occupant, this vehicle);
// It makes the shell from the networked template, records the shooter and
// spawns it on every machine.
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/net/NetworkBehaviour.h"
#include "game/weapons/ExplosionHandler.h"

namespace game {

class MultiplayerSoldier;
class TankController;

class TankBullet : public engine::net::NetworkBehaviour {
 public:
  static constexpr float kLifetime = 10;
  static constexpr float kRemoveAfterBlast = 0.2f;
  static constexpr float kPlaneArming = 0.3f;
  // The templates MatchWorld makes networked.
  static constexpr const char* kTankShellTemplate = "TankShell";
  static constexpr const char* kPlaneShellTemplate = "PlaneShell";

  // Author fields (content/templates/TankShell.json, PlaneShell.json).
  bool isPlane = false;
  float speed = 75;  // m/s along its own forward axis
  // Tank: 275 (1 - d / 10) to soldiers, 275 (1.5 - d / 10) to vehicles, within 8.5 m.
  ExplosionFalloff falloff{8.5f, 275, 27.5f, 412.5f, 27.5f};

  bool exploded = false;

  Rpc<> SpawnExplosion{this, "SpawnExplosion", &TankBullet::ClientSpawnExplosion};
  Rpc<std::uint32_t> ClientExplodeFeedback{this, "ClientExplodeFeedback", &TankBullet::ClientFeedback};

  // Server: a shell from the networked template `templateName` at the
  // muzzle, fired by sender from vehicle (either may be null), spawned on
  // every machine. Null (with a warning) when the template is unknown.
  static TankBullet* Fire(engine::World& world, const std::string& templateName, const engine::Vec3& position,
                          const engine::Quat& rotation, MultiplayerSoldier* sender, TankController* vehicle);

  // Server operations.
  void Explode();
  void Destroy();
  void EnableCollider();

  void OnStart() override;
  void OnUpdate() override;

  // The shooter while it exists.
  engine::Component* sender() const { return sender_.get(); }
  bool armed() const { return armed_; }

 private:
  void ClientSpawnExplosion();
  void ClientFeedback(std::uint32_t senderId);
  // Server: what the shell meets on its way this frame, if anything.
  bool Impact(float step, engine::Vec3* point);

  engine::Handle<engine::Component> sender_;
  engine::Handle<engine::Component> vehicle_;
  bool armed_ = true;
  bool started_ = false;
};

}  // namespace game
