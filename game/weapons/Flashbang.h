#pragma once
// A thrown flashbang: a networked body made by the server when a soldier
// throws one. When it goes off it blinds the players near it that see it and
// stuns the bots near it.
#include "game/weapons/Throwable.h"

namespace game {

class Flashbang : public Throwable {
 public:
  float flashRadius = 8;   // players closer than this are blinded
  float stunRadius = 10.5f;  // bots closer than this are stunned

  Rpc<> SpawnExplosion{this, "SpawnExplosion", [this] { ShowExplosion(ExplosionEffect::Flashbang); }};

 protected:
  const char* Kind() const override { return "flashbang"; }
  const char* ClassName() const override { return "Flashbang"; }
  void Blast(ExplosionHandler& handler, engine::Component&) override {
    handler.Flash(transform().position(), flashRadius, stunRadius);
  }
  void SendSpawnExplosion() override { SpawnExplosion(); }
};

}  // namespace game
