#include "src/platform/sdk/vn_events_logger.h"

#include <map>

#include "engine/core/log.h"
#include "engine/core/semantics.h"
#include "engine/sdk/attribution_sdk.h"
#include "engine/sdk/facebook_sdk.h"
#include "engine/sdk/platform_services.h"
#include "src/app/funnel.h"
#include "src/config/rizora_ziz.h"

namespace {

using engine::sdk::AttributionSdk;
using engine::sdk::FacebookParams;
using engine::sdk::FacebookSdk;

bool KnownId(const std::string& id) { return !id.empty() && id != "null"; }

void Send(const std::string& afName, const std::map<std::string, std::string>& afValues,
          const std::string& fbName, const FacebookParams& fbParams) {
  if (VNEventsLogger::enableKestrel) AttributionSdk::trackEvent(afName, afValues);
  if (VNEventsLogger::enableFacebook && FacebookSdk::IsInitialized()) FacebookSdk::LogAppEvent(fbName, fbParams);
}

}  // namespace

void VNEventsLogger::Init() {
  const std::string devKey = RizoraZiz::ParameterizeString("KestrelDevKey");
  const std::string appId = RizoraZiz::ParameterizeString("KestrelAppID");
  if (!enableKestrel) return;
  AttributionSdk::setIsDebug(true);
  const std::string imei = GetIMEI();
  const std::string androidId = Get_Device_ID();
  if (KnownId(imei)) AttributionSdk::setImeiData(imei);
  if (KnownId(androidId)) AttributionSdk::setAndroidIdData(androidId);
  AttributionSdk::initSDK(devKey);
  AttributionSdk::setAppId(appId);
  app::Funnel::Post(7, "activate");
}

std::string VNEventsLogger::Get_Device_ID() {
  std::string id = engine::sdk::DeviceIds::AndroidId();
  return id.empty() ? "null" : id;
}

std::string VNEventsLogger::GetIMEI() {
  std::string id = engine::sdk::DeviceIds::Imei();
  return id.empty() ? "null" : id;
}

void VNEventsLogger::LogRegister() {
  Send("af_complete_registration", {}, "fb_mobile_complete_registration", {{"fb_registration_method", "Varnel SDK"}});
}

void VNEventsLogger::LogGameLoggedIn() { Send("af_login", {}, "Login", {}); }

void VNEventsLogger::LogTutorialComplete() {
  Send("af_tutorial_completion", {{"af_success", "success"}}, "fb_mobile_tutorial_completion", {{"fb_success", 1}});
}

void VNEventsLogger::LogLevelUp(int level) {
  if (level != 10) return;
  Send("af_level__achieved", {{"af_level", std::to_string(level)}}, "LevelUp", {{"level", level}});
}

void VNEventsLogger::LogPurchase(const std::string& currency, const std::string& costNum, const std::string& productId) {
  if (enableKestrel)
    AttributionSdk::trackEvent("af_purchase",
                               {{"af_revenue", costNum}, {"af_content_id", productId}, {"af_currency", currency}});
  if (!enableFacebook || !FacebookSdk::IsInitialized()) return;
  double amount = 0;
  if (!engine::TryParseDouble(costNum, amount)) {
    // A purchase of an unreadable amount would report a wrong revenue; it is left out.
    engine::Log::Warning("purchase event: the amount \"" + costNum + "\" is not a number; no social purchase sent");
    return;
  }
  FacebookSdk::LogPurchase(static_cast<float>(amount), currency, {{"fb_content_id", productId}});
}
