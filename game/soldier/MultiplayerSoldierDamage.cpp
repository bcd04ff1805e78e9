// Damage, score and the position rewind of hit resolution, on the server.
#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/match/text/FeedText.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/soldier/SoldierMatch.h"
#include "game/world/types/GameMode.h"

namespace game {

namespace {

// Shortest text without an exponent that reads back as the same value
// ("150", "0.25", "1000000000").
std::string NumberText(double v) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (r.ec != std::errc()) r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

double MultiplayerSoldier::HistoryNow() const { return network() ? network()->networkTime() : world().time().time; }

double MultiplayerSoldier::CapLagToHistory(double lagMS) {
  if (deltaPositions.empty()) return lagMS;
  const double reach = std::max(0.0, (HistoryNow() - deltaPositions.front().time) * 1000.0);
  if (lagMS <= reach) return lagMS;
  // One line a second per connection, however fast its gun fires.
  const double now = world().time().time;
  if (now - lagLoggedAt_ >= 1.0) {
    lagLoggedAt_ = now;
    engine::Log::Info("rewinded " + NumberText(lagMS) + " ms (max reached, " + NumberText(deltaPositions.front().time) +
                      "ms)");
  }
  return reach;
}

namespace {

// The newest sample taken before `target`, or the oldest one.
std::size_t RewindSample(const PositionHistory& history, double target) {
  for (std::size_t i = history.size() - 1; i > 0; --i)
    if (history[i].time < target) return i;
  return 0;
}

}  // namespace

engine::Vec3 MultiplayerSoldier::RewoundPosition(double lagMS) const {
  return PositionAt(HistoryNow() - lagMS / 1000.0);
}

engine::Vec3 MultiplayerSoldier::PositionAt(double historyTime) const {
  if (deltaPositions.empty()) return transform().position();
  return deltaPositions[RewindSample(deltaPositions, historyTime)].position;
}

bool MultiplayerSoldier::RewindPosition(double lagMS) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerSoldier::RewindPosition(double)");
    return false;
  }
  rewound_ = false;
  if (deltaPositions.empty()) return false;
  const std::size_t chosen = RewindSample(deltaPositions, HistoryNow() - lagMS / 1000.0);
  tempDeltaPosition = transform().position();
  transform().SetPosition(deltaPositions[chosen].position);
  rewound_ = true;
  return chosen == 0;
}

void MultiplayerSoldier::SyncHitZones(engine::PhysicsWorld& physics, bool body) {
  bool lost = !hitZonesFound_;
  for (const auto& zone : hitZones_) lost |= !zone;
  if (lost) {
    hitZonesFound_ = true;
    hitZones_.clear();
    for (BodyPartCollider* zone : gameObject().GetComponentsInChildren<BodyPartCollider>(true))
      if (engine::Collider* c = zone->gameObject().GetComponent<engine::Collider>()) hitZones_.emplace_back(c);
    body_ = gameObject().GetComponent<engine::RigidBody>();
  }
  // Each zone's collider and then its transform are reads from memory of
  // their own: asking for them all first, a stage at a time, lets the reads
  // of the zones overlap instead of coming one zone after the other.
  for (const auto& zone : hitZones_)
    if (const engine::Collider* c = zone.get()) engine::PrefetchBytes(c, 128);
  for (const auto& zone : hitZones_)
    if (const engine::Collider* c = zone.get()) engine::PrefetchBytes(&c->transform(), 128);
  if (engine::RigidBody* b = body_.get(); b && body) physics.SyncTransform(*b);
  for (const auto& zone : hitZones_)
    if (engine::Collider* c = zone.get()) physics.SyncTransform(*c);
}

void MultiplayerSoldier::UnRewindPosition() {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerSoldier::UnRewindPosition()");
    return;
  }
  if (!rewound_) return;
  transform().SetPosition(tempDeltaPosition);
  rewound_ = false;
}

bool MultiplayerSoldier::LoseHealth(MultiplayerSoldier* sender, float damage, bool isGrenade, bool isKnife) {
  if (!isServer()) {
    engine::Log::ServerNotActive("bool MultiplayerSoldier::LoseHealth(MultiplayerSoldier,float,bool,bool)");
    return false;
  }
  // Bullets and knives never hurt team mates or oneself; explosions hurt
  // everyone, the thrower included.
  if (immunityTimer > 0 || health <= 0 || dying) return false;
  if (!isGrenade && (!sender || sender->team == team)) return false;

  lastDamageTimer = kDamageTimer;
  health = health - static_cast<double>(damage);
  if (health > 0) return true;

  SoldierMatch* m = match();
  if (m && sender) {
    // Composed in this soldier's buffers, which keep their capacity.
    const std::string_view senderName = sender->FeedName(&feedSenderName_);
    std::string& message = feedMessage_;
    message.clear();
    if (isGrenade) {
      if (sender == this) {
        FeedText::AppendBlewUpMessage(&message, senderName, sender->team);
      } else {
        if (sender->team != team) AddScore(sender);
        FeedText::AppendBlewUpMessage(&message, senderName, sender->team, FeedName(&feedVictimName_), team);
      }
    } else if (sender != this) {
      AddScore(sender);
      const std::string_view weapon = isKnife ? std::string_view("knife") : sender->currentGunId.get();
      FeedText::AppendKnockedOutMessage(&message, senderName, sender->team, FeedName(&feedVictimName_), team, weapon);
    }
    if (!message.empty()) m->AddMessage(message);
  }
  if (m) m->ServerUpdateStats();
  return true;
}

void MultiplayerSoldier::AddScore(MultiplayerSoldier* sender) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void MultiplayerSoldier::AddScore(MultiplayerSoldier)");
    return;
  }
  if (!sender) return;
  sender->kills = sender->kills + 1;
  SoldierMatch* m = match();
  if (!m || m->GetGameMode() == ToInt(GameMode::FFA)) return;
  m->AddTeamScore(sender->team, kTeamScorePerKill);
}

}  // namespace game
