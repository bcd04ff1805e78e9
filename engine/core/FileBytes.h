#pragma once
// Reads a whole file without throwing: a folder, a device, a file that
// vanishes or fails mid-read, or one larger than the caller allows is an
// error with a message naming the path, never an exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileBytes {
 public:
  // False (with *error set) unless path is a regular file of at most maxBytes
  // that reads completely.
  static bool Read(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out, std::string* error);
};

}  // namespace engine
