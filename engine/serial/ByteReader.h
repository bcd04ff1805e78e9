#pragma once
// Bounds-checked little-endian reads over a byte span. An overread sets a
// sticky failure flag and yields zeros, so callers check once per record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine::serial {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::uint8_t U8();
  std::int32_t I32();
  std::uint64_t Bits(int size);  // little-endian, size 1..8
  // A length-prefixed (7-bit varint) UTF-8 string.
  std::string LengthPrefixedString();
  // One UTF-8 encoded character.
  std::string Utf8Char();

  bool failed() const { return failed_; }
  void Fail() { failed_ = true; }
  std::size_t remaining() const { return failed_ ? 0 : data_.size() - pos_; }
  std::size_t position() const { return pos_; }
  std::size_t size() const { return data_.size(); }

 private:
  bool Need(std::size_t n);
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace engine::serial
