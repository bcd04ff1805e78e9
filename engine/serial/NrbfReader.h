#pragma once
// Reads one MS-NRBF stream into an object graph. Accepts what any runtime's
// serialiser writes for plain data (typed and untyped class records, short or
// full library names, positive or negative ids of inline objects, single
// nulls or null runs, forward references) and rejects anything malformed with
// an error. Memory stays proportional to the input: every length is checked
// against the bytes left, and array slots filled by null runs are budgeted.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/serial/NrbfGraph.h"

namespace engine::serial {

class NrbfReader {
 public:
  // Returns false and sets *error (when given) if the stream is malformed.
  static bool Read(std::span<const std::uint8_t> bytes, NrbfGraph& out, std::string* error);
  // A save file is a few kilobytes; anything past this is refused unread.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;
  // Only a regular file of at most kMaxFileBytes; a folder or an unreadable
  // file is an error, never an exception.
  static bool ReadFile(const std::string& path, NrbfGraph& out, std::string* error);
};

}  // namespace engine::serial
