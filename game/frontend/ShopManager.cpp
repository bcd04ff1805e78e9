/*
 * Fills the four shop tabs from the gun templates and the perk table, and carries out purchases.
 * Bind must run first, since AddTile needs the tab contents it finds; LoadShopItems then builds
 * the tiles and the counts from which ChangeShopScene computes the scroll height. A pressed tile
 * reaches AskToPurchase, whose popup calls PurchaseProduct; that checks and writes the stored
 * preferences and calls LoadShopItems again. Ownership therefore lives in the preferences, and the
 * tiles are rebuilt from them.
 */
#include "game/frontend/ShopManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/SpriteSheet.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuPopups.h"
#include "game/frontend/Progression.h"
#include "game/frontend/PurchasePopup.h"
#include "game/localisation/Translator.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"

namespace game {

namespace {

// The order must match the ShopScene values, because tabPanels, tabContents and ItemsCount are
// addressed with the same number. It differs from PurchaseCategory, where skins are 1 and perks
// are 2.
constexpr std::array<const char*, 4> kTabNames = {"Gun Shop", "Perk Shop", "Skin Shop", "Attachment Shop"};

std::string Tr(engine::World& w, std::string_view key) {
  Translator* t = Translator::Get(w);
  return t ? t->Translate(key) : std::string(key);
}

bool Holds(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

ShopManager* ShopManager::instance(const engine::World& world) { return world.Get<ShopManager>(); }

void ShopManager::OnCreate() { world().Set<ShopManager>(this); }

// Clears the registration only if it is still this object's, so a manager registered later stays
// reachable.
void ShopManager::OnDestroy() {
  if (world().Get<ShopManager>() == this) world().Set<ShopManager>(nullptr);
}

void ShopManager::OnUpdate() {
  if (!moneyText) return;
  if (const MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world()))
    moneyText->SetText(Progression::PriceText(prefs->GetInt("money")));
}

// Looks up the page's widgets by name and tolerates missing ones. Meant to run once: another call
// would append the picture names and add the listeners a second time.
void ShopManager::Bind(engine::GameObject& shopPage) {
  auto find = [&](const std::string& name) -> engine::GameObject* {
    engine::Transform* t = shopPage.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
  };
  if (engine::GameObject* m = find("Shop Money Text")) moneyText = m->GetComponent<engine::ui::Text>();
  for (std::size_t i = 0; i < kTabNames.size(); ++i) {
    tabPanels[i] = find(kTabNames[i]);
    if (tabPanels[i]) {
      engine::Transform* content = tabPanels[i]->transform().Find("Content");
      tabContents[i] = content ? content->gameObject().GetComponent<engine::ui::RectTransform>() : nullptr;
    }
    engine::GameObject* b = find(std::string(kTabNames[i]) + " Button");
    tabButtons[i] = b ? b->GetComponent<engine::ui::Button>() : nullptr;
    if (tabButtons[i]) {
      const auto tab = static_cast<std::int32_t>(i);
      tabButtons[i]->onClick.AddListener([this, tab] { ChangeShopScene(tab); });
    }
  }
  // Both name lists count from 1 but are stored from index 0, so perk 3 uses perkImages[2], which
  // is "perk_3". Number 0 gets no perk or attachment tile.
  for (int p = 1; p <= 8; ++p) perkImages.push_back("perk_" + std::to_string(p));
  for (int a = 1; a <= 3; ++a) attachmentImages.push_back("attachment_" + std::to_string(a));
}

std::int32_t ShopManager::ItemsCount(ShopScene tab) const {
  switch (tab) {
    case ShopScene::Guns: return gunShopItemsCount;
    case ShopScene::Perks: return perkShopItemsCount;
    case ShopScene::Skins: return skinShopItemsCount;
    case ShopScene::Attachments: return attachmentShopItemsCount;
  }
  return 0;
}

std::vector<ShopCatalogItem*> ShopManager::Tiles() const {
  std::vector<ShopCatalogItem*> out;
  for (const auto& h : spawnedShopItems)
    if (ShopCatalogItem* t = h.get()) out.push_back(t);
  return out;
}

// Places the next tile of a tab in a grid of three columns and returns it, or null when nothing
// was made. Only a tile that was made raises the tab's count, so a failure leaves no gap.
ShopCatalogItem* ShopManager::AddTile(ShopScene tab, const std::string& productText, const std::string& picture) {
  if (!templatesRead_) {
    // Set before reading, so a missing or malformed document is not tried again for each tile.
    templatesRead_ = true;
    // The first children of the document are the column layouts; each is wrapped as the only child
    // of its own "Tile" document. Columns absent from the file stay null and are refused below.
    if (const nlohmann::json* doc = MenuPopups::Document(contentDir, "shop-tile"))
      if (auto it = doc->find("children"); it != doc->end() && it->is_array())
        for (std::size_t i = 0; i < tileTemplates_.size() && i < it->size(); ++i)
          tileTemplates_[i] = nlohmann::json{{"name", "Tile"}, {"children", nlohmann::json::array({(*it)[i]})}};
  }
  engine::ui::RectTransform* content = tabContents[static_cast<std::size_t>(tab)];
  std::int32_t* count = tab == ShopScene::Guns    ? &gunShopItemsCount
                        : tab == ShopScene::Perks ? &perkShopItemsCount
                        : tab == ShopScene::Skins ? &skinShopItemsCount
                                                  : &attachmentShopItemsCount;
  const std::int32_t n = *count;
  // The count before this tile gives its cell: n = 7 takes template 7 % 3 = 1, the second column,
  // and is lowered by 7 / 3 = 2 rows.
  const nlohmann::json& tpl = tileTemplates_[static_cast<std::size_t>(n % 3)];
  if (!content || tpl.is_null()) return nullptr;
  engine::GameObject* tile = MenuPopups::Make(world(), tpl, &content->gameObject());
  if (!tile) return nullptr;
  if (auto* rt = tile->GetComponent<engine::ui::RectTransform>())
    rt->anchoredPosition.y -= static_cast<float>(n / 3) * kRowHeight;
  tile->SetActive(true);
  auto& item = tile->AddComponent<ShopCatalogItem>();
  item.Bind();
  if (item.productText) item.productText->SetText(productText);
  // The corner mark is for attachments only; an empty one would be a white square.
  if (item.secondaryProductImage) item.secondaryProductImage->gameObject().SetActive(false);
  if (item.productImage) {
    // An unknown picture name is still assigned and only logged; an empty one raises no message.
    item.productImage->sprite = picture;
    if (!picture.empty() && !engine::ui::SpriteSheet::Default().Find(picture))
      engine::Log::NotAvailable(world(), "pictures of guns, perks and attachments");
  }
  spawnedShopItems.emplace_back(&item);
  ++*count;
  return &item;
}

// Rebuilds the tiles of all tabs from the stored preferences. Old tiles are removed first, so
// without preferences or a game controller the shop ends up empty.
void ShopManager::LoadShopItems() {
  for (auto& h : spawnedShopItems)
    if (ShopCatalogItem* t = h.get()) {
      // Hidden at once so that a stale tile can never be pressed, removed shortly after.
      t->gameObject().SetActive(false);
      world().Destroy(t->gameObject(), 0.05f);
    }
  spawnedShopItems.clear();
  gunShopItemsCount = perkShopItemsCount = skinShopItemsCount = attachmentShopItemsCount = 0;

  const MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  GameController* catalog = GameController::instance(world());
  if (!prefs || !catalog) return;
  const std::int32_t level = prefs->GetInt("level");
  MenuManager* menu = MenuManager::instance(world());
  const std::vector<std::int32_t> unlocks = menu ? menu->GetPerkUnlockLevels() : Progression::DefaultPerkUnlockLevels();
  const std::vector<std::int32_t> costs = menu ? menu->GetPerkCosts() : Progression::DefaultPerkCosts();

  // Only guns in available get skin and attachment tiles below, so buying a gun makes its extras
  // appear on the next rebuild. Guns marked isHMG are in neither list and get no tile.
  std::vector<const Gun*> available, forSale;
  for (const Gun* g : catalog->gunTemplates) {
    if (!g || g->isHMG) continue;
    (Progression::GunAvailable(*prefs, g->gunId, g->unlockLevel) ? available : forSale).push_back(g);
  }
  // Dearest first; the stable sort keeps guns of equal price in template order.
  std::stable_sort(forSale.begin(), forSale.end(),
                   [](const Gun* a, const Gun* b) { return a->gunPrice > b->gunPrice; });
  auto picture = [&](const std::string& key) {
    const std::string* s = catalog->GetGunSpriteFromIdAndSkin(key);
    return s ? *s : std::string();
  };
  auto colour = [&](ShopCatalogItem* tile, std::int32_t category) {
    if (tile && tile->banner) tile->banner->color = Progression::GunCategoryColor(category);
  };

  // Guns: those for sale first, then the ones already available.
  auto gunTile = [&](const Gun* g) {
    ShopCatalogItem* tile = AddTile(ShopScene::Guns, Tr(world(), g->gunId), picture(Progression::ItemKey(g->gunId, 0)));
    if (!tile) return (ShopCatalogItem*)nullptr;
    tile->productId = g->gunId;
    tile->productCategory = PurchaseCategory::Guns;
    colour(tile, g->gunCategory);
    return tile;
  };
  for (const Gun* g : forSale)
    if (ShopCatalogItem* tile = gunTile(g)) {
      const ShopPrice p = Progression::GunPrice(level, g->unlockLevel, g->gunPrice);
      if (p.reduced) tile->SetReducedPrice(p.price, p.oldPrice);
      else tile->SetPrice(p.price);
    }
  for (const Gun* g : available)
    if (ShopCatalogItem* tile = gunTile(g)) tile->SetPurchased();

  // Skins of the available guns.
  for (const Gun* g : available)
    for (const Camo& camo : g->skins) {
      // SkinOwned grants skin 0 on any gun, so there is nothing to sell.
      if (camo.skin == 0) continue;
      const std::string id = Progression::ItemKey(g->gunId, camo.skin);
      ShopCatalogItem* tile = AddTile(ShopScene::Skins,
                                      Tr(world(), g->gunId) + " " + Tr(world(), Progression::SkinName(camo.skin)),
                                      picture(id));
      if (!tile) continue;
      tile->productId = id;
      tile->productCategory = PurchaseCategory::Skins;
      colour(tile, g->gunCategory);
      if (Progression::SkinOwned(*prefs, g->gunId, camo.skin)) tile->SetPurchased();
      else tile->SetPrice(Progression::SkinPrice(camo.skin, g->gunCategory));
    }

  // Attachments the available guns accept.
  for (const Gun* g : available)
    for (std::int32_t a = 1; a <= 3; ++a) {
      if (!g->HasAttachment(a)) continue;
      // The product id carries the attachment number, while the picture key uses 0: the tile shows
      // the gun and the corner mark shows the attachment. For number 2 the id ends in "_2" and the
      // mark is attachmentImages[1].
      const std::string id = Progression::ItemKey(g->gunId, a);
      ShopCatalogItem* tile =
          AddTile(ShopScene::Attachments,
                  Tr(world(), g->gunId) + " " + Tr(world(), Progression::AttachmentName(a)),
                  picture(Progression::ItemKey(g->gunId, 0)));
      if (!tile) continue;
      tile->productId = id;
      tile->productCategory = PurchaseCategory::Attachments;
      colour(tile, g->gunCategory);
      if (tile->secondaryProductImage && a - 1 < static_cast<std::int32_t>(attachmentImages.size())) {
        tile->secondaryProductImage->sprite = attachmentImages[static_cast<std::size_t>(a - 1)];
        tile->secondaryProductImage->gameObject().SetActive(true);
      }
      if (Progression::AttachmentOwned(*prefs, g->gunId, a)) tile->SetPurchased();
      else tile->SetPrice(Progression::AttachmentPrice(a));
    }

  // Perks, from the last down to the first.
  for (std::int32_t perk = Progression::kPerkCount - 1; perk >= 1; --perk) {
    const std::size_t i = static_cast<std::size_t>(perk);
    const std::string image = i - 1 < perkImages.size() ? perkImages[i - 1] : std::string();
    ShopCatalogItem* tile = AddTile(ShopScene::Perks, Tr(world(), Progression::Perks()[i].name), image);
    if (!tile) continue;
    tile->productId = std::to_string(perk);
    tile->productCategory = PurchaseCategory::Perks;
    if (Progression::PerkAvailable(*prefs, perk, unlocks)) {
      tile->SetPurchased();
      continue;
    }
    // Tables shorter than the perk list fall back to cost 0 and unlock level -1, the mark of a
    // perk sold only in the shop.
    const std::int32_t cost = i < costs.size() ? costs[i] : 0;
    const std::int32_t unlock = i < unlocks.size() ? unlocks[i] : -1;
    const ShopPrice p = Progression::PerkPrice(level, unlock, cost);
    if (p.reduced) tile->SetReducedPrice(p.price, p.oldPrice);
    else tile->SetPrice(p.price);
  }
}

// Hides each panel before showing the chosen one, whose button stays disabled while it is open. A
// number outside 0 to 3 changes nothing.
void ShopManager::ChangeShopScene(std::int32_t tab) {
  if (tab < 0 || tab > 3) return;
  for (std::size_t i = 0; i < 4; ++i) {
    if (tabPanels[i]) tabPanels[i]->SetActive(false);
    if (tabButtons[i]) tabButtons[i]->SetInteractable(true);
  }
  const auto t = static_cast<std::size_t>(tab);
  if (tabPanels[t]) tabPanels[t]->SetActive(true);
  if (tabButtons[t]) tabButtons[t]->SetInteractable(false);
  // Adding 2 before dividing rounds up to whole rows: 7 tiles give (7 + 2) / 3 = 3 rows, so the
  // height is 3 * kRowHeight + 30. It uses the counts at the moment of the call.
  if (tabContents[t])
    tabContents[t]->sizeDelta.y =
        static_cast<float>((ItemsCount(static_cast<ShopScene>(tab)) + 2) / 3) * kRowHeight + 30;
}

// Copies id, category and price into the popup, so what is confirmed is what was shown, even if
// the tile is gone by then. The tile itself is held through a handle.
void ShopManager::AskToPurchase(ShopCatalogItem& tile) {
  engine::GameObject* popup = MenuPopups::Instantiate(world(), contentDir, "purchase-popup");
  if (!popup) return;
  auto& p = popup->AddComponent<PurchasePopup>();
  p.productId = tile.productId;
  p.productCategory = tile.productCategory;
  p.price = tile.price;
  p.shopCatalogItem = &tile;
  if (engine::Transform* t = popup->transform().Find("Product Text")) {
    p.productText = t->gameObject().GetComponent<engine::ui::Text>();
    if (p.productText)
      p.productText->SetText((tile.productText ? tile.productText->text() : tile.productId) + "\n<sprite=12> " +
                             std::to_string(tile.price));
  }
  engine::Handle<PurchasePopup> handle(&p);
  auto bind = [&](const char* name, auto fn) {
    engine::Transform* t = popup->transform().Find(name);
    if (auto* b = t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr)
      b->onClick.AddListener([handle, fn] {
        if (PurchasePopup* q = handle.get()) fn(*q);
      });
  };
  bind("Confirm", [](PurchasePopup& q) { q.ConfirmPurchase(); });
  bind("Close", [](PurchasePopup& q) { q.Close(); });
}

// Looks only at the lists of bought items, so a gun unlocked by level does not count as owned
// here. The preferences must exist; PurchaseProduct checks that before calling.
bool ShopManager::Owns(const std::string& productId, PurchaseCategory category) const {
  const MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  switch (category) {
    case PurchaseCategory::Guns: return Holds(prefs->GetStringList("ownedGuns"), productId);
    case PurchaseCategory::Skins: return Holds(prefs->GetStringList("ownedSkins"), productId);
    case PurchaseCategory::Attachments: return Holds(prefs->GetStringList("ownedAttachments"), productId);
    case PurchaseCategory::Perks: {
      std::int32_t perk = 0;
      // Perks are stored as numbers but carried as text, so "3" is parsed to 3 before the search.
      std::from_chars(productId.data(), productId.data() + productId.size(), perk);
      const auto owned = prefs->GetIntList("ownedPerks");
      return std::find(owned.begin(), owned.end(), perk) != owned.end();
    }
  }
  return false;
}

// Charges the stored coins for a product and records it as owned. Coins and ownership are checked
// again here, as either may have changed while the popup was open; the price is taken as the
// caller gives it.
void ShopManager::PurchaseProduct(const std::string& productId, std::int32_t productCategory, std::int32_t price,
                                  ShopCatalogItem* tile) {
  MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  if (!prefs || productCategory < 0 || productCategory > 3) return;
  const auto category = static_cast<PurchaseCategory>(productCategory);
  const std::int32_t money = prefs->GetInt("money");
  // Exactly enough is accepted: with 150 coins a price of 150 leaves 0. A negative price is
  // refused, since subtracting it would add coins.
  if (price < 0 || money < price) {
    engine::Log::Warning("shop: not enough coins for " + productId + " (" + std::to_string(money) + " of " +
                         std::to_string(price) + ")");
    return;
  }
  if (Owns(productId, category)) {
    engine::Log::Warning("shop: " + productId + " is already owned");
    return;
  }
  if (tile) tile->SetPurchased();
  switch (category) {
    case PurchaseCategory::Guns:
    case PurchaseCategory::Skins:
    case PurchaseCategory::Attachments: {
      const char* key = category == PurchaseCategory::Guns    ? "ownedGuns"
                        : category == PurchaseCategory::Skins ? "ownedSkins"
                                                              : "ownedAttachments";
      auto list = prefs->GetStringList(key);
      list.push_back(productId);
      prefs->SetStringList(key, list);
      break;
    }
    case PurchaseCategory::Perks: {
      std::int32_t perk = 0;
      const auto [end, ec] = std::from_chars(productId.data(), productId.data() + productId.size(), perk);
      if (ec != std::errc() || end != productId.data() + productId.size()) {
        engine::Log::Warning("shop: '" + productId + "' is not a perk");
        return;
      }
      auto list = prefs->GetIntList("ownedPerks");
      list.push_back(perk);
      prefs->SetIntList("ownedPerks", list);
      break;
    }
  }
  prefs->SetInt("money", money - price);
  engine::Log::Info("purchasing " + productId);
  // Must follow the writes, because the rebuild reads ownership and level from the preferences. It
  // also schedules the destruction of the tile passed in, so that tile must not be used
  // afterwards.
  LoadShopItems();
}

}  // namespace game
