/*
 * Checks the player's own data against one fixed payload: reading profile values, changing levels
 * and currencies, and checking and applying costs and gains. Costs travel as EntityData through
 * EntityManager, which checks a list before applying it to the balances in UserDataManager and the
 * stocks in ItemProxy; the tests then read those singletons back. Functions placed in DataHooks
 * stand in for the depot, the store, the spending sound and the confirmation window, and change
 * notices are caught by callbacks that write to locals of the test.
 */
#include <gtest/gtest.h>

#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "tests/src/data/data_fixture.h"

using data_test::DataTest;

// The numbers in the tests build on this one filled session: user 7 at level 1 with 100 coins
// (token) and 50 diamonds (money), 4 of item 42010001 and 3 of item 40010001. Changing the
// payload's defaults shifts expectations in many tests.
class ProfileTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DataManager::Instance()->Init(Payload(data_test::OwnPayload()));
  }
  // Instance keeps to the own player, where Automatic would follow a visited town.
  UserDataManager& user() { return UserDataManager::Instance(); }
};

TEST_F(ProfileTest, FillsProfileFromPayload) {
  EXPECT_EQ(user().user->userId, 7);
  EXPECT_EQ(user().userPayment->money, 50);
  EXPECT_EQ(user().personalInfo.nickName, "Home");
  // The town-name entry as the server wrote it: the windows take its one pair of quotes off, and
  // a "\u4e2d" in it was typed so.
  EXPECT_EQ(user().bellmeadowInfo->info, R"("T\u4e2down")");
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 4);
}

TEST_F(ProfileTest, LevelTableLookups) {
  EXPECT_EQ(user().GetMaxLevel(), 6);
  // Levels outside the table are clamped: -5 and 0 give 0, and 7 gives the 100 of level 6, the
  // highest.
  struct Case { int level, maxExp; } maxExp[] = {{0, 0}, {1, 0}, {2, 0}, {3, 10}, {6, 100}, {7, 100}, {-5, 0}};
  for (auto c : maxExp) EXPECT_EQ(user().GetMaxExp(c.level), c.maxExp) << c.level;
  // GetMaxExp gives the total at which a level begins: level 3 has 10, so 9 still means level 2
  // and 10 means level 3. Level 2 begins at 0, so having no experience already maps to 2.
  struct Exp { int exp, level; } byExp[] = {{0, 2}, {9, 2}, {10, 3}, {99, 5}, {100, 6}, {100000, 6}};
  for (auto c : byExp) EXPECT_EQ(user().GetLevelByExp(c.exp), c.level) << c.exp;
}

TEST_F(ProfileTest, SeveralLevelsAtOnceCallOncePerLevel) {
  std::vector<std::pair<int, int>> steps;
  int expCalls = 0;
  user().OnUserLevelChangedCallback.Add([&](const UserLevelChangedData& d) { steps.push_back({d.oldLevel, d.newLevel}); });
  // One experience notice covers the whole gain, from 1 to 4, while the level callback above sees
  // the three steps between.
  user().OnUserExpChangedCallback.Add([&](const UserExpChangedData& d) {
    ++expCalls;
    EXPECT_EQ(d.oldLevel, 1);
    EXPECT_EQ(d.newLevel, 4);
  });
  std::vector<int> logged;
  DataHooks::Get().logLevelUp = [&](int level) { logged.push_back(level); };
  user().AddUserExp(35, false, {}, true, true);
  EXPECT_EQ(user().user->level, 4);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 4}}));
  EXPECT_EQ(logged, (std::vector<int>{2, 3, 4})) << "each gained level goes to the attribution log";
  EXPECT_EQ(expCalls, 1);
  // A gain of 0 changes nothing and must not raise another experience notice.
  user().AddUserExp(0, false, {}, true, true);
  EXPECT_EQ(expCalls, 1);
  // The experience callback expects a change from 1 to 4, so left in place it would fail on the
  // next gain, which goes from 4 to 5.
  user().OnUserLevelChangedCallback.Clear();
  user().OnUserExpChangedCallback.Clear();
  user().AddUserExp(30, false, {}, true, true);
  EXPECT_EQ(user().user->level, 5);
  EXPECT_EQ(logged.size(), 3u) << "nobody listens to levels: nothing logged";
}

TEST_F(ProfileTest, CurrencyCapsAndRecords) {
  std::vector<UserCurrencyChangedData> records;
  user().OnCurrencyChangedCallback.Add([&](const UserCurrencyChangedData& d) { records.push_back(d); });
  // This is 647 below the largest int, so adding 1000 would pass it by 353. The balance has to
  // stop at 2147483647 instead of wrapping to a negative number.
  user().userPayment->money = 2147483000;
  user().AddCurrency(ItemType::Gem, 1000, false);
  EXPECT_EQ(user().userPayment->money, 2147483647);
  user().AddCurrency(ItemType::Token, -30, false);
  user().AddCurrency(ItemType::CocExp, 5, false);  // no guild
  user().AddCurrency(ItemType::Coupon, 0, false);
  ASSERT_EQ(records.size(), 3u);
  // The spending sound: diamonds and coins spent, not gained, not other currencies.
  int sounds = 0;
  DataHooks::Get().spendSound = [&] { ++sounds; };
  user().AddCurrency(ItemType::Gem, 10, false);
  user().AddCurrency(ItemType::Gem, -10, false);
  user().AddCurrency(ItemType::Token, -1, false);
  user().AddCurrency(ItemType::Coupon, -1, false);
  EXPECT_EQ(sounds, 2);
  // The listener stayed attached during the sound calls, so the list is cut back to the three
  // records counted before them.
  records.resize(3);
  EXPECT_EQ(records[0].oldCount, 2147483000);
  EXPECT_EQ(records[0].newCount, 2147483647);
  EXPECT_EQ(records[1].newCount, 70);
  EXPECT_EQ(records[2].oldCount, -1);
  EXPECT_EQ(records[2].animData.itemId, -1);
}

TEST_F(ProfileTest, MergedCostCheckTable) {
  auto coins = [](int n) { return EntityManager::GenerateEntity(n, EntityBehaviourType::Consume, EntityBehaviourModuleType::Token, 11000001); };
  auto gems = [](int n) { return EntityManager::GenerateEntity(n, EntityBehaviourType::Consume, EntityBehaviourModuleType::Diamond, 10000001); };
  // Costs of one currency are added up before they are compared: 20 coins cover 10 or 15 alone but
  // not 25, which gives -4, and 25 is exactly enough. With the coins covered, 4 diamonds against a
  // cost of 5 give -7, and 5 pass.
  struct Case { int token, money; int code; } cases[] = {{20, 50, -4}, {25, 50, 0}, {25, 4, -7}, {100, 5, 0}};
  for (auto c : cases) {
    user().user->token = c.token;
    user().userPayment->money = c.money;
    std::vector<const EntityData*> list;
    // CheckCode takes pointers, so the entities are named variables that live through the call.
    EntityData a = coins(10), b = coins(15), d = gems(5);
    EXPECT_EQ(EntityManager::Instance().CheckCode({&a, &b, &d}, EntityParam()), c.code) << c.token << "/" << c.money;
  }
}

TEST_F(ProfileTest, SpendListIsAllOrNothing) {
  // 4 goods owned: a list spending coins and 5 goods fails whole and calls nothing back.
  bool called = false;
  EntityParam p([&] { called = true; });
  std::vector<EntityData> list = {
      EntityManager::GenerateEntity(10, EntityBehaviourType::Consume, EntityBehaviourModuleType::Token, 11000001),
      EntityData(EntityBehaviourType::Reduce, 42010001, 5)};
  EntityManager::Instance().Do(list, p);
  EXPECT_FALSE(called);
  EXPECT_EQ(user().user->token, 100);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 4);

  // Four is exactly the stock, so the same list now passes: 100 - 10 leaves 90 coins and 4 - 4
  // leaves no goods.
  list[1] = EntityData(EntityBehaviourType::Reduce, 42010001, 4);
  EntityManager::Instance().Do(list, p);
  EXPECT_TRUE(called);
  EXPECT_EQ(user().user->token, 90);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 0);
}

TEST_F(ProfileTest, TotalsBeyondAnIntAreRefusedNotWrapped) {
  // Two spends of 2^30 coins each merge to 2^31: more than any balance, though it wraps to a
  // negative int.
  user().user->token = 100;
  EntityData a = EntityManager::GenerateEntity(1 << 30, EntityBehaviourType::Consume, EntityBehaviourModuleType::Token, 11000001);
  EntityData b = a;
  // Kept in an int the sum would be -2147483648, which a balance of 100 seems to cover, so the
  // total needs a wider type or an overflow check.
  EXPECT_LT(EntityManager::Instance().CheckCode({&a, &b}, EntityParam()), 0);
  EXPECT_EQ(user().user->token, 100);

  // Two gains whose sum overflows still exceed the depot.
  DataHooks::Get().depotOf = [](int, DataHooks::DepotInfo& d) {
    // The last two numbers are the amount stored and the capacity, here 0 of 100. A sum that
    // wrapped to a negative number would seem to fit.
    d = {2402, 24020001, 0, 100};
    return true;
  };
  EntityData g(EntityBehaviourType::Gain, 40010001, 1 << 30);
  EntityData h = g;
  EXPECT_LT(EntityManager::Instance().CheckCode({&g, &h}, EntityParam().CanNotExceedLimitOnce()), 0);
}

TEST_F(ProfileTest, DepotCapacityAndLastFlower) {
  auto& hooks = DataHooks::Get();
  hooks.depotOf = [](int, DataHooks::DepotInfo& d) {
    // With 95 of 100 taken, the gain of 30 below would reach 125.
    d = {2402, 24020001, 95, 100};
    return true;
  };
  std::vector<std::vector<int>> asked;
  std::function<void()> confirm;
  // The hook keeps the consent function instead of calling it, so the spend stays pending until
  // the test calls confirm.
  hooks.confirmLastFlower = [&](const std::vector<int>& ids, std::function<void()> ok, std::function<void()>) {
    asked.push_back(ids);
    confirm = ok;
  };
  int tips = 0;
  Messenger::AddListener("DepotEvent::ShowDepotFullTip", [&](const std::string&, const Values&) { ++tips; });
  EntityData gain(EntityBehaviourType::Gain, 40010001, 30);
  // Going over the capacity is allowed by default; CanNotExceedLimitOnce turns the same gain into
  // a refusal. The two checks together send one tip.
  EXPECT_TRUE(EntityManager::Instance().Check(gain, EntityParam()));
  EXPECT_FALSE(EntityManager::Instance().Check(gain, EntityParam().CanNotExceedLimitOnce()));
  EXPECT_EQ(tips, 1);

  EntityParam spend;
  // This spends all 3 in stock, and reaching zero is what raises the question.
  EntityManager::Instance().Do(EntityData(EntityBehaviourType::Consume, 40010001, 3), spend);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 3);  // waits for the answer
  confirm();
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 0);
  EntityParam spendTwo;
  // From 3 again, spending 2 leaves one flower, so the spend is applied at once and no second
  // question comes.
  ItemProxy::Instance().AddItem(40010001, 3);
  EntityManager::Instance().Do(EntityData(EntityBehaviourType::Consume, 40010001, 2), spendTwo);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), 1);
}

// Features spending flowers through their own requests ask about the last flower first and
// apply nothing themselves.
TEST_F(ProfileTest, LastFlowerQuestionForOwnSpending) {
  auto& hooks = DataHooks::Get();
  hooks.depotOf = [](int, DataHooks::DepotInfo& d) {
    d = {2402, 24020001, 5, 100};
    return true;
  };
  std::vector<std::vector<int>> asked;
  std::function<void()> yes, no;
  hooks.confirmLastFlower = [&](const std::vector<int>& ids, std::function<void()> ok, std::function<void()> cancel) {
    asked.push_back(ids);
    yes = ok, no = cancel;
  };
  std::vector<std::vector<int>> broadcast;
  Messenger::AddListener("EntityBehaviourEvent:ConsumeLastFlower", [&](const std::string&, const Values& v) {
    // The ids arrive as a std::vector<int> in the first value; any_cast throws if the sender packs
    // another type.
    broadcast.push_back(std::any_cast<std::vector<int>>(v.at(0)));
  });
  std::string got;
  auto success = [&] { got += "ok "; };
  auto fail = [&] { got += "fail "; };
  const int stock = ItemProxy::Instance().GetItemCount(40010001);
  // More than one in stock makes stock - 1 a positive amount that still leaves a flower.
  ASSERT_GT(stock, 1);

  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(EntityData(EntityBehaviourType::Consume, 40010001, stock - 1),
                                                      success, fail);
  EXPECT_EQ(got, "ok ") << "not the last: at once";
  EXPECT_TRUE(asked.empty());

  got.clear();
  // The question names only 40010001, whose whole stock is asked for; 42010001 would still have 3
  // of its 4.
  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(
      {EntityData(EntityBehaviourType::Consume, 42010001, 1), EntityData(EntityBehaviourType::Consume, 40010001, stock)},
      success, fail);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::vector<int>{40010001}));
  EXPECT_EQ(got, "") << "waits for the answer";
  // Consent runs the success callback and broadcasts the ids of the flowers used up; reducing the
  // stock is left to the caller.
  yes();
  EXPECT_EQ(got, "ok ");
  ASSERT_EQ(broadcast.size(), 1u);
  EXPECT_EQ(broadcast[0], (std::vector<int>{40010001}));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(40010001), stock) << "nothing applied here";

  got.clear();
  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(EntityData(EntityBehaviourType::Consume, 40010001, stock), success,
                                                      fail);
  // A refusal runs the fail callback and broadcasts nothing, so the count stays at the one from
  // the consent above.
  no();
  EXPECT_EQ(got, "fail ");
  EXPECT_EQ(broadcast.size(), 1u);
}

// An entity whose parameters open or close a reward burst does so around its own application,
// for each entity of a list.
TEST_F(ProfileTest, AnimationQueueOpensBeforeAndClosesAfterTheEntity) {
  std::string log;
  auto& hooks = DataHooks::Get();
  hooks.beginAnimationQueue = [&] { log += "begin "; };
  hooks.endAnimationQueue = [&] { log += "end "; };
  // The item notice marks the moment the stock changes, so the order of words in the log is the
  // order of the steps.
  user().OnItemChangedCallback.Add([&](const UserItemChangedData&) { log += "item "; });
  struct Case {
    const char* name;
    AnimQueueState state;
    int entities;
    const char* want;
  } cases[] = {
      {"none", AnimQueueState::None, 1, "item "},
      {"begin", AnimQueueState::Begin, 1, "begin item "},
      {"end", AnimQueueState::End, 1, "item end "},
      {"begin, two entities", AnimQueueState::Begin, 2, "begin item begin item "},
  };
  for (const Case& c : cases) {
    log.clear();
    EntityParam p;
    p.AnimParam.animQueueState = c.state;
    // Equal entities are not merged when applied: two gains of the same item give two notices,
    // each with its own begin.
    std::vector<EntityData> list(c.entities, EntityData(EntityBehaviourType::Gain, 42010001, 1));
    EntityManager::Instance().Do(list, p);
    EXPECT_EQ(log, c.want) << c.name;
  }
}

TEST_F(ProfileTest, ItemChangeNoticesAndQuickBuyPrice) {
  std::vector<UserItemChangedData> seen;
  user().OnItemChangedCallback.Add([&](const UserItemChangedData& d) { seen.push_back(d); });
  EntityParam p;
  EntityManager::Instance().Do(EntityData(EntityBehaviourType::Gain, 42010001, 2), p);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].oldCount, 4);
  EXPECT_EQ(seen[0].newCount, 6);
  EXPECT_EQ(ItemProxy::Instance().QuickBuyNeedMoney(42010001, 3), 8);
  EXPECT_EQ(ItemProxy::Instance().QuickBuyNeedMoney(40010001, 3), 2);
  EXPECT_EQ(ItemProxy::Instance().QuickBuyNeedMoney(40010001, 0), 0);
  // Asking for 7 of 6 is refused outright; the stock is not run down to 0.
  EXPECT_FALSE(ItemProxy::Instance().ReduceItem(42010001, 7));
  EXPECT_EQ(ItemProxy::Instance().GetItemCount(42010001), 6);
}

TEST_F(ProfileTest, ChangeDiamondBeyondBalanceOpensStore) {
  int opened = 0;
  DataHooks::Get().openRecharge = [&](int id) { opened = id; };
  user().userPayment->money = 40;
  EntityParam p;
  // A spend of 50 against 40 returns -1, opens the store with the diamond item's id and takes no
  // part of the balance.
  EXPECT_EQ(EntityManager::Instance().ChangeDiamond(-50, p), -1);
  EXPECT_EQ(opened, 10000001);
  EXPECT_EQ(user().userPayment->money, 40);
  // The gain starts from the untouched 40, so it ends at 90.
  EXPECT_EQ(EntityManager::Instance().ChangeDiamond(50, p), 0);
  EXPECT_EQ(user().userPayment->money, 90);
}
