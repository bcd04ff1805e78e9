#pragma once
// The gun of a mounted machine-gun emplacement ("hmg"): held while a soldier
// mans an emplacement, it turns the soldier with it within fixed limits
// (content: the gun's "mount" record) and keeps its stand in the
// emplacement's orientation. Its magazine never empties (Gun).
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "game/weapons/Gun.h"

namespace engine {
class Transform;
}

namespace game {

class HMG : public Gun {
 public:
  engine::Handle<engine::GameObject> tripod;  // the stand
  float horizontalRotation = 0;  // yaw turned since mounting, degrees
  float maxHorizontalRotation = 45;
  float maxPitch = 15;  // up and down, degrees
  engine::Quat originalGunRotation = engine::math::Identity();
  // Where a mounted player's camera sits (a child of the gun).
  engine::Handle<engine::GameObject> cameraPoint;

  // Right after this gun was made in the soldier's hands: the soldier
  // (body) turns to the emplacement's yaw - 90 degrees and moves sideways so
  // the gun sits on the emplacement. Returns the pitch the camera and the
  // body take: the emplacement's roll.
  float EquipPlayer(engine::Transform& body, const engine::Transform& actualHMG);
  // Every frame with the look input: the pitch (from currentPitch, within
  // maxPitch) is returned; the body turns by horizontal * rotateSpeed
  // unless that would pass maxHorizontalRotation (then nothing turns), and
  // moves so the gun pivots in place.
  float RotatePlayer(engine::Transform& body, float currentPitch, float vertical, float horizontal,
                     float rotateSpeed);

 private:
  // Moves the body horizontally by the gun's offset from where it should be.
  void KeepGunAt(engine::Transform& body, const engine::Vec3& gunPosition);
  void HoldTripod();
};

}  // namespace game
