#pragma once
// The shop page: four tabs of tiles (guns, perks, skins, attachments) built
// from the catalog, the unlock rules and what the player owns; purchases
// are paid with the stored coins and stored at once. One per menu world.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Json.h"
#include "game/frontend/ShopCatalogItem.h"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace game {

enum class ShopScene : std::int32_t { Guns = 0, Perks = 1, Skins = 2, Attachments = 3 };

class ShopManager : public engine::Component {
 public:
  static constexpr float kRowHeight = 330;

  std::string contentDir = "content";
  engine::ui::Text* moneyText = nullptr;
  // Per tab, in ShopScene order: the panel, its button and its scrolling content.
  std::array<engine::GameObject*, 4> tabPanels{};
  std::array<engine::ui::Button*, 4> tabButtons{};
  std::array<engine::ui::RectTransform*, 4> tabContents{};
  // Sprite names: perks 1..8 at perk - 1, attachments 1..3 at attachment - 1.
  std::vector<std::string> perkImages;
  std::vector<std::string> attachmentImages;

  std::vector<engine::Handle<ShopCatalogItem>> spawnedShopItems;
  std::int32_t gunShopItemsCount = 0;
  std::int32_t perkShopItemsCount = 0;
  std::int32_t skinShopItemsCount = 0;
  std::int32_t attachmentShopItemsCount = 0;

  static ShopManager* instance(const engine::World& world);
  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

  // Finds the tabs by name under the shop page and binds the tab buttons.
  void Bind(engine::GameObject& shopPage);

  void LoadShopItems();
  void ChangeShopScene(std::int32_t tab);
  // The confirmation popup for a tile the player can pay for.
  void AskToPurchase(ShopCatalogItem& tile);
  // Books a purchase: marks the tile owned, adds the product to its owned
  // list, takes the price from the coins, then rebuilds the tiles. Refused
  // (logged) when the coins do not cover the price or the product is
  // already owned, so coins never go below zero and nothing is paid twice.
  void PurchaseProduct(const std::string& productId, std::int32_t productCategory, std::int32_t price,
                       ShopCatalogItem* tile);

  std::int32_t ItemsCount(ShopScene tab) const;
  // The tiles of the last build (live ones), in build order.
  std::vector<ShopCatalogItem*> Tiles() const;

 private:
  ShopCatalogItem* AddTile(ShopScene tab, const std::string& productText, const std::string& picture);
  bool Owns(const std::string& productId, PurchaseCategory category) const;

  std::array<nlohmann::json, 3> tileTemplates_;
  bool templatesRead_ = false;
};

}  // namespace game
