/*
 * Flies a shell forward and lets the server decide where it bursts. Fire creates and spawns the
 * shell; OnStart sets the removal timer and a plane shell's arming delay. In OnUpdate the server
 * casts a ray over the coming step, and a hit leads to Explode, which applies the blast, calls the
 * clients' effect and schedules Destroy. Clients only move their copy until SpawnExplosion
 * arrives; the exploded flag stops movement on both sides.
 */
#include "game/vehicles/TankBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/vehicles/TankController.h"

namespace game {

namespace {

[[maybe_unused]] const bool kDeclared = engine::net::NetProtocol::Declare<TankBullet>();

// Everything a shell can meet: not effects, water or dead bodies.
engine::LayerMask ShellMask() {
  return engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast", "Water", "DeadBody"});
}

}  // namespace

TankBullet* TankBullet::Fire(engine::World& world, const std::string& templateName, const engine::Vec3& position,
                             const engine::Quat& rotation, MultiplayerSoldier* sender, TankController* vehicle) {
  engine::net::NetworkManager* net = world.Get<engine::net::NetworkManager>();
  engine::GameObject* object = net && net->HasTemplate(templateName) ? net->Instantiate(templateName, position, rotation)
                                                                     : nullptr;
  TankBullet* shell = object ? object->GetComponent<TankBullet>() : nullptr;
  // Covers a world without a network manager, an unknown template and a template without a
  // TankBullet. Past this check net cannot be null, which the Spawn call relies on.
  if (!shell) {
    engine::Log::Warning("no shell template '" + templateName + "' to fire");
    if (object) world.Destroy(*object);
    return nullptr;
  }
  // Track supplies the shooter handle; with no handler it stays empty and the shell vanishes on
  // impact without a blast.
  if (ExplosionHandler* h = ExplosionHandler::instance(world)) shell->sender_ = h->Track(sender);
  shell->vehicle_ = vehicle;
  net->Spawn(*object);
  return shell;
}

void TankBullet::OnStart() {
  if (started_) return;
  started_ = true;
  if (!isServer()) return;
  Invoke([this] { Destroy(); }, kLifetime);
  if (isPlane) {
    // At the default 75 m/s the shell covers 22.5 m in these 0.3 s without testing for hits.
    armed_ = false;
    Invoke([this] { EnableCollider(); }, kPlaneArming);
  }
}

bool TankBullet::Impact(float step, engine::Vec3* point) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  if (!physics) return false;
  engine::RayQuery q;
  q.origin = transform().position();
  q.direction = transform().forward();
  // The ray is as long as this frame's travel, so a fast shell cannot jump over a thin wall: 75
  // m/s with a 0.02 s frame gives 1.5 m.
  q.maxDistance = step;
  q.mask = ShellMask();
  // The firing vehicle's own hull and gun are never in the way.
  if (engine::Component* v = vehicle_.get()) q.ignoreHierarchy = &v->transform();
  engine::RaycastHit hit;
  if (!physics->Raycast(q, &hit)) return false;
  *point = hit.point;
  return true;
}

void TankBullet::OnUpdate() {
  if (exploded) return;
  const float step = speed * world().time().deltaTime;
  if (isServer() && armed_) {
    engine::Vec3 point;
    if (Impact(step, &point)) {
      // The blast sits just in front of the surface it struck.
      transform().SetPosition(point - transform().forward() * 0.05f);
      exploded = true;
      if (sender_.get())
        Explode();
      else
        Destroy();  // the shooter has left: it vanishes
      return;
    }
  }
  transform().SetPosition(transform().position() + transform().forward() * step);
}

void TankBullet::Explode() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankBullet::Explode()");
    return;
  }
  exploded = true;
  ExplosionHandler* handler = ExplosionHandler::instance(world());
  engine::Component* shooter = sender_.get();
  // Blast runs as part of this condition, so it needs a started game and a shooter, and feedback
  // is sent only when it returns true.
  if (handler && shooter && handler->GameStarted() && handler->Blast(transform().position(), falloff, *shooter, true))
    if (auto* soldier = dynamic_cast<engine::net::NetworkBehaviour*>(shooter))
      ClientExplodeFeedback(static_cast<std::uint32_t>(soldier->netId()));
  if (!handler) engine::Log::NotAvailable(world(), "Shell explosions");
  SpawnExplosion();
  // The shell must outlive the call above, because ClientSpawnExplosion reads the position from
  // its transform.
  Invoke([this] { Destroy(); }, kRemoveAfterBlast);
}

void TankBullet::Destroy() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankBullet::Destroy()");
    return;
  }
  world().Destroy(gameObject());
}

// Touches no collider: it sets the flag that lets OnUpdate start casting rays.
void TankBullet::EnableCollider() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankBullet::EnableCollider()");
    return;
  }
  armed_ = true;
}

void TankBullet::ClientSpawnExplosion() {
  exploded = true;
  for (engine::Transform* c : transform().children()) c->gameObject().SetActive(false);
  if (ExplosionHandler* h = ExplosionHandler::instance(world()))
    h->SpawnEffect(isPlane ? ExplosionEffect::Plane : ExplosionEffect::Grenade, transform().position());
}

void TankBullet::ClientFeedback(std::uint32_t senderId) {
  if (ExplosionHandler* h = ExplosionHandler::instance(world())) h->ExplodeFeedback(senderId);
}

}  // namespace game
