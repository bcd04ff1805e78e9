/*
 * Checks the looks that VehicleModel builds for tanks, planes, wrecks, explosions and tracers
 * against the object trees of the game's own templates. A vehicle test loads a template's tree,
 * builds a separate set of VehicleParts and hands both to AttachTo; after that it turns only the
 * template's objects and measures whether the parts follow. Measurements are taken from mesh
 * bounds and vertices, in world space where a part has been moved. Smoke and explosion particles
 * change only while the test steps the world.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/SoldierModel.h"
#include "engine/render/VehicleModel.h"
#include "tests/engine/render/GlTestFixture.h"
#include "tests/support/TestPaths.h"

using namespace engine;
using namespace engine::render;

namespace {

// The object tree of a vehicle template (names, positions, rotations), as the
// game instantiates it, without its components.
GameObject& TemplateTree(World& world, const std::string& templateName) {
  const auto doc = nlohmann::json::parse(
      testsupport::ReadFile(testsupport::ContentDir() + "/templates/" + templateName + ".json"));
  // The lambda receives itself as self, because a lambda held in an auto variable cannot name
  // itself in its own body. Each object is created before its children, which need it as their
  // parent.
  auto build = [&](auto& self, const nlohmann::json& node, GameObject* parent) -> GameObject& {
    GameObject& o = world.CreateObject(node.at("name").get<std::string>(), parent);
    // A node without a position or rotation keeps the pose CreateObject gave it.
    if (node.contains("position")) {
      const auto& p = node["position"];
      o.transform().SetLocalPosition({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    }
    if (node.contains("rotation")) {
      const auto& r = node["rotation"];
      o.transform().SetLocalEulerAngles({r[0].get<float>(), r[1].get<float>(), r[2].get<float>()});
    }
    // A leaf has no children key and gets an empty array, which ends the recursion.
    for (const auto& c : node.value("children", nlohmann::json::array())) self(self, c, &o);
    return o;
  };
  return build(build, doc.at("root"), nullptr);
}

// World position of a descendant. The path must exist in the tree, because the result of Find is
// dereferenced at once.
Vec3 Pos(const GameObject& root, const char* path) { return root.transform().Find(path)->position(); }

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
  EXPECT_LT(glm::distance(a, b), tol) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                      << ", " << b.y << ", " << b.z << ")";
}

MeshRenderer* RendererOf(Transform* t) { return t->gameObject().GetComponent<MeshRenderer>(); }

// Moves each vertex with w = 1, so that the matrix's translation applies as well as its rotation
// and scale.
std::vector<Vec3> WorldVertices(MeshRenderer* r) {
  const Mat4 m = r->transform().localToWorldMatrix();
  std::vector<Vec3> out;
  for (const Vertex& v : r->mesh->data().vertices) out.push_back(Vec3(m * Vec4(v.position, 1)));
  return out;
}

}  // namespace

class VehicleModelTest : public GlTest {};

TEST_F(VehicleModelTest, TankTurretAndGunPivotWithTheTemplateObjects) {
  World world;
  VehicleModel model;
  GameObject& tank = TemplateTree(world, "Sherman");
  // A pose away from the origin and turned by 30 degrees makes a mix-up of local and world space
  // show up as a wrong position.
  tank.transform().SetPosition({10, 2, -5});
  tank.transform().SetEulerAngles({0, 30, 0});
  VehicleParts p = model.Build(world, nullptr, VehicleKind::Tank, SoldierModel::TeamMaterial({0, 0, 1}));
  // The parts are not attached yet, so the root is given the tank's pose by hand. The pivots can
  // then agree only if the model was built with the template's offsets.
  p.root->transform().SetPositionAndRotation(tank.transform().position(), tank.transform().rotation());
  // Standing alone, the pivots sit where the template's turning objects are
  // and the muzzle ends at the shell's spawn point.
  ExpectNear(p.turret->position(), Pos(tank, "TankHead"), 0.01f, "turret pivot");
  ExpectNear(p.barrel->position(), Pos(tank, "TankHead/TankTurret"), 0.01f, "gun pivot");
  // In the barrel's own space the gun runs along z, so the spawn point's z can be compared
  // directly with the far end of the gun mesh.
  const Vec3 spawnLocal = p.barrel->InverseTransformPoint(Pos(tank, "TankHead/TankTurret/BulletSpawn"));
  const Bounds gun = RendererOf(p.barrel)->mesh->data().ComputeBounds();
  EXPECT_NEAR(gun.max.z, spawnLocal.z, 0.1f);

  // The default names must resolve to TankHead and TankHead/TankTurret, which the parent checks
  // below confirm.
  ASSERT_TRUE(VehicleModel::AttachTo(p, tank.transform(), {}));
  Transform* head = tank.transform().Find("TankHead");
  Transform* elevation = tank.transform().Find("TankHead/TankTurret");
  EXPECT_EQ(p.turret->parent(), head);
  EXPECT_EQ(p.barrel->parent(), elevation);
  // Taken after attaching and before turning, so that any later difference comes from the turning
  // alone.
  const Vec3 hullBefore = RendererOf(p.hull)->worldBounds().center();
  // Evaluated anew on each call, since the barrel's transform changes between the checks.
  auto muzzle = [&] { return p.barrel->TransformPoint({0, 0, gun.max.z}); };
  ExpectNear(muzzle(), Pos(tank, "TankHead/TankTurret/BulletSpawn"), 0.1f, "muzzle at rest");

  // The vehicle turns its own objects; the looks follow, the hull stays.
  head->SetLocalEulerAngles({0, 90, 0});
  elevation->SetLocalEulerAngles({-15, 0, 0});  // negative pitch raises the gun
  ExpectNear(muzzle(), Pos(tank, "TankHead/TankTurret/BulletSpawn"), 0.1f, "muzzle turned");
  // The head is turned 90 degrees and the gun raised 15. The unit aim vector then has a height of
  // sin 15, about 0.26, and a share of cos 15, about 0.97, along the tank's right, which the
  // limits 0.2 and 0.9 leave room for.
  const Vec3 aim = glm::normalize(muzzle() - p.barrel->position());
  EXPECT_GT(aim.y, 0.2f);
  EXPECT_GT(glm::dot(aim, tank.transform().right()), 0.9f);
  ExpectNear(RendererOf(p.hull)->worldBounds().center(), hullBefore, 1e-3f, "hull");
  ExpectNear(p.turret->position(), Pos(tank, "TankHead"), 1e-3f, "turret pivot after turning");
}

TEST_F(VehicleModelTest, PropellerSpinsAboutThePlanesForwardAxis) {
  World world;
  VehicleModel model;
  GameObject& plane = TemplateTree(world, "Mustang");
  VehicleParts p = model.Build(world, nullptr, VehicleKind::Plane, SoldierModel::TeamMaterial({1, 0, 0}));
  ExpectNear(p.propeller->position(), Pos(plane, "Propeller"), 0.01f, "propeller pivot");
  // The third name is the one that receives the propeller, as the parent check below shows.
  ASSERT_TRUE(VehicleModel::AttachTo(p, plane.transform(), {"", "", "Propeller"}));
  Transform* spinner = plane.transform().Find("Propeller");
  EXPECT_EQ(p.propeller->parent(), spinner);

  // The blades form a disc across the nose: wide in x and y, thin in z; spun
  // about the hub, the disc keeps its place.
  const Bounds rest = RendererOf(p.propeller)->worldBounds();
  EXPECT_GT(rest.max.x - rest.min.x, 1.4f);
  EXPECT_GT(rest.max.y - rest.min.y, 1.4f);
  EXPECT_LT(rest.max.z - rest.min.z, 0.4f);
  for (float angle : {37.0f, 180.0f, 251.0f}) {
    spinner->SetLocalEulerAngles({0, 0, angle});
    const Bounds b = RendererOf(p.propeller)->worldBounds();
    // Turning about z leaves the extent along z as it was. A tilted axis or an off-centre mesh
    // pivot would make the disc wobble and move these limits.
    EXPECT_NEAR(b.min.z, rest.min.z, 0.05f) << angle;
    EXPECT_NEAR(b.max.z, rest.max.z, 0.05f) << angle;
    const std::vector<Vec3> blades = WorldVertices(RendererOf(p.propeller));
    Vec3 hub(0);
    float lowest = 1e9f;
    // The comma joins both updates into one loop body: the sum for the average and the lowest
    // height.
    for (const Vec3& v : blades) hub += v, lowest = std::min(lowest, v.y);
    hub /= static_cast<float>(blades.size());
    // The average of the vertices stands for the hub, and dropping z compares it with the spinner
    // across the disc only.
    EXPECT_LT(glm::length(Vec2(hub) - Vec2(spinner->position())), 0.02f) << angle;
    // Standing on its wheels, no blade ever cuts into the ground.
    EXPECT_GT(lowest, 0.0f) << angle;
  }
  // The hull's lowest point lies at height 0, which is what makes the comparison of the blades
  // with 0 a test against the ground.
  EXPECT_NEAR(RendererOf(p.hull)->worldBounds().min.y, 0.0f, 0.05f);
}

TEST_F(VehicleModelTest, TeamColourFillsSlotOneOnlyAndLodsHandOver) {
  World world;
  VehicleModel model;
  auto blue = SoldierModel::TeamMaterial({0, 0.3f, 1});
  auto red = SoldierModel::TeamMaterial({1, 0, 0});
  for (VehicleKind kind : {VehicleKind::Tank, VehicleKind::Plane}) {
    VehicleParts p = model.Build(world, nullptr, kind, blue);
    ASSERT_GE(p.teamRenderers.size(), 2u);
    std::vector<MaterialPtr> base;
    // The first slot's materials are remembered before the swap, to prove that ApplyTeamMaterial
    // leaves them alone.
    for (MeshRenderer* r : p.teamRenderers) base.push_back(r->MaterialAt(0));
    VehicleModel::ApplyTeamMaterial(p, red);
    for (size_t i = 0; i < p.teamRenderers.size(); ++i) {
      MeshRenderer* r = p.teamRenderers[i];
      EXPECT_EQ(r->MaterialAt(1), red);
      EXPECT_EQ(r->MaterialAt(0), base[i]);
      // Slots from 2 upwards must not take the team material; a mesh with only two submeshes skips
      // this loop.
      for (int s = 2; s < r->mesh->submeshCount(); ++s) EXPECT_NE(r->MaterialAt(s), red) << s;
    }
    // Near parts hand over to coarser meshes, then to the one merged far mesh.
    MeshRenderer* near = RendererOf(p.hull);
    // The near range ends exactly where the far one begins, so there is neither a gap without a
    // mesh nor a stretch drawn twice.
    EXPECT_EQ(near->drawTo, p.farRenderer->drawFrom);
    // At one and a half times the LOD distance the renderer must already pick a coarser mesh than
    // its full one.
    EXPECT_LT(near->MeshFor(VehicleModel::kLodDistance * 1.5f)->triangleCount(), near->mesh->triangleCount());
    EXPECT_LT(p.farRenderer->mesh->triangleCount(), model.triangleCount(kind));
    EXPECT_LT(model.triangleCount(kind), 3000);
  }
  // A wreck is charred: no team colour, and its smoke keeps rising.
  VehicleParts wreck = model.Build(world, nullptr, VehicleKind::TankWreck, blue);
  // The team material was passed in, yet no renderer may be listed for a later ApplyTeamMaterial
  // to recolour.
  EXPECT_TRUE(wreck.teamRenderers.empty());
  EXPECT_NE(RendererOf(wreck.hull)->MaterialAt(1), blue);
  auto* smoke = wreck.root->transform().Find("WreckSmoke")->gameObject().GetComponent<ParticleEffect>();
  ASSERT_NE(smoke, nullptr);
  // 200 steps of 0.05 are 10 seconds; particles still alive after that show that the smoke does
  // not burn out like an explosion.
  for (int i = 0; i < 200; ++i) world.Step(0.05f);
  EXPECT_FALSE(smoke->particles().empty());
}

TEST_F(VehicleModelTest, ExplosionBurnsOutAndRemovesItsEffectsTracerTrailsTheShell) {
  World world;
  VehicleModel model;
  GameObject& blast = world.CreateObject("GrenadeExplosion");
  VehicleModel::AddExplosion(world, blast, 8.5f);
  ASSERT_EQ(blast.transform().childCount(), 4);
  world.Step(0.05f);
  int burning = 0;
  // Counts the effects with at least one live particle. The blast is the only source of effects in
  // this world, so the sum must equal its four children.
  for (ParticleEffect* fx : world.FindComponents<ParticleEffect>()) burning += fx->particles().empty() ? 0 : 1;
  EXPECT_EQ(burning, 4);
  // Another 6 seconds, enough for the effects to finish and remove their objects.
  for (int i = 0; i < 120; ++i) world.Step(0.05f);
  EXPECT_EQ(blast.transform().childCount(), 0);
  EXPECT_NE(world.Find("GrenadeExplosion"), nullptr);  // the explosion's own object is the game's to remove

  for (bool plane : {false, true}) {
    GameObject& shell = world.CreateObject("Shell");
    GameObject& tracer = model.AddTracer(world, shell, plane);
    const Bounds b = tracer.GetComponent<MeshRenderer>()->mesh->data().ComputeBounds();
    // In its own space the tracer starts at z = 0 and reaches more than one unit backwards, so it
    // trails behind the shell instead of sticking out in front.
    EXPECT_NEAR(b.max.z, 0.0f, 1e-3f);
    EXPECT_LT(b.min.z, -1.0f);
    EXPECT_FALSE(tracer.GetComponent<MeshRenderer>()->MaterialAt(0)->lit);
  }
}

TEST_F(VehicleModelTest, AttachingToATreeWithoutTheNamedObjectsWarnsAndKeepsTheParts) {
  World world;
  VehicleModel model;
  GameObject& bare = world.CreateObject("Bare");
  VehicleParts p = model.Build(world, nullptr, VehicleKind::Tank, SoldierModel::TeamMaterial({0, 0, 1}));
  Transform* turretParent = p.turret->parent();
  // Capturing starts after Build, so that only the messages of AttachTo are counted.
  LogCapture log;
  EXPECT_FALSE(VehicleModel::AttachTo(p, bare.transform(), {}));
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 2);
  // A failed attach still moves the root under the given object; only the turret stays with the
  // parent it had, so the model remains whole.
  EXPECT_EQ(p.root->transform().parent(), &bare.transform());
  EXPECT_EQ(p.turret->parent(), turretParent);
}
