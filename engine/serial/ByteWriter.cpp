/*
 * Appends integers lowest byte first and strings behind a varint length, the layout that
 * ByteReader reads.
 */
#include "engine/serial/ByteWriter.h"

namespace engine::serial {

void ByteWriter::Bits(std::uint64_t v, int size) {
  for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void ByteWriter::LengthPrefixedString(std::string_view s) {
  std::uint64_t n = s.size();
  // Testing at the end writes one zero byte for an empty string; a length of 300 becomes AC 02.
  do {
    std::uint8_t b = n & 0x7F;
    n >>= 7;
    if (n) b |= 0x80;
    bytes_.push_back(b);
  } while (n);
  Raw(s);
}

}  // namespace engine::serial
