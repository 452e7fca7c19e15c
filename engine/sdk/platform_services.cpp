#include "engine/sdk/platform_services.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "engine/core/reset.h"
#include "engine/sdk/sdk_host.h"

namespace engine::sdk {
namespace {

struct ServiceState {
  bool crashInitialised = false;
  std::function<CrashReporter::ExtraData()> crashExtra;
  bool pushStarted = false;
  std::vector<LocalNotification> scheduled;
  std::string clipboard;
  bool backKeyHeld = false;
};

// The reset hook is added once, on the first use of any service. A reset assigns a fresh value to
// the same object, so references to the state stay valid but find it emptied.
ServiceState& State() {
  static ServiceState state;
  static bool hooked = [] {
    AddResetHook([] { state = ServiceState{}; });
    return true;
  }();
  (void)hooked;
  return state;
}

// A missing member, or one that is not a string, gives the fallback; a scripted empty string is
// returned as it is.
std::string DeviceText(const char* key, const char* fallback) {
  const Json& v = Behaviour::At(std::string("device/") + key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

}  // namespace

void CrashReporter::Init(const std::string& appId) {
  Recorder::Add("crash", "Init", Json::array({appId}));
  const Json& ok = Behaviour::At("crash/initialized");
  // Only a boolean false turns this off: a missing member or a value of another type, such as 0,
  // counts as initialised.
  State().crashInitialised = ok.is_boolean() ? ok.get<bool>() : true;
}
bool CrashReporter::IsInitialized() { return State().crashInitialised; }
void CrashReporter::SetUserId(const std::string& userId) { Recorder::Add("crash", "SetUserId", Json::array({userId})); }
void CrashReporter::ReportException(const std::string& name, const std::string& reason,
                                    const std::string& stackTrace) {
  Json args = Json::array({name, reason, stackTrace});
  // The provider runs before the report is recorded, so any calls it records itself come earlier
  // in the list. A provider that returns no entries still adds a fourth argument, an empty object.
  if (auto& extra = State().crashExtra) {
    Json data = Json::object();
    for (const auto& [key, value] : extra()) data[key] = value;
    args.push_back(std::move(data));
  }
  Recorder::Add("crash", "ReportException", args);
}
void CrashReporter::SetExtraDataProvider(std::function<ExtraData()> provider) {
  Recorder::Add("crash", "SetExtraDataProvider", Json::array({static_cast<bool>(provider)}));
  // Moved only after its presence was recorded, since a moved-from function can no longer be
  // tested. Passing an empty function removes the provider.
  State().crashExtra = std::move(provider);
}
bool CrashReporter::HasExtraDataProvider() { return static_cast<bool>(State().crashExtra); }
void CrashReporter::PrintLog(LogLevel level, const std::string& message) {
  Recorder::Add("crash", "PrintLog", Json::array({static_cast<int>(level), message}));
}

void PushSdk::StartPush(const std::string& callbackObjectName) {
  Recorder::Add("push", "StartPush", Json::array({callbackObjectName}));
  State().pushStarted = true;
}
void PushSdk::AddLocalNotification(int builderId, const std::string& content, const std::string& title,
                                   int notificationId, int delaySeconds, const std::string& extras) {
  Recorder::Add("push", "AddLocalNotification",
                Json::array({builderId, content, title, notificationId, delaySeconds, extras}));
  // The values must follow the member order of LocalNotification; two strings swapped here would
  // still compile.
  State().scheduled.push_back({builderId, content, title, notificationId, delaySeconds, extras});
}
bool PushSdk::started() { return State().pushStarted; }

void FullScreenMovie::Play(const std::string& path, const std::string& background, const std::string& controlMode,
                           const std::string& scalingMode) {
  Recorder::Add("movie", "PlayFullScreenMovie", Json::array({path, background, controlMode, scalingMode}));
}
void FullScreenMovie::Ended(const std::string& path) { Recorder::Add("movie", "Ended", Json::array({path})); }

bool Activity::BackKeyHeld() { return State().backKeyHeld; }
void Activity::SetBackKeyHeld(bool held) { State().backKeyHeld = held; }
void Activity::MoveTaskToBack(bool nonRoot) { Recorder::Add("activity", "moveTaskToBack", Json::array({nonRoot})); }
// This is the live list: a later AddLocalNotification may move its elements and a reset empties
// it, so copy what must be kept.
const std::vector<LocalNotification>& PushSdk::Scheduled() { return State().scheduled; }

void Clipboard::SetText(const std::string& text) {
  // Only the length is recorded: the clipboard may hold a migration code.
  Recorder::Add("clipboard", "SetText", Json::array({text.size()}));
  State().clipboard = text;
}
std::string Clipboard::GetText() { return State().clipboard; }

std::string DeviceIds::AndroidId() { return DeviceText("android_id", "bm-local-device"); }
std::string DeviceIds::Imei() { return DeviceText("imei", "null"); }

std::string DeviceIds::NetworkAddress() {
  const Json& v = Behaviour::At("device/ip");
  if (v.is_string()) return v.get<std::string>();
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // An interface may have no address at all, so the pointer is tested before its family is read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
    if (!(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
      found = text;
      // Leaves the loop rather than returning, so that the list is still freed below.
      break;
    }
  }
  freeifaddrs(list);
  return found;
}

}  // namespace engine::sdk
