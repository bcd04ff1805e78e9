// Every closed connection says why, on both sides: the server's log names
// the reason (left, timed out, kicked, which malformed message, a missed
// handshake deadline) and a dropped client shows it to the player.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/NetServer.h"
#include "engine/net/Protocol.h"
#include "engine/net/NetProtocol.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The opening message of a client: the magic number, then the fingerprint of this build's
// protocol. The server compares the fingerprint with its own, so a raw peer has to send the real
// one to get past the handshake.
Bytes Hello() {
  NetWriter w;
  w.WriteU32(kProtocolMagic);
  w.WriteU32(NetProtocol::Fingerprint());
  return Frame(MsgType::Hello, w);
}

// The log capture belongs to the fixture and the Harness to each test body, so the capture
// outlives the harness and also takes what is logged while that shuts down.
class Disconnects : public ::testing::Test {
 protected:
  // Captured lines stay off the output unless NET_TEST_LOG is set in the environment, which helps
  // when a test fails.
  Disconnects() { log.Silence(getenv("NET_TEST_LOG") == nullptr); }
  // Counts lines of exactly this level; a matching line at another level does not count. Tests
  // compare the number, so a reason logged twice fails as well as one not logged.
  int Logged(LogLevel level, const std::string& part) const {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.level == level && l.text.find(part) != std::string::npos;
    return n;
  }
  // A bare peer on the in-memory network, connected to the server.
  struct RawPeer {
    std::unique_ptr<Transport> transport;
    // Zero until Poll sees the Connected event; Raw waits for that change, and Send needs the id.
    PeerId server = 0;
    bool disconnected = false;
    // Has no meaning until disconnected is true. The tests expect other reasons than this initial
    // one, so an event that never arrived cannot pass for the right answer.
    DisconnectReason reason = DisconnectReason::TimedOut;
    void Send(const Bytes& b) {
      transport->Send(server, Channel::Reliable, b.data(), b.size());
      transport->Flush();
    }
    void Poll() {
      TransportEvent ev;
      while (transport->Poll(ev)) {
        if (ev.type == TransportEvent::Type::Connected) server = ev.peer;
        if (ev.type == TransportEvent::Type::Disconnected) {
          disconnected = true;
          reason = ev.reason;
        }
      }
    }
  };
  // Runs the harness until the peer is connected. If the wait gives out, the peer comes back with
  // server still 0. The clock callback keeps a reference to the harness, which must outlive the
  // peer.
  RawPeer Raw(Harness& h) {
    RawPeer p;
    p.transport = h.memory().Connect(h.host().net->boundPort(), [&h] { return h.host().world->time().time; });
    h.RunUntil([&] {
      p.Poll();
      return p.server != 0;
    });
    return p;
  }

  LogCapture log;
};

TEST_F(Disconnects, AConnectionThatMissesTheHandshakeDeadlineLosesItsSlot) {
  struct Case {
    const char* what;
    bool hello;
    const char* logged;
  };
  for (const Case& c : {Case{"says hello, never asks for the world", true, "it did not ask for the world within 5 s"},
                        Case{"says nothing", false, "it did not say hello within 5 s"}}) {
    SCOPED_TRACE(c.what);
    // The counts below expect exactly one line per case, so the lines of the case before must go.
    log.Clear();
    Harness h(Net::Memory);
    // With a single slot, a connection that holds it without finishing the handshake shuts out
    // everyone else, which makes the release of the slot visible.
    h.host().net->maxConnections = 1;
    ASSERT_TRUE(h.StartServer());
    RawPeer squatter = Raw(h);
    if (c.hello) {
      squatter.Send(Hello());
      ASSERT_TRUE(h.RunUntil([&] { return Logged(LogLevel::Info, ") connected") == 1; }));
      // It holds the only player slot.
      Machine& refused = h.AddClient();
      ASSERT_TRUE(h.RunUntil([&] {
        squatter.Poll();
        return !refused.net->isClientActive();
      }));
      EXPECT_EQ(refused.net->lastError(), "The server is full.");
    }
    // The squatter is polled on each frame, since its reason arrives as an event on its own
    // transport. The 360 frames are 6 s at 60 a second, one second more than the 5 s deadline.
    ASSERT_TRUE(h.RunUntil([&] {
      squatter.Poll();
      return squatter.disconnected;
    }, 60 * 6));
    EXPECT_EQ(squatter.reason, DisconnectReason::Handshake);
    EXPECT_EQ(Logged(LogLevel::Warning, c.logged), 1);
    // A new client getting its player proves that the slot was given back, not just that the
    // connection was closed.
    Machine& player = h.AddClient();
    EXPECT_TRUE(h.RunUntil([&] { return Harness::LocalPlayer(player) != nullptr; }));
  }
}

TEST_F(Disconnects, BothSidesSayWhyAConnectionClosed) {
  Harness h(Net::Memory);
  ASSERT_TRUE(h.StartServer());
  Machine& leaver = h.AddClient();
  Machine& kicked = h.AddClient();
  Machine& stays = h.AddClient();
  ASSERT_TRUE(h.RunUntil([&] {
    return Harness::LocalPlayer(leaver) && Harness::LocalPlayer(kicked) && Harness::LocalPlayer(stays);
  }));
  // Read before StopClient, which ends the connection that the id belongs to.
  const std::string leaverId = std::to_string(leaver.net->clientConnectionId());
  leaver.net->StopClient();
  // The reason text goes to the server's log; the removed player sees a general sentence instead.
  h.host().net->Kick(kicked.net->clientConnectionId(), "team killing");
  ASSERT_TRUE(h.RunUntil([&] { return !kicked.net->isClientActive(); }));
  EXPECT_EQ(kicked.net->lastError(), "The server removed you from the match.");
  EXPECT_EQ(kicked.net->lastDisconnectReason(), DisconnectReason::Kicked);
  EXPECT_EQ(Logged(LogLevel::Warning, ": kicked: team killing"), 1);
  EXPECT_EQ(Logged(LogLevel::Info, "client connection " + leaverId + " (memory:"), 2);  // connected, then left
  // Exactly one, so the kicked client is not also logged as having left.
  EXPECT_EQ(Logged(LogLevel::Info, ") left"), 1);

  // A peer whose command does not decode is told, and the log names the message.
  RawPeer bad = Raw(h);
  bad.Send(Hello());
  // Lets the server take the hello first, so the next message is judged as a call and not as a
  // breach of the handshake.
  h.Step(2);
  NetWriter call;
  // Four bytes where a call needs at least six: an object id, a behaviour index and a four-byte
  // call id. Decoding runs out inside the call id.
  call.WriteU32(1);
  bad.Send(Frame(MsgType::Call, call));
  ASSERT_TRUE(h.RunUntil([&] {
    bad.Poll();
    return bad.disconnected;
  }));
  EXPECT_EQ(bad.reason, DisconnectReason::Malformed);
  EXPECT_EQ(Logged(LogLevel::Warning, "it sent a malformed Call message"), 1);

  h.host().net->StopServer();
  ASSERT_TRUE(h.RunUntil([&] { return !stays.net->isClientActive(); }));
  EXPECT_EQ(stays.net->lastError(), "The server stopped.");
}

TEST_F(Disconnects, APlayerWhoStopsAnsweringIsLoggedAsTimedOut) {
  Harness h(Net::Enet);
  ASSERT_TRUE(h.StartServer());
  std::string error;
  auto silent = EnetTransport::Connect("127.0.0.1", h.host().net->boundPort(), &error);
  ASSERT_TRUE(silent) << error;
  TransportEvent ev;
  ASSERT_TRUE(h.RunUntil([&] { return silent->Poll(ev) && ev.type == TransportEvent::Type::Connected; }));
  // Hello and Ready travel as two frames in one packet, so the peer completes its part of the
  // handshake with a single send.
  Bytes join = Hello();
  const Bytes ready = Frame(MsgType::Ready, NetWriter{});
  join.insert(join.end(), ready.begin(), ready.end());
  silent->Send(ev.peer, Channel::Reliable, join.data(), join.size());
  silent->Flush();
  ASSERT_TRUE(h.RunUntil([&] { return Logged(LogLevel::Info, ") connected") == 1; }));
  // From now on it neither reads nor acknowledges anything.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // ENet measures its timeout in real time, so the loop sleeps between frames and is bounded by
  // the clock instead of a frame count.
  while (Logged(LogLevel::Info, ") timed out") == 0 && std::chrono::steady_clock::now() < until) {
    h.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(Logged(LogLevel::Info, ") timed out"), 1);
}

}  // namespace
