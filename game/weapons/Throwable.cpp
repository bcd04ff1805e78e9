#include "game/weapons/Throwable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/RigidBody.h"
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
  if (!pushPending_) return;
  pushPending_ = false;
  if (auto* body = gameObject().GetComponent<engine::RigidBody>())
    body->AddForce(transform().forward() * kThrowForce, engine::ForceMode::Force);
}

void Throwable::OnContactEnter(const engine::Contact&) {
  // Only a machine with a local player hears it; a dedicated server has none.
  if (exploded_) return;
  if (ExplosionHandler* h = ExplosionHandler::instance(world())) h->Bounce(transform().position(), bounceSound);
}

void Throwable::Explode() {
  if (!OnServer()) {
    engine::Log::ServerNotActive("void " + std::string(ClassName()) +
                                 "::Explode()");
    return;
  }
  if (exploded_) return;
  exploded_ = true;
  engine::Component* thrower = sender_.get();
  if (!thrower) return;  // a dud: the thrower has left
  ExplosionHandler* handler = ExplosionHandler::instance(world());
  if (!handler) {
    engine::Log::NotAvailable(world(), std::string(Kind()) + " explosions");
  } else if (handler->GameStarted()) {
    Blast(*handler, *thrower);
  }
  SendSpawnExplosion();
}

void Throwable::Destroy() {
  if (!OnServer()) {
    engine::Log::ServerNotActive("void " + std::string(ClassName()) +
                                 "::Destroy()");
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
