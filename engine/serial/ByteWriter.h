#pragma once
// Little-endian writes into a growing byte buffer.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::serial {

class ByteWriter {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void I32(std::int32_t v) { Bits(static_cast<std::uint32_t>(v), 4); }
  void Bits(std::uint64_t v, int size);
  void Raw(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }
  // A 7-bit varint byte length, then the UTF-8 bytes.
  void LengthPrefixedString(std::string_view s);

  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace engine::serial
