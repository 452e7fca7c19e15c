#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/sdk/account_sdk.h"
#include "engine/sdk/facebook_sdk.h"
#include "engine/sdk/platform_services.h"
#include "engine/sdk/sdk_host.h"
#include "engine/core/temp_dir.h"
#include "engine/testing/world.h"

namespace {

using engine::sdk::AccountSdk;
using engine::sdk::Behaviour;
using engine::sdk::Json;
using engine::sdk::Recorder;

// Stands where the game's bridge component sits: records every answer entry it receives.
class Receiver : public engine::Component {
 public:
  struct Got {
    std::string entry;
    Json answer;  // null when the text is not JSON
    std::string text;
    int frame;
  };
  std::vector<Got> got;
  void Awake() override {
    for (const char* e : {"_initSdkCallBack", "_loginCallBack", "_payCallBack", "_modifyUserInfoCallBack"}) {
      std::string entry = e;
      RegisterMessage(entry, [this, entry](const std::any& a) {
        const auto& text = std::any_cast<const std::string&>(a);
        auto parsed = engine::json::ParseJson(text);
        got.push_back({entry, parsed.value, text, engine::Time::frameCount()});
      });
    }
  }
};

class SdkStandIn : public ::testing::Test {
 protected:
  engine::testing::World world;
  Receiver* rx = nullptr;
  void SetUp() override {
    rx = engine::Object::Create(AccountSdk::kObjectName)->AddComponent<Receiver>();
  }
  void Script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(Behaviour::LoadText(text, &error)) << error;
  }
};

TEST_F(SdkStandIn, DefaultIsALocalAccountThatLogsInOnALaterFrame) {
  const int frame = engine::Time::frameCount();
  AccountSdk::initSdk("cp", "secret-key", 42);
  EXPECT_TRUE(rx->got.empty()) << "answers never arrive inside the call";
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 1u);
  EXPECT_EQ(rx->got[0].entry, "_initSdkCallBack");
  EXPECT_GT(rx->got[0].frame, frame);
  EXPECT_EQ(rx->got[0].answer["code"], 0);
  EXPECT_TRUE(AccountSdk::initialised());

  AccountSdk::login();
  AccountSdk::login();
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 3u);
  const Json& login = rx->got[1].answer;
  EXPECT_EQ(rx->got[1].entry, "_loginCallBack");
  EXPECT_EQ(login["code"], 0);
  EXPECT_EQ(login["operation_type"], 5);
  EXPECT_EQ(login["sdk_id"], "local-1");
  EXPECT_FALSE(login["token"].get<std::string>().empty());
  EXPECT_NE(login["token"], rx->got[2].answer["token"]) << "each login gets its own token";
  // Key order is the record's field order.
  std::vector<std::string> keys;
  for (auto it = login.begin(); it != login.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"msg", "code", "timestamp", "sdk_id", "fb_id", "gg_id", "gc_id",
                                            "vn_id", "token", "operation_type"}));
  // The partner key is never recorded.
  EXPECT_EQ(Recorder::Dump("account").find("secret-key"), std::string::npos);
}

TEST_F(SdkStandIn, ScriptedAnswersAreUsedInTurnAndTheLastRepeats) {
  Script(R"({"account": {"init": [{"code": 7, "msg": "offline"}, {}], "login": ["not json", null, {"code": 3}]}})");
  for (int i = 0; i < 3; ++i) AccountSdk::initSdk("cp", "k", 1);
  for (int i = 0; i < 4; ++i) AccountSdk::login();
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 6u) << "a null entry answers nothing";
  EXPECT_EQ(rx->got[0].answer["code"], 7);
  EXPECT_EQ(rx->got[0].answer["msg"], "offline");
  EXPECT_EQ(rx->got[1].answer["code"], 0);
  EXPECT_EQ(rx->got[2].answer["code"], 0);
  EXPECT_EQ(rx->got[3].text, "not json");
  EXPECT_EQ(rx->got[4].answer["code"], 3);
  EXPECT_EQ(rx->got[4].answer["operation_type"], 5) << "scripted members merge over the default";
  EXPECT_EQ(rx->got[5].answer["code"], 3);
}

TEST_F(SdkStandIn, PayAndOrderCheckDefaults) {
  AccountSdk::initSdk("cp", "k", 9);
  AccountSdk::pay("pack_1", 1);
  AccountSdk::pay("pack_1", 1);
  AccountSdk::checkOrder();
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 4u);
  const Json& pay = rx->got[1].answer;
  EXPECT_EQ(rx->got[1].entry, "_payCallBack");
  EXPECT_EQ(pay["code"], 0);
  EXPECT_EQ(pay["game_id"], 9);
  EXPECT_EQ(pay["game_product_id"], "pack_1");
  EXPECT_EQ(pay["pay_type"], "1");
  EXPECT_NE(pay["vn_order_id"], rx->got[2].answer["vn_order_id"]) << "every purchase is its own order";
  EXPECT_EQ(rx->got[3].entry, "_payCallBack");
  EXPECT_EQ(rx->got[3].answer["code"], 834);
}

TEST_F(SdkStandIn, BindAndFacebookLoginChangeTheAccount) {
  AccountSdk::bindAccount();
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 1u);
  EXPECT_EQ(rx->got[0].entry, "_modifyUserInfoCallBack");
  EXPECT_EQ(rx->got[0].answer["platform"], 1);
  const std::string vn = rx->got[0].answer["vn_id"];
  EXPECT_FALSE(vn.empty());

  EXPECT_FALSE(engine::sdk::FacebookSdk::IsLoggedIn());
  AccountSdk::loginFacebook();
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 2u);
  EXPECT_EQ(rx->got[1].answer["operation_type"], 2);
  EXPECT_EQ(rx->got[1].answer["vn_id"], vn) << "the bound id stays with the account";
  EXPECT_TRUE(engine::sdk::FacebookSdk::IsLoggedIn());
  EXPECT_EQ(engine::sdk::FacebookSdk::UserId(), rx->got[1].answer["fb_id"]);
}

TEST_F(SdkStandIn, AnswersForAMissingObjectAreDropped) {
  engine::DestroyImmediate(&rx->object());
  AccountSdk::login();
  world.StepFrames(2);
  EXPECT_EQ(engine::sdk::PendingDeliveries(), 0);
}

TEST_F(SdkStandIn, DelayFramesHoldsTheAnswer) {
  Script(R"({"delay_frames": 3})");
  AccountSdk::login();
  world.StepFrames(2);
  EXPECT_TRUE(rx->got.empty());
  world.StepFrames(1);
  EXPECT_EQ(rx->got.size(), 1u);
}

TEST_F(SdkStandIn, BehaviourFileInTheDataFolder) {
  engine::testing::TempDir dir;
  engine::Files::SetDataFolder(dir.path());
  struct Case {
    const char* content;  // nullptr: no file
    bool loads;
    int initCode;
  };
  for (const Case& c : {Case{nullptr, true, 0}, Case{R"({"account":{"init":{"code":12}}})", true, 12},
                        Case{"{broken", false, 0}, Case{"[1,2]", false, 0}}) {
    if (c.content) {
      ASSERT_TRUE(engine::Files::WriteAtomic(dir / Behaviour::kFileName, c.content));
    }
    std::string error;
    EXPECT_EQ(Behaviour::LoadFromDataFolder(&error), c.loads) << (c.content ? c.content : "none");
    EXPECT_EQ(c.loads, error.empty()) << error;
    const auto next = Behaviour::Next("account/init");
    const int code = next.scripted ? next.answer.value("code", 0) : 0;
    EXPECT_EQ(code, c.initCode) << "a bad file keeps the defaults";
  }
  engine::Files::SetDataFolder("");
}

TEST_F(SdkStandIn, FacebookGraphAnswers) {
  using engine::sdk::FacebookResult;
  using engine::sdk::FacebookSdk;
  Script(R"({"facebook": {"initialized": true, "logged_in": true, "user_id": "fb1", "name": "Ann",
             "picture": "http://p/1", "friends": [{"id": "fb2", "name": "Bo", "picture": "http://p/2"}]}})");
  std::vector<FacebookResult> got;
  auto keep = [&got](const FacebookResult& r) { got.push_back(r); };
  FacebookSdk::GraphGet("/me?fields=id,name,picture", keep);
  FacebookSdk::GraphGet("/me/friends?fields=id,name,picture", keep);
  FacebookSdk::GraphGet("/me/likes", keep);
  EXPECT_TRUE(got.empty());
  world.StepFrames(1);
  ASSERT_EQ(got.size(), 3u);
  Json me = Json::parse(got[0].rawResult);
  EXPECT_EQ(me["id"], "fb1");
  EXPECT_EQ(me["picture"]["data"]["url"], "http://p/1");
  Json friends = Json::parse(got[1].rawResult);
  ASSERT_EQ(friends["data"].size(), 1u);
  EXPECT_EQ(friends["data"][0]["name"], "Bo");
  EXPECT_FALSE(got[2].error.empty());

  FacebookSdk::LogOut();
  got.clear();
  FacebookSdk::GraphGet("/me?fields=id,name,picture", keep);
  FacebookSdk::RefreshCurrentAccessToken(keep);
  world.StepFrames(1);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].error.empty()) << "no user, no profile";
  EXPECT_FALSE(got[1].error.empty());
}

TEST_F(SdkStandIn, FacebookInitCompletesOnALaterFrame) {
  using engine::sdk::FacebookSdk;
  bool done = false;
  FacebookSdk::Init([&done] { done = true; });
  EXPECT_FALSE(FacebookSdk::IsInitialized());
  world.StepFrames(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(FacebookSdk::IsInitialized());
}

TEST_F(SdkStandIn, PushScheduleAndDeviceIds) {
  using namespace engine::sdk;
  PushSdk::StartPush("TollyNotification");
  PushSdk::AddLocalNotification(0, "Water your flowers", "Bellmeadow", 0, 3600, "");
  ASSERT_EQ(PushSdk::Scheduled().size(), 1u);
  EXPECT_EQ(PushSdk::Scheduled()[0].delaySeconds, 3600);
  EXPECT_EQ(Recorder::Of("push").size(), 2u);
  EXPECT_EQ(DeviceIds::Imei(), "null");
  EXPECT_EQ(DeviceIds::AndroidId(), "bm-local-device");
  // Unscripted, a dotted IPv4 address of this machine (loopback when it has no other).
  const std::string ip = DeviceIds::NetworkAddress();
  in_addr parsed{};
  EXPECT_EQ(inet_pton(AF_INET, ip.c_str(), &parsed), 1) << ip;
  Script(R"({"device": {"android_id": "null", "imei": "35-1"}})");
  EXPECT_EQ(DeviceIds::AndroidId(), "null");
  EXPECT_EQ(DeviceIds::Imei(), "35-1");
  Script(R"({"device": {"ip": "10.1.2.3"}})");
  EXPECT_EQ(DeviceIds::NetworkAddress(), "10.1.2.3");
  Clipboard::SetText("MIGRATE-123");
  EXPECT_EQ(Clipboard::GetText(), "MIGRATE-123");
  EXPECT_EQ(Recorder::Dump("clipboard").find("MIGRATE"), std::string::npos);
}

}  // namespace

#include <sstream>

#include "engine/console/console.h"
#include "engine/sdk/sdk_console.h"

namespace {

TEST_F(SdkStandIn, ConsoleShowsCallsAndReplacesTheBehaviour) {
  std::ostringstream out;
  engine::console::Console console(world.app(), out);
  engine::sdk::RegisterConsoleCommands(console);
  EXPECT_EQ(console.Execute("sdk").message, "(no calls)");
  AccountSdk::login();
  engine::sdk::PushSdk::StartPush("TollyNotification");
  auto r = console.Execute("sdk account");
  EXPECT_TRUE(r.ok);
  EXPECT_NE(r.message.find("account.login []"), std::string::npos) << r.message;
  EXPECT_EQ(r.message.find("push."), std::string::npos);

  EXPECT_TRUE(console.Execute(R"(sdkscript "{\"account\": {\"login\": {\"code\": 8}}}")").ok);
  EXPECT_EQ(Behaviour::Next("account/login").answer["code"], 8);
  EXPECT_FALSE(console.Execute("sdkscript ../outside.json").ok) << "files only inside the data folder";
  EXPECT_FALSE(console.Execute("sdkscript {broken").ok);
}

}  // namespace

namespace {

TEST_F(SdkStandIn, LoginTokensAreSignedForTheAnswersIdsAndTheKeyStaysOutOfRecordsAndLogs) {
  engine::LogCapture log;
  const std::string key(32, '\x5a');
  AccountSdk::SetTokenKey(key);
  AccountSdk::login();
  Script(R"({"account": {"login": [{"sdk_id": "player-2"}, {"token": "scripted"}]}})");
  AccountSdk::login();
  AccountSdk::login();
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 3u);
  // "<expiry>.<nonce>.<signature>", valid for an hour from the answer's time.
  auto parts = [](const std::string& token) {
    std::vector<std::string> out(1);
    for (char c : token) {
      if (c == '.') out.emplace_back();
      else out.back().push_back(c);
    }
    return out;
  };
  std::vector<std::string> own = parts(rx->got[0].answer["token"].get<std::string>());
  std::vector<std::string> other = parts(rx->got[1].answer["token"].get<std::string>());
  ASSERT_EQ(own.size(), 3u);
  ASSERT_EQ(other.size(), 3u);
  EXPECT_EQ(own[0], std::to_string(rx->got[0].answer["timestamp"].get<long long>() + AccountSdk::kTokenSeconds));
  EXPECT_EQ(own[1].size(), 32u);
  EXPECT_EQ(own[2].size(), 64u);
  EXPECT_EQ(rx->got[1].answer["sdk_id"], "player-2");
  EXPECT_NE(own[2], other[2]);
  // A scripted token is sent as written.
  EXPECT_EQ(rx->got[2].answer["token"], "scripted");
  std::string seen = Recorder::Dump();
  for (const auto& e : log.entries()) seen += e.text;
  EXPECT_EQ(seen.find(key), std::string::npos);
  EXPECT_EQ(seen.find("5a5a5a5a"), std::string::npos);
  // Without a key the token is a plain random text no server accepts.
  AccountSdk::SetTokenKey("");
  Script("{}");
  AccountSdk::login();
  world.StepFrames(1);
  ASSERT_EQ(rx->got.size(), 4u);
  EXPECT_EQ(rx->got[3].answer["token"].get<std::string>().find('.'), std::string::npos);
}

}  // namespace
