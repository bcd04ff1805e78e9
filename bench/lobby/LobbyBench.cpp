// The lobby service on loopback with 1,000 listed servers and 64 concurrent
// keep-alive clients: requests a second and the 99th-percentile latency of
// /get_servers and /add_server, on SQLite and on a private redis-server.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/web/HttpServer.h"
#include "game/lobby/LobbyRequests.h"
#include "game/lobby/LobbyService.h"
#include "game/lobby/RedisLobbyStore.h"
#include "game/lobby/SqliteLobbyStore.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr int kServers = 1000;
constexpr int kClients = 64;
constexpr double kSeconds = 3;

using Clock = std::chrono::steady_clock;

// Address and port together tell the entries apart: the address is the same for all, so the port
// runs from 10000 to 10999. Calling this again with the same i but other players describes the
// same server with a new head count.
game::ServerInformation Listed(int i, int players) {
  game::ServerInformation s;
  s.address = "127.0.0.1";
  s.serverName = "Bench server " + std::to_string(i);
  s.port = 10000 + i;
  s.gameMode = i % 3;
  s.mapId = "warehouse";
  s.currentPlayers = players;
  return s;
}

// What one load run yields. A failure is a request without a response or with a status other than
// 200.
struct Result {
  double rps = 0;
  double p99ms = 0;
  long failures = 0;
};

// kClients threads, each on one keep-alive connection, send target(i) for kSeconds.
Result Load(int port, const std::function<std::string(int client, long i)>& target) {
  // Sized before the threads start, and each thread appends only to its own entry, so no lock is
  // needed.
  std::vector<std::vector<double>> latencies(kClients);
  std::atomic<long> failures{0};
  // Holds the threads back until all of them have been created, so that early ones do not measure
  // a half-loaded server.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < kClients; ++c)
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_read_timeout(10, 0);
      while (!go.load()) std::this_thread::yield();
      const auto end = Clock::now() + std::chrono::duration<double>(kSeconds);
      for (long i = 0; Clock::now() < end; ++i) {
        const auto start = Clock::now();
        auto r = client.Get(target(c, i).c_str());
        // Recorded before the status is looked at, so failed requests also count in the rate and
        // the percentile.
        latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!r || r->status != 200) ++failures;
      }
    });
  go = true;
  for (auto& t : threads) t.join();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Result r;
  r.rps = static_cast<double>(all.size()) / kSeconds;
  // Takes the sample 99 percent of the way up the sorted list: with 1,000 samples that is index
  // 990.
  r.p99ms = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
  r.failures = failures.load();
  return r;
}

// Runs the same load against whichever store it is given. It fills the list, puts the service
// behind a real HTTP server, loads the two requests one after the other and prints four figures,
// whose names end in the suffix so that the stores can be told apart.
void Measure(game::LobbyStore& store, const std::string& suffix) {
  game::LobbyService::Options o;
  o.limits.announceIntervalSeconds = 0;  // the load comes from one address
  o.limits.announcesPerMinute = 0;
  game::LobbyService service(store, o);
  const auto timestamp = static_cast<std::int32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  // Fills the list by calling the service directly, without HTTP. A refused listing is reported
  // but does not stop the run.
  for (int i = 0; i < kServers; ++i)
    if (service.Handle({game::AddServerTarget(Listed(i, i % 13), timestamp), "127.0.0.1", ""}).status != 200)
      std::fprintf(stderr, "lobby%s: listing server %d failed\n", suffix.c_str(), i);
  engine::web::HttpServer server([&](const engine::web::HttpRequest& r) {
    const game::LobbyResponse response = service.Handle({r.target, r.remoteAddress, r.forwardedFor});
    return engine::web::HttpResponse{response.status, response.body};
  });
  std::string error;
  // Port 0 lets the system choose a free port, which the clients then get from server.port().
  if (!server.Bind("127.0.0.1", 0, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  server.Start();
  {
    const auto r = httplib::Client("127.0.0.1", server.port()).Get("/get_servers");
    // Entries are separated by bars, so 999 bars mean 1,000 servers. This untimed request shows
    // that the list was full before the load began.
    const auto bars = r ? std::count(r->body.begin(), r->body.end(), '|') : 0;
    std::fprintf(stderr, "lobby%s: the list holds %ld servers in %zu bytes\n", suffix.c_str(), static_cast<long>(bars + 1),
                 r ? r->body.size() : 0);
  }
  const Result list = Load(server.port(), [](int, long) { return std::string("/get_servers"); });
  const Result add = Load(server.port(), [&](int c, long i) {
    // Each client walks the list from its own start: client 0 at entry 0, client 1 at 997, client
    // 2 at 994. The entries announced are ones already listed, so the load renews servers and does
    // not make the list longer.
    return game::AddServerTarget(Listed(static_cast<int>((c * 997 + i) % kServers), static_cast<int>(i % 13)), timestamp);
  });
  server.Stop();
  if (list.failures || add.failures)
    std::fprintf(stderr, "lobby%s: %ld list and %ld announcement requests failed\n", suffix.c_str(), list.failures,
                 add.failures);
  bench::PrintFigure("lobby.get_servers_rps" + suffix, list.rps, "per_s");
  bench::PrintFigure("lobby.add_server_rps" + suffix, add.rps, "per_s");
  bench::PrintFigure("lobby.get_servers_p99_ms" + suffix, list.p99ms, "ms");
  bench::PrintFigure("lobby.add_server_p99_ms" + suffix, add.p99ms, "ms");
}

}  // namespace

// Measures the two stores in turn. One that cannot be opened is reported on stderr and skipped,
// and the program still returns 0, so missing figures are the sign of a failure.
int main() {
  engine::LogCapture log;
  log.Silence();
  // The process id keeps runs at the same time from sharing a database file.
  const std::string dir = (std::filesystem::temp_directory_path() / ("tarnova-lobby-bench-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  std::string error;
  if (auto sqlite = game::SqliteLobbyStore::Open(dir + "/lobby.sqlite", &error)) {
    Measure(*sqlite, "");
  } else {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  // Declared outside the if, so the server outlives the store connected to it, which goes away at
  // the end of the if statement.
  testsupport::RedisServer redis;
  if (!redis.Start(dir, &error)) {
    std::fprintf(stderr, "no Redis figures: %s\n", error.c_str());
  } else if (auto store = game::RedisLobbyStore::Connect("127.0.0.1", redis.port(), &error)) {
    Measure(*store, "_redis");
  } else {
    std::fprintf(stderr, "%s\n", error.c_str());
  }
  std::filesystem::remove_all(dir);
  return 0;
}
