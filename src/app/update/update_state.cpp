#include "src/app/update/update_state.h"

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"

namespace app {
namespace {

struct StateStore {
  bool open = false;
  std::string path;
  LocalVersionInfo record;
};

StateStore& Store() {
  static StateStore store;
  static bool hooked = [] {
    engine::AddResetHook([] { store = StateStore{}; });
    return true;
  }();
  (void)hooked;
  return store;
}

}  // namespace

std::string FormatUpdateState(const LocalVersionInfo& r) {
  engine::json::Json j = engine::json::Json::object();
  j["initResourceVersion"] = r.initResourceVersion ? engine::json::Json(*r.initResourceVersion) : engine::json::Json();
  j["initSmallPackage"] = r.initSmallPackage;
  j["curResourceVersion"] = r.curResourceVersion ? engine::json::Json(*r.curResourceVersion) : engine::json::Json();
  j["curUpdateState"] = static_cast<int>(r.curUpdateState);
  return j.dump();
}

std::optional<LocalVersionInfo> ParseUpdateState(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<LocalVersionInfo> {
    if (error) *error = "update-state file: " + std::move(why);
    return std::nullopt;
  };
  auto parsed = engine::json::ParseJson(text);
  if (!parsed.ok()) return fail(parsed.error);
  const auto& j = parsed.value;
  if (!j.is_object()) return fail("expected an object");
  LocalVersionInfo r;
  auto text_of = [&](const char* key, std::optional<std::string>& out) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  if (!text_of("initResourceVersion", r.initResourceVersion)) return fail("initResourceVersion is not a string");
  if (!text_of("curResourceVersion", r.curResourceVersion)) return fail("curResourceVersion is not a string");
  if (auto it = j.find("initSmallPackage"); it != j.end()) {
    if (!it->is_boolean()) return fail("initSmallPackage is not true or false");
    r.initSmallPackage = it->get<bool>();
  }
  if (auto it = j.find("curUpdateState"); it != j.end()) {
    if (!it->is_number_integer()) return fail("curUpdateState is not 0, 1 or 2");
    auto v = it->get<long long>();
    if (v < 0 || v > 2) return fail("curUpdateState is not 0, 1 or 2");
    r.curUpdateState = static_cast<EnumUpdateState>(v);
  }
  return r;
}

void UpdateStateManager::Open(const std::string& folder) {
  auto& s = Store();
  s = StateStore{};
  s.open = true;
  s.path = folder + "/" + std::string(kFileName);
  if (!engine::Files::Exists(s.path)) return;
  std::string error;
  auto text = engine::Files::ReadFile(s.path, &error);
  if (!text) {
    engine::Log::Error("cannot read " + s.path + ": " + error + "; starting with a new record");
    return;
  }
  auto record = ParseUpdateState(*text, &error);
  if (!record) {
    engine::Log::Error(error + " in " + s.path + "; starting with a new record");
    return;
  }
  s.record = *record;
}

bool UpdateStateManager::IsOpen() { return Store().open; }
const std::string& UpdateStateManager::Path() { return Store().path; }
const LocalVersionInfo& UpdateStateManager::Instance() { return Store().record; }
void UpdateStateManager::Forget() { Store() = StateStore{}; }

void UpdateStateManager::SetInitResourceVersion(std::optional<std::string> v) {
  Store().record.initResourceVersion = std::move(v);
  Save();
}
void UpdateStateManager::SetInitSmallPackage(bool v) {
  Store().record.initSmallPackage = v;
  Save();
}
void UpdateStateManager::SetResourceVersion(std::optional<std::string> v) {
  Store().record.curResourceVersion = std::move(v);
  Save();
}
void UpdateStateManager::SetUpdateState(EnumUpdateState v) {
  Store().record.curUpdateState = v;
  Save();
}
void UpdateStateManager::SetRecord(const LocalVersionInfo& record) {
  Store().record = record;
  Save();
}

void UpdateStateManager::InitVersionState(std::string_view apkVersion, bool isSmallPackage) {
  LocalVersionInfo r;
  r.initResourceVersion = std::string(apkVersion);
  r.curResourceVersion = std::string(apkVersion);
  r.initSmallPackage = isSmallPackage;
  r.curUpdateState = EnumUpdateState::FirstInstallation;
  SetRecord(r);
}

bool UpdateStateManager::CheckForceUpdate() {
  auto s = Instance().curUpdateState;
  return s == EnumUpdateState::FirstInstallation || s == EnumUpdateState::InUpdate;
}

std::string UpdateStateManager::ShowResourceVersion(std::string_view serverVersion, std::string_view apkVersion,
                                                    std::string_view bundleVersionCode) {
  std::string v;
  if (!serverVersion.empty()) v = serverVersion;
  else if (!Instance().initResourceVersion || Instance().initResourceVersion->empty()) v = apkVersion;
  else v = *Instance().initResourceVersion;
  return "v" + v + " b" + std::string(bundleVersionCode);
}

void UpdateStateManager::Save() {
  auto& s = Store();
  if (!s.open) {
    engine::Log::Error("update-state record changed before its folder was set; not saved");
    return;
  }
  std::string error;
  if (!engine::Files::WriteAtomic(s.path, FormatUpdateState(s.record), &error))
    engine::Log::Error("cannot write the update-state file: " + error);
}

}  // namespace app
