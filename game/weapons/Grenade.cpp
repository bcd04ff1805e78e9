/*
 * Resolves a grenade's explosion through the world's ExplosionHandler: when the handler's Blast
 * returns true, the sender's network id goes out by RPC, and ClientFeedback hands that id to the
 * receiving side's handler.
 */
#include "game/weapons/Grenade.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetProtocol.h"
#include "game/weapons/Flashbang.h"

namespace game {

namespace {
[[maybe_unused]] const bool kDeclared =
    engine::net::NetProtocol::Declare<Grenade>() && engine::net::NetProtocol::Declare<Flashbang>();
}  // namespace

ExplosionHandler* ExplosionHandler::instance(const engine::World& world) { return world.Get<ExplosionHandler>(); }

void Grenade::Blast(ExplosionHandler& handler, engine::Component& sender) {
  if (!handler.Blast(transform().position(), falloff, sender, false)) return;
  // A sender that is not a NetworkBehaviour has no net id to send, so no feedback goes out for it.
  if (auto* soldier = dynamic_cast<engine::net::NetworkBehaviour*>(&sender))
    ClientExplodeFeedback(static_cast<std::uint32_t>(soldier->netId()));
}

void Grenade::ClientFeedback(std::uint32_t senderId) {
  if (ExplosionHandler* h = ExplosionHandler::instance(world())) h->ExplodeFeedback(senderId);
}

}  // namespace game
