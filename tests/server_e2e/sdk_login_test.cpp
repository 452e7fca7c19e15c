// The account SDK stand-in and the game server share a key: a login answer of the stand-in opens a
// session for its account, and nothing else does: not its token for another account, not a token
// of a stand-in with another key, not the same token once it has expired. The key is never logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/sdk/account_sdk.h"
#include "engine/sdk/sdk_host.h"
#include "engine/testing/world.h"
#include "server/api/game_content.h"
#include "server/api/catalogue.h"
#include "server/sdk_token.h"
#include "server/server_client.h"
#include "server/testing/server.h"
#include "server/wire/codes.h"

namespace {

using engine::sdk::AccountSdk;
using Json = engine::json::Json;

// Where the game's bridge sits: keeps the login answers' texts.
class LoginReceiver : public engine::Component {
 public:
  std::vector<std::string> answers;
  void Awake() override {
    RegisterMessage("_loginCallBack",
                    [this](const std::any& a) { answers.push_back(std::any_cast<const std::string&>(a)); });
  }
};

class SdkLoginTest : public ::testing::Test {
 protected:
  SdkLoginTest() : game({.gameContent = server::GameContent::Load(server::DefaultContentFolder())}) {}

  void SetUp() override {
    rx = engine::Object::Create(AccountSdk::kObjectName)->AddComponent<LoginReceiver>();
    // The server's second is the stand-in's.
    game.clock().Set(engine::Time::WallUtcSeconds());
    AccountSdk::SetTokenKey(game.sdkKey());
  }

  // The stand-in's next login answer, as the client parsed it.
  Json SdkAnswer(const std::string& behaviour = "{}") {
    std::string error;
    EXPECT_TRUE(engine::sdk::Behaviour::LoadText(behaviour, &error)) << error;
    AccountSdk::login();
    world.StepFrames(1);
    EXPECT_FALSE(rx->answers.empty());
    return rx->answers.empty() ? Json() : Json::parse(rx->answers.back());
  }

  // "game.login" as the login window sends it: the account id, the record and its token.
  Json Login(const std::string& sdkId, const Json& record) {
    Json params = Json::array({sdkId, "RiDir", "1001", 7, "device", record, record["token"]});
    std::string entry = Json::array({Json::array({"game.login", params})}).dump();
    return server::test::Post(game, server::test::Package({entry}))["msg"][0];
  }

  engine::testing::World world;
  server::testing::Server game;
  LoginReceiver* rx = nullptr;
};

TEST_F(SdkLoginTest, OnlyTheStandInsOwnFreshAnswersOpenASession) {
  engine::LogCapture log;
  Json first = SdkAnswer();
  ASSERT_EQ(first["code"], 0);
  Json ok = Login(first["sdk_id"], first);
  ASSERT_EQ(ok["code"], 0) << ok.dump();
  // A scripted account gets a token of its own.
  Json other = SdkAnswer(R"({"account": {"login": {"sdk_id": "player-2", "fb_id": "fb-2"}}})");
  Json second = Login("player-2", other);
  ASSERT_EQ(second["code"], 0) << second.dump();
  EXPECT_NE(second["USER_ID"], ok["USER_ID"]);

  Json claimed = first;
  claimed["sdk_id"] = "player-2";
  Json otherFacebook = first;
  otherFacebook["fb_id"] = "fb-2";
  AccountSdk::SetTokenKey(server::NewSdkKey());
  Json otherKey = SdkAnswer();
  AccountSdk::SetTokenKey(game.sdkKey());
  Json scripted = SdkAnswer(R"({"account": {"login": {"token": "anything"}}})");
  EXPECT_EQ(scripted["token"], "anything");
  struct Case {
    const char* name;
    std::string sdkId;
    Json record;
  } refused[] = {
      {"its token for another account", "player-2", claimed},
      {"its token with another Facebook id", first["sdk_id"], otherFacebook},
      {"a stand-in with another key", otherKey["sdk_id"], otherKey},
      {"a token the script wrote", scripted["sdk_id"], scripted},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Login(c.sdkId, c.record)["code"], server::codes::kLoginRefused);
  }
  // The answer's token lasts as long as the stand-in says, then it is refused.
  game.clock().Advance(AccountSdk::kTokenSeconds - 1);
  EXPECT_EQ(Login(first["sdk_id"], first)["code"], 0);
  game.clock().Advance(1);
  EXPECT_EQ(Login(first["sdk_id"], first)["code"], server::codes::kLoginRefused);

  std::string hex;
  for (unsigned char c : game.sdkKey()) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  std::string seen = engine::sdk::Recorder::Dump();
  for (const auto& e : log.entries()) seen += e.text + "\n";
  EXPECT_EQ(seen.find(hex), std::string::npos);
  EXPECT_EQ(seen.find(game.sdkKey()), std::string::npos);
}

}  // namespace
