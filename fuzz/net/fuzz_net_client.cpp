// Arbitrary bytes as packets from the server to a connected client that
// sees a host, its own player and a crate.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Log.h"
#include "engine/net/NetClient.h"
#include "tests/support/NetFixture.h"

namespace {

using namespace engine;
using namespace engine::net;

struct Setup {
  LogCapture log;
  std::unique_ptr<netfixture::Harness> h;
  int inputs = 0;

  Setup() {
    log.Silence();
    Reset();
  }
  void Reset() {
    h = std::make_unique<netfixture::Harness>(netfixture::Net::Memory);
    h->StartHost();
    h->AddClient();
    GameObject* crate = h->host().net->Instantiate("Crate");
    h->host().net->Spawn(*crate);
    h->RunUntil([&] { return h->client(0).net->spawnedObjects().size() == 3; }, 600);
  }
};

Setup& S() {
  static Setup setup;
  return setup;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup& s = S();
  NetworkManager& net = *s.h->client(0).net;
  // Spawned garbage accumulates in the world; start over now and then.
  if (++s.inputs % 2000 == 0 || !net.client() || s.h->client(0).world->objectCount() > 300) s.Reset();
  s.log.Clear();
  NetClient* client = s.h->client(0).net->client();
  if (!client) return 0;
  client->HandlePacket(data, size);
  s.h->client(0).world->Step(netfixture::Harness::kFrame);
  return 0;
}
