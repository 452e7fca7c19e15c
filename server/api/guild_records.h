// The guild records as the client maps them, shared by the guild and chat families, the town
// payload and the bubble poll. Names go out wrapped in double quotes, as the client reads them.
#pragma once

#include <cstdint>
#include <string>

#include "server/api/info_entries.h"
#include "server/api/game_content.h"
#include "server/store/guild.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

inline constexpr std::int64_t kGuildInfoType = info::kGuild;  // profile entry: the player's guild id
inline constexpr std::int64_t kRequestLifetime = 86400;  // an application expires after a day
inline constexpr std::int64_t kRejoinWait = 86400;       // a day after leaving, no guild may be joined

std::string Quoted(const std::string& text);

// 0 when `name` (decoded, trimmed in place) may name a guild, else the refusal code: UTF-8
// (kGuildNameInvalid), not empty (kGuildNameEmpty), no control character, double quote or
// backslash, not "0", no word of the name list (kGuildNameBlocked), within cocNameBit bytes
// (kGuildNameTooLong). Uniqueness is the store's.
int CheckGuildName(const GameContent& content, std::string& name);

// The guild's `Coc` record.
wire::Json CocRecord(store::Transaction& tx, const store::Guild& guild);
// A member's `CocMember` record.
wire::Json MemberRecord(store::Transaction& tx, const store::GuildMember& member);
// The gift members of a `CocMember` record (coc_gift_api.cpp) and its task members "missions" and
// "totalMissionNum" (coc_task_api.cpp).
void FillMemberGift(store::Transaction& tx, std::int64_t userId, wire::Json& record);
void FillMemberTasks(store::Transaction& tx, std::int64_t userId, wire::Json& record);
// The player's head icon number; 0 without one.
std::int64_t HeadIcon(store::Transaction& tx, std::int64_t userId);

// Adds guild experience (currency 16000001) as the client's guild model does: the sum stops at
// 2,147,483,647 and the level climbs by the level table, never falling. Nothing without the guild.
void AddGuildExp(store::Transaction& tx, const GuildContent& rules, std::int64_t cocId, std::int64_t amount);

// "game.init": "cocInfo" (the guild's record, or null) and the profile entry "40" (the guild id
// as a quoted text; absent without a guild).
void FillGuildMembers(store::Transaction& tx, std::int64_t userId, wire::Json& payload);
// "game.bubble": "cocId" (-1 without a guild), "cocInviteBubbleState" (1 once after a new
// invitation), "cocGiftBubbleState" (1 once after a donation to the player) and
// "cocChatBubbleState" (1 while the guild's board has a message newer than the newest the player
// fetched).
void FillGuildBubble(store::Transaction& tx, std::int64_t userId, wire::Json& bubble);

}  // namespace server
