/*
 * Serialises message values into one growing byte buffer. Whole values claim their bytes through
 * Grow, which also ends any run of packed bits; WriteBits instead continues in the last byte,
 * tracked by bitsUsed_. BeginLength and EndLength bracket a body whose size is known only once it
 * is written.
 */
#include "engine/net/NetWriter.h"

#include <cstring>

namespace engine::net {

// The returned pointer holds only until the next write, because resizing may move the buffer.
std::uint8_t* NetWriter::Grow(std::size_t n) {
  bitsUsed_ = 0;
  const std::size_t at = buf_.size();
  buf_.resize(at + n);
  return buf_.data() + at;
}

void NetWriter::WriteU8(std::uint8_t v) { *Grow(1) = v; }

void NetWriter::WriteU16(std::uint16_t v) {
  std::uint8_t* p = Grow(2);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void NetWriter::WriteU32(std::uint32_t v) {
  std::uint8_t* p = Grow(4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void NetWriter::WriteU64(std::uint64_t v) {
  std::uint8_t* p = Grow(8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void NetWriter::WriteF32(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, 4);
  WriteU32(bits);
}

void NetWriter::WriteF64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteU64(bits);
}

// Low 7 bits go first, and the high bit marks that more follow: 300 becomes 0xAC 0x02.
void NetWriter::WriteVarU64(std::uint64_t v) {
  while (v >= 0x80) {
    WriteU8(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  WriteU8(static_cast<std::uint8_t>(v));
}

void NetWriter::WriteVarU32(std::uint32_t v) { WriteVarU64(v); }

void NetWriter::WriteText(std::string_view text) {
  WriteVarU32(static_cast<std::uint32_t>(text.size()));
  WriteBytes(text.data(), text.size());
}

// `data` must not point into this writer's own buffer, which Grow may reallocate before the copy.
// An empty write still ends a bit run.
void NetWriter::WriteBytes(const void* data, std::size_t size) {
  if (size == 0) {
    bitsUsed_ = 0;
    return;
  }
  std::memcpy(Grow(size), data, size);
}

void NetWriter::WriteBits(std::uint32_t value, int count) {
  // Shifted past the bits already used in the last byte and stored a byte at
  // a time; the last byte's unused bits are zero, so OR-ing it in is enough.
  std::uint64_t bits = (std::uint64_t{value} & ((std::uint64_t{1} << count) - 1)) << bitsUsed_;
  // With 3 bits used and count 7, total is 10: the last byte is reopened, two bytes are stored and
  // 2 bits stay used.
  const int total = bitsUsed_ + count;
  std::size_t at = buf_.size();
  if (bitsUsed_ != 0) bits |= buf_[--at];
  const std::size_t bytes = static_cast<std::size_t>(total + 7) / 8;
  buf_.resize(at + bytes);
  std::uint8_t* p = buf_.data() + at;
  for (std::size_t i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  bitsUsed_ = total & 7;
}

void NetWriter::Truncate(std::size_t size) {
  if (size < buf_.size()) buf_.resize(size);
  bitsUsed_ = 0;
}

std::size_t NetWriter::BeginLength() {
  const std::size_t at = buf_.size();
  WriteU16(0);
  return at;
}

// `at` is an offset, so it survives reallocation; at 10 with 15 bytes written gives length 3.
bool NetWriter::EndLength(std::size_t at) {
  if (at + 2 > buf_.size()) return false;
  const std::size_t length = buf_.size() - at - 2;
  const bool fits = length <= 0xFFFF;
  const auto v = static_cast<std::uint16_t>(fits ? length : 0xFFFF);
  buf_[at] = static_cast<std::uint8_t>(v);
  buf_[at + 1] = static_cast<std::uint8_t>(v >> 8);
  return fits;
}

}  // namespace engine::net
