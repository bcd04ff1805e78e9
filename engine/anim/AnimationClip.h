#pragma once
// A keyframed clip: per named child transform, keys of local position and of
// local rotation. Positions are interpolated linearly and rotations by
// spherical interpolation; a looping clip wraps from its last key back to its
// first, a non-looping one holds its end keys. Read from clip files
// (AnimationLoader::ParseClipSet) and played by the Animator's states.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine::anim {

struct PositionKey {
  float time = 0;  // seconds from the clip's start
  Vec3 value{0};
};

struct RotationKey {
  float time = 0;
  Quat value{1, 0, 0, 0};
};

// One transform's curves; either list may be empty (that channel is not posed).
struct ClipTrack {
  std::string transform;  // object name below the animated rig
  std::vector<PositionKey> positions;
  std::vector<RotationKey> rotations;
};

// A local pose of one transform; a channel that is not posed keeps what lies below.
struct LocalPose {
  std::optional<Vec3> position;
  std::optional<Quat> rotation;
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool loop = true;
  std::vector<ClipTrack> tracks;

  // The track posing `transform`, or nullptr.
  const ClipTrack* Track(const std::string& transform) const;
  // The pose of a track at `seconds` (wrapped into the clip when it loops,
  // clamped to it otherwise).
  LocalPose Sample(const ClipTrack& track, float seconds) const;
};

// The clips of one clip file.
struct ClipSet {
  std::string name;
  std::string file;
  std::vector<AnimationClip> clips;
};

}  // namespace engine::anim
