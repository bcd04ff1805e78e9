#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SoldierModel.h"
#include "tests/engine/render/GlTestFixture.h"

using namespace engine;
using namespace engine::render;

class SoldierModelTest : public GlTest {};

TEST_F(SoldierModelTest, TeamMaterialFillsSlotsOneToThreeAndTheHelmetOnly) {
  World world;
  SoldierModel model;
  auto blue = SoldierModel::TeamMaterial({0, 0.3f, 1});
  auto red = SoldierModel::TeamMaterial({1, 0, 0});
  SoldierParts p = model.Build(world, nullptr, blue, GunShape::Sniper);
  ASSERT_NE(p.bodyRenderer, nullptr);
  ASSERT_EQ(p.bodyRenderer->mesh->submeshCount(), 4);
  const MaterialPtr gear = p.bodyRenderer->MaterialAt(0);
  SoldierModel::ApplyTeamMaterial(p, red);
  EXPECT_EQ(p.bodyRenderer->MaterialAt(0), gear);
  for (int s = 1; s <= 3; ++s) EXPECT_EQ(p.bodyRenderer->MaterialAt(s), red) << s;
  EXPECT_EQ(p.helmetRenderer->MaterialAt(0), red);
  for (MeshRenderer* limb : p.teamRenderers) EXPECT_EQ(limb->MaterialAt(1), red);
  EXPECT_NE(p.leftLeg->gameObject().GetComponent<MeshRenderer>()->MaterialAt(0), red);  // boots

  // Parts hang in the right places: head on top, feet on the ground, gun in front.
  EXPECT_GT(p.head->position().y, 1.5f);
  EXPECT_LT(p.leftLeg->gameObject().GetComponent<MeshRenderer>()->worldBounds().min.y, 0.05f);
  EXPECT_GT(p.gunRenderer->worldBounds().max.z, 0.5f);
  // A soldier stays within the triangle budget of a crowded view.
  EXPECT_LT(model.triangleCount(), 800);

  // Changing guns hides the old model at once.
  model.SetGun(p, GunShape::Pistol);
  int shown = 0;
  for (Transform* g : p.gunHold->children()) shown += g->gameObject().activeSelf() ? 1 : 0;
  EXPECT_EQ(shown, 1);
}
