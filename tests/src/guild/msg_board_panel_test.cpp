// The chat board window's send checks, message ages, its senders' help marks, and every player
// text shown as typed.
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/guild/msg_board_panel.h"
#include "src/social/friend_proxy.h"
#include "src/social/msg_board_proxy.h"
#include "src/social/sensitive_expression.h"
#include "tests/src/guild/guild_test_support.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "src/core/string_x.h"
#include "src/social/mail_proxy.h"
#include "src/ui/widgets/widget_components.h"
#include "tests/support/checkout_templates.h"
#include "tests/support/player_texts.h"

namespace {

TEST(MsgBoardPanelTest, ASendIsCheckedInOrder) {
  engine::testing::World world;
  SensitiveExpression& filter = SensitiveExpression::Instance();
  const std::vector<std::string> kept = filter.words;
  filter.words = {"bad", "a.b"};
  struct Case {
    std::string text;
    double sinceLast;  // seconds since the last send; -1 for none yet
    const char* want;
    const char* masked = "";  // what the input is given instead
  } cases[] = {
      {"hi", -1, ""},                          // the first send is never held back
      {"hi", 2.9, "toast:coc_hint_chat"},      // 3 s apart at least
      {"", 2.0, "toast:coc_hint_chat"},        // the interval is checked first
      {"hi", 3.0, ""},
      {"", 10, "toast:common_txt_inputEmpty"},
      {"abcdef", 10, "dialog:common_txt_inputMuch"},     // 6 > 5 units
      {"\xe8\x8a\xb1\xe8\x8a\xb1\xe8\x8a\xb1\xe8\x8a\xb1\xe8\x8a\xb1", 10, ""},  // 5 units, 15 bytes
      {"\xf0\x9f\x8c\xb7\xf0\x9f\x8c\xb7\xf0\x9f\x8c\xb7", 10, "dialog:common_txt_inputMuch"},  // 3 x 2 units
      {"a BAD", 10, "dialog:coc_hint_nameSensitive", "a *"},  // masked, not sent
      {"a *", 10, ""},                                         // the masked text goes on the next tap
      {"A.B", 10, ""},                                         // a word with "." is matched exactly
      {"xa.b", 10, "dialog:coc_hint_nameSensitive", "x*"},
  };
  for (const Case& c : cases) {
    std::string masked;
    EXPECT_EQ(MsgBoardPanel::CheckSend(c.text, c.sinceLast, 3, 5, &masked), c.want) << c.text << " " << c.sinceLast;
    EXPECT_EQ(masked, c.masked) << c.text;
  }
  filter.words = kept;
}

TEST(MsgBoardPanelTest, AMessagesAgeIsCompact) {
  struct Case {
    long long seconds;
    const char* want;
  } cases[] = {{0, ""}, {-5, ""}, {45, "45s ago"}, {75, "1m15s ago"}, {3700, "1h1m ago"}, {90000, "1d1h ago"}, {86400, "1d ago"}};
  for (const Case& c : cases) EXPECT_EQ(MsgBoardPanel::AgeText(c.seconds), c.want) << c.seconds;
}

using MsgBoardMarksTest = guild_test::GuildTest;

TEST_F(MsgBoardMarksTest, TheBoardAsksTheSendersHelpAndMarksTheirRows) {
  MsgBoardProxy& store = MsgBoardProxy::Instance();
  store.ClearChatCocDic();
  store.setKeepCount(50);
  const int senders[] = {5, 0, 9, 5};  // chat ids 1..4; 0 is a message no player sent
  engine::Object* board = engine::Object::Create("Board");
  engine::Object* grid = engine::Object::Create("Grid", engine::Object::Create("Scroll",
      engine::Object::Create("CoceralMessageView", engine::Object::Create("Bkgnd", board))));
  for (int i = 0; i < 4; ++i) {
    Vo::ChatCoc c;
    c.chatId = i + 1;
    c.senderId = senders[i];
    store.AddChat(c.chatId, c);
    engine::Object::Create("RedImg", engine::Object::Create("Potrait", engine::Object::Create(std::to_string(i + 1), grid)));
  }
  MsgBoardPanel* panel = board->AddComponent<MsgBoardPanel>();
  panel->UpdateRedState();
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "game.getInteraction [7,[5,9,5]]") << "the senders in list order, with repeats";
  Answer(R"({"5":{"treeHelp":1},"9":{}})");
  const bool marked[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(grid->Find(std::to_string(i + 1) + "/Potrait/RedImg")->activeSelf(), marked[i]) << "chat " << i + 1;
  store.ClearChatCocDic();
  store.setKeepCount(-1);
}

// Texts as the server sends them (chat texts and names wrapped in quotes, mail texts as stored)
// show exactly as their player typed them: on the board's rows, in a mail and as a town name.
TEST_F(MsgBoardMarksTest, PlayerTextsShowAsTyped) {
  WidgetComponentRegistry();
  test_support::CheckoutTemplates templates;
  MsgBoardProxy& store = MsgBoardProxy::Instance();
  store.ClearChatCocDic();
  store.setKeepCount(50);
  engine::Object* board = engine::Object::Create("Board");
  engine::Object* grid = engine::Object::Create("Grid", engine::Object::Create("Scroll",
      engine::Object::Create("CoceralMessageView", engine::Object::Create("Bkgnd", board))));
  grid->AddComponent<engine::ui::Grid>();
  MsgBoardPanel* panel = board->AddComponent<MsgBoardPanel>();
  std::vector<test_support::PlayerText> texts = test_support::PlayerTexts();
  texts.push_back({"the longest text", test_support::LongestText(140)});
  int id = 0;
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    ++id;
    const engine::json::Json record{{"chatId", id}, {"cocId", 4}, {"senderId", 9}, {"icon", 1},
                                    {"name", "\"" + text + "\""}, {"content", "\"" + text + "\""}, {"createTime", 0}};
    ASSERT_EQ(store.AddChatDict(engine::json::Json{{std::to_string(id), record}}), 1);
    panel->RefreshAllItems();
    engine::Object* row = grid->Find(std::to_string(id));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Find("ContentText")->GetComponent<engine::ui::Label>()->printedText(), text);
    std::string name = row->Find("PlayerName")->GetComponent<engine::ui::Label>()->printedText();
    std::replace(name.begin(), name.end(), '\n', ' ');  // the label's own line breaks
    EXPECT_EQ(name, text) << "the sender's name";

    Vo::MailUnread mail;
    mail.senderId = 9;
    mail.title = text;
    mail.content = text;
    mail.name = "\"" + text + "\"";
    EXPECT_EQ(mail.titleValue(), text);
    EXPECT_EQ(mail.contentValue(), text);
    EXPECT_EQ(mail.senderName(), text);
    EXPECT_EQ(StringX::WipeQuotationMark("\"" + text + "\""), text) << "a town name";
  }
  engine::Destroy(board);
  store.ClearChatCocDic();
  store.setKeepCount(-1);
}

}  // namespace

