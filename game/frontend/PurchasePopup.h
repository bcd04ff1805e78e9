#pragma once
// The question before a purchase: the product and its price, with a confirm
// and a close button. Confirming buys through the shop and closes it.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/frontend/ShopCatalogItem.h"

namespace engine::ui {
class Text;
}

namespace game {

class PurchasePopup : public engine::Component {
 public:
  std::string productId;
  std::int32_t price = 0;
  PurchaseCategory productCategory = PurchaseCategory::Guns;
  engine::Handle<ShopCatalogItem> shopCatalogItem;
  engine::ui::Text* productText = nullptr;

  void ConfirmPurchase();
  void Close();
};

}  // namespace game
