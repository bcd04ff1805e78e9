// The framing of messages and the head of a call: one writer and one
// reader each, and what broken framing does to a packet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/CallHeader.h"
#include "engine/net/PacketReader.h"
#include "engine/net/PacketWriter.h"

using namespace engine;
using namespace engine::net;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WireFormat, ACallHeaderAndItsArgumentsRoundTripInsideAFramedMessage) {
  NetWriter args;
  args.WriteI32(-7);
  args.WriteText("ak47");
  // The three values differ in every field, so a header that swapped two of them would not compare
  // equal.
  const CallHeader sent{0xA1B2C3D4u, 31, 0x01020304u};
  PacketWriter p;
  sent.Write(p.Begin(MsgType::Call), args);
  ASSERT_TRUE(p.End());
  // A second frame right behind the call shows that the first body ends at its own frame: AtEnd
  // must hold there although more bytes follow.
  p.Begin(MsgType::Ready);
  ASSERT_TRUE(p.End());

  PacketReader r(p.buffer().data(), p.buffer().size());
  MsgType type;
  NetReader body;
  ASSERT_TRUE(r.Next(type, body));
  EXPECT_EQ(type, MsgType::Call);
  CallHeader got;
  ASSERT_TRUE(CallHeader::Read(body, got));
  EXPECT_EQ(got.object, sent.object);
  EXPECT_EQ(got.behaviour, sent.behaviour);
  EXPECT_EQ(got.call, sent.call);
  EXPECT_EQ(body.ReadI32(), -7);
  EXPECT_EQ(body.ReadText(), "ak47");
  EXPECT_TRUE(body.AtEnd());
  ASSERT_TRUE(r.Next(type, body));
  EXPECT_EQ(type, MsgType::Ready);
  EXPECT_TRUE(body.AtEnd());
  // Next returns false both at a proper end and on broken framing; ok() tells the two apart.
  EXPECT_FALSE(r.Next(type, body));
  EXPECT_TRUE(r.ok());

  // A header cut short does not read.
  NetWriter cut;
  // Five bytes hold the object id and one byte more, too few for the remaining fields.
  cut.WriteU32(1);
  cut.WriteU8(0);
  NetReader short_(cut.bytes());
  EXPECT_FALSE(CallHeader::Read(short_, got));
}

TEST(WireFormat, BrokenFramingBreaksThePacketAfterTheGoodMessages) {
  // The length counts the type byte and the body but not itself: 1 + 8 = 9, in a packet of 11
  // bytes.
  const Bytes ping = {9, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0};  // one Ping message
  struct Case {
    const char* what;
    Bytes tail;  // after one good message
    bool ok;
  } cases[] = {
      {"nothing more", {}, true},
      {"a second good message", ping, true},
      {"a lone length byte", {5}, false},
      {"a length past the end", {4, 0, 12, 0}, false},
      {"an empty frame without a type", {0, 0}, false},
      {"a frame of only a type", {1, 0, 4}, true},
  };
  for (const Case& c : cases) {
    Bytes packet = ping;
    packet.insert(packet.end(), c.tail.begin(), c.tail.end());
    PacketReader r(packet.data(), packet.size());
    MsgType type;
    NetReader body;
    int messages = 0;
    while (r.Next(type, body)) ++messages;
    // Asked only after the loop, since the reader meets the broken tail when Next gets to it. The
    // good message before it has been handed out by then and still counts.
    EXPECT_EQ(r.ok(), c.ok) << c.what;
    EXPECT_GE(messages, 1) << c.what;
  }
}

TEST(WireFormat, ALengthThatDoesNotFitIsRefusedAndTheMessageDropped) {
  LogCapture log;
  log.Silence();
  NetWriter w;
  const std::size_t at = w.BeginLength();
  const std::string big(70000, 'x');
  w.WriteBytes(big.data(), big.size());
  // 70000 is above 65535, the most a two-byte length can state.
  EXPECT_FALSE(w.EndLength(at));

  PacketWriter p;
  p.Begin(MsgType::Ready);
  ASSERT_TRUE(p.End());
  // End must take the writer back to this size, removing the refused frame whole.
  const std::size_t before = p.size();
  p.Begin(MsgType::Call).WriteBytes(big.data(), big.size());
  EXPECT_FALSE(p.End());
  EXPECT_EQ(p.size(), before);  // the message before it stays whole
  // The count includes the type byte: 70000 + 1.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "network message of 70001 bytes is too long; not sent"));

  // Entries added to one message: one too long for it goes alone, and the
  // message reads back with the entries before it.
  p.Continue(MsgType::State, 1024).WriteU8(7);
  ASSERT_TRUE(p.End());
  // Continuing with the same type adds to the State message already there, so 7 and 8 come back in
  // one body.
  p.Continue(MsgType::State, 1024).WriteU8(8);
  ASSERT_TRUE(p.End());
  p.Continue(MsgType::State, 1024).WriteBytes(big.data(), big.size());
  EXPECT_FALSE(p.End());
  // The writer must stay usable after a refusal, and this frame must start right after the two
  // entries kept.
  p.Begin(MsgType::Ready);
  ASSERT_TRUE(p.End());
  PacketReader r(p.buffer().data(), p.size());
  MsgType type;
  NetReader body;
  // This is the Ready written before the refused call, which must have left no frame in between.
  ASSERT_TRUE(r.Next(type, body) && type == MsgType::Ready);
  ASSERT_TRUE(r.Next(type, body));
  EXPECT_EQ(type, MsgType::State);
  EXPECT_EQ(body.ReadU8(), 7);
  EXPECT_EQ(body.ReadU8(), 8);
  EXPECT_TRUE(body.AtEnd());
  ASSERT_TRUE(r.Next(type, body));
  EXPECT_EQ(type, MsgType::Ready);
  EXPECT_FALSE(r.Next(type, body));
  EXPECT_TRUE(r.ok());
}

}  // namespace
