// The reference server on the shipped content, with the developer login and the package
// helpers the round-trip tests share. ShippedTownTest plays one player whose session lives in
// the fixture; ShippedTownPlayersTest plays several, each with a Player of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "server/api/game_content.h"
#include "server/server_client.h"
#include "server/testing/server.h"

namespace server_e2e {

using Json = engine::json::Json;

// The given options with the developer login and the shipped content.
inline server::testing::Options ShippedTown(server::testing::Options options = {}) {
  options.developerMode = true;
  options.gameContent = server::GameContent::Load(server::DefaultContentFolder());
  return options;
}

// The developer "game.login" for a name; the answer's first message.
inline Json DeveloperLogin(server::testing::Server& server, const std::string& name) {
  std::string entry = Json::array({Json::array({"game.login", Json::array({name, "dev", "1001", 7})})}).dump();
  return server::test::Post(server, server::test::Package({entry}));
}

class ShippedTownTest : public ::testing::Test {
 protected:
  explicit ShippedTownTest(std::string name, server::testing::Options options = {})
      : server(ShippedTown(std::move(options))), name_(std::move(name)) {}

  // Logs the fixture's player in and starts its package count again.
  void Login() {
    Json answer = DeveloperLogin(server, name_);
    ASSERT_EQ(answer["msg"][0]["code"], 0) << answer.dump();
    userId = answer["msg"][0]["USER_ID"].get<std::int64_t>();
    token = answer["msg"][0]["TOKEN"].get<std::string>();
    pkgIndex = 0;
  }

  // One package with the requests in order; the body is kept so that it can be sent again.
  Json Send(const std::vector<Json>& requests) {
    std::vector<std::string> fields;
    for (const Json& r : requests) fields.push_back(Json::array({r}).dump());
    last = server::test::Package(fields, token, pkgIndex++);
    return server::test::Post(server, last);
  }
  Json Call(const char* api, Json params) { return Send({Json::array({api, std::move(params)})})["msg"][0]; }
  Json Init() { return Call("game.init", Json::array({userId})); }
  std::int64_t Now() { return server.clock().NowSeconds(); }

  server::testing::Server server;
  std::int64_t userId = 0;
  std::string token;
  int pkgIndex = 0;
  std::string last;

 private:
  std::string name_;
};

struct Player {
  std::int64_t userId = 0;
  std::string token;
  int pkgIndex = 0;
  std::string last;
};

class ShippedTownPlayersTest : public ::testing::Test {
 protected:
  explicit ShippedTownPlayersTest(server::testing::Options options = {}) : server(ShippedTown(std::move(options))) {}

  Player Login(const std::string& name) {
    Json answer = DeveloperLogin(server, name);
    EXPECT_EQ(answer["msg"][0]["code"], 0) << answer.dump();
    Player p;
    p.userId = answer["msg"][0]["USER_ID"].get<std::int64_t>();
    p.token = answer["msg"][0]["TOKEN"].get<std::string>();
    return p;
  }
  // One request in its own package; the body is kept in the player so that it can be sent again.
  Json Send(Player& p, const std::string& api, const Json& params) {
    p.last = server::test::Package({Json::array({Json::array({api, params})}).dump()}, p.token, p.pkgIndex++);
    return server::test::Post(server, p.last)["msg"][0];
  }
  Json Init(Player& p) { return Send(p, "game.init", Json::array({p.userId})); }
  std::int64_t Now() { return server.clock().NowSeconds(); }

  server::testing::Server server;
};

}  // namespace server_e2e
