#pragma once
// A thrown grenade: a networked body made by the server when a soldier throws
// one (or drops one, with the martyrdom perk). It damages soldiers and
// vehicles around it with a linear fall-off (author fields) when it goes off.
#include <cstdint>

#include "game/weapons/Throwable.h"

namespace game {

class Grenade : public Throwable {
 public:
  // Soldiers lose 275 - 25 d within 8.5 m, vehicles 450 - 35 d.
  ExplosionFalloff falloff{8.5f, 275, 25, 450, 35};

  Rpc<> SpawnExplosion{this, "SpawnExplosion", [this] { ShowExplosion(ExplosionEffect::Grenade); }};
  Rpc<std::uint32_t> ClientExplodeFeedback{this, "ClientExplodeFeedback", &Grenade::ClientFeedback};

 protected:
  const char* Kind() const override { return "grenade"; }
  const char* ClassName() const override { return "Grenade"; }
  void Blast(ExplosionHandler& handler, engine::Component& sender) override;
  void SendSpawnExplosion() override { SpawnExplosion(); }

 private:
  void ClientFeedback(std::uint32_t senderId);
};

}  // namespace game
