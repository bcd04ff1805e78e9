/*
 * Turns a response body into an acceptance and a reward, then pays the reward into the stored
 * money.
 */
#include "game/services/FeedbackReply.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "game/persistence/MyPlayerPrefs.h"

namespace game {

FeedbackReply FeedbackReply::Read(bool delivered, std::string_view body) {
  FeedbackReply r;
  if (!delivered) return r;
  if (body == "\"ok\"") {
    r.accepted = true;
    return r;
  }
  if (body.empty()) return r;
  std::int32_t n = 0;
  const char* first = body.data();
  const char* last = body.data() + body.size();
  // from_chars takes no leading '+'; a decimal number may have one.
  if (*first == '+' && body.size() > 1 && body[1] != '-') ++first;
  const auto [end, ec] = std::from_chars(first, last, n, 10);
  // The number must fill the whole body, so "12x" is refused, as is a value outside int32.
  if (ec != std::errc{} || end != last) return r;
  r.accepted = true;
  r.reward = n;
  return r;
}

void FeedbackReply::Apply(MyPlayerPrefs& prefs) const {
  if (!accepted || reward <= 0) return;
  // Summed in 64 bits so that the cap sees the true total: 2147483600 plus 100 is stored as
  // 2147483647 instead of overflowing.
  const std::int64_t money = static_cast<std::int64_t>(prefs.GetInt("money")) + reward;
  prefs.SetInt("money", static_cast<std::int32_t>(std::min<std::int64_t>(money, std::numeric_limits<std::int32_t>::max())));
}

}  // namespace game
