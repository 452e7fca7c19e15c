#include "src/config/app_const.h"

#include <charconv>
#include <stdexcept>

#include "engine/core/reset.h"
#include "src/config/app_engine.h"
#include "src/config/rizora_ziz.h"
#include "src/config/setting_keys.h"
#include "src/config/settings_table.h"

namespace {

struct FirstUse {
  bool done = false;
  bool sdkConfigDebugMode = false;
};

FirstUse& State() {
  static FirstUse state;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    engine::AddResetHook(&AppConst::Reset);
  }
  return state;
}

std::optional<AppConst::ServerEntry> Entry() {
  return AppConst::VersionEntry ? AppConst::VersionEntry() : std::nullopt;
}

// Element `index` of the server list when present and not empty, else the Connection setting.
std::string ElementOr(std::size_t index, std::string_view key) {
  auto list = AppConst::ServerConfig();
  if (list.size() > index && !list[index].empty()) return list[index];
  return RizoraZiz::ConnectionString(key);
}

std::optional<std::int32_t> ToInt(const std::string& s) {
  std::int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

void AppConst::EnsureFirstUse() {
  FirstUse& s = State();
  if (s.done) return;
  s.done = true;
  s.sdkConfigDebugMode = RizoraZiz::ParameterizeBool(SettingKeys::Parameter::SDKConfigDebugMode);
  AppSettings::GameConfigConnections::MarkLoaded();
  AppSettings::GameConfigParameters::MarkLoaded();
  AppSettings::GameConfigTypeDefines::MarkLoaded();
}

bool& AppConst::SDKConfigDebugMode() {
  EnsureFirstUse();
  return State().sdkConfigDebugMode;
}

std::string AppConst::ExtName() { return KavelEngine::AppEngine::GetConfig(KavelEngine::VedereDefaultConfigs::AssetBundleExt); }
std::string AppConst::WebUrl() { return KavelEngine::AppEngine::GetConfig("Update", "CDN_HOST"); }
std::string AppConst::Channel() { return KavelEngine::AppEngine::GetConfig("Update", "Channel"); }
std::string AppConst::AppVersion() { return ApkVersion; }

std::vector<std::string> AppConst::ServerConfig() {
  EnsureFirstUse();
  if (auto e = Entry()) return e->ServerConfig;
  namespace C = SettingKeys::Connection;
  std::vector<std::string> list;
  for (std::string_view key : {C::WEB_HOST, C::cp_id, C::cp_key, C::cp_game_id, C::gameId}) list.push_back(RizoraZiz::ConnectionString(key));
  return list;
}

std::string AppConst::requestURL() {
  EnsureFirstUse();
  if (auto e = Entry()) return e->ServerUrl;
  return RizoraZiz::ConnectionString(SettingKeys::Connection::WEB_HOST);
}

std::string AppConst::cp_id() { return ElementOr(1, SettingKeys::Connection::cp_id); }
std::string AppConst::cp_key() { return ElementOr(2, SettingKeys::Connection::cp_key); }
std::string AppConst::gameId() { return ElementOr(4, SettingKeys::Connection::gameId); }

std::int32_t AppConst::cp_game_id() {
  auto list = ServerConfig();
  if (list.size() > 3 && !list[3].empty()) {
    if (auto v = ToInt(list[3])) return *v;
  }
  std::string setting = RizoraZiz::ConnectionString(SettingKeys::Connection::cp_game_id);
  if (auto v = ToInt(setting)) return *v;
  throw std::invalid_argument("cp_game_id: \"" + setting + "\" is not an integer");
}

bool AppConst::WaylaidLogEnable() {
  EnsureFirstUse();
  auto e = Entry();
  if (!e) return true;
  return e->WaylaidLogEnable == "true" || e->WaylaidLogEnable == "True";
}

void AppConst::Reset() {
  State() = FirstUse{};
  PhonomaniaMode = false;
  IsReaderPackager = true;
  UpdateMode = true;
  IsSmallPackage = true;
  ApkVersion = "2.0.0";
  VersionEntry = nullptr;
}
