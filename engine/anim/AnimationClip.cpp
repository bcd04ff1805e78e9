#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine::anim {
namespace {

// Finds the two keys around t and the fraction between them. Keys are sorted
// by time (the loader checks it). A looping clip interpolates from its last
// key to its first one, length seconds later.
template <class Key, class Mix>
auto SampleKeys(const std::vector<Key>& keys, float t, float length, bool loop, Mix mix) {
  if (keys.size() == 1 || (t <= keys.front().time && !loop)) return keys.front().value;
  if (t >= keys.back().time && !loop) return keys.back().value;
  size_t hi = 0;
  while (hi < keys.size() && keys[hi].time <= t) ++hi;
  if (hi == 0 || hi == keys.size()) {
    // Between the last key and the first key of the next loop.
    const Key& a = keys.back();
    const Key& b = keys.front();
    const float span = length - a.time + b.time;
    const float into = hi == 0 ? t + length - a.time : t - a.time;
    return span > 0 ? mix(a.value, b.value, std::clamp(into / span, 0.0f, 1.0f)) : b.value;
  }
  const Key& a = keys[hi - 1];
  const Key& b = keys[hi];
  const float span = b.time - a.time;
  return span > 0 ? mix(a.value, b.value, (t - a.time) / span) : b.value;
}

}  // namespace

const ClipTrack* AnimationClip::Track(const std::string& transform) const {
  for (const ClipTrack& t : tracks)
    if (t.transform == transform) return &t;
  return nullptr;
}

LocalPose AnimationClip::Sample(const ClipTrack& track, float seconds) const {
  float t = seconds;
  if (loop && length > 0) {
    t = std::fmod(t, length);
    if (t < 0) t += length;
  } else {
    t = std::clamp(t, 0.0f, length);
  }
  LocalPose p;
  if (!track.positions.empty())
    p.position = SampleKeys(track.positions, t, length, loop, [](const Vec3& a, const Vec3& b, float f) {
      return math::Lerp(a, b, f);
    });
  if (!track.rotations.empty())
    p.rotation = SampleKeys(track.rotations, t, length, loop, [](const Quat& a, const Quat& b, float f) {
      return math::Slerp(a, b, f);
    });
  return p;
}

}  // namespace engine::anim
