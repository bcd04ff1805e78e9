#pragma once
// What the local soldier's presentation and record tell the in-match HUD.
// The HUD implements it and registers itself in its world as PlayerHud;
// without one (a headless client) nothing is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {
class GameObject;
}

namespace game {

class PlayerHud {
 public:
  virtual ~PlayerHud() = default;
  virtual void SetPingText(const std::string& text) = 0;
  // Health as a fraction of the maximum.
  virtual void SetHealth(float fraction) = 0;
  virtual bool IsPaused() const = 0;
  virtual void UpdateAmmo(std::int32_t magazine, std::int32_t reserve, std::int32_t grenades,
                          std::int32_t flashbangs, bool isHMG) = 0;
  virtual void FlashPlayer() = 0;
  virtual void ShowHitMarker() = 0;
  // The clock and scores of RpcUpdateServerClock, the wave of the survival call.
  virtual void ShowClock(std::int32_t timeLeft, bool gameStarted, std::int32_t gameMode, const std::string& nextMap,
                         std::int32_t team1Score, std::int32_t team2Score) = 0;
  virtual void ShowSurvivalWave(std::int32_t wave, std::int32_t nextWaveCountdown) = 0;
  virtual void ShowBoards(const std::vector<std::string>& teamTexts) = 0;
  virtual void ShowFeed(const std::string& text) = 0;
  // A chat line the host composed (the sender's name and text).
  virtual void ShowChat(const std::string& /*line*/) {}
  // The local player was knocked out in survival: it respawns at the next wave.
  virtual void ShowSurvivalRespawnNotice() {}
  // A fading minimap mark at a soldier's minimap icon; it removes itself.
  // nullptr on a machine without a minimap.
  virtual engine::GameObject* AddMinimapMark(const engine::Vec3& /*position*/) { return nullptr; }
  // The local player spawned: the loading screen, if showing, goes.
  virtual void HideLoadingScreen() = 0;
  // The minimap is shown full-screen (icons scale with it).
  virtual bool IsBigMap() const { return false; }
};

}  // namespace game
