#pragma once
// The body of a thrown grenade or flashbang: on the server it pitches up
// 10 degrees and is pushed along its forward direction for one physics step
// (unless dropped), then removed from every machine 0.2 s after its fuse.
// Clients follow the server's copy (their body is kinematic). What the
// blast does belongs to the explosion, which is not built yet: the fuse
// logs that once per kind and world.
#include <string>

#include "engine/core/Component.h"
#include "game/weapons/ThrownExplosive.h"

namespace game {

class Throwable : public engine::Component, public ThrownExplosive {
 public:
  static constexpr float kThrowForce = 575;
  static constexpr float kPitchUp = 10;
  static constexpr float kRemoveAfterBlast = 0.2f;

  float destroyAfter = 3;  // fuse, seconds
  bool dontThrow = false;

  void Prime(MultiplayerSoldier* sender, bool dontThrow) override;
  void OnStart() override;
  void OnFixedUpdate() override;

 protected:
  // "grenade" or "flashbang", for the log line.
  virtual const char* Kind() const = 0;

 private:
  void Fuse();
  bool pushPending_ = false;
};

}  // namespace game
