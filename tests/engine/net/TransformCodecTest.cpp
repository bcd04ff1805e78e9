/*
 * Sends transforms through the codec and compares what comes back, in two forms. Whole samples go
 * through Write and Read; snapshot entries carry a TransformKey, either absolute or as a delta
 * against a baseline key that both ends must hold. An entry is read in two steps, the head first
 * and then its key, and each id is handed on as the previous one for the next entry. Further tests
 * cut the data short or push a delta out of range and expect the read to fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/net/TransformCodec.h"

using namespace engine;
using namespace engine::net;

namespace {
// A failed read is recorded but does not stop the caller, since EXPECT_TRUE carries on; the caller
// then compares whatever the sample holds.
TransformSample RoundTrip(const TransformSample& s, std::size_t* bytes = nullptr) {
  NetWriter w;
  TransformCodec::Write(w, s);
  if (bytes) *bytes = w.size();
  NetReader r(w.bytes());
  TransformSample out;
  EXPECT_TRUE(TransformCodec::Read(r, out));
  return out;
}
}  // namespace

TEST(TransformCodec, SoldierRoundTripsWithinItsStepsInElevenBytes) {
  struct Case {
    Vec3 position;
    float yaw, pitch;
    Vec3 expectPosition;
    float expectYaw, expectPitch;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{12.34f, -5.5f, 800.01f}, 45.0f, -30.0f, {12.34f, -5.5f, 800.01f}, 45.0f, -30.0f},
      {{0, 0, 0}, -90.0f, 89.0f, {0, 0, 0}, 270.0f, 89.0f},        // negative yaw wraps
      {{0, 0, 0}, 359.99f, 0.0f, {0, 0, 0}, 0.0f, 0.0f},           // 360 is 0
      {{5000, 900, -5000}, 0, 120, {2048, 512, -2048}, 0, 90},     // clamped to the map
      {{nan, 1, 1}, nan, nan, {0, 1, 1}, 0, 0},                    // never NaN on the wire
  };
  for (const Case& c : cases) {
    TransformSample s;
    s.id = 200;
    s.position = c.position;
    s.yaw = c.yaw;
    s.pitch = c.pitch;
    std::size_t bytes = 0;
    const TransformSample out = RoundTrip(s, &bytes);
    // The id is the same in every case, so the size must not depend on the pose: clamped and NaN
    // input take eleven bytes too.
    EXPECT_EQ(bytes, 11u);
    EXPECT_EQ(out.id, 200u);
    EXPECT_TRUE(out.yawPitch);
    // A NaN that came through would fail here as well, because EXPECT_NEAR does not hold for NaN.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.position[i], c.expectPosition[i], 0.01f) << c.position[i];
    // Compared around the circle, so -90 matches 270 and 359.99 may land on either side of zero.
    EXPECT_NEAR(math::DeltaAngle(out.yaw, c.expectYaw), 0, 0.1f) << c.yaw;
    EXPECT_NEAR(out.pitch, c.expectPitch, 0.2f) << c.pitch;
  }
}

TEST(TransformCodec, FullRotationAndLargeIdsRoundTrip) {
  const Quat rotations[] = {math::Identity(), math::Euler(10, 200, -35), math::Euler(-89, 0, 179),
                            Quat(-1, 0, 0, 0)};
  // From the smallest id here to one 15 below the 32-bit maximum, each paired with each rotation:
  // 16 round trips.
  const NetId ids[] = {1, 4000, 60000, 0xFFFFFFF0u};
  for (NetId id : ids)
    for (const Quat& q : rotations) {
      TransformSample s;
      s.id = id;
      // Selects the full rotation; the soldier test leaves this flag at its default, which reads
      // back true.
      s.yawPitch = false;
      s.rotation = q;
      const TransformSample out = RoundTrip(s);
      EXPECT_EQ(out.id, id);
      EXPECT_FALSE(out.yawPitch);
      EXPECT_LT(math::Angle(out.rotation, q), 0.3f);
    }
}

TEST(TransformCodec, TruncatedEntryFails) {
  TransformSample s;
  NetWriter w;
  TransformCodec::Write(w, s);
  // One byte less than was written, so Read must report the shortage through its result.
  NetReader r(w.data(), w.size() - 1);
  TransformSample out;
  EXPECT_FALSE(TransformCodec::Read(r, out));
}

// Snapshot entries: a run of them (ids going up, absolute and deltas of
// every size class) reads back to the same keys, each in the bits the
// sender counted for it.
TEST(TransformCodec, SnapshotEntriesRoundTripAsDeltasInTheBitsCounted) {
  auto key = [](std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t a, std::uint32_t b) {
    TransformKey k;
    k.x = x, k.y = y, k.z = z, k.a = a, k.b = b;
    return k;
  };
  // The deltas below are measured from this key: "small steps" is x +7, z -8 and b +1, while
  // "beyond a difference" moves x by -261000.
  const TransformKey base = key(1000, -20, 3000, 4090, 500);
  struct Case {
    const char* what;
    NetId id;
    bool yawPitch;
    TransformKey key;
    bool delta;
    std::uint32_t age;
  };
  // Ids must rise, as each entry is written relative to the one before: the gaps run from 1 (300
  // to 301) to over four billion.
  const Case cases[] = {
      {"absolute", 3, true, key(-5, 7, 9, 100, 1023), false, 0},
      {"unchanged", 4, true, base, true, 1},
      {"small steps, yaw across zero", 9, true, key(1007, -20, 2992, 3, 501), true, 2},
      {"medium and large steps", 300, true, key(1060, 900, 2000, 4000, 0), true, 9},
      {"beyond a difference: the field itself", 301, true, key(-260000, -20, 260000, 2000, 500), true, 64},
      {"rotation changed", 70000, false, key(1001, -20, 3000, 0x12345678u, 0), true, 5},
      {"rotation kept", 0xFFFFFFF0u, false, key(1000, -20, 3001, 4090, 0), true, 1},
  };
  NetWriter w, packed;  // packed: each entry packed first, as the server sends them
  int counted = 0;
  NetId previous = 0;
  for (const Case& c : cases) {
    TransformKey b = base;
    // Keys of full rotations have b at zero, so the 500 in base is cleared; the read loop does the
    // same, or the two ends would use different baselines.
    if (!c.yawPitch) b.b = 0;
    TransformCodec::WriteEntry(w, previous, c.id, c.yawPitch, c.key, c.delta ? &b : nullptr, c.age);
    counted += TransformCodec::EntryBits(previous, c.id, c.yawPitch, c.key, c.delta ? &b : nullptr, c.age);
    TransformCodec::PackedEntry entry;
    TransformCodec::PackEntry(c.yawPitch, c.key, c.delta ? &b : nullptr, c.age, entry);
    TransformCodec::WritePacked(packed, previous, c.id, entry);
    previous = c.id;
  }
  w.AlignToByte();
  // Rounded up once over the sum, so entries must follow each other without padding; 12 bits alone
  // would give (12 + 7) / 8 = 2 bytes.
  EXPECT_EQ(w.size(), static_cast<std::size_t>((counted + 7) / 8));
  EXPECT_EQ(packed.bytes(), w.bytes());
  NetReader r(w.bytes());
  previous = 0;
  for (const Case& c : cases) {
    EntryHead head;
    // Stops at the first failure, because the next entry starts where this one ends.
    ASSERT_TRUE(TransformCodec::ReadEntryHead(r, previous, head)) << c.what;
    EXPECT_EQ(head.id, c.id) << c.what;
    EXPECT_EQ(head.yawPitch, c.yawPitch) << c.what;
    EXPECT_EQ(head.delta, c.delta) << c.what;
    EXPECT_EQ(head.age, c.age) << c.what;
    TransformKey b = base;
    if (!c.yawPitch) b.b = 0;
    TransformKey out;
    // The baseline is passed for the absolute entry too; head.delta must keep it out, so x reads
    // back as -5 and not as something near 1000.
    ASSERT_TRUE(TransformCodec::ReadEntryKey(r, head, &b, out)) << c.what;
    EXPECT_EQ(out, c.key) << c.what;
    previous = head.id;
  }
  // A soldier that stands still is 12 bits, one that runs and turns about 6 bytes.
  EXPECT_EQ(TransformCodec::EntryBits(0, 1, true, base, &base, 1), 12);
  // Here x moves by +25, z by -25, a by -10 and b by +5 against a baseline two snapshots old.
  EXPECT_LE(TransformCodec::EntryBits(0, 1, true, key(1025, -20, 2975, 4080, 505), &base, 2), 48);
}

// A hostile server's delta that would leave a field's range, or bits that
// run out, fail the entry instead of handing out a point off the map.
TEST(TransformCodec, ADeltaLeavingItsRangeOrCutShortFails) {
  TransformKey edge;
  edge.x = 262143;  // the largest x
  edge.b = 1023;    // the largest pitch
  struct Case {
    const char* what;
    TransformKey key;
  };
  TransformKey pastX = edge;
  pastX.x += 5;
  TransformKey pastPitch = edge;
  pastPitch.b += 3;
  // The writer accepts both keys and the head still reads; only adding the difference to the
  // baseline shows the overflow, 262143 + 5 = 262148 for x and 1023 + 3 = 1026 for b.
  for (const Case& c : {Case{"x past its range", pastX}, Case{"pitch past its range", pastPitch}}) {
    NetWriter w;
    TransformCodec::WriteEntry(w, 0, 1, true, c.key, &edge, 1);
    NetReader r(w.bytes());
    EntryHead head;
    ASSERT_TRUE(TransformCodec::ReadEntryHead(r, 0, head));
    TransformKey out;
    EXPECT_FALSE(TransformCodec::ReadEntryKey(r, head, &edge, out)) << c.what;
  }
  NetWriter w;
  TransformKey moved = edge;
  // 262103 is within range, so the missing byte is the only reason left to fail.
  moved.x -= 40;
  TransformCodec::WriteEntry(w, 0, 1, true, moved, &edge, 3);
  NetReader cut(w.data(), w.size() - 1);
  EntryHead head;
  TransformKey out;
  // Either step may notice the cut; the key is read only if the head was, as its layout depends on
  // the head.
  EXPECT_FALSE(TransformCodec::ReadEntryHead(cut, 0, head) && TransformCodec::ReadEntryKey(cut, head, &edge, out));
}
