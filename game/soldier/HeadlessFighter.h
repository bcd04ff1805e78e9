#pragma once
// Plays this machine's own player without a person: chooses a class, walks
// between spawn points along navigation paths (straight on a world without
// a navigation mesh), turns toward the nearest living enemy (player or
// bot) in range and in sight (when the world has physics) and fires at it
// by its gun's fire rule (full-automatic, semi-automatic,
// three-round bursts, bolt action), reloads when the magazine is empty. Its
// death is reported by the player's own per-frame duty. The load and soak
// tool of headless clients puts one in each client world.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace game {

class Gun;
class MultiplayerPlayer;
class MultiplayerSoldier;
class MyPlayerPrefs;

class HeadlessFighter : public engine::Component {
 public:
  std::int32_t loadoutClass = 0;
  float walkSpeed = 3.5f;
  float sightRange = 60;
  // A person needs this long between two pulls of a semi-automatic trigger.
  float triggerPullTime = 0.2f;
  float burstPause = 0.35f;
  float scanInterval = 0.1f;  // seconds between two looks for the nearest enemy in sight

  // Writes the class-0 loadout a new player's menu writes (the primary
  // chosen by `index`, so a group of players carries different guns; odd
  // indexes carry the martyrdom perk) and puts
  // a fighter into the client world w.
  static HeadlessFighter& Add(engine::World& w, MyPlayerPrefs& prefs, int index);

  void OnUpdate() override;

  int shotsFired() const { return shotsFired_; }

 private:
  MultiplayerSoldier* Enemy(const MultiplayerPlayer& me) const;
  bool InSight(const MultiplayerPlayer& me, const MultiplayerSoldier& enemy) const;
  void Walk(MultiplayerPlayer& me, float dt);
  // Picks the next spawn point to walk to and, with a mesh, the path there.
  void NewGoal(MultiplayerPlayer& me);
  void Fight(MultiplayerPlayer& me, const MultiplayerSoldier& enemy, float dt);
  void Fire(MultiplayerPlayer& me, Gun& gun);

  engine::Handle<MultiplayerSoldier> enemy_;
  float scanTimer_ = 0;
  bool classChosen_ = false;
  bool hasGoal_ = false;
  engine::Vec3 goal_{0};
  std::vector<engine::Vec3> corners_;  // the path still to walk, goal last
  size_t corner_ = 0;
  float stuckTimer_ = 0;
  engine::Vec3 lastProgress_{0};
  float fireTimer_ = 0;
  float reloadTimer_ = 0;
  int burstShots_ = 0;
  int shotsFired_ = 0;
  float groundTimer_ = 0;
};

}  // namespace game
