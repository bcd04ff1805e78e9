/*
 * Turns the soldier's body around a mounted gun that has to stay in place. EquipPlayer and
 * RotatePlayer both rotate the body first, then shift it until the gun is back at its point, and
 * last restore the stand's rotation, which the turn would have changed.
 */
#include "game/weapons/HMG.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace game {

namespace {

// An angle of [0, 360) as (-180, 180].
float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

}  // namespace

void HMG::KeepGunAt(engine::Transform& body, const engine::Vec3& gunPosition) {
  engine::Vec3 shift = gunPosition - transform().position();
  // The height difference is dropped, so the body keeps its own height.
  shift.y = 0;
  body.SetPosition(body.position() + shift);
}

void HMG::HoldTripod() {
  if (engine::GameObject* t = tripod.get()) t->transform().SetRotation(originalGunRotation);
}

float HMG::EquipPlayer(engine::Transform& body, const engine::Transform& actualHMG) {
  const engine::Vec3 e = engine::math::EulerAngles(actualHMG.rotation());
  body.SetRotation(engine::math::Euler(0, e.y - 90, 0));
  // A roll of 350 degrees comes out as a pitch of -10.
  const float pitch = Signed(e.z);
  // Must be stored before HoldTripod, which applies it.
  originalGunRotation = actualHMG.rotation();
  horizontalRotation = 0;
  KeepGunAt(body, actualHMG.position());
  HoldTripod();
  return pitch;
}

float HMG::RotatePlayer(engine::Transform& body, float currentPitch, float vertical, float horizontal,
                        float rotateSpeed) {
  // Taken before the turn, because rotating the body carries the gun with it.
  const engine::Vec3 gunWas = transform().position();
  const float pitch = std::clamp(vertical * rotateSpeed + currentPitch, -maxPitch, maxPitch);
  const float turn = horizontal * rotateSpeed;
  horizontalRotation += turn;
  if (horizontalRotation > maxHorizontalRotation) {
    horizontalRotation = maxHorizontalRotation;
  } else if (horizontalRotation < -maxHorizontalRotation) {
    horizontalRotation = -maxHorizontalRotation;
  } else {
    body.Rotate({0, turn, 0}, true);
  }
  KeepGunAt(body, gunWas);
  HoldTripod();
  return pitch;
}

}  // namespace game
