/*
 * Keeps a list of colliders that might be visible and spends a limited number of rays on finding
 * out which are. OnUpdate drives it: RefreshCandidates rebuilds the list at intervals using
 * distance, cone and filter checks, LineClear decides the visible flag of a few candidates, and
 * Publish turns the flagged ones into the sorted list that the query methods read. Flags survive
 * from frame to frame, so a result can be some frames old. The list stays in collider id order,
 * which the merge in a refresh depends on.
 */
#include "engine/sensors/LineOfSightSensor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/sensors/SensorOrder.h"

namespace engine {

std::vector<GameObject*> LineOfSightSensor::Detected() const {
  std::vector<GameObject*> out;
  if (!isActiveAndEnabled()) return out;
  for (const auto& h : detected_)
    if (GameObject* o = h.get()) out.push_back(o);
  return out;
}

bool LineOfSightSensor::IsDetected(const GameObject& object) const {
  if (!isActiveAndEnabled()) return false;
  return std::any_of(detected_.begin(), detected_.end(), [&](const Handle<GameObject>& h) { return h.get() == &object; });
}

// Forgets all results so that enabling starts afresh: the huge elapsed time makes the next update
// refresh at once, and clearing refreshed_ lets the phase shift apply again.
void LineOfSightSensor::OnDisable() {
  candidates_.clear();
  detected_.clear();
  cursor_ = 0;
  sinceCandidates_ = 1e9f;
  refreshed_ = false;
}

// Judges the centre of the bounds, not their extent, so a large collider whose near edge is in
// range is still rejected when its centre is too far away.
bool LineOfSightSensor::InView(const Collider& c, const Vec3& from, const Vec3& forward) const {
  const Vec3 to = c.bounds().center() - from;
  const float d = glm::length(to);
  if (d > maxDistance) return false;
  // A target at the sensor's own position has no direction; accepting it here also avoids a
  // division by zero below.
  if (fieldOfView <= 0 || fieldOfView >= 360 || d < 1e-4f) return true;
  // The angle is the full cone, hence the half: 90 degrees accepts centres up to 45 degrees off
  // the axis, a dot product of about 0.707 or more.
  return glm::dot(to / d, forward) >= std::cos(fieldOfView * 0.5f * math::kDeg2Rad);
}

bool LineOfSightSensor::LineClear(const Collider& c, const Vec3& from) const {
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  if (!physics) return false;
  const Vec3 to = c.bounds().center() - from;
  const float d = glm::length(to);
  if (d < 1e-4f) return true;
  RayQuery q;
  q.origin = from;
  q.direction = to / d;
  q.maxDistance = d;
  q.mask = blocksLineOfSight;
  q.ignoreHierarchy = ignoreOwnHierarchy ? transform().root() : nullptr;
  RaycastHit hit;
  if (!physics->Raycast(q, &hit)) return true;
  // Meeting another part of the same body (a soldier's chest before its head) still sees it.
  if (hit.collider == &c || hit.object == &c.gameObject()) return true;
  // The null check keeps two colliders without a rigidbody from counting as parts of the same
  // body.
  return hit.rigidbody && hit.rigidbody == c.attachedRigidbody();
}

void LineOfSightSensor::RefreshCandidates() {
  sinceCandidates_ = 0;
  if (!refreshed_) {
    // The first refresh comes at once; the phase shifts the later ones by a
    // part of the interval (golden-ratio steps spread any run of phases).
    refreshed_ = true;
    // Starting below zero delays the second refresh: phase 1 with an interval of 0.1 s starts at
    // about -0.062, so that refresh comes after some 0.162 s.
    const double shift = std::fmod(static_cast<double>(std::max(phase, 0)) * 0.6180339887, 1.0);
    sinceCandidates_ = -static_cast<float>(shift) * candidateInterval;
  }
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  // Written as a negated comparison so that a NaN distance also ends here with no candidates.
  if (!physics || !(maxDistance > 0)) {
    candidates_.clear();
    return;
  }
  const Vec3 from = transform().position();
  const Vec3 forward = transform().forward();
  if (gather) {
    near_.clear();
    gather(from, maxDistance, near_);
  } else {
    near_ = physics->CollidersNear(from, maxDistance, detectsOnLayers);
  }
  Transform* root = ignoreOwnHierarchy ? transform().root() : nullptr;
  std::vector<Candidate>& next = nextCandidates_;
  next.clear();
  // Both lists are in collider id order: one walk finds the candidates that
  // stay and keeps what is known about them.
  size_t old = 0;
  // With old ids 3, 5, 9 and gathered ids 5, 9, 12, the walk passes over 3, carries over the flags
  // of 5 and 9, and leaves 12 untested.
  for (Collider* c : near_) {
    if (sensors_internal::InHierarchy(c->transform(), root) || !InView(*c, from, forward)) continue;
    if (accepts && !accepts(c->gameObject())) continue;
    Candidate cand{c, c->id()};
    while (old < candidates_.size() && candidates_[old].id < cand.id) ++old;
    // Copying the old entry keeps its tested flag, so a candidate that stays does not count as new
    // and use up rays ahead of the others at each refresh.
    if (old < candidates_.size() && candidates_[old].id == cand.id && candidates_[old].collider.get() == c)
      cand = candidates_[old];
    next.push_back(cand);
  }
  candidates_.swap(next);
  if (cursor_ >= candidates_.size()) cursor_ = 0;
}

void LineOfSightSensor::OnUpdate() {
  sinceCandidates_ += world().time().deltaTime;
  const bool refresh = sinceCandidates_ >= candidateInterval;
  if (refresh) RefreshCandidates();
  // Colliders destroyed since the last refresh must go before the loops below dereference their
  // handles.
  std::erase_if(candidates_, [](const Candidate& c) { return !c.collider; });
  if (candidates_.empty()) {
    detected_.clear();
    return;
  }
  const std::uint64_t every = static_cast<std::uint64_t>(std::max(rayFrames, 1));
  // With rayFrames 3 and phase 1, rays are cast on frames 2, 5, 8 and so on. A negative phase
  // counts as 0.
  const std::uint64_t frame = world().time().frameCount + static_cast<std::uint64_t>(std::max(phase, 0));
  if (every > 1 && frame % every != 0) {
    // No rays this frame: what the last ones found stands, less the
    // candidates a refresh just dropped.
    if (refresh) Publish();
    return;
  }
  const Vec3 from = transform().position();
  int budget = std::max(raysPerFrame, 1);
  // Untested candidates use the budget first: with 4 rays and 6 new ones, 4 are tested now and 2
  // on the next ray frame, which leaves 2 rays for the loop below.
  for (Candidate& c : candidates_) {
    if (budget == 0) break;
    if (c.tested) continue;
    c.visible = LineClear(*c.collider, from);
    c.tested = true;
    --budget;
  }
  // Bounding n by the list size stops a large budget from going round more than once in a frame.
  // The cursor persists, so the next ray frame goes on where this one stopped.
  for (size_t n = 0; budget > 0 && n < candidates_.size(); ++n) {
    if (cursor_ >= candidates_.size()) cursor_ = 0;
    Candidate& c = candidates_[cursor_++];
    c.visible = LineClear(*c.collider, from);
    --budget;
  }
  Publish();
}

// Sorts by the sensor's present position, so the order can change even when no flag has.
void LineOfSightSensor::Publish() {
  seen_.clear();
  for (const Candidate& c : candidates_)
    if (c.visible && c.collider) seen_.push_back(c.collider.get());
  sensors_internal::NearestObjects(transform().position(), seen_, nearest_, detected_);
}

}  // namespace engine
