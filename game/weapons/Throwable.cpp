#include "game/weapons/Throwable.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/weapons/ExplosionHandler.h"

namespace game {

void Throwable::Prime(MultiplayerSoldier* sender, bool drop) {
  dontThrow = drop;
  if (ExplosionHandler* h = ExplosionHandler::instance(world())) sender_ = h->Track(sender);
}

bool Throwable::OnServer() const {
  const auto* id = gameObject().GetComponent<engine::net::NetworkIdentity>();
  return !id || id->isServer();
}

void Throwable::OnStart() {
  auto* body = gameObject().GetComponent<engine::RigidBody>();
  body_ = body;
  if (const auto* sphere = gameObject().GetComponent<engine::SphereCollider>()) radius_ = sphere->radius;
  if (!OnServer()) {
    // The server's copy flies; this one shows where it is.
    if (body) body->SetKinematic(true);
    return;
  }
  engine::Transform& t = transform();
  t.SetRotation(t.rotation() * engine::math::AngleAxis(-kPitchUp, engine::Vec3(1, 0, 0)));
  pushPending_ = !dontThrow && body;
  Invoke([this] { Explode(); }, destroyAfter);
  Invoke([this] { Destroy(); }, destroyAfter + kRemoveAfterBlast);
}

void Throwable::OnFixedUpdate() {
  engine::RigidBody* body = body_.get();
  if (!body || body->isKinematic) return;
  if (pushPending_) {
    pushPending_ = false;
    body->AddForce(transform().forward() * kThrowForce, engine::ForceMode::Force);
  }
  KeepOutOfSurfaces(*body);
}

void Throwable::KeepOutOfSurfaces(engine::RigidBody& body) {
  // The body is small and fast: in one physics step it can move farther
  // than its own size and pass through the ground or a wall. The step it
  // just made is cast as a ray; on a surface it is put back in front of
  // it and bounces off.
  const engine::Vec3 now = transform().position();
  const bool had = hasLastPosition_;
  const engine::Vec3 was = lastPosition_;
  hasLastPosition_ = true;
  lastPosition_ = now;
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  if (!had || !physics) return;
  const float radius = radius_;
  const engine::Vec3 step = now - was;
  const float length = engine::math::Magnitude(step);
  if (length < radius) return;  // the physics world's own contacts hold it
  static const engine::LayerMask kSolid = engine::Layers::Mask({"Default", "Vehicles"});
  engine::RaycastHit hit;
  if (!physics->Raycast(was, step / length, length + radius, &hit, kSolid)) return;
  const engine::Vec3 back = hit.point + hit.normal * radius;
  const engine::Vec3 v = body.velocity();
  const float into = glm::dot(v, hit.normal);
  if (into < 0) body.SetVelocity(v - hit.normal * ((1 + body.bounciness) * into));
  transform().SetPosition(back);
  body.MovePosition(back);
  lastPosition_ = back;
  OnContactEnter({});
}

void Throwable::OnContactEnter(const engine::Contact&) {
  // Only a machine with a local player hears it; a dedicated server has none.
  if (exploded_) return;
  if (ExplosionHandler* h = ExplosionHandler::instance(world())) h->Bounce(transform().position(), bounceSound);
}

void Throwable::Explode() {
  if (!OnServer()) {
    engine::Log::ServerNotActive("void " + std::string(ClassName()) + "::Explode()");
    return;
  }
  if (exploded_) return;
  exploded_ = true;
  engine::Component* thrower = sender_.get();
  // The log lines are written on the stack: a blast allocates nothing for them.
  const engine::Vec3 at = transform().position();
  char where[64];
  std::snprintf(where, sizeof where, " at (%d, %d, %d)", static_cast<int>(at.x), static_cast<int>(at.y),
                static_cast<int>(at.z));
  char line[128];
  if (!thrower) {
    std::snprintf(line, sizeof line, "a %s%s was a dud: its thrower has left", Kind(), where);
    engine::Log::Info(line);
    return;
  }
  ExplosionHandler* handler = ExplosionHandler::instance(world());
  if (!handler) {
    engine::Log::NotAvailable(world(), std::string(Kind()) + " explosions");
  } else if (handler->GameStarted()) {
    Blast(*handler, *thrower);
  }
  std::snprintf(line, sizeof line, "a %s went off%s", Kind(), where);
  engine::Log::Info(line);
  SendSpawnExplosion();
}

void Throwable::Destroy() {
  if (!OnServer()) {
    engine::Log::ServerNotActive("void " + std::string(ClassName()) + "::Destroy()");
    return;
  }
  world().Destroy(gameObject());
}

void Throwable::ShowExplosion(ExplosionEffect effect) {
  exploded_ = true;
  for (engine::Transform* c : transform().children()) c->gameObject().SetActive(false);
  if (ExplosionHandler* h = ExplosionHandler::instance(world())) h->SpawnEffect(effect, transform().position());
}

}  // namespace game
