#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdk/facebook_sdk.h"
#include "engine/sdk/sdk_host.h"
#include "src/app/funnel.h"
#include "src/data/data_hooks.h"
#include "src/platform/platform_setup.h"
#include "src/platform/sdk/vn_data_analytics_sdk.h"
#include "src/platform/sdk/vn_events_logger.h"
#include "tests/src/platform/sdk_fixture.h"

namespace {

using engine::sdk::Json;
using engine::sdk::Recorder;

class EventsTest : public sdk_test::SdkTest {
 protected:
  // The Facebook SDK initialised, so both halves of every event are sent.
  void FacebookUp() {
    Script(R"({"facebook": {"initialized": true}})");
  }
  // Collects the first argument of the recorded calls in call order. That argument must be a JSON
  // string, because get<std::string>() throws on another type; LogPurchase records a number first
  // and is therefore read directly.
  std::vector<std::string> Names(const std::string& sdk, const std::string& method) {
    std::vector<std::string> out;
    for (const auto& c : Recorder::Of(sdk, method)) out.push_back(c.args[0].get<std::string>());
    return out;
  }
};

// Levels 9 and 11 surround the reporting level, so a single record shows that the match is exact
// and not "ten or more". The level travels as the text "10" to attribution but as the number 10 to
// Facebook.
TEST_F(EventsTest, LevelUpReportsOnlyLevelTen) {
  FacebookUp();
  for (int level : {9, 10, 11}) VNEventsLogger::LogLevelUp(level);
  auto af = Recorder::Of("attribution", "trackEvent");
  ASSERT_EQ(af.size(), 1u);
  EXPECT_EQ(af[0].args[0], "af_level__achieved");
  EXPECT_EQ(af[0].args[1], (Json{{"af_level", "10"}}));
  auto fb = Recorder::Of("facebook", "LogAppEvent");
  ASSERT_EQ(fb.size(), 1u);
  EXPECT_EQ(fb[0].args[0], "LevelUp");
  EXPECT_EQ(fb[0].args[1], (Json{{"level", 10}}));
}

// The profile raises its level-up hook for each level gained; the platform answers it with the
// attribution logger, and keeps a hook another room installed first.
TEST_F(EventsTest, ThePlatformAnswersTheProfilesLevelUpHook) {
  FacebookUp();
  // The hooks are static and outlive a test. Clearing them first makes the install below find an
  // empty slot, which it fills.
  DataHooks::Reset();
  InstallPlatformDataHooks();
  ASSERT_TRUE(DataHooks::Get().logLevelUp);
  // The hook is raised for 9 and 10, yet one event per service results: the level filter sits in
  // the logger, not in the hook.
  for (int level : {9, 10}) DataHooks::Get().logLevelUp(level);
  EXPECT_EQ(Names("attribution", "trackEvent"), std::vector<std::string>{"af_level__achieved"});
  EXPECT_EQ(Names("facebook", "LogAppEvent"), std::vector<std::string>{"LevelUp"});

  std::vector<int> other;
  DataHooks::Get().logLevelUp = [&other](int level) { other.push_back(level); };
  // Installing again must leave the custom hook in place. Level 10 then lands in `other`, and the
  // attribution count stays at the 1 left by the first half.
  InstallPlatformDataHooks();
  DataHooks::Get().logLevelUp(10);
  EXPECT_EQ(other, std::vector<int>{10});
  EXPECT_EQ(Recorder::Of("attribution", "trackEvent").size(), 1u);
  // The installed lambda holds a reference to the local `other`, so it must be removed before that
  // vector is destroyed.
  DataHooks::Reset();
}

TEST_F(EventsTest, LifeEventsGoToBothServicesAndFacebookOnlyWhenInitialised) {
  VNEventsLogger::LogRegister();
  EXPECT_EQ(Names("attribution", "trackEvent"), std::vector<std::string>{"af_complete_registration"});
  EXPECT_TRUE(Recorder::Of("facebook", "LogAppEvent").empty()) << "Facebook not initialised: skipped";
  FacebookUp();
  VNEventsLogger::LogRegister();
  VNEventsLogger::LogGameLoggedIn();
  VNEventsLogger::LogTutorialComplete();
  // The registration sent before FacebookUp is still recorded, so attribution holds four events
  // against Facebook's three. The tutorial event is therefore index 3 here and index 2 there.
  EXPECT_EQ(Names("attribution", "trackEvent"),
            (std::vector<std::string>{"af_complete_registration", "af_complete_registration", "af_login",
                                      "af_tutorial_completion"}));
  EXPECT_EQ(Names("facebook", "LogAppEvent"),
            (std::vector<std::string>{"fb_mobile_complete_registration", "Login", "fb_mobile_tutorial_completion"}));
  auto fb = Recorder::Of("facebook", "LogAppEvent");
  EXPECT_EQ(fb[0].args[1], (Json{{"fb_registration_method", "Varnel SDK"}}));
  EXPECT_EQ(fb[2].args[1], (Json{{"fb_success", 1}}));
  EXPECT_EQ(Recorder::Of("attribution", "trackEvent")[3].args[1], (Json{{"af_success", "success"}}));
}

TEST_F(EventsTest, PurchaseKeepsTheRevenueTextAndSendsTheNumber) {
  FacebookUp();
  VNEventsLogger::LogPurchase("USD", "4.99", "pack_1");
  // "four" cannot be read as a number. Attribution still gets its event, giving two there, while
  // Facebook keeps the single purchase of 4.99.
  VNEventsLogger::LogPurchase("USD", "four", "pack_2");
  auto af = Recorder::Of("attribution", "trackEvent");
  ASSERT_EQ(af.size(), 2u);
  EXPECT_EQ(af[0].args[1], (Json{{"af_content_id", "pack_1"}, {"af_currency", "USD"}, {"af_revenue", "4.99"}}));
  auto fb = Recorder::Of("facebook", "LogPurchase");
  ASSERT_EQ(fb.size(), 1u) << "an amount that is no number sends no social purchase";
  EXPECT_FLOAT_EQ(fb[0].args[0].get<float>(), 4.99f);
  EXPECT_EQ(fb[0].args[1], "USD");
  EXPECT_EQ(fb[0].args[2], (Json{{"fb_content_id", "pack_1"}}));
}

TEST_F(EventsTest, InitPassesTheKnownDeviceIdsAndPostsStepSeven) {
  struct Case {
    const char* device;
    std::vector<std::string> calls;
  };
  // The expected lists fix the call order as well as the set: device ids are handed over before
  // initSDK, and setAppId follows it. An id that is absent, empty or the literal text "null"
  // produces no setter call.
  for (const Case& c : {Case{R"({"android_id": "a-1", "imei": "i-1"})",
                             {"setIsDebug", "setImeiData", "setAndroidIdData", "initSDK", "setAppId"}},
                        Case{R"({"android_id": "a-1"})", {"setIsDebug", "setAndroidIdData", "initSDK", "setAppId"}},
                        Case{R"({"android_id": "null", "imei": ""})", {"setIsDebug", "initSDK", "setAppId"}}}) {
    SCOPED_TRACE(c.device);
    // A new engine per case clears the earlier case's SDK calls and funnel posts, which the exact
    // list and the count of one rely on.
    Fresh();
    Script(std::string(R"({"device": )") + c.device + "}");
    VNEventsLogger::Init();
    std::vector<std::string> calls;
    for (const auto& call : Recorder::Of("attribution")) calls.push_back(call.method);
    EXPECT_EQ(calls, c.calls);
    ASSERT_EQ(app::Funnel::Posted().size(), 1u);
    EXPECT_EQ(app::Funnel::Posted()[0].step, 7);
  }
  Fresh();
  VNEventsLogger::enableKestrel = false;
  VNEventsLogger::Init();
  VNEventsLogger::LogGameLoggedIn();
  // The switch is static, so it is turned back on before the expectations; left off, it would
  // silence attribution in later tests.
  VNEventsLogger::enableKestrel = true;
  EXPECT_TRUE(Recorder::Of("attribution").empty());
  EXPECT_TRUE(app::Funnel::Posted().empty()) << "without attribution nothing starts";
}

TEST_F(EventsTest, AnalyticsCallsKeepTheirArgumentOrderAndItemMapText) {
  // Numbers become quoted strings in the map text. Entries keep the order given, as the resource
  // call below shows with "z" ahead of "a".
  EXPECT_EQ(AbsVnDataAnalyticsSdk::fromDictionaryToJson({{"a", 3}, {"b", 10}}), R"({"a":"3","b":"10"})");
  EXPECT_EQ(AbsVnDataAnalyticsSdk::fromDictionaryToJson({}), "{}");
  // The nine values are all different, so two swapped arguments would show in the recorded array.
  VnDataAnalyticsSDK::logGain(100, 5, 7, 2, "coin", "42010001", "order", 30, 130);
  VnDataAnalyticsSDK::logResourceInput(1, 2, 3, 4, {{"z", 1}, {"a", 2}}, "shop");
  VnDataAnalyticsSDK::logInstall();
  VnDataAnalyticsSDK::setUserInfo("7", 1767225600LL);
  auto calls = Recorder::Of("analytics");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].method, "logGain");
  EXPECT_EQ(calls[0].args, (Json::array({100, 5, 7, 2, "coin", "42010001", "order", 30, 130})));
  EXPECT_EQ(calls[1].args, (Json::array({1, 2, 3, 4, R"({"z":"1","a":"2"})", "shop"})));
  EXPECT_EQ(calls[2].args, Json::array());
  EXPECT_EQ(calls[3].args, (Json::array({"7", 1767225600LL})));
}

}  // namespace
