/*
 * Assembles tanks, a plane and a wreck from primitive shapes and hangs them on game objects. The
 * helper functions collect geometry by material slot; the constructor turns it into near, coarse
 * and merged far meshes, which Build then shares among the vehicles it creates. Build returns
 * pointers to the moving parts, and AttachTo and ApplyTeamMaterial work on that result. Slot
 * numbers tie this together: a piece's slot fixes its submesh, and so its entry in a renderer's
 * material list. Tracers reuse constructor meshes, while explosions and wreck smoke are particle
 * children that need no model instance.
 */
#include "engine/render/VehicleModel.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Primitives.h"
#include "engine/render/SpriteRenderer.h"

namespace engine::render {

namespace {

// A point is scaled along the primitive's own axes first, then turned, then moved. A scale given
// together with kAlongZ therefore acts before the turn, so {1, 1.1, 1} makes a lying cylinder a
// tenth longer, not taller.
Mat4 Place(const Vec3& p, const Vec3& euler = Vec3(0), const Vec3& scale = Vec3(1)) {
  return glm::scale(glm::translate(Mat4(1), p) * glm::mat4_cast(math::Euler(euler)), scale);
}

// Cylinders and capsules stand along +Y; these lie along +Z or +X.
constexpr Vec3 kAlongZ{90, 0, 0};
constexpr Vec3 kAlongX{0, 0, 90};

// Where the template's pivoting objects sit, relative to their parents.
constexpr Vec3 kTurretPivot{0, 1.8f, -0.2f};
// Measured from the turret, not the hull. With the turret at rest the two offsets add up to (0,
// 2.15, 0.4) from the model's origin.
constexpr Vec3 kBarrelPivot{0, 0.35f, 0.6f};
constexpr Vec3 kPropellerPivot{0, 1.0f, 4.1f};
// The wreck's turret sits askew and its gun droops.
constexpr Vec3 kWreckTurretTilt{6, 28, -4};
constexpr Vec3 kWreckBarrelDroop{9, 0, 0};

// A part's geometry per material slot, so the same pieces make the near
// mesh, and, in the rest pose, the merged far mesh.
struct Slots {
  // Indexed without a bounds check, so slot numbers must stay within 0 to 3.
  std::array<MeshData, 4> slot;
  // One past the highest slot filled, and at least 1. A slot skipped in between is still counted
  // and becomes an empty submesh, which keeps later slots at their own index.
  int used = 1;
  void Add(int s, const MeshData& m, const Mat4& at) {
    slot[s].Append(m, at);
    used = std::max(used, s + 1);
  }
  // Opens one submesh per slot in ascending order, so submesh s is slot s and material lists can
  // be written in slot order.
  MeshData Merged() const {
    MeshData out;
    for (int s = 0; s < used; ++s) {
      out.BeginSubmesh();
      out.Append(slot[s], Mat4(1));
    }
    return out;
  }
  // Slot numbers carry over unchanged, so pieces of different parts that share a number share a
  // material in the merged mesh.
  void AppendTo(Slots& into, const Mat4& at) const {
    for (int s = 0; s < used; ++s) into.Add(s, slot[s], at);
  }
};

// Tank hull, from the ground up: slot 0 paint, 1 team markings, 2 tracks and wheels.
Slots TankHull(bool detail) {
  const int seg = detail ? 10 : 6;
  Slots h;
  h.Add(0, Primitives::Box({2.0f, 0.6f, 5.0f}), Place({0, 0.8f, 0}));            // lower hull
  h.Add(0, Primitives::Box({2.6f, 0.62f, 5.3f}), Place({0, 1.42f, -0.1f}));      // upper hull over the tracks
  h.Add(0, Primitives::Box({2.5f, 0.55f, 1.1f}), Place({0, 1.28f, 2.55f}, {-32, 0, 0}));  // sloped glacis
  h.Add(0, Primitives::Box({2.3f, 0.28f, 1.1f}), Place({0, 1.85f, -2.0f}));     // engine deck
  // The plates reach from x = 1.295 to 1.325 while the upper hull's side lies at 1.3, so they
  // stand 2.5 cm proud and do not flicker against the paint. The deck mark clears the deck's top
  // at 1.99 by the same amount.
  h.Add(1, Primitives::Box({0.03f, 0.3f, 1.6f}), Place({1.31f, 1.45f, 0.2f}));   // side markings
  h.Add(1, Primitives::Box({0.03f, 0.3f, 1.6f}), Place({-1.31f, 1.45f, 0.2f}));
  h.Add(1, Primitives::Box({0.9f, 0.03f, 0.9f}), Place({0, 2.0f, -2.0f}));       // deck mark for the air
  for (float side : {-1.2f, 1.2f}) {
    h.Add(2, Primitives::Box({0.62f, 0.5f, 5.6f}), Place({side, 0.85f, 0}));     // upper run of the track
    // Centre 0.07 and height 0.14 put the underside exactly at y = 0, the ground the model stands
    // on.
    h.Add(2, Primitives::Box({0.62f, 0.14f, 4.6f}), Place({side, 0.07f, 0}));    // ground run
    for (float z : {-2.35f, 2.35f})
      h.Add(2, Primitives::Cylinder(0.42f, 0.62f, seg), Place({side, 0.45f, z}, kAlongX));  // sprocket, idler
    if (detail) {
      // Five road wheels 0.85 m apart, from z = -1.7 to 1.7, between the end wheels at 2.35.
      for (int i = 0; i < 5; ++i)
        h.Add(2, Primitives::Cylinder(0.3f, 0.66f, seg), Place({side, 0.32f, -1.7f + 0.85f * i}, kAlongX));
    } else {
      // One box stands in for the five road wheels of a side, which saves ten cylinders per tank.
      h.Add(2, Primitives::Box({0.66f, 0.5f, 4.2f}), Place({side, 0.35f, 0}));
    }
  }
  return h;
}

// Turret about its yaw pivot: slot 0 paint, 1 team band.
Slots TankTurret(bool detail) {
  const int seg = detail ? 14 : 8;
  Slots t;
  // The stretch of 1.2 along Z makes the turret an oval 2 m wide and 2.4 m long. The team band
  // repeats the stretch and the centre with a radius of 1.015, so it lies just outside the paint
  // all the way round.
  t.Add(0, Primitives::Cylinder(1.0f, 0.72f, seg), Place({0, 0.34f, -0.1f}, Vec3(0), {1, 1, 1.2f}));
  t.Add(0, Primitives::Box({1.0f, 0.55f, 0.35f}), Place({0, 0.35f, 1.05f}));    // mantlet
  t.Add(0, Primitives::Cylinder(0.34f, 0.16f, seg), Place({0.35f, 0.76f, -0.35f}));  // hatch
  t.Add(0, Primitives::Box({1.2f, 0.35f, 0.5f}), Place({0, 0.3f, -1.25f}));     // bustle
  t.Add(1, Primitives::Cylinder(1.015f, 0.14f, seg), Place({0, 0.5f, -0.1f}, Vec3(0), {1, 1, 1.2f}));
  return t;
}

// Gun about its elevation pivot, 3 m to the muzzle along +Z.
Slots TankBarrel(bool detail) {
  const int seg = detail ? 10 : 6;
  Slots b;
  // The tube runs from the pivot to z = 2.9 and the muzzle brake from 2.7 to 3.0; changing the
  // brake's place or length moves the visible muzzle.
  b.Add(0, Primitives::Cylinder(0.095f, 2.9f, seg), Place({0, 0, 1.45f}, kAlongZ));
  b.Add(0, Primitives::Cylinder(0.14f, 0.3f, seg), Place({0, 0, 2.85f}, kAlongZ));  // muzzle brake
  b.Add(0, Primitives::Cylinder(0.17f, 0.5f, seg), Place({0, 0, 0.25f}, kAlongZ));  // breech sleeve
  return b;
}

// Plane without its propeller: slot 0 paint, 1 team (wing tips, fin, band),
// 2 canopy glass, 3 dark (gear, exhausts, gun ports).
Slots PlaneBody(bool detail) {
  const int seg = detail ? 14 : 8;
  Slots p;
  p.Add(0, Primitives::Capsule(0.62f, 8.0f, seg, detail ? 4 : 2), Place({0, 1.0f, -0.1f}, kAlongZ, {1, 1.1f, 1}));
  p.Add(0, Primitives::Cylinder(0.7f, 1.1f, seg), Place({0, 1.0f, 3.35f}, kAlongZ));  // engine cowling
  p.Add(0, Primitives::Cone(0.28f, 0.5f, seg), Place({0, 1.0f, 4.05f}, kAlongZ));      // spinner
  p.Add(0, Primitives::Box({8.0f, 0.2f, 1.8f}), Place({0, 0.8f, 0.5f}, {0, 0, 0}));      // wings
  p.Add(0, Primitives::Box({3.4f, 0.12f, 0.9f}), Place({0, 1.2f, -3.6f}));              // tailplane
  p.Add(0, Primitives::Box({0.14f, 1.2f, 1.1f}), Place({0, 1.85f, -3.65f}, {-12, 0, 0}));  // fin
  p.Add(0, Primitives::Box({0.9f, 0.4f, 1.2f}), Place({0, 0.4f, 0.2f}));                // radiator scoop
  // The wings end at x = 4, and a tip 1 m wide centred at 4.5 carries on from there to 5, which
  // gives a span of 10 m.
  p.Add(1, Primitives::Box({1.0f, 0.22f, 1.82f}), Place({4.5f, 0.8f, 0.5f}));
  p.Add(1, Primitives::Box({1.0f, 0.22f, 1.82f}), Place({-4.5f, 0.8f, 0.5f}));
  // Two centimetres thicker than the fin and leaning by the same 12 degrees, so the team colour
  // shows on both of its sides.
  p.Add(1, Primitives::Box({0.16f, 0.5f, 1.0f}), Place({0, 2.2f, -3.8f}, {-12, 0, 0}));  // fin tip
  p.Add(1, Primitives::Cylinder(0.69f, 0.4f, seg), Place({0, 1.0f, -2.0f}, kAlongZ, {1, 1.1f, 1}));  // band
  p.Add(2, Primitives::Sphere(0.5f, seg, detail ? 8 : 4), Place({0, 1.62f, -0.3f}, Vec3(0), {0.8f, 0.75f, 1.7f}));
  for (float side : {-1.6f, 1.6f}) {
    p.Add(3, Primitives::Box({0.1f, 0.6f, 0.12f}), Place({side, 0.45f, 0.9f}));          // gear leg
    // The centre is as high as the radius, here and at the tail wheel (0.12), so the wheels touch
    // the ground at y = 0.
    p.Add(3, Primitives::Cylinder(0.3f, 0.16f, seg), Place({side, 0.3f, 0.9f}, kAlongX));  // wheel
    // The factor moves the ports further out than the gear: 1.6 * 1.375 = 2.2 m on either side.
    p.Add(3, Primitives::Box({0.06f, 0.06f, 0.5f}), Place({side * 1.375f, 0.8f, 1.55f}));  // gun port
  }
  p.Add(3, Primitives::Cylinder(0.12f, 0.1f, seg), Place({0, 0.12f, -3.7f}, kAlongX));  // tail wheel
  p.Add(3, Primitives::Box({0.06f, 0.35f, 0.06f}), Place({0, 0.35f, -3.7f}));
  return p;
}

// Three blades in the propeller's XY plane about its +Z axis, short enough
// to clear the ground with the plane standing on its wheels (hub 1 m up).
Slots Propeller(bool detail) {
  Slots p;
  for (int i = 0; i < 3; ++i) {
    // A blade is posed upright first and then turned about the hub by 0, 120 or 240 degrees. It
    // spans 0.06 to 0.98 m from the hub (0.52 plus or minus 0.46), which leaves about 2 cm above
    // the ground.
    const Mat4 blade = glm::rotate(Mat4(1), glm::radians(120.0f * i), Vec3(0, 0, 1));
    p.Add(0, Primitives::Box({0.2f, 0.92f, 0.05f}), blade * Place({0, 0.52f, 0.05f}, {0, 18, 0}));
  }
  if (detail) p.Add(0, Primitives::Sphere(0.12f, 8, 4), Place({0, 0, 0.05f}));
  return p;
}

// Each matrix places a part relative to the model's root, so for a nested part the caller
// multiplies in its parent's pose. The body is copied and stays untouched. As slots merge by
// number, the far plane's propeller (slot 0) takes the plane paint, while the near one is drawn
// with dark_.
MeshPtr FarMesh(const Slots& body, const std::vector<std::pair<const Slots*, Mat4>>& parts) {
  Slots all = body;
  for (const auto& [slots, at] : parts) slots->AppendTo(all, at);
  return Mesh::Make(all.Merged());
}

MaterialPtr Lit(const char* name, const Vec4& colour, float specular, float shininess = 24) {
  auto m = Material::Make(name, colour);
  m->specular = specular;
  m->shininess = shininess;
  return m;
}

MaterialPtr Glow(const char* name, const Vec4& colour) {
  auto m = Material::Make(name, colour);
  m->lit = false;
  m->additive = true;
  m->transparent = true;
  m->emission = Vec3(colour);
  return m;
}

// A child of `at` running one particle effect.
void AddEffect(World& world, GameObject& at, const char* name, ParticleSettings settings, const Vec3& offset,
               std::uint64_t seed) {
  World::CreationScope scope(world);
  GameObject& o = world.CreateObject(name, &at);
  o.SetLayer(at.layer());
  o.transform().SetLocalPosition(offset);
  // Replaces any seed already in the settings, and has to happen before they are moved into the
  // component.
  settings.seed = seed;
  o.AddComponent<ParticleEffect>(std::move(settings));
}

}  // namespace

VehicleModel::VehicleModel() {
  // Runs a generator twice: with detail for the near mesh, without for the coarse one. Both fill
  // the same slots, so one material list fits either mesh.
  auto shape = [](Slots (*make)(bool)) { return Shape{Mesh::Make(make(true).Merged()), Mesh::Make(make(false).Merged())}; };
  hull_ = shape(TankHull);
  turret_ = shape(TankTurret);
  barrel_ = shape(TankBarrel);
  fuselage_ = shape(PlaneBody);
  propeller_ = shape(Propeller);

  // Far meshes need poses relative to the root, hence turretAt * barrelAt, the same chain the
  // objects form at rest in Build.
  const Mat4 turretAt = Place(kTurretPivot), barrelAt = Place(kBarrelPivot);
  const Slots turret = TankTurret(false), barrel = TankBarrel(false);
  tankFar_ = FarMesh(TankHull(false), {{&turret, turretAt}, {&barrel, turretAt * barrelAt}});
  // Offset, tilt and droop repeat what Build gives the wreck's near parts. If one side changes
  // alone, the turret visibly jumps at kFarDistance.
  const Mat4 wreckTurretAt = Place(kTurretPivot + Vec3(0.15f, -0.12f, 0), kWreckTurretTilt);
  wreckFar_ = FarMesh(TankHull(false), {{&turret, wreckTurretAt}, {&barrel, wreckTurretAt * Place(kBarrelPivot, kWreckBarrelDroop)}});
  const Slots prop = Propeller(false);
  planeFar_ = FarMesh(PlaneBody(false), {{&prop, Place(kPropellerPivot)}});

  MeshData tracer;
  // A 3 m box centred at -1.5 spans z = -3 to 0, so its front end sits at the shell's origin. The
  // plane's tracer does the same over 1.8 m.
  tracer.Append(Primitives::Box({0.14f, 0.14f, 3.0f}), Place({0, 0, -1.5f}));
  tracer_ = Mesh::Make(tracer);
  MeshData planeTracer;
  planeTracer.Append(Primitives::Box({0.06f, 0.06f, 1.8f}), Place({0, 0, -0.9f}));
  planeTracer_ = Mesh::Make(planeTracer);

  paint_ = Lit("TankPaint", {0.29f, 0.33f, 0.2f, 1}, 0.12f);
  tracks_ = Lit("TankTracks", {0.12f, 0.11f, 0.1f, 1}, 0.3f, 30);
  planePaint_ = Lit("PlanePaint", {0.62f, 0.64f, 0.62f, 1}, 0.45f, 40);
  glass_ = Lit("Canopy", {0.35f, 0.5f, 0.6f, 1}, 0.9f, 80);
  dark_ = Lit("PlaneDark", {0.1f, 0.1f, 0.11f, 1}, 0.3f);
  burnt_ = Lit("WreckBurnt", {0.09f, 0.08f, 0.07f, 1}, 0.03f);
  rust_ = Lit("WreckRust", {0.25f, 0.13f, 0.07f, 1}, 0.05f);
  tracerGlow_ = Glow("Tracer", {1.0f, 0.75f, 0.35f, 1});
}

// Counts the near meshes alone. A wreck takes the tank's branch because it is made of the same
// three meshes; its smoke is not included.
int VehicleModel::triangleCount(VehicleKind kind) const {
  if (kind == VehicleKind::Plane) return fuselage_.near->triangleCount() + propeller_.near->triangleCount();
  return hull_.near->triangleCount() + turret_.near->triangleCount() + barrel_.near->triangleCount();
}

// The returned pointers refer to objects owned by the world, so they hold only as long as those
// objects live. `parent` may be null, and a wreck ignores `team`.
VehicleParts VehicleModel::Build(World& world, GameObject* parent, VehicleKind kind, const MaterialPtr& team) const {
  VehicleParts p;
  p.kind = kind;
  World::CreationScope scope(world);
  const bool plane = kind == VehicleKind::Plane, wreck = kind == VehicleKind::TankWreck;
  GameObject& root = world.CreateObject(plane ? "PlaneModel" : wreck ? "WreckModel" : "TankModel", parent);
  if (parent) root.SetLayer(parent->layer());
  p.root = &root;
  auto part = [&](const char* name, GameObject& under, const Vec3& at, const Vec3& euler, const Shape& shape,
                  std::vector<MaterialPtr> mats) -> std::pair<Transform*, MeshRenderer*> {
    GameObject& o = world.CreateObject(name, &under);
    // Handed down from object to object, so the parts end up on the layer of the model's parent.
    o.SetLayer(under.layer());
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles(euler);
    auto& r = o.AddComponent<MeshRenderer>(shape.near, std::move(mats));
    r.lods = {shape.coarse};
    r.lodDistance = kLodDistance;
    // Up to 60 the near mesh draws, then the coarse one, and at 180 the part gives way to the
    // merged mesh, whose drawFrom is the same constant. Different values would leave a gap or draw
    // both.
    r.drawTo = kFarDistance;
    return {&o.transform(), &r};
  };
  // Puts the merged mesh on the root itself, so it does not follow the turret, barrel or propeller
  // when they turn. It also sets p.farRenderer, so it must run before teamRenderers is filled from
  // it.
  auto far = [&](const MeshPtr& mesh, std::vector<MaterialPtr> mats) {
    auto& r = root.AddComponent<MeshRenderer>(mesh, std::move(mats));
    r.drawFrom = kFarDistance;
    p.farRenderer = &r;
  };

  if (plane) {
    auto [body, bodyR] = part("Fuselage", root, Vec3(0), Vec3(0), fuselage_, {planePaint_, team, glass_, dark_});
    auto [prop, propR] = part("Propeller", root, kPropellerPivot, Vec3(0), propeller_, {dark_});
    propR->castShadows = false;
    p.hull = body;
    p.propeller = prop;
    far(planeFar_, {planePaint_, team, glass_, dark_});
    p.teamRenderers = {bodyR, p.farRenderer};
    return p;
  }
  // A wreck differs from a tank in materials and pose, not in shape.
  const MaterialPtr& paint = wreck ? burnt_ : paint_;
  const MaterialPtr& mark = wreck ? rust_ : team;
  const MaterialPtr& tracks = wreck ? burnt_ : tracks_;
  auto [hull, hullR] = part("Hull", root, Vec3(0), Vec3(0), hull_, {paint, mark, tracks});
  auto [turret, turretR] = part("Turret", root, wreck ? kTurretPivot + Vec3(0.15f, -0.12f, 0) : kTurretPivot,
                                wreck ? kWreckTurretTilt : Vec3(0), turret_, {wreck ? rust_ : paint, mark});
  // Parented to the turret, so it yaws along with it. Its mesh has slot 0 alone, which is why its
  // renderer is not among the team renderers.
  auto [barrel, barrelR] = part("Barrel", turret->gameObject(), kBarrelPivot, wreck ? kWreckBarrelDroop : Vec3(0),
                                barrel_, {paint});
  (void)barrelR;
  p.hull = hull;
  p.turret = turret;
  p.barrel = barrel;
  far(wreck ? wreckFar_ : tankFar_, {paint, mark, tracks});
  // A wreck keeps teamRenderers empty, so a later ApplyTeamMaterial leaves its rust and soot
  // alone.
  if (wreck) AddWreckSmoke(world, root);
  else p.teamRenderers = {hullR, turretR, p.farRenderer};
  return p;
}

// Merging keeps slot numbers, so slot 1 means the markings on the near parts and the far mesh
// alike, and one call recolours the model at any distance.
void VehicleModel::ApplyTeamMaterial(const VehicleParts& parts, const MaterialPtr& team) {
  for (MeshRenderer* r : parts.teamRenderers)
    if (r) r->SetMaterial(1, team);
}

bool VehicleModel::AttachTo(const VehicleParts& parts, Transform& vehicle, const VehicleAttachNames& names) {
  if (!parts.root) return false;
  Transform& root = parts.root->transform();
  root.SetParent(&vehicle, false);
  root.SetLocalPosition(Vec3(0));
  root.SetLocalRotation(math::Identity());
  bool all = true;
  auto move = [&](Transform* part, const std::string& name) {
    // An absent part or an empty name is skipped without making the result false. A tank has no
    // propeller, so the default names fit it too.
    if (!part || name.empty()) return;
    Transform* target = vehicle.Find(name);
    if (!target) {
      Log::Warning("VehicleModel: '" + vehicle.gameObject().name() + "' has no object '" + name +
                   "'; its part stays in place");
      // Noted instead of returned at once, so the remaining parts are still attached.
      all = false;
      return;
    }
    part->SetParent(target, false);
    // The named object already stands at the pivot, so the part's rest offset must go or it would
    // count twice: a turret at 3.6 m instead of 1.8. Resetting the rotation also drops a wreck's
    // tilt and droop.
    part->SetLocalPosition(Vec3(0));
    part->SetLocalRotation(math::Identity());
  };
  move(parts.turret, names.turret);
  // If this name is missing, the barrel is still a child of the model's turret and has moved with
  // it to the turret's new place.
  move(parts.barrel, names.barrel);
  move(parts.propeller, names.propeller);
  return all;
}

// The streak mesh and glow material are shared between shells. The sprite sits at the shell's
// origin, where the streak's front end lies.
GameObject& VehicleModel::AddTracer(World& world, GameObject& shell, bool planeShell) const {
  World::CreationScope scope(world);
  GameObject& o = world.CreateObject("Tracer", &shell);
  o.SetLayer(shell.layer());
  auto& r = o.AddComponent<MeshRenderer>(planeShell ? planeTracer_ : tracer_, std::vector{tracerGlow_});
  r.castShadows = false;
  auto& glow = o.AddComponent<SpriteRenderer>();
  glow.colour = {1.0f, 0.7f, 0.3f, 0.9f};
  glow.size = Vec2(planeShell ? 0.5f : 0.9f);
  glow.additive = true;
  return o;
}

void VehicleModel::AddExplosion(World& world, GameObject& at, float size, std::uint64_t seed) {
  // Scales sizes and speeds but not counts or lifetimes. A size of 8 gives s = 1 and fire speeds
  // of 4 to 11; a size of 4 halves them. Sizes below 0.5, zero and negative ones included, count
  // as 0.5.
  const float s = std::max(size, 0.5f) / 8.0f;  // the tank shell's blast is the reference
  const std::pair<const char*, ParticleSettings> effects[] = {
      // One big, short-lived glow.
      {"Flash", {.burst = 1, .duration = 0.01f, .lifetime = {0.14f, 0.14f}, .speed = {0, 0}, .gravity = Vec3(0),
                 .startColour = {1.0f, 0.9f, 0.6f, 1}, .endColour = {1.0f, 0.5f, 0.1f, 0},
                 .size = {6 * s, 10 * s}, .additive = true}},
      {"Fire", {.burst = 40, .duration = 0.05f, .lifetime = {0.4f, 0.9f}, .speed = {4 * s, 11 * s}, .spread = 80,
                .gravity = {0, 2, 0}, .drag = 3, .startColour = {1.0f, 0.7f, 0.25f, 1},
                .endColour = {0.7f, 0.2f, 0.03f, 0}, .size = {2.2f * s, 4.0f * s}, .additive = true}},
      // Smoke mostly streams up after the fireball instead of hiding it.
      {"Smoke", {.burst = 8, .rate = 30, .duration = 0.8f, .lifetime = {2.5f, 4.0f}, .speed = {2 * s, 5 * s},
                 .spread = 45, .gravity = {0, 2.5f, 0}, .drag = 1.2f, .startColour = {0.2f, 0.19f, 0.17f, 0.8f},
                 .endColour = {0.45f, 0.44f, 0.42f, 0}, .size = {1.5f * s, 8.0f * s}}},
      {"Debris", {.burst = 16, .duration = 0.02f, .lifetime = {0.6f, 1.2f}, .speed = {6 * s, 14 * s}, .spread = 65,
                  .drag = 0.3f, .startColour = {0.3f, 0.25f, 0.2f, 1}, .endColour = {0.25f, 0.22f, 0.2f, 0},
                  .size = {0.25f * s, 0.15f * s}}},
  };
  // Consecutive seeds keep the effects from sharing one random sequence: a seed of 1 gives flash
  // 1, fire 2, smoke 3 and debris 4. The same seed repeats the same set.
  for (const auto& [name, settings] : effects) AddEffect(world, at, name, settings, Vec3(0), seed++);
}

// The huge duration and destroyWhenDone = false keep it from ending by itself, so it goes when its
// parent object does. A rate of 5 with lifetimes of 4 to 6 keeps about 25 particles in the air.
void VehicleModel::AddWreckSmoke(World& world, GameObject& at, std::uint64_t seed) {
  // Drifting a little downwind, as long as the wreck stands.
  AddEffect(world, at, "WreckSmoke",
            {.burst = 6, .rate = 5, .duration = 1e9f, .lifetime = {4.0f, 6.0f}, .speed = {0.6f, 1.4f}, .spread = 20,
             .gravity = {0.3f, 0.7f, 0}, .drag = 0.4f, .startColour = {0.08f, 0.08f, 0.08f, 0.8f},
             .endColour = {0.35f, 0.35f, 0.35f, 0}, .size = {0.8f, 4.5f}, .destroyWhenDone = false},
            {0, 2.0f, -1.2f}, seed);
}

}  // namespace engine::render
