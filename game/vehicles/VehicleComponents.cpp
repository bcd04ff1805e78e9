#include "game/vehicles/VehicleComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/vehicles/TankBullet.h"
#include "game/weapons/WeaponComponents.h"

namespace game {

void RegisterVehicleComponents(engine::content::ComponentRegistry& registry) {
  using engine::content::FieldReader;
  registry.Register<TankBullet>("TankBullet", [](TankBullet& b, FieldReader& r) {
    b.isPlane = r.Bool("isPlane", false);
    b.speed = r.Float("speed", b.speed, 0, 1000);
    ReadExplosionFalloff(r, b.falloff);
  });
}

}  // namespace game
