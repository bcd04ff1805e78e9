#pragma once
// The single heads-up display of a client's match world: what the host
// reports (clock, survival waves, round result, boards, feed, chat), what the
// local soldier's state requires (health and flash overlays, ammunition,
// crosshair, hit marker, vehicle health, out-of-bounds warning) and the
// in-match menus (class chooser, pause menu with sensitivity, volume and aim
// mode). Its widgets are the content screen "hud" (content/ui/screens/); it
// registers itself in its world as UIManager, PlayerHud and ControllerHud.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/control/ControllerHud.h"
#include "game/presentation/PlayerHud.h"

namespace engine {
class GameObject;
class World;
namespace audio {
class AudioSource;
class SoundBank;
}  // namespace audio
namespace input {
class InputSystem;
}
namespace ui {
class Button;
class Canvas;
class EventSystem;
class Image;
class RawImage;
class Slider;
class Text;
class Toggle;
}  // namespace ui
}  // namespace engine

namespace game {

class ChatPanel;
class MobileControls;
class MultiplayerPlayer;
class PlayerInput;

// What a client world hands the HUD when it installs it.
struct HudSetup {
  std::string contentDir = "content";
  // The devices: touches, the cursor lock, typed text. Without them the HUD
  // still shows everything; only the keys and touches are not read.
  engine::input::InputSystem* input = nullptr;
  // The beep, the hit sound and the click; without a bank the HUD is silent.
  const engine::audio::SoundBank* sounds = nullptr;
  // The event system of the canvas (UiSystem::EventsOf), so the chat line
  // can take the keyboard; without it the chat panel reads the keys itself.
  engine::ui::EventSystem* events = nullptr;
  // The screen file under contentDir/ui/screens ("hud").
  std::string screen = "hud";
};

class UIManager : public engine::Component, public PlayerHud, public ControllerHud {
 public:
  // Builds the HUD screen under `canvas` (the world's object named "Canvas"),
  // binds its widgets and registers the HUD in the world. The one call a
  // client world makes. nullptr with *error when the screen cannot be
  // loaded or lacks a widget.
  static UIManager* Install(engine::World& world, engine::ui::Canvas& canvas, const HudSetup& setup,
                            std::string* error);
  static UIManager* instance(const engine::World& world);
  // The handheld layout on a desktop: the device reports handheld and the
  // left mouse button acts as a finger. Call before the local soldier starts.
  static void ForceHandheldLayout(engine::input::InputSystem& input);

  // Widgets (bound from the screen).
  engine::ui::Image* healthDisplay = nullptr;
  engine::ui::Image* flashbangScreen = nullptr;
  engine::ui::Image* submergedScreen = nullptr;
  engine::ui::Text *team1Text = nullptr, *team2Text = nullptr, *team3Text = nullptr;
  engine::ui::Text* messagesText = nullptr;
  engine::ui::Text* ammoText = nullptr;
  engine::ui::Text *grenadeText = nullptr, *flashbangText = nullptr;
  engine::ui::Text *volumeText = nullptr, *sensitivityText = nullptr;
  engine::ui::Text* serverClockText = nullptr;
  engine::ui::Text *gameEndTitleText = nullptr, *gameEndMoneyText = nullptr, *gameEndXPText = nullptr;
  engine::ui::Text* outOfBoundsText = nullptr;
  engine::ui::Text* pingText = nullptr;
  engine::ui::Slider *sensitivitySlider = nullptr, *volumeSlider = nullptr;
  engine::GameObject* pauseUI = nullptr;
  engine::GameObject* changeWeaponUI = nullptr;
  engine::ui::Button *chooseClassAR = nullptr, *chooseClassSMG = nullptr, *chooseClassSniper = nullptr,
                     *chooseClassShotgun = nullptr;
  engine::GameObject* leaderboardsUI = nullptr;
  engine::GameObject* chatUI = nullptr;
  engine::GameObject* vehicleDisableUI = nullptr;
  engine::GameObject* gameEndUI = nullptr;
  engine::GameObject* outOfBattlefieldUI = nullptr;
  engine::ui::Toggle* aimToggle = nullptr;
  engine::ui::Image* hitMarker = nullptr;
  engine::GameObject *crosshair = nullptr, *tankHealthDisplay = nullptr, *tankCrosshair = nullptr;
  engine::ui::RawImage *minimap = nullptr, *bigmap = nullptr;
  MobileControls* mobileManager = nullptr;
  ChatPanel* chat = nullptr;
  engine::GameObject *hmgReminder = nullptr, *hmgButton = nullptr, *tankReminder = nullptr, *tankButton = nullptr;
  engine::GameObject* loadingScreen = nullptr;
  engine::GameObject* safeArea = nullptr;

  bool paused = false;
  bool aimModeToggle = true;
  bool showChat = true;
  float sensitivity = kDefaultSensitivity;
  float volume = 0.25f;
  bool chosenClass = false;
  std::int32_t moneyEarnedThisRound = 0, xpEarnedThisRound = 0;
  bool choosingWeapon = false;
  bool deltaPaused = false;
  // Whether the cursor is free (menus) or locked to the window (playing).
  bool cursorFree = true;
  // The blinding routines running (a second flash starts a second one).
  int flashRoutines = 0;
  // Sounds started, for the tests of a world without a mixer.
  int beeps = 0, hitSounds = 0;

  // PlayerHud.
  void SetPingText(const std::string& text) override;
  void SetHealth(float fraction) override { UpdateHealthDisplay(fraction); }
  bool IsPaused() const override { return paused || deltaPaused; }
  void UpdateAmmo(std::int32_t magazine, std::int32_t reserve, std::int32_t grenades, std::int32_t flashbangs,
                  bool isHMG) override {
    UpdateAmmoDisplay(magazine, reserve, grenades, flashbangs, isHMG);
  }
  void FlashPlayer() override;
  void ShowHitMarker() override;
  void ShowClock(std::int32_t timeLeft, bool gameStarted, std::int32_t gameMode, const std::string& nextMap,
                 std::int32_t team1Score, std::int32_t team2Score) override;
  void ShowSurvivalWave(std::int32_t wave, std::int32_t nextWaveCountdown) override {
    UpdateSurvivalTitle(wave, nextWaveCountdown);
  }
  void ShowBoards(const std::vector<std::string>& teamTexts) override;
  void ShowFeed(const std::string& text) override { UpdateMessages(text); }
  void ShowChat(const std::string& line) override;
  void HideLoadingScreen() override;

  // ControllerHud.
  void SetCrosshair(bool shown, float size) override;
  void SetVehicleCrosshair(bool shown) override;
  void SetHitMarker(float opacity) override;
  void SetOutOfBounds(bool shown, int secondsLeft) override;
  void SetPrompts(bool emplacement, bool vehicle) override;
  bool ToggleMinimap() override;
  float Sensitivity() const override { return sensitivity; }
  float Volume() const override { return volume; }
  bool AimModeToggle() const override { return aimModeToggle; }

  // The HUD's operations.
  void UpdateServerClock(std::int32_t time, bool gameStarted, const std::string& nextMap, std::int32_t team1Score,
                         std::int32_t team2Score);
  void UpdateSurvivalTitle(std::int32_t wave, std::int32_t nextWaveCountdown);
  void SetEndGameDisplay(std::int32_t team1Score, std::int32_t team2Score);
  void UpdateLeaderboards(const std::string& text1, const std::string& text2);
  void UpdateLeaderboards(const std::string& text3);
  void UpdateMessages(const std::string& text);
  void UpdateHealthDisplay(float healthPercent);
  void UpdateAmmoDisplay(std::int32_t mag, std::int32_t total, std::int32_t grenades, std::int32_t flashbangs,
                         bool isHMG);
  void SetTankHealth(float health, float maxHealth) override;
  void SetSubmergeScreen(bool submerged);
  bool IsBigMap() const;
  void SetOutOfBoundsUI(bool active);
  void SetOutOfBoundsText(const std::string& text);
  void TogglePause();
  void ToggleLeaderboards();
  void ActivateChangeWeapon();
  void ChooseClass(std::int32_t weaponClass);
  void RemoveChangeWeapon();
  void SensitivitySliderUpdate(float value);
  void VolumeSliderUpdate(float value);
  void UpdateAimMode();
  void ChangeTeam();
  void QuitGame();
  void PlayBeepingSound();
  // The survival notice: the local player respawns at the next wave.
  void ShowSurvivalRespawnNotice() override;
  engine::GameObject* AddMinimapMark(const engine::Vec3& position) override;
  // Shows the touch panel (a handheld, once the local soldier has its controller).
  void ShowTouchPanel();

  engine::ui::Text* GetPingText() const { return pingText; }
  MobileControls* GetMobileManager() const { return mobileManager; }
  engine::ui::Image* GetHitMarker() const { return hitMarker; }
  engine::GameObject* GetCrosshair() const { return crosshair; }
  engine::GameObject* GetTankCrosshair() const { return tankCrosshair; }
  engine::GameObject* GetVehicleDisableUI() const { return vehicleDisableUI; }
  engine::GameObject* GetTankHealthDisplay() const { return tankHealthDisplay; }
  engine::GameObject* GetAmmoObject() const;
  bool GetDeltaPaused() const { return deltaPaused; }
  // The notices shown under "Canvas" (class change reminders, survival respawn).
  engine::GameObject* lastNotice() const { return lastNotice_.get(); }

  // How QuitGame stops the networking; the match window sets it. Without
  // one, quitting logs that it is not available.
  std::function<void()> onQuit;

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  bool Bind(engine::GameObject& root, std::string* error);
  void TranslateLabels(engine::GameObject& root);
  void ApplySafeArea();
  std::string Tr(const std::string& key) const;
  MultiplayerPlayer* Me() const;
  std::int32_t Mode() const;
  void SetPaused(bool value);
  void SetCursorFree(bool free);
  void ShowNotice(const std::string& key, float seconds);
  void Play(const char* sound, int& counter);
  engine::Routine DelayedPauseCopy();
  engine::Routine Blind();

  HudSetup setup_;
  engine::ui::Canvas* canvas_ = nullptr;
  engine::audio::AudioSource* source_ = nullptr;
  engine::Handle<engine::GameObject> lastNotice_;
  engine::Handle<engine::GameObject> screenRoot_;
  float flashValue_ = 0;
  bool loadingHidden_ = false;
  bool rewardsBooked_ = false;
  std::int32_t gameMode_ = 0;
  std::int32_t pendingClass_ = -1;  // the mode of the last clock call (a world without a match server)
  engine::GameObject* mobilePanel_ = nullptr;
};

}  // namespace game
