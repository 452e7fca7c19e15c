// The mail windows. "MailPanel": three tabs (unread, read, writing) over lists of up to six rows
// each; the read tab has a delete mode with "All"; the writing tab lists the mutual friends, a
// title and a text field and the send button, which refuses empty, overlong and banned texts.
// "MailReadPanel": one mail with its sender, texts and attachments; a system mail is taken with
// its confirm button, a player's mail read on the way back, and answered with reply. Other
// players' texts are shown raw (markup escaped).
#pragma once

#include <string>
#include <vector>

#include "src/social/friend_proxy.h"
#include "src/social/mail_proxy.h"
#include "src/ui/window/ui_base_panel.h"

class MailPanel : public UIBasePanel {
 public:
  static constexpr int kRows = 6, kFriendRows = 5;

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void UpdateData(const Values& param);
  void SwitchTab(const std::string& tab);
  void SelectFriend(const Vo::FriendInfo& info);
  void Send();
  // The text id of the writing tab's refusal, "" when the mail may go.
  static std::string CheckMail(const std::string& title, const std::string& content);
  std::string_view TypeName() const override { return "MailPanel"; }

  std::string currentTab = "UnreadMail";
  std::vector<Vo::MailUnread> unread, read;
  std::vector<Vo::FriendInfo> friends;
  int friendPage = 0;

 private:
  void Redraw();
  void BindRow(const std::string& list, int row, const Vo::MailUnread* mail, bool unreadList);
};

class MailReadPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  std::string_view TypeName() const override { return "MailReadPanel"; }
  Vo::MailUnread mail;
};

void RegisterMailWindows();
