/*
 * Holds the rules for levels, unlocks and shop prices as static functions without state of their
 * own. The availability and ownership tests read the player's level and owned lists from the
 * preferences store but never write to it, so whoever records a purchase must use the same list
 * names and ItemKey format. Gun and perk prices fall as the player nears the unlock level: each
 * computes a discount, Discounted applies it, and the result can be shown through PriceText or
 * ReducedPriceText.
 */
#include "game/frontend/Progression.h"

#include <algorithm>
#include <cmath>

#include "game/persistence/MyPlayerPrefs.h"
#include "game/world/types/Attachment.h"
#include "game/world/types/Skin.h"

namespace game {

namespace {

bool Holds(const std::vector<std::string>& list, const std::string& entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

// Drops the fraction of the discount, not of the price: 13.75 off 50 takes away 13 and leaves 37,
// with 50 kept as the old price. A zero discount leaves the price unmarked.
ShopPrice Discounted(float discount, std::int32_t price) {
  ShopPrice p;
  p.price = price;
  if (discount != 0.0f) {
    p.oldPrice = price;
    p.price = price - static_cast<std::int32_t>(std::trunc(discount));
    p.reduced = true;
  }
  return p;
}

}  // namespace

const std::array<PerkInfo, Progression::kPerkCount>& Progression::Perks() {
  // A perk's row is its number: the store's "ownedPerks" and the unlock level list both use it, so
  // reordering rows would change what players own. An unlock level of -1 means no level opens the
  // perk and it has to be owned.
  static const std::array<PerkInfo, kPerkCount> perks{{
      {0, 0, "None", "No description"},
      {2, 50, "FasterHealing", "Heal 50% faster"},
      {4, 100, "ExtraFlashbang", "2x extra flashbang"},
      {7, 150, "FasterMovement", "Move 20% faster"},
      {9, 200, "ExtraAmmo", "50% extra bullets"},
      {12, 250, "ExtraGrenade", "1x extra frag grenade"},
      {15, 300, "LowerRecoil", "Reduce recoil by 25%"},
      {18, 350, "Eavesdropper", "Show nearby enemies on minimap"},
      {-1, 500, "Martyrdom", "Drop grenade when knocked out"},
  }};
  return perks;
}

std::vector<std::int32_t> Progression::DefaultPerkUnlockLevels() {
  std::vector<std::int32_t> out;
  for (const PerkInfo& p : Perks()) out.push_back(p.unlockLevel);
  return out;
}

std::vector<std::int32_t> Progression::DefaultPerkCosts() {
  std::vector<std::int32_t> out;
  for (const PerkInfo& p : Perks()) out.push_back(p.cost);
  return out;
}

std::int32_t Progression::XPToNextLevel(std::int32_t level) {
  // Negative levels count as 0, because a negative base with exponent 1.5 gives NaN, which cannot
  // be converted to an integer. Level 0 needs 30, level 1 needs 40 and level 4 needs (8 + 3) * 10
  // = 110.
  const float l = static_cast<float>(std::max(level, 0));
  return static_cast<std::int32_t>((std::pow(l, 1.5f) + 3.0f) * 10.0f);
}

engine::ui::Color Progression::GunCategoryColor(std::int32_t category) {
  static constexpr const char* kColors[] = {"#E75A5A", "#63DB54", "#F5B64B", "#262626", "#2222FF"};
  // The range test guards the array access below. The parsed colour is dereferenced unchecked, so
  // each entry must stay a valid hex colour.
  if (category < 0 || category > 4) return engine::ui::Color::Clear();
  return *engine::ui::ParseHexColor(kColors[category]);
}

std::string_view Progression::SkinName(std::int32_t skin) {
  static constexpr std::string_view kNames[] = {"None",   "Desert", "Snow", "Striped", "Orange",
                                                "Purple", "White",  "Gold", "Red"};
  // Out-of-range numbers give an empty view, so callers can test for it. The bound 8 is the last
  // index and must grow with the list.
  return skin >= 0 && skin <= 8 ? kNames[skin] : std::string_view{};
}

std::string_view Progression::AttachmentName(std::int32_t attachment) {
  static constexpr std::string_view kNames[] = {"None", "RedDot", "ACOG", "Suppressor"};
  return attachment >= 0 && attachment <= 3 ? kNames[attachment] : std::string_view{};
}

// Same order as AttachmentName, differing only in the spaced "Red Dot"; keep the two lists in
// step.
std::string_view Progression::AttachmentOption(std::int32_t attachment) {
  static constexpr std::string_view kNames[] = {"None", "Red Dot", "ACOG", "Suppressor"};
  return attachment >= 0 && attachment <= 3 ? kNames[attachment] : std::string_view{};
}

// Skins and attachments share this format, so number 3 of one gun gives the same key for both;
// only the separate owned lists tell them apart.
std::string Progression::ItemKey(const std::string& gunId, std::int32_t number) {
  return gunId + "_" + std::to_string(number);
}

bool Progression::GunAvailable(const MyPlayerPrefs& prefs, const std::string& gunId, std::int32_t unlockLevel) {
  if (Holds(prefs.GetStringList("ownedGuns"), gunId)) return true;
  // The stored level runs one behind the unlock level: unlock level 5 is reached at stored level
  // 4. Without the -1 test, such guns would need only level -2 and be open to everyone.
  return unlockLevel != -1 && prefs.GetInt("level") >= unlockLevel - 1;
}

bool Progression::PerkAvailable(const MyPlayerPrefs& prefs, std::int32_t perk,
                                const std::vector<std::int32_t>& unlockLevels) {
  const auto owned = prefs.GetIntList("ownedPerks");
  // Ownership is checked before the range, so an owned perk counts even if the unlock list is too
  // short to include it.
  if (std::find(owned.begin(), owned.end(), perk) != owned.end()) return true;
  if (perk < 0 || perk >= static_cast<std::int32_t>(unlockLevels.size())) return false;
  const std::int32_t unlock = unlockLevels[static_cast<std::size_t>(perk)];
  return unlock != -1 && prefs.GetInt("level") >= unlock - 1;
}

bool Progression::SkinOwned(const MyPlayerPrefs& prefs, const std::string& gunId, std::int32_t skin) {
  // Skin 0 is the bare gun and needs no purchase; AttachmentOwned treats 0 the same way.
  return skin == 0 || Holds(prefs.GetStringList("ownedSkins"), ItemKey(gunId, skin));
}

bool Progression::AttachmentOwned(const MyPlayerPrefs& prefs, const std::string& gunId, std::int32_t attachment) {
  return attachment == 0 || Holds(prefs.GetStringList("ownedAttachments"), ItemKey(gunId, attachment));
}

std::int32_t Progression::SkinPrice(std::int32_t skin, std::int32_t gunCategory) {
  switch (static_cast<Skin>(skin)) {
    case Skin::Desert:
    case Skin::Snow: return 150;
    case Skin::Striped:
    case Skin::Orange: return 200;
    case Skin::Purple: return 300;
    case Skin::White: return 100;
    // The only price that depends on the gun: 500 for category 0, 200 for the others. Skins
    // without a case of their own cost 100.
    case Skin::Gold: return gunCategory == 0 ? 500 : 200;
    default: return 100;
  }
}

std::int32_t Progression::AttachmentPrice(std::int32_t attachment) {
  // Every number other than ACOG costs 75, including 0 and unknown ones, so callers must check the
  // number themselves.
  return attachment == ToInt(Attachment::ACOG) ? 100 : 75;
}

ShopPrice Progression::GunPrice(std::int32_t level, std::int32_t unlockLevel, std::int32_t gunPrice) {
  // Covers -1 as well: a gun that no level unlocks has no progress to discount by.
  if (unlockLevel < 1) return ShopPrice{gunPrice, 0, false};
  // unlockLevel 1 divides by zero: +inf or NaN in single precision; both
  // would not fit an int, so such a gun (unlocked from the first level and
  // only for sale when never reached) is sold at its full price.
  if (unlockLevel == 1) return ShopPrice{gunPrice, 0, false};
  // Up to 55% off, in proportion to the levels gained. Level 4 with unlock level 9 and price 1000
  // gives 4 / 8 * 1000 * 0.55 = 275, so the gun costs 725. The casts come before the division
  // because 4 / 8 in integers would be 0.
  const float d = static_cast<float>(level) / static_cast<float>(unlockLevel - 1) * static_cast<float>(gunPrice) * 0.55f;
  return Discounted(d, gunPrice);
}

ShopPrice Progression::PerkPrice(std::int32_t level, std::int32_t unlockLevel, std::int32_t cost) {
  if (unlockLevel < 1) return ShopPrice{cost, 0, false};
  // Counts from level + 1 and divides by the unlock level itself, so unlock level 1 needs no
  // special case and a new player already gets something off. Level 0 with unlock level 2 and cost
  // 50 gives 1 / 2 * 50 * 0.55 = 13.75, for a price of 37.
  const float d = static_cast<float>(level + 1) / static_cast<float>(unlockLevel) * static_cast<float>(cost) * 0.55f;
  return Discounted(d, cost);
}

std::string Progression::PriceText(std::int32_t price) { return "<sprite=12> " + std::to_string(price); }

// The new price is the first argument but is written last, after the old one struck through;
// swapping the arguments would show the discount backwards.
std::string Progression::ReducedPriceText(std::int32_t price, std::int32_t oldPrice) {
  return "<sprite=12> <s> " + std::to_string(oldPrice) + "  </s><color=#AAFF00>" + std::to_string(price) +
         "</color>";
}

}  // namespace game
