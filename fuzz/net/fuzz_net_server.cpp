// Arbitrary bytes as packets from clients to a host: from a connection that
// passed the handshake and owns a player (first byte even), and from one that
// has not (first byte odd). Whatever arrives, the server must neither crash,
// nor trip a sanitizer, nor grow without bound.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "engine/net/NetServer.h"
#include "tests/support/NetFixture.h"

namespace {

using namespace engine;
using namespace engine::net;

struct Setup {
  LogCapture log;
  std::unique_ptr<netfixture::Harness> h;
  std::unique_ptr<Transport> raw;  // a peer that only connected
  ConnectionId player = kNoConnection;
  int inputs = 0;

  Setup() {
    log.Silence();
    Reset();
  }
  void Reset() {
    raw.reset();
    h = std::make_unique<netfixture::Harness>(netfixture::Net::Memory);
    h->StartHost();
    h->AddClient();
    h->RunUntil([&] { return h->client(0).net->spawnedObjects().size() == 2; }, 600);
    GameObject* crate = h->host().net->Instantiate("Crate");
    h->host().net->Spawn(*crate, h->client(0).net->clientConnectionId());
    player = h->client(0).net->clientConnectionId();
    h->Step(5);
  }
  ConnectionId RawConnection() {
    NetServer& server = *h->host().net->server();
    for (NetworkConnection* c : server.connections())
      if (c->id() != player && !c->isLocal()) return c->id();
    raw = h->memory().Connect(h->host().net->boundPort(), [this] { return h->host().world->time().time; });
    h->Step(2);
    for (NetworkConnection* c : server.connections())
      if (c->id() != player && !c->isLocal()) return c->id();
    return kNoConnection;
  }
};

Setup& S() {
  static Setup setup;
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup& s = S();
  if (++s.inputs % 5000 == 0 || !s.h->host().net->connection(s.player)) s.Reset();
  s.log.Clear();
  if (size == 0) return 0;
  const bool fresh = data[0] & 1;
  const ConnectionId target = fresh ? s.RawConnection() : s.player;
  if (target == kNoConnection) return 0;
  s.h->host().net->server()->HandlePacket(target, data + 1, size - 1);
  s.h->Step();
  return 0;
}
