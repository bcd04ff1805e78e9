#pragma once
// Listing and reading the JSON files of a content folder, the same way for
// every loader: sorted by path so load order never depends on the file system.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine::content {

class ContentFiles {
 public:
  // Every *.json file of dir (and its subfolders when recursive), sorted.
  // Fails with an error naming dir and `what` ("map folder") when it cannot be read.
  static bool ListJson(const std::string& dir, bool recursive, const std::string& what,
                       std::vector<std::string>* files, ContentError* error);
  // A content file larger than this is refused unread.
  static constexpr std::size_t kMaxFileBytes = 64u << 20;
  // The whole file; fails with an error naming the file (also for a folder).
  static bool ReadText(const std::string& file, std::string* text, ContentError* error);
};

}  // namespace engine::content
