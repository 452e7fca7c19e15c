/*
 * Spreads one poll answer over several features. Sucess reduces the message to integer flags once,
 * hands the same map to the guild and tree hooks, and raises broadcasts for mail, the shop and
 * chat. The order and version checks run after each answer, whatever its flags. An empty hook is
 * skipped.
 */
#include "src/social/game_bubble.h"

#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"

BubbleHooks& BubbleHooks::Get() {
  static BubbleHooks hooks;
  return hooks;
}

GameBubble::GameBubble() : Request("game.bubble", Json::array({AppData::USER_ID})) { bImmediate = true; }

std::map<std::string, int> GameBubble::Flags(const Json& message) {
  std::map<std::string, int> flags;
  if (!message.is_object()) return flags;
  for (auto it = message.begin(); it != message.end(); ++it)
    if (it->is_number_integer()) flags[it.key()] = it->get<int>();
  return flags;
}

void GameBubble::Sucess(const Json& message) {
  Request::Sucess(message);
  const std::map<std::string, int> flags = Flags(message);
  auto is = [&flags](const char* name) {
    auto it = flags.find(name);
    return it != flags.end() && it->second == 1;
  };
  MailProxy& mail = MailProxy::Automatic();
  // The flag only raises this mark. An answer without it leaves the mark as it was, and
  // MailHandler sets it anew with each readable page of unread mail.
  if (is("mailBubbleState")) mail.bServerHaveUnRead = true;
  Messenger::Broadcast(MailEvent::UpdateUnreadMailState, {mail.bServerHaveUnRead || !mail.unReadList().empty()});
  const BubbleHooks& hooks = BubbleHooks::Get();
  if (hooks.guild) hooks.guild(flags);
  if (hooks.trees) hooks.trees(flags);
  static const std::string kShopInfo = "tradingsystemevent_updateshopinfo";
  if (is("shopSellBubbleState")) {
    const auto& table = Messenger::eventTable();
    auto it = table.find(kShopInfo);
    // Sent only while the event table holds a filled entry for this name.
    if (it != table.end() && it->second && !it->second->empty()) Messenger::Broadcast(kShopInfo, {true});
  }
  if (is("cocChatBubbleState")) Messenger::Broadcast("MsgBoardEvent::GetCocChat", {true});
  if (hooks.checkOrders) hooks.checkOrders();
  if (hooks.checkVersion) hooks.checkVersion();
}
