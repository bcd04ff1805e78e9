/*
 * Reads a gun from a JSON template by way of the component registry and checks the live object
 * that the library makes from it. The order matters: register the weapon components, add the text,
 * check the library, then instantiate. The same text with one bad number must then be refused.
 */
#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/weapons/WeaponComponents.h"

using namespace game;

TEST(WeaponComponents, GunTemplateReadsStatisticsAndParts) {
  engine::content::ComponentRegistry registry;
  RegisterWeaponComponents(registry);
  engine::content::TemplateLibrary library(registry);
  engine::content::ContentError error;
  // The Gun component refers to its parts by object name, and those objects appear later in the
  // text as children. The Purple mesh starts disabled, so the default skin is the one showing.
  const char* text = R"({"name": "Pistol", "root": {"name": "Pistol",
    "components": [{"type": "Gun", "gunId": "usp", "unlockLevel": 2, "gunPrice": 100, "gunCategory": 4,
      "isPistol": true, "maxBullets": 60, "magSize": 12, "aimMultiplier": 1.1, "shootSpeed": 0.13,
      "recoil": 0.9, "cameraRecoil": 0.6, "zRecoil": 0.4, "damage": 30, "reloadTime": 1.5,
      "maxDetectionRange": 35, "raycastAnchor": "Anchor", "muzzleRenderer": "Muzzle",
      "suppressor": "Suppressor", "skins": [{"skin": 0, "mesh": ["Plain"]}, {"skin": 5, "mesh": ["Purple"]}]}],
    "children": [{"name": "Anchor"}, {"name": "Muzzle", "position": [0, 0, 0.2]},
      {"name": "Suppressor", "active": false},
      {"name": "Plain", "components": [{"type": "GunSkinMesh"}]},
      {"name": "Purple", "components": [{"type": "GunSkinMesh", "enabled": false, "skin": 5}]}]}})";
  ASSERT_TRUE(library.Add(text, "guns/usp.json", &error)) << error.ToString();
  ASSERT_TRUE(library.Check(&error)) << error.ToString();
  engine::World world;
  engine::GameObject* o = library.Instantiate("Pistol", world);
  ASSERT_NE(o, nullptr);
  Gun* g = o->GetComponent<Gun>();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetGunId(), "usp");
  EXPECT_EQ(g->GetMagSize(), 12);
  EXPECT_TRUE(g->GetIsPistol());
  // The suppressor object is inactive in the template but still counts as offered; being present
  // is enough.
  EXPECT_TRUE(g->HasAttachment(ToInt(Attachment::Suppressor)));
  EXPECT_FALSE(g->HasAttachment(ToInt(Attachment::RedDot)));
  EXPECT_NEAR(g->originalFlashLocation.z, 0.2f, 1e-6f);
  EXPECT_TRUE(g->SkinIsOn(0));
  g->SetSkin(5);
  EXPECT_TRUE(g->SkinIsOn(5));

  std::string bad = text;
  bad.replace(bad.find("\"gunCategory\": 4"), 16, "\"gunCategory\": 7");
  engine::content::TemplateLibrary other(registry);
  // Either stage may refuse the category, so the test passes if Add or Check fails. When Add
  // fails, Check is not run and the error from Add is kept.
  EXPECT_FALSE(other.Add(bad, "guns/bad.json", &error) && other.Check(&error));
  // The field name carries the component type in front, unlike the bare names that GunCatalog
  // reports.
  EXPECT_EQ(error.field, "Gun.gunCategory");
}
