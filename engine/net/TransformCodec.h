#pragma once
// Compact form of a moving object's transform, bit-packed:
//   id       2-bit size class, then 8, 12, 16 or 32 bits
//   mode     1 bit: 0 yaw and pitch (a soldier), 1 full rotation
//   position x and z 19 bits, y 17 bits, signed, 1/128 m steps
//            (x, z within +-2048 m, y within +-512 m; beyond is clamped)
//   yaw      12 bits over [0, 360) (0.09 degree), pitch 10 bits over [-90, 90]
//   rotation smallest three: 2-bit index of the largest component, 3 x 10 bits
// A soldier is 88 bits. Every decoded value is finite and in range, so a
// hostile peer cannot hand the simulation NaN or a point far off the map.
//
// A snapshot entry (the server's Transforms) is smaller:
//   id       the gap to the previous entry's id minus one: 1 bit 0 (none),
//            else 1 bit 1, a 2-bit size class and 4, 8, 16 or 32 bits
//   mode     1 bit as above
//   base     1 bit: 0 absolute (the fields above), 1 a delta against the
//            entry of this object `age` snapshots back (1..64): 1 bit 0 and
//            3 bits age-1, or 1 bit 1 and 6 bits age-1
//   delta    per component (x, y, z, yaw, pitch; x, y, z, rotation): 1 bit 0
//            unchanged, else 1 bit 1, a 2-bit class and a signed difference
//            of 4, 7 or 11 bits, or (class 3) the absolute field; a changed
//            rotation is the 32 packed bits
// A soldier that moves and turns is about 45 bits, one that stands still 12.
#include <cstdint>

#include "engine/core/MathTypes.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetWriter.h"

namespace engine::net {

struct TransformSample {
  NetId id = kNoNetId;
  bool yawPitch = true;
  Vec3 position{0};
  float yaw = 0;    // degrees, yaw-pitch mode
  float pitch = 0;  // degrees, yaw-pitch mode
  Quat rotation = math::Identity();  // full mode
};

// The quantised integers of a sample; equal keys look the same on the wire.
struct TransformKey {
  std::int32_t x = 0, y = 0, z = 0;
  std::uint32_t a = 0, b = 0;  // yaw and pitch, or packed rotation
  bool operator==(const TransformKey&) const = default;
};

// What a snapshot entry says before its key: the object, the mode, and
// whether (and against which earlier entry) it is a delta.
struct EntryHead {
  NetId id = kNoNetId;
  bool yawPitch = true;
  bool delta = false;
  std::uint32_t age = 0;  // snapshots back, for a delta
};

class TransformCodec {
 public:
  static constexpr float kPositionStep = 1.0f / 128;
  static constexpr std::uint32_t kMaxAge = 64;  // oldest baseline a delta may name
  // How many of its latest entries of an object a client keeps; a delta
  // names one of them as its baseline.
  static constexpr int kEntryHistory = 8;
  static constexpr int kMinEntryBits = 11;      // the smallest entry on the wire
  static TransformKey Quantize(const TransformSample& s);
  // The sample a key stands for.
  static TransformSample FromKey(const TransformKey& key, bool yawPitch);
  // A snapshot entry; `base` null for an absolute one, else the key `age`
  // snapshots back (same mode). Ids of one snapshot go up.
  static void WriteEntry(NetWriter& w, NetId previous, NetId id, bool yawPitch, const TransformKey& key,
                         const TransformKey* base, std::uint32_t age);
  // An entry without its id gap, packed once, so a sender can size it and
  // then write it behind the gap (WritePacked writes what WriteEntry would).
  struct PackedEntry {
    std::uint64_t bits[2] = {0, 0};
    int count = 0;  // bits used
  };
  static void PackEntry(bool yawPitch, const TransformKey& key, const TransformKey* base, std::uint32_t age,
                        PackedEntry& out);
  static void WritePacked(NetWriter& w, NetId previous, NetId id, const PackedEntry& entry);
  // Its size in bits.
  static int EntryBits(NetId previous, NetId id, bool yawPitch, const TransformKey& key, const TransformKey* base,
                       std::uint32_t age);
  static bool ReadEntryHead(NetReader& r, NetId previous, EntryHead& out);
  // The entry's key given its baseline (ignored for an absolute entry); with
  // `base` null on a delta the bits are read past and `out` is meaningless.
  // False when the entry is malformed (a value out of range, bits run out).
  static bool ReadEntryKey(NetReader& r, const EntryHead& head, const TransformKey* base, TransformKey& out);
  static void Write(NetWriter& w, const TransformSample& s);
  // False (and the reader failed) when the bits run out.
  static bool Read(NetReader& r, TransformSample& out);
};

}  // namespace engine::net
