#pragma once
// Tanks, the fighter plane and the burnt tank wreck made of shaded
// primitives, standing on their object's origin and facing +Z, plus the
// shells' tracers and the explosions' flash, fire and smoke.
//
// A tank is a hull (tracks, wheels, hull plates) with a turret child that
// yaws about its origin and a barrel child of the turret that pitches about
// its origin; the plane is a fuselage (wings, tail, canopy, gear) with a
// propeller child that spins about its local +Z. Their pivots sit where the
// vehicle templates put the turning objects (tank: "TankHead" at
// (0, 1.8, -0.2), "TankHead/TankTurret" 0.35 up and 0.6 forward of it with
// the muzzle 3 m ahead; plane: "Propeller" at (0, 1, 4.1)), so a model
// stands right on its own and AttachTo moves the pivoting parts under the
// vehicle's own objects, which then turn them:
//
//   VehicleParts p = model.Build(world, nullptr, VehicleKind::Tank, team);
//   VehicleModel::AttachTo(p, tank.transform(), {"TankHead", "TankHead/TankTurret", ""});
//
// Team colour: slot 1 of the hull, turret and far mesh (markings, turret
// band, wing tips) takes the team material; the other slots never change.
// A wreck is the tank in charred paint, turret askew, with rising smoke.
// From kLodDistance on, each part draws a coarser mesh; from kFarDistance on,
// one merged mesh in the rest pose replaces the parts (one draw).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class GameObject;
class World;
class Transform;
}  // namespace engine

namespace engine::render {

class MeshRenderer;

enum class VehicleKind { Tank, Plane, TankWreck };

struct VehicleParts {
  GameObject* root = nullptr;
  VehicleKind kind = VehicleKind::Tank;
  Transform* hull = nullptr;       // tank hull, wreck hull or plane fuselage with wings
  Transform* turret = nullptr;     // tank and wreck: yaws about its origin
  Transform* barrel = nullptr;     // tank and wreck: child of the turret, pitches about its origin
  Transform* propeller = nullptr;  // plane: spins about its local +Z
  MeshRenderer* farRenderer = nullptr;
  // Every renderer whose slot 1 carries the team colour (none on a wreck).
  std::vector<MeshRenderer*> teamRenderers;
};

// Names (or "a/b" paths) of a vehicle's own objects that the pivoting parts
// go under; an empty name leaves that part where it is.
struct VehicleAttachNames {
  std::string turret = "TankHead";
  std::string barrel = "TankHead/TankTurret";
  std::string propeller = "Propeller";
};

class VehicleModel {
 public:
  static constexpr float kLodDistance = 60;
  static constexpr float kFarDistance = 180;

  // Builds the shared meshes and base materials (needs a current GL context).
  VehicleModel();

  VehicleParts Build(World& world, GameObject* parent, VehicleKind kind, const MaterialPtr& team) const;
  // Puts `team` into slot 1 of every team renderer.
  static void ApplyTeamMaterial(const VehicleParts& parts, const MaterialPtr& team);
  // Moves the model under `vehicle` at its origin, then each pivoting part
  // under the object of its name, at that object's origin with no rotation of
  // its own. False (and a warning naming it) when a named object is missing;
  // that part then stays in its rest place under the model.
  static bool AttachTo(const VehicleParts& parts, Transform& vehicle, const VehicleAttachNames& names);

  // A glowing streak trailing the shell's origin along -Z (a plane's shell is
  // thinner and shorter), as a child "Tracer" of `shell`.
  GameObject& AddTracer(World& world, GameObject& shell, bool planeShell) const;
  // Flash, fire, smoke and debris under `at` (children that remove
  // themselves once their particles are gone); `size` scales them, about the
  // blast radius in metres.
  static void AddExplosion(World& world, GameObject& at, float size, std::uint64_t seed = 1);
  // A thin column of smoke rising from a wreck, kept while the wreck lives.
  static void AddWreckSmoke(World& world, GameObject& at, std::uint64_t seed = 1);

  int triangleCount(VehicleKind kind) const;

 private:
  struct Shape {
    MeshPtr near, coarse;
  };
  Shape hull_, turret_, barrel_, fuselage_, propeller_;
  MeshPtr tankFar_, planeFar_, wreckFar_, tracer_, planeTracer_;
  MaterialPtr paint_, tracks_, planePaint_, glass_, dark_, burnt_, rust_, tracerGlow_;
};

}  // namespace engine::render
