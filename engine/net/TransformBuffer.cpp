/*
 * Keeps poses sorted by time and blends the two that enclose a requested moment. Add puts each
 * arrival in its place, and Sample depends on that order for its binary search and its end checks.
 */
#include "engine/net/TransformBuffer.h"

#include <algorithm>

namespace engine::net {

void TransformBuffer::Add(double time, const Pose& pose) {
  auto at = std::upper_bound(snapshots_.begin(), snapshots_.end(), time,
                             [](double t, const Snapshot& s) { return t < s.time; });
  // Neighbours therefore differ in time, which keeps the span that Sample divides by above zero.
  if (at != snapshots_.begin() && (at - 1)->time == time) return;  // a duplicate
  snapshots_.insert(at, Snapshot{time, pose});
  while (snapshots_.size() > kCapacity) snapshots_.pop_front();
}

Pose TransformBuffer::Sample(double time) const {
  if (snapshots_.empty()) return {};
  if (time <= snapshots_.front().time) return snapshots_.front().pose;
  if (time >= snapshots_.back().time) return snapshots_.back().pose;
  // The end checks above leave a time strictly inside, so both this snapshot and the one before it
  // exist.
  auto next = std::upper_bound(snapshots_.begin(), snapshots_.end(), time,
                               [](double t, const Snapshot& s) { return t < s.time; });
  const Snapshot& b = *next;
  const Snapshot& a = *(next - 1);
  // Faster than anything moves: a respawn or a teleport, shown at once
  // rather than as a streak across the map.
  const double span = b.time - a.time;
  if (math::Distance(a.pose.position, b.pose.position) > kTeleportSpeed * span) return b.pose;
  const float t = static_cast<float>((time - a.time) / span);
  Pose p;
  p.position = math::Lerp(a.pose.position, b.pose.position, t);
  p.rotation = math::Slerp(a.pose.rotation, b.pose.rotation, t);
  p.pitch = math::Lerp(a.pose.pitch, b.pose.pitch, t);
  return p;
}

}  // namespace engine::net
