// The guild chat board's store: the messages by chat id, read in ascending creation time and
// trimmed to the newest `messageCoc` (Bm_gameConfig) when read after a change. One per run; only
// joining another guild empties it.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/core/singleton.h"

namespace Vo {
struct ChatCoc {
  std::int32_t chatId = 0, cocId = 0, senderId = 0, icon = 0;
  std::string name, content;
  std::int32_t createTime = 0;
};
BM_FIELDS(ChatCoc, chatId, cocId, senderId, icon, name, content, createTime)
}  // namespace Vo

class MsgBoardProxy : public SingletonProvider<MsgBoardProxy> {
 public:
  static constexpr int GetServerNum = 30;
  // The stored messages, oldest first.
  const std::vector<Vo::ChatCoc>& chatCocList();
  // Merges an answer's "cocChatList" (a map of records; its values in answer order); each
  // content loses its first and last character (the quotes it travels in). The count merged.
  int AddChatDict(const engine::json::Json& chatDict);
  void AddChat(int chatId, const Vo::ChatCoc& chat);
  void ClearChatCocDic();
  bool empty() const { return m_chatCocDic.empty(); }
  // The number kept; the table's messageCoc unless a test sets one.
  int keepCount() const;
  void setKeepCount(int n) { m_keep = n; }

 private:
  std::map<int, Vo::ChatCoc> m_chatCocDic;
  std::vector<Vo::ChatCoc> m_chatCocList;
  bool NeedUpdateChat = false;
  int m_keep = -1;
};

// What the board's handler needs of the windows and the session; the guild room installs it.
struct MsgBoardHooks {
  std::function<void()> openPanel;
  std::function<bool()> panelOpen;
  std::function<void(const std::string& op, const std::vector<std::any>& args)> callPanel;
  static MsgBoardHooks& Get();
};
