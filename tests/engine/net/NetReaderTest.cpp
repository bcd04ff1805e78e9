/*
 * Tests the byte format shared by NetWriter and NetReader. Round trips write values in one order
 * and read them back in the same order, since the stream does not name its fields, and then ask
 * AtEnd whether all was consumed. Malformed input is fed to the reader directly and must leave it
 * in a failed state that later reads cannot clear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "engine/net/NetReader.h"
#include "engine/net/NetWriter.h"

using engine::net::NetReader;
using engine::net::NetWriter;

TEST(NetReader, RoundTripsEveryTypeIncludingPackedBits) {
  NetWriter w;
  w.WriteU8(200);
  w.WriteBits(5, 3);
  // The two packed fields take 3 + 17 = 20 bits, so the u16 after them follows a byte that is half
  // used; writer and reader must treat the 4 spare bits alike.
  w.WriteBits(0x1FFFF, 17);
  w.WriteU16(65000);
  w.WriteI32(-123456);
  w.WriteU64(0x0123456789ABCDEFull);
  w.WriteF32(1.5f);
  w.WriteF64(-2.25);
  w.WriteBool(true);
  w.WriteVarU32(300);
  // A varint carries 7 bits per byte, so 300 takes two bytes and the largest value takes all five.
  w.WriteVarU32(0xFFFFFFFFu);
  w.WriteText("h\xC3\xA9llo");

  NetReader r(w.bytes());
  EXPECT_EQ(r.ReadU8(), 200);
  EXPECT_EQ(r.ReadBits(3), 5u);
  EXPECT_EQ(r.ReadBits(17), 0x1FFFFu);
  EXPECT_EQ(r.ReadU16(), 65000);
  EXPECT_EQ(r.ReadI32(), -123456);
  EXPECT_EQ(r.ReadU64(), 0x0123456789ABCDEFull);
  EXPECT_EQ(r.ReadF32(), 1.5f);
  EXPECT_EQ(r.ReadF64(), -2.25);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadVarU32(), 300u);
  EXPECT_EQ(r.ReadVarU32(), 0xFFFFFFFFu);
  EXPECT_EQ(r.ReadText(), "h\xC3\xA9llo");
  EXPECT_TRUE(r.AtEnd());
}

// Runs of packed fields of every width, values carrying bits above their
// width, between whole values: each reads back as its low bits.
TEST(NetReader, PackedBitsOfEveryWidthRoundTrip) {
  NetWriter w;
  std::vector<std::pair<std::uint32_t, int>> fields;
  std::uint32_t x = 0x9E3779B9u;
  for (int i = 0; i < 300; ++i) {
    x = x * 1664525u + 1013904223u;
    // Widths run from 1 to 32. They come from bit 7 and up because the lowest bits of such a
    // generator repeat after a few steps.
    fields.push_back({x, 1 + static_cast<int>((x >> 7) % 32)});
  }
  std::size_t at = 0;
  for (int run = 0; run < 3; ++run) {
    w.WriteU8(0xA5);
    for (std::size_t i = at; i < at + 100; ++i) w.WriteBits(fields[i].first, fields[i].second);
    at += 100;
  }
  NetReader r(w.bytes());
  at = 0;
  for (int run = 0; run < 3; ++run) {
    EXPECT_EQ(r.ReadU8(), 0xA5);
    for (std::size_t i = at; i < at + 100; ++i) {
      const auto [value, bits] = fields[i];
      // Shifting a 32-bit value by 32 is undefined, so the full width has its own mask. For 5 bits
      // the mask is 32 - 1 = 31.
      const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
      ASSERT_EQ(r.ReadBits(bits), value & mask) << "field " << i << " of " << bits << " bits";
    }
    // Skips the unused bits of the last byte in the run; after the last run this is what lets
    // AtEnd hold.
    r.AlignToByte();
    at += 100;
  }
  EXPECT_TRUE(r.AtEnd());
}

// Each input must fail to decode, and the failure must stick.
TEST(NetReader, RejectsMalformedInputAndStaysFailed) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::function<void(NetReader&)> read;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<std::uint8_t> nanBytes(4);
  std::memcpy(nanBytes.data(), &nan, 4);
  // Some limits in numbers: five varint bytes hold 35 bits, so the fifth may use just 4 of its 7
  // and 0x7F is too much. The length FF FF 03 is 127 + 127 * 128 + 3 * 16384 = 65535, with one
  // byte behind it. C0 AF spells "/" in two bytes, and ED A0 80 is the surrogate U+D800.
  const std::vector<Case> cases = {
      {"u32 past the end", {1, 2, 3}, [](NetReader& r) { r.ReadU32(); }},
      {"bits past the end", {0xFF}, [](NetReader& r) { r.ReadBits(9); }},
      {"bool other than 0 or 1", {2}, [](NetReader& r) { r.ReadBool(); }},
      {"varint longer than 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, [](NetReader& r) { r.ReadVarU32(); }},
      {"varint without end", {0x80, 0x80}, [](NetReader& r) { r.ReadVarU32(); }},
      {"text longer than its limit", {5, 'a', 'b', 'c', 'd', 'e'}, [](NetReader& r) { r.ReadText(4); }},
      {"text length past the end", {0xFF, 0xFF, 0x03, 'a'}, [](NetReader& r) { r.ReadText(); }},
      {"text of invalid UTF-8", {2, 0xC3, 0x28}, [](NetReader& r) { r.ReadText(); }},
      {"text with an overlong form", {2, 0xC0, 0xAF}, [](NetReader& r) { r.ReadText(); }},
      {"text with a surrogate", {3, 0xED, 0xA0, 0x80}, [](NetReader& r) { r.ReadText(); }},
      {"text cut inside a character", {2, 0xE2, 0x82}, [](NetReader& r) { r.ReadText(); }},
      {"NaN where refused", nanBytes,
       [](NetReader& r) {
         // Refusing NaN and infinity has to be switched on; the next test reads an infinity with
         // the default.
         r.SetRejectNonFinite(true);
         r.ReadF32();
       }},
      {"sub reader longer than the rest", {1, 2}, [](NetReader& r) { r.ReadSub(3); }},
  };
  for (const Case& c : cases) {
    NetReader r(c.bytes);
    c.read(r);
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_EQ(r.ReadU8(), 0) << c.what;  // sticky: later reads yield nothing
    // A failed reader is not at its end even when no bytes are left, so a caller that checks AtEnd
    // alone still notices the failure.
    EXPECT_FALSE(r.AtEnd()) << c.what;
  }
}

TEST(NetReader, AcceptsNonFiniteWhereAllowedAndFourByteUtf8) {
  NetWriter w;
  w.WriteF64(std::numeric_limits<double>::infinity());
  w.WriteText("\xF0\x9F\x98\x80");
  NetReader r(w.bytes());
  EXPECT_TRUE(std::isinf(r.ReadF64()));
  EXPECT_EQ(r.ReadText(), "\xF0\x9F\x98\x80");
  EXPECT_TRUE(r.AtEnd());
}
