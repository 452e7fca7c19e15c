/*
 * Keeps one process-wide list of play requests, which sources append to and DumpSounds prints in
 * order.
 */
#include "engine/audio/audio_log.h"

#include <cstdio>

#include "engine/core/reset.h"

namespace engine::audio {
namespace {

std::vector<PlayRecord>& Log() {
  static std::vector<PlayRecord> entries;
  // Runs once, on the first call, so a single reset hook empties the list however often Log is
  // used.
  static bool hooked = [] { AddResetHook([] { entries.clear(); }); return true; }();
  (void)hooked;
  return entries;
}

}  // namespace

void AudioLog::Add(PlayRecord record) { Log().push_back(std::move(record)); }
const std::vector<PlayRecord>& AudioLog::Entries() { return Log(); }
void AudioLog::Clear() { Log().clear(); }

std::string DumpSounds() {
  std::string out;
  // Holds just the formatted numbers; names are appended to the string directly and can't be cut
  // off.
  char line[64];
  for (const auto& r : Log()) {
    std::snprintf(line, sizeof line, "%.3f ", r.time);
    out += line;
    out += r.id.empty() ? "(none)" : r.id;
    std::snprintf(line, sizeof line, " vol=%.3f", r.volume);
    out += line;
    if (r.oneShot) out += " oneshot";
    if (r.loop) out += " loop";
    out += " @" + r.source + "\n";
  }
  if (out.empty()) out = "no sounds played\n";
  return out;
}

}  // namespace engine::audio
