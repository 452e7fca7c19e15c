// The real feature handlers of every room, created by the register in their fixed order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "src/buildings/buildings_handlers.h"
#include "src/core/cs_event_handlers_register.h"
#include "src/core/feature_events.h"
#include "src/events/events_handlers.h"
#include "src/guild/guild_handlers.h"
#include "src/map/map_handlers.h"
#include "src/orders/orders_handlers.h"
#include "src/platform/game_enter_event_handler.h"
#include "src/platform/platform_handlers.h"
#include "src/production/production_handlers.h"
#include "src/quests/quests_handlers.h"
#include "src/rankings/rankings_handlers.h"
#include "src/shop/shop_handlers.h"
#include "src/social/msg_board_handler.h"
#include "src/social/social_handlers.h"
#include "src/ui/ui_handlers.h"
#include "src/ui/ui_module.h"

namespace {

// Gives every test a fresh world and the handlers built from all the modules' Provide calls, then
// checks their positions, event lists and reactions to broadcast events. The twelve Provide calls
// come first and RegistHandlers last, so the list is complete before a test body runs. The tests
// address handlers by position, so inserting or moving one shifts the numbers they expect. IndexOf
// links the two sides, turning a listener found in the Messenger's table back into its place in
// the register's list.
struct RegisterTest : ::testing::Test {
  engine::testing::World world;
  void SetUp() override {
    ProvideBuildingsHandlers();
    ProvideOrdersHandlers();
    ProvideProductionHandlers();
    ProvideMapHandlers();
    ProvidePlatformHandlers();
    ProvideSocialHandlers();
    ProvideUiHandlers();
    ProvideRankingsHandlers();
    ProvideEventsHandlers();
    ProvideGuildHandlers();
    ProvideQuestsHandlers();
    ProvideShopHandlers();
    CSEventHandlersRegister::Instance().RegistHandlers();
  }
  const std::vector<std::unique_ptr<BaseCSEventHandler>>& handlers() {
    return CSEventHandlersRegister::Instance().m_ListHandler();
  }
  // Compares addresses only. An object that is not in the register's list gives -1, which would
  // show up in an expected order as a mismatch.
  int IndexOf(const BaseCSEventHandler* h) {
    for (std::size_t i = 0; i < handlers().size(); ++i)
      if (handlers()[i].get() == h) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(RegisterTest, AllEighteenAreCreatedInOrder) {
  // Stops the test on a wrong count, since the checks below index up to 17.
  ASSERT_EQ(handlers().size(), 18u);
  // The whole list is compared, so the order and number of event types count as well.
  EXPECT_EQ(*handlers()[0]->m_ListEventTypes(), (std::vector<std::string>{
      DepotEvent::SetStorageInfo, DepotEvent::sOpenStoragePanel, DepotEvent::UpdateStoragePanel,
      DepotEvent::sOpenStorageUpgradePanel, DepotEvent::sOpenStorageFullPanel, DepotEvent::sStorageLevelUp,
      DepotEvent::StorageLevelUpSuccess, DepotEvent::sBuyUpgradeItemSuccess, DepotEvent::AddItem,
      DepotEvent::DelItem, DepotEvent::ShowDepotFullTip, DepotEvent::FocusAndOpenUpgradePanel}));
  // Each handler registered its own class; spot the last one and one in the middle.
  EXPECT_EQ(handlers()[17]->m_ListEventTypes()->front(), GachaEvent::OpenGachaPanel);
  EXPECT_EQ(handlers()[9]->m_ListEventTypes()->front(), ConfirmEvent::OpenConfirmPanel);
  auto* board = dynamic_cast<MsgBoardHandler*>(handlers()[8].get());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->currentChatId, -1);
}

TEST_F(RegisterTest, LoginSuccessReachesItsListenersInRegisterOrder) {
  const auto& list = *Messenger::eventTable().at(GameEnterEvent::LoginSuccess);
  std::vector<int> order;
  // A listener's target is its handler; the pointer is used for its address and is not
  // dereferenced.
  for (auto& listener : list) order.push_back(IndexOf(static_cast<const BaseCSEventHandler*>(listener.target())));
  // order, workshop, train, game-enter, mail, sign-in
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 6, 7, 11}));
  auto* enter = dynamic_cast<GameEnterEventHandler*>(handlers()[6].get());
  ASSERT_NE(enter, nullptr);
  // No frame is run between a broadcast and its check, so the listeners must have acted by the
  // time Broadcast returns.
  Messenger::Broadcast(GameEnterEvent::LoginSuccess);
  EXPECT_TRUE(enter->trigger().met());
  Messenger::Broadcast(GameEnterEvent::Reset);
  EXPECT_FALSE(enter->trigger().met());
}

TEST_F(RegisterTest, UnregisterOfTheOrderHandlerKeepsItsLoginSubscription) {
  // Position 1 is also the first LoginSuccess listener. Six listeners remaining means it is still
  // among 1, 2, 4, 6, 7 and 11; five would mean Unregister had dropped it.
  handlers()[1]->Unregister();
  EXPECT_FALSE(Messenger::HasEvent(OrderEvent::sOpenOrderPanel));
  EXPECT_EQ(Messenger::eventTable().at(GameEnterEvent::LoginSuccess)->size(), 6u);
}

TEST_F(RegisterTest, ConfirmOpensTheConfirmWindow) {
  Messenger::Broadcast(ConfirmEvent::OpenConfirmPanel, {std::string("sure?")});
  EXPECT_TRUE(UIModule::Instance().IsOpen("ConfirmPanel"));
}

}  // namespace
