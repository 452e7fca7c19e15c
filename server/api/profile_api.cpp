// The main screen's polls and the player's own settings:
// - "game.bubble" [user]: the notification flags the main screen lights. "shopSellBubbleState" is
//   1 once after the player's market stall sold something; the guild members ("cocId",
//   "cocInviteBubbleState", "cocChatBubbleState") come from the guild store (guild_records.h); the
//   mail, guild gift and thank-you-mail flags are 0 until their features keep such state.
// - "game.notice" [user]: the content's valid notices whose time window holds the server's
//   second, in the player's language or for every language (language 0).
// - "temp.gm" [user, entity id, count] (developer servers only): grants a gain entity: coins,
//   diamonds, experience or an item with a definition.
// - "upvote.getInfo" [user]: the player's like record.
// - "game.receiveGiftCode" [user, code]: redeems a content gift code once per player. The answer's
//   "status" (the client shows a text for each):
//     1 redeemed, the rewards granted;   2 no such code;
//     3 the player redeemed this code;   4 the player redeemed another code of the same batch;
//     5 the code has expired;            6 the code is not valid yet;
//     7 the code's redemptions are used up.
//   Only status 1 changes anything.
// - "user.updateLanguage" [user, language index]: a row of the language table.
// - "user.updateTownName" [user, percent-encoded name]: the decoded name must be UTF-8, not empty
//   or "0" once trimmed, free of the banned words, of control and bidirectional formatting
//   characters (player_text.h) and at most playerNameBit bytes; it is stored as
//   the player's town name and as the town-name info entry (a JSON text, as the client reads it).
// - "user.updateHeadImg" [user, icon id]: a row of the icon table, stored as the head-icon entry.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/pattern.h"
#include "server/api/catalogue.h"
#include "server/api/events.h"
#include "server/api/guild_records.h"
#include "server/api/mail.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/player_text.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/profile.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::int64_t kTownNameInfo = 1, kProfileHeadIconInfo = 2;
constexpr std::string_view kGainBehaviour = "72";

std::string_view Trimmed(std::string_view text) {
  const char* blanks = " \t\r\n\f\v";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}


Message Bubble(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  Json bubble{{"mailBubbleState", store::TakeFlag(c.tx(), c.userId(), kMailFlag) ? 1 : 0},
              {"cocGiftBubbleState", 0},
              {"cocInviteBubbleState", 0},
              {"cocId", -1},
              {"thanksMailBubbleState", 0},
              {"shopSellBubbleState", store::TakeFlag(c.tx(), c.userId(), "shopSell") ? 1 : 0},
              {"cocChatBubbleState", 0}};
  FillGuildBubble(c.tx(), c.userId(), bubble);
  return Message::Map(std::move(bubble));
}

Message Notices(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  return Message::Ok(Json{{"noticeList", NoticeList(c.tx(), c.userId(), c.gmt(), content)}});
}

// Whether the entity id names a gain of something the server can grant.
bool Grantable(const GameContent& content, const std::string& id) {
  if (id.size() <= 10 || id.size() > 16 || id.substr(0, id.size() - 10) != kGainBehaviour) return false;
  for (char ch : id)
    if (ch < '0' || ch > '9') return false;
  if (auto cost = ParseCost(id, 1)) return cost->kind != Cost::kItem || content.Item(cost->itemDefId);
  return id.substr(id.size() - 10) == "1414000001";  // experience
}

Message Gm(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto entity = TextParam(c, 1);
  auto count = IntParam(c, 2);
  if (!entity) return BadParameter("parameter 2 is not an entity id");
  if (!count || *count < 1) return BadParameter("parameter 3 is not a positive count");
  if (!Grantable(content, *entity))
    return Message::Fail(codes::kNotAGain, "the entity is no gain of coins, diamonds, experience or an item");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kNotTheCaller, "no such player");
  // A developer's gain may fill a depot past its limit.
  if (auto refusal = GrantAll(c, content, *player, Json{{*entity, *count}}, 1, DepotRule::kPastLimit)) return *refusal;
  store::SavePlayer(c.tx(), *player);
  return Message::Ok();
}

Message LikeInfo(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  const store::LikeRecord r = store::LoadLikes(c.tx(), c.userId());
  return Message::Ok(Json{{"upvoteSum", r.upvoteSum},
                          {"upvoteStage", r.upvoteStage},
                          {"upvoteDay", r.upvoteDay},
                          {"upvoteDayTime", r.upvoteDayTime},
                          {"upvoteRewardItemId", r.upvoteRewardItemId},
                          {"upvoteRewardCount", r.upvoteRewardCount},
                          {"upvoteTotalRewardCount", r.upvoteTotalRewardCount},
                          {"awardId", r.awardId},
                          {"upvoteTotalCount", r.upvoteTotalCount},
                          {"upvoteStageCount", r.upvoteStageCount},
                          {"upvotepLastTime", r.upvotepLastTime}});
}

enum GiftStatus { kRedeemed = 1, kProfileNoSuchCode, kProfileCodeUsed, kBatchUsed, kExpired, kNotYet, kUsedUp };

Message GiftCodeAnswer(int status) { return Message::Ok(Json{{"status", status}}); }

Message ReceiveGiftCode(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto text = TextParam(c, 1);
  if (!text) return BadParameter("parameter 2 is not a gift code");
  const std::string code(Trimmed(*text));
  const GiftCode* gift = content.profile().Gift(code);
  if (!gift) return GiftCodeAnswer(kProfileNoSuchCode);
  if (store::RedeemedCode(c.tx(), c.userId(), code)) return GiftCodeAnswer(kProfileCodeUsed);
  if (store::RedeemedBatch(c.tx(), c.userId(), gift->batch)) return GiftCodeAnswer(kBatchUsed);
  if (gift->endTime != 0 && c.gmt() >= gift->endTime) return GiftCodeAnswer(kExpired);
  if (c.gmt() < gift->startTime) return GiftCodeAnswer(kNotYet);
  if (gift->uses != 0 && store::CodeRedemptions(c.tx(), code) >= gift->uses) return GiftCodeAnswer(kUsedUp);
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kNotTheCaller, "no such player");
  if (auto refusal = GrantAll(c, content, *player, gift->rewards, 1, DepotRule::kPastLimit)) return *refusal;
  store::SavePlayer(c.tx(), *player);
  store::SaveRedemption(c.tx(), c.userId(), code, gift->batch, c.gmt());
  return GiftCodeAnswer(kRedeemed);
}

Message UpdateLanguage(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto index = IntParam(c, 1);
  if (!index) return BadParameter("parameter 2 is not a language index");
  if (!content.profile().HasLanguage(*index))
    return Message::Fail(codes::kNoSuchLanguage, "the language table has no such row");
  store::SaveLanguage(c.tx(), c.userId(), *index);
  return Message::Ok();
}

Message UpdateTownName(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto encoded = TextParam(c, 1);
  if (!encoded) return BadParameter("parameter 2 is not a town name");
  auto name = wire::PercentDecode(*encoded, false);
  if (!name || !engine::IsValidUtf8(*name)) return BadParameter("the town name is not percent-encoded UTF-8");
  if (const char* fault = PlayerTextFault(*name)) return Message::Fail(codes::kTownNameBlocked, fault);
  const std::string_view trimmed = Trimmed(*name);
  if (trimmed.empty()) return Message::Fail(codes::kTownNameEmpty, "the town name is empty");
  if (trimmed == "0" || content.profile().HasBannedWord(*name))
    return Message::Fail(codes::kTownNameBlocked, "the town name holds a blocked word");
  if (std::int64_t(name->size()) > content.profile().playerNameBit())
    return Message::Fail(codes::kTownNameTooLong, "the town name is too long");
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kNotTheCaller, "no such player");
  player->townName = *name;
  store::SavePlayer(c.tx(), *player);
  // The entry holds the name as the seed and every answer write it: as typed, between quotes.
  store::SetInfo(c.tx(), c.userId(), {kTownNameInfo, "\"" + *name + "\"", c.gmt()});
  return Message::Ok();
}

Message UpdateHeadImg(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto icon = IntParam(c, 1);
  if (!icon) return BadParameter("parameter 2 is not an icon id");
  if (!content.profile().HasIcon(*icon)) return Message::Fail(codes::kNoSuchIcon, "the icon table has no such row");
  store::SetInfo(c.tx(), c.userId(), {kProfileHeadIconInfo, std::to_string(*icon), c.gmt()});
  return Message::Ok();
}

}  // namespace

void RegisterProfileApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("game.bubble", Access::kSession, [](Context& c) { return Bubble(c); });
  api.Register("game.notice", Access::kSession, [content](Context& c) { return Notices(c, *content); });
  api.Register("temp.gm", Access::kDeveloper, [content](Context& c) { return Gm(c, *content); });
  api.Register("upvote.getInfo", Access::kSession, [](Context& c) { return LikeInfo(c); });
  api.Register("game.receiveGiftCode", Access::kSession, [content](Context& c) { return ReceiveGiftCode(c, *content); });
  api.Register("user.updateLanguage", Access::kSession, [content](Context& c) { return UpdateLanguage(c, *content); });
  api.Register("user.updateTownName", Access::kSession, [content](Context& c) { return UpdateTownName(c, *content); });
  api.Register("user.updateHeadImg", Access::kSession, [content](Context& c) { return UpdateHeadImg(c, *content); });
}

}  // namespace server
