// The mail windows. "MailPanel": three tabs (unread, read, writing), each list a virtual list
// (a few recycled cells show a list of any length); a mail row bound among the last three of the
// mailbox's list asks the handler for the next page. The read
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
#include "src/ui/lists/data_list.h"
#include "src/ui/lists/data_wrap_content_item.h"
#include "src/ui/window/ui_base_panel.h"

// The rows of the mail lists: a mail bound to a cell (compared by mail id), an addressee (by
// user id).
struct MailRowData {
  Vo::MailUnread mail;
  bool operator==(const MailRowData& o) const { return mail.mailId == o.mail.mailId; }
};
struct MailFriendRowData {
  Vo::FriendInfo info;
  bool operator==(const MailFriendRowData& o) const { return info.userId == o.info.userId; }
};

// A mail row: title, date, head, attachment count; read rows draw their check box in delete
// mode. Its cell object is named "Row<place in the list>", counted from 1.
class MailItemDataWrap : public DataWrapContentItem {
 public:
  using DataWrapContentItem::UpdateData;
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  void UpdateAttribute(const Values& param) override;
  void onClick(engine::Object* go) override;

 protected:
  virtual bool UnreadList() const = 0;
};
class MailUnReadItemDataWrap final : public MailItemDataWrap {
 public:
  std::string_view TypeName() const override { return "MailUnReadItemDataWrap"; }

 protected:
  bool UnreadList() const override { return true; }
};
class MailReadItemDataWrap final : public MailItemDataWrap {
 public:
  std::string_view TypeName() const override { return "MailReadItemDataWrap"; }

 protected:
  bool UnreadList() const override { return false; }
};

// An addressee row: town name and head; highlighted while its friend is the one chosen.
class MailFriendItemDataWrap final : public DataWrapContentItem {
 public:
  using DataWrapContentItem::UpdateData;
  void UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) override;
  // [the chosen friend's user id]: highlights the row of that friend.
  void UpdateAttribute(const Values& param) override;
  void onClick(engine::Object* go) override;
  std::string_view TypeName() const override { return "MailFriendItemDataWrap"; }
};

class MailPanel : public UIBasePanel {
 public:
  static constexpr const char* kUnreadList = "CenterAnchor/UnreadPage/List";
  static constexpr const char* kReadList = "CenterAnchor/ReadPage/List";
  static constexpr const char* kFriendList = "CenterAnchor/WritePage/Friends";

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
  std::string_view TypeName() const override { return "MailPanel"; }

  std::string currentTab;
  std::vector<Vo::MailUnread> unread, read;
  std::vector<Vo::FriendInfo> friends;

 private:
  void Redraw();
  // The list's data, its scroll position kept unless `reset`.
  void Fill(const char* list, DataListPtr data, bool reset);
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
