#pragma once
// Logging at the three levels the game uses. Lines go to standard error (and
// to a file when asked); tests read them through LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string world;  // name of the world that was stepping, or ""
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // The guard lines of server-only and client-only operations, word for word.
  static void ServerNotActive(std::string_view signature);
  static void ClientNotActive(std::string_view signature);

  // Writes the line the first time it is asked for in this world; repeats
  // in the same world are dropped.
  static void Once(const World& world, LogLevel level, std::string_view text);
  // An operation whose owner is not built yet: "<what>: not available yet",
  // once per world, as information (nothing is wrong with the caller).
  static void NotAvailable(const World& world, std::string_view what);

  // Also write every line to this file (appending). Returns false when the
  // file cannot be opened.
  static bool AddFile(const std::string& path);
  // Lines below this level are dropped (the default keeps everything).
  static void SetMinimumLevel(LogLevel level);

  // Name of the world whose frame is running on this thread; worlds set it.
  static void SetCurrentWorld(std::string_view name);
  static const std::string& CurrentWorld();
};

// Collects every line logged while it lives (from any world of this process).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(std::string_view text) const;
  int CountAtLeast(LogLevel level) const;
  void Clear() { lines_.clear(); }
  // Stop writing captured lines to standard error too (on by default).
  void Silence(bool silent = true) { silent_ = silent; }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  bool silent_ = false;
};

}  // namespace engine
