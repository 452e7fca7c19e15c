// Command-line options of the game client.
#pragma once

#include <string>
#include <vector>

namespace bellmeadow {

struct Options {
  std::string dataDir;     // persistent data: downloads, preferences
  std::string installDir;  // the shipped (read-only) tree
  std::string contentUrl;  // external content server; empty = embedded reference servers
  std::string script;      // console script to run in fast mode
  bool fast = false;
  std::string logLevel = "info";
  bool help = false;
};

// Parses argv; on a bad option returns false with the reason in error.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string Usage();

}  // namespace bellmeadow
