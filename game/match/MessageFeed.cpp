#include "game/match/MessageFeed.h"

#include <algorithm>

#include "game/match/text/FeedText.h"

namespace game {

void MessageFeed::Add(std::string_view message) {
  if (entries_.size() < kMaxEntries) {
    entries_.emplace_back();
  } else {
    // The oldest entry's buffer, moved to the end, holds the new one.
    std::rotate(entries_.begin(), entries_.begin() + 1, entries_.end());
    entries_.back().clear();
  }
  FeedText::AppendFeedEntry(&entries_.back(), message);
  joined_.clear();
  for (const std::string& e : entries_) joined_ += e;
}

}  // namespace game
