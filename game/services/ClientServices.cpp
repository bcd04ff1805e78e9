/*
 * Ties the ad wrapper and review prompt to one platform backend and shares them with each world.
 * Worlds receive pointers and references to these members, so this object must outlive their use
 * of them.
 */
#include "game/services/ClientServices.h"

#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/services/AdCadence.h"

namespace game {

namespace {

std::string AdUnit(const engine::Settings* settings) {
  // Without settings, a default-constructed Settings supplies the value.
  return settings ? settings->GetString("ads.unit_id") : engine::Settings().GetString("ads.unit_id");
}

}  // namespace

ClientServices::ClientServices(PlatformServices& p, const engine::Settings* settings)
    : platform(p), ads(p, AdUnit(settings)), review(p) {}

void ClientServices::Start(bool handheld) {
  if (handheld) ads.Initialize();
}

void ClientServices::Install(engine::World& world) {
  world.Set<PlatformServices>(&platform);
  world.Set<AdsInitializer>(&ads);
  world.Set<ReviewPrompt>(&review);
  AdCadence::Install(world, ads, review);
}

void ClientServices::Update(float dt, bool menuActive) {
  ads.Update(menuActive);
  review.Update(dt);
}

}  // namespace game
