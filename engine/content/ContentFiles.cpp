/*
 * Finds and reads content files, reporting disk errors through a ContentError. ListJson gathers
 * the matching names, then looks for faults, and touches the caller's list last, so a failed call
 * leaves it as it was; ReadText does the same with its text.
 */
#include "engine/content/ContentFiles.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "engine/core/FileBytes.h"

namespace engine::content {
namespace fs = std::filesystem;

bool ContentFiles::ListJson(const std::string& dir, bool recursive, const std::string& what,
                            std::vector<std::string>* files, ContentError* error) {
  std::error_code ec;
  std::vector<std::string> found;
  // Anything named like a content file must be one: a folder or a dangling
  // link called "x.json" is a fault, not a file to skip without a word.
  std::string notAFile;
  // The type check follows links, so a link to a regular file counts as one.
  auto consider = [&](const fs::directory_entry& e) {
    if (e.path().extension() != ".json") return;
    std::error_code typeError;
    if (e.is_regular_file(typeError)) found.push_back(e.path().string());
    else if (notAFile.empty()) notAFile = e.path().string();
  };
  if (recursive) {
    // Stepping with increment(ec) records a failure instead of throwing, and the test of ec ends
    // the walk.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      consider(*it);
  } else {
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      consider(*it);
  }
  // An unreadable folder is reported ahead of a misnamed entry, even if one was already seen.
  if (ec) {
    if (error) *error = ContentError{dir, "", "", "cannot read the " + what};
    return false;
  }
  if (!notAFile.empty()) {
    if (error) *error = ContentError{notAFile, "", "", "is named like a content file but is not a file"};
    return false;
  }
  std::sort(found.begin(), found.end());
  *files = std::move(found);
  return true;
}

bool ContentFiles::ReadText(const std::string& file, std::string* text, ContentError* error) {
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!FileBytes::Read(file, kMaxFileBytes, bytes, &why)) {
    if (error) *error = ContentError{file, "", "", "cannot read the file (" + why + ")"};
    return false;
  }
  text->assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace engine::content
