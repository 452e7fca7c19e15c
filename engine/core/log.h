// The engine log: Log, Warning, Error with a level filter. Tests capture it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static void SetLevel(LogLevel level);
  static LogLevel Level();
  static bool ParseLevel(std::string_view name, LogLevel& out);

  // Where entries at or above the level go (stderr by default).
  using Sink = std::function<void(const LogEntry&)>;
  static void SetSink(Sink sink);
  static void ResetSink();

  // Sees every entry first, whatever the level filter and the sink (one watch at a time; an
  // empty function removes it).
  using Watch = std::function<void(LogLevel, std::string_view)>;
  static void SetWatch(Watch watch);
};

// Collects every entry (whatever the level filter) while alive; restores the sink after.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view fragment, LogLevel atLeast = LogLevel::Debug) const;
  std::size_t Count(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  LogLevel savedLevel_;
};

}  // namespace engine
