/*
 * Turns the action set's JSON into typed views of its two maps. Load reads the text and passes it
 * to FromText, which builds the asset and then binds the "Player" map and the "UI" map through two
 * tables that tie an action name to a view field and a handler method. A set is returned just when
 * both views are complete, so callers can use the action fields without null checks. The views
 * hold plain pointers to actions owned by the asset, so the asset has to outlive them.
 */
#include "game/control/OnlinePlayerInputActions.h"

#include <algorithm>

#include "engine/content/ContentFiles.h"
#include "engine/core/Json.h"

namespace game {

namespace {

using engine::input::InputAction;
using engine::input::InputActionMap;

// One table row. The two pointers to members let a single Resolve fill either view type and
// register callbacks on either handler interface.
template <class View>
struct Slot {
  const char* name;
  InputAction* View::*field;
  typename View::Method method;
};

// Resolves every action of a map by name, in map order; nullptr with `error`
// naming the first one missing.
template <class View>
std::unique_ptr<View> Resolve(InputActionMap* map, const char* mapName, const std::vector<Slot<View>>& slots,
                              std::string* error) {
  if (!map) {
    *error = std::string("no action map '") + mapName + "'";
    return nullptr;
  }
  // The entries are gathered before the view is built because its constructor takes the finished
  // list, and AddCallbacks later walks that list in this order.
  std::vector<typename View::Entry> entries;
  for (const Slot<View>& s : slots) {
    InputAction* a = map->FindAction(s.name);
    if (!a) {
      *error = std::string("map '") + mapName + "' has no action '" + s.name + "'";
      return nullptr;
    }
    entries.push_back({a, s.method});
  }
  // The entries are copied into the view rather than moved, since the loop below still reads them.
  auto view = std::make_unique<View>(map, entries);
  // A missing action has already returned, so both lists have the same length and order and the
  // index pairs them. In the player table, index 3 stores the "Jump" action in the Jump field.
  for (size_t i = 0; i < slots.size(); ++i) (*view).*(slots[i].field) = entries[i].action;
  return view;
}

using P = OnlinePlayerInputActions::PlayerActions;
using U = OnlinePlayerInputActions::UIActions;

// The table is built on the first call and shared afterwards. A new action needs a row here as
// well as a field and a handler method; without the row its field stays null and its handler is
// not called.
const std::vector<Slot<P>>& PlayerSlots() {
  static const std::vector<Slot<P>> slots = {
      {"Move", &P::Move, &IPlayerActions::OnMove},
      {"Look", &P::Look, &IPlayerActions::OnLook},
      {"Left Click", &P::LeftClick, &IPlayerActions::OnLeftClick},
      {"Jump", &P::Jump, &IPlayerActions::OnJump},
      {"Run", &P::Run, &IPlayerActions::OnRun},
      {"Right Click", &P::RightClick, &IPlayerActions::OnRightClick},
      {"Middle Click", &P::MiddleClick, &IPlayerActions::OnMiddleClick},
      {"Melee", &P::Melee, &IPlayerActions::OnMelee},
      {"Grenade", &P::Grenade, &IPlayerActions::OnGrenade},
      {"Lean Left", &P::LeanLeft, &IPlayerActions::OnLeanLeft},
      {"Lean Right", &P::LeanRight, &IPlayerActions::OnLeanRight},
      {"Primary Weapon", &P::PrimaryWeapon, &IPlayerActions::OnPrimaryWeapon},
      {"Secondary Weapon", &P::SecondaryWeapon, &IPlayerActions::OnSecondaryWeapon},
      {"Crouch", &P::Crouch, &IPlayerActions::OnCrouch},
      {"Reload", &P::Reload, &IPlayerActions::OnReload},
      {"Toggle Map", &P::ToggleMap, &IPlayerActions::OnToggleMap},
      {"Suicide", &P::Suicide, &IPlayerActions::OnSuicide},
      {"Menu", &P::Menu, &IPlayerActions::OnMenu},
      {"Chat", &P::Chat, &IPlayerActions::OnChat},
  };
  return slots;
}

// "Menu" and "Chat" occur in both tables, but each is looked up inside its own map, so the two
// views can hold different actions under the same name.
const std::vector<Slot<U>>& UISlots() {
  static const std::vector<Slot<U>> slots = {
      {"Navigate", &U::Navigate, &IUIActions::OnNavigate},
      {"Submit", &U::Submit, &IUIActions::OnSubmit},
      {"Cancel", &U::Cancel, &IUIActions::OnCancel},
      {"Point", &U::Point, &IUIActions::OnPoint},
      {"Click", &U::Click, &IUIActions::OnClick},
      {"ScrollWheel", &U::ScrollWheel, &IUIActions::OnScrollWheel},
      {"MiddleClick", &U::MiddleClick, &IUIActions::OnMiddleClick},
      {"RightClick", &U::RightClick, &IUIActions::OnRightClick},
      {"TrackedDevicePosition", &U::TrackedDevicePosition, &IUIActions::OnTrackedDevicePosition},
      {"TrackedDeviceOrientation", &U::TrackedDeviceOrientation, &IUIActions::OnTrackedDeviceOrientation},
      {"Menu", &U::Menu, &IUIActions::OnMenu},
      {"Chat", &U::Chat, &IUIActions::OnChat},
  };
  return slots;
}

}  // namespace

std::unique_ptr<OnlinePlayerInputActions> OnlinePlayerInputActions::Load(const std::string& contentDir,
                                                                         std::string* error) {
  const std::string file = contentDir + "/" + kFile;
  std::string text;
  engine::content::ContentError e;
  if (!engine::content::ContentFiles::ReadText(file, &text, &e)) {
    *error = e.ToString();
    return nullptr;
  }
  // The path doubles as the source name that FromText puts in front of its messages.
  return FromText(text, file, error);
}

std::unique_ptr<OnlinePlayerInputActions> OnlinePlayerInputActions::FromText(std::string_view definition,
                                                                             const std::string& source,
                                                                             std::string* error) {
  // The last argument turns parse exceptions off, so malformed text comes back as a discarded
  // value instead of throwing.
  const nlohmann::json j = nlohmann::json::parse(definition, nullptr, false);
  if (j.is_discarded()) {
    *error = source + ": not valid JSON";
    return nullptr;
  }
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  std::unique_ptr<OnlinePlayerInputActions> set(new OnlinePlayerInputActions());
  std::string why;
  // Each step runs only if the one before it produced something, so `why` keeps the first failure
  // and testing ui_ at the end covers all three. If "Jump" is missing, player_ stays null, the UI
  // map is not tried, and the message says that map 'Player' has no action 'Jump'.
  set->asset_ = engine::input::InputActionAsset::FromJson(j, &why);
  if (set->asset_) set->player_ = Resolve(set->asset_->FindMap("Player"), "Player", PlayerSlots(), &why);
  if (set->player_) set->ui_ = Resolve(set->asset_->FindMap("UI"), "UI", UISlots(), &why);
  if (!set->ui_) {
    *error = source + ": " + why;
    return nullptr;
  }
  return set;
}

// Compares addresses, not names, so an action with the same name from another set does not count.
bool OnlinePlayerInputActions::Contains(const Action* action) const {
  for (const auto& map : asset_->maps())
    for (const auto& a : map->actions())
      if (a.get() == action) return true;
  return false;
}

// `index` is the caller's cache for this one scheme. A found index is kept for later calls, while
// a missing scheme leaves it negative and is looked up again next time.
const engine::input::ControlScheme* OnlinePlayerInputActions::Scheme(std::string_view name, int& index) const {
  if (index < 0) index = asset_->ControlSchemeIndex(name);
  if (index < 0) return nullptr;
  return &asset_->controlSchemes()[static_cast<size_t>(index)];
}

}  // namespace game
