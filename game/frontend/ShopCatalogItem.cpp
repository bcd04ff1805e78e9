/*
 * Drives one shop tile: Bind finds its widgets, the shop then sets either a price or the owned
 * state, and a press leads to the shop's confirmation popup. The price field holds what will be
 * charged, while the money text only displays it. Missing widgets are skipped.
 */
#include "game/frontend/ShopCatalogItem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/Progression.h"
#include "game/frontend/ShopManager.h"
#include "game/localisation/Translator.h"
#include "game/persistence/MyPlayerPrefs.h"

namespace game {

namespace {

template <class T>
T* Part(engine::GameObject& o, const char* name) {
  engine::Transform* t = o.transform().Find(name);
  return t ? t->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

void ShopCatalogItem::Bind() {
  engine::GameObject& o = gameObject();
  moneyText = Part<engine::ui::Text>(o, "Money Text");
  productText = Part<engine::ui::Text>(o, "Product Text");
  banner = Part<engine::ui::Image>(o, "Banner");
  priceBanner = Part<engine::ui::Image>(o, "Price Banner");
  productImage = Part<engine::ui::Image>(o, "Product Image");
  secondaryProductImage = Part<engine::ui::Image>(o, "Secondary Image");
  button = o.GetComponent<engine::ui::Button>();
  if (button) {
    // The listener holds a handle, so a press after the tile's destruction does nothing.
    engine::Handle<ShopCatalogItem> self(this);
    button->onClick.AddListener([self] {
      if (ShopCatalogItem* item = self.get()) item->TryPurchaseProduct();
    });
  }
}

// No method here undoes this state; LoadShopItems makes fresh tiles instead. The flag also stops
// TryPurchaseProduct on a tile that has no button to disable.
void ShopCatalogItem::SetPurchased() {
  purchased_ = true;
  Translator* translator = Translator::Get(world());
  if (moneyText) moneyText->SetText(translator ? translator->Translate("Owned") : "Owned");
  if (button) button->SetInteractable(false);
  if (priceBanner) priceBanner->color = {0.5f, 0.5f, 0.5f, 1};
}

void ShopCatalogItem::SetPrice(std::int32_t newPrice) {
  price = newPrice;
  if (moneyText) moneyText->SetText(Progression::PriceText(newPrice));
}

// Only the new price is stored and later charged; the old one is just shown.
void ShopCatalogItem::SetReducedPrice(std::int32_t newPrice, std::int32_t oldPrice) {
  price = newPrice;
  if (moneyText) moneyText->SetText(Progression::ReducedPriceText(newPrice, oldPrice));
}

void ShopCatalogItem::TryPurchaseProduct() {
  const MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  ShopManager* shop = ShopManager::instance(world());
  if (purchased_ || !prefs || !shop) return;
  if (prefs->GetInt("money") < price) return;  // not enough coins: nothing happens
  shop->AskToPurchase(*this);
}

}  // namespace game
