#pragma once
// The lobby's answer to a feedback request: the JSON string ok accepts it; a
// decimal int32 accepts it and is a coin reward; anything else (or no answer)
// refuses it. A reward below zero is accepted but takes no coins.
#include <cstdint>
#include <string_view>

namespace game {

class MyPlayerPrefs;

struct FeedbackReply {
  bool accepted = false;
  std::int32_t reward = 0;

  static FeedbackReply Read(bool delivered, std::string_view body);
  // Adds a positive reward to the stored "money" (capped at the int32 limit).
  void Apply(MyPlayerPrefs& prefs) const;
};

}  // namespace game
