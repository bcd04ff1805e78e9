/*
 * Turns transforms of moving objects into packed bits and back, as self-contained samples or as
 * snapshot entries that may be deltas against an earlier key. Values become integers before any
 * difference is taken, so deltas add up exactly on the other side. Entries are emitted by
 * templates over a sink, which lets the same code size, pack or write them. When reading,
 * ReadEntryHead comes first, since its id and age tell the caller which baseline to hand to
 * ReadEntryKey. Field widths and order must change in writers and readers together.
 */
#include "engine/net/TransformCodec.h"

#include <algorithm>
#include <cmath>

namespace engine::net {

namespace {

constexpr int kXZBits = 19;
constexpr int kYBits = 17;
constexpr int kYawBits = 12;
constexpr int kPitchBits = 10;
constexpr int kQuatBits = 10;
constexpr float kQuatRange = 0.70710678f;  // the three smaller components lie in +-1/sqrt(2)

// With 19 bits, 1.5 m becomes 192 and 5000 m stops at 262143. NaN is turned to 0 first because it
// would pass through the clamp into an integer cast that is undefined for it.
std::int32_t QuantizeSigned(float v, int bits) {
  const float limit = static_cast<float>((1 << (bits - 1)) - 1);
  float q = std::round(v / TransformCodec::kPositionStep);
  if (!(q == q)) q = 0;  // NaN
  return static_cast<std::int32_t>(std::clamp(q, -limit, limit));
}

std::uint32_t ToField(std::int32_t v, int bits) { return static_cast<std::uint32_t>(v) & ((1u << bits) - 1u); }

// Flipping the sign bit and then subtracting it extends the sign: with 4 bits, 15 becomes 7 and
// then -1, while 7 becomes 15 and then 7.
std::int32_t FromField(std::uint32_t v, int bits) {
  const std::uint32_t sign = 1u << (bits - 1);
  return static_cast<std::int32_t>((v ^ sign)) - static_cast<std::int32_t>(sign);
}

std::uint32_t QuantizeUnit(float v01, int bits) {
  const float max = static_cast<float>((1u << bits) - 1u);
  float q = std::round(std::clamp(v01, 0.0f, 1.0f) * max);
  if (!(q == q)) q = 0;
  return static_cast<std::uint32_t>(q);
}

float Unit(std::uint32_t q, int bits) { return static_cast<float>(q) / static_cast<float>((1u << bits) - 1u); }

// An angle just under a full turn, such as 359.97, rounds up to 4096, which the modulo brings back
// to 0; -90 is first lifted to 270 and gives 3072.
std::uint32_t QuantizeYaw(float yaw) {
  float y = std::fmod(yaw, 360.0f);
  if (!(y == y)) y = 0;
  if (y < 0) y += 360.0f;
  const std::uint32_t steps = 1u << kYawBits;
  return static_cast<std::uint32_t>(std::lround(y / 360.0f * static_cast<float>(steps))) % steps;
}

std::uint32_t PackQuat(Quat q) {
  q = glm::normalize(q);
  // A NaN in any component spreads through the length into w, so testing w alone finds it.
  if (!(q.w == q.w)) q = math::Identity();
  float c[4] = {q.x, q.y, q.z, q.w};
  int largest = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  // q and -q are the same rotation, so the sign is chosen to make the largest component positive;
  // it can then be left out and recovered as a positive root.
  const float sign = c[largest] < 0 ? -1.0f : 1.0f;
  std::uint32_t packed = static_cast<std::uint32_t>(largest);
  int shift = 2;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const float v = c[i] * sign;
    packed |= QuantizeUnit((v / kQuatRange + 1) / 2, kQuatBits) << shift;
    shift += kQuatBits;
  }
  return packed;
}

Quat UnpackQuat(std::uint32_t packed) {
  const int largest = static_cast<int>(packed & 3u);
  float c[4];
  float sum = 0;
  int shift = 2;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const std::uint32_t q = (packed >> shift) & ((1u << kQuatBits) - 1u);
    c[i] = (Unit(q, kQuatBits) * 2 - 1) * kQuatRange;
    sum += c[i] * c[i];
    shift += kQuatBits;
  }
  // The three fields can add up to more than 1 (all at full scale give 1.5), so the root is held
  // at 0 and the result normalised.
  c[largest] = std::sqrt(std::max(0.0f, 1 - sum));
  return glm::normalize(Quat(c[3], c[0], c[1], c[2]));
}

// Picks the smallest class that holds the id: 300 needs 12 bits and costs 14 with its class.
// ReadId's table must list the same widths.
void WriteId(NetWriter& w, NetId id) {
  if (id < (1u << 8)) {
    w.WriteBits(0, 2);
    w.WriteBits(id, 8);
  } else if (id < (1u << 12)) {
    w.WriteBits(1, 2);
    w.WriteBits(id, 12);
  } else if (id < (1u << 16)) {
    w.WriteBits(2, 2);
    w.WriteBits(id, 16);
  } else {
    w.WriteBits(3, 2);
    w.WriteBits(id, 32);
  }
}

NetId ReadId(NetReader& r) {
  static constexpr int kBits[4] = {8, 12, 16, 32};
  return r.ReadBits(kBits[r.ReadBits(2) & 3u]);
}

void ReadAbsolute(NetReader& r, bool yawPitch, TransformKey& k) {
  k.x = FromField(r.ReadBits(kXZBits), kXZBits);
  k.y = FromField(r.ReadBits(kYBits), kYBits);
  k.z = FromField(r.ReadBits(kXZBits), kXZBits);
  if (yawPitch) {
    k.a = r.ReadBits(kYawBits);
    k.b = r.ReadBits(kPitchBits);
  } else {
    k.a = r.ReadBits(2 + 3 * kQuatBits);
    // Unused in this mode, but keys compare by both fields, so it must match the 0 that Quantize
    // leaves.
    k.b = 0;
  }
}

}  // namespace

TransformKey TransformCodec::Quantize(const TransformSample& s) {
  TransformKey k;
  k.x = QuantizeSigned(s.position.x, kXZBits);
  k.y = QuantizeSigned(s.position.y, kYBits);
  k.z = QuantizeSigned(s.position.z, kXZBits);
  if (s.yawPitch) {
    k.a = QuantizeYaw(s.yaw);
    // Level pitch lands on 511.5 of 1023 steps, rounds to 512 and reads back as about 0.09
    // degrees.
    const float pitch = std::isfinite(s.pitch) ? s.pitch : 0.0f;
    k.b = QuantizeUnit((pitch + 90.0f) / 180.0f, kPitchBits);
  } else {
    k.a = PackQuat(s.rotation);
  }
  return k;
}

void TransformCodec::Write(NetWriter& w, const TransformSample& s) {
  const TransformKey k = Quantize(s);
  WriteId(w, s.id);
  w.WriteBits(s.yawPitch ? 0 : 1, 1);
  w.WriteBits(ToField(k.x, kXZBits), kXZBits);
  w.WriteBits(ToField(k.y, kYBits), kYBits);
  w.WriteBits(ToField(k.z, kXZBits), kXZBits);
  if (s.yawPitch) {
    w.WriteBits(k.a, kYawBits);
    w.WriteBits(k.b, kPitchBits);
  } else {
    w.WriteBits(k.a, 2 + 3 * kQuatBits);
  }
}

TransformSample TransformCodec::FromKey(const TransformKey& k, bool yawPitch) {
  TransformSample out;
  out.yawPitch = yawPitch;
  out.position.x = static_cast<float>(k.x) * kPositionStep;
  out.position.y = static_cast<float>(k.y) * kPositionStep;
  out.position.z = static_cast<float>(k.z) * kPositionStep;
  if (yawPitch) {
    out.yaw = static_cast<float>(k.a) * 360.0f / static_cast<float>(1u << kYawBits);
    out.pitch = Unit(k.b, kPitchBits) * 180.0f - 90.0f;
    out.rotation = math::Euler(0, out.yaw, 0);
  } else {
    out.rotation = UnpackQuat(k.a);
  }
  return out;
}

bool TransformCodec::Read(NetReader& r, TransformSample& out) {
  const NetId id = ReadId(r);
  const bool yawPitch = r.ReadBits(1) == 0;
  TransformKey k;
  ReadAbsolute(r, yawPitch, k);
  out = FromKey(k, yawPitch);
  out.id = id;
  return r.ok();
}

// ---------------------------------------------------------------- snapshot entries

namespace {

// Counts bits instead of writing them, so a sender can size an entry.
struct BitCounter {
  int bits = 0;
  void WriteBits(std::uint32_t, int count) { bits += count; }
};

// Gathers an entry's fields in a register and hands the writer whole
// 32-bit words: one call per word instead of one per field.
class WordSink {
 public:
  explicit WordSink(NetWriter& w) : w_(w) {}
  WordSink(const WordSink&) = delete;
  WordSink& operator=(const WordSink&) = delete;
  // The last partial word goes out here, so the sink must be gone before anything else is written
  // to the same writer.
  ~WordSink() {
    if (count_ > 0) w_.WriteBits(static_cast<std::uint32_t>(bits_), count_);
  }
  void WriteBits(std::uint32_t value, int count) {
    // Fewer than 32 bits wait here and a field has at most 32, so the sum fits the 64-bit
    // register; earlier fields take the lower bits.
    bits_ |= (std::uint64_t{value} & ((std::uint64_t{1} << count) - 1)) << count_;
    count_ += count;
    if (count_ >= 32) {
      w_.WriteBits(static_cast<std::uint32_t>(bits_), 32);
      bits_ >>= 32;
      count_ -= 32;
    }
  }

 private:
  NetWriter& w_;
  std::uint64_t bits_ = 0;
  int count_ = 0;  // below 32 between calls
};

constexpr int kDiffBits[3] = {4, 7, 11};

template <class Sink>
void EmitGap(Sink& w, NetId previous, NetId id) {
  // Ids must rise strictly, or this wraps to a huge gap. After 10, id 11 costs one bit, while id
  // 40 leaves a gap of 29, sent in 8 bits and 11 in all.
  const std::uint32_t gap = id - previous - 1;
  if (gap == 0) {
    w.WriteBits(0, 1);
    return;
  }
  w.WriteBits(1, 1);
  static constexpr int kBits[4] = {4, 8, 16, 32};
  // Stopping at 3 also keeps the shift from reaching 32, which is undefined.
  std::uint32_t size = 0;
  while (size < 3 && gap >= (1u << kBits[size])) ++size;
  w.WriteBits(size, 2);
  w.WriteBits(gap, kBits[size]);
}

// One component: unchanged, a small signed difference, or the absolute field.
template <class Sink>
void EmitDiff(Sink& w, std::int64_t diff, std::uint32_t field, int fieldBits) {
  if (diff == 0) {
    w.WriteBits(0, 1);
    return;
  }
  w.WriteBits(1, 1);
  for (std::uint32_t c = 0; c < 3; ++c) {
    const std::int64_t limit = std::int64_t{1} << (kDiffBits[c] - 1);
    if (diff >= -limit && diff < limit) {
      w.WriteBits(c, 2);
      w.WriteBits(static_cast<std::uint32_t>(diff) & ((1u << kDiffBits[c]) - 1u), kDiffBits[c]);
      return;
    }
  }
  w.WriteBits(3, 2);
  w.WriteBits(field, fieldBits);
}

// The shortest signed difference on a circle of 2^bits steps.
std::int64_t WrappedDiff(std::uint32_t value, std::uint32_t base, int bits) {
  const std::uint32_t mask = (1u << bits) - 1u;
  // With 12 bits, going from 4090 to 5 gives 11; going back gives 4085, which is past half a turn
  // and becomes -11.
  const std::uint32_t d = (value - base) & mask;
  return d >= (1u << (bits - 1)) ? static_cast<std::int64_t>(d) - (std::int64_t{1} << bits) : d;
}

// Collects an entry's bits in two words (no entry body reaches 128 bits).
struct PackSink {
  TransformCodec::PackedEntry& out;
  void WriteBits(std::uint32_t value, int count) {
    const std::uint64_t v = std::uint64_t{value} & ((std::uint64_t{1} << count) - 1);
    const int at = out.count;
    if (at < 64) {
      out.bits[0] |= v << at;
      // A field may straddle the words: 19 bits placed at 60 leave 4 here and 15 in the next.
      if (at + count > 64) out.bits[1] |= v >> (64 - at);
    } else {
      out.bits[1] |= v << (at - 64);
    }
    out.count += count;
  }
};

// Everything of an entry after its id gap.
template <class Sink>
void EmitBody(Sink& w, bool yawPitch, const TransformKey& k, const TransformKey* base, std::uint32_t age) {
  w.WriteBits(yawPitch ? 0 : 1, 1);
  if (!base) {
    w.WriteBits(0, 1);
    w.WriteBits(ToField(k.x, kXZBits), kXZBits);
    w.WriteBits(ToField(k.y, kYBits), kYBits);
    w.WriteBits(ToField(k.z, kXZBits), kXZBits);
    if (yawPitch) {
      w.WriteBits(k.a, kYawBits);
      w.WriteBits(k.b, kPitchBits);
    } else {
      w.WriteBits(k.a, 2 + 3 * kQuatBits);
    }
    return;
  }
  w.WriteBits(1, 1);
  // Age runs from 1 to 64 and is sent less one, so 8 still fits three bits and 64 becomes 63, the
  // most that six bits hold.
  if (age <= 8) {
    w.WriteBits(0, 1);
    w.WriteBits(age - 1, 3);
  } else {
    w.WriteBits(1, 1);
    w.WriteBits(age - 1, 6);
  }
  EmitDiff(w, std::int64_t{k.x} - base->x, ToField(k.x, kXZBits), kXZBits);
  EmitDiff(w, std::int64_t{k.y} - base->y, ToField(k.y, kYBits), kYBits);
  EmitDiff(w, std::int64_t{k.z} - base->z, ToField(k.z, kXZBits), kXZBits);
  if (yawPitch) {
    EmitDiff(w, WrappedDiff(k.a, base->a, kYawBits), k.a, kYawBits);
    EmitDiff(w, std::int64_t{k.b} - base->b, k.b, kPitchBits);
  } else if (k.a == base->a) {
    // An unmoved object in this mode with the next id and a recent baseline costs 1 gap bit, 2
    // flags, 4 for age and 4 zeros: the 11 of kMinEntryBits.
    w.WriteBits(0, 1);
  } else {
    w.WriteBits(1, 1);
    w.WriteBits(k.a, 2 + 3 * kQuatBits);
  }
}

template <class Sink>
void EmitEntry(Sink& w, NetId previous, NetId id, bool yawPitch, const TransformKey& k, const TransformKey* base,
               std::uint32_t age) {
  EmitGap(w, previous, id);
  EmitBody(w, yawPitch, k, base, age);
}

// A component read back: false when the result leaves the field's range.
bool ReadSigned(NetReader& r, std::int32_t base, int fieldBits, bool haveBase, std::int32_t& out) {
  if (r.ReadBits(1) == 0) {
    out = base;
    return r.ok();
  }
  const std::uint32_t c = r.ReadBits(2);
  if (c == 3) {
    out = FromField(r.ReadBits(fieldBits), fieldBits);
    return r.ok();
  }
  const int bits = kDiffBits[c];
  const std::int32_t diff = FromField(r.ReadBits(bits), bits);
  const std::int64_t v = std::int64_t{base} + diff;
  const std::int64_t limit = (std::int64_t{1} << (fieldBits - 1)) - 1;
  out = static_cast<std::int32_t>(v);
  // Without a baseline the sum starts from 0 and says nothing about the real value, so the range
  // is checked only when there is one.
  return r.ok() && (!haveBase || (v >= -limit && v <= limit));
}

bool ReadUnsigned(NetReader& r, std::uint32_t base, int fieldBits, bool wraps, bool haveBase, std::uint32_t& out) {
  if (r.ReadBits(1) == 0) {
    out = base;
    return r.ok();
  }
  const std::uint32_t c = r.ReadBits(2);
  if (c == 3) {
    out = r.ReadBits(fieldBits);
    return r.ok();
  }
  const int bits = kDiffBits[c];
  const std::int64_t v = std::int64_t{base} + FromField(r.ReadBits(bits), bits);
  const std::int64_t size = std::int64_t{1} << fieldBits;
  if (wraps) {
    // The % operator keeps the sign, so the size is added once: base 5 with -11 gives -6 and then
    // 4090.
    out = static_cast<std::uint32_t>(((v % size) + size) % size);
    return r.ok();
  }
  out = static_cast<std::uint32_t>(v);
  // Pitch does not wrap: base 1020 with +7 gives 1027, outside 0 to 1023, and is refused.
  return r.ok() && (!haveBase || (v >= 0 && v < size));
}

}  // namespace

void TransformCodec::WriteEntry(NetWriter& w, NetId previous, NetId id, bool yawPitch, const TransformKey& key,
                                const TransformKey* base, std::uint32_t age) {
  WordSink sink(w);
  EmitEntry(sink, previous, id, yawPitch, key, base, age);
}

void TransformCodec::PackEntry(bool yawPitch, const TransformKey& key, const TransformKey* base, std::uint32_t age,
                               PackedEntry& out) {
  // PackSink only ors bits in, so leftovers from an earlier use would corrupt the entry.
  out = {};
  PackSink sink{out};
  EmitBody(sink, yawPitch, key, base, age);
}

void TransformCodec::WritePacked(NetWriter& w, NetId previous, NetId id, const PackedEntry& entry) {
  WordSink sink(w);
  EmitGap(sink, previous, id);
  int left = entry.count;
  for (int word = 0; left > 0; ++word, left -= 32) {
    const std::uint64_t half = entry.bits[word / 2] >> (32 * (word % 2));
    sink.WriteBits(static_cast<std::uint32_t>(half), std::min(left, 32));
  }
}

int TransformCodec::EntryBits(NetId previous, NetId id, bool yawPitch, const TransformKey& key,
                              const TransformKey* base, std::uint32_t age) {
  BitCounter counter;
  EmitEntry(counter, previous, id, yawPitch, key, base, age);
  return counter.bits;
}

bool TransformCodec::ReadEntryHead(NetReader& r, NetId previous, EntryHead& out) {
  std::uint32_t gap = 0;
  if (r.ReadBits(1) != 0) {
    static constexpr int kBits[4] = {4, 8, 16, 32};
    gap = r.ReadBits(kBits[r.ReadBits(2) & 3u]);
  }
  // Summed in 64 bits because a gap can lead past the largest id: previous 0xFFFFFFFF with no gap
  // gives 2^32, which fails the reader instead of wrapping to 0.
  const std::uint64_t id = std::uint64_t{previous} + gap + 1;
  if (id > 0xFFFFFFFFull) r.Fail();
  out.id = static_cast<NetId>(id);
  out.yawPitch = r.ReadBits(1) == 0;
  out.delta = r.ReadBits(1) != 0;
  out.age = 0;
  if (out.delta) out.age = (r.ReadBits(1) == 0 ? r.ReadBits(3) : r.ReadBits(6)) + 1;
  return r.ok();
}

bool TransformCodec::ReadEntryKey(NetReader& r, const EntryHead& head, const TransformKey* base, TransformKey& out) {
  if (!head.delta) {
    ReadAbsolute(r, head.yawPitch, out);
    return r.ok();
  }
  const bool haveBase = base != nullptr;
  const TransformKey zero;
  // With no baseline, a zero key lets the same reads run, so the reader still ends where the next
  // entry starts.
  const TransformKey& b = haveBase ? *base : zero;
  bool ok = ReadSigned(r, b.x, kXZBits, haveBase, out.x);
  // The read stands before the && so that it runs even after an earlier component failed; skipping
  // it would leave the reader in the middle of the entry.
  ok = ReadSigned(r, b.y, kYBits, haveBase, out.y) && ok;
  ok = ReadSigned(r, b.z, kXZBits, haveBase, out.z) && ok;
  if (head.yawPitch) {
    ok = ReadUnsigned(r, b.a, kYawBits, true, haveBase, out.a) && ok;
    ok = ReadUnsigned(r, b.b, kPitchBits, false, haveBase, out.b) && ok;
  } else {
    out.a = r.ReadBits(1) == 0 ? b.a : r.ReadBits(2 + 3 * kQuatBits);
    out.b = 0;
  }
  return ok && r.ok();
}

}  // namespace engine::net
