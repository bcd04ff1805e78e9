// Broken input never crashes, hangs or over-allocates: it is rejected with an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/serial/ByteWriter.h"
#include "engine/serial/NrbfReader.h"
#include "tests/support/TestPaths.h"

namespace engine::serial {
namespace {

// Gives no bytes when the directory or the file is absent; callers treat that as a skip.
std::vector<std::uint8_t> Fixture(const std::string& name) {
  const std::string dir = testsupport::SharedFixturesDir();
  if (dir.empty()) return {};
  std::ifstream in(dir + "/nrbf/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Also requires that each rejection comes with a message, so the callers need to check only the
// result.
bool Reads(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr) {
  NrbfGraph g;
  std::string e;
  const bool ok = NrbfReader::Read(bytes, g, &e);
  if (!ok) {
    EXPECT_FALSE(e.empty());
  }
  if (error) *error = e;
  return ok;
}

// Header, then `body`, then the message end.
std::vector<std::uint8_t> Stream(const std::function<void(ByteWriter&)>& body, bool end = true) {
  ByteWriter w;
  // The header takes 17 bytes: the record type, then root id 1, header id -1 and version 1.0.
  // Bodies therefore give id 1 to the object meant as the root.
  w.U8(0);
  w.I32(1);
  w.I32(-1);
  w.I32(1);
  w.I32(0);
  body(w);
  if (end) w.U8(11);
  return w.bytes();
}

TEST(NrbfMalformed, EveryTruncationAndBitFlipOfRealStreamsIsHandled) {
  for (const char* name : {"gen_mono68_prefs_filled.bin", "gen_mono68_savedata.bin", "tvarney_string_array.dat"}) {
    const auto bytes = Fixture(name);
    if (bytes.empty()) GTEST_SKIP() << "shared fixtures absent";
    ASSERT_TRUE(Reads(bytes)) << name;
    // Covers each proper prefix, from no bytes at all to all but the last one. None may be
    // accepted, since even the longest lacks the message end.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      EXPECT_FALSE(Reads(cut)) << name << " cut at " << n;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      auto flipped = bytes;
      // Flips one bit per byte and moves through the bit positions: bit 0 in byte 0, bit 1 in byte
      // 1, and bit 0 again in byte 8.
      flipped[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
      Reads(flipped);  // either outcome is fine; the sanitizers watch the rest
    }
  }
}

struct BadCase {
  const char* name;
  std::function<void(ByteWriter&)> body;
};

TEST(NrbfMalformed, RejectsImpossibleClaims) {
  const std::vector<BadCase> cases = {
      {"primitive array longer than the data",
       [](ByteWriter& w) {
         // Claims 2147483647 Int32 values, over 8 GB, with no data behind them. The length must be
         // checked before memory is reserved.
         w.U8(15), w.I32(1), w.I32(0x7FFFFFFF), w.U8(8);
       }},
      {"object array filled by one huge null run",
       [](ByteWriter& w) {
         // Array length and null run agree here, so a few bytes would unfold into two billion
         // entries; checking the run against the array is not enough.
         w.U8(16), w.I32(1), w.I32(0x7FFFFFFF), w.U8(14), w.I32(0x7FFFFFFF);
       }},
      {"null run past the array's end",
       [](ByteWriter& w) {
         // Three nulls for an array of two.
         w.U8(17), w.I32(1), w.I32(2), w.U8(13), w.U8(3);
       }},
      {"rectangular array whose size overflows",
       [](ByteWriter& w) {
         w.U8(7), w.I32(1), w.U8(2), w.I32(3);
         // The product of the three lengths is near 2 to the 93rd, too large even for 64 bits.
         for (int i = 0; i < 3; ++i) w.I32(0x7FFFFFFF);
         w.U8(2);
       }},
      {"member count beyond the data",
       [](ByteWriter& w) {
         w.U8(4), w.I32(1), w.LengthPrefixedString("C"), w.I32(0x7FFFFFFF);
       }},
      {"string length beyond the data",
       [](ByteWriter& w) {
         // The length is stored in groups of seven bits: four bytes of 0xFF give 28 set bits and
         // 0x07 adds three more, which makes 0x7FFFFFFF.
         w.U8(6), w.I32(1), w.U8(0xFF), w.U8(0xFF), w.U8(0xFF), w.U8(0xFF), w.U8(0x07);
       }},
      {"reference to a missing object",
       [](ByteWriter& w) {
         w.U8(16), w.I32(1), w.I32(1), w.U8(9), w.I32(77);
       }},
      {"two objects with one id",
       [](ByteWriter& w) {
         w.U8(6), w.I32(1), w.LengthPrefixedString("a");
         w.U8(6), w.I32(1), w.LengthPrefixedString("b");
       }},
      {"ClassWithId before any class layout",
       [](ByteWriter& w) {
         w.U8(1), w.I32(1), w.I32(5);
       }},
      {"class of an unknown library",
       [](ByteWriter& w) {
         // The class names library 9, which no earlier record has introduced.
         w.U8(5), w.I32(1), w.LengthPrefixedString("C"), w.I32(0), w.I32(9);
       }},
      {"method call record",
       [](ByteWriter& w) {
         w.U8(21);
       }},
      {"inline objects nested without end",
       [](ByteWriter& w) {
         // Each object is the sole member of the one before, and a null closes the chain. The
         // records are otherwise complete, so it takes a nesting limit below 200 to refuse them.
         for (int i = 0; i < 200; ++i) {
           w.U8(4), w.I32(i + 1), w.LengthPrefixedString("N"), w.I32(1), w.LengthPrefixedString("next"), w.U8(2);
         }
         w.U8(10);
       }},
      {"no root object",
       [](ByteWriter& w) {
         // The only object has id 2, while the header names 1 as the root.
         w.U8(6), w.I32(2), w.LengthPrefixedString("a");
       }},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Reads(Stream(c.body), &error)) << c.name;
  }
  // And the stream must end with its message end.
  EXPECT_FALSE(Reads(Stream([](ByteWriter& w) { w.U8(6), w.I32(1), w.LengthPrefixedString("a"); }, false)));
}

}  // namespace
}  // namespace engine::serial
