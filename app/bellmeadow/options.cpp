/*
 * Turns the command line into an Options value and finds the shipped game tree. ParseOptions walks
 * the arguments once, hands the two structured values to ParseWindowSize and ParseStartAt, and
 * then applies the rules that join several options. FindShippedTree tests the folders from
 * ShippedTreeCandidates for the marker file, starting from a program folder such as ProgramFolder
 * returns. Failures come back as false or an empty string, in most cases with a reason in an error
 * string.
 */
#include "app/bellmeadow/options.h"

#include <filesystem>
#include <system_error>

namespace bellmeadow {

namespace fs = std::filesystem;

std::string Usage(const std::string& installDefault) {
  return "usage: bellmeadow [options]\n"
         "  --data-dir DIR      persistent data (downloads, preferences); default ./bellmeadow-data\n"
         "  --install-dir DIR   the shipped game tree; default " + installDefault + "\n"
         "  --content-url URL   play against an external content server instead of the embedded ones\n"
         "  --script FILE       run console commands from FILE in fast mode, then exit\n"
         "  --fast              run frames without waiting (simulated clock)\n"
         "  --start-at UTC      fast mode: the simulated clock starts at this UTC date and time\n"
         "                      (YYYY-MM-DDTHH:MM[:SS]) instead of the machine's; BM_START_AT in the\n"
         "                      environment does the same when the option is not given\n"
         "  --window            show the game in a window: the mouse is the finger, the keyboard types\n"
         "  --window-size WxH   the window's size in pixels (implies --window); default the largest that\n"
         "                      fits the screen's usable area\n"
         "  --log-level LEVEL   debug, info, warning, error or none\n"
         "  --help              this text\n";
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  // The split is at the first 'x', so in "800x600x2" the height text is "600x2" and the digit
  // check refuses it.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto side = [](const std::string& digits, int& out) {
    // Five digits keep v at 99999 or less, so the sum cannot overflow an int before the range
    // check.
    if (digits.empty() || digits.size() > 5) return false;
    int v = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    if (v < 1 || v > kMaxWindowSide) return false;
    out = v;
    return true;
  };
  int w = 0, h = 0;
  if (!side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) return false;
  // Written after both sides have passed, so a refused text leaves the caller's size as it was.
  width = w;
  height = h;
  return true;
}

bool ParseStartAt(const std::string& text, long long& utcMs) {
  std::string t = text;
  if (!t.empty() && t.back() == 'Z') t.pop_back();
  // The fixed positions read below rely on this length check; t[16] exists only in the
  // 19-character form with seconds.
  if (t.size() != 16 && t.size() != 19) return false;
  auto number = [&t](std::size_t at, std::size_t len, int lo, int hi, int& out) {
    int v = 0;
    for (std::size_t i = at; i < at + len; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      v = v * 10 + (t[i] - '0');
    }
    out = v;
    return v >= lo && v <= hi;
  };
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || (t.size() == 19 && t[16] != ':')) return false;
  if (!number(0, 4, 1970, 9999, y) || !number(5, 2, 1, 12, mo) || !number(8, 2, 1, 31, d) || !number(11, 2, 0, 23, h) ||
      !number(14, 2, 0, 59, mi) || (t.size() == 19 && !number(17, 2, 0, 59, s)))
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // Needs mo already checked as 1 to 12 for the table index. 2024-02-30 fails because 30 > 28 + 1.
  if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return false;
  // Days since 1970-01-01 of a proleptic Gregorian date (the civil-days algorithm).
  const int yy = y - (mo <= 2 ? 1 : 0);
  const int era = yy / 400, yoe = yy - era * 400;
  // The year is counted from March, which puts the leap day last. For 1970-01-01: yy 1969, era 4,
  // yoe 369, doy 306, and 584388 + 134685 + 92 - 3 + 306 - 719468 gives day 0.
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long days = static_cast<long long>(era) * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
  utcMs = ((days * 24 + h) * 60 + mi) * 60000LL + s * 1000LL;
  return true;
}

bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves the loop's i past it. A following word that starts with
    // "--" counts as a missing value, so "--data-dir --fast" is an error.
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
    else if (a == "--window") out.window = true;
    else if (a == "--data-dir") { if (!value(out.dataDir)) return false; }
    else if (a == "--install-dir") { if (!value(out.installDir)) return false; }
    else if (a == "--content-url") { if (!value(out.contentUrl)) return false; }
    else if (a == "--script") { if (!value(out.script)) return false; }
    else if (a == "--log-level") { if (!value(out.logLevel)) return false; }
    else if (a == "--start-at") {
      std::string at;
      if (!value(at)) return false;
      if (!ParseStartAt(at, out.startAtUtcMs)) {
        error = "--start-at takes a UTC date and time as YYYY-MM-DDTHH:MM[:SS], not " + at;
        return false;
      }
    }
    else if (a == "--window-size") {
      std::string size;
      if (!value(size)) return false;
      if (!ParseWindowSize(size, out.windowWidth, out.windowHeight)) {
        error = "--window-size takes WIDTHxHEIGHT in pixels, each from 1 to " + std::to_string(kMaxWindowSide) + ", not " + size;
        return false;
      }
      out.window = true;
    }
    else {
      error = "unknown option " + a;
      return false;
    }
  }
  // Must come before the next check, so that --script alone is enough for --start-at.
  if (!out.script.empty()) out.fast = true;
  if (out.startAtUtcMs >= 0 && !out.fast) {
    error = "--start-at needs fast mode (--fast or --script)";
    return false;
  }
  if (out.dataDir.empty()) out.dataDir = "bellmeadow-data";
  return true;
}

std::vector<std::string> ShippedTreeCandidates(const std::string& programFolder) {
  if (programFolder.empty()) return {};
  // For /opt/game/bin the candidates are /opt/game/install and /opt/game/share/bellmeadow.
  fs::path parent = fs::path(programFolder).parent_path();
  return {(parent / "install").string(), (parent / "share" / "bellmeadow").string()};
}

namespace {
bool HoldsMarker(const std::string& folder) {
  // With the error_code overload a missing or unreadable path gives false instead of an exception.
  std::error_code ec;
  return fs::is_regular_file(fs::path(folder) / kShippedMarker, ec);
}
}  // namespace

std::string FindShippedTree(const std::string& given, const std::string& programFolder, std::string& error) {
  // A folder given explicitly is used or refused; the candidates are not tried in its place.
  if (!given.empty()) {
    if (HoldsMarker(given)) return given;
    error = "--install-dir " + given + " is not a shipped game tree (no " + kShippedMarker + ")";
    return {};
  }
  std::vector<std::string> candidates = ShippedTreeCandidates(programFolder);
  for (const std::string& c : candidates)
    if (HoldsMarker(c)) return c;
  std::string where;
  for (const std::string& c : candidates) where += (where.empty() ? "" : " or ") + c;
  error = "no shipped game tree (" + std::string(kShippedMarker) + ") in " + (where.empty() ? "the program's folder" : where) +
          "; build it (cmake --build) or give --install-dir DIR";
  return {};
}

std::string ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace bellmeadow
