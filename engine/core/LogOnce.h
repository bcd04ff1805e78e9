#pragma once
// A warning logged the first time each key comes up, then never again for
// that key. The host keeps one per connection (on the connection's player
// object), so a client that repeats a refused request is reported once and
// cannot flood the log.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LogOnce {
 public:
  // Logs text as a warning when key is new; returns whether it logged.
  bool Warning(std::string_view key, std::string_view text);
  bool Seen(std::string_view key) const;

 private:
  std::vector<std::string> keys_;
};

}  // namespace engine
