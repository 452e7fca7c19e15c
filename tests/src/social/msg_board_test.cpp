// The guild chat board's store and polling: merge, trim, cursor, hint, and a failed poll.
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/social/msg_board_handler.h"
#include "src/social/msg_board_proxy.h"

namespace {

// Tests the chat board from stored message to queued request. The fixture keeps requests in the
// queue, counts hint broadcasts and builds server answers as JSON text; the tests feed those
// answers to the store or the handler and then read the list, the hints or the newly queued
// requests. The store is shared between tests, so they clear it and set its keep count before
// relying on its contents.
class MsgBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = 7;
    MsgBoardHooks::Get() = {};
    Messenger::AddListener(MsgBoardEvent::ChatBubbleState, [this](const std::string&, const Values&) { ++hints; });
  }
  void TearDown() override {
    RequestQueueManager::AllowSendManually = true;
    MsgBoardHooks::Get() = {};
  }
  // Returns the requests queued since the previous call and moves the mark past them, so a second
  // call right away gives an empty list. Each entry is the API name, a space and the parameters as
  // JSON.
  std::vector<std::string> Sent() {
    std::vector<std::string> out;
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (std::size_t i = seen; i < all.size(); ++i) out.push_back(all[i]->APIName + " " + all[i]->APIParams.dump());
    seen = all.size();
    return out;
  }
  // Content is pasted into the JSON unescaped, so callers escape it themselves: the default
  // reaches the store as hi inside a pair of quotes.
  static std::string Chat(int id, int sender, int time, const std::string& content = "\\\"hi\\\"") {
    return "\"" + std::to_string(id) + R"(":{"chatId":)" + std::to_string(id) + R"(,"senderId":)" + std::to_string(sender) +
           R"(,"createTime":)" + std::to_string(time) + R"(,"content":")" + content + "\"}";
  }
  static Json Answer(const std::vector<std::string>& chats) {
    std::string s = R"({"cocChatList":{)";
    for (std::size_t i = 0; i < chats.size(); ++i) s += (i ? "," : "") + chats[i];
    return Json::parse(s + "}}");
  }

  engine::testing::World world;
  int hints = 0;
  std::size_t seen = 0;
};

TEST_F(MsgBoardTest, ContentLosesItsQuotesAndTheStoreKeepsTheNewest) {
  MsgBoardProxy& store = MsgBoardProxy::Instance();
  store.setKeepCount(50);
  // The first and the last character are dropped whatever they are: "ab" becomes empty, and so do
  // texts shorter than two.
  struct Case {
    const char* content;
    const char* want;
  } cases[] = {{"\\\"hi\\\"", "hi"}, {"ab", ""}, {"a", ""}, {"", ""}, {"\\\"[ffe747]x\\\"", "[ffe747]x"}};
  int id = 1;
  for (const Case& c : cases) {
    store.ClearChatCocDic();
    store.AddChatDict(Answer({Chat(id, 3, 10, c.content)})["cocChatList"]);
    ASSERT_EQ(store.chatCocList().size(), 1u);
    EXPECT_EQ(store.chatCocList()[0].content, c.want) << c.content;
    ++id;
  }
  store.ClearChatCocDic();
  std::vector<std::string> chats;
  // Id 1 has time 999 and id 60 has 940. Keeping 50 by time drops ids 51 to 60, while trimming by
  // id would drop 1 to 10.
  for (int i = 1; i <= 60; ++i) chats.push_back(Chat(i, 3, 1000 - i));  // newer ids are older here
  store.AddChatDict(Answer(chats)["cocChatList"]);
  const auto& list = store.chatCocList();
  ASSERT_EQ(list.size(), 50u);
  EXPECT_EQ(list.front().chatId, 50);  // the oldest kept
  EXPECT_EQ(list.back().chatId, 1);
  store.AddChatDict(Answer({Chat(1, 3, 999, "\\\"again\\\"")})["cocChatList"]);
  EXPECT_EQ(store.chatCocList().back().content, "again");  // a repeated id replaces
}

TEST_F(MsgBoardTest, PollsOnePerCursorAndAFailedPollFreesTheCursor) {
  MsgBoardProxy& store = MsgBoardProxy::Instance();
  store.ClearChatCocDic();
  store.setKeepCount(50);
  MsgBoardHandler h;
  Messenger::Broadcast(MsgBoardEvent::GetCocChat);
  Messenger::Broadcast(MsgBoardEvent::GetCocChat);
  EXPECT_EQ(Sent().size(), 2u);  // an empty store always polls, with cursor 0
  // Chat 5 moves the cursor to 5; the two broadcasts that follow share that cursor, so one request
  // goes out.
  h.GetChatCocListBack(Answer({Chat(5, 3, 10)}));
  Messenger::Broadcast(MsgBoardEvent::GetCocChat);
  Messenger::Broadcast(MsgBoardEvent::GetCocChat);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"chat.getCocChatList [7,5,30]"}));
  RequestQueueManager::Instance()->allRequests().back()->RunFail(-2, "timeout");
  Messenger::Broadcast(MsgBoardEvent::GetCocChat);
  EXPECT_EQ(Sent().size(), 1u);  // the open board keeps polling after a failure
}

TEST_F(MsgBoardTest, TheHintLightsForOthersMessagesNotForTheOwnJustSent) {
  struct Case {
    int sender, id;
    int want;
  } cases[] = {{7, 101, 0}, {7, 102, 1}, {3, 101, 1}};
  // After chat 100, the user's own 101 is the very next id and stays silent; an own 102 leaves a
  // gap and lights the hint, as does 101 from someone else.
  for (const Case& c : cases) {
    MsgBoardProxy& store = MsgBoardProxy::Instance();
    store.ClearChatCocDic();
    store.setKeepCount(50);
    MsgBoardHandler h;
    h.GetChatCocListBack(Answer({Chat(100, 3, 10)}));
    // The first answer only fills the store; any hint it raised must not count.
    hints = 0;
    h.GetChatCocListBack(Answer({Chat(c.id, c.sender, 20)}));
    EXPECT_EQ(hints, c.want) << c.sender << " " << c.id;
    EXPECT_EQ(h.currentChatId, -1);
  }
}

TEST_F(MsgBoardTest, SendingEscapesTheTextAndPollsAfterTheAnswer) {
  MsgBoardHandler h;
  Messenger::Broadcast(MsgBoardEvent::SendCocChat, {std::string("\"a&b\"")});
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], R"(chat.sendCocChat [7,"%22a%26b%22"])");
  EXPECT_TRUE(RequestQueueManager::Instance()->allRequests().back()->bImmediate);
  RequestQueueManager::Instance()->allRequests().back()->RunSucess(Json::object());
  // Sent had already passed over the send request, so the one entry here was queued by its answer.
  EXPECT_EQ(Sent().size(), 1u);  // the poll
}

}  // namespace
