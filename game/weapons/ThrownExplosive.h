#pragma once
// What the server tells a new grenade or flashbang before spawning it: who
// threw it, and whether it drops where it is (a martyrdom grenade) instead of
// flying. The throwable's own component implements it.
namespace game {

class MultiplayerSoldier;

class ThrownExplosive {
 public:
  virtual ~ThrownExplosive() = default;
  virtual void Prime(MultiplayerSoldier* sender, bool dontThrow) = 0;
};

}  // namespace game
