/*
 * Keeps the messages in a map by id and derives the sorted, trimmed list from it on demand. Adding
 * or clearing only sets NeedUpdateChat; the next chatCocList call rebuilds the list in place, so a
 * reference it returned earlier then shows the new contents.
 */
#include "src/social/msg_board_proxy.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"

using namespace Bellmeadow::Config;

MsgBoardHooks& MsgBoardHooks::Get() {
  static MsgBoardHooks hooks;
  return hooks;
}

int MsgBoardProxy::keepCount() const {
  if (m_keep >= 0) return m_keep;
  if (!ConfigManager::Exists()) return 0;
  const Bm_gameConfig* row = ConfigManager::Instance()->Find<Bm_gameConfig>();
  return row ? row->messageCoc : 0;
}

const std::vector<Vo::ChatCoc>& MsgBoardProxy::chatCocList() {
  if (!NeedUpdateChat) return m_chatCocList;
  m_chatCocList.clear();
  for (const auto& [id, chat] : m_chatCocDic) m_chatCocList.push_back(chat);
  // The map yields ascending ids, and the stable sort keeps that order among messages with equal
  // creation times.
  std::stable_sort(m_chatCocList.begin(), m_chatCocList.end(),
                   [](const Vo::ChatCoc& a, const Vo::ChatCoc& b) { return a.createTime < b.createTime; });
  const int keep = keepCount();
  if (keep >= 0 && static_cast<int>(m_chatCocList.size()) > keep) {
    const std::size_t drop = m_chatCocList.size() - static_cast<std::size_t>(keep);
    // The dropped messages leave the map too, or the next rebuild would bring them back: with 5
    // stored and 2 kept, the 3 oldest go.
    for (std::size_t i = 0; i < drop; ++i) m_chatCocDic.erase(m_chatCocList[i].chatId);
    m_chatCocList.erase(m_chatCocList.begin(), m_chatCocList.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  NeedUpdateChat = false;
  return m_chatCocList;
}

int MsgBoardProxy::AddChatDict(const engine::json::Json& chatDict) {
  if (!chatDict.is_object()) return 0;
  int merged = 0;
  for (const auto& [key, value] : chatDict.items()) {
    Vo::ChatCoc chat;
    if (!value.is_object()) continue;
    if (auto res = engine::json::FromJson(value, chat); !res) {
      engine::Log::Warning("chat record does not convert: " + res.error);
      continue;
    }
    // Sizes are in bytes: a quoted hi of 4 bytes becomes hi, while content under 3 bytes has
    // nothing between its ends and becomes empty.
    chat.content = chat.content.size() < 3 ? "" : chat.content.substr(1, chat.content.size() - 2);
    AddChat(chat.chatId, chat);
    ++merged;
  }
  return merged;
}

void MsgBoardProxy::AddChat(int chatId, const Vo::ChatCoc& chat) {
  m_chatCocDic[chatId] = chat;
  NeedUpdateChat = true;
}

void MsgBoardProxy::ClearChatCocDic() {
  m_chatCocDic.clear();
  NeedUpdateChat = true;
}
