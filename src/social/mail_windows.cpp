#include "src/social/mail_windows.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/string_x.h"
#include "src/data/item_ids.h"
#include "src/social/sensitive_expression.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

void Show(engine::Object& root, const std::string& path, bool on) {
  if (engine::Transform* t = root.transform().Find(path)) t->object().SetActive(on);
}

template <class F>
void Click(engine::Object& root, const std::string& path, F action) {
  if (engine::Transform* t = root.transform().Find(path))
    engine::ui::EventListener::Get(&t->object())->onClick.Set([action](engine::Object*) { action(); });
}

void Caption(engine::Object& root, const std::string& path, const char* textId) {
  SetLabelText(&root, path, UIText::GetTextByConfigId(textId));
}

std::string InputText(engine::Object& root, const std::string& path) {
  engine::Transform* t = root.transform().Find(path);
  auto* input = t ? t->object().GetComponent<engine::ui::Input>() : nullptr;
  return input ? input->value() : std::string();
}

void ClearInput(engine::Object& root, const std::string& path) {
  engine::Transform* t = root.transform().Find(path);
  if (auto* input = t ? t->object().GetComponent<engine::ui::Input>() : nullptr) input->SetValue("", false);
}

const char* const kTabs[] = {"UnreadMail", "ReadedMail", "WriteMail"};
const char* const kTabObjects[] = {"children_1", "children_2", "children_3"};
const char* const kPages[] = {"UnreadPage", "ReadPage", "WritePage"};

std::string Row(const std::string& list, int row) { return "CenterAnchor/" + list + "/Row" + std::to_string(row + 1); }

}  // namespace

void MailPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  RequireChild("CenterAnchor/UnreadPage");
  RequireChild("CenterAnchor/WritePage/TitleInput");
  Caption(root, "CenterAnchor/Title", "mail_title");
  Caption(root, "CenterAnchor/Tabs/children_1/Label", "mail_tab_unread");
  Caption(root, "CenterAnchor/Tabs/children_2/Label", "mail_tab_read");
  Caption(root, "CenterAnchor/Tabs/children_3/Label", "mail_tab_write");
  Caption(root, "CenterAnchor/UnreadPage/Empty", "mail_empty");
  Caption(root, "CenterAnchor/ReadPage/Empty", "mail_empty");
  Caption(root, "CenterAnchor/ReadPage/DeleteBtn/Label", "mail_button_delete");
  Caption(root, "CenterAnchor/ReadPage/AllBtn/Label", "mail_button_all");
  Caption(root, "CenterAnchor/WritePage/SendBtn/Label", "mail_button_send");
  Caption(root, "CenterAnchor/WritePage/NoFriend", "mail_no_friend");
  engine::Ref<MailPanel> self(this);
  for (int i = 0; i < 3; ++i)
    Click(root, std::string("CenterAnchor/Tabs/") + kTabObjects[i], [tab = std::string(kTabs[i])] {
      Messenger::Broadcast(MailEvent::SwitchTab, {tab});
    });
  Click(root, "CenterAnchor/CloseBtn", [] { UIModule::Instance().CloseWindow(WindowName::MailPanel); });
  Click(root, "CenterAnchor/ReadPage/DeleteBtn", [] {
    MailProxy& mail = MailProxy::Automatic();
    // The first press enters delete mode; a press in delete mode deletes the checked mails.
    if (mail.bDeleteMode && mail.bHaveChecked()) Messenger::Broadcast(MailEvent::DeleteMail);
    mail.bDeleteMode = !mail.bDeleteMode;
    if (!mail.bDeleteMode) mail.SetCheckState(false);
    Messenger::Broadcast(MailEvent::SwitchTab, {MailEvent::ReadedMail});
  });
  Click(root, "CenterAnchor/ReadPage/AllBtn", [] { Messenger::Broadcast(MailEvent::ClickAll); });
  Click(root, "CenterAnchor/WritePage/SendBtn", [self] {
    if (MailPanel* p = self.get()) p->Send();
  });
  RegisterInterface("UpdateData", [self](const Values& v) {
    if (MailPanel* p = self.get()) p->UpdateData(v);
  });
  RegisterInterface("UpdateReadMail", [self](const Values&) {
    if (MailPanel* p = self.get()) {
      p->read = MailProxy::Automatic().ReadList();
      p->Redraw();
    }
  });
  RegisterInterface("SwitchTab", [self](const Values& v) {
    const auto* tab = v.empty() ? nullptr : std::any_cast<std::string>(&v[0]);
    if (MailPanel* p = self.get(); p && tab) p->SwitchTab(*tab);
  });
  RegisterInterface("SelectFriend", [self](const Values& v) {
    const auto* info = v.empty() ? nullptr : std::any_cast<Vo::FriendInfo>(&v[0]);
    if (MailPanel* p = self.get(); p && info) p->SelectFriend(*info);
  });
}

void MailPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  MailProxy::Instance().selectUid = 0;
  ClearInput(object(), "CenterAnchor/WritePage/TitleInput");
  ClearInput(object(), "CenterAnchor/WritePage/ContentInput");
  currentTab = kTabs[0];
  UpdateData(param);
  if (param.size() >= 4)
    if (const auto* to = std::any_cast<Vo::FriendInfo>(&param[3])) {
      SwitchTab(MailEvent::WriteMail);
      SelectFriend(*to);
    }
}

void MailPanel::UpdateData(const Values& param) {
  if (param.size() >= 3) {
    if (const auto* u = std::any_cast<std::vector<Vo::MailUnread>>(&param[0])) unread = *u;
    if (const auto* r = std::any_cast<std::vector<Vo::MailUnread>>(&param[1])) read = *r;
    if (const auto* f = std::any_cast<std::vector<Vo::FriendInfo>>(&param[2])) friends = *f;
  }
  Redraw();
}

void MailPanel::SwitchTab(const std::string& tab) {
  currentTab = tab;
  Redraw();
}

void MailPanel::SelectFriend(const Vo::FriendInfo& info) {
  MailProxy::Instance().selectUid = info.userId;
  Redraw();
}

std::string MailPanel::CheckMail(const std::string& title, const std::string& content) {
  using Bellmeadow::Config::Bm_gameConfig;
  using Bellmeadow::Config::ConfigManager;
  if (title.empty() || content.empty()) return "mail_hint_empty";
  const Bm_gameConfig* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr;
  if (row && (int(title.size()) > row->mailTitleBit || int(content.size()) > row->mailBit)) return "mail_hint_toolong";
  const SensitiveExpression& filter = SensitiveExpression::Instance();
  if (filter.IsSensitive(title, false) || filter.IsSensitive(content, false)) return "mail_hint_sensitive";
  return "";
}

void MailPanel::Send() {
  const int to = MailProxy::Instance().selectUid;
  const Vo::FriendInfo* friendInfo = nullptr;
  for (const Vo::FriendInfo& f : friends)
    if (f.userId == to) friendInfo = &f;
  const std::string title = InputText(object(), "CenterAnchor/WritePage/TitleInput");
  const std::string content = InputText(object(), "CenterAnchor/WritePage/ContentInput");
  std::string refusal = friendInfo ? CheckMail(title, content) : "mail_hint_noaddressee";
  if (!refusal.empty()) {
    if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowMessage(UIText::GetTextByConfigId(refusal));
    return;
  }
  Messenger::Broadcast(MailEvent::SendMail, {*friendInfo, title, content});
  ClearInput(object(), "CenterAnchor/WritePage/TitleInput");
  ClearInput(object(), "CenterAnchor/WritePage/ContentInput");
}

void MailPanel::BindRow(const std::string& list, int row, const Vo::MailUnread* mail, bool unreadList) {
  engine::Object& root = object();
  const std::string path = Row(list, row);
  Show(root, path, mail != nullptr);
  if (!mail) return;
  const bool system = mail->IsSystem();
  SetLabelRawText(&root, path + "/Title", mail->titleValue());
  if (system) SetLabelText(&root, path + "/Sender", UIText::GetTextByConfigId("mail_system_name"));
  else SetLabelRawText(&root, path + "/Sender", mail->senderName());
  Show(root, path + "/Annex", !mail->annexList.empty());
  const bool checking = !unreadList && MailProxy::Automatic().bDeleteMode;
  Show(root, path + "/Check", checking);
  if (checking) Show(root, path + "/Check/On", mail->bChecked);
  const Vo::MailUnread copy = *mail;
  Click(root, path, [copy, checking] {
    if (checking) Messenger::Broadcast(MailEvent::SelectMailToDelete, {copy.mailId});
    else Messenger::Broadcast(MailEvent::OpenReadMailPanel, {copy});
  });
  // Rows near the end of the list ask for the next page.
  const std::size_t count = unreadList ? unread.size() : read.size();
  if (std::size_t(row) + MailProxy::GetDataLimit >= count && count >= std::size_t(kRows))
    Messenger::Broadcast(unreadList ? MailEvent::DragUnreadPanelToEnd : MailEvent::DragReadPanelToEnd);
}

void MailPanel::Redraw() {
  engine::Object& root = object();
  for (int i = 0; i < 3; ++i) {
    Show(root, std::string("CenterAnchor/") + kPages[i], currentTab == kTabs[i]);
    Show(root, std::string("CenterAnchor/Tabs/") + kTabObjects[i] + "/On", currentTab == kTabs[i]);
  }
  Show(root, "CenterAnchor/Tabs/children_1/Dot", !unread.empty());
  if (currentTab == kTabs[0]) {
    for (int r = 0; r < kRows; ++r) BindRow("UnreadPage", r, std::size_t(r) < unread.size() ? &unread[r] : nullptr, true);
    Show(root, "CenterAnchor/UnreadPage/Empty", unread.empty());
  } else if (currentTab == kTabs[1]) {
    for (int r = 0; r < kRows; ++r) BindRow("ReadPage", r, std::size_t(r) < read.size() ? &read[r] : nullptr, false);
    Show(root, "CenterAnchor/ReadPage/Empty", read.empty());
    Show(root, "CenterAnchor/ReadPage/AllBtn", MailProxy::Automatic().bDeleteMode);
  } else {
    const int selected = MailProxy::Instance().selectUid;
    for (int r = 0; r < kFriendRows; ++r) {
      const std::string path = "CenterAnchor/WritePage/Friends/Row" + std::to_string(r + 1);
      const Vo::FriendInfo* f = std::size_t(r) < friends.size() ? &friends[r] : nullptr;
      Show(root, path, f != nullptr);
      if (!f) continue;
      SetLabelRawText(&root, path + "/Name", StringX::WipeQuotationMark(f->townName));
      Show(root, path + "/On", f->userId == selected);
      Click(root, path, [info = *f] { Messenger::Broadcast(MailEvent::SelectFriend, {info}); });
    }
    Show(root, "CenterAnchor/WritePage/NoFriend", friends.empty());
    std::string to;
    for (const Vo::FriendInfo& f : friends)
      if (f.userId == selected) to = StringX::WipeQuotationMark(f.townName);
    SetLabelRawText(&root, "CenterAnchor/WritePage/To", to.empty() ? "" : UIText::GetTextByConfigId("mail_to") + " " + to);
  }
}

void MailReadPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  RequireChild("CenterAnchor/Content");
  Caption(root, "CenterAnchor/TakeBtn/Label", "mail_button_take");
  Caption(root, "CenterAnchor/ReplyBtn/Label", "mail_button_reply");
  engine::Ref<MailReadPanel> self(this);
  // A system mail is taken with its button; a player's mail is read on the way back.
  Click(root, "CenterAnchor/TakeBtn", [self] {
    if (MailReadPanel* p = self.get()) Messenger::Broadcast(MailEvent::ReadMail, {p->mail.mailId});
  });
  Click(root, "CenterAnchor/BackBtn", [self] {
    MailReadPanel* p = self.get();
    if (!p) return;
    if (p->mail.IsSystem()) UIModule::Instance().CloseWindow(WindowName::MailReadPanel);
    else Messenger::Broadcast(MailEvent::ReadMail, {p->mail.mailId});
  });
  Click(root, "CenterAnchor/ReplyBtn", [self] {
    if (MailReadPanel* p = self.get()) Messenger::Broadcast(MailEvent::BackToWriteMail, {p->mail.mailId});
  });
}

void MailReadPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (param.empty()) return;
  if (const auto* m = std::any_cast<Vo::MailUnread>(&param[0])) mail = *m;
  engine::Object& root = object();
  SetLabelRawText(&root, "CenterAnchor/Title", mail.titleValue());
  SetLabelRawText(&root, "CenterAnchor/Content", mail.contentValue());
  if (mail.IsSystem()) SetLabelText(&root, "CenterAnchor/Sender", UIText::GetTextByConfigId("mail_system_name"));
  else SetLabelRawText(&root, "CenterAnchor/Sender", mail.senderName());
  for (int i = 0; i < 4; ++i) {
    const std::string path = "CenterAnchor/Annex/Item" + std::to_string(i + 1);
    const bool shown = std::size_t(i) < mail.annexList.size() && !mail.bHaveRead;
    Show(root, path, shown);
    if (!shown) continue;
    const auto& [entity, amount] = mail.annexList[i];
    if (engine::Transform* t = root.transform().Find(path + "/Icon"))
      if (auto* s = t->object().GetComponent<engine::ui::Sprite>())
        s->SetSpriteName(ID::IIcon(entity.size() >= 8 ? std::stoi(entity.substr(entity.size() - 8)) : 0));
    SetLabelRawText(&root, path + "/Count", std::to_string(amount));
  }
  Show(root, "CenterAnchor/TakeBtn", mail.IsSystem() && !mail.bHaveRead);
  Show(root, "CenterAnchor/ReplyBtn", !mail.IsSystem());
}

void RegisterMailWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("MailPanel")) return;
  r.Register<MailPanel>("MailPanel").Member("CloseListeners", &MailPanel::CloseListeners);
  r.Register<MailReadPanel>("MailReadPanel").Member("CloseListeners", &MailReadPanel::CloseListeners);
}
