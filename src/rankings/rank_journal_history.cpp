/*
 * Reads the JSON answers about past rank journals and keeps the resulting entries in one in-memory
 * list with its listeners. ReadJournalHistory yields entries oldest first; UpdateHistoryData then
 * inserts them one by one so that the held list runs newest first. ReadRankUsersReversed builds
 * rows of the kind InitListUserInfo attaches to an entry, and myRank can draw on either source of
 * ranking. Changing the list notifies nobody by itself: the caller has to run RaiseHistoryUpdate.
 */
#include "src/rankings/rank_journal_history.h"

#include <algorithm>
#include <charconv>

namespace {

// Accepts a JSON integer, or a string that is a decimal int to its last character: "42" gives 42,
// while "42x", a number too large for int or another JSON type gives dflt.
int JournalIntOf(const Json& j, const char* key, int dflt = 0) {
  auto it = j.find(key);
  if (it == j.end()) return dflt;
  if (it->is_number_integer()) return static_cast<int>(it->get<std::int64_t>());
  if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size()) return v;
  }
  return dflt;
}

std::int64_t JournalLongOf(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

// The whole text as a decimal int.
std::optional<int> JournalParseInt(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

void RankJournalHistoryData::InitListUserInfo(const std::vector<JournalUserInfo>& users) {
  // Even an empty vector sets the optional, which marks the ranking as fetched with no rows.
  listUserInfo.emplace(users);
}

int RankJournalHistoryData::myRank() const {
  // When journalUsers is present it decides alone: a player missing from it has no place, even if
  // listUserInfo holds a row for them. Ids 9, 5, 7 put player 5 at place 2.
  if (journalUsers) {
    auto it = std::find(journalUsers->begin(), journalUsers->end(), userId);
    return it == journalUsers->end() ? -1 : static_cast<int>(it - journalUsers->begin()) + 1;
  }
  if (listUserInfo)
    for (const JournalUserInfo& u : *listUserInfo)
      if (u.userId == userId) return u.rank;
  return -1;
}

void RankJournalHistoryProxy::ClearHistory() {
  m_ListHistory.clear();
  m_LastUpdateJournalId = -1;
}

void RankJournalHistoryProxy::UpdateHistoryData(const RankJournalHistoryDataPtr& h) {
  if (!h) return;
  for (const auto& held : m_ListHistory)
    if (held->journalId == h->journalId && held->rankId == h->rankId) {
      // The held object survives, so pointers to it stay current; without its ranking it counts as
      // not fetched.
      if (!h->listUserInfo) held->listUserInfo.reset();
      return;
    }
  // Keeps journal ids descending: with 5, 4, 2 held, a new 3 goes before 2, and another list of
  // journal 4 goes before the held 4.
  auto at = std::find_if(m_ListHistory.begin(), m_ListHistory.end(),
                         [&h](const RankJournalHistoryDataPtr& e) { return e->journalId <= h->journalId; });
  m_ListHistory.insert(at, h);
}

void RankJournalHistoryProxy::UpdateHistoryData(const std::vector<RankJournalHistoryDataPtr>& historyData) {
  for (const auto& h : historyData) UpdateHistoryData(h);
}

void RankJournalHistoryProxy::AddHistoryListener(const Delegate<>& d) {
  RemoveHistoryListener(d);
  m_HistoryListeners.push_back(d);
}

void RankJournalHistoryProxy::RemoveHistoryListener(const Delegate<>& d) { std::erase(m_HistoryListeners, d); }

void RankJournalHistoryProxy::RaiseHistoryUpdate() {
  // Walks a copy, since a listener may add or remove listeners during its call and so invalidate
  // iterators into the member.
  auto listeners = m_HistoryListeners;
  for (const auto& d : listeners) d();
}

std::vector<RankJournalHistoryDataPtr> ReadJournalHistory(const Json& answer) {
  std::vector<RankJournalHistoryDataPtr> out;
  auto list = answer.find("historyRankList");
  if (list == answer.end() || !list->is_object()) return out;
  for (const auto& [key, entry] : list->items()) {
    (void)key;
    if (!entry.is_object()) continue;
    auto lkeys = entry.find("historyInfoLKey");
    if (lkeys == entry.end() || !lkeys->is_object()) continue;
    auto self = entry.find("selfRanking");
    for (const auto& [k, value] : lkeys->items()) {
      (void)k;
      if (!value.is_string()) continue;
      const std::string& text = value.get_ref<const std::string&>();
      // A value such as "12_3" gives list 12; without an underscore, find returns npos and substr
      // takes the whole text.
      std::optional<int> rankId = JournalParseInt(std::string_view(text).substr(0, text.find('_')));
      if (!rankId) continue;
      auto h = std::make_shared<RankJournalHistoryData>();
      h->userId = JournalIntOf(entry, "userId", -1);
      h->journalId = JournalIntOf(entry, "journalPeriods", -1);
      h->rankId = *rankId;
      h->beginTime = JournalLongOf(entry, "journalStartTime");
      h->endTime = JournalLongOf(entry, "journalEndTime");
      if (self != entry.end() && self->is_object()) {
        auto mine = self->find(std::to_string(*rankId));
        if (mine != self->end() && mine->is_object()) {
          std::vector<int> users;
          for (const auto& [n, rec] : mine->items()) {
            (void)n;
            if (rec.is_object() && rec.contains("0")) users.push_back(JournalIntOf(rec, "0"));
          }
          std::reverse(users.begin(), users.end());
          h->journalUsers = std::move(users);
        }
      }
      // Front insertion reverses the read order, and the stable sort below keeps that within one
      // journal. UpdateHistoryData puts each entry before its equals, which turns them back into
      // read order.
      out.insert(out.begin(), h);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->journalId < b->journalId; });
  return out;
}

std::vector<JournalUserInfo> ReadRankUsersReversed(const Json& map) {
  std::vector<JournalUserInfo> out;
  if (!map.is_object()) return out;
  std::vector<const Json*> entries;
  for (const auto& [k, v] : map.items()) {
    (void)k;
    entries.insert(entries.begin(), &v);
  }
  int rank = 0;
  for (const Json* e : entries) {
    // Counts before the record check, so a bad entry leaves a gap: of three entries with a broken
    // middle one, the others get ranks 1 and 3.
    ++rank;
    if (!e->is_object()) continue;
    JournalUserInfo u;
    u.userId = JournalIntOf(*e, "userId");
    u.iconId = JournalIntOf(*e, "iconId");
    u.userLv = JournalIntOf(*e, "userLv");
    u.score = JournalIntOf(*e, "score");
    auto name = e->find("townName");
    if (name != e->end() && name->is_string()) u.townName = name->get<std::string>();
    u.rank = rank;
    out.push_back(std::move(u));
  }
  return out;
}

RankJournerHistoryInfoRequest::RankJournerHistoryInfoRequest(int u, int r, int j)
    : Request("journal.historyInfo", Json::array({u, r, j})), userId(u), rankId(r), journerPeriods(j) {
  SetImmediate(true);
}

RankJournerGetHistoryRequest::RankJournerGetHistoryRequest(int u)
    : Request("journal.getHistory", Json::array({u})), userId(u) {
  SetImmediate(true);
}

RankJournerGetRankRequest::RankJournerGetRankRequest(int u, int r, int s, int e)
    : Request("journal.getRank", Json::array({u, r, s, e})), userId(u), rankId(r), listStart(s), listEnd(e) {
  SetImmediate(true);
}
