/*
 * Turns board events into requests and store merges, and answers back into events. A poll asks for
 * what follows the newest stored message; its answer is merged into MsgBoardProxy, an open panel
 * is refreshed, and ChatBubbleState goes out when there is news for the player. A successful send
 * stores nothing itself: it broadcasts GetCocChat, which comes back to handler and fetches the new
 * message by the usual poll. currentChatId marks the cursor being polled and is -1 when none is
 * marked.
 */
#include "src/social/msg_board_handler.h"

#include <memory>

#include "engine/net/url.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/social/msg_board_proxy.h"

namespace {
// An answer of another type becomes a null Json, which merges nothing yet still lets
// GetChatCocListBack free the cursor.
Json ChatAnswerOf(const std::any& ack) {
  if (const Json* j = std::any_cast<Json>(&ack)) return *j;
  return nullptr;
}
}  // namespace

MsgBoardHandler::MsgBoardHandler() { RegistEvent<MsgBoardEvent>(); }

MsgBoardHandler::~MsgBoardHandler() {
  if (!m_ListEventTypes()) return;
  for (const std::string& name : *m_ListEventTypes()) {
    if (!Messenger::HasEvent(name)) continue;
    // An exception leaving a destructor would terminate the program, so a failed removal is
    // swallowed and the remaining names are still tried.
    try {
      Messenger::RemoveListener(name, Listener());
    } catch (const std::exception&) {
    }
  }
}

void MsgBoardHandler::handler(const std::string& eventType, const Values& param) {
  MsgBoardHooks& hooks = MsgBoardHooks::Get();
  if (eventType == MsgBoardEvent::OpenMsgBoardPanel) {
    // Dropping the mark lets the first poll after opening go out even when an earlier one for the
    // same cursor is unanswered.
    currentChatId = -1;
    if (hooks.openPanel) hooks.openPanel();
  } else if (eventType == MsgBoardEvent::GetCocChat) {
    Poll();
  } else if (eventType == MsgBoardEvent::SendCocChat) {
    if (!param.empty())
      if (const std::string* text = std::any_cast<std::string>(&param[0])) Send(*text);
  } else if (eventType == MsgBoardEvent::SendCocSystemChat) {
    SendSystem(param);
  } else if (eventType == MsgBoardEvent::HideTip) {
    if (hooks.panelOpen && hooks.panelOpen() && hooks.callPanel) hooks.callPanel("HideTipView", {});
  } else if (eventType == MsgBoardEvent::OnClickMsgItem) {
    if (hooks.panelOpen && hooks.panelOpen() && hooks.callPanel) hooks.callPanel("OnClickMessageItem", param);
  }
}

void MsgBoardHandler::Poll() {
  MsgBoardProxy& store = MsgBoardProxy::Instance();
  int cursor = 0;
  if (!store.chatCocList().empty()) {
    cursor = store.chatCocList().back().chatId;
    if (cursor == currentChatId) return;  // a poll for this cursor is in flight
  }
  currentChatId = cursor;
  auto r = MakeRequest<Request>("chat.getCocChatList", Json::array({AppData::USER_ID, cursor, MsgBoardProxy::GetServerNum}));
  // A failed poll frees the cursor, so the open board keeps polling.
  r->Do([this](const std::any& ack) { GetChatCocListBack(ChatAnswerOf(ack)); },
        [this](int, const std::string&) { currentChatId = -1; });
}

void MsgBoardHandler::GetChatCocListBack(const Json& value) {
  MsgBoardProxy& store = MsgBoardProxy::Instance();
  // Must be read before the merge: afterwards the newest stored message may be the one just
  // received, and nothing would count as new.
  if (!store.chatCocList().empty()) mLastChatId = store.chatCocList().back().chatId;
  int merged = 0;
  if (value.is_object())
    if (auto it = value.find("cocChatList"); it != value.end()) merged = store.AddChatDict(*it);
  MsgBoardHooks& hooks = MsgBoardHooks::Get();
  if (merged > 0 && hooks.panelOpen && hooks.panelOpen() && hooks.callPanel) hooks.callPanel("RefreshMessageViewInt", {0});
  currentChatId = -1;
  const auto& list = store.chatCocList();
  if (list.empty()) return;
  const auto& newest = list.back();
  // With 41 newest before the merge, an own message 42 raises no hint; 43 does, whoever wrote it,
  // since another player's message may lie between.
  const bool ownJustSent = newest.chatId == mLastChatId + 1 && newest.senderId == AppData::USER_ID;
  if (newest.chatId > mLastChatId && !ownJustSent) Messenger::Broadcast(MsgBoardEvent::ChatBubbleState, {true});
}

void MsgBoardHandler::Send(const std::string& text) {
  auto r = MakeRequest<Request>("chat.sendCocChat", Json::array({AppData::USER_ID, engine::net::EscapeDataString(text)}));
  r->SetImmediate(true);
  r->Do([](const std::any&) { Messenger::Broadcast(MsgBoardEvent::GetCocChat); }, ServiceFail{});
}

// Without a text argument the request still goes out, with null in its place.
void MsgBoardHandler::SendSystem(const Values& param) {
  Json first = nullptr;
  if (!param.empty())
    if (const std::string* text = std::any_cast<std::string>(&param[0])) first = *text;
  auto r = MakeRequest<Request>("chat.sendCocSystemChat", Json::array({AppData::USER_ID, first}));
  r->Do([](const std::any&) { Messenger::Broadcast(MsgBoardEvent::GetCocChat); }, ServiceFail{});
}
