// The Weapons page of the menu: four classes, each a primary gun from its
// own list and a secondary from the shared one, an attachment and a skin on
// each, and a perk. Locked choices show why and can be previewed on the menu
// soldier, but only unlocked ones are stored.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/Progression.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/weapons/Gun.h"
#include "game/weapons/WeaponStats.h"
#include "game/world/GameController.h"

namespace game {

namespace {

// Looks the gun up by id in the GameController's gunsDict. Null means either that the world has no
// controller or that the id is unknown, so callers must check before use. The map keeps the
// pointer; nothing is handed over here.
Gun* FindGun(engine::World& w, const std::string& id) {
  GameController* gc = GameController::instance(w);
  if (!gc) return nullptr;
  auto it = gc->gunsDict.find(id);
  return it == gc->gunsDict.end() ? nullptr : it->second;
}

// An index outside the list counts as not locked, so this is no range check: callers test the
// option index against their own names or options first.
bool Locked(const std::vector<bool>& locks, int i) {
  return i >= 0 && i < static_cast<int>(locks.size()) && locks[static_cast<std::size_t>(i)];
}

// The accepted attachments of a gun, None first, in option order.
std::vector<std::int32_t> AttachmentList(const Gun& gun) {
  // Maps an option index to an attachment id. A gun accepting 1 and 3 gives {0, 1, 3}, so option 2
  // means attachment 3. UpdateAttachmentDropdown builds its texts with the same loop, and the two
  // must keep the same order or the wrong attachment is applied.
  std::vector<std::int32_t> out{0};
  for (std::int32_t a = 1; a <= 3; ++a)
    if (gun.HasAttachment(a)) out.push_back(a);
  return out;
}

}  // namespace

std::int32_t MenuManager::SelectedClass() const { return classDropdown ? classDropdown->value() : 0; }

// Resolves the dropdown's option index through the names list it was filled from, so
// currentClassNames must match the primary dropdown's options. A missing dropdown counts as option
// 0; an empty list or an index outside it gives null.
Gun* MenuManager::SelectedGun(bool isPrimary) const {
  const std::vector<std::string>& names = isPrimary ? currentClassNames : secondaryWeaponNames;
  engine::ui::Dropdown* d = isPrimary ? primaryWeaponsDropdown : secondaryWeaponsDropdown;
  const int v = d ? d->value() : 0;
  if (v < 0 || v >= static_cast<int>(names.size())) return nullptr;
  return FindGun(world(), names[static_cast<std::size_t>(v)]);
}

std::string MenuManager::GunOption(const Gun& gun, bool* locked) {
  const MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
  const std::string t = Tr(gun.gunId);
  const auto owned = prefs.GetStringList("ownedGuns");
  const bool isOwned = std::find(owned.begin(), owned.end(), gun.gunId) != owned.end();
  // An unlock level of -1 marks a gun that only ownership opens. It has to be tested before the
  // level comparison below, which -1 would pass at any level from 0 up.
  if (gun.unlockLevel == -1 && !isOwned) {
    *locked = true;
    return t + " (" + Tr("Shop") + ")";
  }
  // The stored level counts one below the level shown: a stored 4 opens a gun with unlock level 5.
  // Ownership opens a gun at any level.
  if (prefs.GetInt("level") + 1 >= gun.unlockLevel || isOwned) {
    *locked = false;
    return t;
  }
  *locked = true;
  return t + " (" + Tr("Lvl.") + " " + std::to_string(gun.unlockLevel) + ")";
}

// Rebuilds the whole page for the selected class: options first, then the stored choices, then the
// three change handlers that apply them to the soldier, the stats and the store.
void MenuManager::OnChangeClass() {
  MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
  auto fill = [&](engine::ui::Dropdown* d, const std::vector<std::string>& names, std::vector<bool>& locks) {
    locks.clear();
    if (!d) return;
    d->ClearOptions();
    std::vector<std::string> texts;
    for (const std::string& id : names) {
      // Stays true when the id has no gun, so an unknown entry is listed by its translated id but
      // never stored as a choice. One lock is pushed per text, keeping both lists on the same
      // index.
      bool locked = true;
      const Gun* gun = FindGun(world(), id);
      texts.push_back(gun ? GunOption(*gun, &locked) : Tr(id));
      locks.push_back(locked);
    }
    d->AddOptions(texts);
  };
  fill(secondaryWeaponsDropdown, secondaryWeaponNames, secondaryWeaponsLocked);
  if (secondaryWeaponsDropdown) secondaryWeaponsDropdown->RefreshShownValue();

  if (perkDropdown) {
    perkDropdown->ClearOptions();
    std::vector<std::string> texts;
    for (std::int32_t p = 0; p < Progression::kPerkCount; ++p) {
      const std::string name = Tr(Progression::Perks()[static_cast<std::size_t>(p)].name);
      // Indexed by perk, so perkUnlockLevels needs an entry for each of the kPerkCount perks
      // before a class can be shown.
      const std::int32_t unlock = perkUnlockLevels[static_cast<std::size_t>(p)];
      // An unavailable perk shows what is still missing. With unlock level 5, a stored level of 3
      // is below 4 and shows the level; a stored level of 4 has reached it, so the shop is named
      // instead.
      if (Progression::PerkAvailable(prefs, p, perkUnlockLevels)) texts.push_back(name);
      else if (prefs.GetInt("level") < unlock - 1)
        texts.push_back(name + "\n(" + Tr("Lvl.") + " " + std::to_string(unlock) + ")");
      else texts.push_back(name + "\n(" + Tr("Shop") + ")");
    }
    perkDropdown->AddOptions(texts);
    perkDropdown->RefreshShownValue();
  }

  // While this is set, SoldierChangedWeapon and SoldierChangedPerk return at once, so a change
  // event during the rebuild cannot store a half-built selection under the new class.
  changingClass = true;
  const std::int32_t c = SelectedClass();
  if (classDropdownImage) classDropdownImage->color = Progression::GunCategoryColor(c);
  const std::vector<std::string>* lists[] = {&arNames, &smgNames, &sniperNames, &shotgunNames};
  // A class outside 0 to 3 keeps the previous list of primary guns.
  if (c >= 0 && c < 4) currentClassNames = *lists[c];
  fill(primaryWeaponsDropdown, currentClassNames, primaryWeaponsLocked);

  const std::string cs = std::to_string(c);
  auto select = [&](engine::ui::Dropdown* d, const std::vector<std::string>& names, const std::string& stored) {
    if (!d) return;
    // Option 0 is the fallback when the stored id is empty or no longer in the list.
    d->SetValueWithoutNotify(0);
    auto it = std::find(names.begin(), names.end(), stored);
    if (it != names.end()) d->SetValueWithoutNotify(static_cast<int>(it - names.begin()));
  };
  // Both guns are selected before either handler runs, because each SoldierChangedWeapon call
  // stores the primary and the secondary. Otherwise the previous class's gun could be written
  // under this class's key.
  select(secondaryWeaponsDropdown, secondaryWeaponNames, prefs.GetString("gun2class" + cs));
  select(primaryWeaponsDropdown, currentClassNames, prefs.GetString("gun1class" + cs));
  if (perkDropdown) perkDropdown->SetValueWithoutNotify(prefs.GetInt("perkclass" + cs));
  if (primaryWeaponsDropdown) primaryWeaponsDropdown->RefreshShownValue();
  if (secondaryWeaponsDropdown) secondaryWeaponsDropdown->RefreshShownValue();
  if (perkDropdown) perkDropdown->RefreshShownValue();
  prefs.SetInt("class", c);
  // Must be cleared before the calls below, which would otherwise return without doing anything.
  changingClass = false;

  SoldierChangedWeapon(true, true);
  // Running after the primary, this leaves the secondary gun on the soldier and in the stats when
  // it can be found.
  SoldierChangedWeapon(false, true);
  SoldierChangedPerk();
}

// Applies a gun choice: soldier, stored id, stats, then the attachment and skin lists that depend
// on the gun. With newClass the stored attachment and skin options are restored; for a gun picked
// by hand both dropdowns go back to option 0, since the old indices belong to another gun's lists.
void MenuManager::SoldierChangedWeapon(bool isPrimary, bool newClass) {
  if (changingClass) return;
  MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
  // Mutes the one-argument attachment and skin handlers while their dropdowns are refilled, when
  // options, locks and values do not yet belong together.
  dontUpdateSkinOrDropdown = true;
  const std::string cs = std::to_string(SelectedClass());
  Gun* gun = SelectedGun(isPrimary);
  if (gun) animationSoldier.MenuChangeWeapon(gun->gunId);

  auto store = [&](bool primary) {
    engine::ui::Dropdown* d = primary ? primaryWeaponsDropdown : secondaryWeaponsDropdown;
    const std::vector<std::string>& names = primary ? currentClassNames : secondaryWeaponNames;
    const int v = d ? d->value() : -1;
    if (v < 0 || v >= static_cast<int>(names.size())) return;
    // A locked gun is still previewed, but the key keeps the last unlocked choice.
    if (!Locked(primary ? primaryWeaponsLocked : secondaryWeaponsLocked, v))
      prefs.SetString((primary ? "gun1class" : "gun2class") + cs, names[static_cast<std::size_t>(v)]);
  };
  store(true);
  store(false);

  engine::ui::Dropdown* attachments = isPrimary ? primaryAttachmentDropdown : secondaryAttachmentDropdown;
  engine::ui::Dropdown* skins = isPrimary ? primarySkinDropdown : secondarySkinDropdown;
  if (gun) {
    UpdateWeaponStats(gun->gunId);
    if (attachments) UpdateAttachmentDropdown(*attachments, *gun);
    if (skins) UpdateGunSkinDropdown(*skins, *gun);
  }
  const char* side = isPrimary ? "1" : "2";
  // The raw key holds the option index, which is what the dropdown needs; the attachment id itself
  // is kept under a separate key.
  if (attachments) attachments->SetValueWithoutNotify(newClass ? prefs.GetInt(std::string("rawattachment") + side + "class" + cs) : 0);
  if (skins) skins->SetValueWithoutNotify(newClass ? prefs.GetInt(std::string("rawskin") + side + "class" + cs) : 0);
  for (engine::ui::Dropdown* d :
       {primaryAttachmentDropdown, secondaryAttachmentDropdown, primarySkinDropdown, secondarySkinDropdown})
    if (d) d->RefreshShownValue();
  dontUpdateSkinOrDropdown = false;
  // The three-argument form ignores the mute flag. It stores the attachment if unlocked and,
  // through newGun, also puts the selected skin on the soldier without storing it.
  OnAttachmentChanged(isPrimary, true, true);
}

void MenuManager::UpdateAttachmentDropdown(engine::ui::Dropdown& dropdown, const Gun& gun) {
  const MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
  // None takes index 0 and is never locked. Attachments the gun does not accept are skipped in
  // both lists, so a lock's index stays equal to its option's index.
  std::vector<bool> locks{false};
  std::vector<std::string> texts{Tr("None")};
  for (std::int32_t a = 1; a <= 3; ++a) {
    if (!gun.HasAttachment(a)) continue;
    const std::string name = Tr(Progression::AttachmentOption(a));
    const bool owned = Progression::AttachmentOwned(prefs, gun.gunId, a);
    texts.push_back(owned ? name : name + " (" + Tr("Shop") + ")");
    locks.push_back(!owned);
  }
  dropdown.ClearOptions();
  dropdown.AddOptions(texts);
  // The side is told by gun id, not by the dropdown passed in: a match with the selected secondary
  // fills the secondary locks, anything else the primary ones. The weapon dropdown must therefore
  // already hold the new choice.
  const Gun* secondary = SelectedGun(false);
  (secondary && secondary->gunId == gun.gunId ? secondaryAttachmentsLocked : primaryAttachmentsLocked) = locks;
}

void MenuManager::UpdateGunSkinDropdown(engine::ui::Dropdown& dropdown, const Gun& gun) {
  const MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
  std::vector<bool> locks;
  std::vector<std::string> texts;
  // Options follow the order of gun.skins, and OnGunSkinChanged uses the option index directly on
  // that vector.
  for (const Camo& camo : gun.skins) {
    const std::string name = Tr(Progression::SkinName(camo.skin));
    const bool locked = !Progression::SkinOwned(prefs, gun.gunId, camo.skin);
    texts.push_back(locked ? name + " (" + Tr("Shop") + ")" : name);
    locks.push_back(locked);
  }
  dropdown.ClearOptions();
  dropdown.AddOptions(texts);
  const Gun* secondary = SelectedGun(false);
  (secondary && secondary->gunId == gun.gunId ? secondarySkinsLocked : primarySkinsLocked) = locks;
}

void MenuManager::OnAttachmentChanged(bool isPrimary) {
  if (!dontUpdateSkinOrDropdown) OnAttachmentChanged(isPrimary, true, true);
}

// With newGun the gun is put on the soldier again and the skin is applied as well. That call
// passes newGun as false, which ends the mutual calls between the two handlers; its false
// changeValue makes it a preview only.
void MenuManager::OnAttachmentChanged(bool isPrimary, bool newGun, bool changeValue) {
  Gun* gun = SelectedGun(isPrimary);
  if (!gun) return;
  if (newGun) {
    animationSoldier.MenuChangeWeapon(gun->gunId);
    OnGunSkinChanged(isPrimary, false, false);
  }
  engine::ui::Dropdown* d = isPrimary ? primaryAttachmentDropdown : secondaryAttachmentDropdown;
  const std::vector<std::int32_t> list = AttachmentList(*gun);
  const int v = d ? d->value() : 0;
  if (v < 0 || v >= static_cast<int>(list.size())) return;
  const std::int32_t a = list[static_cast<std::size_t>(v)];
  // Set before the lock test, so a locked attachment can be seen on the soldier without being
  // stored.
  animationSoldier.attachment = a;
  if (changeValue && !Locked(isPrimary ? primaryAttachmentsLocked : secondaryAttachmentsLocked, v)) {
    MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
    const std::string suffix = std::string(isPrimary ? "1" : "2") + "class" + std::to_string(SelectedClass());
    // Two values are kept: the option index to restore the dropdown, and the attachment id. For a
    // gun accepting 1 and 3, picking the last option stores 2 and 3.
    prefs.SetInt("rawattachment" + suffix, v);
    prefs.SetInt("attachment" + suffix, a);
  }
}

void MenuManager::OnGunSkinChanged(bool isPrimary) {
  if (!dontUpdateSkinOrDropdown) OnGunSkinChanged(isPrimary, true, true);
}

// Mirrors OnAttachmentChanged: newGun re-applies the gun and its attachment without storing the
// latter, then the skin is shown, and stored only if changeValue is set and the option is
// unlocked.
void MenuManager::OnGunSkinChanged(bool isPrimary, bool newGun, bool changeValue) {
  Gun* gun = SelectedGun(isPrimary);
  if (!gun) return;
  if (newGun) {
    animationSoldier.MenuChangeWeapon(gun->gunId);
    OnAttachmentChanged(isPrimary, false, false);
  }
  engine::ui::Dropdown* d = isPrimary ? primarySkinDropdown : secondarySkinDropdown;
  const int v = d ? d->value() : 0;
  // Also taken when the gun has no skins at all; the soldier's skin and the store then stay as
  // they were.
  if (v < 0 || v >= static_cast<int>(gun->skins.size())) {
    engine::Log::Warning("Skin not available!");
    return;
  }
  const std::int32_t skin = gun->skins[static_cast<std::size_t>(v)].skin;
  animationSoldier.skin = skin;
  if (changeValue && !Locked(isPrimary ? primarySkinsLocked : secondarySkinsLocked, v)) {
    MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
    const std::string suffix = std::string(isPrimary ? "1" : "2") + "class" + std::to_string(SelectedClass());
    prefs.SetInt("rawskin" + suffix, v);
    prefs.SetInt("skin" + suffix, skin);
  }
}

// Only an available perk is stored, but the description follows the selection either way, so a
// locked perk can be read about.
void MenuManager::SoldierChangedPerk() {
  if (changingClass || !perkDropdown) return;
  MyPlayerPrefs& prefs = *MyPlayerPrefs::instance(world());
  const std::int32_t p = perkDropdown->value();
  if (Progression::PerkAvailable(prefs, p, perkUnlockLevels))
    prefs.SetInt("perkclass" + std::to_string(SelectedClass()), p);
  if (perkDescriptionText && p >= 0 && p < Progression::kPerkCount)
    perkDescriptionText->SetText(Tr(Progression::Perks()[static_cast<std::size_t>(p)].description));
}

void MenuManager::UpdateWeaponStats(const std::string& gunId) {
  WeaponStats* stats = WeaponStats::instance(world());
  const Gun* gun = FindGun(world(), gunId);
  if (!stats || !gun) return;
  // Has to run before the loop, which copies each bar's x scale into its fill. A scale of 0.4
  // fills 0.4 of the bar; 1.3 is cut to a full bar.
  stats->UpdateWeapon(*gun);
  // The interface draws bars by their fill; the widget sets their scale.
  for (const auto* bar : {&stats->damageBar, &stats->rateBar, &stats->magazineBar, &stats->stabilityBar,
                          &stats->rangeBar})
    if (engine::GameObject* o = bar->get())
      if (auto* image = o->GetComponent<engine::ui::Image>())
        image->fillAmount = std::clamp(o->transform().localScale().x, 0.0f, 1.0f);
}

}  // namespace game
