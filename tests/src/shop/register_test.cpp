// The cash register's coin bubble: shown from the threshold on, and a tap on it pays the takings.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace shop_test
