/*
 * Stores guild chat in three tables: the messages, each player's last send time, and the newest
 * message each player has seen. Message ids order the boards: trimming, paging and the seen marker
 * all compare ids and not times. Adding a message also trims its guild's board, so a board shrinks
 * as part of a send and needs no separate cleanup.
 */
#include "server/store/chat.h"

#include "server/store/statement.h"

namespace server::store {
namespace {

// ReadChat reads these columns by position, so the two must change together.
constexpr const char* kChatColumns =
    "SELECT chat_id, coc_id, sender_id, icon, name, content, create_time FROM coc_chats ";

ChatMessage ReadChat(const Statement& s) {
  return ChatMessage{s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Text(4), s.Text(5), s.Int(6)};
}

}  // namespace

void CreateChatTables(Transaction& tx) {
  // AUTOINCREMENT keeps SQLite from reusing the id of a deleted row. Ids therefore go on rising
  // after a trim or a cleared board, and a stored seen id stays comparable.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_chats (chat_id INTEGER PRIMARY KEY AUTOINCREMENT, coc_id INTEGER NOT NULL, "
      "sender_id INTEGER NOT NULL, icon INTEGER NOT NULL, name TEXT NOT NULL, content TEXT NOT NULL, "
      "create_time INTEGER NOT NULL)");
  // Serves the lookups that filter by guild and sort by id.
  tx.Exec("CREATE INDEX IF NOT EXISTS coc_chats_guild ON coc_chats (coc_id, chat_id)");
  tx.Exec("CREATE TABLE IF NOT EXISTS coc_chat_sends (user_id INTEGER PRIMARY KEY, send_time INTEGER NOT NULL)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_chat_seen (user_id INTEGER PRIMARY KEY, coc_id INTEGER NOT NULL, "
      "chat_id INTEGER NOT NULL)");
}

// Inserts first and trims afterwards, so the new message counts towards the limit. The chatId and
// any order in the argument are ignored; the database assigns the id.
std::int64_t AddChat(Transaction& tx, const ChatMessage& m, std::int64_t keep) {
  tx.Prepare(
        "INSERT INTO coc_chats (coc_id, sender_id, icon, name, content, create_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .Bind(1, m.cocId)
      .Bind(2, m.senderId)
      .Bind(3, m.icon)
      .Bind(4, m.name)
      .Bind(5, m.content)
      .Bind(6, m.createTime)
      .Run();
  const std::int64_t id = tx.LastInsertId();
  // With ids 4, 5, 7 and 9 on the board and a limit of 3, message 4 goes. A limit below 1 is
  // raised to 1, so the message just added survives.
  tx.Prepare(
        "DELETE FROM coc_chats WHERE coc_id = ?1 AND chat_id NOT IN "
        "(SELECT chat_id FROM coc_chats WHERE coc_id = ?1 ORDER BY chat_id DESC LIMIT ?2)")
      .Bind(1, m.cocId)
      .Bind(2, keep < 1 ? std::int64_t{1} : keep)
      .Run();
  return id;
}

// The query has to sort newest first for LIMIT to pick the newest rows; inserting each at the
// front turns 9, 8, 7 into 7, 8, 9.
std::vector<ChatMessage> LatestChats(Transaction& tx, std::int64_t cocId, std::int64_t count) {
  Statement s = tx.Prepare(std::string(kChatColumns) + "WHERE coc_id = ?1 ORDER BY chat_id DESC LIMIT ?2");
  s.Bind(1, cocId).Bind(2, count);
  std::vector<ChatMessage> out;
  while (s.Step()) out.insert(out.begin(), ReadChat(s));
  return out;
}

// Sorts upwards, so a caller that is far behind gets the oldest unread messages first and can go
// on from the last id received.
std::vector<ChatMessage> ChatsAfter(Transaction& tx, std::int64_t cocId, std::int64_t afterId, std::int64_t count) {
  Statement s =
      tx.Prepare(std::string(kChatColumns) + "WHERE coc_id = ?1 AND chat_id > ?2 ORDER BY chat_id LIMIT ?3");
  s.Bind(1, cocId).Bind(2, afterId).Bind(3, count);
  std::vector<ChatMessage> out;
  while (s.Step()) out.push_back(ReadChat(s));
  return out;
}

std::int64_t NewestChatId(Transaction& tx, std::int64_t cocId) {
  // MAX over no rows still yields one row, holding NULL, hence the null test as well as the step.
  Statement s = tx.Prepare("SELECT MAX(chat_id) FROM coc_chats WHERE coc_id = ?1");
  s.Bind(1, cocId);
  return s.Step() && !s.IsNull(0) ? s.Int(0) : 0;
}

void DeleteChats(Transaction& tx, std::int64_t cocId) {
  tx.Prepare("DELETE FROM coc_chats WHERE coc_id = ?1").Bind(1, cocId).Run();
}

// Nothing means the player has no recorded send, which differs from a send at time 0.
std::optional<std::int64_t> LastChatSend(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare("SELECT send_time FROM coc_chat_sends WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

void SaveChatSend(Transaction& tx, std::int64_t userId, std::int64_t time) {
  tx.Prepare(
        "INSERT INTO coc_chat_sends (user_id, send_time) VALUES (?1, ?2) "
        "ON CONFLICT (user_id) DO UPDATE SET send_time = ?2")
      .Bind(1, userId)
      .Bind(2, time)
      .Run();
}

std::int64_t SeenChatId(Transaction& tx, std::int64_t userId, std::int64_t cocId) {
  // The row must match the guild too, so a marker left from another guild's board reads as 0.
  Statement s = tx.Prepare("SELECT chat_id FROM coc_chat_seen WHERE user_id = ?1 AND coc_id = ?2");
  s.Bind(1, userId).Bind(2, cocId);
  return s.Step() ? s.Int(0) : 0;
}

void SaveSeenChatId(Transaction& tx, std::int64_t userId, std::int64_t cocId, std::int64_t chatId) {
  // One row per player, whose marker only rises within a guild. From guild 5 at 40, saving 30 for
  // guild 5 keeps 40, while saving 12 for guild 6 gives 12. The CASE sees the old coc_id, because
  // SQLite evaluates the right-hand sides before it assigns any of them.
  tx.Prepare(
        "INSERT INTO coc_chat_seen (user_id, coc_id, chat_id) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id) DO UPDATE SET coc_id = ?2, chat_id = MAX(CASE WHEN coc_id = ?2 THEN chat_id ELSE 0 END, ?3)")
      .Bind(1, userId)
      .Bind(2, cocId)
      .Bind(3, chatId)
      .Run();
}

}  // namespace server::store
