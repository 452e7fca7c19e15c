/*
 * Forwards the market's two help-mark calls to FriendProxy and keeps no state itself.
 */
#include "src/market/market_friends.h"

#include "src/social/friend_proxy.h"

bool MarketNeedsHelp(int userId) { return FriendProxy::Instance().IsNeedHelp(userId); }

void MarketUpdateHelpInfos(const engine::json::Json& answer) { FriendProxy::Instance().UpdateOhterUserHelpInfos(answer); }
