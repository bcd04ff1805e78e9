#pragma once
// The lag compensation of one shot or knife strike on the server. Only the
// soldiers whose rewound hit zones can meet the shot's rays are moved back
// to where the attacker saw them, and only their colliders are brought into
// the physics world; when the shot is done they are put back, once, and
// their colliders with them. The physics world leaves every other soldier's
// hit zones where it last placed them (HitRay::Cast with zonesSynced).
//
//   ShotRewind rewind(match, shooter, lagMS, physics);
//   rewind.Cover(origin, origin + direction * reach, 0);  // before each ray
//   ... cast; on a hit zone of a soldier not Covers(), Add() it and cast again
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {
class PhysicsWorld;
}

namespace game {

class MultiplayerSoldier;
class SoldierMatch;

class ShotRewind {
 public:
  // The lists a shot works with, kept by the caller so that their capacity
  // serves every shot.
  struct Storage {
    std::vector<MultiplayerSoldier*> moved;
    std::vector<MultiplayerSoldier*> roster;
  };

  // Rewind: the soldiers near the rays go back to where the attacker saw
  // them. InPlace: they stay where they are (a shot on the host's own time,
  // a bot's); only their hit zones are brought into the physics world.
  enum class Mode { Rewind, InPlace };

  // Rewinds nobody yet.
  ShotRewind(SoldierMatch* match, const MultiplayerSoldier& attacker, double lagMS, engine::PhysicsWorld* physics,
             Storage& storage, Mode mode = Mode::Rewind);
  ~ShotRewind();
  ShotRewind(const ShotRewind&) = delete;
  ShotRewind& operator=(const ShotRewind&) = delete;

  // Rewinds every soldier whose rewound hit zones may come within `radius`
  // of the segment from `from` to `to`.
  void Cover(const engine::Vec3& from, const engine::Vec3& to, float radius);
  // Whether the soldier is where the attacker saw it (rewound, or never
  // near the rays so far): a hit zone of any other soldier that stops a ray
  // stands where the physics world last saw it, not where the rewind puts
  // it, and that soldier must be Added and the ray cast again.
  bool Covers(const MultiplayerSoldier& s) const;
  // Rewinds one more soldier; false when it already was.
  bool Add(MultiplayerSoldier& s);
  // Puts every rewound soldier back (also done by the destructor).
  void Restore();

  // The capsule around a soldier's position that holds its hit zones in any
  // pose: the axis from the feet up kZoneHeight, kZoneRadius around it.
  static constexpr float kZoneHeight = 1.9f;
  static constexpr float kZoneRadius = 1.0f;
  // Shortest distance between the segments a0-a1 and b0-b1.
  static float SegmentDistance(const engine::Vec3& a0, const engine::Vec3& a1, const engine::Vec3& b0,
                               const engine::Vec3& b1);
  // Whether the segment a-b may pass through the box lo-hi: false only when
  // it surely misses (NaNs give true).
  static bool SegmentMayMeetBox(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& lo,
                                const engine::Vec3& hi);

 private:
  void Move(MultiplayerSoldier& s);

  SoldierMatch* match_;
  const MultiplayerSoldier& attacker_;
  double lag_;
  engine::PhysicsWorld* physics_;
  Mode mode_;
  std::vector<MultiplayerSoldier*>& moved_;
  std::vector<MultiplayerSoldier*>& roster_;
  bool rosterCollected_ = false;
};

}  // namespace game
