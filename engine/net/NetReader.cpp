/*
 * Decodes little-endian numbers, varints, text and bit fields from a buffer it does not own.
 * Whole-byte reads go through Take, which checks the bounds and advances the position; ReadBits
 * opens its bytes itself. Both share the position and the sticky error flag, so a failure in one
 * stops the other.
 */
#include "engine/net/NetReader.h"

#include <cmath>
#include <cstring>

namespace engine::net {

namespace {

bool ValidUtf8(const std::uint8_t* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t c = s[i];
    int extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte sits at i + extra and must lie inside the text, so a sequence cut
    // short at the end is refused.
    if (i + static_cast<std::size_t>(extra) >= n) return false;
    for (int k = 1; k <= extra; ++k) {
      const std::uint8_t cc = s[i + static_cast<std::size_t>(k)];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // C3 A9 gives (3 << 6) | 0x29 = 0xE9 and passes; C0 80 gives 0, below the two-byte minimum of
    // 0x80, and fails.
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

const std::uint8_t* NetReader::Take(std::size_t n) {
  // The position is already past a partly read byte, so clearing this drops its unread bits and
  // the read starts on a whole byte.
  bitsUsed_ = 0;
  // Compared with what is left rather than as pos_ + n, which could wrap for a huge n.
  if (!ok_ || n > size_ - pos_) {
    ok_ = false;
    return nullptr;
  }
  const std::uint8_t* p = data_ + pos_;
  pos_ += n;
  return p;
}

std::uint8_t NetReader::ReadU8() {
  const std::uint8_t* p = Take(1);
  return p ? p[0] : 0;
}

std::uint16_t NetReader::ReadU16() {
  const std::uint8_t* p = Take(2);
  return p ? static_cast<std::uint16_t>(p[0] | (p[1] << 8)) : 0;
}

std::uint32_t NetReader::ReadU32() {
  const std::uint8_t* p = Take(4);
  if (!p) return 0;
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

std::uint64_t NetReader::ReadU64() {
  const std::uint8_t* p = Take(8);
  if (!p) return 0;
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return v;
}

float NetReader::ReadF32() {
  const std::uint32_t bits = ReadU32();
  float v;
  std::memcpy(&v, &bits, 4);
  if (rejectNonFinite_ && !std::isfinite(v)) {
    ok_ = false;
    return 0;
  }
  return ok_ ? v : 0.0f;
}

double NetReader::ReadF64() {
  const std::uint64_t bits = ReadU64();
  double v;
  std::memcpy(&v, &bits, 8);
  if (rejectNonFinite_ && !std::isfinite(v)) {
    ok_ = false;
    return 0;
  }
  return ok_ ? v : 0.0;
}

bool NetReader::ReadBool() {
  const std::uint8_t v = ReadU8();
  if (v > 1) ok_ = false;
  return ok_ && v == 1;
}

std::uint64_t NetReader::ReadVarU64() {
  std::uint64_t v = 0;
  for (int shift = 0; shift < 70; shift += 7) {
    const std::uint8_t b = ReadU8();
    if (!ok_) return 0;
    // Nine groups fill 63 bits, so the tenth byte may hold only the last bit and no continuation
    // flag. A short case: AC 02 is 0x2C + (2 << 7) = 300.
    if (shift == 63 && b > 0x01) break;  // more than 64 bits
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return v;
  }
  ok_ = false;
  return 0;
}

std::uint32_t NetReader::ReadVarU32() {
  const std::uint64_t v = ReadVarU64();
  if (v > 0xFFFFFFFFull) ok_ = false;  // more than 32 bits
  return ok_ ? static_cast<std::uint32_t>(v) : 0;
}

std::string NetReader::ReadText(std::size_t maxBytes) {
  const std::uint32_t n = ReadVarU32();
  if (!ok_) return {};
  // The length comes from the packet, so it is held to the limit before any string is allocated.
  if (n > maxBytes) {
    ok_ = false;
    return {};
  }
  const std::uint8_t* p = Take(n);
  if (!p || !ValidUtf8(p, n)) {
    ok_ = false;
    return {};
  }
  return std::string(reinterpret_cast<const char*>(p), n);
}

// Takes bits from the low end of each byte, and count must not exceed 32. Reading 3 bits and then
// 7 takes bits 0-2 of the first byte, then its upper 5 and the low 2 of the next, leaving
// bitsUsed_ at 2.
std::uint32_t NetReader::ReadBits(int count) {
  std::uint32_t v = 0;
  for (int done = 0; done < count && ok_;) {
    if (bitsUsed_ == 0) {
      if (pos_ >= size_) {
        ok_ = false;
        return 0;
      }
      // The position moves when a byte is opened, not when it is used up, so the byte in use is
      // the one before it.
      ++pos_;
    }
    const int room = 8 - bitsUsed_;
    const int take = count - done < room ? count - done : room;
    const std::uint32_t chunk = (data_[pos_ - 1] >> bitsUsed_) & ((1u << take) - 1u);
    v |= chunk << done;
    bitsUsed_ = (bitsUsed_ + take) & 7;
    done += take;
  }
  return ok_ ? v : 0;
}

NetReader NetReader::ReadSub(std::size_t size) {
  const std::uint8_t* p = Take(size);
  if (!p) {
    NetReader failed;
    failed.ok_ = false;
    return failed;
  }
  // The sub reader points into the same buffer, which must outlive it. Its later errors do not
  // reach this reader, so check ok() on both.
  NetReader sub(p, size);
  sub.rejectNonFinite_ = rejectNonFinite_;
  return sub;
}

}  // namespace engine::net
