// The servers the client embeds answer the game's APIs with the shipped content: a new player's
// SDK login and game.init, and the same player after the servers restart on the same database.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <string>

#include "engine/core/temp_dir.h"
#include "server/api/catalogue.h"
#include "server/content/embedded.h"
#include "server/sdk_token.h"
#include "server/wire/codes.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

Json Ask(content::Embedded& servers, const std::string& api, const Json& params, const std::string& token = "") {
  std::string entry = Json::array({Json::array({api, params})}).dump();
  httplib::Client client("127.0.0.1", servers.port());
  auto res = client.Post("/", test::Package({entry}, token, 0), "application/x-www-form-urlencoded");
  if (!res) return nullptr;
  Json answer = Json::parse(res->body, nullptr, false);
  if (!answer.is_object() || !answer["msg"].is_array()) return answer;  // the package failed as a whole
  return answer["msg"][0];
}

TEST(EmbeddedGameTest, NewPlayerLogsInAndComesBackToTheSameTown) {
  engine::testing::TempDir tmp("bm-embedded");
  const std::filesystem::path dir = tmp.path();
  std::filesystem::create_directories(dir / "cdn");
  // The key both sides read from the data folder; the token as the SDK stand-in signs it.
  std::string error;
  auto key = LoadOrCreateSdkKey((dir / "sdk_token.key").string(), &error);
  ASSERT_TRUE(key) << error;
  std::string t = SignSdkToken(*key, "local-1", "", SystemClock().NowSeconds() + 3600);
  Json record{{"msg", ""},   {"code", 0},   {"timestamp", 1},        {"sdk_id", "local-1"}, {"fb_id", ""},
              {"gg_id", ""}, {"gc_id", ""}, {"vn_id", "vn-local-1"}, {"token", t},          {"operation_type", 5}};
  Json login = Json::array({"local-1", "RiDir", "1001", 7, "device", record, t});
  Json first;
  {
    content::Embedded servers((dir / "game.db").string(), (dir / "cdn").string(), DefaultContentFolder(), *key);
    // Without the key the same login is refused.
    content::Embedded keyless((dir / "other.db").string(), (dir / "cdn").string(), DefaultContentFolder());
    EXPECT_EQ(Ask(keyless, "game.login", login)["code"], codes::kLoginRefused);
    Json ack = Ask(servers, "game.login", login);
    ASSERT_EQ(ack["code"], 0) << ack.dump();
    EXPECT_TRUE(ack["IS_INSTALL"].get<bool>());
    first = Ask(servers, "game.init", Json::array({ack["USER_ID"]}), ack["TOKEN"]);
    ASSERT_EQ(first["code"], 0) << first.dump();
    // Not a developer server: the name-only login is refused.
    EXPECT_EQ(Ask(servers, "game.login", {"alice", "dev", "1001", 7})["code"], 10403);
  }
  content::Embedded servers((dir / "game.db").string(), (dir / "cdn").string(), DefaultContentFolder(), *key);
  Json ack = Ask(servers, "game.login", login);
  EXPECT_FALSE(ack["IS_INSTALL"].get<bool>());
  Json again = Ask(servers, "game.init", Json::array({ack["USER_ID"]}), ack["TOKEN"]);
  first["profile"].erase("lastLoginTime");
  again["profile"].erase("lastLoginTime");
  // Each entry counts once more toward the login achievements; the rest of the town is the same.
  const std::string logins = "95010006";
  ASSERT_TRUE(first["missionList"].contains(logins));
  EXPECT_EQ(again["missionList"][logins]["conditionsProgress"]["91020006"].get<int>(),
            first["missionList"][logins]["conditionsProgress"]["91020006"].get<int>() + 1);
  first["missionList"].erase(logins);
  again["missionList"].erase(logins);
  EXPECT_EQ(again, first);
}

}  // namespace
}  // namespace server
