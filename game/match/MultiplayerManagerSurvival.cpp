// Survival: the players (team 0) fight growing waves of bots (team 1). The
// wave routine owns the pace and the clock broadcasts of this mode.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/bots/MultiplayerBot.h"
#include "game/match/MultiplayerManager.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace game {

namespace {
constexpr std::int32_t kWaveBotTeam = 1;
constexpr const char* kWaveBotName = "`Bot`";
}  // namespace

std::int32_t MultiplayerManager::WaveSize::Bots() const { return static_cast<std::int32_t>(std::ceil(target)); }

MultiplayerManager::WaveSize MultiplayerManager::SurvivalWaveSize(std::int32_t wave) {
  const std::int32_t w = std::max(wave, 0);
  WaveSize size{};
  size.juggernaut = (w + 1) % 5 == 0;
  // Single precision on purpose: the sizes are defined by float arithmetic.
  size.target = std::pow(1.5f * static_cast<float>(w), 1.25f) + 5.0f;
  if (size.juggernaut) size.target /= 5.0f;
  size.maxWait = 5.0f / static_cast<float>(w + 8) * 8.0f;
  return size;
}

bool MultiplayerManager::PlayersAllDead() const {
  return std::all_of(players.begin(), players.end(), [](const auto& h) {
    const MultiplayerPlayer* p = h.get();
    return !p || p->dying;
  });
}

void MultiplayerManager::PruneBots() {
  std::erase_if(bots, [](const auto& h) { return !h.get(); });
}

void MultiplayerManager::RestartSurvivalGame() {
  for (const auto& b : bots)
    if (MultiplayerSoldier* bot = b.get()) world().Destroy(bot->gameObject());
  bots.clear();
  survivalWave = -1;
}

bool MultiplayerManager::SurvivalAddBot(bool isJuggernaut) {
  if (!isServerActive()) {
    engine::Log::ServerNotActive("void MultiplayerManager::SurvivalAddBot(bool)");
    return false;
  }
  return SpawnBot(kWaveBotName, kWaveBotTeam, isJuggernaut) != nullptr;
}

engine::Routine MultiplayerManager::SurvivalModeBotTimer() {
  // Each pass is one wave; the next begins only as the last step of a pass.
  for (;;) {
    UpdatePlayerClocks();
    for (const auto& h : players)
      if (MultiplayerPlayer* p = h.get()) p->RpcResetAmmo();
    if (survivalWave == 0) co_await engine::WaitSeconds{kFirstWavePause};

    const WaveSize size = SurvivalWaveSize(survivalWave);
    bool lost = false;
    for (std::int32_t i = 0; static_cast<float>(i) < size.target; ++i) {
      if (players.empty() || PlayersAllDead()) {
        RestartSurvivalGame();
        lost = true;
        break;
      }
      co_await engine::WaitSeconds{world().random().UniformFloat(size.maxWait / 2, size.maxWait)};
      if (!SurvivalAddBot(size.juggernaut)) {
        // Without bots there is no wave to fight; the log says why once.
        engine::Log::Error("survival waves stop: no bot can be made");
        co_return;
      }
      ServerUpdateStats();
    }

    // Fighting: until no bot of the wave is alive (downed bots remove
    // themselves a few seconds after death).
    while (!lost) {
      PruneBots();
      const bool anyAlive = std::any_of(bots.begin(), bots.end(), [](const auto& h) {
        const MultiplayerSoldier* b = h.get();
        return b && !b->dying;
      });
      if (!anyAlive) break;
      if (players.empty() || PlayersAllDead()) {
        RestartSurvivalGame();
        break;
      }
      co_await engine::NextFrame{};
    }

    // Countdown: 10, 9, ... 1, then 0 for about two seconds.
    for (float c = kWaveCountdown; c > -1;) {
      const auto s = static_cast<std::int32_t>(c);
      if (s != nextWaveCountdown) {
        nextWaveCountdown = s;
        UpdatePlayerClocks();
      }
      co_await engine::NextFrame{};
      c -= world().time().deltaTime;
    }

    for (const auto& h : players) {
      MultiplayerPlayer* p = h.get();
      if (!p) continue;
      if (p->dying)
        p->ServerRespawnPlayer();
      else
        p->SurvivalChangeClass();
    }
    PruneBots();
    if (survivalWave == -1) ResetScores();
    nextWaveCountdown = 0;
    ++survivalWave;
  }
}

}  // namespace game
