#pragma once
// Replaces a file so that a crash at any moment leaves either the old or the
// new content: the bytes go to a temporary file in the same folder, are
// flushed to storage, and the temporary file is renamed over the old one;
// then the folder is synced, so the rename itself survives a power cut.
#include <cstdint>
#include <span>
#include <string>

namespace game {

class AtomicFile {
 public:
  static bool Write(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);

  // The two halves of Write, apart so that tests can stop between them.
  // WriteTemp returns the temporary file's path, or "" on failure.
  static std::string WriteTemp(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);
  static bool Commit(const std::string& tempPath, const std::string& path, std::string* error);
};

}  // namespace game
