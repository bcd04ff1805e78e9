/*
 * Logs a line once per key; the key is used up even if Log::Write then drops the line.
 */
#include "engine/core/LogOnce.h"

namespace engine {

bool LogOnce::Write(LogLevel level, std::string_view key, std::string_view text) {
  if (!First(key)) return false;
  Log::Write(level, text);
  return true;
}

}  // namespace engine
