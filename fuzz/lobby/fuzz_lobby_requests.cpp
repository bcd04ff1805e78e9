// Arbitrary request targets, senders and forwarded-for headers against the
// lobby's request handling on an in-memory store. The first byte picks the
// proxy mode, whether announced servers answer, and the clock's step.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/lobby/LobbyService.h"
#include "game/lobby/SqliteLobbyStore.h"

namespace {

struct Setup {
  engine::LogCapture log;
  std::unique_ptr<game::SqliteLobbyStore> store;
  std::int64_t now = 1'800'000'000'000;
  bool answers = false;
  std::unique_ptr<game::LobbyService> plain, proxied;
  int inputs = 0;

  Setup() {
    log.Silence();
    Reset();
  }
  void Reset() {
    std::string error;
    store = game::SqliteLobbyStore::Open(":memory:", &error);
    game::LobbyService::Options o;
    o.limits.maxServers = 50;
    o.clock = [this] { return now; };
    o.confirm = [this](const std::string&, int) { return answers; };
    o.resolve = [](const std::string& host) {
      return host == "localhost" ? std::vector<std::string>{"127.0.0.1"} : std::vector<std::string>{};
    };
    o.defaultLink = "https://example.invalid/chat";
    plain = std::make_unique<game::LobbyService>(*store, o);
    o.trustProxy = true;
    proxied = std::make_unique<game::LobbyService>(*store, o);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup setup;
  if (++setup.inputs % 5000 == 0) setup.Reset();
  setup.log.Clear();
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  setup.answers = mode & 1;
  setup.now += (mode >> 4) * 700;
  // The rest: target, then optionally "\n" sender "\n" forwarded-for.
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  game::LobbyRequest request;
  const std::size_t a = rest.find('\n');
  request.target = rest.substr(0, a);
  request.sender = "127.0.0.1";
  if (a != std::string::npos) {
    const std::size_t b = rest.find('\n', a + 1);
    request.sender = rest.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    if (b != std::string::npos) request.forwardedFor = rest.substr(b + 1);
  }
  game::LobbyService& service = (mode & 2) ? *setup.proxied : *setup.plain;
  const game::LobbyResponse r = service.Handle(request);
  if (r.status < 100 || r.status > 599) __builtin_trap();
  // Whatever was stored, the list still reads back.
  if (mode & 4) {
    std::string error;
    const game::LobbyResponse list = service.Handle({"/get_servers", "127.0.0.1", ""});
    if (!game::ReadServerList(list.body, &error)) __builtin_trap();
  }
  return 0;
}
