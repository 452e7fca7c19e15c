// What played, in order: tests and the console's `sounds` read it.
#pragma once

#include <string>
#include <vector>

namespace engine::audio {

struct PlayRecord {
  std::string id;      // the clip's name ("" for a source without clip)
  float time = 0;      // game time of the request
  float volume = 0;    // effective volume: 0 when muted, else volume x one-shot scale
  std::string source;  // name of the source's object
  bool oneShot = false;
  bool loop = false;
};

class AudioLog {
 public:
  static void Add(PlayRecord record);
  static const std::vector<PlayRecord>& Entries();
  static void Clear();
};

// One line per record: "<time> <id> vol=<volume> [loop|oneshot] @<source>".
std::string DumpSounds();

}  // namespace engine::audio
