/*
 * Fills the match with bots and vehicles and turns bots toward soldiers they hear. AddBots works
 * out the teams and has SpawnBot create each bot, while AddTanks replaces the vehicles with one
 * for each usable prop of the current map. The alert methods share BotsWithoutTargetAgainst, so
 * they never disturb a bot that already has a target or is on the soldier's own team.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/bots/MultiplayerBot.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankProp.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "game/world/types/GameMode.h"

namespace game {

using engine::Log;

namespace {

// Free-for-all player teams are the soldier count plus an offset of 0 to 11, so they stay below
// this base while fewer than 89 soldiers are present.
constexpr int kFfaBotBaseLow = 100;
constexpr int kFfaBotBaseHigh = 149;
constexpr float kHearingRange = 20;

// The fixed bot names, in order, when the host shows them.
constexpr const char* kBotNames[MultiplayerManager::kBotNameCount] = {
    "Anton", "Boris", "Dmitri", "Elena", "Fyodor", "Galina", "Igor", "Katya", "Lev", "Mila", "Oleg", "Vera"};

}  // namespace

std::string MultiplayerManager::BotName(std::int32_t index) const {
  // The index must not be negative; index 12 wraps round to the first name again.
  if (showPropagandaNames) return kBotNames[index % kBotNameCount];
  return "`Bot` " + std::to_string(index + 1);
}

std::vector<std::int32_t> MultiplayerManager::ShuffleIntList(std::vector<std::int32_t>& list) {
  std::vector<std::int32_t> result;
  result.reserve(list.size());
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    const int at = world().random().Index(static_cast<int>(list.size()));
    const std::int32_t value = list[static_cast<size_t>(at)];
    result.push_back(value);
    // Erases the first equal value, which need not be the drawn position. Equal values are
    // interchangeable, so the odds stay right: drawing position 1 of 0, 0, 1 leaves 0, 1 either
    // way.
    list.erase(std::find(list.begin(), list.end(), value));
  }
  return result;
}

void MultiplayerManager::AddBots() {
  if (!isServerActive()) {
    Log::ServerNotActive("void MultiplayerManager::AddBots()");
    return;
  }
  const std::int32_t base = world().random().UniformInt(kFfaBotBaseLow, kFfaBotBaseHigh);
  const bool ffa = gameMode == ToInt(GameMode::FFA);
  const std::int32_t count = blueBotCount + (ffa ? 0 : redBotCount);
  if (count <= 0) return;
  std::vector<std::int32_t> teams;
  // Two blue and one red bot give 0, 0, 1 before the shuffle. Free-for-all ignores this list and
  // counts up from base: 120, 121, 122.
  for (std::int32_t i = 0; i < count; ++i) teams.push_back(i < blueBotCount ? 0 : 1);
  teams = ShuffleIntList(teams);
  for (std::int32_t index = 0; index < count; ++index)
    if (!SpawnBot(BotName(index), ffa ? index + base : teams[static_cast<size_t>(index)], false)) return;
}

MultiplayerBot* MultiplayerManager::SpawnBot(const std::string& name, std::int32_t team, bool isJuggernaut) {
  engine::GameObject* object = botTemplate.empty() ? nullptr : Instantiate(botTemplate);
  MultiplayerBot* bot = object ? object->GetComponent<MultiplayerBot>() : nullptr;
  if (!bot) {
    Log::Error("the bot template '" + botTemplate + "' makes no bot");
    if (object) world().Destroy(*object);
    return nullptr;
  }
  // A dedicated server shows nothing: the body needs no animation.
  if (isDedicatedServer)
    if (SoldierAnimator* a = bot->GetAnimator(); a && a->animator) a->animator->SetEnabled(false);
  bot->playerName = name;
  bot->team = team;
  bot->isJuggernaut = isJuggernaut;  // read by the bot's first activation
  Spawn(*object);
  // Whole degrees from -180 to 179 cover the full circle without counting the same heading twice.
  object->transform().SetEulerAngles({0, static_cast<float>(world().random().UniformInt(-180, 179)), 0});
  bots.emplace_back(bot);
  return bot;
}

void MultiplayerManager::AddTanks() {
  if (!isServerActive()) {
    Log::ServerNotActive("void MultiplayerManager::AddTanks()");
    return;
  }
  // The old vehicles go first, so repeated calls don't pile them up; without a GameController the
  // match is left with none.
  for (const engine::Handle<TankController>& h : tanks)
    if (TankController* old = h.get()) world().Destroy(old->gameObject());
  tanks.clear();
  GameController* gc = GameController::instance(world());
  if (!gc) return;
  for (const engine::Handle<TankProp>& h : gc->map.tanks) {
    const TankProp* prop = h.get();
    if (!prop) continue;
    const auto type = static_cast<size_t>(prop->tankType);
    // A bad type skips only its own prop, as other props may have a usable template.
    if (prop->tankType < 0 || type >= vehicleTemplates.size() || vehicleTemplates[type].empty()) {
      Log::Once(world(), engine::LogLevel::Warning, "no vehicle template for vehicle type " + std::to_string(prop->tankType));
      continue;
    }
    const engine::Transform& at = prop->transform();
    engine::GameObject* object = Instantiate(vehicleTemplates[type], at.position(), at.rotation());
    TankController* tank = object ? object->GetComponent<TankController>() : nullptr;
    if (!tank) {
      Log::Error("the vehicle template '" + vehicleTemplates[type] + "' makes no vehicle");
      if (object) world().Destroy(*object);
      continue;
    }
    tank->tankType = prop->tankType;
    tanks.emplace_back(tank);
    Spawn(*object);
  }
}

std::vector<MultiplayerBot*> MultiplayerManager::BotsWithoutTargetAgainst(const MultiplayerSoldier& soldier) const {
  std::vector<MultiplayerBot*> out;
  for (const auto& h : bots) {
    // The handles are typed as soldiers, so the cast picks out real bots and also turns a dead
    // handle into null.
    auto* bot = dynamic_cast<MultiplayerBot*>(h.get());
    if (bot && bot->team != soldier.team && !bot->HasTarget()) out.push_back(bot);
  }
  return out;
}

void MultiplayerManager::AlertBotsTo(MultiplayerSoldier& shooter) {
  for (MultiplayerBot* bot : BotsWithoutTargetAgainst(shooter))
    if (!bot->currentGunId->empty()) bot->TryPathfindTarget(shooter);
}

void MultiplayerManager::AlertBotsToShot(MultiplayerSoldier& shooter) {
  const bool survival = gameMode == ToInt(GameMode::Survival);
  GameController* gc = GameController::instance(world());
  for (MultiplayerBot* bot : BotsWithoutTargetAgainst(shooter)) {
    // In survival every candidate hears the shot, at any distance and even without a gun. In other
    // modes a bot needs a gun and must be within range.
    bool hears = survival;
    if (!bot->currentGunId->empty()) {
      const Gun* gun = nullptr;
      if (gc)
        if (auto it = gc->gunsDict.find(bot->currentGunId.get()); it != gc->gunsDict.end()) gun = it->second;
      // The range comes from the listening bot's gun, not the shooter's, and is at least 20: a
      // detection range of 35 gives 35, while 12 or an unknown gun gives 20.
      const float range = std::max(kHearingRange, gun ? gun->GetDetectionRange() : 0.0f);
      if (engine::math::Distance(bot->transform().position(), shooter.transform().position()) < range) hears = true;
    }
    if (hears) bot->TryPathfindTarget(shooter);
  }
}

void MultiplayerManager::AlertBotsToMelee(MultiplayerSoldier& attacker) {
  if (gameMode != ToInt(GameMode::Survival)) return;
  for (MultiplayerBot* bot : BotsWithoutTargetAgainst(attacker)) bot->TryPathfindTarget(attacker);
}

}  // namespace game
