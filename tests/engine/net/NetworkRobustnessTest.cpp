// What a peer sends never crashes the other side: malformed messages drop
// that connection, unknown objects and calls are logged and ignored.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetServer.h"
#include "engine/net/Protocol.h"
#include "engine/net/CallDeflater.h"
#include "engine/net/TransformCodec.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the head that each call message starts with: object id, index of the behaviour on that
// object, and call id. Arguments are appended by the caller; a call sent without them is enough
// where the server gives up at the lookup.
NetWriter CallBody(NetId id, std::uint8_t behaviour, std::uint32_t call) {
  NetWriter w;
  w.WriteVarU32(id);
  w.WriteU8(behaviour);
  w.WriteU32(call);
  return w;
}

// A host and two clients on the in-memory network. The waiting in SetUp ends when each client has
// its own player and three spawned objects, so a test can look up a copy of one machine's player
// on another without waiting again.
class Robustness : public ::testing::Test {
 protected:
  Robustness() : h(Net::Memory) { log.Silence(); }
  void SetUp() override {
    ASSERT_TRUE(h.StartHost());
    h.AddClient();
    h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] {
      return Harness::LocalPlayer(h.client(0)) && Harness::LocalPlayer(h.client(1)) &&
             h.client(0).net->spawnedObjects().size() == 3 && h.client(1).net->spawnedObjects().size() == 3;
    }));
    mine = Harness::LocalPlayer(h.client(0));
    other = Harness::LocalPlayer(h.client(1));
  }
  // True if a line of exactly this level contains the text. Callers that accept either a warning
  // or an error ask twice.
  bool Logged(LogLevel level, const std::string& part) const {
    for (const LogLine& l : log.lines())
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  LogCapture log;
  Harness h;
  FixturePlayer* mine = nullptr;   // client 1's own player, on client 1
  FixturePlayer* other = nullptr;  // client 2's own player, on client 2
};

// Hands packets straight to HandlePacket and compares its verdict: false for a message that breaks
// the format, true for one that is well formed, even if its content is refused and logged. As the
// verdict is taken here and not by the transport, the connection survives the bad cases and can
// send the next one.
TEST_F(Robustness, ServerJudgesEachClientMessage) {
  const ConnectionId from = h.client(0).net->clientConnectionId();
  const NetId own = mine->netId();
  const float nan = std::numeric_limits<float>::quiet_NaN();

  struct Case {
    const char* what;
    Bytes packet;
    bool wellFormed;
    const char* logged;  // part of a line that must appear, or nullptr
  };
  NetWriter setValue = CallBody(own, 0, mine->SetValue.id());
  setValue.WriteI32(5);
  NetWriter setValueLong = CallBody(own, 0, mine->SetValue.id());
  setValueLong.WriteI32(5);
  // The argument itself is valid; the byte left over after it is what makes the message malformed.
  // Ping below gets the same treatment.
  setValueLong.WriteU8(0);
  NetWriter shootNan = CallBody(own, 0, mine->Shoot.id());
  shootNan.WriteF32(nan);
  shootNan.WriteF64(1);
  shootNan.WriteBool(true);
  shootNan.WriteI32(1);
  shootNan.WriteU32(own);
  NetWriter chooseOutside = CallBody(own, 0, mine->Choose.id());
  chooseOutside.WriteI32(3);  // FixtureMode has 0 to 2
  chooseOutside.WriteI32(0);
  NetWriter slotOutside = CallBody(own, 0, mine->Choose.id());
  slotOutside.WriteI32(1);
  slotOutside.WriteI32(4);  // slots are 0 to 3
  // The highest values allowed, 2 and 3, so a range check that is off by one at the upper end
  // would show up here.
  NetWriter choose = CallBody(own, 0, mine->Choose.id());
  choose.WriteI32(2);
  choose.WriteI32(3);
  // Announce is made by the server and runs on clients. The message decodes, so it is logged and
  // ignored, not treated as malformed.
  NetWriter announce = CallBody(own, 0, mine->Announce.id());
  announce.WriteText("x");
  announce.WriteVarU32(0);
  NetWriter ping;
  ping.WriteF64(1);
  ping.WriteU8(0);
  // Magic number and fingerprint are both right; the message is refused because this connection
  // has already said hello.
  NetWriter hello;
  hello.WriteU32(kProtocolMagic);
  hello.WriteU32(h.host().net->protocolFingerprint());
  NetWriter foreignMove;
  foreignMove.WriteU16(1);
  TransformSample s;
  // Names the soldier of client 2 in a packet that is handed in as coming from client 1.
  s.id = other->netId();
  TransformCodec::Write(foreignMove, s);
  Bytes flood;
  // Every message in it is a proper Pong; going over the number allowed per frame is the sole
  // reason for refusal.
  for (int i = 0; i < kMaxMessagesPerFrame + 10; ++i) {
    Bytes ready = Frame(MsgType::Pong, [] {
      NetWriter w;
      w.WriteF64(0);
      w.WriteF64(0);
      return w;
    }());
    flood.insert(flood.end(), ready.begin(), ready.end());
  }

  const std::vector<Case> cases = {
      {"an empty packet", {}, true, nullptr},
      {"a length past the packet", {10, 0, 9}, false, nullptr},
      {"an unknown message type", Frame(static_cast<MsgType>(99), NetWriter{}), false, nullptr},
      {"a server-to-client message", Frame(MsgType::Destroy, CallBody(own, 0, 0)), false, nullptr},
      {"a truncated call", Frame(MsgType::Call, [] {
         NetWriter w;
         w.WriteU32(1);
         return w;
       }()),
       false, nullptr},
      {"a call on an unknown object", Frame(MsgType::Call, CallBody(9999, 0, 1)), true, "unknown object 9999"},
      {"an unknown call id", Frame(MsgType::Call, CallBody(own, 0, 12345)), true, "unknown command 12345"},
      {"an unknown behaviour index", Frame(MsgType::Call, CallBody(own, 7, mine->SetValue.id())), true,
       "unknown command"},
      {"a call the server makes", Frame(MsgType::Call, announce), true, "RPC Announce called on server."},
      {"a command with an extra byte", Frame(MsgType::Call, setValueLong), false, nullptr},
      {"a command with NaN", Frame(MsgType::Call, shootNan), false, nullptr},
      {"an enum argument outside its set", Frame(MsgType::Call, chooseOutside), false, nullptr},
      {"a bounded argument outside its range", Frame(MsgType::Call, slotOutside), false, nullptr},
      {"closed-set arguments at their ends", Frame(MsgType::Call, choose), true, nullptr},
      {"a second hello", Frame(MsgType::Hello, hello), false, nullptr},
      {"a ping with an extra byte", Frame(MsgType::Ping, ping), false, nullptr},
      {"moving someone else's soldier", Frame(MsgType::OwnerTransform, foreignMove), true, "which may not move it"},
      {"a flood of messages", flood, false, nullptr},
      {"a valid command", Frame(MsgType::Call, setValue), true, nullptr},
  };
  for (const Case& c : cases) {
    log.Clear();
    NetServer& server = *h.host().net->server();
    EXPECT_EQ(server.HandlePacket(from, c.packet.data(), c.packet.size()), c.wellFormed) << c.what;
    if (c.logged) {
      EXPECT_TRUE(Logged(LogLevel::Warning, c.logged) || Logged(LogLevel::Error, c.logged)) << c.what;
    }
    // Starts a new frame for the next case. Without it the messages of the flood would still count
    // against the valid command that follows.
    h.Step();
  }
  // The good messages took effect in spite of the bad ones between them: 5 from the valid command,
  // and mode 2 with slot 3 from the call at the ends of its ranges. The refused calls with mode 3
  // and slot 4 left no trace.
  EXPECT_EQ(Harness::Copy<FixturePlayer>(h.host(), own)->value, 5);
  EXPECT_EQ(Harness::Copy<FixturePlayer>(h.host(), own)->lastMode, FixtureMode::Blue);
  EXPECT_EQ(Harness::Copy<FixturePlayer>(h.host(), own)->lastSlot, 3);

  // A client cannot flood the server's log.
  h.Step(120);
  log.Clear();
  Bytes spam;
  // One hundred calls on objects 5000 to 5099, none of which exists. Each is well formed and would
  // earn a warning, yet the packet is accepted and at most 11 lines may appear. The 120 steps
  // before it give the log limit time to recover from the cases above.
  for (int i = 0; i < 100; ++i) {
    const Bytes one = Frame(MsgType::Call, CallBody(5000 + i, 0, 1));
    spam.insert(spam.end(), one.begin(), one.end());
  }
  EXPECT_TRUE(h.host().net->server()->HandlePacket(from, spam.data(), spam.size()));
  EXPECT_LE(log.CountAtLeast(LogLevel::Warning), 11);
}

// The counterpart for the receiving client: packets go into its HandlePacket as if the server had
// sent them. Unknown things are logged and skipped, while broken encodings return false.
TEST_F(Robustness, ClientJudgesEachServerMessage) {
  NetClient& client = *h.client(0).net->client();
  const NetId own = mine->netId();
  NetWriter command = CallBody(own, 0, mine->SetValue.id());
  command.WriteI32(1);
  NetWriter badMask;
  NetWriter delta;
  // Bit 40 of the change mask stands for a field that the player does not have. The client cannot
  // know how many bytes such a field takes, so it has to refuse the whole delta.
  delta.WriteVarU64(1ull << 40);
  // Object id and behaviour index share one number, with the index in the low kBehaviourBits;
  // shifting the id alone addresses behaviour 0.
  badMask.WriteVarU64(std::uint64_t{own} << kBehaviourBits);
  badMask.WriteSized(delta);
  NetWriter unknownTemplate;
  unknownTemplate.WriteU32(777);
  // The second field is the hash of the template name, as the Crate spawn below shows; this value
  // belongs to no registered template.
  unknownTemplate.WriteU32(0xDEADBEEF);
  unknownTemplate.WriteU8(0);
  for (int i = 0; i < 3; ++i) unknownTemplate.WriteF32(0);
  unknownTemplate.WriteF32(1);
  for (int i = 0; i < 3; ++i) unknownTemplate.WriteF32(0);
  unknownTemplate.WriteU8(0);
  NetWriter wrongCount;
  wrongCount.WriteU32(778);
  wrongCount.WriteU32(Fnv1a32("Crate"));
  wrongCount.WriteU8(0);
  for (int i = 0; i < 3; ++i) wrongCount.WriteF32(0);
  wrongCount.WriteF32(1);
  for (int i = 0; i < 3; ++i) wrongCount.WriteF32(0);
  // The template is known here, so the client gets as far as comparing the number of behaviours: 0
  // stated against 1 present.
  wrongCount.WriteU8(0);  // a crate has one networked behaviour
  NetWriter destroyUnknown;
  destroyUnknown.WriteU32(4242);
  // A snapshot far ahead of any received whose delta names an entry this
  // client never had (the server sends no one its own soldier).
  NetWriter unheldBase;
  unheldBase.WriteU16(30000);
  unheldBase.WriteF64(1);
  unheldBase.WriteVarU32(1);
  TransformKey key;
  // The entry is written as a difference from a base. The client holds none for its own soldier,
  // so it has nothing to apply the difference to and must refuse it instead of assuming zeros.
  TransformCodec::WriteEntry(unheldBase, 0, own, true, key, &key, 1);
  unheldBase.AlignToByte();
  // Deflated arguments that are not a deflate stream, or inflate to another
  // length than stated.
  NetWriter notDeflate = CallBody(own, 0, mine->Announce.id());
  notDeflate.WriteU8(1);
  notDeflate.WriteVarU32(5);
  notDeflate.WriteU32(0xDEADBEEF);
  NetWriter wrongLength = CallBody(own, 0, mine->Announce.id());
  {
    NetWriter args;
    args.WriteText(std::string(200, 'a'));
    args.WriteVarU32(0);
    CallDeflater deflater;
    bool restarted = false;
    ASSERT_TRUE(deflater.Compress(args.data(), args.size(), &restarted));
    wrongLength.WriteU8(1);
    // The stream inflates correctly, but the stated length is one more than the real one.
    // Inflating without an error is therefore not enough; the resulting size has to match too.
    wrongLength.WriteVarU32(static_cast<std::uint32_t>(args.size() + 1));
    wrongLength.WriteBytes(deflater.output().data(), deflater.output().size());
  }
  NetWriter countLie;
  countLie.WriteU16(30001);
  countLie.WriteF64(1);
  // Claims 1000 entries with four bytes behind the count. The client has to reject this from the
  // bytes that are there, and not trust the number.
  countLie.WriteVarU32(1000);
  countLie.WriteU32(0);

  struct Case {
    const char* what;
    Bytes packet;
    bool wellFormed;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"a command arriving on a client", Frame(MsgType::Call, command), true, "Command SetValue called on client."},
      {"a delta with an unknown bit", Frame(MsgType::State, badMask), false, nullptr},
      {"a spawn of an unknown template", Frame(MsgType::Spawn, unknownTemplate), true, "unknown template"},
      {"a spawn with the wrong behaviours", Frame(MsgType::Spawn, wrongCount), false, nullptr},
      {"a destroy of an unknown object", Frame(MsgType::Destroy, destroyUnknown), true, "unknown object 4242"},
      {"a delta against an entry the client does not hold", Frame(MsgType::Transforms, unheldBase), false, nullptr},
      {"more snapshot entries than bytes", Frame(MsgType::Transforms, countLie), false, nullptr},
      {"deflated arguments that do not inflate", Frame(MsgType::PackedCall, notDeflate), false, nullptr},
      {"deflated arguments of another length", Frame(MsgType::PackedCall, wrongLength), false, nullptr},
      {"a client-to-server message", Frame(MsgType::Ready, NetWriter{}), false, nullptr},
  };
  for (const Case& c : cases) {
    log.Clear();
    EXPECT_EQ(client.HandlePacket(c.packet.data(), c.packet.size()), c.wellFormed) << c.what;
    if (c.logged) {
      EXPECT_TRUE(Logged(LogLevel::Warning, c.logged) || Logged(LogLevel::Error, c.logged)) << c.what;
    }
  }
  // The command carried the value 1, so the 0 shows that it was not run on the client.
  EXPECT_EQ(mine->value, 0);
  EXPECT_EQ(h.client(0).world->Find("Crate"), nullptr);  // the refused spawn left nothing behind
}

TEST_F(Robustness, APeerSendingGarbageIsDroppedAndTheOthersPlayOn) {
  RawPeer raw = ConnectAndSayHello(h);
  ASSERT_NE(raw.server, 0u);
  h.Step(3);
  // Host client, two clients and the raw peer make four, so the drop to three below is the raw
  // peer alone.
  ASSERT_EQ(h.host().net->connections().size(), 4u);
  // The first two bytes announce far more data than the three that follow.
  raw.Send({0xFF, 0xFF, 0x01, 0x02, 0x03});
  ASSERT_TRUE(h.RunUntil([&] { return h.host().net->connections().size() == 3; }));
  EXPECT_TRUE(Logged(LogLevel::Warning, "it sent a cut-off message"));

  mine->SetValue(11);
  // The command runs on the server, and kills is read on the client, so the value 11 has made the
  // full round trip after the drop.
  ASSERT_TRUE(h.RunUntil([&] { return mine->kills.get() == 11; }));
  EXPECT_TRUE(h.client(1).net->isClientConnected());
}

TEST_F(Robustness, AnOutOfSetArgumentDropsOnlyTheConnectionThatSentIt) {
  // Looked up on the host in advance; the second client stays connected, so its player there
  // remains valid after the first one is dropped.
  FixturePlayer* otherOnHost = Harness::Copy<FixturePlayer>(h.host(), other->netId());
  // The sending side lets the value 7 through, so the server's decoder is what enforces the range
  // 0 to 2.
  mine->Choose(static_cast<FixtureMode>(7), 1);  // a client built with a wider set
  ASSERT_TRUE(h.RunUntil([&] { return !h.client(0).net->isClientActive(); }));
  EXPECT_TRUE(Logged(LogLevel::Warning, "it sent a malformed Call message"));
  other->Choose(FixtureMode::Green, 2);
  ASSERT_TRUE(h.RunUntil([&] { return otherOnHost->lastSlot == 2; }));
  EXPECT_EQ(otherOnHost->lastMode, FixtureMode::Green);
  EXPECT_TRUE(h.client(1).net->isClientConnected());
}

TEST_F(Robustness, CallsOnTheWrongSideLogTheGuardLines) {
  // A call made on a client, a command made where no client runs.
  FixturePlayer* copyOfOther = Harness::Copy<FixturePlayer>(h.client(0), other->netId());
  // PointAt may be called only where the server is active, and this copy lives on a client. The
  // call returns after logging its full signature.
  copyOfOther->PointAt(nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Server] function 'netfixture::FixturePlayer.PointAt(ref<netfixture::FixtureSoldier>)' "
                           "called when server was not active"));
  // Poke needs an active client in the process. All of them have to stop, including the host's
  // own, before the second guard can be seen; the server keeps running and can still spawn the
  // crate.
  h.client(0).net->StopClient();
  h.client(1).net->StopClient();
  h.host().net->StopClient();  // the host becomes a dedicated server
  GameObject* crate = h.host().net->Instantiate("Crate");
  h.host().net->Spawn(*crate);
  crate->GetComponent<FixtureSoldier>()->Poke();
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "[Client] function 'netfixture::FixtureSoldier.Poke()' called when client was not active"));
}

}  // namespace
