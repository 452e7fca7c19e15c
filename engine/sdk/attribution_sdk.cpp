#include "engine/sdk/attribution_sdk.h"

#include "engine/core/reset.h"
#include "engine/sdk/sdk_host.h"

namespace engine::sdk {
namespace {

constexpr const char* kSdk = "attribution";

bool& Started() {
  static bool started = false;
  static bool hooked = [] {
    AddResetHook([] { started = false; });
    return true;
  }();
  (void)hooked;
  return started;
}

}  // namespace

void AttributionSdk::setIsDebug(bool debug) { Recorder::Add(kSdk, "setIsDebug", Json::array({debug})); }
void AttributionSdk::setImeiData(const std::string& imei) { Recorder::Add(kSdk, "setImeiData", Json::array({imei})); }
void AttributionSdk::setAndroidIdData(const std::string& androidId) {
  Recorder::Add(kSdk, "setAndroidIdData", Json::array({androidId}));
}
void AttributionSdk::initSDK(const std::string& devKey) {
  // The developer key is a secret of the build: only whether one was given is recorded.
  Recorder::Add(kSdk, "initSDK", Json::array({devKey.empty() ? "" : "<set>"}));
  Started() = true;
}
void AttributionSdk::setAppId(const std::string& appId) { Recorder::Add(kSdk, "setAppId", Json::array({appId})); }
void AttributionSdk::trackEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  Json v = Json::object();
  for (const auto& [k, val] : values) v[k] = val;
  Recorder::Add(kSdk, "trackEvent", Json::array({name, v}));
}
bool AttributionSdk::started() { return Started(); }

}  // namespace engine::sdk
