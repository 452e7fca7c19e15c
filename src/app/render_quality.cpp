/*
 * Turns what the device reports about itself into a quality level and shrinks the screen when that
 * level is not High. The main path cuts the graphics name into lower-case tokens, lets the first
 * token choose a chip family's rule, and then lets a table of device models replace the result.
 * The detected level is kept in one static value that GameSettings reads back. A separate path
 * matches regular expressions from the device-profile table and returns that row's quality name.
 */
#include "src/app/render_quality.h"

#include <charconv>
#include <optional>
#include <regex>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/reset.h"
#include "src/config/settings_table.h"

namespace app {
namespace {

using Q = SGameRenderQuality;

std::string Lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Lower-cases the name and cuts it at white space, plus, minus and colon, dropping empty pieces.
// "Adreno (TM) 330" gives "adreno", "(tm)", "330", and "Mali-T760" gives "mali", "t760". The
// family rules compare against lower-case text and depend on this.
std::vector<std::string> Tokens(std::string_view name) {
  std::vector<std::string> tokens;
  std::string cur;
  for (char c : Lower(name)) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '+' || c == '-' || c == ':') {
      if (!cur.empty()) tokens.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) tokens.push_back(cur);
  return tokens;
}

// A whole token read as a 32-bit integer.
std::optional<int> Number(std::string_view t) {
  int v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Trailing characters, an empty token and a value too large for int all count as no number, so
  // "544mp" fails here and its callers cut off the suffix first.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The first numeric token after the family name decides, and the levels do not simply rise with
// the number: 305 is Low, 320 Medium, 330 High, 405 Medium again and 420 High. A name without a
// number is Low.
Q Adreno(const std::vector<std::string>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    auto n = Number(tokens[i]);
    if (!n) continue;
    if (*n < 320) return Q::Low;
    if (*n < 330) return Q::Medium;
    if (*n < 400) return Q::High;
    if (*n < 420) return Q::Medium;
    return Q::High;
  }
  return Q::Low;
}

// Names are read in two ways, depending on whether an "sgx" token came before the model number.
// Tokens that fit neither are skipped, and a name that yields no model is Low.
Q PowerVR(const std::vector<std::string>& tokens) {
  bool afterSgx = false;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "sgx") {
      afterSgx = true;
      continue;
    }
    if (t == "rogue") return Q::High;
    if (!afterSgx) {
      if (t.size() < 5 || t[0] != 'g') continue;
      // Skips one letter when a digit follows the "g", otherwise two: "g6200" reads as 6200 and is
      // Medium, "gx6450" reads as 6450 and is High.
      auto n = Number(std::string_view(t).substr(IsDigit(t[1]) ? 1 : 2));
      if (!n || *n <= 0) continue;
      if (*n > 6999) return Q::High;
      if (*n < 6100) return Q::Low;
      if (*n < 6400) return Q::Medium;
      return Q::High;
    }
    std::optional<int> n;
    bool multiCore = false;
    auto mp = t.find("mp");
    if (mp != std::string::npos && mp >= 1) {
      n = Number(std::string_view(t).substr(0, mp));
      multiCore = true;
    } else if ((n = Number(t))) {
      // The core suffix may stand apart from the number, so "544 mp2" must count as multi-core
      // just as "544mp2" does.
      for (std::size_t j = i + 1; j < tokens.size(); ++j) multiCore |= tokens[j].find("mp") != std::string::npos;
    }
    if (!n || *n <= 0) continue;
    if (*n < 544) return Q::Low;
    // Model 544 is the one number where the core count matters: "544mp2" is Medium, plain "544" is
    // Low.
    if (*n == 544) return multiCore ? Q::Medium : Q::Low;
    return Q::Medium;
  }
  return Q::Low;
}

Q Mali(const std::vector<std::string>& tokens) {
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    std::string_view t = tokens[i];
    if (t.size() < 3) continue;
    bool tSeries = t[0] == 't';
    std::size_t start = tSeries ? 1 : 0;
    auto mp = t.rfind("mp");
    // Takes the digits between an optional leading "t" and an optional "mp" suffix, so "t760mp4"
    // is cut to "760". The length is held at 0 when "mp" starts before the digits would, which
    // then reads as no number.
    auto n = (mp != std::string_view::npos && mp >= 1) ? Number(t.substr(start, mp >= start ? mp - start : 0))
                                                       : Number(t.substr(start));
    if (!n || *n <= 0) continue;
    if (*n < 400) return Q::Low;
    if (*n < 500) return *n == 450 ? Q::Medium : Q::Low;
    if (*n < 700) {
      // In this range the "t" changes the result: t604 is Low, t624 Medium and t628 High, while
      // the same numbers without the "t" are Low.
      if (tSeries && *n >= 620 && *n <= 627) return Q::Medium;
      if (tSeries && *n >= 628) return Q::High;
      return Q::Low;
    }
    return tSeries ? Q::High : Q::Low;
  }
  return Q::Low;
}

Q Tegra(const std::vector<std::string>& tokens) {
  bool oldChip = false;
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i] == "k1") return Q::High;
    auto n = Number(tokens[i]);
    if (!n) continue;
    if (*n > 3) return Q::High;
    if (*n == 3) return Q::Medium;
    // A number below 3 does not end the search, because a later token such as "k1" may still raise
    // the result. Low is returned only after the tokens run out; a name with no number at all ends
    // as Medium.
    oldChip = true;
  }
  return oldChip ? Q::Low : Q::Medium;
}

// Holds the level of the last detection. It reads High before the first one and again after an
// engine reset.
Q& LastQuality() {
  static Q quality = Q::High;
  static bool hooked = [] {
    engine::AddResetHook([] { quality = Q::High; });
    return true;
  }();
  (void)hooked;
  return quality;
}

}  // namespace

std::string_view ToString(SGameRenderQuality quality) {
  switch (quality) {
    case Q::High: return "High";
    case Q::Medium: return "Medium";
    case Q::Low: return "Low";
  }
  return "?";
}

SGameRenderQuality DetectRenderQuality::checkGPU_Android(std::string_view name, int systemMemoryMb) {
  // Memory is tested before the name, so 1400 MB gives Low whatever the chip.
  if (systemMemoryMb < 1500) return Q::Low;
  auto tokens = Tokens(name);
  // The empty test must come first, since the lines below read tokens[0].
  if (tokens.empty() || tokens[0].find("vivante") != std::string::npos) return Q::Low;
  const std::string& first = tokens[0];
  if (first == "adreno") return Adreno(tokens);
  if (first == "powervr" || first == "imagination" || first == "sgx") return PowerVR(tokens);
  // The second token is looked at too, so that a vendor word in front of "mali" does not hide the
  // family.
  if (first == "arm" || first == "mali" || (tokens.size() > 1 && tokens[1] == "mali")) return Mali(tokens);
  if (first == "tegra" || first == "nvidia") return Tegra(tokens);
  // A chip of a family not listed above is taken as High.
  return Q::High;
}

// Writes quality only on a match, so the caller can pass in the chip's result and keep it
// otherwise. Table entries have to be in lower case, because only the device's name is lowered
// before the comparison.
bool DetectRenderQuality::ModelOverride(std::string_view deviceModel, SGameRenderQuality& quality) {
  static constexpr struct {
    std::string_view model;
    Q quality;
  } kModels[] = {
      {"samsung gt-s7568i", Q::Low}, {"xiaomi 1s", Q::Medium},    {"xiaomi 2013022", Q::Medium},
      {"samsung sch-i959", Q::Medium}, {"xiaomi mi 3", Q::High}, {"xiaomi mi 2a", Q::Medium},
      {"xiaomi hm 1sc", Q::Low},
  };
  std::string lower = Lower(deviceModel);
  for (const auto& m : kModels) {
    if (m.model != lower) continue;
    quality = m.quality;
    return true;
  }
  return false;
}

SGameRenderQuality DetectRenderQuality::check_Android() {
  Q quality = checkGPU_Android(engine::Device::graphicsDeviceName(), engine::Device::systemMemorySize());
  // The override runs last and so beats even the memory rule: a "samsung sch-i959" with 1400 MB is
  // Low by the chip rule and ends as Medium.
  ModelOverride(engine::Device::deviceModel(), quality);
  return quality;
}

const std::string& DetectRenderQuality::getCpuName() {
  static std::string cpuName;
  // A flag of its own, rather than a test for an empty string, keeps a device that reports no name
  // from being asked again on each call.
  static bool initcpuName = false;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::AddResetHook([] {
      cpuName.clear();
      initcpuName = false;
    });
  }
  if (!initcpuName) {
    initcpuName = true;
    cpuName = engine::Device::processorType();
  }
  return cpuName;
}

std::string DetectRenderQuality::GetCurrentDeviceRenderQuality() {
  auto fits = [](const std::string& expression, const std::string& value) {
    if (expression.empty()) return true;
    try {
      // The expression may match any part of the value. Catching the error keeps one malformed row
      // from ending the whole search.
      return std::regex_search(value, std::regex(expression, std::regex::icase | std::regex::ECMAScript));
    } catch (const std::regex_error&) {
      return false;
    }
  };
  const std::string& cpu = getCpuName();
  for (const auto* row : AppSettings::GameConfigDeviceProfiless::GetAll()) {
    if (!fits(row->GPU_RegexMatchString, engine::Device::graphicsDeviceName())) continue;
    // The empty-name test is needed because an expression such as ".*" would also match empty
    // text.
    if (!row->DeviceCPU_RegexMatchString.empty() && (cpu.empty() || !fits(row->DeviceCPU_RegexMatchString, cpu)))
      continue;
    if (!fits(row->GLVersion_RegexMatchString, engine::Device::graphicsDeviceVersion())) continue;
    if (!fits(row->DeviceModel_RegexMatchString, engine::Device::deviceModel())) continue;
    return row->RenderQuality;
  }
  return std::string(ToString(Q::Low));
}

SGameRenderQuality GameSettings::Quality() { return LastQuality(); }

void GameSettings::RefreshResolution() {
  Q quality = DetectRenderQuality::check_Android();
  // Stored before the early return, so Quality() is also right for a High device.
  LastQuality() = quality;
  if (quality == Q::High) return;
  // Multiplying before dividing keeps the integer result close: 1920 x 1080 becomes 1680 x 945. If
  // the screen then reports that size, a second call gives 1470 x 826.
  engine::Screen::SetResolution(engine::Screen::width() * 7 / 8, engine::Screen::height() * 7 / 8, true);
}

// The screen clears of the boot scene have nothing to clear on a headless display. The launch
// runs at the platform's default frame rate (frames back to back) until the main scene fixes it.
void ResolutionManager::Awake() {
  GameSettings::RefreshResolution();
  engine::App::Current().SetTargetFrameRate(kBootFrameRate);
}

void ResolutionManager::Start() { engine::App::Current().LoadScene(kMainScene); }

}  // namespace app
