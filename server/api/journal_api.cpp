// The running rankings and their current-rank rewards. The reads take their first parameter as
// the player shown (the town in view, own or visited): they are public reads and skip the caller
// check; the caller stays the session's user. Lists are those of rank_lists.json.
// - "journal.getCurrentRank" [shown, list]: {"rankInfo": the running period (nextRefTime: the
//   server second of the next refresh), "currRankList": {"<list>": {"<rank>": ranked player}}}:
//   the list's best (rank_lists.json shownRanks) in order, then the shown player's own entry when
//   it stands lower, under its rank, or under "0" beyond the list's ranks or without a score.
// - "journal.allDemandCurrentRankAward" [shown, [lists]]: {"<list>": {userId, rankId, rankPeriods,
//   currRankAward: {"<band>": "1" claimed, "0" not}}}: the bands whose current-rank reward the
//   shown player's current rank reaches (a rank no worse than the band's worst rank).
// - "journal.getCurrentRankAward" [user, list, band]: grants the band's current-rank reward past
//   the depots' limits, once per period, while the caller's current rank reaches it in a list
//   the running period ranks.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/guild_records.h"
#include "server/api/journal_periods.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/rankings.h"
#include "server/store/guild.h"
#include "server/store/players.h"
#include "server/store/rankings.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// The running period's refreshes fall on multiples of the refresh step.
std::int64_t NextRankRefresh(const GameContent& content, std::int64_t now) {
  const std::int64_t step = content.rankings().refreshSeconds();
  return (now / step + 1) * step;
}

// The band ids of the list the rank reaches, in table order.
std::vector<const RankBand*> EarnedRankBands(const GameContent& content, const RankedList& list,
                                             std::optional<int> rank) {
  std::vector<const RankBand*> out;
  if (!rank) return out;
  for (const RankBand* band : content.rankings().Bands(list.rewardType))
    if (!band->currentReward.empty() && band->maxRank >= *rank) out.push_back(band);
  return out;
}

Message JournalCurrentRank(Context& c, const GameContent& content) {
  auto shown = IntParam(c, 0);
  auto listId = IntParam(c, 1);
  if (!shown) return BadParameter("parameter 1 is not a user id");
  if (!listId) return BadParameter("parameter 2 is not a list id");
  const RankedList* list = content.rankings().List(*listId);
  if (!list) return Refuse(codes::kRankUnknownList, "the server keeps no such ranking");
  const std::int64_t period = RunningRankPeriod(c.tx(), content, c.gmt());
  const int ranks = static_cast<int>(list->ranking);
  const int top = std::min(ranks, content.rankings().shownRanks());
  Json entries = Json::object();
  bool shownListed = false;
  int place = 0;
  for (const store::RankScore& s : store::TopScores(c.tx(), *listId, period, top)) {
    ++place;
    shownListed = shownListed || s.userId == *shown;
    entries[std::to_string(place)] = RankUserRecord(c.tx(), s.userId, s.score, place);
  }
  if (!shownListed && store::LoadPlayer(c.tx(), *shown)) {
    const std::optional<int> rank = store::RankOf(c.tx(), *listId, period, *shown, ranks);
    const std::optional<store::RankScore> score = store::LoadScore(c.tx(), *listId, period, *shown);
    entries[std::to_string(rank.value_or(0))] =
        RankUserRecord(c.tx(), *shown, score ? score->score : 0, rank.value_or(0));
  }
  const std::int64_t next = NextRankRefresh(content, c.gmt());
  Json rankInfo{{"rankId", *listId},
                {"startStatTime", 0},
                {"endStatTime", ""},
                {"currRefTime", next - content.rankings().refreshSeconds()},
                {"nextRefTime", next},
                {"periods", period}};
  return Message::Ok(Json{{"rankInfo", std::move(rankInfo)},
                          {"currRankList", Json{{std::to_string(*listId), std::move(entries)}}}});
}

Message JournalCurrentRankAwards(Context& c, const GameContent& content) {
  auto shown = IntParam(c, 0);
  const Json* lists = ParamOf(c, 1);
  if (!shown) return BadParameter("parameter 1 is not a user id");
  if (!lists || !lists->is_array()) return BadParameter("parameter 2 is not a list of list ids");
  const std::int64_t period = RunningRankPeriod(c.tx(), content, c.gmt());
  Json answer = Json::object();
  for (const Json& id : *lists) {
    if (!id.is_number_integer()) return BadParameter("parameter 2 holds a list id that is no number");
    const RankedList* list = content.rankings().List(id.get<std::int64_t>());
    if (!list) return Refuse(codes::kRankUnknownList, "the server keeps no such ranking");
    const std::optional<int> rank =
        store::RankOf(c.tx(), list->listId, period, *shown, static_cast<int>(list->ranking));
    Json awards = Json::object();
    for (const RankBand* band : EarnedRankBands(content, *list, rank))
      awards[std::to_string(band->rankRewardId)] =
          store::RankAwardClaimed(c.tx(), list->listId, period, *shown, band->rankRewardId) ? "1" : "0";
    answer[std::to_string(list->listId)] = Json{{"userId", *shown},
                                                {"rankId", list->listId},
                                                {"rankPeriods", period},
                                                {"currRankAward", std::move(awards)}};
  }
  return Message::Ok(std::move(answer));
}

Message JournalClaimCurrentRankAward(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto listId = IntParam(c, 1);
  auto bandId = IntParam(c, 2);
  if (!listId) return BadParameter("parameter 2 is not a list id");
  if (!bandId) return BadParameter("parameter 3 is not a reward id");
  const RankedList* list = content.rankings().List(*listId);
  if (!list) return Refuse(codes::kRankUnknownList, "the server keeps no such ranking");
  const RankBand* band = content.rankings().Band(list->rewardType, *bandId);
  if (!band || band->currentReward.empty())
    return Refuse(codes::kRankUnknownAward, "the list pays no such current-rank reward");
  const std::int64_t period = RunningRankPeriod(c.tx(), content, c.gmt());
  // Only the lists the next issue freezes run in this period (without journal content, all do).
  if (content.journal().valid()) {
    const std::vector<std::int64_t> running = content.journal().Issue(period).lists;
    if (std::find(running.begin(), running.end(), *listId) == running.end())
      return Refuse(codes::kRankListNotRunning, "the running period does not rank the list");
  }
  const std::optional<int> rank =
      store::RankOf(c.tx(), *listId, period, c.userId(), static_cast<int>(list->ranking));
  if (!rank || *rank > band->maxRank)
    return Refuse(codes::kRankAwardNotEarned, "the current rank does not reach the band");
  if (store::RankAwardClaimed(c.tx(), *listId, period, c.userId(), *bandId))
    return Refuse(codes::kRankAwardClaimed, "claimed in this period already");
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::Player& player = std::get<store::Player>(caller);
  // The client adds the reward past the depots' limits.
  if (auto refusal = GrantAll(c, content, player, band->currentReward, 1, DepotRule::kPastLimit)) return *refusal;
  store::SavePlayer(c.tx(), player);
  store::SaveRankAwardClaim(c.tx(), *listId, period, c.userId(), *bandId, c.gmt());
  return Message::Ok();
}

}  // namespace

Json RankUserRecord(store::Transaction& tx, std::int64_t userId, std::int64_t score, int rank) {
  const std::optional<store::Player> player = store::LoadPlayer(tx, userId);
  Json guildName = nullptr;
  if (auto member = store::MemberOf(tx, userId))
    if (auto guild = store::LoadGuild(tx, member->cocId)) guildName = guild->name;
  return Json{{"userId", userId},
              {"iconId", HeadIcon(tx, userId)},
              {"townName", "\"" + (player ? player->townName : std::string()) + "\""},
              {"userLv", player ? player->level : 0},
              {"score", score},
              {"chamberName", std::move(guildName)},
              {"rank", rank}};
}

void RegisterJournalApis(Api& api, const GameApiOptions& options) {
  std::shared_ptr<const GameContent> content = options.content;
  api.Register("journal.getCurrentRank", Access::kSession,
               [content](Context& c) { return JournalCurrentRank(c, *content); }, Effect::kReadOnly);
  api.Register("journal.allDemandCurrentRankAward", Access::kSession,
               [content](Context& c) { return JournalCurrentRankAwards(c, *content); }, Effect::kReadOnly);
  api.Register("journal.getCurrentRankAward", Access::kSession,
               [content](Context& c) { return JournalClaimCurrentRankAward(c, *content); });
  RegisterJournalPeriodApis(api, options);
}

}  // namespace server
