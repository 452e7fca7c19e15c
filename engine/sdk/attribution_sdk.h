// Stand-in of the install-attribution SDK: every call is recorded under "attribution".
#pragma once

#include <map>
#include <string>

namespace engine::sdk {

class AttributionSdk {
 public:
  static void setIsDebug(bool debug);
  static void setImeiData(const std::string& imei);
  static void setAndroidIdData(const std::string& androidId);
  static void initSDK(const std::string& devKey);
  static void setAppId(const std::string& appId);
  static void trackEvent(const std::string& name, const std::map<std::string, std::string>& values);
  static bool started();  // initSDK was called
};

}  // namespace engine::sdk
