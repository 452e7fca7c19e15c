#include "engine/sdk/analytics_sdk.h"

#include "engine/sdk/sdk_host.h"

namespace engine::sdk {

void AnalyticsSdk::CallStatic(const std::string& method, engine::json::Json args) {
  Recorder::Add("analytics", method, std::move(args));
}

}  // namespace engine::sdk
