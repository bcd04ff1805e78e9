#include "engine/render/SoldierModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace engine::render {

namespace {

Mat4 At(const Vec3& p, const Vec3& scale = Vec3(1)) { return glm::scale(glm::translate(Mat4(1), p), scale); }

// Far away a limb is a plain box: the silhouette stays, the triangles go.
MeshPtr BoxLod(const MeshData& full) {
  Bounds b = full.ComputeBounds();
  MeshData m;
  m.BeginSubmesh();
  m.Append(Primitives::Box(b.max - b.min), At(b.center()));
  // Keep the slot count, so far limbs keep their team colour in slot 1.
  m.BeginSubmesh();
  m.Append(Primitives::Box(b.max - b.min), At(b.center()));
  return Mesh::Make(m);
}

constexpr float kLodDistance = 22;

}  // namespace

SoldierModel::SoldierModel() {
  // Torso, pivoting at the hips: slot 0 gear, 1 chest, 2 pelvis, 3 shoulders.
  MeshData torso;
  torso.BeginSubmesh();
  torso.Append(Primitives::Box({0.42f, 0.07f, 0.26f}), At({0, 0.06f, 0}));           // belt
  torso.Append(Primitives::Box({0.3f, 0.16f, 0.07f}), At({0, 0.22f, 0.13f}));        // pouches
  torso.Append(Primitives::Box({0.32f, 0.36f, 0.13f}), At({0, 0.32f, -0.18f}));      // pack
  torso.BeginSubmesh();
  torso.Append(Primitives::Box({0.44f, 0.42f, 0.24f}), At({0, 0.3f, 0}));            // chest
  torso.BeginSubmesh();
  torso.Append(Primitives::Box({0.38f, 0.18f, 0.22f}), At({0, -0.04f, 0}));          // pelvis
  torso.BeginSubmesh();
  torso.Append(Primitives::Box({0.54f, 0.1f, 0.22f}), At({0, 0.47f, 0}));            // shoulders
  torso_ = Mesh::Make(torso);

  MeshData head = Primitives::Sphere(0.115f, 8, 6);
  head.Append(Primitives::Box({0.08f, 0.1f, 0.08f}), At({0, -0.12f, 0}));  // neck
  head_ = Mesh::Make(head);
  MeshData helmet;
  helmet.Append(Primitives::Sphere(0.14f, 8, 5), At({0, 0.05f, -0.01f}, {1, 0.72f, 1.05f}));
  helmet_ = Mesh::Make(helmet);

  // An arm hangs along -Y from the shoulder: slot 0 glove, 1 sleeve.
  MeshData arm;
  arm.BeginSubmesh();
  arm.Append(Primitives::Sphere(0.055f, 6, 4), At({0, -0.52f, 0}));
  arm.BeginSubmesh();
  arm.Append(Primitives::Capsule(0.065f, 0.5f, 6, 2), At({0, -0.24f, 0}));
  arm_ = Mesh::Make(arm);

  // A leg hangs from the hip: slot 0 boot, 1 trousers.
  MeshData leg;
  leg.BeginSubmesh();
  leg.Append(Primitives::Box({0.13f, 0.1f, 0.26f}), At({0, -0.85f, 0.04f}));
  leg.BeginSubmesh();
  leg.Append(Primitives::Capsule(0.085f, 0.84f, 6, 2), At({0, -0.4f, 0}));
  leg_ = Mesh::Make(leg);

  for (int i = 0; i < 9; ++i) guns_[i] = Mesh::Make(GunModel::Build(static_cast<GunShape>(i)));

  gear_ = Material::Make("SoldierGear", {0.22f, 0.22f, 0.17f, 1});
  skin_ = Material::Make("SoldierSkin", {0.86f, 0.67f, 0.52f, 1});
  boots_ = Material::Make("SoldierBoots", {0.13f, 0.11f, 0.1f, 1});
  metal_ = Material::Make("GunMetal", {0.16f, 0.16f, 0.17f, 1});
  metal_->specular = 0.5f;
  metal_->shininess = 40;
  wood_ = Material::Make("GunFurniture", {0.38f, 0.25f, 0.14f, 1});
}

MaterialPtr SoldierModel::TeamMaterial(const Vec3& colour) {
  auto m = Material::Make("Team", Vec4(colour, 1));
  m->specular = 0.15f;
  return m;
}

int SoldierModel::triangleCount() const {
  return torso_->triangleCount() + head_->triangleCount() + helmet_->triangleCount() + 2 * arm_->triangleCount() +
         2 * leg_->triangleCount() + guns_[0]->triangleCount();
}

SoldierParts SoldierModel::Build(World& world, GameObject* parent, const MaterialPtr& team, GunShape gun) const {
  SoldierParts p;
  World::CreationScope scope(world);
  GameObject& root = world.CreateObject("Soldier", parent);
  p.root = &root;
  auto part = [&](const char* name, GameObject& under, const Vec3& at, const Vec3& euler, const MeshPtr& mesh,
                  std::vector<MaterialPtr> mats) -> std::pair<Transform*, MeshRenderer*> {
    GameObject& o = world.CreateObject(name, &under);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalEulerAngles(euler);
    o.SetLayer(under.layer());
    auto& r = o.AddComponent<MeshRenderer>(mesh, std::move(mats));
    if (mesh != torso_ && mesh != helmet_) {
      MeshData full = mesh->data();
      r.lods = {BoxLod(full)};
      r.lodDistance = kLodDistance;
    }
    return {&o.transform(), &r};
  };
  auto [body, bodyR] = part("Body", root, {0, 0.95f, 0}, {0, 0, 0}, torso_, {gear_, team, team, team});
  p.body = body;
  p.bodyRenderer = bodyR;
  auto [head, headR] = part("Head", body->gameObject(), {0, 0.72f, 0.01f}, {0, 0, 0}, head_, {skin_});
  p.head = head;
  (void)headR;
  auto [helmet, helmetR] = part("Helmet", head->gameObject(), {0, 0.03f, 0}, {0, 0, 0}, helmet_, {team});
  (void)helmet;
  p.helmetRenderer = helmetR;
  // Rifle hold: the right hand at the grip, the left reaching forward to the handguard.
  auto [ra, raR] = part("RightArm", body->gameObject(), {0.24f, 0.44f, 0}, {-72, -12, 0}, arm_, {gear_, team});
  auto [la, laR] = part("LeftArm", body->gameObject(), {-0.24f, 0.44f, 0}, {-80, 32, 0}, arm_, {gear_, team});
  p.rightArm = ra;
  p.leftArm = la;
  auto [rl, rlR] = part("RightLeg", root, {0.11f, 0.9f, 0}, {0, 0, 0}, leg_, {boots_, team});
  auto [ll, llR] = part("LeftLeg", root, {-0.11f, 0.9f, 0}, {0, 0, 0}, leg_, {boots_, team});
  p.rightLeg = rl;
  p.leftLeg = ll;
  p.teamRenderers = {bodyR, raR, laR, rlR, llR};

  GameObject& hold = world.CreateObject("GunHold", &body->gameObject());
  hold.SetLayer(root.layer());
  hold.transform().SetLocalPosition({0.1f, 0.3f, 0.4f});
  p.gunHold = &hold.transform();
  SetGun(p, gun);
  p.gunRenderer = hold.transform().GetChild(hold.transform().childCount() - 1)->gameObject().GetComponent<MeshRenderer>();
  return p;
}

void SoldierModel::SetGun(const SoldierParts& parts, GunShape gun) const {
  if (!parts.gunHold) return;
  World& world = parts.gunHold->gameObject().world();
  // The old gun goes at the end of the frame; hidden now so two never show.
  for (Transform* child : parts.gunHold->children()) {
    child->gameObject().SetActive(false);
    world.Destroy(child->gameObject());
  }
  GameObject& g = world.CreateObject("Gun", &parts.gunHold->gameObject());
  g.SetLayer(parts.gunHold->gameObject().layer());
  g.AddComponent<MeshRenderer>(guns_[static_cast<int>(gun)], std::vector{metal_, wood_});
}

void SoldierModel::ApplyTeamMaterial(const SoldierParts& parts, const MaterialPtr& team) {
  for (MeshRenderer* r : parts.teamRenderers) {
    if (!r) continue;
    const int slots = r->mesh ? r->mesh->submeshCount() : 0;
    for (int s = 1; s < slots && s <= 3; ++s) r->SetMaterial(s, team);
  }
  if (parts.helmetRenderer) parts.helmetRenderer->SetMaterial(0, team);
}

}  // namespace engine::render
