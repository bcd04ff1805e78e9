/*
 * Checks the price and level formulas directly, then the same rules through a running menu:
 * experience turned into levels, shop tiles, purchases and class loadouts. Tests write level,
 * coins or owned items straight into the preferences and then call UpdateXP, LoadShopItems or
 * OnChangeClass, because the pages have to be rebuilt from the store before they show the new
 * state. Purchases and loadouts are also read back after a restart or a class change.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/Progression.h"
#include "game/frontend/PurchasePopup.h"
#include "game/frontend/ShopManager.h"
#include "tests/game/frontend/MenuFixture.h"

namespace game {
namespace {

using testing::MenuFixture;

// GunPrice takes level, unlock level and full price. For (2, 5, 1000) the discount is 2 / 4 * 1000
// * 0.55 = 275, which leaves 725; at level 0 the discount is nothing and the price does not count
// as reduced. An unlock level of -1 turns the discount off.
TEST(Progression, LevelCurveRewardsAndPrices) {
  const std::pair<int, int> curve[] = {{0, 30},  {1, 40},  {2, 58},  {3, 81},  {4, 110},  {5, 141},
                                       {6, 176}, {7, 215}, {8, 256}, {9, 300}, {10, 346}, {20, 924}};
  for (auto [level, xp] : curve) EXPECT_EQ(Progression::XPToNextLevel(level), xp) << level;
  EXPECT_EQ(Progression::LevelReward(0), 50);
  EXPECT_EQ(Progression::LevelReward(1), 55);

  const ShopPrice gun = Progression::GunPrice(2, 5, 1000);
  EXPECT_TRUE(gun.reduced);
  EXPECT_EQ(gun.price, 725);
  EXPECT_EQ(gun.oldPrice, 1000);
  EXPECT_FALSE(Progression::GunPrice(0, 5, 1000).reduced);
  EXPECT_EQ(Progression::GunPrice(7, -1, 900).price, 900) << "shop-only guns are never discounted";
  // Perks use another share than guns: 48 is taken off here, where the gun formula would give 3 /
  // 8 * 200 * 0.55 = 41.
  EXPECT_EQ(Progression::PerkPrice(3, 9, 200).price, 152);
  EXPECT_EQ(Progression::PerkPrice(10, -1, 500).price, 500);
  EXPECT_EQ(Progression::SkinPrice(7, 0), 500);
  // The second argument matters as well as the skin: skin 7 costs 500 with 0 and 200 with 2.
  EXPECT_EQ(Progression::SkinPrice(7, 2), 200);
  EXPECT_EQ(Progression::SkinPrice(8, 0), 100);
  EXPECT_EQ(Progression::GunCategoryColor(5), engine::ui::Color::Clear());
  // The arguments are new price, then old price, but the text shows the old one first, struck
  // through.
  EXPECT_EQ(Progression::ReducedPriceText(725, 1000), "<sprite=12> <s> 1000  </s><color=#AAFF00>725</color>");
}

// 100 points at level 0 pay 30 for level 1 and 40 for level 2; the 30 left are below the 58 needed
// next, so it stops there. The rewards add up to 50 + 55 = 105 coins. Levels are stored from 0 and
// shown from 1, so stored level 2 reads "Lvl. 3".
TEST(Progression, ExperienceTurnsIntoLevelsWithPopupsLowestOnTop) {
  MenuFixture f;
  f.prefs().SetInt("level", 0);
  f.prefs().SetInt("xp", 100);
  // The first opening already gives coins, so the reward is measured against the balance at this
  // point.
  const int money = f.prefs().GetInt("money");
  f.manager().UpdateXP();
  EXPECT_EQ(f.prefs().GetInt("level"), 2);
  EXPECT_EQ(f.prefs().GetInt("xp"), 30);
  EXPECT_EQ(f.prefs().GetInt("money"), money + 105);
  EXPECT_EQ(f.manager().xpText->text(), "Lvl. 3  (30/58)");

  std::vector<std::string> popups;  // in drawing order: the last is on top
  for (engine::Transform* t : f.menu.world->Find("Canvas")->transform().children())
    if (t->gameObject().name() == "Level Up Popup")
      popups.push_back(t->Find("Level Text")->gameObject().GetComponent<engine::ui::Text>()->text());
  EXPECT_EQ(popups, (std::vector<std::string>{"New level: 3", "New level: 2"}));
}

// Tile searches the current tiles by product id on each call and returns null when the product has
// none. Look a tile up again after LoadShopItems instead of keeping the old pointer.
struct ShopFixture : MenuFixture {
  ShopManager& shop() { return *menu.shop; }
  ShopCatalogItem* Tile(const std::string& id) {
    for (ShopCatalogItem* t : shop().Tiles())
      if (t->productId == id) return t;
    return nullptr;
  }
  PurchasePopup* Popup() { return menu.world->FindComponent<PurchasePopup>(); }
};

// The stored level 2 counts as level 3, so a gun with unlock 3 is already available, while one
// with unlock 9 is for sale at a discount.
TEST(Shop, TilesFollowOwnershipLevelAndPrice) {
  ShopFixture f;
  f.prefs().SetInt("level", 2);
  f.shop().LoadShopItems();
  // For sale first, dearest first; then the guns already available.
  const auto tiles = f.shop().Tiles();
  ASSERT_FALSE(tiles.empty());
  EXPECT_EQ(tiles.front()->productId, "l96");
  ShopCatalogItem* m4 = f.Tile("m4a1");  // unlock 3, price 1500, at level 2: shown level 3
  ASSERT_NE(m4, nullptr);
  EXPECT_TRUE(m4->purchased());
  ShopCatalogItem* g36 = f.Tile("g36c");  // unlock 9, 3500: D = 2 / 8 * 3500 * 0.55 = 481.25
  ASSERT_NE(g36, nullptr);
  // The discount of 481.25 loses its fraction, which makes the price 3019.
  EXPECT_EQ(g36->price, 3500 - 481);
  EXPECT_EQ(f.Tile("hmg"), nullptr) << "mounted guns are never sold";
  EXPECT_EQ(f.Tile("g36c_1"), nullptr) << "skins only of available guns";
  EXPECT_NE(f.Tile("ak47_7"), nullptr);
  EXPECT_EQ(f.Tile("ak47_7")->price, 500);
  EXPECT_EQ(f.Tile("8")->price, 500) << "Martyrdom";
  EXPECT_TRUE(f.Tile("1")->purchased()) << "FasterHealing unlocks at level 2";

  f.shop().ChangeShopScene(0);
  const int count = f.shop().gunShopItemsCount;
  // Three tiles make a row, and adding 2 before the integer division rounds up: 7 guns give 9 / 3
  // = 3 rows and a height of 3 * 330 + 30 = 1020.
  EXPECT_EQ(f.shop().tabContents[0]->sizeDelta.y, static_cast<float>((count + 2) / 3) * 330 + 30);
}

TEST(Shop, APurchaseNeedsTheCoinsAndIsStoredAtOnce) {
  ShopFixture f;
  // One coin short of the skin's 200, to test the limit from below; later exactly 200 must be
  // enough.
  f.prefs().SetInt("money", 199);
  f.manager().ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Shop));
  f.shop().LoadShopItems();
  f.shop().ChangeShopScene(static_cast<std::int32_t>(ShopScene::Skins));
  ShopCatalogItem* skin = f.Tile("ak47_3");  // Striped: 200
  ASSERT_NE(skin, nullptr);
  skin->button->Press();
  EXPECT_EQ(f.Popup(), nullptr) << "not enough coins: no popup";
  // A purchase booked anyway (a second popup, a stale tile) is refused.
  f.shop().PurchaseProduct("ak47_3", static_cast<std::int32_t>(PurchaseCategory::Skins), 200, nullptr);
  EXPECT_EQ(f.prefs().GetInt("money"), 199);
  EXPECT_TRUE(f.prefs().GetStringList("ownedSkins").empty());

  f.prefs().SetInt("money", 200);
  f.shop().LoadShopItems();
  f.Step();
  f.Tile("ak47_3")->button->Press();
  ASSERT_NE(f.Popup(), nullptr);
  EXPECT_NE(f.Popup()->productText->text().find("<sprite=12> 200"), std::string::npos);
  f.Popup()->ConfirmPurchase();
  EXPECT_EQ(f.prefs().GetInt("money"), 0) << "exactly the price leaves 0";
  // The price is 0 here, so an empty purse cannot be the reason for refusing; only the ownership
  // check can keep the skin from being listed twice.
  f.shop().PurchaseProduct("ak47_3", static_cast<std::int32_t>(PurchaseCategory::Skins), 0, nullptr);
  EXPECT_EQ(f.prefs().GetStringList("ownedSkins"), std::vector<std::string>{"ak47_3"}) << "never bought twice";

  // Equip it on class 0's primary (ak47: skins 0, 1, 2, 3, 7), then start again.
  f.Step();
  f.manager().ChangeMenuScene(static_cast<std::int32_t>(MenuScene::Weapons));
  f.manager().classDropdown->SetValue(0);
  // The value is a position in the list of available skins. For 0, 1, 2, 3, 7 position 3 is also
  // skin 3, whereas skin 7 would sit at position 4.
  f.manager().primarySkinDropdown->SetValue(3);
  EXPECT_EQ(f.prefs().GetInt("skin1class0"), 3);
  f.Reopen();
  EXPECT_EQ(f.prefs().GetStringList("ownedSkins"), std::vector<std::string>{"ak47_3"});
  ASSERT_NE(f.Tile("ak47_3"), nullptr);
  EXPECT_TRUE(f.Tile("ak47_3")->purchased());
  EXPECT_EQ(f.manager().primarySkinDropdown->value(), 3);
  EXPECT_EQ(f.manager().primarySkinDropdown->options[3].text, "Striped");
  EXPECT_EQ(f.manager().animationSoldier.skin, 3);
}

// Selecting a locked entry changes the soldier on display but leaves the stored loadout alone.
// Stored level 5 is shown as 6, so m4a1 (3) is open and g36c (9) is locked.
TEST(Loadout, LockedChoicesArePreviewedButNeverStored) {
  MenuFixture f;
  MenuManager& m = f.manager();
  f.prefs().SetInt("level", 5);
  // Writing the level does not refresh the dropdowns, so the class is loaded again to rebuild the
  // entries and their locks.
  m.OnChangeClass();
  // ak47, m4a1, m16a4, g36c (unlock 9), aug (14), g3a4 (18).
  EXPECT_EQ(m.primaryWeaponsDropdown->options[3].text, "G36C (Lvl. 9)");
  EXPECT_TRUE(m.primaryWeaponsLocked[3]);
  // An available gun is stored first, so the locked choice after it has a known value to leave
  // untouched.
  m.primaryWeaponsDropdown->SetValue(1);
  EXPECT_EQ(f.prefs().GetString("gun1class0"), "m4a1");
  m.primaryWeaponsDropdown->SetValue(3);
  EXPECT_EQ(m.animationSoldier.gunId, "g36c") << "previewed";
  EXPECT_EQ(f.prefs().GetString("gun1class0"), "m4a1") << "a locked gun is never the class's gun";
  EXPECT_EQ(f.prefs().GetString("gun2class0"), "m1911") << "the secondary is stored beside it";
  // An attachment not owned is locked too.
  m.primaryWeaponsDropdown->SetValue(0);
  EXPECT_EQ(m.primaryAttachmentDropdown->options[1].text, "Red Dot (Shop)");
  m.primaryAttachmentDropdown->SetValue(1);
  EXPECT_EQ(m.animationSoldier.attachment, 1);
  EXPECT_EQ(f.prefs().GetInt("attachment1class0"), 0);

  // A shop-only purchase unlocks it; the stored choice comes back with the class.
  f.prefs().SetStringList("ownedGuns", {"g36c"});
  m.OnChangeClass();
  EXPECT_EQ(m.primaryWeaponsDropdown->options[3].text, "G36C");
  m.primaryWeaponsDropdown->SetValue(3);
  // Going to class 1 and back makes the page load class 0 from the store, so the selection seen
  // afterwards is the stored one.
  m.classDropdown->SetValue(1);
  m.classDropdown->SetValue(0);
  EXPECT_EQ(m.primaryWeaponsDropdown->value(), 3);
  EXPECT_EQ(f.prefs().GetString("gun1class0"), "g36c");
}

}  // namespace
}  // namespace game
