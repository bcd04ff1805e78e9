/*
 * Turns the menu's match request into a running match and blocks until that match is over. A
 * dedicated server opens no match window here and ends the program with it; hosting and joining
 * both open a match window and run its frames until one reports the end. A script in progress
 * moves into the window and back out, so the menu can carry on with it.
 */
#include "apps/tarnova/MatchFromMenu.h"

#include "apps/tarnova-server/DedicatedServer.h"
#include "apps/tarnova/MatchWindow.h"
#include "engine/core/Log.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/world/types/GameMode.h"

namespace tarnova {

// Any mode other than FFA and Survival becomes "TDM". contentDir is not set here, so the dedicated
// server branch fills it in itself.
server::DedicatedServerOptions MatchOptionsOf(const game::MatchRequest& r) {
  server::DedicatedServerOptions o;
  o.map = r.mapId;
  o.mode = r.gameMode == game::ToInt(game::GameMode::FFA)        ? "FFA"
           : r.gameMode == game::ToInt(game::GameMode::Survival) ? "Survival"
                                                                 : "TDM";
  o.time = r.gameTimer;
  o.blueBots = r.blueBotCount;
  o.redBots = r.redBotCount;
  o.difficulty = r.botDifficulty;
  o.port = r.port;
  return o;
}

MenuMatchResult StartMatchFromMenu(const game::MatchRequest& request, const MenuMatchOptions& options,
                                   const engine::Settings& settings) {
  using Kind = game::MatchRequest::Kind;
  MenuMatchResult result;
  if (request.kind == Kind::DedicatedServer) {
    server::DedicatedServerOptions o = MatchOptionsOf(request);
    o.contentDir = options.contentDir;
    engine::Log::Info("menu: the program becomes a dedicated server on port " + std::to_string(o.port) +
                      " until it is stopped");
    result.closeProgram = true;
    result.status = server::RunDedicatedServer(o, settings);
    return result;
  }
  client::MatchWindowOptions o;
  o.contentDir = options.contentDir;
  o.dataDir = options.dataDir;
  o.navCacheDir = options.navCacheDir;
  o.onlyMaps = options.onlyMaps;
  o.width = options.width;
  o.height = options.height;
  o.host = request.kind == Kind::Host;
  if (o.host) {
    o.match = MatchOptionsOf(request);
  } else {
    o.joinHost = request.address;
    o.joinPort = request.port;
  }
  client::MatchWindow window;
  result.status = window.Open(o, settings);
  if (result.status == 0) {
    // The first game starts after the warm-up, with the timer set here.
    if (options.gameTime > 0 && window.host()) window.host()->manager->gameTimer = options.gameTime;
    // The caller's script is moved from, so it is not usable until TakeScript puts it back after
    // the last frame. When Open fails neither step happens and the caller's script stays as it
    // was.
    if (options.script && *options.script) window.StartScript(std::move(**options.script), options.scriptStart);
    while (window.Frame()) {
    }
    result.status = window.status();
    if (options.script) *options.script = window.TakeScript();
  }
  window.Close();
  return result;
}

}  // namespace tarnova
