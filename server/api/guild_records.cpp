/*
 * Turns stored guilds and memberships into the JSON the client gets, and holds the name check and
 * the experience rule that go with them. CocRecord and MemberRecord first lay down every member
 * with a default, then pass the record to the Fill functions for gifts, tasks and big orders.
 * FillGuildMembers and FillGuildBubble both start from the player's membership and must cope with
 * a player who has none.
 */
#include "server/api/guild_records.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "engine/text/pattern.h"
#include "server/api/big_order_records.h"
#include "server/api/player_text.h"
#include "server/store/chat.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/profile.h"
#include "server/wire/codes.h"

namespace server {

using wire::Json;

namespace {

// The infoType of the profile entry whose text HeadIcon parses.
constexpr std::int64_t kGuildHeadIconInfo = 2;


}  // namespace

// Only adds the quotes and escapes nothing inside; for guild names CheckGuildName refuses the
// double quote and the backslash.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The checks run in a fixed order and the first failure gives the code. The name is trimmed in the
// caller's string, so the caller must go on with that string, as SeedGuild does for the uniqueness
// test and the insert.
int CheckGuildName(const GameContent& content, std::string& name) {
  if (!engine::IsValidUtf8(name)) return codes::kGuildNameInvalid;
  const char* blanks = " \t\r\n\f\v";
  const auto first = name.find_first_not_of(blanks);
  if (first == std::string::npos) return codes::kGuildNameEmpty;
  // For two blanks, "Tulip" and one blank, first is 2 and the last non-blank is 6, so 6 - 2 + 1 =
  // 5 bytes are kept. The early return above ensures that a non-blank exists.
  name = name.substr(first, name.find_last_not_of(blanks) - first + 1);
  if (PlayerTextFault(name)) return codes::kGuildNameBlocked;
  // Going byte by byte is enough: in valid UTF-8 each byte of a multi-byte character is 0x80 or
  // higher and cannot equal either sign.
  for (unsigned char ch : name)
    if (ch == '"' || ch == '\\') return codes::kGuildNameBlocked;
  if (name == "0" || content.profile().HasBannedWord(name)) return codes::kGuildNameBlocked;
  const std::int64_t limit = content.guild().nameBit();
  // Counts bytes after trimming, not characters: five characters of three bytes each make 15 and
  // fail a limit of 12. A negative limit turns the check off.
  if (limit >= 0 && std::int64_t(name.size()) > limit) return codes::kGuildNameTooLong;
  return 0;
}

// The vice chairmen go out as a text holding a JSON list, such as "[5,7]", not as a list. The big
// order members are preset so that they exist before FillBigOrderCoc gets the record.
Json CocRecord(store::Transaction& tx, const store::Guild& g) {
  Json out{{"cocId", g.cocId},
              {"name", Quoted(g.name)},
              {"logoId", g.logoId},
              {"countryId", g.countryId},
              {"level", g.level},
              {"exp", g.exp},
              {"joinType", g.joinType},
              {"joinLevelRequire", g.joinLevelRequire},
              {"bulletin", Quoted(g.bulletin)},
              {"createTime", g.createTime},
              {"memberCount", store::MemberCount(tx, g.cocId)},
              {"chairmanUserId", g.chairmanUserId},
              {"viceChairmanUserIdList", Json(g.viceChairmen).dump()},
              {"lastTime", g.lastTime},
              {"bigOrderType", 0},
              {"cycleId", 0},
              {"bigOrderId", 0},
              {"bigOrderList", "[]"},
              {"points", 0}};
  FillBigOrderCoc(tx, g.cocId, out);
  return out;
}

std::int64_t HeadIcon(store::Transaction& tx, std::int64_t userId) {
  for (const store::InfoEntry& e : store::LoadInfo(tx, userId)) {
    if (e.infoType != kGuildHeadIconInfo) continue;
    std::int64_t icon = 0;
    // A text that does not start with a number leaves icon at 0, as the parse result is not looked
    // at.
    std::from_chars(e.info.data(), e.info.data() + e.info.size(), icon);
    return icon;
  }
  return 0;
}

// A member whose player row does not load still gets a full record, with an empty quoted name,
// level 1 and last login 0.
Json MemberRecord(store::Transaction& tx, const store::GuildMember& m) {
  auto player = store::LoadPlayer(tx, m.userId);
  Json record{{"cocId", m.cocId},
              {"userId", m.userId},
              {"name", Quoted(player ? player->townName : "")},
              {"level", player ? player->level : 1},
              {"joinTime", m.joinTime},
              {"totalMissionNum", 0},
              {"missions", Json::object()},
              {"giftSumNum", 0},
              {"askNum", 0},
              {"cdType", 0},
              {"cd", 0},
              {"donors", Json::object()},
              {"giftItemId", 0},
              {"giftNum", 0},
              {"userIcon", HeadIcon(tx, m.userId)},
              {"points", 0},
              {"pointsAchievementList", Json::object()},
              {"cocPointsRankingList", Json::object()},
              {"userPointsRankingList", Json::object()},
              {"isFreeRefreshPointsRanking", 0},
              {"lastLoginTime", player ? player->lastLoginTime : 0}};
  // These calls come after the defaults are set; the other way round, the defaults would overwrite
  // what they write.
  FillMemberGift(tx, m.userId, record);
  FillMemberTasks(tx, m.userId, record);
  FillBigOrderMember(tx, m.userId, m.cocId, record);
  return record;
}

void AddGuildExp(store::Transaction& tx, const GuildContent& rules, std::int64_t cocId, std::int64_t amount) {
  auto guild = store::LoadGuild(tx, cocId);
  if (!guild) return;
  // The sum is made in 64 bits and capped before the level is derived, so both saved values agree.
  // With level 2 at 100, a guild at 90 that gains 20 is saved with 110 and level 2.
  guild->exp = std::min<std::int64_t>(guild->exp + amount, std::numeric_limits<std::int32_t>::max());
  guild->level = rules.LevelAfter(guild->level, guild->exp);
  store::SaveGuild(tx, *guild);
}

void FillGuildMembers(store::Transaction& tx, std::int64_t userId, Json& payload) {
  // Set before any return, so the member is present as null for a player without a guild.
  payload["cocInfo"] = nullptr;
  auto member = store::MemberOf(tx, userId);
  // A membership whose guild does not load is treated like no membership.
  auto guild = member ? store::LoadGuild(tx, member->cocId) : std::nullopt;
  if (!guild) return;
  payload["cocInfo"] = CocRecord(tx, *guild);
  payload["profileInfoList"][std::to_string(kGuildInfoType)] =
      Json{{"userId", userId}, {"infoType", kGuildInfoType}, {"info", Quoted(std::to_string(guild->cocId))},
           {"time", member->joinTime}};
}

// The invite and gift states come from flags that this poll takes, so they show once. The chat
// state is computed anew on each poll: newest id 8 and seen id 5 give 1, and seen id 8 gives 0.
void FillGuildBubble(store::Transaction& tx, std::int64_t userId, Json& bubble) {
  auto member = store::MemberOf(tx, userId);
  bubble["cocId"] = member ? member->cocId : -1;
  bubble["cocInviteBubbleState"] = store::TakeFlag(tx, userId, "cocInvite") ? 1 : 0;
  bubble["cocGiftBubbleState"] = store::TakeFlag(tx, userId, "cocGift") ? 1 : 0;
  // The whole condition is tested before the ?, and member comes first so that it is not
  // dereferenced when empty.
  bubble["cocChatBubbleState"] =
      member && store::NewestChatId(tx, member->cocId) > store::SeenChatId(tx, userId, member->cocId) ? 1 : 0;
}

}  // namespace server
