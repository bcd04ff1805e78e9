#pragma once
// The platform services of one run of the game: the backend, the ad wrapper
// and the review prompt. The program makes it once, calls Install in every
// client world it makes (the menu's and each match's) and Update once a frame.
#include <string>

#include "game/services/AdsInitializer.h"
#include "game/services/PlatformServices.h"
#include "game/services/ReviewPrompt.h"

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace game {

class ClientServices {
 public:
  // The ad unit is the "ads.unit_id" setting (its default without settings).
  ClientServices(PlatformServices& platform, const engine::Settings* settings);

  PlatformServices& platform;
  AdsInitializer ads;
  ReviewPrompt review;

  // Starts the advertising service where the cadence runs (handheld devices).
  void Start(bool handheld);
  // Registers PlatformServices, AdsInitializer, ReviewPrompt and the ad
  // cadence (as MatchClientHooks) in the world.
  void Install(engine::World& world);
  // `menuActive`: the menu scene is the one on screen (a pending ad shows).
  void Update(float dt, bool menuActive);
};

}  // namespace game
