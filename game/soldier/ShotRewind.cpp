#include "game/soldier/ShotRewind.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/soldier/SoldierMatch.h"

namespace game {

namespace {

// Slack on the box test of Cover, far above the rounding of SegmentDistance.
constexpr float kBoxSlack = 0.01f;
// The history's size and box lie within its first bytes.
constexpr std::size_t kHistoryBoxBytes = 2 * sizeof(std::size_t) + 2 * sizeof(engine::Vec3);

}  // namespace

ShotRewind::ShotRewind(SoldierMatch* match, const MultiplayerSoldier& attacker, double lagMS,
                       engine::PhysicsWorld* physics, Storage& storage, Mode mode)
    : match_(match),
      attacker_(attacker),
      lag_(lagMS),
      physics_(physics),
      mode_(mode),
      moved_(storage.moved),
      roster_(storage.roster) {
  moved_.clear();
}

ShotRewind::~ShotRewind() { Restore(); }

void ShotRewind::Cover(const engine::Vec3& from, const engine::Vec3& to, float radius) {
  if (!match_) return;
  const float reach = kZoneRadius + radius;
  // Every soldier of the match shares the attacker's history clock.
  const double at = attacker_.HistoryNow() - lag_ / 1000.0;
  // The roster stands for the whole shot (every pellet of a shotgun's).
  if (!rosterCollected_) {
    match_->CollectPlayersAndBots(&roster_);
    rosterCollected_ = true;
  }
  // Each soldier's history box is a read from memory of its own: asking for
  // them all first lets the reads overlap instead of coming one by one.
  if (mode_ == Mode::Rewind)
    for (MultiplayerSoldier* s : roster_)
      if (s) engine::PrefetchBytes(&s->deltaPositions, kHistoryBoxBytes);
  const engine::Vec3 grow(reach + kBoxSlack);
  const engine::Vec3 up(0, kZoneHeight, 0);
  for (MultiplayerSoldier* s : roster_) {
    if (!s || s == &attacker_ || Covers(*s)) continue;
    engine::Vec3 feet;
    if (mode_ == Mode::InPlace) {
      feet = s->transform().position();
      if (!SegmentMayMeetBox(from, to, feet - grow, feet + up + grow)) continue;
    } else {
      // Whatever sample the rewind takes, its capsule lies in the box around
      // the history raised by the capsule's height: a segment that misses
      // that box grown by the reach misses the capsule too.
      if (!s->deltaPositions.empty()) {
        engine::Vec3 lo, hi;
        s->deltaPositions.Bounds(&lo, &hi);
        if (!SegmentMayMeetBox(from, to, lo - grow, hi + up + grow)) continue;
      }
      feet = s->PositionAt(at);
    }
    if (SegmentDistance(from, to, feet, feet + up) <= reach) Move(*s);
  }
}

bool ShotRewind::Covers(const MultiplayerSoldier& s) const {
  return std::find(moved_.begin(), moved_.end(), &s) != moved_.end();
}

bool ShotRewind::Add(MultiplayerSoldier& s) {
  if (&s == &attacker_ || Covers(s)) return false;
  Move(s);
  return true;
}

void ShotRewind::Move(MultiplayerSoldier& s) {
  if (mode_ == Mode::Rewind) s.RewindPosition(lag_);
  moved_.push_back(&s);
  if (physics_) s.SyncHitZones(*physics_, mode_ == Mode::Rewind);
}

void ShotRewind::Restore() {
  // In place, nobody moved: the zones brought up to date stay right.
  if (mode_ == Mode::Rewind)
    for (MultiplayerSoldier* s : moved_) {
      s->UnRewindPosition();
      if (physics_) s->SyncHitZones(*physics_, true);
    }
  moved_.clear();
}

bool ShotRewind::SegmentMayMeetBox(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& lo,
                                   const engine::Vec3& hi) {
  float t0 = 0, t1 = 1;
  const engine::Vec3 d = b - a;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-12f) {
      if (a[k] < lo[k] || a[k] > hi[k]) return false;
      continue;
    }
    float ta = (lo[k] - a[k]) / d[k], tb = (hi[k] - a[k]) / d[k];
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

float ShotRewind::SegmentDistance(const engine::Vec3& a0, const engine::Vec3& a1, const engine::Vec3& b0,
                                  const engine::Vec3& b1) {
  // Closest points of two segments, clamped to both (degenerate segments
  // are points).
  const engine::Vec3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  constexpr float kEpsilon = 1e-12f;
  float s = 0, t = 0;
  if (a <= kEpsilon && e <= kEpsilon) return glm::length(r);
  if (a <= kEpsilon) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kEpsilon) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      s = denom > kEpsilon ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  return glm::length((a0 + d1 * s) - (b0 + d2 * t));
}

}  // namespace game
