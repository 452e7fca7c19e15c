/*
 * Fills the empty entries of the shared SdkStartHooks with this platform's SDK starts. Installing
 * runs none of them; crash reporting, social activation and attribution start only when their hook
 * is called. The social hook can be called repeatedly and shares one flag between its calls.
 */
#include "src/platform/sdk_starts.h"

#include <memory>

#include "engine/sdk/facebook_sdk.h"
#include "engine/sdk/platform_services.h"
#include "src/app/funnel.h"
#include "src/app/game_main.h"
#include "src/config/rizora_ziz.h"
#include "src/platform/sdk/vn_events_logger.h"

namespace {

void StartCrashReporter() {
  const std::string appId = RizoraZiz::ParameterizeString("BuglyAppId");
  // Without an application id neither Init nor funnel step 5 happens.
  if (appId.empty()) return;
  engine::sdk::CrashReporter::Init(appId);
  app::Funnel::Post(5, "activate");
}

}  // namespace

void InstallSdkStarts() {
  auto& hooks = app::SdkStartHooks::Current();
  if (!hooks.startCrashReporter) hooks.startCrashReporter = &StartCrashReporter;
  if (!hooks.activateSocial) {
    // The funnel counts the app's first activation only; later ones come back from the background.
    auto firstActivation = std::make_shared<bool>(true);
    hooks.activateSocial = [firstActivation] {
      auto activate = [firstActivation] {
        engine::sdk::FacebookSdk::ActivateApp();
        if (*firstActivation) app::Funnel::Post(6, "activate");
        *firstActivation = false;
      };
      // An initialized SDK is activated directly; otherwise Init receives the same activation as
      // its argument.
      if (engine::sdk::FacebookSdk::IsInitialized()) activate();
      else engine::sdk::FacebookSdk::Init(activate);
    };
  }
  if (!hooks.startAttribution) hooks.startAttribution = &VNEventsLogger::Init;
}
