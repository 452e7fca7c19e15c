// The journal's reads take their first parameter as the player shown (the town in view): public
// reads that skip the caller check; the caller stays the session's user. Each first freezes the
// issues that have closed, so they write.
// - "journal.getRank" [shown, list, first, last]: {"rankList": {"<rank>": ranked player}, last
//   rank first, "myRankList": the shown player's entry, its rank counted from 0 (-1 unranked)}:
//   the current issue's frozen results of the list; 20851 while it has none.
// - "journal.getHistory" [shown]: {"historyRankList": {"<issue>": {userId, journalPeriods,
//   journalStartTime, journalEndTime, historyInfoLKey: {"<n>": "<list>_<issue>"}, selfRanking:
//   {"<list>": {"<rank>": {"0": user id}}, ranks from the player's up to 1}}}}: the issues in which
//   the player was ranked, newest first.
// - "journal.historyInfo" [shown, list, issue]: {"historyRankInfo": {rankIdJournalPeriods,
//   journalStartTime, journalEndTime, historyInfo: {"<rank>": ranked player}, last rank first}}.
#include "server/api/journal_periods.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "server/api/catalogue.h"
#include "server/api/mail.h"
#include "server/api/params.h"
#include "server/api/rankings.h"
#include "server/store/mail.h"
#include "server/store/players.h"
#include "server/store/rank_journal.h"
#include "server/store/rankings.h"
#include "server/store/profile.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// Issues frozen in one go after a long pause; older ones are left unfrozen.
constexpr std::int64_t kMaxCatchUp = 52;
// Ranks a read sends at most.
constexpr std::int64_t kMaxRanks = 1000;
// History entries a read sends at most.
constexpr int kMaxPlacings = 200;

// The last two digits decide first, because 11 to 13 take "th" in each hundred: 21 gives "21st",
// but 111 gives "111th".
std::string Ordinal(std::int64_t rank) {
  const std::int64_t tens = rank % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (rank % 10 == 1) suffix = "st";
    else if (rank % 10 == 2) suffix = "nd";
    else if (rank % 10 == 3) suffix = "rd";
  }
  return std::to_string(rank) + suffix;
}

// Finds the first band in table order that has rewards and holds the rank, both ends included.
// Null means the place earns no mail.
const RankBand* BandOf(const GameContent& content, const RankedList& list, std::int64_t rank) {
  for (const RankBand* band : content.rankings().Bands(list.rewardType))
    if (!band->rewards.empty() && band->minRank <= rank && rank <= band->maxRank) return band;
  return nullptr;
}

// The reward travels as JSON text in the mail's annex; the player's purse and depot are not
// touched here. The flag is raised in the same transaction as the mail.
void MailBandReward(store::Transaction& tx, const JournalIssue& issue, const RankedList& list, std::int64_t userId,
                    std::int64_t rank, const RankBand& band, std::int64_t now) {
  store::Mail mail;
  mail.ownerId = userId;
  mail.senderId = 0;
  mail.name = "Rank journal";
  mail.title = "Rank journal No." + std::to_string(issue.period);
  mail.content = "Your place in the " + list.name + " ranking: " + Ordinal(rank) + ". Your reward is attached.";
  mail.annex = band.rewards.dump();
  mail.createTime = now;
  store::InsertMail(tx, mail);
  store::RaiseFlag(tx, userId, kMailFlag);
}

// Turns an issue's scores into fixed results and sends the reward mails. The scores are read under
// the issue's own number, the one they were collected under while the issue before it was current.
void FreezeIssue(store::Transaction& tx, const GameContent& content, const JournalIssue& issue, std::int64_t now) {
  // Marking comes first and acts as the gate: an issue already marked returns here, so its results
  // and mails are not written a second time.
  if (!store::MarkIssueFrozen(tx, issue.period, now)) return;
  std::vector<std::int64_t> done;
  for (std::int64_t listId : issue.lists) {
    const RankedList* list = content.rankings().List(listId);
    // A compose row may repeat a list or name an unknown one. With lists 3, 5, 3 the second 3 is
    // skipped; otherwise its players would be mailed twice.
    if (!list || std::find(done.begin(), done.end(), listId) != done.end()) continue;
    done.push_back(listId);
    std::int64_t rank = 0;
    for (const store::RankScore& s : store::TopScores(tx, listId, issue.period, static_cast<int>(list->ranking))) {
      ++rank;
      store::SaveJournalResult(tx, issue.period, listId, {rank, s.userId, s.score, s.reachedAt});
      if (const RankBand* band = BandOf(content, *list, rank)) MailBandReward(tx, issue, *list, s.userId, rank, *band, now);
    }
  }
}

// The issue a read names: the current one, or an earlier frozen one.
bool KnownIssue(store::Transaction& tx, const GameContent& content, std::int64_t period, std::int64_t now) {
  // The frozen test matters besides the range: issues left out by the catch-up limit lie in the
  // past but have no results.
  return period >= 1 && period <= content.journal().PeriodAt(now) && store::IssueFrozen(tx, period);
}

Json RankedMap(store::Transaction& tx, const std::vector<store::JournalResult>& results) {
  Json out = Json::object();
  for (auto it = results.rbegin(); it != results.rend(); ++it)
    out[std::to_string(it->rank)] = RankUserRecord(tx, it->userId, it->score, static_cast<int>(it->rank));
  return out;
}

// Freezing comes before the load, so the first read after an issue turns current already finds its
// results.
Message GetRank(Context& c, const GameContent& content) {
  auto shown = IntParam(c, 0);
  auto listId = IntParam(c, 1);
  auto first = IntParam(c, 2);
  auto last = IntParam(c, 3);
  if (!shown) return BadParameter("parameter 1 is not a user id");
  if (!listId) return BadParameter("parameter 2 is not a list id");
  if (!first || !last || *first < 1 || *last < *first) return BadParameter("parameters 3 and 4 are no rank range");
  if (!content.rankings().List(*listId)) return Refuse(codes::kRankUnknownList, "the server keeps no such ranking");
  FreezeDueIssues(c.tx(), content, c.gmt());
  const JournalIssue issue = content.journal().Issue(content.journal().PeriodAt(c.gmt()));
  std::vector<store::JournalResult> results;
  // A list the current issue doesn't print leaves the results empty and is refused below, as is
  // any list when the journal isn't valid. The range is cut to kMaxRanks: 1 to 5000 loads 1 to
  // 1000.
  if (std::find(issue.lists.begin(), issue.lists.end(), *listId) != issue.lists.end())
    results = store::LoadJournalResults(c.tx(), issue.period, *listId, *first, std::min(*last, *first + kMaxRanks - 1));
  if (results.empty()) return Refuse(codes::kRankNoResults, "the list has no results in this issue");
  Json mine = nullptr;
  // A shown player who can't be loaded leaves "myRankList" null. Otherwise the frozen rank is sent
  // less one, so first place is 0, and an unranked player gets score 0 and rank -1.
  if (store::LoadPlayer(c.tx(), *shown)) {
    auto own = store::LoadJournalResultOf(c.tx(), issue.period, *listId, *shown);
    mine = RankUserRecord(c.tx(), *shown, own ? own->score : 0, own ? static_cast<int>(own->rank - 1) : -1);
  }
  return Message::Ok(Json{{"rankList", RankedMap(c.tx(), results)}, {"myRankList", std::move(mine)}});
}

// Placings come one per list and issue and are grouped by issue here. kMaxPlacings limits the
// placings, not the issues, so the oldest issue sent may lack some lists.
Message GetHistory(Context& c, const GameContent& content) {
  auto shown = IntParam(c, 0);
  if (!shown) return BadParameter("parameter 1 is not a user id");
  FreezeDueIssues(c.tx(), content, c.gmt());
  std::map<std::int64_t, Json, std::greater<>> issues;
  for (const store::JournalPlacing& p : store::LoadJournalPlacings(c.tx(), *shown, kMaxPlacings)) {
    Json& entry = issues[p.period];
    // Indexing the map creates a null entry, so null marks the issue's first placing; later ones
    // add to the same entry.
    if (entry.is_null()) {
      const JournalIssue issue = content.journal().Issue(p.period);
      entry = Json{{"userId", *shown},
                   {"journalPeriods", p.period},
                   {"journalStartTime", issue.startTime},
                   {"journalEndTime", issue.endTime},
                   {"historyInfoLKey", Json::object()},
                   {"selfRanking", Json::object()}};
    }
    const std::string list = std::to_string(p.listId);
    // The key is the number of entries so far, which gives "0", "1", "2" within each issue.
    entry["historyInfoLKey"][std::to_string(entry["historyInfoLKey"].size())] = list + "_" + std::to_string(p.period);
    Json users = Json::object();
    // Loads everyone from first place down to the player: a player ranked 3 gets the keys "3", "2"
    // and "1".
    const auto ahead = store::LoadJournalResults(c.tx(), p.period, p.listId, 1, p.rank);
    for (auto it = ahead.rbegin(); it != ahead.rend(); ++it) users[std::to_string(it->rank)] = Json{{"0", it->userId}};
    entry["selfRanking"][list] = std::move(users);
  }
  Json list = Json::object();
  for (auto& [period, entry] : issues) list[std::to_string(period)] = std::move(entry);
  return Message::Ok(Json{{"historyRankList", std::move(list)}});
}

// The shown player is checked for form but doesn't affect the answer. A list without results in a
// known issue gives an empty "historyInfo", not a refusal.
Message HistoryInfo(Context& c, const GameContent& content) {
  auto shown = IntParam(c, 0);
  auto listId = IntParam(c, 1);
  auto period = IntParam(c, 2);
  if (!shown) return BadParameter("parameter 1 is not a user id");
  if (!listId) return BadParameter("parameter 2 is not a list id");
  if (!period) return BadParameter("parameter 3 is not an issue");
  if (!content.rankings().List(*listId)) return Refuse(codes::kRankUnknownList, "the server keeps no such ranking");
  FreezeDueIssues(c.tx(), content, c.gmt());
  if (!KnownIssue(c.tx(), content, *period, c.gmt())) return Refuse(codes::kJournalUnknownIssue, "no such closed issue");
  const JournalIssue issue = content.journal().Issue(*period);
  const auto results = store::LoadJournalResults(c.tx(), *period, *listId, 1, 100);
  return Message::Ok(Json{{"historyRankInfo",
                           Json{{"rankIdJournalPeriods", std::to_string(*listId) + "_" + std::to_string(*period)},
                                {"journalStartTime", issue.startTime},
                                {"journalEndTime", issue.endTime},
                                {"historyInfo", RankedMap(c.tx(), results)}}}});
}

}  // namespace

// Scores are collected for the issue after the current one. While issue 5 is current this gives 6,
// and FreezeIssue later reads them under 6. Without a valid journal it gives 2.
std::int64_t JournalRunningPeriod(const GameContent& content, std::int64_t now) {
  return content.journal().PeriodAt(now) + 1;
}

// Freezes the issues from the last frozen one up to the current one and returns how many it
// handled. The current issue is included because its ranking ended when it became current.
// Repeated calls within one issue find nothing left to do.
int FreezeDueIssues(store::Transaction& tx, const GameContent& content, std::int64_t now) {
  const JournalContent& journal = content.journal();
  if (!journal.valid()) return 0;
  const std::int64_t current = journal.PeriodAt(now);
  const std::optional<std::int64_t> last = store::LastFrozenIssue(tx);
  // With nothing frozen yet, the start is the current issue; earlier ones are not made up for.
  std::int64_t from = last ? *last + 1 : current;
  // With issue 10 frozen last and 100 current, the start is 49, so 49 to 100 makes 52 issues. The
  // floor is 2 because the running period is at least 2, so no scores are collected for issue 1.
  from = std::max({from, current - kMaxCatchUp + 1, std::int64_t{2}});
  int frozen = 0;
  for (std::int64_t p = from; p <= current; ++p) {
    if (store::IssueFrozen(tx, p)) continue;
    FreezeIssue(tx, content, journal.Issue(p), now);
    ++frozen;
  }
  return frozen;
}

// Freezes due issues before describing the current one, so the caller's transaction must allow
// writes. Without a valid journal the record is an empty object.
Json JournalInfoRecord(store::Transaction& tx, const GameContent& content, std::int64_t now) {
  const JournalContent& journal = content.journal();
  if (!journal.valid()) return Json::object();
  FreezeDueIssues(tx, content, now);
  const JournalIssue issue = journal.Issue(journal.PeriodAt(now));
  return Json{{"journalInfoId", issue.period},
              {"journalPeriods", issue.period},
              {"composeId", issue.composeId},
              {"journalStartTime", issue.startTime},
              {"journalEndTime", issue.endTime}};
}

// These handlers are registered without Effect::kReadOnly because freezing writes results and
// mails. Each one holds its own shared pointer, which keeps the content alive as long as the
// handler.
void RegisterJournalPeriodApis(Api& api, const GameApiOptions& options) {
  std::shared_ptr<const GameContent> content = options.content;
  api.Register("journal.getRank", Access::kSession, [content](Context& c) { return GetRank(c, *content); });
  api.Register("journal.getHistory", Access::kSession, [content](Context& c) { return GetHistory(c, *content); });
  api.Register("journal.historyInfo", Access::kSession, [content](Context& c) { return HistoryInfo(c, *content); });
}

}  // namespace server
