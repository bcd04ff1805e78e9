/*
 * Answers the bots' sight queries from a list kept per world, in two stages. Read rebuilds the
 * slowly changing part: which colliders, soldiers, vehicles and chest zones exist. Snapshot then
 * copies team, layer and position for the current frame into an array parallel to the entries.
 * Gather and Vehicles go through Update first, which does this work for the first caller of a
 * frame, with that caller's match, and returns at once for later ones. Handles cover objects
 * destroyed between two reads.
 */
#include "game/bots/BotSightRoster.h"

#include <algorithm>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Roster.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/bots/MultiplayerBot.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/SoldierMatch.h"
#include "game/vehicles/TankController.h"

namespace game {

namespace {

constexpr const char* kChestZone = "Model/Stomach/BodyHitbox";
// The periodic read picks up what comparing the soldier list cannot show, such as a collider added
// to a soldier or moved to another layer.
constexpr double kReadInterval = 1;  // seconds
// Vehicles are read again when one is made or destroyed, and now and then
// in case one was switched off or on.
constexpr double kVehicleReadInterval = 3;
// How far a collider's centre may lie from its object's origin (a soldier's
// capsule, a vehicle's hull): the sensor checks the exact distance after.
constexpr float kReach = 6;
const engine::LayerMask kSightLayers = engine::Layers::Mask({"Players", "Vehicles"});

}  // namespace

BotSightRoster& BotSightRoster::For(engine::World& world) {
  if (auto* r = world.Get<BotSightRoster>()) return *r;
  return world.Emplace<BotSightRoster>(world);
}

// Vehicles are handled before soldiers because both share entries_: a new vehicle list must force
// a full Read in the same frame. Without a match the soldier list is empty and only vehicles can
// yield entries.
void BotSightRoster::Update(SoldierMatch* match) {
  const engine::FrameTime& t = world_.time();
  if (frame_ == t.frameCount) return;
  frame_ = t.frameCount;
  scratch_.clear();
  if (match) match->CollectPlayersAndBots(&scratch_);
  const bool vehicleGone = std::any_of(vehicles_.begin(), vehicles_.end(),
                                       [](const engine::Handle<TankController>& v) { return !v; });
  // A new soldier can get the address of a destroyed one, which would leave the two pointer lists
  // equal; the expired handle still shows the change.
  const bool soldierGone = std::any_of(soldierHandles_.begin(), soldierHandles_.end(),
                                       [](const engine::Handle<MultiplayerSoldier>& s) { return !s; });
  const std::uint64_t vehiclesVersion = engine::Roster<TankController>::Version(world_);
  if (vehicleGone || vehiclesVersion != vehiclesVersion_ || t.time - vehiclesReadAt_ >= kVehicleReadInterval) {
    vehiclesReadAt_ = t.time;
    vehiclesVersion_ = vehiclesVersion;
    vehicles_.clear();
    engine::Roster<TankController>::Visit(world_, [&](TankController& v) { vehicles_.emplace_back(&v); });
    // Makes the age test below succeed: at time 100 the difference is about 1e9, far over the 1
    // second interval.
    readAt_ = -1e9;
  }
  if (scratch_ != soldiers_ || soldierGone || t.time - readAt_ >= kReadInterval) {
    // Swapping instead of copying keeps both buffers' capacity for later frames.
    soldiers_.swap(scratch_);
    readAt_ = t.time;
    Read();
  }
  Snapshot();
}

// Runs every frame, so a death, a change of team or a new occupant counts without a Read. Index i
// must mean the same entry in both arrays, so a skipped entry keeps its slot with a null soldier.
void BotSightRoster::Snapshot() {
  sightings_.resize(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    Sighting& s = sightings_[i];
    s.soldier = nullptr;
    engine::Collider* c = e.collider.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    const MultiplayerSoldier* who = e.vehicle ? static_cast<MultiplayerSoldier*>(e.vehicle->occupant) : e.soldier;
    if (!who || who->dying) continue;
    s.soldier = who;
    s.team = who->team;
    s.layer = engine::Layers::Bit(c->gameObject().layer());
    s.at = e.root->position();
  }
}

void BotSightRoster::Read() {
  entries_.clear();
  zones_.clear();
  soldierHandles_.clear();
  auto add = [this](engine::Collider* c, const engine::Transform& root, MultiplayerSoldier* s, TankController* v) {
    if (c && (kSightLayers & engine::Layers::Bit(c->gameObject().layer())))
      entries_.push_back({c, c->id(), &root, s, v});
  };
  for (MultiplayerSoldier* s : soldiers_) {
    if (!s) continue;
    soldierHandles_.emplace_back(s);
    // The capsule the body moves with; a soldier without one is seen by
    // the colliders on its own object.
    engine::GameObject* body = s->animator ? s->animator->playerPhysicalCollider.get() : nullptr;
    for (engine::Collider* c : (body ? body : &s->gameObject())->GetComponents<engine::Collider>())
      add(c, s->transform(), s, nullptr);
    engine::Transform* zone = s->transform().Find(kChestZone);
    zones_.push_back({s, zone ? &zone->gameObject() : nullptr});
  }
  for (const engine::Handle<TankController>& handle : vehicles_) {
    TankController* v = handle.get();
    if (!v) continue;
    for (engine::Collider* c : v->gameObject().GetComponentsInChildren<engine::Collider>(true))
      add(c, v->transform(), nullptr, v);
  }
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  // std::less gives unrelated pointers a total order, which the built-in comparison does not
  // promise; ChestZone must search with the same order.
  std::sort(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) { return std::less<>()(a.soldier, b.soldier); });
}

void BotSightRoster::Gather(const MultiplayerBot& bot, const engine::Vec3& from, float radius, engine::LayerMask mask,
                            std::vector<engine::Collider*>& out) {
  Update(bot.match());
  // With a radius of 20 the reach is 26 and its square 676, so an origin 25 m away (625) stays in
  // and one 27 m away (729) is dropped.
  const float reach = radius + kReach;
  const float reach2 = reach * reach;
  const std::int32_t team = bot.team;
  for (size_t i = 0; i < sightings_.size(); ++i) {
    const Sighting& s = sightings_[i];
    if (!s.soldier || s.team == team || s.soldier == &bot || !(mask & s.layer)) continue;
    const engine::Vec3 d = s.at - from;
    if (glm::dot(d, d) > reach2) continue;
    // A collider destroyed since the snapshot was taken is left out.
    if (engine::Collider* c = entries_[i].collider.get()) out.push_back(c);
  }
}

engine::GameObject* BotSightRoster::ChestZone(const MultiplayerSoldier& soldier) {
  auto it = std::lower_bound(zones_.begin(), zones_.end(), &soldier,
                             [](const Zone& z, const MultiplayerSoldier* s) { return std::less<>()(z.soldier, s); });
  // A soldier that was read but has no chest zone gets null here, without another search by name.
  if (it != zones_.end() && it->soldier == &soldier) return it->zone.get();
  // Not read yet (it joined this frame): look it up by name.
  engine::Transform* zone = soldier.transform().Find(kChestZone);
  return zone ? &zone->gameObject() : nullptr;
}

const std::vector<engine::Handle<TankController>>& BotSightRoster::Vehicles(const MultiplayerBot& bot) {
  Update(bot.match());
  return vehicles_;
}

}  // namespace game
