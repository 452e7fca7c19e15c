// Command-line options of the game client.
#pragma once

#include <string>
#include <vector>

namespace bellmeadow {

struct Options {
  std::string dataDir;     // persistent data: downloads, preferences
  std::string installDir;  // the shipped (read-only) tree; empty = found next to the program
  std::string contentUrl;  // external content server; empty = embedded reference servers
  std::string script;      // console script to run in fast mode
  bool fast = false;
  // Fast mode only: the simulated wall clock's first reading, in UTC milliseconds since 1970 (set
  // by --start-at; -1: the machine's time). Tests play a day- or period-dependent script at a
  // chosen date and hour this way.
  long long startAtUtcMs = -1;
  bool window = false;     // show the game in a desktop window
  int windowWidth = 0, windowHeight = 0;  // its size in pixels; 0: the largest that fits the screen
  std::string logLevel = "info";
  bool help = false;
};

// The largest side `--window-size` takes.
inline constexpr int kMaxWindowSide = 16384;
// Reads "WxH" (decimal, each side 1 to kMaxWindowSide); false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Reads "YYYY-MM-DDTHH:MM[:SS][Z]" (a UTC date and time, years 1970 to 9999) as milliseconds since
// 1970; false for anything else.
bool ParseStartAt(const std::string& text, long long& utcMs);

// Parses argv; on a bad option returns false with the reason in error.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
// The option list; `installDefault` is what --install-dir falls back to (see FindShippedTree).
std::string Usage(const std::string& installDefault);

// A file every shipped tree holds; a folder without it is not one.
inline constexpr const char* kShippedMarker = "Resources/AppConfigs.txt";

// Where a shipped tree is looked for beside the program at `programFolder`, in order: the build's
// "install" folder (program in build/app/) and an installed share folder (program in PREFIX/bin/).
std::vector<std::string> ShippedTreeCandidates(const std::string& programFolder);

// The shipped tree to use: `given` when set, else the first candidate holding the marker. On
// failure returns empty with a one-line reason in `error` (what is missing, where it was looked for).
std::string FindShippedTree(const std::string& given, const std::string& programFolder, std::string& error);

// The folder of the running program (from /proc/self/exe); empty when it cannot be read.
std::string ProgramFolder();

}  // namespace bellmeadow
