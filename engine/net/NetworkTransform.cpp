/*
 * Turns an object's transform into samples to send and applies received ones, either at once
 * through ApplyNow or later through buffer_. Both ways end in ApplyPose. Having a pitch target
 * switches a sample from full rotation to body yaw plus mount pitch. DueForSend picks what is
 * worth sending, and received_ keeps recent entries, newest first.
 */
#include "engine/net/NetworkTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::net {

namespace {
constexpr double kRepeatAfterChange = 0.5;  // seconds
}

Transform* NetworkTransform::pitchTarget() {
  if (!pitchTarget_ && !resolvedPath_ && !pitchTargetPath.empty()) {
    // Marked before the search, so a path that finds nothing is not searched again on every call.
    resolvedPath_ = true;
    pitchTarget_ = transform().Find(pitchTargetPath);
  }
  return pitchTarget_;
}

TransformSample NetworkTransform::Capture() {
  TransformSample s;
  const Transform& t = transform();
  s.position = t.position();
  if (Transform* mount = pitchTarget()) {
    s.yawPitch = true;
    s.yaw = t.eulerAngles().y;
    float pitch = mount->localEulerAngles().x;
    // Maps angles above 180 to negative pitch: 350 becomes -10.
    if (pitch > 180) pitch -= 360;
    s.pitch = pitch;
  } else {
    s.yawPitch = false;
    s.rotation = t.rotation();
  }
  return s;
}

void NetworkTransform::ApplyPose(const Pose& pose, bool yawPitch) {
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (yawPitch)
    if (Transform* mount = pitchTarget()) mount->SetLocalRotation(math::Euler(pose.pitch, 0, 0));
}

void NetworkTransform::ApplyNow(const TransformSample& s) {
  Pose p;
  p.position = s.position;
  p.rotation = s.yawPitch ? math::Euler(0, s.yaw, 0) : s.rotation;
  p.pitch = s.pitch;
  ApplyPose(p, s.yawPitch);
}

void NetworkTransform::AddSnapshot(double serverTime, const TransformSample& s) {
  Pose p;
  p.position = s.position;
  p.rotation = s.yawPitch ? math::Euler(0, s.yaw, 0) : s.rotation;
  p.pitch = s.pitch;
  // One flag serves the whole buffer, so the latest sample's mode applies to every pose taken from
  // it.
  bufferYawPitch_ = s.yawPitch;
  buffer_.Add(serverTime, p);
}

void NetworkTransform::ApplyInterpolated(double serverTime) {
  if (buffer_.empty()) return;
  ApplyPose(buffer_.Sample(serverTime), bufferYawPitch_);
}

bool NetworkTransform::DueForSend(double now) {
  const TransformKey key = TransformCodec::Quantize(Capture());
  // Comparing quantized keys ignores movement too small to alter the key.
  if (!hasKey_ || !(key == lastKey_)) {
    lastChange_ = now;
    hasKey_ = true;
    lastKey_ = key;
  }
  // After a last change at 10.0, this is true at 10.4 and false from 10.5.
  return now - lastChange_ < kRepeatAfterChange;
}

const NetworkTransform::Received* NetworkTransform::FindReceived(std::uint32_t seq) const {
  for (int i = 0; i < receivedCount_; ++i)
    if (received_[static_cast<std::size_t>(i)].seq == seq) return &received_[static_cast<std::size_t>(i)];
  return nullptr;
}

void NetworkTransform::AddReceived(std::uint32_t seq, bool yawPitch, const TransformKey& key) {
  // The oldest gives way; entries arrive in snapshot order.
  if (receivedCount_ < TransformCodec::kEntryHistory) ++receivedCount_;
  // Shifts from the back so that no entry is overwritten before it is copied.
  for (int i = receivedCount_ - 1; i > 0; --i)
    received_[static_cast<std::size_t>(i)] = received_[static_cast<std::size_t>(i - 1)];
  received_[0] = {seq, yawPitch, key};
}

}  // namespace engine::net
