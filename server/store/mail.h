// Every player's mailbox: mails from other players and from the game (sender 0), with their
// attachments (entity id -> amount, as JSON text). A mail is unread until its addressee reads it;
// its attachments are granted once. Functions work inside the caller's transaction; values reach
// SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

void CreateMailTables(Transaction& tx);

struct Mail {
  std::int64_t mailId = 0;
  std::int64_t ownerId = 0;   // the addressee
  std::int64_t senderId = 0;  // 0 for the game's own mail
  std::int64_t icon = 0;
  std::string name, title, content;
  std::string annex = "{}";  // JSON text: entity id -> amount
  std::int64_t createTime = 0;
  bool read = false, annexTaken = false;
};

// Returns the new mail id.
std::int64_t InsertMail(Transaction& tx, const Mail& mail);
std::optional<Mail> LoadMail(Transaction& tx, std::int64_t mailId);
// The addressee's unread (or read) mails in arrival order, `skip` left out, at most `limit`.
std::vector<Mail> LoadMails(Transaction& tx, std::int64_t ownerId, bool read, std::int64_t skip, std::int64_t limit);
std::int64_t CountMails(Transaction& tx, std::int64_t ownerId, bool read);
void MarkMailRead(Transaction& tx, std::int64_t mailId, bool annexTaken);
void DeleteMail(Transaction& tx, std::int64_t mailId);

}  // namespace server::store
