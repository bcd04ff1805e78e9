// The host's check of the positions the owning client reports, and the call
// that puts a refused client back.
#include <string>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetworkTransform.h"
#include "engine/physics/RigidBody.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace game {

void MultiplayerPlayer::ServerTeleported() {
  moveCheck_.Clear();
  teleportGraceUntil_ = world().time().realTime + kTeleportGrace;
}

bool MultiplayerPlayer::AcceptOwnerPose(const engine::net::TransformSample& sample) {
  // The real clock: a stalled host frame advances the world's clock by less
  // than the time the client kept moving in.
  const double now = world().time().realTime;
  // Seated, the vehicle carries the soldier; leaving it, or a move of the
  // host's own, starts a grace in which any position is the new anchor.
  if (inTank != wasInTank_) {
    wasInTank_ = inTank;
    ServerTeleported();
  }
  if (inTank || !initialized || now < teleportGraceUntil_) {
    moveCheck_.Anchor(sample.position, now);
    return true;
  }
  if (moveCheck_.Accept(sample.position, now)) return true;
  // The reason is only composed for the one line a connection logs.
  if (!refusals_.Seen("movement"))
    Refuse("movement", "a position update",
           "a move of " +
               std::to_string(static_cast<int>(engine::math::Distance(sample.position, moveCheck_.lastAccepted()))) +
               " m came faster than a soldier can move; put back");
  if (now - lastPutBack_ >= kPutBackInterval) {
    lastPutBack_ = now;
    RpcPutBack(moveCheck_.lastAccepted());
  }
  return false;
}

void MultiplayerPlayer::ClientPutBack(engine::Vec3 position) {
  if (!isLocalPlayer()) return;
  transform().SetPosition(position);
  if (auto* body = gameObject().GetComponent<engine::RigidBody>()) body->SetVelocity({0, 0, 0});
}

}  // namespace game
