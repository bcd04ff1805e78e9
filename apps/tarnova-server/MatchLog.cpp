/*
 * Watches the match manager each frame on the server and logs what differs from the values
 * remembered from earlier frames. OnStart hooks the feed messages, which arrive through a listener
 * instead of by comparison. OnUpdate handles the clock, the player count, hits and survival waves,
 * and updates the remembered values as it goes.
 */
#include "apps/tarnova-server/MatchLog.h"

#include "apps/tarnova-server/PlainText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/localisation/Translator.h"
#include "game/match/MultiplayerManager.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/world/types/GameMode.h"

namespace server {

void MatchLog::OnStart() {
  game::MultiplayerManager* m = game::MultiplayerManager::instance(world());
  if (!m) return;
  // The listener captures the world rather than this component, because it needs only the world's
  // translator.
  engine::World* w = &world();
  m->feedListener = [w](const std::string& message) {
    engine::Log::Info("feed: " + PlainText(message, game::Translator::Get(*w)));
  };
}

void MatchLog::OnUpdate() {
  game::MultiplayerManager* m = game::MultiplayerManager::instance(world());
  if (!m || !m->isServer) return;
  // A running game takes precedence; otherwise a chosen next map tells the intermission from
  // waiting.
  const Phase now = m->gameStarted ? Phase::Game : (m->nextMap.empty() ? Phase::Waiting : Phase::Intermission);
  const int seconds = static_cast<int>(m->serverCountdown);
  if (now != phase_) {
    phase_ = now;
    switch (now) {
      case Phase::Waiting: engine::Log::Info("clock: waiting for players, " + std::to_string(seconds) + " s"); break;
      case Phase::Game:
        engine::Log::Info("clock: game on map '" + m->mapId + "', " +
                          (m->serverCountdown >= game::MultiplayerManager::kEndlessCountdown
                               ? std::string("no time limit")
                               : std::to_string(seconds) + " s"));
        break;
      case Phase::Intermission:
        engine::Log::Info("clock: intermission, next map '" + m->nextMap + "' in " + std::to_string(seconds) + " s");
        break;
      case Phase::None: break;
    }
    // The phase line has already named this second. Without remembering it, a game starting at 600
    // would log "600 s left" on the next frame too.
    lastLoggedSecond_ = seconds;
  } else if (seconds != lastLoggedSecond_ && seconds % 10 == 0 && seconds > 0 &&
             m->serverCountdown < game::MultiplayerManager::kEndlessCountdown) {
    lastLoggedSecond_ = seconds;
    const bool counting = !m->players.empty() || !m->bots.empty();
    if (counting) engine::Log::Info("clock: " + std::to_string(seconds) + " s left");
  }

  if (m->players.size() != lastPlayers_) {
    engine::Log::Info("players: " + std::to_string(m->players.size()));
    lastPlayers_ = m->players.size();
  }

  if (logHits) {
    // The table is rebuilt from the soldiers present now, so departed ones drop out. A soldier
    // seen for the first time has no earlier value and logs no hit; 100 followed by 75 logs "100
    // -> 75".
    std::map<std::uint32_t, double> now;
    for (game::MultiplayerSoldier* s : world().FindComponents<game::MultiplayerSoldier>()) {
      const double h = s->health;
      now[static_cast<std::uint32_t>(s->netId())] = h;
      auto before = health_.find(static_cast<std::uint32_t>(s->netId()));
      if (before != health_.end() && h < before->second)
        engine::Log::Info("hit: " + PlainText(s->playerName.get(), game::Translator::Get(world())) + " health " +
                          std::to_string(static_cast<int>(before->second)) + " -> " + std::to_string(static_cast<int>(h)));
    }
    health_ = std::move(now);
  }

  // lastWave_ starts at -2, so both the first wave (0, shown as 1) and a lost series (-1) count as
  // changes.
  if (m->gameMode == game::ToInt(game::GameMode::Survival) && m->GetSurvivalWave() != lastWave_) {
    lastWave_ = m->GetSurvivalWave();
    engine::Log::Info(lastWave_ < 0 ? std::string("survival: every player is down, the series starts again")
                                    : "survival: wave " + std::to_string(lastWave_ + 1));
  }
}

}  // namespace server
