#pragma once
// Lines logged the first time each key comes up, then never again for that
// key. A world keeps one (Log::Once); the host keeps one per connection (on
// the connection's player object), so a client that repeats a refused request
// is reported once and cannot flood the log.
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/core/Log.h"

namespace engine {

class LogOnce {
 public:
  // True the first time key is asked for.
  bool First(std::string_view key) { return keys_.emplace(key).second; }
  bool Seen(std::string_view key) const { return keys_.contains(std::string(key)); }
  // Logs text at level when key is new; returns whether it logged.
  bool Write(LogLevel level, std::string_view key, std::string_view text);
  bool Warning(std::string_view key, std::string_view text) { return Write(LogLevel::Warning, key, text); }

 private:
  std::unordered_set<std::string> keys_;
};

}  // namespace engine
