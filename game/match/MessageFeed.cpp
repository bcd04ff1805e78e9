#include "game/match/MessageFeed.h"

#include "game/match/text/FeedText.h"

namespace game {

void MessageFeed::Add(std::string_view message) {
  entries_.push_back(FeedText::FeedEntry(message));
  if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
  joined_.clear();
  for (const std::string& e : entries_) joined_ += e;
}

}  // namespace game
