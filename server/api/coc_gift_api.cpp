// The guild's gifts between members ("cocGift.*"). Every call is [user, ...] and acts for the
// session's user, a guild member; a rule refusal is a normal answer whose "status" is a guild
// return id and changes nothing. An ask wants donationAskLimit units for donationStayTime seconds
// (cdType 1 from cd); when its time runs out or its last unit is given, the cool-down of
// donationCd seconds runs (cdType 2 from the ask's end). Answers:
//   cocGift.getIntegratedInfoList [user]   {status 2, cocMemberList: the members' records by id}
//                                          or {status 17} outside a guild
//   cocGift.ask [user, itemId]             {status}: 1; 17; 20 when the item may not be asked
//                                          for (no donation item, above the player's level, a
//                                          collection piece the caller has not collected), an
//                                          ask or cool-down runs, or donated units still wait
//   cocGift.gift [user, other, n]          {status}: 1; 17; 19 the other is no member of the
//                                          caller's guild (or the caller); 22 the other's ask is
//                                          not open; 21 n is below 1, above the units wanted or
//                                          above what the caller holds, or the item is a
//                                          collection piece the caller has not collected (the
//                                          client refuses that before asking). The units leave the
//                                          caller's stock for the other's waiting units, the
//                                          caller earns cocMoney per unit and is recorded as donor
//   cocGift.receive [user]                 {status}: 1 the waiting units are granted past the
//                                          depot's limit, once; 17; 21 nothing waits
#include <cstdint>
#include <optional>
#include <string>

#include "server/api/catalogue.h"
#include "server/api/grants.h"
#include "server/api/guild_records.h"
#include "server/api/params.h"
#include "server/api/store_purchase.h"
#include "server/store/guild.h"
#include "server/store/guild_gifts.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/profile.h"

namespace server {
namespace {

enum GiftReturn : int {
  kGiftSuccess = 1,
  kGiftListed = 2,
  kGiftNotInCoc = 17,
  kGiftNotSameCoc = 19,
  kGiftCanNotAsk = 20,
  kGiftCountError = 21,
  kGiftExpired = 22,
};

constexpr std::int64_t kAskRuns = 1, kCoolDownRuns = 2;

Message CocGiftStatus(int status) { return Message::Ok(Json{{"status", status}}); }

// A collection piece is asked for and given only once the caller's collection has it, as the
// gift window offers them; any other item always is.
bool Collected(Context& c, const ItemDef* def, std::int64_t itemDefId) {
  return !def || !def->isCollection || IsCollected(c, itemDefId);
}

// An ask whose time has run out turns into the cool-down from its end.
void GiftSettle(const GuildGiftsContent& rules, store::GuildGift& g, std::int64_t now) {
  if (g.cdType == kAskRuns && g.cd + rules.stayTime() <= now) {
    g.cdType = kCoolDownRuns;
    g.cd += rules.stayTime();
    g.askNum = 0;
  }
}

bool GiftAskOpen(const GuildGiftsContent& rules, const store::GuildGift& g, std::int64_t now) {
  return g.cdType == kAskRuns && g.askNum > 0 && g.cd + rules.stayTime() > now;
}

bool GiftCooling(const GuildGiftsContent& rules, const store::GuildGift& g, std::int64_t now) {
  return g.cdType == kCoolDownRuns && g.cd + rules.cd() > now;
}

Message GiftList(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto own = store::MemberOf(c.tx(), c.userId());
  if (!own) return CocGiftStatus(kGiftNotInCoc);
  Json list = Json::object();
  for (const store::GuildMember& m : store::Members(c.tx(), own->cocId)) {
    store::GuildGift g = store::LoadGuildGift(c.tx(), m.userId);
    const store::GuildGift before = g;
    GiftSettle(content.guildGifts(), g, c.gmt());
    if (g.cdType != before.cdType) store::SaveGuildGift(c.tx(), m.userId, g);
    list[std::to_string(m.userId)] = MemberRecord(c.tx(), m);
  }
  return Message::Ok(Json{{"status", kGiftListed}, {"cocMemberList", std::move(list)}});
}

Message GiftAsk(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto item = IntParam(c, 1);
  if (!item) return BadParameter("parameter 2 is not an item id");
  if (!store::MemberOf(c.tx(), c.userId())) return CocGiftStatus(kGiftNotInCoc);
  const GuildGiftsContent& rules = content.guildGifts();
  auto player = store::LoadPlayer(c.tx(), c.userId());
  const DonationItem* donation = rules.Donation(*item);
  const ItemDef* def = content.Item(*item);
  if (!player || !donation || (def && def->unlockLv > player->level) || rules.askLimit() < 1 || !Collected(c, def, *item))
    return CocGiftStatus(kGiftCanNotAsk);
  store::GuildGift g = store::LoadGuildGift(c.tx(), c.userId());
  GiftSettle(rules, g, c.gmt());
  // Units still waiting are of the last ask's item; a new ask would give them another item.
  if (GiftAskOpen(rules, g, c.gmt()) || GiftCooling(rules, g, c.gmt()) || g.giftNum > 0)
    return CocGiftStatus(kGiftCanNotAsk);
  g.giftItemId = *item;
  g.askNum = rules.askLimit();
  g.cdType = kAskRuns;
  g.cd = c.gmt();
  g.donors.clear();
  store::SaveGuildGift(c.tx(), c.userId(), g);
  return CocGiftStatus(kGiftSuccess);
}

Message GiftGive(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto other = IntParam(c, 1), count = IntParam(c, 2);
  if (!other || !count) return BadParameter("the donation is not a user id and a count");
  auto own = store::MemberOf(c.tx(), c.userId());
  if (!own) return CocGiftStatus(kGiftNotInCoc);
  auto target = store::MemberOf(c.tx(), *other);
  if (!target || target->cocId != own->cocId || *other == c.userId()) return CocGiftStatus(kGiftNotSameCoc);
  const GuildGiftsContent& rules = content.guildGifts();
  store::GuildGift asked = store::LoadGuildGift(c.tx(), *other);
  GiftSettle(rules, asked, c.gmt());
  if (!GiftAskOpen(rules, asked, c.gmt())) return CocGiftStatus(kGiftExpired);
  auto held = store::FindItem(c.tx(), c.userId(), asked.giftItemId);
  if (*count < 1 || *count > asked.askNum || !held || held->count < *count ||
      !Collected(c, content.Item(asked.giftItemId), asked.giftItemId))
    return CocGiftStatus(kGiftCountError);
  auto donor = store::LoadPlayer(c.tx(), c.userId());
  if (!donor) return CocGiftStatus(kGiftNotInCoc);

  store::SetItemCount(c.tx(), c.userId(), held->itemDefId, held->type, held->count - *count, c.gmt());
  asked.askNum -= *count;
  asked.giftNum += *count;
  asked.donors[std::to_string(c.userId())] = Quoted(donor->townName);
  if (asked.askNum == 0) {
    asked.cdType = kCoolDownRuns;
    asked.cd = c.gmt();
  }
  store::SaveGuildGift(c.tx(), *other, asked);
  store::RaiseFlag(c.tx(), *other, "cocGift");

  store::GuildGift mine = store::LoadGuildGift(c.tx(), c.userId());
  mine.giftSumNum += *count;
  store::SaveGuildGift(c.tx(), c.userId(), mine);
  const DonationItem* donation = rules.Donation(asked.giftItemId);
  const std::int64_t earned = donation ? donation->cocMoney * *count : 0;
  if (earned > 0) store::SetCocMoney(c.tx(), c.userId(), store::CocMoney(c.tx(), c.userId()) + earned, c.gmt());
  return CocGiftStatus(kGiftSuccess);
}

Message GiftReceive(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  if (!store::MemberOf(c.tx(), c.userId())) return CocGiftStatus(kGiftNotInCoc);
  store::GuildGift g = store::LoadGuildGift(c.tx(), c.userId());
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (g.giftNum < 1 || !player) return CocGiftStatus(kGiftCountError);
  // The client adds the collected units past the depot's limit, as the server does.
  if (auto refusal = Grant(c, content, *player, Cost{Cost::kItem, g.giftItemId, g.giftNum}, DepotRule::kPastLimit))
    return *refusal;
  store::SavePlayer(c.tx(), *player);
  const std::int64_t granted = g.giftNum;
  g.giftNum = 0;
  g.donors.clear();
  store::SaveGuildGift(c.tx(), c.userId(), g);
  // The units granted: donations after the client's last fetch are in them.
  return Message::Ok(Json{{"status", kGiftSuccess}, {"giftNum", granted}});
}

}  // namespace

void FillMemberGift(store::Transaction& tx, std::int64_t userId, Json& record) {
  const store::GuildGift g = store::LoadGuildGift(tx, userId);
  record["giftSumNum"] = g.giftSumNum;
  record["askNum"] = g.askNum;
  record["cdType"] = g.cdType;
  record["cd"] = g.cd;
  record["donors"] = Json(g.donors);
  record["giftItemId"] = g.giftItemId;
  record["giftNum"] = g.giftNum;
}

void RegisterCocGiftApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  auto reg = [&api](const char* name, Handler handler) { api.Register(name, Access::kSession, std::move(handler)); };
  reg("cocGift.getIntegratedInfoList", [content](Context& c) { return GiftList(c, *content); });
  reg("cocGift.ask", [content](Context& c) { return GiftAsk(c, *content); });
  reg("cocGift.gift", [content](Context& c) { return GiftGive(c, *content); });
  reg("cocGift.receive", [content](Context& c) { return GiftReceive(c, *content); });
}

}  // namespace server
