// The store as the server decides it: the payment vendor's signed notices (one grant per order,
// the first-purchase bonus, records, recharge totals, the value pack and its mails, the level
// pack), coins for diamonds and recharge-reward claims, each with a valid and a forged call.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <string>

#include "server/api/game_content.h"
#include "server/store/players.h"
#include "server/testing/server.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"
#include "server/wire/package.h"
#include "server_client.h"

namespace server {
namespace {

using wire::Json;

constexpr std::int64_t kPayStart = 1'800'000'000;

MapContent::Tables PayTables() {
  MapContent::Tables t;
  // Type 1 rows pay their count in diamonds, plus firstPurchase the first time. Type 3 rows pay
  // their package, which is JSON held in a string; pack.bonus also has a count and a bonus, and
  // these replace the package on its first purchase.
  t["Bm_game_payConfig"] = Json::array(
      {{{"productId", "gems.small"}, {"type", 1}, {"count", 100}, {"price", 0.99}, {"firstPurchase", 50}},
       {{"productId", "gems.plain"}, {"type", 1}, {"count", 550}, {"price", 4.99}, {"firstPurchase", 0}},
       {{"productId", "pack.month"}, {"type", 1}, {"count", 300}, {"price", 4.99}, {"valuePackId", "value_pack_1"}},
       {{"productId", "pack.level"}, {"type", 3}, {"price", 1.99}, {"package", R"({"721111000001":3000})"}},
       {{"productId", "pack.bonus"}, {"type", 3}, {"count", 200}, {"price", 2.99}, {"firstPurchase", 100},
        {"package", R"({"721111000001":3000})"}}});
  t["Bm_game_goldConfig"] = Json::array({{{"productId", "coins.small"}, {"count", 500}, {"price", 30}}});
  // Duration is in days and claimInterval in seconds. With a firstClaimTime of 0 the first mail is
  // due at the purchase itself, so three days give three mails.
  t["Bm_game_pay_value_packConfig"] = Json::array(
      {{{"valuePackId", "value_pack_1"}, {"gifts", Json::array({{{"itemEntityId", "721010000001"}, {"count", 50}}})},
        {"duration", 3}, {"firstClaimTime", 0}, {"claimInterval", 86400}, {"mailTitle", "t"}, {"mailTxt", "x"}}});
  // Two tiers share one flat rewards list, three entries each. Tier 0, reached at 0.99, takes the
  // first three (10 and 20 coins, 1 diamond), and tier 1, reached at 5.0, takes the rest.
  t["Bm_game_event_rechargeConfig"] = Json::array(
      {{{"rechargeId", "recharge_1"}, {"values", {0.99, 5.0}},
        {"rewards", Json::array({{{"itemEntityId", "721111000001"}, {"value", 10}},
                                 {{"itemEntityId", "721111000001"}, {"value", 20}},
                                 {{"itemEntityId", "721010000001"}, {"value", 1}},
                                 {{"itemEntityId", "721111000001"}, {"value", 100}},
                                 {{"itemEntityId", "721111000001"}, {"value", 200}},
                                 {{"itemEntityId", "721010000001"}, {"value", 9}}})}}});
  // Event 20001 offers the product pack.level for 600 seconds from its trigger at level 1, which a
  // new player already has. Event 50001 instead has a fixed window that is open when the tests
  // start.
  t["Bm_game_eventConfig"] = Json::array(
      {{{"indexId", 20001}, {"type", 2}, {"eventId", "pack.level"}, {"triggerLv", 1}, {"duration", 600}},
       {{"indexId", 50001}, {"type", 5}, {"eventId", "recharge_1"}, {"triggerLv", 1}, {"starting", kPayStart - 10},
        {"ending", kPayStart + 1000}}});
  return t;
}

// `rechargeOn`: the server's switch of the recharge-reward activity 50001.
std::shared_ptr<const GameContent> PayContent(bool rechargeOn = true) {
  // The 20 diamonds and 100 coins are the starting point of the sums below.
  Json town = Json::parse(R"({"townName": "Pay", "timezoneOffset": 0,
    "profile": {"level": 1, "exp": 0, "token": 100, "freeToken": 0, "purchasedToken": 0, "commodityValue": 0,
                "energy": 0, "energyLimit": 0},
    "payment": {"money": 20, "bonusMoney": 0, "purchasedMoney": 0},
    "info": [], "buildings": [], "items": []})");
  MapContent::Tables docs;
  // Status 1 turns the activity on and 0 turns it off, although its row in the event table is the
  // same in both cases.
  docs["activity_switches"] = Json{{"activities", Json::array({Json{{"activityId", 50001}, {"status", rechargeOn ? 1 : 0}}})}};
  return GameContent::FromJson(town, Json::array(), Json::parse(R"([{"gemGoldRatio": 10}])"), PayTables(), docs);
}

// Returns the HMAC-SHA256 as lower-case hex, 64 characters for the 32 bytes. The key and message
// are passed with their lengths.
std::string Hmac(const std::string& key, const std::string& message) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), mac, &size);
  std::string out;
  // Two digits and the terminating zero that snprintf writes.
  char hex[3];
  for (unsigned int i = 0; i < size; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", mac[i]);
    out += hex;
  }
  return out;
}

class PurchasesApiTest : public ::testing::Test {
 protected:
  explicit PurchasesApiTest(bool rechargeOn = true)
      : server({.developerMode = true, .gmt = kPayStart, .gameContent = PayContent(rechargeOn)}) {
    // Logs in here, in the body, because the account binding below needs the user id. Without that
    // binding a notice for buyer-sdk would name nobody and be refused, as the one for "nobody" is.
    s = test::DevLogin(server, "buyer");
    store::Transaction tx = server.store().Begin();
    store::BindAccount(tx, "sdk:buyer-sdk", s.userId);
    tx.Commit();
  }
  struct Notice {
    std::string order, sdkId = "buyer-sdk", product, amount;
    std::string key = "";  // empty: the server's
  };
  static Notice N(std::string order, std::string sdkId, std::string product, std::string amount,
                  std::string key = "") {
    Notice n;
    n.order = std::move(order);
    n.sdkId = std::move(sdkId);
    n.product = std::move(product);
    n.amount = std::move(amount);
    n.key = std::move(key);
    return n;
  }
  // Returns the parsed answer, or a value that is not an object when the request or the parsing
  // failed.
  Json Send(const Notice& n) {
    const std::string ts = "1800000000";
    // The signature covers these fields in this order, joined by newlines, so both sides must
    // build the same text. The amount is signed as written: "0.99" and "0.990" would give
    // different signatures.
    const std::string message = "bellmeadow-vendor-pay\n" + n.order + "\n" + n.sdkId + "\n" + n.product + "\n" + n.amount + "\n" + ts;
    std::string body;
    // Encoding is applied to the form body only. The signature is made over the raw values, which
    // the server has again after decoding the form.
    auto add = [&](const char* name, const std::string& v) {
      body += (body.empty() ? "" : "&") + std::string(name) + "=" + wire::PercentEncode(v);
    };
    add("order_id", n.order);
    add("sdk_id", n.sdkId);
    add("product_id", n.product);
    add("amount", n.amount);
    add("timestamp", ts);
    add("signature", Hmac(n.key.empty() ? server.sdkKey() : n.key, message));
    httplib::Client client("127.0.0.1", server.port());
    auto res = client.Post(wire::kVendorPayPath, body, "application/x-www-form-urlencoded");
    // A failed connection gives null, and the parse below is told not to throw, so a broken answer
    // reaches the test as a failed check and not as an exception.
    if (!res) return nullptr;
    return Json::parse(res->body, nullptr, false);
  }
  // Sends the user id, then the middle values, then the server's current second, so {50001, 1}
  // becomes [userId, 50001, 1, now]. The time comes from the server's clock and follows it when a
  // test moves it.
  Json Call(const std::string& api, Json middle = Json::array()) {
    Json params = Json::array({s.userId});
    for (const Json& v : middle) params.push_back(v);
    params.push_back(server.clock().NowSeconds());
    return test::CallFirst(server, api, params, s);
  }
  Json Town() { return Call("game.init"); }
  // Each reading is a full game.init, so it shows the stored balance and not one kept by the test.
  std::int64_t Money() { return Town()["profilePayment"]["money"].get<std::int64_t>(); }
  std::int64_t Coins() { return Town()["profile"]["token"].get<std::int64_t>(); }

  testing::Server server;
  test::Session s;
};

TEST_F(PurchasesApiTest, ANoticeGrantsItsOrderOnceWithTheFirstPurchaseBonus) {
  // The steps run in order and money is the running balance: 20 + 150 = 170, unchanged by the
  // repeated order, then + 100 = 270 and + 550 = 820. The refused steps must leave it there. A
  // repeated order still answers 0, the same as a new one.
  struct Step {
    Notice notice;
    int code;
    std::int64_t money;  // after the step
  } steps[] = {
      {N("o-1", "buyer-sdk", "gems.small", "0.99"), 0, 170},            // 100 + 50 the first time
      {N("o-1", "buyer-sdk", "gems.small", "0.99"), 0, 170},            // the same order again: nothing
      {N("o-2", "buyer-sdk", "gems.small", "0.99"), 0, 270},            // bought before: no bonus
      {N("o-3", "buyer-sdk", "gems.plain", "4.99"), 0, 820},            // no bonus on this row
      {N("o-4", "buyer-sdk", "gems.small", "0.99", "forged-key"), codes::kVendorNoticeRefused, 820},
      {N("o-5", "buyer-sdk", "gems.small", "99.00"), codes::kVendorNoticeRefused, 820},  // not its price
      {N("o-6", "buyer-sdk", "gems.none", "0.99"), codes::kUnknownProduct, 820},
      {N("o-7", "nobody", "gems.small", "0.99"), codes::kVendorNoticeRefused, 820},
      {N("", "buyer-sdk", "gems.small", "0.99"), codes::kVendorNoticeRefused, 820},
  };
  for (const Step& st : steps) {
    Json answer = Send(st.notice);
    // Stops at a failed request, which would otherwise be reported as a wrong code.
    ASSERT_TRUE(answer.is_object()) << st.notice.order;
    EXPECT_EQ(answer["code"], st.code) << st.notice.order << " " << answer.dump();
    EXPECT_EQ(Money(), st.money) << st.notice.order;
  }
  // A forged order id is not kept: the true notice of it still grants.
  EXPECT_EQ(Send(N("o-5", "buyer-sdk", "gems.small", "0.99"))["code"], 0);
  // Order o-5 now adds 100 without a bonus, since o-1 already used it: 820 + 100 = 920. The
  // granted orders are o-1, o-2, o-3 and o-5, so the activity's total is 0.99 * 3 + 4.99 = 7.96.
  Json town = Town();
  EXPECT_EQ(town["profilePayment"]["money"], 920);
  // Each product appears once, however often it was bought.
  EXPECT_EQ(town["profileInfoList"]["30"]["info"], R"(["gems.small","gems.plain"])");
  // Each notice counted in the open recharge-reward activity.
  EXPECT_DOUBLE_EQ(town["activityList"]["50001"]["extra"]["totalPrice"].get<double>(), 0.99 * 3 + 4.99);
}

TEST_F(PurchasesApiTest, AValuePackRecordsItsTermAndMailsItsGiftsEachInterval) {
  ASSERT_EQ(Send(N("v-1", "buyer-sdk", "pack.month", "4.99"))["code"], 0);
  Json town = Town();
  // Refers into town, so town has to outlive it.
  const Json& pack = town["valuePackList"]["value_pack_1"];
  EXPECT_EQ(pack["expireTime"], kPayStart + 3 * 86400);
  EXPECT_EQ(pack["lastTime"], kPayStart);
  // Counts by a new game.init at each use, so it follows the clock and the session of that moment.
  const auto mails = [&] { return Town()["unreadMailList"].size(); };
  EXPECT_EQ(mails(), 1u);
  // A new login each time: a session lasts a day.
  server.clock().Set(kPayStart + 86400 * 2 + 5);
  s = test::DevLogin(server, "buyer");
  EXPECT_EQ(mails(), 3u);
  // Six days past the pack's end. The count stays at the three mails of days 0, 1 and 2.
  server.clock().Set(kPayStart + 86400 * 9);
  s = test::DevLogin(server, "buyer");
  EXPECT_EQ(mails(), 3u);  // none after the pack's end
}

TEST_F(PurchasesApiTest, OnlyTheLevelPacksOwnProductMarksItBought) {
  // The offer is already running on the first reading, with nothing bought yet.
  Json offer = Town()["activityList"]["20001"];
  EXPECT_EQ(offer["count"], 0);
  EXPECT_EQ(offer["expireTime"], kPayStart + 600);
  // A purchase of another product must not touch the offer's count.
  ASSERT_EQ(Send(N("l-1", "buyer-sdk", "gems.plain", "4.99"))["code"], 0);
  EXPECT_EQ(Town()["activityList"]["20001"]["count"], 0);
  // Taken just before the pack is bought, so the difference is the pack's 3000 coins alone.
  const std::int64_t coins = Coins();
  ASSERT_EQ(Send(N("l-2", "buyer-sdk", "pack.level", "1.99"))["code"], 0);
  Json town = Town();
  EXPECT_EQ(town["activityList"]["20001"]["count"], 1);
  EXPECT_EQ(town["profile"]["token"], coins + 3000);
}

// A pack with a first-purchase bonus gives its count and bonus in coins the first time (as the
// client grants it), its package after.
TEST_F(PurchasesApiTest, APacksFirstPurchaseGivesItsCountAndBonusInCoins) {
  const std::int64_t coins = Coins();
  // The first purchase gives 200 + 100 = 300 coins and leaves the package out. The second gives
  // the package's 3000 and nothing else.
  ASSERT_EQ(Send(N("b-1", "buyer-sdk", "pack.bonus", "2.99"))["code"], 0);
  EXPECT_EQ(Coins(), coins + 300);
  ASSERT_EQ(Send(N("b-2", "buyer-sdk", "pack.bonus", "2.99"))["code"], 0);
  EXPECT_EQ(Coins(), coins + 300 + 3000);
}

TEST_F(PurchasesApiTest, CoinsCostTheirPriceInDiamonds) {
  // The price is 30 diamonds, so 29 and 30 test both sides of the limit. The unknown product is
  // tried with enough diamonds, so a low balance cannot be the reason for its refusal.
  struct Case {
    std::string product;
    std::int64_t money;
    int code;
    std::int64_t moneyAfter, coinsAdded;
  } cases[] = {{"coins.small", 29, codes::kNotEnoughDiamonds, 29, 0},
               {"coins.small", 30, 0, 0, 500},
               {"coins.none", 30, codes::kUnknownProduct, 30, 0}};
  for (const Case& c : cases) {
    {
      // Writes the balance straight to the store, so the result of one case does not carry over
      // into the next.
      store::Transaction tx = server.store().Begin();
      auto p = store::LoadPlayer(tx, s.userId);
      p->money = c.money;
      store::SavePlayer(tx, *p);
      tx.Commit();
    }
    // Coins do carry over from case to case, so the check compares the difference with this
    // reading.
    const std::int64_t coins = Coins();
    EXPECT_EQ(test::Code(Call("item.buyToken", {c.product})), c.code) << c.product << c.money;
    EXPECT_EQ(Money(), c.moneyAfter) << c.product << c.money;
    EXPECT_EQ(Coins() - coins, c.coinsAdded) << c.product << c.money;
  }
}

TEST_F(PurchasesApiTest, RechargeTiersAreClaimedOnceWithinTheWindow) {
  // One purchase of 0.99 brings the total exactly to the first tier, so reaching a tier includes
  // being equal to it.
  ASSERT_EQ(Send(N("r-1", "buyer-sdk", "gems.small", "0.99"))["code"], 0);
  const std::int64_t coins = Coins();
  // Tier 1 needs 5.0 and is out of reach, and tier 5 is past the end of the list but gets the same
  // code. Event 20001 exists but is no recharge activity, and 99999 does not exist; both answer as
  // closed.
  struct Claim {
    std::int64_t activity, tier;
    int code;
  } claims[] = {{50001, 1, codes::kRechargeTierNotReached},
                {50001, 0, 0},
                {50001, 0, codes::kRechargeTierClaimed},
                {50001, 5, codes::kRechargeTierNotReached},
                {20001, 0, codes::kRechargeActivityClosed},
                {99999, 0, codes::kRechargeActivityClosed}};
  for (const Claim& c : claims)
    EXPECT_EQ(test::Code(Call("activity.getRechargeRewards", {c.activity, c.tier})), c.code) << c.activity << "/" << c.tier;
  // Tier 0 paid its 10 + 20 coins once. The refused second claim added nothing.
  EXPECT_EQ(Coins(), coins + 30);
  EXPECT_EQ(Town()["activityList"]["50001"]["extra"]["rewards"]["0"], 0);
  // After the end second the activity is closed.
  server.clock().Set(kPayStart + 1001);
  // Counted together, both purchases would make 5.98 and reach tier 1, so the refusal below comes
  // from the closed window and not from a low total.
  ASSERT_EQ(Send(N("r-2", "buyer-sdk", "gems.plain", "4.99"))["code"], 0);
  EXPECT_EQ(test::Code(Call("activity.getRechargeRewards", {50001, 1})), codes::kRechargeActivityClosed);
}

// With the server's switch off the recharge-reward activity neither counts a purchase nor pays.
class RechargeSwitchedOffTest : public PurchasesApiTest {
 protected:
  // Passes the switch to the base fixture, which builds its server's content with activity 50001
  // turned off. The rest of the setup is the same.
  RechargeSwitchedOffTest() : PurchasesApiTest(false) {}
};

TEST_F(RechargeSwitchedOffTest, NothingCountsAndNoTierPays) {
  // The purchase itself must still succeed, as the switch affects the activity and not the store.
  ASSERT_EQ(Send(N("s-1", "buyer-sdk", "gems.small", "0.99"))["code"], 0);
  const std::int64_t coins = Coins();
  // The same purchase reaches tier 0 when the switch is on, so here the switch alone decides.
  EXPECT_EQ(test::Code(Call("activity.getRechargeRewards", {50001, 0})), codes::kRechargeActivityClosed);
  EXPECT_EQ(Coins(), coins);
  // The activity is left out of the player's list as well, not shown with a total of zero.
  EXPECT_FALSE(Town()["activityList"].contains("50001"));
}

}  // namespace
}  // namespace server
