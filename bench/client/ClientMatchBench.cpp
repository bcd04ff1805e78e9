// The game's hosted match played in its window at 1280x720 in software GL,
// with bots fighting in front of the player: the whole frame (both worlds,
// networking, sound mixing, drawing) as frames a second, and the player's
// world alone (simulation and presentation, no drawing) in milliseconds.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "apps/tarnova/MatchWindow.h"
#include "bench/support/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/MultiplayerSoldier.h"

namespace {

struct Result {
  double fps = 0;
  double clientMs = 0;
  bool ok = false;
};

// Turns the player toward the middle of the living soldiers, so they are in view.
void FaceTheFight(game::MatchWorld& me) {
  game::MultiplayerPlayer* player = game::MultiplayerPlayer::playerInstance(*me.world);
  if (!player) return;
  engine::Vec3 sum(0);
  int n = 0;
  for (game::MultiplayerSoldier* s : me.world->FindComponents<game::MultiplayerSoldier>())
    if (s != player && s->CanFight()) sum += s->transform().position(), ++n;
  if (n == 0) return;
  const engine::Vec3 d = sum / static_cast<float>(n) - player->transform().position();
  player->transform().SetEulerAngles({0, glm::degrees(std::atan2(d.x, d.z)), 0});
}

Result Run(const std::string& map, int blue, int red, const std::string& dataDir) {
  client::MatchWindowOptions o;
  o.contentDir = TARNOVA_CONTENT_DIR;
  o.dataDir = dataDir + "/" + map;
  o.match.map = map;
  o.onlyMaps = {map};
  o.match.blueBots = blue;
  o.match.redBots = red;
  o.match.time = 1800;
  o.match.port = 0;
  o.volume = 0.5f;
  o.capFrameRate = false;
  o.firstClass = 0;  // no one to click the HUD's class chooser
  engine::Settings settings;
  client::MatchWindow window;
  Result r;
  if (window.Open(o, settings) != 0) return r;
  using Clock = std::chrono::steady_clock;
  // Until the player and the bots are in the fight.
  const auto warm = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - warm).count() < 12) {
    FaceTheFight(window.player());
    if (!window.Frame()) return r;
  }
  int frames = 0;
  double client = 0, host = 0, draw = 0;
  const auto start = Clock::now();
  while (std::chrono::duration<double>(Clock::now() - start).count() < 10) {
    FaceTheFight(window.player());
    if (!window.Frame()) return r;
    client += window.lastFrame().client;
    host += window.lastFrame().host;
    draw += window.lastFrame().draw;
    ++frames;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  int soldiers = 0;
  for (game::MultiplayerSoldier* s : window.player().world->FindComponents<game::MultiplayerSoldier>()) (void)s, ++soldiers;
  const auto& st = window.renderer().stats();
  std::fprintf(stderr, "%s: last frame %d cameras, %d draw calls, %d triangles, %d culled, %d sprites\n", map.c_str(),
               st.cameras, st.drawCalls, st.triangles, st.culled, st.sprites);
  std::fprintf(stderr, "%s: %d soldiers, %d frames in %.1f s; per frame %.2f ms host, %.2f ms client, %.2f ms drawing\n",
               map.c_str(), soldiers, frames, seconds, host / frames, client / frames, draw / frames);
  r.fps = frames / seconds;
  r.clientMs = client / frames;
  r.ok = true;
  window.Close();
  return r;
}

}  // namespace

int main() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const std::string dataDir =
      (std::filesystem::temp_directory_path() / ("tarnova-bench-client-" + std::to_string(::getpid()))).string();
  // 12 soldiers on village (the player and 11 bots), 40 on desert (the player and 39).
  const Result village = Run("village", 5, 6, dataDir);
  const Result desert = Run("desert", 19, 20, dataDir);
  std::error_code ec;
  std::filesystem::remove_all(dataDir, ec);
  if (!village.ok || !desert.ok) {
    engine::Log::Error("bench_client: a match did not run");
    return 1;
  }
  bench::PrintFigure("client.match_village12_fps", village.fps, "fps");
  bench::PrintFigure("client.match_desert40_fps", desert.fps, "fps");
  bench::PrintFigure("client.frame_cpu_ms", desert.clientMs, "ms");
  return 0;
}
