// Raw datagrams into a listening ENet transport, as an attacker sends them.
// The input is a run of datagrams, each led by one control byte:
//   bits 0-1  which of four sockets sends it (127.0.0.1 to 127.0.0.4)
//   bits 2-3  0: empty, 1: oversized (5000 bytes), 2: the next byte is its
//             length, 3: the next byte is its length in 16-byte units
//   bit 4     its first two bytes name the peer and session the server last
//             answered that socket with, so the rest reaches a connection
//             past the handshake (acknowledgements, data, disconnects)
// After each datagram the transport is polled empty and the replies read.
// Whatever arrives, the transport must neither crash, nor trip a sanitizer,
// nor hand out more connections than it has slots.
#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "tests/support/RawUdp.h"

namespace {

using namespace engine;
using namespace engine::net;

constexpr int kMaxPeers = 4;

struct Sender {
  std::unique_ptr<rawudp::Socket> socket;
  std::uint16_t header = 0x0FFF;  // peer id and session of the last answer
};

struct Setup {
  LogCapture log;
  std::unique_ptr<EnetTransport> transport;
  std::array<Sender, 4> senders;
  std::unordered_set<PeerId> connected;
  int inputs = 0;

  Setup() {
    log.Silence();
    Reset();
    for (int i = 0; i < 4; ++i) senders[static_cast<size_t>(i)].socket =
        std::make_unique<rawudp::Socket>("127.0.0." + std::to_string(i + 1));
  }
  void Reset() {
    transport.reset();
    connected.clear();
    std::string error;
    transport = EnetTransport::Listen("127.0.0.1", 0, kMaxPeers, &error);
  }
  void Drain() {
    TransportEvent ev;
    while (transport->Poll(ev)) {
      if (ev.type == TransportEvent::Type::Connected) connected.insert(ev.peer);
      if (ev.type == TransportEvent::Type::Disconnected) connected.erase(ev.peer);
      if (connected.size() > kMaxPeers + UnverifiedLimits{}.total) __builtin_trap();
    }
    transport->Flush();
  }
  // Remembers the peer id and session of the server's latest verify-connect.
  void ReadReplies() {
    std::uint8_t buffer[4096];
    for (Sender& s : senders) {
      int fd = s.socket->fd();
      for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0) break;
        const std::size_t at = (n >= 2 && (buffer[0] & 0x80)) ? 4 : 2;
        if (static_cast<std::size_t>(n) >= at + 8 && (buffer[at] & 0x0F) == 3)
          s.header = static_cast<std::uint16_t>(((buffer[at + 4] << 8 | buffer[at + 5]) & 0x0FFF) |
                                                ((buffer[at + 7] & 3) << 12));
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Setup s;  // one transport for the whole run, remade now and then
  if (++s.inputs % 20000 == 0) s.Reset();
  if (!s.transport) return 0;
  s.log.Clear();
  std::size_t i = 0;
  std::vector<std::uint8_t> datagram;
  while (i < size) {
    const std::uint8_t control = data[i++];
    Sender& from = s.senders[control & 3];
    const int kind = (control >> 2) & 3;
    datagram.clear();
    if (kind == 1) {
      datagram.assign(5000, 0xEE);
    } else if (kind >= 2 && i < size) {
      std::size_t length = data[i++] * (kind == 3 ? 16u : 1u);
      if (length > size - i) length = size - i;
      datagram.assign(data + i, data + i + length);
      i += length;
    }
    if ((control & 0x10) && datagram.size() >= 2) {
      datagram[0] = static_cast<std::uint8_t>((datagram[0] & 0xC0) | (from.header >> 8));
      datagram[1] = static_cast<std::uint8_t>(from.header);
    }
    from.socket->SendTo(s.transport->port(), datagram);
    s.Drain();
    s.ReadReplies();
  }
  return 0;
}
