#pragma once
// The menu's statistics widget: five bars whose horizontal scale shows a
// gun's damage, fire rate, magazine, stability and range.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class Gun;

struct WeaponBars {
  float damage = 0;
  float rate = 0;
  float magazine = 0;
  float stability = 0;
  float range = 0;
};

class WeaponStats : public engine::Component {
 public:
  engine::Handle<engine::GameObject> damageBar;
  engine::Handle<engine::GameObject> rateBar;
  engine::Handle<engine::GameObject> magazineBar;
  engine::Handle<engine::GameObject> stabilityBar;
  engine::Handle<engine::GameObject> rangeBar;

  // The widget of a world (its static instance), or nullptr.
  static WeaponStats* instance(engine::World& world);

  void OnCreate() override;
  void OnDestroy() override;

  // Sets the bars from a gun template.
  void UpdateWeapon(const Gun& gunTemplate);

  // The five bar values of a gun; rate and magazine are not clamped, so a
  // large magazine shows wider than full.
  static WeaponBars Compute(const Gun& gun);
};

}  // namespace game
