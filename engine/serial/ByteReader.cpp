/*
 * Reads numbers and strings from a byte span, with Need checking that enough bytes remain before
 * the position moves. A failed check leaves the position where it was and makes later reads fail
 * too.
 */
#include "engine/serial/ByteReader.h"

namespace engine::serial {

bool ByteReader::Need(std::size_t n) {
  // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could overflow for
  // a huge n.
  if (failed_ || data_.size() - pos_ < n) {
    failed_ = true;
    return false;
  }
  return true;
}

std::uint8_t ByteReader::U8() {
  if (!Need(1)) return 0;
  return data_[pos_++];
}

std::uint64_t ByteReader::Bits(int size) {
  if (size < 1 || size > 8 || !Need(static_cast<std::size_t>(size))) {
    failed_ = true;
    return 0;
  }
  std::uint64_t v = 0;
  for (int i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(data_[pos_++]) << (8 * i);
  return v;
}

std::int32_t ByteReader::I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4))); }

// The length comes in groups of 7 bits, lowest first, with the top bit meaning that more follow:
// bytes AC 02 give 44 + 256 = 300.
std::string ByteReader::LengthPrefixedString() {
  std::uint32_t length = 0;
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t b = U8();
    if (failed_) return {};
    // Four bytes supply 28 bits, so the fifth may add only three.
    if (i == 4 && (b & 0xF8)) {  // more than 31 bits of length
      failed_ = true;
      return {};
    }
    length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
    if (!(b & 0x80)) break;
    if (i == 4) {
      failed_ = true;
      return {};
    }
  }
  if (!Need(length)) return {};
  std::string s(reinterpret_cast<const char*>(data_.data() + pos_), length);
  pos_ += length;
  return s;
}

// The lead byte alone sets the length: 0xE2 takes two more bytes.
std::string ByteReader::Utf8Char() {
  const std::uint8_t lead = U8();
  int extra = 0;
  if (lead >= 0xF0) {
    extra = 3;
  } else if (lead >= 0xE0) {
    extra = 2;
  } else if (lead >= 0xC0) {
    extra = 1;
  }
  std::string s(1, static_cast<char>(lead));
  for (int i = 0; i < extra; ++i) s.push_back(static_cast<char>(U8()));
  return failed_ ? std::string() : s;
}

}  // namespace engine::serial
