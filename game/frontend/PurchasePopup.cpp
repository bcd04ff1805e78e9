/*
 * Confirming hands the stored product, category, price and tile to the shop if one exists, then
 * destroys the popup's object either way.
 */
#include "game/frontend/PurchasePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/frontend/ShopManager.h"

namespace game {

void PurchasePopup::ConfirmPurchase() {
  if (ShopManager* shop = ShopManager::instance(world()))
    shop->PurchaseProduct(productId, static_cast<std::int32_t>(productCategory), price, shopCatalogItem.get());
  Close();
}

void PurchasePopup::Close() { world().Destroy(gameObject()); }

}  // namespace game
