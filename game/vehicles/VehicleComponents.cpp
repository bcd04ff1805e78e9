#include "game/vehicles/VehicleComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/vehicles/TankBullet.h"

namespace game {

void RegisterVehicleComponents(engine::content::ComponentRegistry& registry) {
  using engine::content::FieldReader;
  registry.Register<TankBullet>("TankBullet", [](TankBullet& b, FieldReader& r) {
    b.isPlane = r.Bool("isPlane", false);
    b.speed = r.Float("speed", b.speed, 0, 1000);
    ExplosionFalloff& f = b.falloff;
    f.radius = r.Float("radius", f.radius, 0, 100);
    f.soldierCentre = r.Float("soldierDamage", f.soldierCentre, 0, 10000);
    f.soldierSlope = r.Float("soldierFalloff", f.soldierSlope, 0, 10000);
    f.vehicleCentre = r.Float("vehicleDamage", f.vehicleCentre, 0, 10000);
    f.vehicleSlope = r.Float("vehicleFalloff", f.vehicleSlope, 0, 10000);
  });
}

}  // namespace game
