#pragma once
// Transform synchronisation of a networked object that moves. Put it next
// to the NetworkIdentity. By default the server sends the object's position
// and rotation (bots, vehicles, projectiles). With clientAuthority the
// owning client sends them instead (a player's soldier) and the server
// applies and relays them. With a pitch target (a soldier's camera mount)
// the object travels as position + body yaw + the mount's pitch, which is
// what a first-person soldier needs; the mount's local rotation becomes a
// pure pitch on the receivers. Remote copies interpolate from a short
// buffer, `interpolationDelay` of the manager behind the newest update.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/OwnerMoveFilter.h"
#include "engine/net/TransformBuffer.h"
#include "engine/net/TransformCodec.h"

namespace engine::net {

class NetworkTransform : public Component {
 public:
  bool clientAuthority = false;
  // Path of the pitch target below this object ("cameraHold", "body/head").
  std::string pitchTargetPath;
  // With clientAuthority, the server's check of each owner update (none: all applied).
  OwnerMoveFilter* ownerMoveFilter = nullptr;
  void SetPitchTarget(Transform* target) { pitchTarget_ = target; }
  Transform* pitchTarget();

  // The current transform as a wire sample.
  TransformSample Capture();
  // Moves the object to a received sample at once.
  void ApplyNow(const TransformSample& sample);
  // Buffers a received sample stamped with the server's time.
  void AddSnapshot(double serverTime, const TransformSample& sample);
  // Moves the object to the buffered pose at `serverTime`.
  void ApplyInterpolated(double serverTime);
  std::size_t bufferedSnapshots() const { return buffer_.size(); }

 private:
  friend class NetServer;
  friend class ServerMessageHandler;
  friend class NetClient;
  void ApplyPose(const Pose& pose, bool yawPitch);
  // Whether it should go out in this send: it changed, or changed less
  // than a moment ago (repeated so a lost unreliable update heals).
  bool DueForSend(double now);

  // A client's record of the entries it received.
  struct Received {
    std::uint32_t seq = 0;
    bool yawPitch = true;
    TransformKey key;
  };
  const Received* FindReceived(std::uint32_t seq) const;
  void AddReceived(std::uint32_t seq, bool yawPitch, const TransformKey& key);

  std::array<Received, TransformCodec::kEntryHistory> received_{};  // client
  int receivedCount_ = 0;
  Transform* pitchTarget_ = nullptr;
  bool resolvedPath_ = false;
  TransformBuffer buffer_;
  bool bufferYawPitch_ = true;
  TransformKey lastKey_;
  bool hasKey_ = false;
  double lastChange_ = -1e9;
  std::uint16_t ownerSequence_ = 0;  // last applied (server) or sent (owner)
  bool hasOwnerSequence_ = false;
};

}  // namespace engine::net
