// Peers: other players beside the one playing, each through a session of its own.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/temp_dir.h"
#include "server/api/catalogue.h"
#include "server/peers.h"
#include "server/sdk_token.h"
#include "server/testing/server.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

std::string KeyIn(const std::string& dir) {
  std::string error;
  auto key = LoadOrCreateSdkKey(dir + "/sdk_token.key", &error);
  EXPECT_TRUE(key) << error;
  return key.value_or("");
}

TEST(PeersTest, PeersActApartFromThePlayersSession) {
  engine::testing::TempDir tmp("bm-peers");
  const std::string key = KeyIn(tmp.path());
  testing::Server server({.developerMode = true, .gameContent = GameContent::Load(DefaultContentFolder()), .sdkKey = key});
  PeerSessions peers(server.game(), tmp.path() + "/sdk_token.key", server.clock());
  test::Session player = test::DevLogin(server, "player");

  // Usage errors before any login change nothing.
  struct Case {
    const char* name;
    std::function<PeerSessions::Outcome()> run;
    const char* says;
  } refused[] = {
      {"a call before the login", [&] { return peers.Call("Bea", "game.init", {"$me"}, player.userId); }, "not logged in"},
      {"an expect before the login", [&] { return peers.Expect("Bea", "code", "0"); }, "not logged in"},
      {"a name that is no account name", [&] { return peers.Login("Bea Two"); }, "not an account name"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    auto o = c.run();
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.text.find(c.says), std::string::npos) << o.text;
  }

  auto bea = peers.Login("Bea");
  ASSERT_TRUE(bea.ok) << bea.text;
  EXPECT_EQ(bea.text.find("TOKEN"), std::string::npos) << "the session token is never printed";
  ASSERT_TRUE(peers.Login("Cal").ok);
  ASSERT_TRUE(peers.UserId("Bea") && peers.UserId("Cal"));
  EXPECT_NE(*peers.UserId("Bea"), *peers.UserId("Cal"));
  EXPECT_NE(*peers.UserId("Bea"), player.userId);

  struct Bad {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  } bad[] = {
      {"an unknown peer", {"$me", "$Dan", "0"}, "$Dan"},
      {"broken JSON", {"$me", "[1,"}, "not JSON"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    auto o = peers.Call("Bea", "visit.init", b.args, player.userId);
    EXPECT_FALSE(o.ok);
    EXPECT_NE(o.text.find(b.says), std::string::npos) << o.text;
  }

  // Bea visits the player and Cal, with the user ids named by reference.
  ASSERT_TRUE(peers.Call("Bea", "visit.init", {"$me", "$player", "0"}, player.userId).ok);
  EXPECT_TRUE(peers.Expect("Bea", "profile.userId", std::to_string(player.userId)).ok);
  EXPECT_TRUE(peers.Expect("Bea", "code", "0").ok);
  EXPECT_FALSE(peers.Expect("Bea", "code", "5").ok);
  EXPECT_FALSE(peers.Expect("Bea", "no.such.member", "0").ok);
  ASSERT_TRUE(peers.Call("Bea", "visit.init", {"$me", "$Cal", "1"}, player.userId).ok);
  EXPECT_TRUE(peers.Expect("Bea", "profile.userId", std::to_string(*peers.UserId("Cal"))).ok);
  // The server still takes the caller from the session: Bea cannot act as the player.
  ASSERT_TRUE(peers.Call("Bea", "game.init", {"$player"}, player.userId).ok);
  EXPECT_TRUE(peers.Expect("Bea", "code", "10401").ok);

  // The player's session is untouched by all of it: its token still works, its packages count on.
  Json own = test::CallFirst(server, "game.init", Json::array({player.userId}), player);
  EXPECT_EQ(own["code"], 0) << own.dump();
  EXPECT_EQ(own["profile"]["userId"], player.userId);
}

}  // namespace
}  // namespace server
