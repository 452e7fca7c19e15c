/*
 * Passes log entries from the static writers to one destination, using state shared by the whole
 * process. An entry goes to the watch, then through the level filter, then to the sink or stderr.
 * A capture turns the filter off and installs itself as the sink until it is destroyed.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {

LogLevel g_level = LogLevel::Info;
Log::Sink g_sink;
Log::Watch g_watch;
bool g_capturing = false;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::None: return "none";
  }
  return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  if (g_watch) g_watch(level, text);
  // During a capture even entries below the level are kept; at level None, Error (3 < 4) is
  // dropped too.
  if (!g_capturing && level < g_level) return;
  LogEntry entry{level, std::string(text)};
  if (g_sink) {
    g_sink(entry);
    return;
  }
  // A string_view need not end in a zero byte, so the length is passed explicitly.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
}

void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::Level() { return g_level; }

bool Log::ParseLevel(std::string_view name, LogLevel& out) {
  for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::None}) {
    if (name == LevelName(l)) {
      out = l;
      return true;
    }
  }
  return false;
}

void Log::SetSink(Sink sink) { g_sink = std::move(sink); }
void Log::ResetSink() { g_sink = nullptr; }
void Log::SetWatch(Watch watch) { g_watch = std::move(watch); }

LogCapture::LogCapture() : savedLevel_(g_level) {
  g_capturing = true;
  // The sink holds `this`, so the capture must not be copied or moved.
  Log::SetSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
  g_capturing = false;
  g_level = savedLevel_;
  Log::ResetSink();
}

bool LogCapture::Contains(std::string_view fragment, LogLevel atLeast) const {
  for (const auto& e : entries_)
    if (e.level >= atLeast && e.text.find(fragment) != std::string::npos) return true;
  return false;
}

std::size_t LogCapture::Count(LogLevel level) const {
  std::size_t n = 0;
  // The comparison adds 1 for a match, else 0.
  for (const auto& e : entries_) n += e.level == level;
  return n;
}

}  // namespace engine
