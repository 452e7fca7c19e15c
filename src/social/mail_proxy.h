// The mailbox model: the player's unread and read mails as far as they were fetched, by mail id,
// with their sorted views, and the paging flags. Reading, deleting and sending change it first;
// the requests follow without waiting (MailHandler).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

namespace Vo {

struct MailUnread {
  std::int32_t mailId = 0, userId = 0, senderId = 0, icon = 0;
  std::string name;
  engine::json::Json content;
  std::string title;
  std::vector<std::pair<std::string, std::int32_t>> annexList;  // entity id -> amount, in order
  std::int32_t createTime = 0;
  std::int32_t index = 0;  // arrival number in its store
  bool bHaveRead = false, bChecked = false;

  bool IsSystem() const { return senderId <= 0; }
  // The title and body as shown: a player's exactly as typed (show it raw); in a system mail "\n"
  // and "\ n" become line breaks, double quotes go and "\uXXXX" escapes are decoded.
  std::string titleValue() const;
  std::string contentValue() const;
  std::string senderName() const;  // without its double quotes
};

// False for a record of the wrong shape.
bool ReadMail(const engine::json::Json& j, MailUnread& out);

}  // namespace Vo

class MailProxy : public Proxy<MailProxy>, public IProxy {
 public:
  static constexpr int GetServerNum = 30;
  static constexpr int GetDataLimit = 3;
  static constexpr std::size_t kReadShown = 300;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;

  void AddMail(Vo::MailUnread mail, bool unread);
  void DelMail(std::int32_t mailId, bool unread);
  void AddMailList(std::vector<Vo::MailUnread> list, bool unread);
  // A page answer: its first member's mails; false when the answer is no object (an empty
  // object is an empty page).
  static bool ReadPage(const engine::json::Json& answer, std::vector<Vo::MailUnread>& out);

  const std::vector<Vo::MailUnread>& unReadList();
  const std::vector<Vo::MailUnread>& ReadList();
  const Vo::MailUnread* Find(std::int32_t mailId, bool unread) const;
  void SetCheckState(bool check);
  void ToggleChecked(std::int32_t mailId);
  bool bHaveChecked() const;
  bool bHaveNotChecked() const;
  // Removes the checked read mails; their mail ids.
  std::vector<std::int32_t> DeleteSelectReadMail();
  std::size_t ReadStoreCount() const { return m_DicReadMails.size(); }
  std::size_t UnreadStoreCount() const { return m_DicUnreadMails.size(); }

  bool bServerHaveUnRead = false;  // set by a bubble; cleared by a short page
  bool bServerHaveRead = true;
  bool bInitServerUnRead = false, bInitServerRead = false;
  bool bDeleteMode = false;
  std::int32_t selectUid = 0;

 private:
  std::map<std::int32_t, Vo::MailUnread> m_DicUnreadMails, m_DicReadMails;
  bool bUnReadListDirty = true, bReadListDirty = true;
  std::vector<Vo::MailUnread> m_UnReadList, m_ReadList;
};
