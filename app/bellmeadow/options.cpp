#include "app/bellmeadow/options.h"

namespace bellmeadow {

std::string Usage() {
  return "usage: bellmeadow [options]\n"
         "  --data-dir DIR      persistent data (downloads, preferences); default ./bellmeadow-data\n"
         "  --install-dir DIR   the shipped game tree\n"
         "  --content-url URL   play against an external content server instead of the embedded ones\n"
         "  --script FILE       run console commands from FILE in fast mode, then exit\n"
         "  --fast              run frames without waiting (simulated clock)\n"
         "  --log-level LEVEL   debug, info, warning, error or none\n"
         "  --help              this text\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& target) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = a + " needs a value";
        return false;
      }
      target = args[++i];
      return true;
    };
    if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--fast") out.fast = true;
    else if (a == "--data-dir") { if (!value(out.dataDir)) return false; }
    else if (a == "--install-dir") { if (!value(out.installDir)) return false; }
    else if (a == "--content-url") { if (!value(out.contentUrl)) return false; }
    else if (a == "--script") { if (!value(out.script)) return false; }
    else if (a == "--log-level") { if (!value(out.logLevel)) return false; }
    else {
      error = "unknown option " + a;
      return false;
    }
  }
  if (!out.script.empty()) out.fast = true;
  if (out.dataDir.empty()) out.dataDir = "bellmeadow-data";
  return true;
}

}  // namespace bellmeadow
