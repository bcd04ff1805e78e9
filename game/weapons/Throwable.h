#pragma once
// The body of a thrown grenade or flashbang: on the server it pitches up
// 10 degrees and is pushed along its forward direction for one physics step
// (unless dropped), goes off after its fuse and is removed from every
// machine 0.2 s later. Clients follow the server's copy (their body is
// kinematic). What the blast does is the kind's own Explode, carried out by
// the world's ExplosionHandler.
#include <string>

#include "engine/core/Handle.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/ExplosionHandler.h"
#include "game/weapons/ThrownExplosive.h"


namespace game {

class Throwable : public engine::net::NetworkBehaviour, public ThrownExplosive, public engine::ContactListener {
 public:
  static constexpr float kThrowForce = 575;
  static constexpr float kPitchUp = 10;
  static constexpr float kRemoveAfterBlast = 0.2f;
  // A bounce is heard within this distance of the local player, at volume
  // 1 - d / kBounceFade.
  static constexpr float kBounceHearing = 15;
  static constexpr float kBounceFade = 25;

  float destroyAfter = 3;  // fuse, seconds
  bool dontThrow = false;
  std::string bounceSound;  // name of the bounce sound (content)

  void Prime(MultiplayerSoldier* sender, bool dontThrow) override;
  void OnStart() override;
  void OnFixedUpdate() override;
  void OnContactEnter(const engine::Contact& contact) override;

  // Server: the blast (nothing when the thrower has left, only the effect
  // before the game starts), and the removal from every machine.
  void Explode();
  void Destroy();
  bool exploded() const { return exploded_; }
  // The thrower while it exists.
  engine::Component* sender() const { return sender_.get(); }
  // Volume of a bounce heard at distance d (0: not heard).
  static float BounceVolume(float d) { return d < kBounceHearing ? 1 - d / kBounceFade : 0; }

 protected:
  // "grenade" or "flashbang", and the class name, for log lines.
  virtual const char* Kind() const = 0;
  virtual const char* ClassName() const = 0;
  // The kind's effect on soldiers and vehicles, with its handler; called
  // only while a game runs and the thrower exists.
  virtual void Blast(ExplosionHandler& handler, engine::Component& sender) = 0;
  virtual void SendSpawnExplosion() = 0;
  // Client: hides the body and shows the effect.
  void ShowExplosion(ExplosionEffect effect);

 private:
  // The server's copy, or an object made without the network.
  bool OnServer() const;
  void KeepOutOfSurfaces(engine::RigidBody& body);
  engine::Handle<engine::RigidBody> body_;
  float radius_ = 0.05f;  // of its sphere collider
  engine::Vec3 lastPosition_{0};
  bool hasLastPosition_ = false;

  engine::Handle<engine::Component> sender_;
  bool pushPending_ = false;
  bool exploded_ = false;
};

}  // namespace game
