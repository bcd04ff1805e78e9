#pragma once
// The menu scene's controller: one page at a time, the opening sequence that
// restores settings, language and loadouts (and migrates an earlier save
// once), the host page's match settings kept in the store and the match
// server every frame, the loadout editor of the Weapons page, the level
// display, and the start of a match through the program's MatchStarter.
// One per menu world; the widgets are found by name in the loaded screen.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Color.h"
#include "game/frontend/MatchStarter.h"
#include "game/frontend/MenuSoldier.h"

namespace engine::input {
class InputState;
}
namespace engine::ui {
class Button;
class Dropdown;
class Image;
class InputField;
class Text;
class Toggle;
}  // namespace engine::ui

namespace game {

class Gun;

enum class MenuScene : std::int32_t {
  Menu = 0,
  Weapons = 1,
  HostGame = 2,
  JoinGame = 3,
  DirectJoinGame = 4,
  Settings = 5,
  Shop = 6,
  Controls = 7,
};

class MenuManager : public engine::Component {
 public:
  static constexpr int kPageCount = 8;
  static constexpr std::int32_t kDefaultPort = 7777;
  // Match length by timer dropdown index (seconds).
  static constexpr std::int32_t kMatchLengths[4] = {600, 1200, 1800, 9999};

  std::string contentDir = "content";
  // Input of this frame, set by the program (developer keys, Cancel).
  const engine::input::InputState* input = nullptr;

  MenuSoldier animationSoldier;
  engine::ui::InputField *addressInput = nullptr, *portInput = nullptr;
  engine::ui::InputField *blueBotsInput = nullptr, *redBotsInput = nullptr, *nameInput = nullptr;
  engine::ui::Dropdown *primaryWeaponsDropdown = nullptr, *secondaryWeaponsDropdown = nullptr;
  engine::ui::Dropdown *primaryAttachmentDropdown = nullptr, *secondaryAttachmentDropdown = nullptr;
  engine::ui::Dropdown *primarySkinDropdown = nullptr, *secondarySkinDropdown = nullptr;
  engine::ui::Dropdown *classDropdown = nullptr, *perkDropdown = nullptr;
  engine::ui::Dropdown *mapDropdown = nullptr, *gameModeDropdown = nullptr;
  engine::ui::Dropdown *difficultyDropdown = nullptr, *timerDropdown = nullptr, *languageDropdown = nullptr;
  engine::ui::Text *titleText = nullptr, *titleTextShadow = nullptr, *categoryTitleText = nullptr;
  engine::ui::Text *xpText = nullptr, *perkDescriptionText = nullptr;
  engine::ui::Image* xpBar = nullptr;
  engine::ui::Toggle *useShadowToggle = nullptr, *showPingToggle = nullptr, *playMusicToggle = nullptr;
  engine::ui::Button* backButton = nullptr;
  engine::ui::Image* mapDisplay = nullptr;
  engine::ui::Image* classDropdownImage = nullptr;
  engine::GameObject* communityButtonDot = nullptr;
  engine::GameObject* mailButtonDot = nullptr;
  // The eight pages, in MenuScene order.
  engine::GameObject* pages[kPageCount] = {};
  std::vector<std::string> mapTextures;  // sprite per map option
  std::vector<std::string> mapNames;     // map id per map option
  std::vector<std::string> secondaryWeaponNames, arNames, smgNames, sniperNames, shotgunNames;

  std::vector<bool> primaryWeaponsLocked, secondaryWeaponsLocked, primarySkinsLocked, secondarySkinsLocked,
      primaryAttachmentsLocked, secondaryAttachmentsLocked;
  std::vector<std::string> currentClassNames;
  std::vector<std::int32_t> perkUnlockLevels, perkCosts;
  bool dontUpdateSkinOrDropdown = false;
  bool changingClass = false;
  bool initializingDropdowns = true;
  // The menu music's volume (0.7 on, 0 off) and whether it has started.
  float musicVolume = 0.7f;
  bool musicStarted = false;
  // The match settings as last written (also the match server's, when the world has one).
  MatchRequest matchSettings;

  static MenuManager* instance(const engine::World& world);
  void OnCreate() override;
  void OnDestroy() override;
  void OnStart() override;
  void OnUpdate() override;

  // Finds the widgets by name under the screen's root and binds them.
  void Bind(engine::GameObject& screen);

  // Pages.
  void ChangeMenuScene(std::int32_t scene);
  MenuScene currentScene() const { return current_; }
  void OnBackButtonClicked();
  // Starting a match.
  void HostGame();
  void JoinGame();
  void JoinGame(const std::string& address, std::int32_t port);
  void TESTINGStartDedicatedServer();
  void ShowLoadingScreen();
  // Host page and settings.
  void OnNameInputChanged();
  void OnMapSelectDropdownChanged();
  void OnLanguageChanged();
  void OnPlayMusicChanged();
  void ResetMobileControls();
  // A bot count as typed: not a number 0, negative 0, at most the map's limit.
  static std::int32_t ClampBotCount(const std::string& text, const std::string& mapId, bool* corrected);

  // Loadout editor.
  void OnChangeClass();
  void SoldierChangedWeapon(bool isPrimary) { SoldierChangedWeapon(isPrimary, false); }
  void SoldierChangedWeapon(bool isPrimary, bool newClass);
  void SoldierChangedPerk();
  void OnAttachmentChanged(bool isPrimary);
  void OnAttachmentChanged(bool isPrimary, bool newGun, bool changeValue);
  void OnGunSkinChanged(bool isPrimary);
  void OnGunSkinChanged(bool isPrimary, bool newGun, bool changeValue);
  void UpdateAttachmentDropdown(engine::ui::Dropdown& dropdown, const Gun& gun);
  void UpdateGunSkinDropdown(engine::ui::Dropdown& dropdown, const Gun& gun);
  void UpdateWeaponStats(const std::string& gunId);
  // A gun dropdown's option text and lock (unlock level, shop-only, owned).
  std::string GunOption(const Gun& gun, bool* locked);

  // Progression.
  std::int32_t XPToNextLevel() const;
  void UpdateXP();
  void SetXP();
  const std::vector<std::int32_t>& GetPerkUnlockLevels() const { return perkUnlockLevels; }
  const std::vector<std::int32_t>& GetPerkCosts() const { return perkCosts; }

  // The popups of the community, announcement (mail) and feedback buttons.
  void JoinDiscord();
  void ShowSocialMedia();
  void ShowRecentMessage();
  void SpawnFeedbackButton();
  // The mail button's dot: shown for an announcement other than the stored
  // "lastReadMessage" (never for none).
  void UpdateMailDot(const std::string& announcement);

  // The legacy save's one-time migration (then the shop is rebuilt).
  void AttemptLoadLegacyData();

 private:
  std::string Tr(std::string_view key) const;
  void OpeningSequence();
  void UpdateMatchSettings();
  void Start(MatchRequest request, bool withLoadingScreen);
  engine::Routine StartAfterOneFrame(MatchRequest request);
  engine::Routine StartMusic();
  // Once per scene load: the lobby's announcement (one frame after the menu
  // opens) and community link, through the world's LobbyClient.
  void RequestLobbyMessages();
  engine::Routine GetRecentMessage();
  Gun* SelectedGun(bool isPrimary) const;
  std::int32_t SelectedClass() const;

  MenuScene current_ = MenuScene::Menu;
  engine::ui::Color mapDisplayTint_;
};

}  // namespace game
