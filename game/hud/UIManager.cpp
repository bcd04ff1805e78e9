/*
 * Loads the HUD from a screen file, binds its widgets and keeps them in step with the match.
 * Install runs first: it loads the screen, has Bind resolve the widgets by path, translates the
 * labels and registers the object in the world under three types. After that OnUpdate handles
 * keys, the switch to the touch panel and a class choice still waiting for its player, while the
 * remaining setters are called from outside with clock, score, ammunition and vehicle values. The
 * pause menu and the class chooser share the paused flag and the cursor state, so both change them
 * through SetPaused and SetCursorFree. Settings and round rewards go into MyPlayerPrefs.
 */
#include "game/hud/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/net/NetworkManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiFactory.h"
#include "game/control/PlayerInput.h"
#include "game/control/SoldierController.h"
#include "game/hud/ChatPanel.h"
#include "game/hud/CustomMobileControls.h"
#include "game/popups/SafeArea.h"
#include "engine/core/Layers.h"
#include "engine/render/SpriteRenderer.h"
#include "game/hud/MinimapIcon.h"
#include "game/hud/MobileControls.h"
#include "game/hud/MobileShootButton.h"
#include "game/hud/UISound.h"
#include "game/localisation/Translator.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierMatch.h"
#include "game/world/GameController.h"
#include "game/world/types/GameMode.h"

namespace game {

namespace {

using engine::ui::Color;

// "{0:00}:{1:00}" of whole seconds.
std::string MinutesSeconds(std::int32_t seconds) {
  // Negative input counts as zero, since the division and remainder below would otherwise print
  // minus signs. 125 gives "02:05"; the two digits are a minimum width, so 6000 gives "100:00".
  seconds = std::max(seconds, 0);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

// A number as the shortest decimal that reads back the same (5, 2.4).
std::string Decimal(float v) {
  char buf[32];
  // to_chars writes no terminating zero, so the string must be built from the end pointer it
  // returns.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// "+" and the number (the end panel's rewards).
std::string Plus(std::int32_t n) {
  std::string s = "+";
  s += std::to_string(n);
  return s;
}

// Accepts null and skips SetActive when the object's own flag already matches, so callers may
// repeat the same state as often as they like.
void Show(engine::GameObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->SetActive(shown);
}

// Accepts null and clamps, so a caller can pass a raw value: Blind hands over its countdown from
// 5, which stays opaque until it drops below 1.
void SetAlpha(engine::ui::Graphic* g, float a) {
  if (g) g->color.a = std::clamp(a, 0.0f, 1.0f);
}

const Color kWhite{1, 1, 1, 1}, kGreen{0.2f, 0.85f, 0.25f, 1}, kRed{0.9f, 0.15f, 0.15f, 1};

}  // namespace

// ---------------------------------------------------------------- install

UIManager* UIManager::instance(const engine::World& world) { return world.Get<UIManager>(); }

// Sets the flag that OnUpdate tests before it initializes the touch panel, and lets the mouse
// stand in for a finger so the panel can be used on a desktop.
void UIManager::ForceHandheldLayout(engine::input::InputSystem& input) {
  input.device().handheld = true;
  input.state().SetMouseAsTouch(true);
}

// Returns null on failure, with the reason in `error` if the caller passed one. The HUD enters the
// world's registry after Bind has succeeded, so a lookup by type does not find it half bound.
UIManager* UIManager::Install(engine::World& world, engine::ui::Canvas& canvas, const HudSetup& setup,
                              std::string* error) {
  const std::string path = setup.contentDir + "/ui/screens/" + setup.screen + ".json";
  engine::GameObject* root = engine::ui::ScreenLoader::LoadFile(path, world, canvas);
  if (!root) {
    if (error) *error = "cannot load the HUD screen " + path;
    return nullptr;
  }
  UIManager& hud = root->AddComponent<UIManager>();
  // Bind reads the input, events and sounds from setup_, and TranslateLabels lays out through
  // canvas_, so these fields must be filled before either call.
  hud.setup_ = setup;
  hud.canvas_ = &canvas;
  hud.screenRoot_ = root;
  if (!hud.Bind(*root, error)) {
    // Destroying the root also destroys the component that `hud` refers to, so nothing may touch
    // `hud` after this.
    world.DestroyImmediate(*root);
    return nullptr;
  }
  // Uses the current text of each label as its key, so it must run once: a second pass would look
  // up words that are already translated.
  hud.TranslateLabels(*root);
  // The same object is registered under its own type and under two interfaces, each a separate
  // slot; OnDestroy has to clear the same three.
  world.Set<UIManager>(&hud);
  world.Set<PlayerHud>(&hud);
  world.Set<ControllerHud>(&hud);
  Show(hud.loadingScreen, true);
  hud.ApplySafeArea();
  return &hud;
}

// Resolves the widgets by their path below the root and gathers the missing paths into one
// message, so a broken screen file is reported in one go. Once this has returned true, other
// methods use most of the bound pointers without a null test, so a path added here becomes a
// requirement on the screen file.
bool UIManager::Bind(engine::GameObject& root, std::string* error) {
  std::string missing;
  auto object = [&](const char* path) -> engine::GameObject* {
    engine::Transform* t = root.transform().Find(path);
    if (!t) {
      missing += missing.empty() ? path : std::string(", ") + path;
      return nullptr;
    }
    return &t->gameObject();
  };
  // T is deduced from the member passed in. A missing object has already been listed by object(),
  // so the path is added here only when the object exists but lacks the component; otherwise it
  // would appear twice.
  auto get = [&]<class T>(const char* path, T*& out) {
    engine::GameObject* o = object(path);
    out = o ? o->GetComponent<T>() : nullptr;
    if (o && !out) missing += missing.empty() ? path : std::string(", ") + path;
  };
  get("Health Overlay", healthDisplay);
  get("Flashbang Screen", flashbangScreen);
  get("Submerged", submergedScreen);
  get("Leaderboards/Team 1", team1Text);
  get("Leaderboards/Team 2", team2Text);
  get("Leaderboards/Team 3", team3Text);
  get("Safe Area/Feed", messagesText);
  get("Safe Area/Ammo Panel/Ammo", ammoText);
  get("Safe Area/Ammo Panel/Grenades", grenadeText);
  get("Safe Area/Ammo Panel/Flashbangs", flashbangText);
  get("Pause/Volume Value", volumeText);
  get("Pause/Sensitivity Value", sensitivityText);
  get("Safe Area/Clock", serverClockText);
  get("Game End/Title", gameEndTitleText);
  get("Game End/Money", gameEndMoneyText);
  get("Game End/XP", gameEndXPText);
  get("Safe Area/Out Of Bounds/Seconds", outOfBoundsText);
  get("Safe Area/Ping", pingText);
  get("Pause/Sensitivity", sensitivitySlider);
  get("Pause/Volume", volumeSlider);
  pauseUI = object("Pause");
  changeWeaponUI = object("Change Weapon");
  get("Change Weapon/Assault", chooseClassAR);
  get("Change Weapon/SMG", chooseClassSMG);
  get("Change Weapon/Sniper", chooseClassSniper);
  get("Change Weapon/Shotgun", chooseClassShotgun);
  leaderboardsUI = object("Leaderboards");
  chatUI = object("Safe Area/Chat");
  vehicleDisableUI = object("Safe Area/Mobile/On Foot");
  gameEndUI = object("Game End");
  outOfBattlefieldUI = object("Safe Area/Out Of Bounds");
  get("Pause/Aim Toggle", aimToggle);
  get("Safe Area/Hit Marker", hitMarker);
  crosshair = object("Safe Area/Crosshair");
  tankHealthDisplay = object("Safe Area/Tank Health");
  tankCrosshair = object("Safe Area/Tank Crosshair");
  get("Safe Area/Minimap Frame/Minimap", minimap);
  get("Safe Area/Big Map", bigmap);
  hmgReminder = object("Safe Area/HMG Reminder");
  tankReminder = object("Safe Area/Tank Reminder");
  hmgButton = object("Safe Area/Mobile/HMG");
  tankButton = object("Safe Area/Mobile/Vehicle");
  loadingScreen = object("Loading");
  safeArea = object("Safe Area");
  engine::GameObject* mobile = object("Safe Area/Mobile");
  mobilePanel_ = mobile;
  engine::GameObject* controls = object("Safe Area/Mobile/Controls");
  engine::GameObject* leftFire = object("Safe Area/Mobile/Controls/Left Fire");
  engine::GameObject* rightFire = object("Safe Area/Mobile/Controls/Right Fire");
  engine::GameObject* joystick = object("Safe Area/Mobile/Joystick");
  engine::GameObject* chatLines = object("Safe Area/Chat/Lines");
  engine::GameObject* chatInput = object("Safe Area/Chat/Input");
  engine::GameObject* changeTeam = object("Pause/Change Team");
  engine::GameObject* resume = object("Pause/Resume");
  engine::GameObject* quit = object("Pause/Quit");
  // Nothing above dereferences a looked-up object, and the wiring below does, so this test has to
  // stay between the two.
  if (!missing.empty()) {
    if (error) *error = "the HUD screen lacks " + missing;
    return false;
  }

  // The touch panel.
  mobileManager = &gameObject().AddComponent<MobileControls>();
  mobileManager->input = setup_.input;
  mobileManager->vehicleDisableUI = vehicleDisableUI;
  mobileManager->ballRollerRect = joystick->GetComponent<engine::ui::RectTransform>();
  mobileManager->leftShoot = &leftFire->AddComponent<MobileShootButton>();
  mobileManager->rightShoot = &rightFire->AddComponent<MobileShootButton>();
  mobileManager->BindButtons(*mobile);
  auto& layout = gameObject().AddComponent<CustomMobileControls>();
  layout.input = setup_.input;
  // Takes the direct children of the two containers, not the containers themselves. The joystick
  // and the HMG and vehicle buttons sit elsewhere under the mobile panel and so are not in this
  // list.
  for (engine::Transform* t : controls->transform().children()) layout.objects.push_back(t);
  for (engine::Transform* t : vehicleDisableUI->transform().children()) layout.objects.push_back(t);

  // Chat.
  chat = &chatUI->AddComponent<ChatPanel>();
  chat->linesText = chatLines->GetComponent<engine::ui::Text>();
  chat->input = chatInput->GetComponent<engine::ui::InputField>();
  chat->events = setup_.events;
  chat->devices = setup_.input;

  // Pause menu and class chooser.
  const engine::Handle<UIManager> self(this);
  // The listeners hold a handle instead of `this` and test it on each call, so a widget that fires
  // after the HUD is gone does nothing.
  sensitivitySlider->onValueChanged.AddListener([self](float v) {
    if (self) self->SensitivitySliderUpdate(v);
  });
  volumeSlider->onValueChanged.AddListener([self](float v) {
    if (self) self->VolumeSliderUpdate(v);
  });
  // The new value is ignored here because UpdateAimMode reads the toggle itself.
  aimToggle->onValueChanged.AddListener([self](bool) {
    if (self) self->UpdateAimMode();
  });
  changeTeam->GetComponent<engine::ui::Button>()->onClick.AddListener([self] {
    if (self) self->ChangeTeam();
  });
  resume->GetComponent<engine::ui::Button>()->onClick.AddListener([self] {
    if (self) self->TogglePause();
  });
  quit->GetComponent<engine::ui::Button>()->onClick.AddListener([self] {
    if (self) self->QuitGame();
  });
  // The position in this array is the class number: 0 assault, 1 SMG, 2 sniper, 3 shotgun.
  // ActivateChangeWeapon uses the same order for the pictures, so the two arrays must change
  // together.
  engine::ui::Button* classes[] = {chooseClassAR, chooseClassSMG, chooseClassSniper, chooseClassShotgun};
  for (int c = 0; c < 4; ++c)
    classes[c]->onClick.AddListener([self, c] {
      if (self) self->ChooseClass(c);
    });

  // Sounds.
  auto& click = gameObject().AddComponent<UISound>();
  // With no sound bank source_ is not set here, and Play then only counts its calls.
  if (setup_.sounds) {
    auto& clickSource = gameObject().AddComponent<engine::audio::AudioSource>();
    clickSource.clip = setup_.sounds->Get("click");
    click.buttonSound = &clickSource;
    // A second source, apart from the one handed to the button clicks. Play sends its one-shot
    // sounds through it, whichever clip they use.
    source_ = &gameObject().AddComponent<engine::audio::AudioSource>();
    source_->clip = setup_.sounds->Get("beep");
  }
  return true;
}

// Shown words of the screen are translation keys. A label longer in the
// player's language than its box wraps (button labels) and then shrinks, down
// to 60 % of its size, until it fits.
void UIManager::TranslateLabels(engine::GameObject& root) {
  // The boxes must be laid out before their rectangles are read in the loop below.
  canvas_->Layout();
  for (engine::ui::Text* t : root.GetComponentsInChildren<engine::ui::Text>(true)) {
    // An empty text has no key to look up; it is filled while the game runs.
    if (t->text().empty()) continue;
    t->SetText(Tr(t->text()));
    engine::Transform* parent = t->transform().parent();
    if (parent && parent->gameObject().GetComponent<engine::ui::Button>()) t->wrap = true;
    const engine::ui::UiRect& box = t->rectTransform()->rect();
    const float size = t->fontSize;
    // Each pass takes off a tenth and stops at the floor. A label of size 30 goes 27, 24.3, 21.9,
    // 19.7 and then 18, because 17.7 would fall below 60 %. Six passes therefore reach the floor,
    // and a label that is still too long stays there. The 0.97 keeps a small margin inside the
    // box.
    for (int i = 0; i < 6; ++i) {
      const float height = t->preferredHeight();
      const float width = t->wrap ? t->layout().width : t->preferredWidth();
      if (height <= box.height * 0.97f && width <= box.width * 0.97f) break;
      t->fontSize = std::max(size * 0.6f, t->fontSize * 0.9f);
    }
  }
  for (engine::ui::InputField* f : root.GetComponentsInChildren<engine::ui::InputField>(true))
    if (f->placeholder)
      if (auto* p = f->placeholder->GetComponent<engine::ui::Text>()) p->SetText(Tr(p->text()));
}

// The interface keeps to the screen's safe area (notches, rounded corners).
void UIManager::ApplySafeArea() {
  // Runs from Install and again every frame, so a change in the device's safe area is followed.
  // When Anchors returns false the rectangle keeps its present size and offset.
  if (!safeArea || !setup_.input) return;
  auto* rt = safeArea->GetComponent<engine::ui::RectTransform>();
  if (!SafeArea::Anchors(setup_.input->device(), &rt->anchorMin, &rt->anchorMax)) return;
  // With no extra size and no offset the rectangle spans exactly the area between its two anchors.
  rt->sizeDelta = {0, 0};
  rt->anchoredPosition = {0, 0};
}

// Without a translator the key itself is shown, which works because the keys are readable English
// phrases.
std::string UIManager::Tr(const std::string& key) const {
  Translator* t = Translator::Get(world());
  return t ? t->Translate(key) : key;
}

MultiplayerPlayer* UIManager::Me() const { return MultiplayerPlayer::playerInstance(world()); }

// The match object has the first word; gameMode_, last set by ShowClock, is the fallback while
// there is no match in the world.
std::int32_t UIManager::Mode() const {
  if (const SoldierMatch* m = world().Get<SoldierMatch>()) return m->GetGameMode();
  return gameMode_;
}

// ---------------------------------------------------------------- life cycle

void UIManager::OnCreate() {
  // Bind fills loadingScreen after the component has been added, so the pointer can still be null
  // here. Install shows the screen again once binding is done.
  if (loadingScreen) loadingScreen->SetActive(true);
}

// Resets the HUD's state, then applies the saved settings, then opens the class chooser. The
// chooser must come last: it pauses the HUD, and the reset of `paused` above would undo that.
void UIManager::OnStart() {
  world().Set<UIManager>(this);
  showChat = true;
  Show(chatUI, true);
  paused = false;
  aimModeToggle = true;
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) {
    // HasKey is asked first so that a setting not yet stored leaves the slider as the screen file
    // has it. Stored values pass through the same methods as a drag, so they are range-checked
    // too.
    if (prefs->HasKey("sensitivity")) SensitivitySliderUpdate(prefs->GetFloat("sensitivity"));
    if (prefs->HasKey("volume")) VolumeSliderUpdate(prefs->GetFloat("volume"));
    if (prefs->HasKey("aimModeToggle")) {
      aimModeToggle = prefs->GetInt("aimModeToggle") != 0;
      aimToggle->SetIsOnWithoutNotify(aimModeToggle);
    }
  }
  ActivateChangeWeapon();
}

void UIManager::OnDestroy() {
  // Each slot is cleared only if it still holds this HUD, so destroying an old one does not
  // unregister a newer one that took its place.
  if (world().Get<UIManager>() == this) world().Set<UIManager>(nullptr);
  if (world().Get<PlayerHud>() == this) world().Set<PlayerHud>(nullptr);
  if (world().Get<ControllerHud>() == this) world().Set<ControllerHud>(nullptr);
}

// The order matters: the safe area, the touch panel and the pending class are handled even without
// a PlayerInput, while the key handling after them needs one.
void UIManager::OnUpdate() {
  ApplySafeArea();
  PlayerInput* in = PlayerInput::instance(world());
  // The touch panel takes over on a handheld once the local soldier has its controller.
  if (!mobileManager->initialized && setup_.input && setup_.input->device().handheld && in && in->controller()) {
    mobileManager->Initialize(in->controller());
    ShowTouchPanel();
    // SetPrompts swaps these reminders for buttons once the touch panel is initialized; hiding
    // them here covers the time until its next call.
    Show(hmgReminder, false);
    Show(tankReminder, false);
  }
  // -1 means no choice is waiting. A choice made before the local player existed is tried again
  // each frame until it can be handed over.
  if (pendingClass_ >= 0)
    if (MultiplayerPlayer* me = Me()) {
      me->ChooseClass(pendingClass_);
      pendingClass_ = -1;
    }
  if (!in) return;
  const bool typing = chat && chat->typing();
  // Tested before the early return so that the menu key can also close the menu. TogglePause
  // changes `paused` at once, so the frame that opens the menu already skips the chat and
  // leaderboard keys.
  if (in->WasPressedThisFrame("Player/Menu")) TogglePause();
  if (paused || typing) return;
  if (in->WasPressedThisFrame("Player/Chat")) {
    showChat = !showChat;
    Show(chatUI, showChat);
  }
  if (in->GetKeyDown(engine::input::Key::Tab)) ToggleLeaderboards();
}

// The touch panel takes the bottom-right corner, so the ammunition moves to
// the bottom centre.
void UIManager::ShowTouchPanel() {
  Show(mobilePanel_, true);
  if (engine::GameObject* ammo = GetAmmoObject())
    if (auto* rt = ammo->GetComponent<engine::ui::RectTransform>()) {
      // Anchor and pivot both lie at the bottom centre, so the offset is measured between those
      // two points: 60 units to the left and 24 up.
      rt->anchorMin = rt->anchorMax = {0.5f, 0};
      rt->pivot = {0.5f, 0};
      rt->anchoredPosition = {-60, 24};
    }
}

// ---------------------------------------------------------------- pause

void UIManager::SetCursorFree(bool free) {
  // Records the state even when there is no input system to lock or free the cursor.
  cursorFree = free;
  if (setup_.input) setup_.input->SetCursorLocked(!free);
}

// `paused` changes at once and deltaPaused follows a frame later, so for the frame of the change
// the two differ. Set the flag through here, or the delayed copy goes stale.
void UIManager::SetPaused(bool value) {
  paused = value;
  StartRoutine(DelayedPauseCopy());
}

engine::Routine UIManager::DelayedPauseCopy() {
  // The copy is taken after the wait, so if `paused` changes twice within a frame, deltaPaused
  // receives the final value.
  co_await engine::NextFrame{};
  deltaPaused = paused;
}

void UIManager::TogglePause() {
  // The class chooser holds the pause itself. Toggling here would end it while the chooser is
  // still open; RemoveChangeWeapon is what releases it.
  if (choosingWeapon) return;
  SetPaused(!paused);
  Show(pauseUI, paused);
  SetCursorFree(paused);
}

void UIManager::ToggleLeaderboards() { Show(leaderboardsUI, !leaderboardsUI->activeSelf()); }

// ---------------------------------------------------------------- class chooser

void UIManager::ActivateChangeWeapon() {
  // The chooser is a pause of its own: the pause menu is hidden, the cursor is freed, and
  // choosingWeapon keeps TogglePause out until a class is picked.
  SetPaused(true);
  choosingWeapon = true;
  Show(pauseUI, false);
  const MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world());
  const GameController* gc = GameController::instance(world());
  engine::ui::Button* buttons[] = {chooseClassAR, chooseClassSMG, chooseClassSniper, chooseClassShotgun};
  for (int c = 0; c < 4; ++c) {
    engine::Transform* pic = buttons[c]->transform().Find("Picture");
    auto* img = pic ? pic->gameObject().GetComponent<engine::ui::Image>() : nullptr;
    if (!img) continue;
    // Reads "gun1class0" to "gun1class3". A stored value of "12" is then looked up as "12_0". With
    // no preferences, no controller or no stored gun the sprite stays null and the picture is
    // emptied and made transparent.
    const std::string gun = prefs ? prefs->GetString("gun1class" + std::to_string(c)) : std::string();
    const std::string* sprite = gc && !gun.empty() ? gc->GetGunSpriteFromIdAndSkin(gun + "_0") : nullptr;
    img->sprite = sprite ? *sprite : std::string();
    // A picture the client has not made yet shows nothing rather than a white box.
    img->color.a = sprite && engine::ui::SpriteSheet::Default().Find(*sprite) ? 1.0f : 0.0f;
  }
  Show(changeWeaponUI, true);
  SetCursorFree(true);
}

void UIManager::ChooseClass(std::int32_t weaponClass) {
  // Numbers outside the four classes are dropped before they can reach the player or
  // pendingClass_.
  if (weaponClass < 0 || weaponClass > 3) return;
  // The first choice applies at once; later ones at the next respawn (or
  // wave), which the notice says. The player keeps the same rule.
  if (chosenClass)
    ShowNotice(Mode() == ToInt(game::GameMode::Survival) ? "Your class will change at the next wave"
                                                          : "Your class will change when you respawn",
               3);
  // Set after the test above, so the first choice shows no notice and later ones do.
  chosenClass = true;
  // Without a local player the number is parked for OnUpdate. A further choice made in the
  // meantime overwrites it, so the latest one counts.
  if (MultiplayerPlayer* me = Me())
    me->ChooseClass(weaponClass);
  else
    pendingClass_ = weaponClass;  // chosen before the local player exists
  RemoveChangeWeapon();
}

// Undoes ActivateChangeWeapon, except that the pause menu stays hidden even if it was open before.
void UIManager::RemoveChangeWeapon() {
  SetPaused(false);
  choosingWeapon = false;
  Show(changeWeaponUI, false);
  SetCursorFree(false);
}

// A short notice under "Canvas" that removes itself.
void UIManager::ShowNotice(const std::string& key, float seconds) {
  engine::ui::Canvas* canvas = engine::ui::Canvas::Find(world());
  if (!canvas) return;
  // The previous notice goes at once so that two do not overlap. The result is tested because the
  // delayed Destroy below may already have removed it.
  if (engine::GameObject* old = lastNotice_.get()) world().DestroyImmediate(*old);
  engine::GameObject& panel = engine::ui::UiFactory::CreateElement(world(), &canvas->gameObject(), "Notice");
  auto& rt = *panel.GetComponent<engine::ui::RectTransform>();
  // Anchored and pivoted at the top centre, so the offset puts the panel's upper edge 170 units
  // below the top of the canvas.
  rt.anchorMin = rt.anchorMax = {0.5f, 1};
  rt.pivot = {0.5f, 1};
  rt.anchoredPosition = {0, -170};
  rt.sizeDelta = {1100, 70};
  auto& bg = panel.AddComponent<engine::ui::Image>();
  bg.color = {0.05f, 0.08f, 0.11f, 0.85f};
  bg.sprite = engine::ui::UiFactory::theme().boxSprite;
  // Keeps the background from catching clicks or touches meant for widgets beneath it.
  bg.raycastTarget = false;
  engine::ui::Text& text = engine::ui::UiFactory::CreateText(world(), &panel, "Text", Tr(key), 30);
  text.rectTransform()->Stretch();
  text.alignment = engine::ui::HAlign::Center;
  text.verticalAlignment = engine::ui::VAlign::Middle;
  lastNotice_ = &panel;
  // The delay is in seconds; the panel is destroyed as a whole, with the text inside it.
  world().Destroy(panel, seconds);
}

void UIManager::ShowSurvivalRespawnNotice() { ShowNotice("You will respawn at the next wave", 3); }

// An enemy mark: a flat sprite lying face up, seen by the minimap camera's layer.
engine::GameObject* UIManager::AddMinimapMark(const engine::Vec3& position) {
  // The mark stays where it is put: nothing here moves it or removes it later, so the returned
  // pointer is the caller's means of doing so.
  engine::GameObject& o = world().CreateObject("Minimap Mark");
  const int layer = engine::Layers::Index("MinimapIcon");
  // A negative index means the layer is not defined, and the mark then keeps the layer it was
  // created with.
  if (layer >= 0) o.SetLayer(layer);
  o.transform().SetPosition(position);
  o.transform().SetRotation(engine::math::Euler(90, 0, 0));
  o.transform().SetLocalScale({MinimapIcon::kScale, MinimapIcon::kScale, 1});
  auto& sprite = o.AddComponent<engine::render::SpriteRenderer>();
  sprite.mode = engine::render::SpriteMode::Flat;
  // Without the depth test, geometry above the mark does not hide it from the camera looking down.
  sprite.depthTest = false;
  auto& mark = o.AddComponent<MinimapIcon>();
  mark.SetColor({1, 0.19f, 0.19f, 1});
  return &o;
}

// ---------------------------------------------------------------- settings

void UIManager::SensitivitySliderUpdate(float value) {
  // NaN would pass through clamp unchanged, since its comparisons are false, and would then be
  // stored as the setting.
  if (!std::isfinite(value)) return;
  value = std::clamp(value, sensitivitySlider->minValue, sensitivitySlider->maxValue);
  sensitivity = value;
  const float scaled = value * 10.0f;
  // Only the label is rounded: 2.37 is shown as 2.4, while the slider, the field and the stored
  // setting keep 2.37.
  sensitivityText->SetText(Decimal(std::nearbyint(scaled) / 10.0f));
  // A notifying set would call this method again through the slider's listener.
  sensitivitySlider->SetValueWithoutNotify(value);
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetFloat("sensitivity", value);
}

void UIManager::VolumeSliderUpdate(float value) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, volumeSlider->minValue, volumeSlider->maxValue);
  // The slider position is squared for playback: at 0.5 the label reads 50 and the sounds play at
  // 0.25. The position, not the square, is stored below, since a stored square would be squared
  // again on the next load.
  volume = value * value;
  volumeSlider->SetValueWithoutNotify(value);
  const float scaled = value * 100.0f;
  volumeText->SetText(std::to_string(static_cast<int>(std::nearbyint(scaled))));
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetFloat("volume", value);
}

void UIManager::UpdateAimMode() {
  // The toggle is taken over only while the HUD is paused. The setting is stored as 1 or 0, which
  // OnStart turns back into a bool.
  if (!paused) return;
  aimModeToggle = aimToggle->isOn();
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) prefs->SetInt("aimModeToggle", aimModeToggle ? 1 : 0);
}

void UIManager::ChangeTeam() {
  MultiplayerPlayer* me = Me();
  // Silently refused without a local player, outside team deathmatch, or while the soldier is
  // dying.
  if (!me || Mode() != ToInt(game::GameMode::TDM) || me->dying) return;
  me->ChangeTeam();
}

void UIManager::QuitGame() {
  // The client is stopped before the host. Each step has its own try block, so an exception from
  // the first prevents neither the second nor the return to the menu.
  if (auto* net = world().Get<engine::net::NetworkManager>()) {
    try {
      net->StopClient();
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("quit: stopping the client failed: ") + e.what());
    }
    try {
      if (net->isServerActive()) net->StopHost();
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("quit: stopping the host failed: ") + e.what());
    }
  }
  if (onQuit)
    onQuit();
  else
    engine::Log::NotAvailable(world(), "Returning to the menu");
}

// ---------------------------------------------------------------- sounds

void UIManager::Play(const char* sound, int& counter) {
  // Counted before the early return, so the counter records requests, including those with no
  // sound bank or no such clip.
  ++counter;
  if (!setup_.sounds || !source_) return;
  if (auto clip = setup_.sounds->Get(sound)) source_->PlayOneShot(clip, volume);
}

void UIManager::PlayBeepingSound() { Play("beep", beeps); }

// ---------------------------------------------------------------- clock

void UIManager::ShowClock(std::int32_t timeLeft, bool gameStarted, std::int32_t gameMode, const std::string& nextMap,
                          std::int32_t team1Score, std::int32_t team2Score) {
  // Stored first, because the call below asks Mode(), which falls back to this field when no match
  // object exists.
  gameMode_ = gameMode;
  UpdateServerClock(timeLeft, gameStarted, nextMap, team1Score, team2Score);
}

void UIManager::UpdateServerClock(std::int32_t time, bool gameStarted, const std::string& nextMap,
                                  std::int32_t team1Score, std::int32_t team2Score) {
  std::string text;
  // One beep per call until the game starts, so the pace of the beeps is the pace of the caller's
  // updates.
  if (!gameStarted) PlayBeepingSound();
  // From 9990 up no time is written; the largest one shown is 9989, as "166:29".
  if (time < 9990) {
    if (!gameStarted) text = Tr("Game will start in") + " ";
    text += MinutesSeconds(time);
  }
  // A next map while no game is running marks the end of a round, and the end panel is shown for
  // as long as that holds.
  if (!nextMap.empty() && !gameStarted) {
    text.append("\n").append(Tr("Map")).append(": ").append(Tr(nextMap));
    Show(gameEndUI, true);
    const MultiplayerPlayer* me = Me();
    const std::int32_t mode = Mode();
    if (mode != ToInt(game::GameMode::TDM)) {
      gameEndTitleText->color = kWhite;
      gameEndTitleText->SetText(Tr("Your Score") + ": " + std::to_string(me ? me->kills * 10 : 0));
    } else if (team1Score == team2Score) {
      gameEndTitleText->color = kWhite;
      gameEndTitleText->SetText(Tr("Tie"));
    } else {
      const std::int32_t team = me ? me->team.get() : -1;
      const bool won = (team == 0 && team1Score > team2Score) || (team == 1 && team2Score > team1Score);
      gameEndTitleText->color = won ? kGreen : kRed;
      gameEndTitleText->SetText(won ? Tr("Victory") + "!" : Tr("Defeat"));
    }
    // Must come after the title is set, because it may replace it, and before the two texts below,
    // because it fills the totals they print. Later calls in the same round return early and leave
    // the totals as they were.
    SetEndGameDisplay(team1Score, team2Score);
    gameEndXPText->SetText(Plus(xpEarnedThisRound));
    gameEndMoneyText->SetText(Plus(moneyEarnedThisRound));
  } else {
    Show(gameEndUI, false);
    // Clearing the totals and the flag here lets the next round end book its rewards.
    xpEarnedThisRound = moneyEarnedThisRound = 0;
    rewardsBooked_ = false;
  }
  serverClockText->SetText(std::move(text));
}

void UIManager::UpdateSurvivalTitle(std::int32_t wave, std::int32_t nextWaveCountdown) {
  // Waves count from 0, and -1 means the game is over. With wave 0 running the title is "Wave 1";
  // with 15 seconds left to the next it is "Wave 2: 00:15", which is why the countdown adds 2. The
  // two countdown cases beep on each call.
  if (wave == -1) {
    serverClockText->SetText(Tr("Game Over") + "\n" + Tr("New game in") + " " + MinutesSeconds(nextWaveCountdown));
    PlayBeepingSound();
  } else if (nextWaveCountdown == 0) {
    serverClockText->SetText(Tr("Wave") + " " + std::to_string(wave + 1));
  } else {
    serverClockText->SetText(Tr("Wave") + " " + std::to_string(wave + 2) + ": " + MinutesSeconds(nextWaveCountdown));
    PlayBeepingSound();
  }
}

// The round's rewards, booked into the store once per round end.
void UIManager::SetEndGameDisplay(std::int32_t team1Score, std::int32_t team2Score) {
  // Called on every clock update while the end panel is up. The flag is needed beside the total
  // because a round can be booked with zero experience, and the total alone would then let it be
  // booked again.
  if (xpEarnedThisRound != 0 || rewardsBooked_) return;
  MultiplayerPlayer* me = Me();
  // Leaves the round unbooked, so a later update can still book it once the local player exists.
  if (!me) return;
  const std::int32_t k = me->kills;
  std::int32_t money = 0, xp = 0;
  if (Mode() == ToInt(game::GameMode::TDM)) {
    const std::int32_t team = me->team;
    // True when the scores differ and the player's team does not lead: team 1 at 30 to 25 is
    // behind, team 0 at the same score is not.
    const bool behind =
        team1Score != team2Score && !((team == 0 && team1Score > team2Score) || (team == 1 && team2Score > team1Score));
    if (behind) {
      gameEndTitleText->color = kRed;
      gameEndTitleText->SetText(Tr("Defeat"));
    } else if (team1Score != team2Score && k >= 6) {
      // Integer division: a win with 7 kills pays 3 + 10 = 13 money and 50 experience. With fewer
      // than 6 kills there is no bonus, and a tie with 6 or more pays 20 experience and no money.
      money = k / 2 + 10;
      xp = 50;
    } else if (team1Score == team2Score && k >= 6) {
      xp = 20;
    }
  }
  moneyEarnedThisRound = money;
  // Read before the player's counter is cleared on the next line. With 120 from kills and a bonus
  // of 50 the panel shows 170, while the store below gains 50.
  xpEarnedThisRound = me->xpEarnedThisGame + xp;
  me->xpEarnedThisGame = 0;
  rewardsBooked_ = true;
  if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) {
    prefs->SetInt("money", prefs->GetInt("money") + moneyEarnedThisRound, false);
    // The kills' experience went into the store as each kill came; the
    // panel shows it with the bonus, and only the bonus is added now.
    prefs->SetInt("xp", prefs->GetInt("xp") + xp, false);
    // Called once, after both values have been set.
    prefs->SaveData();
  }
}

// ---------------------------------------------------------------- boards, feed, chat

void UIManager::ShowBoards(const std::vector<std::string>& teamTexts) {
  // Exactly two texts go to the two team boards. For another number they are joined line by line
  // into the third text, which ends up empty for an empty list.
  if (teamTexts.size() == 2)
    UpdateLeaderboards(teamTexts[0], teamTexts[1]);
  else {
    std::string joined;
    for (const std::string& t : teamTexts) {
      if (!joined.empty()) joined += '\n';
      joined += t;
    }
    UpdateLeaderboards(joined);
  }
}

// The two overloads exclude each other: each shows its own texts and hides the other's, so a
// switch leaves no stale board behind. The leaderboard panel itself is opened and closed by
// ToggleLeaderboards.
void UIManager::UpdateLeaderboards(const std::string& text1, const std::string& text2) {
  team1Text->SetText(text1);
  team2Text->SetText(text2);
  Show(&team1Text->gameObject(), true);
  Show(&team2Text->gameObject(), true);
  Show(&team3Text->gameObject(), false);
}

void UIManager::UpdateLeaderboards(const std::string& text3) {
  team3Text->SetText(text3);
  Show(&team3Text->gameObject(), true);
  Show(&team1Text->gameObject(), false);
  Show(&team2Text->gameObject(), false);
}

void UIManager::UpdateMessages(const std::string& text) { messagesText->SetText(text); }

void UIManager::ShowChat(const std::string& line) {
  if (chat) chat->AddLine(line);
}

// ---------------------------------------------------------------- the soldier's state

void UIManager::SetPingText(const std::string& text) {
  // The text is set only when it differs, so repeated calls with the same value cost just a
  // comparison.
  if (pingText->text() != text) pingText->SetText(text);
}

// Takes a share from 0 to 1, despite the name: at 0.25 the overlay has an opacity of 0.75, and at
// full health it is invisible.
void UIManager::UpdateHealthDisplay(float healthPercent) { SetAlpha(healthDisplay, 1 - healthPercent); }

void UIManager::UpdateAmmoDisplay(std::int32_t mag, std::int32_t total, std::int32_t grenades,
                                  std::int32_t flashbangs, bool isHMG) {
  // A mounted gun shows infinity signs in place of the counts; grenades and flashbangs are still
  // written.
  ammoText->SetText(isHMG ? "∞ / ∞" : std::to_string(mag) + "/" + std::to_string(total));
  grenadeText->SetText(std::to_string(grenades));
  flashbangText->SetText(std::to_string(flashbangs));
}

// Returns the parent of the ammunition text. That panel also holds the grenade and flashbang
// counts, so moving or hiding it affects those as well.
engine::GameObject* UIManager::GetAmmoObject() const {
  engine::Transform* p = ammoText->transform().parent();
  return p ? &p->gameObject() : nullptr;
}

void UIManager::SetTankHealth(float health, float maxHealth) {
  engine::Transform& t = tankHealthDisplay->transform();
  // The first child is taken as the fill, so the order of children in the screen file matters. The
  // second test also keeps the division below from dividing by zero.
  if (t.children().empty() || maxHealth <= 0) return;
  auto* fill = t.children().front()->gameObject().GetComponent<engine::ui::RectTransform>();
  auto* bar = tankHealthDisplay->GetComponent<engine::ui::RectTransform>();
  // The fill is a share of the bar's own width: a bar 200 wide with 30 of 120 health gets a fill
  // of 50.
  if (fill && bar) fill->sizeDelta.x = bar->sizeDelta.x * std::clamp(health / maxHealth, 0.f, 1.f);
}

void UIManager::SetSubmergeScreen(bool submerged) { Show(&submergedScreen->gameObject(), submerged); }

bool UIManager::IsBigMap() const { return bigmap->gameObject().activeSelf(); }

bool UIManager::ToggleMinimap() {
  // The frame around the small map is switched, not the map image alone, so the border disappears
  // with it. The frame's state decides the direction, and the result is true when the small map is
  // now the one shown.
  engine::GameObject* frame = &minimap->transform().parent()->gameObject();
  const bool small = !frame->activeSelf();
  Show(frame, small);
  Show(&bigmap->gameObject(), !small);
  return small;
}

void UIManager::SetOutOfBoundsUI(bool active) { Show(outOfBattlefieldUI, active); }

void UIManager::SetOutOfBoundsText(const std::string& text) {
  if (outOfBoundsText->text() != text) outOfBoundsText->SetText(text);
}

void UIManager::SetCrosshair(bool shown, float size) {
  Show(crosshair, shown);
  // The size is applied even while hidden, so the crosshair already has the latest one when it
  // next appears.
  if (auto* rt = crosshair->GetComponent<engine::ui::RectTransform>()) rt->sizeDelta = {size, size};
}

void UIManager::SetVehicleCrosshair(bool shown) {
  Show(tankCrosshair, shown);
  Show(tankHealthDisplay, shown);
  // A vehicle's guns show no magazine.
  if (engine::GameObject* ammo = GetAmmoObject()) Show(ammo, !shown);
}

void UIManager::SetHitMarker(float opacity) { SetAlpha(hitMarker, opacity); }

void UIManager::SetOutOfBounds(bool shown, int secondsLeft) {
  SetOutOfBoundsUI(shown);
  // A negative count reads as 0. When the warning is hidden the old text is left in place.
  if (shown) SetOutOfBoundsText(std::to_string(std::max(secondsLeft, 0)));
}

void UIManager::SetPrompts(bool emplacement, bool vehicle) {
  // Either the reminders or the touch buttons are used, depending on whether the touch panel is
  // initialized; the unused pair is switched off in the same call.
  const bool touch = mobileManager->initialized;
  Show(hmgReminder, emplacement && !touch);
  Show(tankReminder, vehicle && !touch);
  Show(hmgButton, emplacement && touch);
  Show(tankButton, vehicle && touch);
}

// The sound is played here, and the marker is left to the soldier's controller; without one, only
// the sound is heard.
void UIManager::ShowHitMarker() {
  Play("hitmarker", hitSounds);
  if (PlayerInput* in = PlayerInput::instance(world()))
    if (SoldierController* c = in->controller()) c->UpdateHitMarker();
}

void UIManager::HideLoadingScreen() {
  loadingHidden_ = true;
  Show(loadingScreen, false);
}

// ---------------------------------------------------------------- blinding

// The overlay is fully white for about 4 s and fades over the last second; a
// new flash while blinded starts the count again.
void UIManager::FlashPlayer() {
  // Filled before Blind starts, because its loop tests the value on entry. If a routine is already
  // counting, refilling is enough; a second one would subtract the frame time twice and halve the
  // blindness.
  flashValue_ = 5;
  Show(&flashbangScreen->gameObject(), true);
  flashbangScreen->color = {1, 1, 1, 1};
  if (flashRoutines == 0) StartRoutine(Blind());
}

engine::Routine UIManager::Blind() {
  ++flashRoutines;
  while (flashValue_ > 0) {
    // Waiting before subtracting keeps the first frame at full strength.
    co_await engine::NextFrame{};
    flashValue_ -= world().time().deltaTime;
    // The remaining seconds serve as the opacity: clamped to 1 while more than one second is left,
    // then 0.4 with 0.4 seconds to go.
    SetAlpha(flashbangScreen, flashValue_);
  }
  Show(&flashbangScreen->gameObject(), false);
  --flashRoutines;
}

}  // namespace game
