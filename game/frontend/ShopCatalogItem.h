#pragma once
// One shop tile: a product (gun, skin, attachment or perk) with its picture,
// name and price. Pressed, it asks to buy through a confirmation popup when
// the player has the coins.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

enum class PurchaseCategory : std::int32_t { Guns = 0, Skins = 1, Perks = 2, Attachments = 3 };

class ShopCatalogItem : public engine::Component {
 public:
  engine::ui::Text* moneyText = nullptr;
  engine::ui::Text* productText = nullptr;
  engine::ui::Image* banner = nullptr;
  engine::ui::Image* priceBanner = nullptr;
  engine::ui::Image* productImage = nullptr;
  engine::ui::Image* secondaryProductImage = nullptr;
  engine::ui::Button* button = nullptr;
  std::int32_t price = 0;
  std::string productId;
  PurchaseCategory productCategory = PurchaseCategory::Guns;

  // Finds the parts by name on this object ("Money Text", "Product Text",
  // "Banner", "Price Banner", "Product Image", "Secondary Image") and binds
  // the tile's button.
  void Bind();

  void SetPurchased();
  void SetPrice(std::int32_t newPrice);
  void SetReducedPrice(std::int32_t newPrice, std::int32_t oldPrice);
  bool purchased() const { return purchased_; }
  // Opens the confirmation popup when the stored coins cover the price.
  void TryPurchaseProduct();

 private:
  bool purchased_ = false;
};

}  // namespace game
