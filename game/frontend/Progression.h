#pragma once
// Levels, unlocks and prices: the level curve and its coin rewards, the perk
// table, the gun category colours and the rules that decide what a player
// may use for free and what the shop sells at which price. The loadout
// editor and the shop share them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"

namespace game {

class MyPlayerPrefs;

struct PerkInfo {
  std::int32_t unlockLevel;  // -1: only sold in the shop
  std::int32_t cost;
  std::string_view name;         // translation key ("FasterHealing")
  std::string_view description;  // translation key
};

// What a tile asks: `price`, and when reduced also the struck-through `oldPrice`.
struct ShopPrice {
  std::int32_t price = 0;
  std::int32_t oldPrice = 0;
  bool reduced = false;
};

class Progression {
 public:
  static constexpr int kPerkCount = 9;
  static const std::array<PerkInfo, kPerkCount>& Perks();
  static std::vector<std::int32_t> DefaultPerkUnlockLevels();
  static std::vector<std::int32_t> DefaultPerkCosts();

  // Experience that completes stored level L: trunc((L^1.5 + 3) * 10) in single precision.
  static std::int32_t XPToNextLevel(std::int32_t level);
  // Coins paid for completing stored level L.
  static std::int32_t LevelReward(std::int32_t level) { return 5 * level + 50; }

  // The banner colour of a gun category (0..4); transparent black for any other.
  static engine::ui::Color GunCategoryColor(std::int32_t category);

  // Translation keys of the enumerations ("" for an unknown value).
  static std::string_view SkinName(std::int32_t skin);
  static std::string_view AttachmentName(std::int32_t attachment);    // "RedDot"
  static std::string_view AttachmentOption(std::int32_t attachment);  // "Red Dot"
  // The owned-list entry of a gun's skin or attachment: gun id + "_" + number.
  static std::string ItemKey(const std::string& gunId, std::int32_t number);

  // Free to use: owned, or unlocked by the shown level ("level" + 1).
  static bool GunAvailable(const MyPlayerPrefs& prefs, const std::string& gunId, std::int32_t unlockLevel);
  static bool PerkAvailable(const MyPlayerPrefs& prefs, std::int32_t perk,
                            const std::vector<std::int32_t>& unlockLevels);
  // Skin or attachment `number` on a gun: number 0 always, else when owned.
  static bool SkinOwned(const MyPlayerPrefs& prefs, const std::string& gunId, std::int32_t skin);
  static bool AttachmentOwned(const MyPlayerPrefs& prefs, const std::string& gunId, std::int32_t attachment);

  static std::int32_t SkinPrice(std::int32_t skin, std::int32_t gunCategory);
  static std::int32_t AttachmentPrice(std::int32_t attachment);
  // A gun for sale: discounted by how close the level is to its unlock level.
  static ShopPrice GunPrice(std::int32_t level, std::int32_t unlockLevel, std::int32_t gunPrice);
  // A perk for sale, discounted the same way from the shown level.
  static ShopPrice PerkPrice(std::int32_t level, std::int32_t unlockLevel, std::int32_t cost);

  // "{0}" formatting of the shop: "<sprite=12> 150", and the reduced form.
  static std::string PriceText(std::int32_t price);
  static std::string ReducedPriceText(std::int32_t price, std::int32_t oldPrice);
};

}  // namespace game
