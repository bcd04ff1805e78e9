#include "engine/core/LogOnce.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

bool LogOnce::Seen(std::string_view key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

bool LogOnce::Warning(std::string_view key, std::string_view text) {
  if (Seen(key)) return false;
  keys_.emplace_back(key);
  Log::Warning(text);
  return true;
}

}  // namespace engine
