#pragma once
// The host's recent feed entries, oldest first, at most ten.
#include <string>
#include <string_view>
#include <vector>

namespace game {

class MessageFeed {
 public:
  static constexpr size_t kMaxEntries = 10;

  // Wraps the message into a feed entry and appends it, dropping the oldest
  // entry beyond ten.
  void Add(std::string_view message);
  void Clear() {
    entries_.clear();
    joined_.clear();
  }
  const std::vector<std::string>& entries() const { return entries_; }
  // Every entry joined without a separator: what the feed call carries.
  // Kept up to date by Add, in a buffer that keeps its capacity.
  const std::string& Joined() const { return joined_; }

 private:
  std::vector<std::string> entries_;
  std::string joined_;
};

}  // namespace game
