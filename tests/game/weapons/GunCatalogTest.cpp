/*
 * Tests the gun catalogue at three points: loading the shipped folder of guns, parsing single JSON
 * texts, and building a live gun from a parsed definition. The hand-made texts come from one small
 * valid document that a test alters in one place, so a rejection can be pinned to that change.
 * Failures are checked through the ContentError that ParseFile fills, by its file, field and
 * message. The last test follows one definition from text through Create to the attachments, skins
 * and damage bar of the finished gun.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunCatalog.h"
#include "game/weapons/WeaponStats.h"
#include "tests/support/TestPaths.h"

using namespace game;

namespace {

const char* kMinimalGun = R"({
  "gunId": "%ID%", "gunCategory": 1, "unlockLevel": 0, "gunPrice": 0,
  "damage": 20, "shootSpeed": 0.1, "magSize": 30, "maxBullets": 90,
  "aimMultiplier": 1.2, "recoil": 0.5, "cameraRecoil": 0.5, "zRecoil": 0.5,
  "reloadTime": 2, "maxDetectionRange": 40, "skins": [0, 4],
  "attachments": ["Suppressor"], "animationSet": "smg",
  "sounds": {"shot": "s", "reload": "r"},
  "parts": {"localPosition": [0, 0, 0], "raycastAnchor": [0, 0, 0.3],
            "muzzle": [0, 0, 0.5], "sights": [0, 0.1, 0]}
})";

// The id takes the place of the four-character marker. The marker has to stay in kMinimalGun,
// because replace throws std::out_of_range when find returns npos.
std::string GunJson(const std::string& id) {
  std::string s = kMinimalGun;
  s.replace(s.find("%ID%"), 4, id);
  return s;
}

}  // namespace

TEST(GunCatalog, ShippedCatalogCoversTheNamedGunsAndFourClasses) {
  GunCatalog catalog;
  engine::content::ContentError error;
  ASSERT_TRUE(catalog.LoadFolder(testsupport::ContentDir() + "/guns", &error)) << error.ToString();
  for (const char* id : {"hmg", "m1911", "ak47", "microuzi", "deagle", "p18c", "r700", "g36c", "g3a4", "svd",
                         "p90", "mp7", "vector", "m4a1", "mp40", "m1891", "m16a4", "aug"})
    EXPECT_NE(catalog.Find(id), nullptr) << id;
  EXPECT_TRUE(catalog.Find("hmg")->isHMG);
  EXPECT_TRUE(catalog.Find("m1911")->isPistol);

  std::map<int, int> perCategory;
  bool burst = false, pellets = false, shellReload = false, boltScoped = false;
  for (const GunDefinition& g : catalog.guns()) {
    // The mounted gun is left out, so it neither fills up a category nor has to meet the pistol
    // rule below.
    if (g.isHMG) continue;
    ++perCategory[g.gunCategory];
    burst |= g.threeRoundBurst;
    pellets |= g.shotgunScatterBullets > 1;
    shellReload |= g.isShotgunReload;
    boltScoped |= g.boltAction && g.scoped;
    // The pistol flag and category 4 are separate fields, and they must agree in both directions.
    EXPECT_EQ(g.isPistol, g.gunCategory == 4) << g.gunId;
  }
  // A category without guns is inserted here as 0 by operator[], so it fails the comparison with 4
  // instead of being passed over.
  for (int c = 0; c <= 4; ++c) EXPECT_GE(perCategory[c], 4) << "category " << c;
  EXPECT_TRUE(burst && pellets && shellReload && boltScoped);
}

TEST(GunCatalog, DuplicateIdsAndBadFieldsFailWithTheirFile) {
  GunCatalog catalog;
  engine::content::ContentError error;
  ASSERT_TRUE(catalog.ParseFile(GunJson("mp5"), "guns/mp5.json", &error)) << error.ToString();
  // The same catalog object is needed here: the id kept from the first call makes this one a
  // duplicate, and the error names the second file.
  EXPECT_FALSE(catalog.ParseFile(GunJson("mp5"), "guns/mp5_copy.json", &error));
  EXPECT_EQ(error.file, "guns/mp5_copy.json");
  EXPECT_NE(error.message.find("duplicate gun id 'mp5'"), std::string::npos);

  std::string bad = GunJson("x");
  // The length 12 covers the ten letters and both quotes. The text stays valid JSON, so the
  // rejection comes from the unknown attachment name.
  bad.replace(bad.find("\"Suppressor\""), 12, "\"Bayonet\"");
  EXPECT_FALSE(catalog.ParseFile(bad, "guns/x.json", &error));
  EXPECT_EQ(error.field, "attachments");

  std::string misspelt = GunJson("y");
  misspelt.replace(misspelt.find("\"damage\""), 8, "\"damadge\"");
  EXPECT_FALSE(catalog.ParseFile(misspelt, "guns/y.json", &error));
  // This is well-formed JSON, but a gun file must have an object at the top, not an array.
  EXPECT_FALSE(catalog.ParseFile("[1, 2]", "guns/z.json", &error));
}

TEST(GunCatalog, OutOfRangeStatisticsFailNamingTheField) {
  struct Case {
    const char* from;
    const char* to;
    const char* field;
    const char* message;
  };
  const Case cases[] = {
      {"\"damage\": 20", "\"damage\": -1000000000", "damage", "must be from 0 to 10000"},
      {"\"magSize\": 30", "\"magSize\": 0", "magSize", "must be from 1 to 10000"},
      {"\"shootSpeed\": 0.1", "\"shootSpeed\": 0", "shootSpeed", "must be from 0.01 to 10"},
      {"\"reloadTime\": 2", "\"reloadTime\": 1e8", "reloadTime", "must be from 0 to 60"},
      {"\"skins\": [0, 4]", "\"skins\": [0, 9]", "skins", "must be from 0 to 8"},
      {"\"muzzle\": [0, 0, 0.5]", "\"muzzle\": [0, 0, 500]", "muzzle", "must be from -10 to 10"},
  };
  for (const Case& c : cases) {
    std::string text = GunJson("x");
    const size_t at = text.find(c.from);
    // Without this stop, a changed spelling in kMinimalGun would leave nothing to replace.
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, std::string(c.from).size(), c.to);
    // A fresh catalog for each case keeps the shared id x from being taken for a duplicate.
    GunCatalog catalog;
    engine::content::ContentError error;
    EXPECT_FALSE(catalog.ParseFile(text, "guns/x.json", &error)) << c.to;
    EXPECT_EQ(error.file, "guns/x.json");
    EXPECT_EQ(error.field, c.field);
    EXPECT_EQ(error.message, c.message);
  }
}

TEST(GunCatalog, CreatedGunOffersExactlyTheAcceptedParts) {
  GunCatalog catalog;
  engine::content::ContentError error;
  ASSERT_TRUE(catalog.ParseFile(GunJson("mp5"), "guns/mp5.json", &error));
  engine::World world;
  engine::GameObject& anchor = world.CreateObject("GunAnchor");
  // The muzzle's own x is 0, so the 10 expected below can come only from the anchor. A local
  // position would give 0.
  anchor.transform().SetPosition({10, 0, 0});
  game::Gun& gun = GunCatalog::Create(world, *catalog.Find("mp5"), &anchor);
  EXPECT_TRUE(gun.HasAttachment(ToInt(Attachment::Suppressor)));
  EXPECT_FALSE(gun.HasAttachment(ToInt(Attachment::RedDot)));
  EXPECT_FALSE(gun.HasAttachment(ToInt(Attachment::ACOG)));
  EXPECT_TRUE(gun.HasSkin(4));
  EXPECT_TRUE(gun.SkinIsOn(0));
  gun.SetSkin(4);
  EXPECT_TRUE(gun.SkinIsOn(4));
  EXPECT_FALSE(gun.SkinIsOn(0));
  EXPECT_NEAR(gun.originalFlashLocation.x, 10.0f, 1e-5f);  // world position, recorded at creation
  // Damage 20 without pellets fills a fifth of the bar, so the parsed number has reached the gun.
  EXPECT_NEAR(WeaponStats::Compute(gun).damage, 0.2f, 1e-6f);
}
