/*
 * Sends log lines to an spdlog logger and to the live LogCapture objects. The other logging calls
 * all end in Write, which holds one mutex while it copies the line to each capture and then passes
 * it to the logger's sinks, prefixed with the thread's current world if one is set. Captures add
 * themselves to the shared list when constructed and leave it when destroyed.
 */
#include "engine/core/Log.h"

#include "engine/core/World.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

// One value per thread, so worlds stepping on different threads tag their own lines and no lock is
// needed.
thread_local std::string currentWorld;

struct LogState {
  // Guards the capture list, the minimum level and the logger's sinks. It is not recursive: code
  // that holds it must not log through Log.
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> logger;
  std::vector<LogCapture*> captures;
  LogLevel minimum = LogLevel::Info;

  LogState() {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    logger = std::make_shared<spdlog::logger>("tarnova", sink);
    logger->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    logger->set_level(spdlog::level::info);
    // Info is the lowest level passed on, so every line written is flushed at once.
    logger->flush_on(spdlog::level::info);
  }
};

LogState& State() {
  // Built on first use, so logging also works during static initialisation.
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  bool silent = false;
  for (LogCapture* c : s.captures) {
    // Captures get the line before the level test, so they also see lines below the minimum.
    c->lines_.push_back({level, currentWorld, std::string(text)});
    // A single silent capture holds the line back from every sink, added files included.
    silent = silent || c->silent_;
  }
  if (silent || level < s.minimum) return;
  if (currentWorld.empty()) {
    // The text is passed as an argument, not as the format, so braces in it print as they are.
    s.logger->log(ToSpd(level), "{}", text);
  } else {
    s.logger->log(ToSpd(level), "[{}] {}", currentWorld, text);
  }
}

void Log::ServerNotActive(std::string_view signature) {
  Warning("[Server] function '" + std::string(signature) + "' called when server was not active");
}

void Log::Once(const World& world, LogLevel level, std::string_view text) {
  // The text alone is the key: the same words at another level count as a repeat.
  if (world.MarkOnce(text)) Write(level, text);
}

void Log::NotAvailable(const World& world, std::string_view what) {
  Once(world, LogLevel::Info, std::string(what) + ": not available yet");
}

void Log::ClientNotActive(std::string_view signature) {
  Warning("[Client] function '" + std::string(signature) + "' called when client was not active");
}

bool Log::AddFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  try {
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    // The file has its own pattern with the date; the console shows only the time.
    sink->set_pattern("%Y-%m-%d %H:%M:%S.%e %l %v");
    s.logger->sinks().push_back(sink);
    return true;
  } catch (const spdlog::spdlog_ex&) {
    return false;
  }
}

void Log::SetMinimumLevel(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.minimum = level;
}

void Log::SetCurrentWorld(std::string_view name) { currentWorld = name; }
const std::string& Log::CurrentWorld() { return currentWorld; }

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Taking the lock waits for a Write in progress, so none can reach this capture afterwards.
  std::erase(s.captures, this);
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& l) { return l.level == level && l.text == text; });
}

// Compares the whole text without the world prefix; a partial match does not count.
int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

// Relies on LogLevel being declared in rising order: Warning counts warnings and errors.
int LogCapture::CountAtLeast(LogLevel level) const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level >= level; }));
}

}  // namespace engine
