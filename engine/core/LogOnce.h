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
  bool First(std::string_view key) {
    if (Seen(key)) return false;  // asked again: no copy of the key is made
    keys_.emplace(key);
    return true;
  }
  bool Seen(std::string_view key) const { return keys_.find(key) != keys_.end(); }
  // Logs text at level when key is new; returns whether it logged.
  bool Write(LogLevel level, std::string_view key, std::string_view text);
  bool Warning(std::string_view key, std::string_view text) { return Write(LogLevel::Warning, key, text); }

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_set<std::string, KeyHash, std::equal_to<>> keys_;
};

}  // namespace engine
