// The mailbox model and its handler: stores and views, paging, reading, deleting and sending.
#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/social/friend_proxy.h"
#include "src/social/mail_handler.h"
#include "src/social/mail_proxy.h"
#include "src/social/mail_windows.h"

namespace {

using Json = engine::json::Json;

Vo::MailUnread Mail(int id, int createTime = 0, int sender = 0) {
  Vo::MailUnread m;
  m.mailId = id;
  m.createTime = createTime;
  m.senderId = sender;
  m.title = "T" + std::to_string(id);
  return m;
}

Json Page(int from, int count) {
  Json mails = Json::object();
  for (int i = from; i < from + count; ++i)
    mails[std::to_string(i)] = Json{{"mailId", i}, {"senderId", 0}, {"title", "T"}, {"createTime", i}};
  return Json{{"mailList", mails}};
}

class MailHandlerTest : public ::testing::Test {
 protected:
  MailHandlerTest() {
    RequestQueueManager::AllowSendManually = false;
    AppData::USER_ID = 7;
  }
  ~MailHandlerTest() override { RequestQueueManager::AllowSendManually = true; }
  // The last queued request of that API.
  RequestPtr Last(const std::string& api) {
    const auto& all = RequestQueueManager::Instance()->allRequests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if ((*it)->APIName == api) return *it;
    return nullptr;
  }
  int Count(const std::string& api) {
    int n = 0;
    for (const RequestPtr& r : RequestQueueManager::Instance()->allRequests()) n += r->APIName == api;
    return n;
  }
  engine::testing::World world;
  MailHandler handler;
};

TEST(MailProxyTest, StoresNumberArrivalsAndViewsShowTheLatestFirst) {
  engine::testing::World world;
  MailProxy& p = MailProxy::Instance();
  p.AddMailList({Mail(3, 30), Mail(1, 10), Mail(2, 20)}, true);
  std::vector<int> ids;
  for (const auto& m : p.unReadList()) ids.push_back(m.mailId);
  EXPECT_EQ(ids, (std::vector<int>{3, 2, 1}));
  p.AddMail(Mail(1, 10), true);  // the same mail again: replaced, with a new number
  EXPECT_EQ(p.unReadList().size(), 3u);
  EXPECT_EQ(p.Find(1, true)->index, 3);
  for (int i = 0; i < 305; ++i) p.AddMail(Mail(1000 + i), false);
  EXPECT_EQ(p.ReadList().size(), 300u);
  EXPECT_EQ(p.ReadStoreCount(), 305u);
}

TEST(MailProxyTest, TextsAreDecodedAndPagesReadAsTheyCome) {
  Vo::MailUnread m;
  m.title = "\"[ff0000]Hi\\nthere \\u00e4\"";
  EXPECT_EQ(m.titleValue(), "[ff0000]Hi\nthere \xc3\xa4");
  m.content = Json("a\\ nb");
  EXPECT_EQ(m.contentValue(), "a\nb");
  std::vector<Vo::MailUnread> page;
  EXPECT_TRUE(MailProxy::ReadPage(Json::object(), page));
  EXPECT_TRUE(page.empty());
  EXPECT_TRUE(MailProxy::ReadPage(Page(1, 2), page));
  EXPECT_EQ(page.size(), 2u);
  EXPECT_FALSE(MailProxy::ReadPage(Json{{"mailList", {{"1", {{"mailId", "x"}}}}}}, page));
}

TEST_F(MailHandlerTest, PagesAskFromWhatIsHeldAndAFailedPageDoesNotEndPaging) {
  MailProxy& p = MailProxy::Instance();
  handler.GetUnReadMailList();
  EXPECT_EQ(Last("mail.getUnreadList")->APIParams, Json::array({7, -1, 30}));
  handler.GetUnReadMailList();  // one page in flight at a time
  EXPECT_EQ(Count("mail.getUnreadList"), 1);
  p.NewOrClear();  // a new session's mailbox asks again
  handler.GetUnReadMailList();
  EXPECT_EQ(Count("mail.getUnreadList"), 2);
  Last("mail.getUnreadList")->Fail(500, "down");
  handler.GetUnReadMailList();
  EXPECT_EQ(Count("mail.getUnreadList"), 3);
  Last("mail.getUnreadList")->Sucess(Page(1, 30));
  EXPECT_TRUE(p.bServerHaveUnRead);
  handler.GetUnReadMailList();
  EXPECT_EQ(Last("mail.getUnreadList")->APIParams, Json::array({7, 29, 30}));
  Last("mail.getUnreadList")->Sucess(Page(31, 29));
  EXPECT_FALSE(p.bServerHaveUnRead);
  handler.GetUnReadMailList();
  EXPECT_EQ(Count("mail.getUnreadList"), 4);  // a short page ended the paging
  // The read offset is the read store's count, not the 300 the list shows.
  for (int i = 0; i < 305; ++i) p.AddMail(Mail(1000 + i), false);
  handler.GetReadMailList();
  EXPECT_EQ(Last("mail.getReadList")->APIParams, Json::array({7, 305, 30}));
}

TEST_F(MailHandlerTest, ReadingMovesAMailOnceAndDeletingSendsMailIds) {
  MailProxy& p = MailProxy::Instance();
  p.AddMailList({Mail(5), Mail(6)}, true);
  std::vector<bool> hints;
  Messenger::AddListener(MailEvent::UpdateUnreadMailState,
                         [&hints](const std::string&, const Values& v) { hints.push_back(std::any_cast<bool>(v.at(0))); });
  EXPECT_TRUE(handler.ReadMail(5));
  EXPECT_FALSE(handler.ReadMail(5));
  EXPECT_TRUE(handler.ReadMail(6));
  EXPECT_EQ(Count("mail.receiveAnnex"), 2);
  EXPECT_EQ(hints, (std::vector<bool>{true, false}));
  // Both read mails arrived as number 0 and 1; deleting the first and adding another repeats a
  // number, so the request names mails by id.
  p.ToggleChecked(5);
  handler.DeleteChecked();
  EXPECT_EQ(Last("mail.delete")->APIParams, Json::array({7, "[5]"}));
  handler.DeleteChecked();
  EXPECT_EQ(Last("mail.delete")->APIParams, Json::array({7, "[]"}));
}

TEST_F(MailHandlerTest, MailGoesOnlyToAMutualFriendWithItsTextsEscaped) {
  Json mutual = Json::object();
  mutual["9"] = Json{{"userId", 9}, {"userLevel", 1}, {"townName", "\"B\""}};
  ASSERT_TRUE(FriendProxy::Instance().UpdateFriendData(Json{{"friendsInfo", {{"friendsInfoList", mutual}}}}));
  EXPECT_FALSE(handler.SendMail(8, "Hi", "x"));
  EXPECT_EQ(Count("mail.send"), 0);
  EXPECT_TRUE(handler.SendMail(9, "[ff0000]Hi", "a b%"));
  EXPECT_EQ(Last("mail.send")->APIParams, Json::array({7, 9, "%5Bff0000%5DHi", "a%20b%25"}));
}

}  // namespace

namespace {

// The read tab's delete button: the first press enters delete mode; a press in it deletes (with
// nothing checked too) and leaves; with no mail listed it changes nothing.
TEST(MailPanelTest, TheDeleteButtonLeavesDeleteModeOnlyAfterDeleting) {
  engine::testing::World world;
  MailProxy& mail = MailProxy::Automatic();
  mail.bDeleteMode = false;
  int deletes = 0;
  Messenger::AddListener(MailEvent::DeleteMail, [&deletes](const std::string&, const Values&) { ++deletes; });
  struct Step {
    bool haveMails, modeAfter;
    int deletes;
  } steps[] = {{false, true, 0}, {false, true, 0}, {true, false, 1}, {true, true, 1}, {true, false, 2}};
  for (const Step& s : steps) {
    MailPanel::PressDelete(s.haveMails);
    EXPECT_EQ(mail.bDeleteMode, s.modeAfter) << s.haveMails;
    EXPECT_EQ(deletes, s.deletes) << s.haveMails;
  }
  Messenger::Cleanup();
  mail.bDeleteMode = false;
}

}  // namespace
