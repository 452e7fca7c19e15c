// The notification poll's answer: which flags light what, and what is left alone.
#include "src/social/game_bubble.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"

namespace {

// Records the broadcasts a test subscribes to, in order and with their arguments, so that the
// poll's effects can be checked after each answer. The listeners hold this object's address, so it
// must not be copied or moved once Listen has been called, and must outlive the broadcasts.
struct Heard {
  std::vector<std::pair<std::string, Values>> events;
  void Listen(const std::string& name) {
    Messenger::AddListener(name, [this](const std::string& n, const Values& v) { events.emplace_back(n, v); });
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& [e, v] : events) n += e == name;
    return n;
  }
  bool LastMailHint() const {
    // Searches from the newest event back, since each answer in the mail test adds another hint.
    // The cast throws unless the first argument is exactly a bool.
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->first == MailEvent::UpdateUnreadMailState) return std::any_cast<bool>(it->second.at(0));
    // Marks the test as failed without stopping it; otherwise the false returned below would pass
    // for an unlit hint.
    ADD_FAILURE() << "no mail hint";
    return false;
  }
};

// Each answer goes to a new GameBubble, so whatever lasts from one poll to the next has to live
// outside it, as the unread flag in MailProxy does.
void Answer(const char* json) { std::make_shared<GameBubble>()->Sucess(Json::parse(json)); }

TEST(GameBubbleTest, TheMailHintStaysLitUntilTheMailboxFetches) {
  engine::testing::World world;
  Heard heard;
  heard.Listen(MailEvent::UpdateUnreadMailState);
  Answer(R"({"mailBubbleState": 0})");
  EXPECT_FALSE(heard.LastMailHint());
  Answer(R"({"mailBubbleState": 1})");
  EXPECT_TRUE(heard.LastMailHint());
  // A later 0 does not put the hint out: once lit, it depends on bServerHaveUnRead being cleared.
  Answer(R"({"mailBubbleState": 0})");
  EXPECT_TRUE(heard.LastMailHint());
  MailProxy::Instance().bServerHaveUnRead = false;  // the mailbox fetched the list
  Answer(R"({"mailBubbleState": 2})");             // only 1 counts
  EXPECT_FALSE(heard.LastMailHint());
}

TEST(GameBubbleTest, SaleAndChatFlagsBroadcastOnlyAtOneAndTheSaleOnlyToAListener) {
  engine::testing::World world;
  Heard heard;
  heard.Listen("MsgBoardEvent::GetCocChat");
  Answer(R"({"shopSellBubbleState": 1, "cocChatBubbleState": 0})");
  EXPECT_EQ(heard.Count("MsgBoardEvent::GetCocChat"), 0);
  heard.Listen("tradingsystemevent_updateshopinfo");
  Answer(R"({"shopSellBubbleState": 1, "cocChatBubbleState": 1})");
  // Exactly one: the sale flag of the first answer, sent before anyone listened, is not kept and
  // delivered later.
  EXPECT_EQ(heard.Count("tradingsystemevent_updateshopinfo"), 1);
  EXPECT_EQ(heard.Count("MsgBoardEvent::GetCocChat"), 1);
}

TEST(GameBubbleTest, HooksGetTheIntegerMembersOnly) {
  engine::testing::World world;
  std::map<std::string, int> guild;
  int orders = 0, versions = 0;
  BubbleHooks::Get() = {};
  BubbleHooks::Get().guild = [&guild](const std::map<std::string, int>& f) { guild = f; };
  BubbleHooks::Get().checkOrders = [&orders] { ++orders; };
  BubbleHooks::Get().checkVersion = [&versions] { ++versions; };
  Answer(R"({"cocId": -1, "cocGiftBubbleState": "1", "code": 0})");
  // The gift state is the string "1" and is left out rather than converted, while negative and
  // zero integers pass through.
  EXPECT_EQ(guild, (std::map<std::string, int>{{"cocId", -1}, {"code", 0}}));
  // The order and version hooks run once per answer, although this one has no member for either.
  EXPECT_EQ(orders, 1);
  EXPECT_EQ(versions, 1);
  // The hooks are global and refer to this test's locals, so they must be emptied before it
  // returns. An ASSERT above that failed would skip this line.
  BubbleHooks::Get() = {};
}

}  // namespace
