#pragma once
// Bounds-checked reader over a received buffer, the mirror of NetWriter.
// The first failed read (past the end, a length over its limit, malformed
// text, a non-finite number where those are refused) sets a sticky error:
// every later read returns zero or empty. Decode a whole message, check ok()
// once, and only then act on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"

namespace engine::net {

class NetReader {
 public:
  NetReader() = default;
  NetReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  explicit NetReader(const std::vector<std::uint8_t>& bytes) : NetReader(bytes.data(), bytes.size()) {}

  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  std::uint64_t ReadU64();
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  float ReadF32();
  double ReadF64();
  // Only 0 and 1 are booleans; anything else is an error.
  bool ReadBool();
  std::uint32_t ReadVarU32();
  std::uint64_t ReadVarU64();
  // Everything left, as a reader of its own; this reader moves to the end.
  NetReader ReadRest() { return ReadSub(remaining()); }
  // The next `size` bytes in place (nullptr, and failed, when there are fewer).
  const std::uint8_t* ReadRaw(std::size_t size) { return Take(size); }
  // Valid UTF-8 of at most maxBytes bytes.
  std::string ReadText(std::size_t maxBytes = kMaxTextBytes);
  std::uint32_t ReadBits(int count);
  void AlignToByte() { bitsUsed_ = 0; }

  // The next `size` bytes as a reader of their own; this reader moves past them.
  NetReader ReadSub(std::size_t size);
  // A u16 length, then that many bytes as a reader of their own (the mirror
  // of NetWriter::BeginLength/EndLength).
  NetReader ReadFramed() { return ReadSub(ReadU16()); }
  // A varint length, then that many bytes (NetWriter::WriteSized).
  NetReader ReadSized() { return ReadSub(ReadVarU32()); }

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }
  // True once every byte was consumed without an error.
  bool AtEnd() const { return ok_ && pos_ == size_; }
  std::size_t remaining() const { return ok_ ? size_ - pos_ : 0; }
  std::size_t position() const { return pos_; }

  // Readers of client input refuse NaN and infinities (they would poison the
  // simulation); sub readers inherit the setting.
  void SetRejectNonFinite(bool reject) { rejectNonFinite_ = reject; }

 private:
  const std::uint8_t* Take(std::size_t n);
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  int bitsUsed_ = 0;  // bits consumed from data_[pos_ - 1] by ReadBits; 0 = aligned
  bool ok_ = true;
  bool rejectNonFinite_ = false;
};

}  // namespace engine::net
