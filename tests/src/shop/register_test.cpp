// The cash register's coin bubble: shown from the threshold on, and a tap on it pays the takings.
#include <gtest/gtest.h>

#include "src/core/request_queue_manager.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_bubble_tip.h"
#include "src/shop/building/money_check_account.h"
#include "tests/src/map/map_fixture.h"

namespace shop_test {
namespace {

class RegisterTest : public map_test::MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    Enter(TownText("[1]", {}));
  }
  MoneyCheckAccount* Register(int takings, int threshold) {
    UserDataManager::Instance().cashInfo = Vo::ModuleProfileInfo{7, 4, std::to_string(takings), 0};
    auto* r = engine::Object::Create("register")->AddComponent<MoneyCheckAccount>();
    r->cashHintCount = threshold;
    world_.StepFrames(1);
    return r;
  }
  int Cashiers() {
    int n = 0;
    for (const std::string& s : Sent()) n += s.rfind("goods.recycleCashier", 0) == 0;
    return n;
  }
};

TEST_F(RegisterTest, TheBubbleShowsFromTheThresholdOn) {
  struct Case {
    int takings, threshold;
    bool bubble;
  } cases[] = {{0, 0, false}, {40, 50, false}, {50, 50, true}, {80, 50, true}};
  for (const Case& c : cases) {
    MoneyCheckAccount* r = Register(c.takings, c.threshold);
    EXPECT_EQ(r->bubble() != nullptr, c.bubble) << c.takings << " of " << c.threshold;
    engine::Destroy(&r->object());
    world_.StepFrames(1);
  }
}

// A tap on the bubble pays everything once; a second tap finds the register empty.
TEST_F(RegisterTest, ATapOnTheBubbleCollectsOnce) {
  MoneyCheckAccount* r = Register(60, 50);
  ASSERT_NE(r->bubble(), nullptr);
  ASSERT_TRUE(r->bubble()->m_ClickCallback);
  r->bubble()->m_ClickCallback(nullptr, nullptr);
  EXPECT_EQ(MoneyCheckAccount::Takings(), 0);
  EXPECT_EQ(r->bubble(), nullptr);
  EXPECT_EQ(Cashiers(), 1);
  EXPECT_NE(r->OnClicked(), "collecting the register");
  EXPECT_EQ(Cashiers(), 1);
}

// Below the threshold there is no bubble, but a tap on the register still collects.
TEST_F(RegisterTest, BelowTheThresholdATapOnTheRegisterCollects) {
  MoneyCheckAccount* r = Register(20, 50);
  EXPECT_EQ(r->bubble(), nullptr);
  EXPECT_EQ(r->OnClicked(), "collecting the register");
  EXPECT_EQ(MoneyCheckAccount::Takings(), 0);
  EXPECT_EQ(Cashiers(), 1);
}

// A refused collect paid nothing: the coins go back, and the takings stay in the register unless
// the server says it holds none.
TEST_F(RegisterTest, ARefusedCollectTakesTheCoinsBack) {
  struct Case {
    const char* name;
    int code;
    int takings;  // in the register afterwards
  } cases[] = {{"refused", 30215, 60}, {"the server's register is empty", 30709, 0}};
  for (const Case& k : cases) {
    MoneyCheckAccount* r = Register(60, 50);
    const int coins = UserDataManager::Instance().user->token;
    ASSERT_EQ(r->OnClicked(), "collecting the register") << k.name;
    EXPECT_EQ(UserDataManager::Instance().user->token, coins + 60) << k.name;
    bool answered = false;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (auto it = all.rbegin(); it != all.rend() && !answered; ++it)
      if ((*it)->APIName == "goods.recycleCashier") {
        (*it)->RunFail(k.code, "refused");
        answered = true;
      }
    ASSERT_TRUE(answered) << k.name;
    EXPECT_EQ(UserDataManager::Instance().user->token, coins) << k.name;
    EXPECT_EQ(MoneyCheckAccount::Takings(), k.takings) << k.name;
    EXPECT_EQ(r->bubble() != nullptr, k.takings > 0) << k.name;
    engine::Destroy(&r->object());
    world_.StepFrames(1);
  }
}

}  // namespace
}  // namespace shop_test
