#include "game/match/MessageFeed.h"

#include "game/match/text/FeedText.h"

namespace game {

void MessageFeed::Add(std::string_view message) {
  entries_.push_back(FeedText::FeedEntry(message));
  if (entries_.size() > kMaxEntries) entries_.erase(entries_.begin());
}

std::string MessageFeed::Joined() const {
  std::string out;
  for (const std::string& e : entries_) out += e;
  return out;
}

}  // namespace game
