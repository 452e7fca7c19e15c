// Guild chat boards: the messages of each guild's board (ids rise with every message), the last
// send of each player (the interval between two sends) and the newest message each player has
// fetched (the main screen's chat hint). Functions work inside the caller's transaction; values
// reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct ChatMessage {
  std::int64_t chatId = 0;
  std::int64_t cocId = 0;
  std::int64_t senderId = 0;
  std::int64_t icon = 0;
  std::string name;     // the sender's town name, without quotes
  std::string content;  // the decoded text, without quotes
  std::int64_t createTime = 0;
};

void CreateChatTables(Transaction& tx);

// Stores the message under a new id and keeps only the guild's newest `keep` messages; returns the id.
std::int64_t AddChat(Transaction& tx, const ChatMessage& message, std::int64_t keep);
// The newest `count` messages, oldest first.
std::vector<ChatMessage> LatestChats(Transaction& tx, std::int64_t cocId, std::int64_t count);
// The first `count` messages after `afterId`, oldest first.
std::vector<ChatMessage> ChatsAfter(Transaction& tx, std::int64_t cocId, std::int64_t afterId, std::int64_t count);
// The id of the guild's newest message; 0 without one.
std::int64_t NewestChatId(Transaction& tx, std::int64_t cocId);
void DeleteChats(Transaction& tx, std::int64_t cocId);

std::optional<std::int64_t> LastChatSend(Transaction& tx, std::int64_t userId);
void SaveChatSend(Transaction& tx, std::int64_t userId, std::int64_t time);

// The newest message id the player has fetched of the guild's board; 0 when none.
std::int64_t SeenChatId(Transaction& tx, std::int64_t userId, std::int64_t cocId);
void SaveSeenChatId(Transaction& tx, std::int64_t userId, std::int64_t cocId, std::int64_t chatId);

}  // namespace server::store
