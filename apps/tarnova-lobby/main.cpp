// Lobby web service: server list, announcement, community link, feedback;
// and the operators' commands on the same storage.
#include <CLI/CLI.hpp>
#include <signal.h>

#include <iostream>
#include <memory>

#include "engine/core/CommandLine.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Utf8.h"
#include "engine/net/ServerQuery.h"
#include "engine/web/HttpServer.h"
#include "game/lobby/LobbyRequests.h"
#include "game/lobby/LobbyService.h"
#include "game/lobby/RedisLobbyStore.h"
#include "game/lobby/SqliteLobbyStore.h"
#include "game/persistence/DataFolder.h"
#include "game/services/WebLink.h"

namespace {

// How long the lobby waits for an announced server to answer its game port.
constexpr double kConfirmSeconds = 1.0;

// A non-empty redis takes precedence, and dataDir is then not looked at; otherwise lobby.sqlite in
// the resolved data folder is opened. Failures are logged here, so main only has to exit when it
// gets null. where receives the storage text for main's start line.
std::unique_ptr<game::LobbyStore> OpenStore(const std::string& redis, const std::string& dataDir,
                                            const engine::Settings& settings, std::string* where) {
  std::string error;
  if (!redis.empty()) {
    // The last colon separates host and port: "localhost:6379" becomes host "localhost" and port
    // 6379.
    const std::size_t colon = redis.rfind(':');
    int port = 0;
    // std::stoi throws when the text does not start with a number or the number does not fit an
    // int. Port 0 stands for both cases and for a missing colon, and the range check below turns
    // it down.
    try {
      port = colon == std::string::npos ? 0 : std::stoi(redis.substr(colon + 1));
    } catch (const std::exception&) {
      port = 0;
    }
    if (colon == std::string::npos || colon == 0 || port < 1 || port > 65535) {
      engine::Log::Error("--redis expects HOST:PORT, not '" + redis + "'");
      return nullptr;
    }
    auto store = game::RedisLobbyStore::Connect(redis.substr(0, colon), port, &error);
    if (!store) engine::Log::Error(error);
    *where = "Redis at " + redis;
    return store;
  }
  const std::string folder = game::DataFolder::Resolve(dataDir, &settings);
  if (!game::DataFolder::Check(folder, true, &error)) {
    engine::Log::Error(error);
    return nullptr;
  }
  const std::string path = folder + "/lobby.sqlite";
  auto store = game::SqliteLobbyStore::Open(path, &error);
  if (!store) engine::Log::Error(error);
  *where = path;
  return store;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"TARNOVA lobby web service"};
  // Subcommands inherit this setting when they are added, so it has to come before add_subcommand.
  // It lets the common options follow a command's name, as in "servers --redis localhost:6379".
  app.fallthrough();
  engine::CommandLine commandLine(app);
  // Marks the option as not given. The option's own range starts at 1, so a typed port cannot be
  // mistaken for it.
  int port = -1;
  std::string bind = "0.0.0.0", dataDir, redis;
  bool trustProxy = false;
  app.add_option("--port", port, "Port to listen on (default: the settings' lobby.port)")
      ->check(engine::CommandLine::IntRange(1, 65535));
  app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
  app.add_option("--data-dir", dataDir, "Folder of the SQLite database (lobby.sqlite)");
  app.add_option("--redis", redis, "Keep the state in Redis at HOST:PORT instead");
  app.add_flag("--trust-proxy", trustProxy, "Take the sender from X-Forwarded-For (behind a reverse proxy)");

  std::string language, text, link;
  CLI::App* announce = app.add_subcommand("announce", "Set the announcement shown in the menu");
  announce->add_option("--language", language, "Language name (English, ...)")->required();
  announce->add_option("TEXT", text, "The announcement")->required();
  CLI::App* setLink = app.add_subcommand("set-link", "Set the community link");
  setLink->add_option("URL", link, "An http or https link")->required();
  CLI::App* feedback = app.add_subcommand("feedback", "Print the stored feedback as JSON lines");
  CLI::App* servers = app.add_subcommand("servers", "Print the listed servers, one JSON record a line");
  // At most one command per run; with none, the program goes on to serve requests.
  app.require_subcommand(0, 1);
  if (auto code = commandLine.Parse(argc, argv)) return *code;
  const engine::Settings& settings = commandLine.settings();

  if (port < 0) port = settings.GetInt("lobby.port");
  // The option's check does not cover a port that came from the settings file, so the range is
  // tested again here.
  if (port < 1 || port > 65535) {
    engine::Log::Error("the lobby port must be 1 to 65535, not " + std::to_string(port));
    return 2;
  }
  // A subcommand converts to true when it was given on the command line. Both text checks come
  // before the store is opened, so a refused value never reaches the storage.
  if (*announce && !engine::IsValidUtf8(text)) {
    engine::Log::Error("the announcement must be valid UTF-8");
    return 2;
  }
  if (*setLink && !game::WebLink::IsWebLink(link)) {
    engine::Log::Error("the community link must be an http or https link, not '" + link + "'");
    return 2;
  }

  std::string where;
  auto store = OpenStore(redis, dataDir, settings, &where);
  if (!store) return 2;

  // Exit code 1 means the store did not take the value; 2 is used for bad arguments and for
  // storage that cannot be opened.
  if (*announce) return store->SetMessage(language, text) ? 0 : 1;
  if (*setLink) return store->SetLink(link) ? 0 : 1;
  if (*feedback) {
    // An indent of -1 keeps each entry on one line. The replace handler swaps invalid UTF-8 for
    // the replacement character; with the default handler dump would throw and cut the listing
    // short.
    for (const game::FeedbackEntry& e : store->Feedback())
      std::cout << nlohmann::json{{"at", e.at}, {"sender", e.sender}, {"text", e.text}}.dump(
                       -1, ' ', false, nlohmann::json::error_handler_t::replace)
                << "\n";
    return 0;
  }
  if (*servers) {
    using namespace std::chrono;
    const auto now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    for (const game::ServerInformation& s : store->Servers(now)) std::cout << s.ToJson() << "\n";
    return 0;
  }

  // Stop signals are taken by this thread alone (the workers never see them).
  sigset_t stopSignals;
  // New threads inherit the signal mask, so the blocking must come before server.Start. A stop
  // signal that arrives during startup stays pending until sigwait collects it.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  game::LobbyService::Options options;
  options.trustProxy = trustProxy;
  options.defaultLink = settings.GetString("lobby.community_link");
  // The server counts as confirmed when the query returns any value within kConfirmSeconds; an
  // empty optional means no.
  options.confirm = [](const std::string& address, int p) {
    return engine::net::QueryServer(address, static_cast<std::uint16_t>(p), kConfirmSeconds).has_value();
  };
  options.resolve = engine::net::ResolveIPv4;
  game::LobbyService service(*store, options);
  // The handler holds service by reference, so service has to outlive the HTTP server. Declaring
  // it first ensures that, since locals are destroyed in reverse order. Replies other than status
  // 200 go out as plain text.
  engine::web::HttpServer server([&](const engine::web::HttpRequest& r) {
    const game::LobbyResponse response = service.Handle({r.target, r.remoteAddress, r.forwardedFor});
    return engine::web::HttpResponse{response.status, response.body,
                                     response.status == 200 ? "application/json" : "text/plain"};
  });
  std::string error;
  // Binding is separate from starting, so an address or port that cannot be used ends the program
  // with code 1 before any request is served.
  if (!server.Bind(bind, port, &error)) {
    engine::Log::Error(error);
    return 1;
  }
  server.Start();
  engine::Log::Info("tarnova-lobby: listening on " + bind + ":" + std::to_string(server.port()) + ", storage " + where);
  int received = 0;
  // The main thread sleeps here for the whole life of the service and wakes when one of the two
  // blocked signals arrives.
  sigwait(&stopSignals, &received);
  engine::Log::Info(std::string("tarnova-lobby: stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
  server.Stop();
  return 0;
}
