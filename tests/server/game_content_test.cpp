// The game content the server reads: the shipped folder loads, and a broken document is refused
// with the file and member named.
#include <gtest/gtest.h>

#include <string>

#include "server/api/catalogue.h"
#include "server/api/game_content.h"

namespace server {
namespace {

using wire::Json;

TEST(GameContentTest, TheShippedContentFolderLoads) {
  auto content = GameContent::Load(std::string(BM_SOURCE_DIR) + "/content");
  ASSERT_TRUE(content);
  EXPECT_GE(content->start().level, 1);
  EXPECT_FALSE(content->start().items.empty());
  for (const StartingItem& item : content->start().items) EXPECT_NE(content->Item(item.itemDefId), nullptr);
  EXPECT_GT(content->gemGoldRatio(), 0);
  EXPECT_EQ(DefaultContentFolder(), std::string(BM_SOURCE_DIR) + "/content");
}

TEST(GameContentTest, BrokenDocumentsNameTheMemberAtFault) {
  const Json start = Json::parse(R"({
    "townName": "T", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 0, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 0, "bonusMoney": 0, "purchasedMoney": 0},
    "items": [{"itemDefId": 5, "count": 1}], "info": []})");
  const Json items = Json::parse(R"([{"itemDefId": 5, "type": 1, "quickBuyCost": 1.0, "recycleId": "", "recycleCount": 0}])");
  const Json game = Json::parse(R"([{"gemGoldRatio": 10}])");
  ASSERT_NO_THROW(GameContent::FromJson(start, items, game));

  struct Case {
    const char* name;
    Json start, items, game;
    const char* message;
  };
  Json noMoney = start;
  noMoney["payment"].erase("money");
  Json textLevel = start;
  textLevel["profile"]["level"] = "1";
  Json unknownItem = start;
  unknownItem["items"][0]["itemDefId"] = 6;
  Json zeroCount = start;
  zeroCount["items"][0]["count"] = 0;
  Json badPrice = items;
  badPrice[0]["quickBuyCost"] = -1;
  Json hugeToken = start;
  hugeToken["profile"]["token"] = 5'000'000'000LL;
  const Case cases[] = {
      {"missing member", noMoney, items, game, "new_player.json.payment.money is missing"},
      {"mistyped member", textLevel, items, game, "new_player.json.profile.level is not an integer"},
      {"item without a definition", unknownItem, items, game, "item 6 has no definition"},
      {"count of nothing", zeroCount, items, game, "new_player.json.items[0].count is out of range"},
      {"negative price", start, badPrice, game, "Module_item_defConfig.json[0].quickBuyCost is not a price"},
      {"beyond 32 bits", hugeToken, items, game, "new_player.json.profile.token is out of range"},
      {"no game row", start, items, Json::array(), "Bm_gameConfig.json has no row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      GameContent::FromJson(c.start, c.items, c.game);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(GameContent::Load("/nonexistent-content"), ContentError);
}

}  // namespace
}  // namespace server
