/*
 * Stores the mails of all players in one table, where a flag moves each from its owner's unread
 * list to the read one. InsertMail returns the id by which a mail is later loaded, marked or
 * deleted. Those three go by the id alone, so a caller acting for one player has to compare
 * ownerId first.
 */
#include "server/store/mail.h"

#include "server/store/statement.h"

namespace server::store {

void CreateMailTables(Transaction& tx) {
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS mails (mail_id INTEGER PRIMARY KEY AUTOINCREMENT, owner_id INTEGER NOT NULL, "
      "sender_id INTEGER NOT NULL, icon INTEGER NOT NULL, name TEXT NOT NULL, title TEXT NOT NULL, "
      "content TEXT NOT NULL, annex TEXT NOT NULL, create_time INTEGER NOT NULL, read INTEGER NOT NULL, "
      "annex_taken INTEGER NOT NULL)");
  // owner_id and read are matched by equality and mail_id gives the order, so a mailbox page can
  // come from the index without a separate sort.
  tx.Exec("CREATE INDEX IF NOT EXISTS mails_owner ON mails (owner_id, read, mail_id)");
}

namespace {
// MailRow reads these by position, so a column added or moved here needs the same change there.
constexpr const char* kMailColumns =
    "mail_id, owner_id, sender_id, icon, name, title, content, annex, create_time, read, annex_taken";

Mail MailRow(const Statement& s) {
  Mail m;
  m.mailId = s.Int(0);
  m.ownerId = s.Int(1);
  m.senderId = s.Int(2);
  m.icon = s.Int(3);
  m.name = s.Text(4);
  m.title = s.Text(5);
  m.content = s.Text(6);
  m.annex = s.Text(7);
  m.createTime = s.Int(8);
  m.read = s.Int(9) != 0;
  m.annexTaken = s.Int(10) != 0;
  return m;
}
}  // namespace

// m.mailId is ignored: the table numbers the row itself, and with AUTOINCREMENT a deleted mail's
// id is not used again.
std::int64_t InsertMail(Transaction& tx, const Mail& m) {
  Statement s = tx.Prepare(
      "INSERT INTO mails (owner_id, sender_id, icon, name, title, content, annex, create_time, read, annex_taken) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  s.Bind(1, m.ownerId);
  s.Bind(2, m.senderId);
  s.Bind(3, m.icon);
  s.Bind(4, m.name);
  s.Bind(5, m.title);
  s.Bind(6, m.content);
  s.Bind(7, m.annex);
  s.Bind(8, m.createTime);
  s.Bind(9, std::int64_t{m.read ? 1 : 0});
  s.Bind(10, std::int64_t{m.annexTaken ? 1 : 0});
  s.Run();
  return tx.LastInsertId();
}

std::optional<Mail> LoadMail(Transaction& tx, std::int64_t mailId) {
  Statement s = tx.Prepare(std::string("SELECT ") + kMailColumns + " FROM mails WHERE mail_id = ?1");
  s.Bind(1, mailId);
  if (!s.Step()) return std::nullopt;
  return MailRow(s);
}

// skip 20 and limit 10 give the 21st to 30th match. A mail marked read between two calls leaves
// the unread list, so the ones after it move up one place and skip has to allow for that.
std::vector<Mail> LoadMails(Transaction& tx, std::int64_t ownerId, bool read, std::int64_t skip, std::int64_t limit) {
  Statement s = tx.Prepare(std::string("SELECT ") + kMailColumns +
                           " FROM mails WHERE owner_id = ?1 AND read = ?2 ORDER BY mail_id LIMIT ?3 OFFSET ?4");
  s.Bind(1, ownerId);
  s.Bind(2, std::int64_t{read ? 1 : 0});
  s.Bind(3, limit);
  s.Bind(4, skip);
  std::vector<Mail> out;
  while (s.Step()) out.push_back(MailRow(s));
  return out;
}

std::int64_t CountMails(Transaction& tx, std::int64_t ownerId, bool read) {
  Statement s = tx.Prepare("SELECT COUNT(*) FROM mails WHERE owner_id = ?1 AND read = ?2");
  s.Bind(1, ownerId);
  s.Bind(2, std::int64_t{read ? 1 : 0});
  return s.Step() ? s.Int(0) : 0;
}

// annexTaken replaces the stored flag, so pass true again for a mail whose attachments were
// already granted.
void MarkMailRead(Transaction& tx, std::int64_t mailId, bool annexTaken) {
  Statement s = tx.Prepare("UPDATE mails SET read = 1, annex_taken = ?2 WHERE mail_id = ?1");
  s.Bind(1, mailId);
  s.Bind(2, std::int64_t{annexTaken ? 1 : 0});
  s.Run();
}

void DeleteMail(Transaction& tx, std::int64_t mailId) {
  Statement s = tx.Prepare("DELETE FROM mails WHERE mail_id = ?1");
  s.Bind(1, mailId);
  s.Run();
}

}  // namespace server::store
