// The mail windows. "MailPanel": three tabs (unread, read, writing), each list in a scroll view
// whose rows grow with it; a row near a list's end asks the handler for the next page. The read
// tab has a delete mode with "All"; the writing tab lists the mutual friends, a title and a text
// field and the send button, which refuses empty, overlong and banned texts and a text of just
// "0". The tab, the addressee and the texts typed stay across openings; a badge counts the mails
// of the list shown. "MailReadPanel": one mail with its sender, date, texts and every attachment;
// its buttons follow the mail's kind (take a system mail's attachments, reply to a player, close
// and mark read). Other players' texts are shown raw (markup escaped).
#pragma once

#include <string>
#include <vector>

#include "src/social/friend_proxy.h"
#include "src/social/mail_proxy.h"
#include "src/ui/window/ui_base_panel.h"

class MailPanel : public UIBasePanel {
 public:
  static constexpr const char* kRowTemplate = "views/MailRow.prefab";
  static constexpr const char* kFriendRowTemplate = "views/MailFriendRow.prefab";
  static constexpr const char* kUnreadGrid = "CenterAnchor/UnreadPage/List/Scroll/Grid";
  static constexpr const char* kReadGrid = "CenterAnchor/ReadPage/List/Scroll/Grid";
  static constexpr const char* kFriendGrid = "CenterAnchor/WritePage/Friends/Scroll/Grid";

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  void UpdateData(const Values& param);
  void SwitchTab(const std::string& tab);
  void SelectFriend(const Vo::FriendInfo& info);
  void Send();
  // The text id of the writing tab's refusal, "" when the mail may go.
  static std::string CheckMail(const std::string& title, const std::string& content);
  // The delete button: enters delete mode; in it, with mails listed, deletes the checked ones
  // ("mail.delete" with none checked sends "[]") and leaves; with no mail listed nothing changes.
  static void PressDelete(bool haveMails);
  // A row's title: its first 30 UTF-16 code units in language 1, else its first 14.
  static std::string ShownTitle(const std::string& title, int languageIndex);
  // Either field changed: text past its byte limit is undone, line breaks leave the title.
  void OnInputChange();
  // The send button works only with an addressee, a title and a text (blanks aside).
  bool CanSend();
  void UpdateSendBtnState();
  void Update() override;
  std::string_view TypeName() const override { return "MailPanel"; }

  std::string currentTab;
  std::vector<Vo::MailUnread> unread, read;
  std::vector<Vo::FriendInfo> friends;

 private:
  void Redraw();
  void BindRow(engine::Object& row, const Vo::MailUnread& mail, bool unreadList);
  // Asks for the next page once per list length when a row among the list's last three shows.
  void PageNearEnd(const char* grid, std::size_t count, std::size_t& asked, const std::string& event);
  std::size_t unreadAsked_ = 0, readAsked_ = 0;
  // The last texts accepted while typing.
  std::string lastTitle_, lastContent_;
};

class MailReadPanel : public UIBasePanel {
 public:
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnCalcDepth(int baseDepth) override;
  static constexpr const char* kAnnexTemplate = "views/MailAnnexItem.prefab";
  static constexpr const char* kAnnexGrid = "CenterAnchor/Annex/Scroll/Grid";
  std::string_view TypeName() const override { return "MailReadPanel"; }
  Vo::MailUnread mail;
};

void RegisterMailWindows();
