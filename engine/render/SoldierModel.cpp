/*
 * Builds soldiers out of meshes and materials that one SoldierModel makes once and all its
 * soldiers share. The constructor shapes the parts, the guns and a merged far mesh; Build then
 * creates the object tree, attaches renderers and returns pointers into it as SoldierParts. SetGun
 * and ApplyTeamMaterial later work on those pointers. Slot numbers tie everything together: the
 * order of submeshes in the constructor must match the material lists in Build and the slots
 * ApplyTeamMaterial writes.
 */
#include "engine/render/SoldierModel.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace engine::render {

namespace {

// Scales first and then translates, so the scale does not affect the offset p.
Mat4 At(const Vec3& p, const Vec3& scale = Vec3(1)) { return glm::scale(glm::translate(Mat4(1), p), scale); }

// A little farther a part is a plain box in its main slot (the last one:
// the team colour for limbs), so the outline stays and the triangles go.
MeshPtr BoxLod(const MeshData& full) {
  Bounds b = full.ComputeBounds();
  MeshData m;
  // A mesh without submeshes, such as the head, counts as one slot. An arm has two, so one empty
  // slot is opened and the box lands in slot 1, the sleeve.
  const size_t slots = std::max<size_t>(full.submeshes.size(), 1);
  for (size_t s = 0; s + 1 < slots; ++s) m.BeginSubmesh();  // empty slots keep the numbering
  m.BeginSubmesh();
  m.Append(Primitives::Box(b.max - b.min), At(b.center()));
  return Mesh::Make(m);
}

// Head and limbs are drawn in full up to 14, as boxes from there to kFarDistance (24), and as part
// of the far mesh beyond it.
constexpr float kLodDistance = 14;

// The standing pose of Build, as matrices from the soldier's origin.
struct Pose {
  // These offsets and angles repeat the ones Build passes to its parts; change both together or
  // the soldier jumps when the far mesh takes over. The helmet, for example, ends up at height
  // 0.95 + 0.72 + 0.03 = 1.7 in both.
  Mat4 body = At({0, 0.95f, 0});
  Mat4 head = body * At({0, 0.72f, 0.01f});
  Mat4 helmet = head * At({0, 0.03f, 0});
  Mat4 rightArm = body * At({0.24f, 0.44f, 0}) * glm::mat4_cast(math::Euler(-72, -12, 0));
  Mat4 leftArm = body * At({-0.24f, 0.44f, 0}) * glm::mat4_cast(math::Euler(-80, 32, 0));
  Mat4 rightLeg = At({0.11f, 0.9f, 0});
  Mat4 leftLeg = At({-0.11f, 0.9f, 0});
};

// Copies all the vertices but only the indices of slot s, so the indices stay valid without
// renumbering. The slot must exist; s is not checked.
MeshData SlotOf(const MeshData& m, size_t s) {
  MeshData part;
  part.vertices = m.vertices;
  const Submesh& sm = m.submeshes[s];
  part.indices.assign(m.indices.begin() + sm.firstIndex, m.indices.begin() + sm.firstIndex + sm.indexCount);
  return part;
}

// Takes the mesh by value, so the caller's copy keeps its colours.
MeshData Tinted(MeshData m, const Vec4& c) {
  m.Tint(c);
  return m;
}

const Vec4 kGear{0.22f, 0.22f, 0.17f, 1}, kSkin{0.86f, 0.67f, 0.52f, 1}, kBoots{0.13f, 0.11f, 0.1f, 1};

// Slot 0 everything that keeps its colour (gear, skin, boots: vertex colours
// under a white material), slot 1 the team colour.
MeshData FarMesh(const MeshData& torso, const MeshData& head, const MeshData& helmet, const MeshData& arm,
                 const MeshData& leg) {
  const Pose pose;
  MeshData out;
  out.BeginSubmesh();
  // One white material covers this whole slot, so each part's colour has to be put into its
  // vertices.
  out.Append(Tinted(SlotOf(torso, 0), kGear), pose.body);
  out.Append(Tinted(head, kSkin), pose.head);
  for (const Mat4* m : {&pose.rightArm, &pose.leftArm}) out.Append(Tinted(SlotOf(arm, 0), kGear), *m);
  for (const Mat4* m : {&pose.rightLeg, &pose.leftLeg}) out.Append(Tinted(SlotOf(leg, 0), kBoots), *m);
  out.BeginSubmesh();
  // Torso slots 1 to 3, the helmet, the sleeves and the trousers merge into a single slot. They
  // are left untinted, as their colour comes from the team material.
  for (size_t s = 1; s < 4; ++s) out.Append(SlotOf(torso, s), pose.body);
  out.Append(helmet, pose.helmet);
  for (const Mat4* m : {&pose.rightArm, &pose.leftArm}) out.Append(SlotOf(arm, 1), *m);
  for (const Mat4* m : {&pose.rightLeg, &pose.leftLeg}) out.Append(SlotOf(leg, 1), *m);
  return out;
}

}  // namespace

SoldierModel::SoldierModel() {
  // Torso, pivoting at the hips: slot 0 gear, 1 chest, 2 pelvis, 3 shoulders.
  MeshData torso;
  // Each BeginSubmesh opens the next slot, so the order of these blocks fixes the numbering used
  // by the material list in Build.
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

  // Near parts in full detail; the far mesh from coarser ones (`d` picks).
  auto headMesh = [](bool d) {
    // No submesh is opened here, so the head is a single slot and takes one material.
    MeshData head = Primitives::Sphere(0.115f, d ? 8 : 6, d ? 6 : 4);
    head.Append(Primitives::Box({0.08f, 0.1f, 0.08f}), At({0, -0.12f, 0}));  // neck
    return head;
  };
  auto helmetMesh = [](bool d) {
    MeshData helmet;
    helmet.Append(Primitives::Sphere(0.14f, d ? 8 : 6, d ? 5 : 3), At({0, 0.05f, -0.01f}, {1, 0.72f, 1.05f}));
    return helmet;
  };
  // An arm hangs along -Y from the shoulder: slot 0 glove, 1 sleeve.
  auto armMesh = [](bool d) {
    MeshData arm;
    arm.BeginSubmesh();
    if (d) arm.Append(Primitives::Sphere(0.055f, 6, 4), At({0, -0.52f, 0}));
    else arm.Append(Primitives::Box(Vec3(0.09f)), At({0, -0.52f, 0}));
    arm.BeginSubmesh();
    arm.Append(Primitives::Capsule(0.065f, 0.5f, d ? 6 : 4, d ? 2 : 1), At({0, -0.24f, 0}));
    return arm;
  };
  // A leg hangs from the hip: slot 0 boot, 1 trousers.
  auto legMesh = [](bool d) {
    MeshData leg;
    leg.BeginSubmesh();
    // The boot is 0.1 high and centred at -0.85, so its sole is 0.9 below the hip. With the hip at
    // 0.9, the soldier stands exactly at y = 0.
    leg.Append(Primitives::Box({0.13f, 0.1f, 0.26f}), At({0, -0.85f, 0.04f}));
    leg.BeginSubmesh();
    leg.Append(Primitives::Capsule(0.085f, 0.84f, d ? 6 : 4, d ? 2 : 1), At({0, -0.4f, 0}));
    return leg;
  };
  head_ = Mesh::Make(headMesh(true));
  helmet_ = Mesh::Make(helmetMesh(true));
  arm_ = Mesh::Make(armMesh(true));
  leg_ = Mesh::Make(legMesh(true));

  // The index is the numeric value of GunShape, and MakeGun looks guns up by the same cast, so
  // shapes must stay within 0 to 8.
  for (int i = 0; i < 9; ++i) guns_[i] = Mesh::Make(GunModel::Build(static_cast<GunShape>(i)));
  // The torso goes in as it is, being boxes already; the other parts use their coarser versions.
  far_ = Mesh::Make(FarMesh(torso, headMesh(false), helmetMesh(false), armMesh(false), legMesh(false)));

  gear_ = Material::Make("SoldierGear", kGear);
  skin_ = Material::Make("SoldierSkin", kSkin);
  boots_ = Material::Make("SoldierBoots", kBoots);
  // White, so the vertex colours baked by FarMesh show unchanged.
  farBase_ = Material::Make("SoldierFar", {1, 1, 1, 1});
  metal_ = Material::Make("GunMetal", {0.16f, 0.16f, 0.17f, 1});
  metal_->specular = 0.5f;
  metal_->shininess = 40;
  wood_ = Material::Make("GunFurniture", {0.38f, 0.25f, 0.14f, 1});
}

// Each call makes a separate material. Keep the pointer and pass it to every soldier of a team if
// they are to share one.
MaterialPtr SoldierModel::TeamMaterial(const Vec3& colour) {
  auto m = Material::Make("Team", Vec4(colour, 1));
  m->specular = 0.15f;
  return m;
}

// Counts one soldier with full-detail parts and the gun of shape 0. The box versions and the far
// mesh are left out.
int SoldierModel::triangleCount() const {
  return torso_->triangleCount() + head_->triangleCount() + helmet_->triangleCount() + 2 * arm_->triangleCount() +
         2 * leg_->triangleCount() + guns_[0]->triangleCount();
}

// Head, arms and gun hold hang under the body and follow when it turns, while the legs hang under
// the root and stay put. Every part copies its parent's layer, so the root's layer reaches the
// whole tree.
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
    // Parts stop at the distance where the far renderer on the root starts, so the two neither
    // overlap nor leave a gap.
    r.drawTo = kFarDistance;
    // Torso and helmet get no box stage and keep their full mesh until the far mesh replaces them.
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
  auto& far = root.AddComponent<MeshRenderer>(far_, std::vector{farBase_, team});
  far.drawFrom = kFarDistance;
  p.farRenderer = &far;
  // The helmet is not in this list because its team colour sits in slot 0, which ApplyTeamMaterial
  // leaves alone on these renderers.
  p.teamRenderers = {bodyR, raR, laR, rlR, llR, &far};

  GameObject& hold = world.CreateObject("GunHold", &body->gameObject());
  hold.SetLayer(root.layer());
  hold.transform().SetLocalPosition({0.1f, 0.3f, 0.4f});
  p.gunHold = &hold.transform();
  SetGun(p, gun);
  // MakeGun adds the gun as a child of the hold, so the newest gun is the last child.
  p.gunRenderer = hold.transform().GetChild(hold.transform().childCount() - 1)->gameObject().GetComponent<MeshRenderer>();
  return p;
}

void SoldierModel::SetGun(const SoldierParts& parts, GunShape gun) const {
  // Parts that never went through Build have no gun hold, and nothing happens for them.
  if (!parts.gunHold) return;
  World& world = parts.gunHold->gameObject().world();
  // The old gun goes at the end of the frame; hidden now so two never show.
  for (Transform* child : parts.gunHold->children()) {
    child->gameObject().SetActive(false);
    world.Destroy(child->gameObject());
  }
  MakeGun(world, parts.gunHold->gameObject(), gun);
}

// The gun is drawn to twice kFarDistance, 48, because the far mesh contains no gun and the held
// one must go on showing beside it.
GameObject& SoldierModel::MakeGun(World& world, GameObject& parent, GunShape gun) const {
  GameObject& g = world.CreateObject("Gun", &parent);
  g.SetLayer(parent.layer());
  g.AddComponent<MeshRenderer>(guns_[static_cast<int>(gun)], std::vector{metal_, wood_}).drawTo = kFarDistance * 2;
  return g;
}

// Writes slots 1 to 3 as far as the mesh has them: three on the body, one on each limb and on the
// far mesh. A renderer without a mesh counts as zero slots and is skipped.
void SoldierModel::ApplyTeamMaterial(const SoldierParts& parts, const MaterialPtr& team) {
  for (MeshRenderer* r : parts.teamRenderers) {
    if (!r) continue;
    const int slots = r->mesh ? r->mesh->submeshCount() : 0;
    for (int s = 1; s < slots && s <= 3; ++s) r->SetMaterial(s, team);
  }
  if (parts.helmetRenderer) parts.helmetRenderer->SetMaterial(0, team);
}

}  // namespace engine::render
