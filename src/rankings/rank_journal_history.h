// The player's own rank journal history: one entry per past issue and list in which the player
// is recorded, newest issue first, with the full ranking of the list once it has been fetched.
// It lives only in memory and is emptied whenever the journal model takes a new payload.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "src/core/delegate.h"
#include "src/core/request.h"
#include "src/core/singleton.h"
#include "src/rankings/rank_journal_lists.h"

struct RankJournalHistoryData {
  int userId = -1;
  int journalId = -1;
  int rankId = -1;
  std::int64_t beginTime = 0, endTime = 0;
  // The list's full ranking in that issue; none until fetched.
  std::optional<std::vector<JournalUserInfo>> listUserInfo;
  // User ids in rank order (the first is rank 1), from the history answer; none without.
  std::optional<std::vector<int>> journalUsers;

  void InitListUserInfo(const std::vector<JournalUserInfo>& users);
  // The player's 1-based place, -1 without one.
  int myRank() const;
};

using RankJournalHistoryDataPtr = std::shared_ptr<RankJournalHistoryData>;

class RankJournalHistoryProxy : public SingletonProvider<RankJournalHistoryProxy> {
 public:
  const std::vector<RankJournalHistoryDataPtr>& listHistory() const { return m_ListHistory; }
  int lastUpdateJournalId() const { return m_LastUpdateJournalId; }
  void SetLastUpdateJournalId(int id) { m_LastUpdateJournalId = id; }
  bool hasHistory() const { return !m_ListHistory.empty(); }
  void ClearHistory();
  // Merges one entry: a held entry of the same journal and list stays (and drops its fetched
  // ranking when the new one has none); a new one goes before the first entry of its journal or
  // an older one.
  void UpdateHistoryData(const RankJournalHistoryDataPtr& historyData);
  void UpdateHistoryData(const std::vector<RankJournalHistoryDataPtr>& historyData);

  // OnHistoryUpdate: a listener is held once.
  void AddHistoryListener(const Delegate<>& d);
  void RemoveHistoryListener(const Delegate<>& d);
  void RaiseHistoryUpdate();

 private:
  std::vector<RankJournalHistoryDataPtr> m_ListHistory;
  int m_LastUpdateJournalId = -1;
  std::vector<Delegate<>> m_HistoryListeners;
};

// The answer record of one past issue in "journal.getHistory".
namespace Vo {
struct JournalHistoryList {
  int userId = 0;
  int journalPeriods = 0;
  std::int64_t journalStartTime = 0, journalEndTime = 0;
  std::map<std::string, std::string> historyInfoLKey;
  std::map<std::string, std::map<std::string, std::map<std::string, int>>> selfRanking;
};
}  // namespace Vo

// The history entries of a "journal.getHistory" answer ("historyRankList"), in journal order,
// ascending; values naming no list (the part before "_" not a number) give none.
std::vector<RankJournalHistoryDataPtr> ReadJournalHistory(const engine::json::Json& answer);

// "journal.historyInfo" [userId, rankId, journerPeriods]: the full ranking of one list of one
// past issue.
class RankJournerHistoryInfoRequest : public Request {
 public:
  RankJournerHistoryInfoRequest(int userId, int rankId, int journerPeriods);
  int userId = -1, rankId = -1, journerPeriods = -1;
};

// "journal.getHistory" [userId].
class RankJournerGetHistoryRequest : public Request {
 public:
  explicit RankJournerGetHistoryRequest(int userId);
  int userId = -1;
};

// "journal.getRank" [userId, rankId, listStart, listEnd].
class RankJournerGetRankRequest : public Request {
 public:
  RankJournerGetRankRequest(int userId, int rankId, int listStart, int listEnd);
  int userId = -1, rankId = -1, listStart = -1, listEnd = -1;
};

// The users of a "journal.getRank" or "journal.historyInfo" map in answer order (the last rank
// first), reversed and numbered from rank 1; entries that are not records are dropped after
// numbering.
std::vector<JournalUserInfo> ReadRankUsersReversed(const engine::json::Json& map);
