/*
 * Keeps the launch's settings in one process-wide record, which holds its declared defaults until
 * ReadAppConst or the program fills it. Two helpers go with it: the size text for download
 * progress and the address test made before opening a link.
 */
#include "src/app/launch_settings.h"

#include <cmath>
#include <cstdio>

#include "engine/core/reset.h"
#include "src/config/app_const.h"
#include "src/config/rizora_ziz.h"
#include "src/config/setting_keys.h"

namespace app {

LaunchSettings& LaunchSettings::Current() {
  static LaunchSettings settings;
  static bool hooked = [] {
    engine::AddResetHook([] { settings = LaunchSettings{}; });
    return true;
  }();
  (void)hooked;
  return settings;
}

void LaunchSettings::ReadAppConst() {
  webUrl = AppConst::WebUrl();
  if (std::string named = AppConst::Channel(); !named.empty()) channel = named;
  appVersion = AppConst::AppVersion();
  apkVersion = AppConst::ApkVersion;
  isSmallPackage = AppConst::IsSmallPackage;
  updateMode = AppConst::UpdateMode;
  platformFile = AppConst::PlatformFile();
  bundleVersionCode = RizoraZiz::ParameterizeString(SettingKeys::Parameter::bundleVersionCode);
}

std::string SizeText(std::int64_t bytes) {
  struct Unit {
    double size;
    const char* name;
  };
  // Largest first, so the first unit that fits wins. The unit is chosen before rounding: 1048575
  // bytes stay in KB and print as "1024.00KB".
  static constexpr Unit kUnits[] = {{1073741824.0, "GB"}, {1048576.0, "MB"}, {1024.0, "KB"}};
  double value = static_cast<double>(bytes);
  const char* name = "Byte";
  for (const auto& u : kUnits) {
    if (value / u.size >= 1) {
      value /= u.size;
      name = u.name;
      break;
    }
  }
  // Round half to even at two decimals, then print exactly two.
  double scaled = value * 100.0;
  // For example 1152 bytes are 1.125 KB, scaled to 112.5, which goes to the even 112 and prints
  // "1.12KB".
  double rounded = std::nearbyint(scaled);  // default rounding mode: to nearest, ties to even
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f%s", rounded / 100.0, name);
  return buf;
}

bool IsWebAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace app
