/*
 * Connects the mail windows, the mail store and the server, and runs the notification poll.
 * MailHandler::handler routes the window's events; the lists themselves live in MailProxy, and
 * UpdateMailPanelData pushes them to the open window after a change. Unread and read mail load
 * page by page, each with a flag that lets one request run at a time and marks in MailProxy that
 * tell whether more can be fetched. Reading a mail takes its attachments and moves it from the
 * unread to the read store. The poll is one heartbeat entry, identified by SendBubble, that the
 * login starts.
 */
#include "src/social/mail_handler.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/net/url.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_localsettingConfig.h"
#include "src/core/feature_events.h"
#include "src/core/heart_beat.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/data/data_utility.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/social/friend_requests.h"
#include "src/social/game_bubble.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

// The poll: one immediate "game.bubble" without callbacks per interval that passed.
void SendBubble(int, const Values*) {
  // The callbacks can stay empty because GameBubble handles the answer in its own Sucess override.
  auto bubble = MakeRequest<GameBubble>();
  MailHandler::latestBubble = bubble;
  bubble->Do(ServiceSuccess{}, ServiceFail{});
}

// Events may carry either the bare id or the whole mail. Anything else, or no argument, gives 0.
std::int32_t MailIdOf(const Values& param) {
  if (param.empty()) return 0;
  if (auto* id = std::any_cast<std::int32_t>(&param[0])) return *id;
  if (auto* mail = std::any_cast<Vo::MailUnread>(&param[0])) return mail->mailId;
  return 0;
}

void Notice(const char* textId) {
  Messenger::Broadcast(ConfirmEvent::OpenConfirmPanel, {UIText::GetTextByConfigId(textId)});
}

// Nothing is done here with the answer or a failure, so callers update the local data themselves
// without waiting for the server.
void SendPlain(const char* api, Json params) {
  auto req = MakeRequest<Request>(api, std::move(params));
  req->Do(ServiceSuccess{}, ServiceFail{});
}

}  // namespace

MailHandler::MailHandler() {
  I = this;
  RegistEvent<MailEvent>();
  // LoginSuccess belongs to GameEnterEvent, so registering the MailEvent names does not cover it.
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

MailHandler::~MailHandler() {
  // If a newer handler has already taken I, destroying the older one must not clear it.
  if (I == this) I = nullptr;
}

void MailHandler::handler(const std::string& eventType, const Values& param) {
  MailProxy& mail = MailProxy::Automatic();
  if (eventType == GameEnterEvent::LoginSuccess) {
    // The notification poll runs while the own town is loaded.
    if (DataManager::Available()) StartBubblePoll();
    else HeartBeat::Instance()->Cancel(HeartBeatDelegate(&SendBubble));
    // The friend lists, while the friends feature is open.
    if (FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000033, -1)) RequestUserFriends({});
  } else if (eventType == MailEvent::CancelBubble) {
    // The heartbeat entry is found by its delegate, so this must wrap the same function that
    // StartBubblePoll registers.
    HeartBeat::Instance()->Cancel(HeartBeatDelegate(&SendBubble));
  } else if (eventType == MailEvent::OpenMailPanel) {
    OpenMailPanel(param);
  } else if (eventType == MailEvent::OpenReadMailPanel) {
    UIModule::Instance().GetWindow(WindowName::MailReadPanel).SetPanelMode(PanelMode::Cover, true, true).Open(param);
  } else if (eventType == MailEvent::ReadMail) {
    UIModule::Instance().CloseWindow(WindowName::MailReadPanel);
    ReadMail(MailIdOf(param));
  } else if (eventType == MailEvent::BackToWriteMail) {
    UIModule::Instance().CloseWindow(WindowName::MailReadPanel);
    Reply(MailIdOf(param));
  } else if (eventType == MailEvent::SelectMailToDelete) {
    mail.ToggleChecked(MailIdOf(param));
    UpdateReadMailData();
  } else if (eventType == MailEvent::ClickAll) {
    mail.SetCheckState(mail.bHaveNotChecked());
    UpdateReadMailData();
  } else if (eventType == MailEvent::DeleteMail) {
    DeleteChecked();
  } else if (eventType == MailEvent::DragReadPanelToEnd) {
    GetReadMailList();
  } else if (eventType == MailEvent::DragUnreadPanelToEnd) {
    GetUnReadMailList();
  } else if (eventType == MailEvent::SwitchTab || eventType == MailEvent::SelectFriend) {
    UIModule::Instance().CallInterface(WindowName::MailPanel, eventType == MailEvent::SwitchTab ? "SwitchTab" : "SelectFriend",
                                       param);
  } else if (eventType == MailEvent::SendMail) {
    // All three arguments must be present with exactly these types, or nothing is sent. Text put
    // in as a plain character pointer instead of a std::string would not match.
    const Vo::FriendInfo* to = param.size() >= 3 ? std::any_cast<Vo::FriendInfo>(&param[0]) : nullptr;
    const std::string* title = param.size() >= 3 ? std::any_cast<std::string>(&param[1]) : nullptr;
    const std::string* content = param.size() >= 3 ? std::any_cast<std::string>(&param[2]) : nullptr;
    if (to && title && content) SendMail(to->userId, *title, *content);
  }
}

void MailHandler::LoadFirstPages() {
  MailProxy& mail = MailProxy::Automatic();
  // Unread mail is fetched the first time and again whenever the last page was full or the poll
  // reported new mail. Read mail is fetched here only until its first page has arrived.
  if (!mail.bInitServerUnRead || mail.bServerHaveUnRead) GetUnReadMailList();
  if (!mail.bInitServerRead) GetReadMailList();
}

void MailHandler::OpenMailPanel(const Values& param) {
  MailProxy& mail = MailProxy::Automatic();
  LoadFirstPages();
  mail.bDeleteMode = false;
  mail.SetCheckState(false);
  // The window opens with what is held now; pages still on their way reach it later through
  // UpdateMailPanelData. An argument of the event follows as the fourth value.
  Values args{mail.unReadList(), mail.ReadList(), FriendsInfo()};
  if (!param.empty()) args.push_back(param[0]);
  UIModule::Instance().GetWindow(WindowName::MailPanel).SetPanelMode(PanelMode::PopUp, true, true).Open(args);
}

void MailHandler::GetUnReadMailList() {
  MailProxy& mail = MailProxy::Automatic();
  // Stops when the first page is in and nothing more is expected, or while a page is still under
  // way. Without the second test, dragging to the end repeatedly would request the same page
  // again.
  if ((!mail.bServerHaveUnRead && mail.bInitServerUnRead) || bInitServerUnReading) return;
  bInitServerUnReading = true;
  // The request carries the held count less one: -1 with no mail held, and 19 with 20 held.
  const int held = static_cast<int>(mail.unReadList().size());
  auto req = MakeRequest<Request>("mail.getUnreadList", Json::array({AppData::USER_ID, held - 1, MailProxy::GetServerNum}));
  req->bImmediate = true;
  req->Do(
      [this](const std::any& ack) {
        // Cleared before the answer is examined, so that the early return for an unreadable page
        // does not block later requests.
        bInitServerUnReading = false;
        MailProxy& m = MailProxy::Automatic();
        std::vector<Vo::MailUnread> page;
        const Json* message = std::any_cast<Json>(&ack);
        if (!message || !MailProxy::ReadPage(*message, page)) {
          engine::Log::Warning("MailHandler: an unreadable page of unread mail");
          return;
        }
        m.bInitServerUnRead = true;
        // A full page means that more may follow. If pages held 10 mails, 10 would keep the mark
        // set and 9 would end the loading; a total of exactly 10 takes one more, empty page to end
        // it.
        m.bServerHaveUnRead = page.size() >= std::size_t(MailProxy::GetServerNum);
        // The page goes into the store in ascending id order: 9, 4, 7 is added as 4, 7, 9.
        std::stable_sort(page.begin(), page.end(),
                         [](const Vo::MailUnread& a, const Vo::MailUnread& b) { return a.mailId < b.mailId; });
        m.AddMailList(std::move(page), true);
        UpdateMailPanelData();
      },
      // A failed page no longer blocks the next one.
      [this](int, const std::string&) { bInitServerUnReading = false; });
}

void MailHandler::GetReadMailList() {
  MailProxy& mail = MailProxy::Automatic();
  // Unlike the unread test, this has no exception for the first page, so bServerHaveRead must
  // already be true for loading to begin.
  if (!mail.bServerHaveRead || bInitServerReading) return;
  bInitServerReading = true;
  // The offset counts the whole read store: the shown list stops at 300.
  const int held = static_cast<int>(mail.ReadStoreCount());
  auto req = MakeRequest<Request>("mail.getReadList", Json::array({AppData::USER_ID, held, MailProxy::GetServerNum}));
  req->bImmediate = true;
  req->Do(
      [this](const std::any& ack) {
        bInitServerReading = false;
        MailProxy& m = MailProxy::Automatic();
        std::vector<Vo::MailUnread> page;
        const Json* message = std::any_cast<Json>(&ack);
        if (!message || !MailProxy::ReadPage(*message, page)) {
          engine::Log::Warning("MailHandler: an unreadable page of read mail");
          return;
        }
        m.bInitServerRead = true;
        // The same rule as for unread mail: a page that is not full ends the loading.
        m.bServerHaveRead = page.size() >= std::size_t(MailProxy::GetServerNum);
        std::stable_sort(page.begin(), page.end(),
                         [](const Vo::MailUnread& a, const Vo::MailUnread& b) { return a.mailId < b.mailId; });
        m.AddMailList(std::move(page), false);
        UpdateMailPanelData();
      },
      [this](int, const std::string&) { bInitServerReading = false; });
}

void MailHandler::UpdateMailPanelData() {
  UIModule& ui = UIModule::Instance();
  auto state = ui._GetUIState(WindowName::MailPanel);
  // A window without a state or still loading is not called; the lists stay in MailProxy
  // meanwhile.
  if (!state || state->IsLoading) return;
  MailProxy& mail = MailProxy::Automatic();
  ui.CallInterface(WindowName::MailPanel, "UpdateData", {mail.unReadList(), mail.ReadList(), FriendsInfo()});
}

void MailHandler::UpdateReadMailData() { UIModule::Instance().CallInterface(WindowName::MailPanel, "UpdateReadMail"); }

std::vector<Vo::FriendInfo> MailHandler::FriendsInfo() {
  std::vector<Vo::FriendInfo> out;
  const FriendProxy& friends = FriendProxy::Instance();
  for (const auto& [key, info] : friends.GetFriendInfos())
    if (info.userId != friends.RobotFriendUID()) out.push_back(info);
  return out;
}

bool MailHandler::ReadMail(std::int32_t mailId) {
  MailProxy& mail = MailProxy::Automatic();
  const Vo::MailUnread* found = mail.Find(mailId, true);
  if (!found || found->bHaveRead) return false;
  std::vector<EntityData> annex;
  for (const auto& [id, amount] : found->annexList) annex.emplace_back(id, amount);
  // Checked before anything changes: if the attachments are refused, the mail stays unread, no
  // request goes out and false is returned.
  if (!EntityManager::Instance().Checks(annex, EntityParam())) return false;
  SendPlain("mail.receiveAnnex", Json::array({AppData::USER_ID, mailId}));
  for (const EntityData& e : annex) {
    EntityParam add;
    add.AddAnyWay();
    EntityManager::Instance().Do(e, add);
  }
  // The read mail keeps its attachment list for its count and its confirm button; being read,
  // it is never taken again.
  Vo::MailUnread moved = *found;
  // The mail was copied beforehand because the found pointer refers to the stored mail, which this
  // call removes. That pointer must not be used from here on.
  mail.DelMail(mailId, true);
  mail.AddMail(std::move(moved), false);
  UpdateMailPanelData();
  Messenger::Broadcast(MailEvent::UpdateUnreadMailState, {!mail.unReadList().empty()});
  return true;
}

void MailHandler::Reply(std::int32_t mailId) {
  MailProxy& mail = MailProxy::Automatic();
  // The read store is searched first, then the unread one, since a mail can be answered from
  // either. The sender must be among the friends, or only the notice appears.
  const Vo::MailUnread* m = mail.Find(mailId, false);
  if (!m) m = mail.Find(mailId, true);
  const Vo::FriendInfo* sender = m ? FriendProxy::Instance().GetFriendInfos().Find(std::to_string(m->senderId)) : nullptr;
  if (!sender) {
    Notice("mail_friend_txt1");
    return;
  }
  // The order matters: the window first gets the current friend list, then shows the writing tab,
  // and then selects the sender in it.
  UpdateMailPanelData();
  UIModule::Instance().CallInterface(WindowName::MailPanel, "SwitchTab", {MailEvent::WriteMail});
  UIModule::Instance().CallInterface(WindowName::MailPanel, "SelectFriend", {*sender});
}

void MailHandler::DeleteChecked() {
  const std::vector<std::int32_t> ids = MailProxy::Automatic().DeleteSelectReadMail();
  // Mail ids, not arrival numbers: those can repeat and name another mail.
  Json list = Json::array();
  for (std::int32_t id : ids) list.push_back(id);
  // The ids travel as JSON text inside the parameter array: ids 4 and 7 are sent as the string
  // "[4,7]", not as a nested array.
  SendPlain("mail.delete", Json::array({AppData::USER_ID, list.dump()}));
  UpdateMailPanelData();
}

bool MailHandler::SendMail(std::int32_t toUserId, const std::string& title, const std::string& content) {
  for (const auto& [key, info] : FriendProxy::Instance().GetFriendInfos()) {
    // The friend is matched by userId, but the request carries the number in the map's key, so
    // keys must be numeric: stoi throws on other text. An unknown recipient sends nothing and
    // returns false.
    if (info.userId != toUserId) continue;
    SendPlain("mail.send", Json::array({AppData::USER_ID, std::stoi(key), engine::net::EscapeDataString(title),
                                        engine::net::EscapeDataString(content)}));
    Notice("mail_send_txt");
    return true;
  }
  return false;
}

void MailHandler::StartBubblePoll() {
  using Bellmeadow::Config::Bm_game_localsettingConfig;
  using Bellmeadow::Config::ConfigManager;
  const Bm_game_localsettingConfig* row =
      ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_game_localsettingConfig>() : nullptr;
  // An interval of 0 or less counts like a missing row: a warning is logged and no entry is
  // registered.
  if (!row || row->mailUpdateInterval <= 0) {
    engine::Log::Warning("MailHandler: no mailUpdateInterval; the notification poll does not run");
    return;
  }
  // A second login restarts the same entry.
  HeartBeat::Instance()->RegistFunByTime(static_cast<float>(row->mailUpdateInterval), -1, HeartBeatDelegate(&SendBubble));
}

// Asks the heartbeat itself rather than keeping a flag, so the result follows both a start and a
// CancelBubble.
bool MailHandler::BubblePolling() { return HeartBeat::Instance()->IsRegistered(HeartBeatDelegate(&SendBubble)); }
