// The store's entry for a lacking currency in its least form: the page each currency opens and
// the currencies that only toast.
#include <gtest/gtest.h>

#include "engine/core/notice.h"
#include "src/data/data_hooks.h"
#include "src/events/recharge_panel.h"
#include "tests/src/data/data_fixture.h"

namespace store_entry_test {
namespace {

using Bellmeadow::Config::Module_item_defConfig;
using Type = RechargeInfo::RechargeType;

class StoreEntryTest : public data_test::DataTest {
 protected:
  std::vector<Module_item_defConfig> MoreDefs() const override {
    Module_item_defConfig piece = data_test::Def(42990001, 4299);
    piece.isCollection = true;
    Module_item_defConfig requested = data_test::Def(42990002, 4299);
    requested.collectionRequests = {{"0720142990001", 2}};
    return {piece, requested};
  }
};

TEST_F(StoreEntryTest, EachCurrencyOpensItsPageAndGuildOrCollectionMoneyOnlyToasts) {
  struct Case {
    int currency;
    bool opens;
    Type page;
  } cases[] = {
      {11000001, true, Type::Gold},
      {10000001, true, Type::Diamond},
      {42010001, true, Type::Diamond},  // any other id: the diamond page
      {18000001, false, Type::Diamond},
      {18000002, false, Type::Diamond},
  };
  for (const Case& c : cases) {
    const int before = RechargePanel::openedCount();
    RechargePanel::Open(c.currency, false);
    EXPECT_EQ(RechargePanel::openedCount() - before, c.opens ? 1 : 0) << c.currency;
    if (c.opens) {
      EXPECT_EQ(RechargePanel::lastPage(), c.page) << c.currency;
    }
  }
  // Without the app-wide overlay the tip cannot ask first: the store opens at once.
  RechargePanel::Open(Type::Gold, true);
  EXPECT_EQ(RechargePanel::lastPage(), Type::Gold);
  EXPECT_EQ(engine::Notices::Count("RechargePanel.Opened.Gold"), 2);
  InstallRechargePanel();
  DataHooks::Get().openRecharge(11000001);
  EXPECT_EQ(engine::Notices::Count("RechargePanel.Opened.Gold"), 3);
}

}  // namespace
}  // namespace store_entry_test
