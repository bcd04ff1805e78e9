#pragma once
// What the bots of one world can look at: the body capsule of every player
// and bot and the hull of every vehicle, with the soldier each stands for.
// Their sight sensors gather candidates from it instead of asking the
// physics broad phase, whose query over tens of metres walks much of the
// map's static geometry. The roster is read again when the match's soldiers
// change and at least once a second; vehicles are looked for every three
// seconds (a vehicle made after the map is seen within three seconds).
//
//   BotSightRoster::For(world).Gather(bot, from, radius, mask, out);
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"

namespace engine {
class Collider;
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace game {

class MultiplayerBot;
class MultiplayerSoldier;
class SoldierMatch;
class TankController;

class BotSightRoster {
 public:
  explicit BotSightRoster(engine::World& world) : world_(world) {}
  // The world's roster, made on first use.
  static BotSightRoster& For(engine::World& world);

  // Appends to `out`, in collider id order, the colliders on `mask` of
  // living soldiers (or manned vehicles) of another team than `bot` that
  // may lie within `radius` of `from`. Allocates nothing once warm.
  void Gather(const MultiplayerBot& bot, const engine::Vec3& from, float radius, engine::LayerMask mask,
              std::vector<engine::Collider*>& out);
  // The soldier's chest hit zone, found once per roster read instead of by
  // name on every look; null when it has none.
  engine::GameObject* ChestZone(const MultiplayerSoldier& soldier);
  // The vehicles of the world as last read.
  const std::vector<engine::Handle<TankController>>& Vehicles(const MultiplayerBot& bot);

 private:
  struct Entry {
    engine::Handle<engine::Collider> collider;
    std::uint64_t id = 0;
    const engine::Transform* root = nullptr;  // where the soldier or vehicle stands
    MultiplayerSoldier* soldier = nullptr;    // null for a vehicle: its occupant counts
    TankController* vehicle = nullptr;
  };
  struct Zone {
    const MultiplayerSoldier* soldier;
    engine::Handle<engine::GameObject> zone;
  };
  // What Gather needs of an entry this frame, side by side in memory.
  struct Sighting {
    engine::Vec3 at;
    const MultiplayerSoldier* soldier;  // who it stands for; null: no one to look at
    std::int32_t team;
    engine::LayerMask layer;
  };
  void Update(SoldierMatch* match);
  void Read();
  void Snapshot();

  engine::World& world_;
  std::uint64_t frame_ = ~std::uint64_t{0};
  double readAt_ = -1e9;
  double vehiclesReadAt_ = -1e9;
  std::uint64_t vehiclesVersion_ = ~std::uint64_t{0};
  std::vector<MultiplayerSoldier*> soldiers_;  // as last read, in the match's order
  std::vector<MultiplayerSoldier*> scratch_;
  std::vector<engine::Handle<MultiplayerSoldier>> soldierHandles_;
  std::vector<engine::Handle<TankController>> vehicles_;
  std::vector<Entry> entries_;  // in collider id order
  std::vector<Sighting> sightings_;  // one per entry
  std::vector<Zone> zones_;     // by soldier address
};

}  // namespace game
