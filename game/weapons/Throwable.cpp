#include "game/weapons/Throwable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/physics/RigidBody.h"

namespace game {

void Throwable::Prime(MultiplayerSoldier* /*sender*/, bool drop) { dontThrow = drop; }

void Throwable::OnStart() {
  const auto* identity = gameObject().GetComponent<engine::net::NetworkIdentity>();
  const bool server = !identity || identity->isServer();
  auto* body = gameObject().GetComponent<engine::RigidBody>();
  if (!server) {
    // The server's copy flies; this one shows where it is.
    if (body) body->SetKinematic(true);
    return;
  }
  engine::Transform& t = transform();
  t.SetRotation(t.rotation() * engine::math::AngleAxis(-kPitchUp, engine::Vec3(1, 0, 0)));
  pushPending_ = !dontThrow && body;
  Invoke([this] { Fuse(); }, destroyAfter);
  Invoke([this] { world().Destroy(gameObject()); }, destroyAfter + kRemoveAfterBlast);
}

void Throwable::OnFixedUpdate() {
  if (!pushPending_) return;
  pushPending_ = false;
  if (auto* body = gameObject().GetComponent<engine::RigidBody>())
    body->AddForce(transform().forward() * kThrowForce, engine::ForceMode::Force);
}

void Throwable::Fuse() {
  engine::Log::Once(world(), engine::LogLevel::Info,
                    std::string(Kind()) + " explosions are not available yet: the " + Kind() + " goes off without effect");
}

}  // namespace game
