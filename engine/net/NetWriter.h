#pragma once
// Growing output buffer for messages. Whole values are little-endian and
// start on a byte boundary; WriteBits packs small quantised values (least
// significant bit first) and the next whole value starts on a fresh byte.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::net {

class NetWriter {
 public:
  NetWriter() { buf_.reserve(256); }

  void WriteU8(std::uint8_t v);
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteU64(std::uint64_t v);
  void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
  void WriteF32(float v);
  void WriteF64(double v);
  void WriteBool(bool v) { WriteU8(v ? 1 : 0); }
  // 7 bits per byte, 1 to 5 bytes.
  void WriteVarU32(std::uint32_t v);
  // 7 bits per byte, 1 to 10 bytes.
  void WriteVarU64(std::uint64_t v);
  // Length (varint) then the bytes.
  void WriteText(std::string_view text);
  void WriteBytes(const void* data, std::size_t size);

  // The low `count` bits of value (count 1..32).
  void WriteBits(std::uint32_t value, int count);
  void AlignToByte() { bitsUsed_ = 0; }

  // A u16 length before a body: BeginLength reserves it and returns where
  // it is, EndLength writes the length of what followed. False when the
  // body is longer than a u16 can say (the length then reads 0xFFFF, which
  // no receiver accepts as this body).
  std::size_t BeginLength();
  bool EndLength(std::size_t at);

  // A varint length, then a body written elsewhere (NetReader::ReadSized).
  void WriteSized(const NetWriter& body) {
    WriteVarU32(static_cast<std::uint32_t>(body.size()));
    WriteBytes(body.data(), body.size());
  }

  // Drops everything written after the first `size` bytes.
  void Truncate(std::size_t size);

  const std::uint8_t* data() const { return buf_.data(); }
  std::size_t size() const { return buf_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return buf_; }
  void Clear() {
    buf_.clear();
    bitsUsed_ = 0;
  }

 private:
  std::uint8_t* Grow(std::size_t n);
  std::vector<std::uint8_t> buf_;
  int bitsUsed_ = 0;  // bits used in the last byte by WriteBits; 0 = aligned
};

}  // namespace engine::net
