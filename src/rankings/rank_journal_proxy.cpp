/*
 * Holds the journals by id and works out which issue is current as time passes. Init reads the
 * start-up answer, has UpdateJournalInfo build and announce the journal, then makes it current;
 * UpdateNextJournalInfo later moves on to the successor that GetNextRankJournalInfo computes.
 * Until Init or SetCurrentJournalId has set the current id it is -1, and nothing advances. Rewards
 * and the page template are cached on first request, and NewspaperFadeIn queues a pop-up whose
 * handler opens the window through a hook.
 */
#include "src/rankings/rank_journal_proxy.h"

#include <algorithm>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_rank_rewardConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/vo.h"
#include "src/rankings/rank_journal_history.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_assets.h"

using Bellmeadow::Config::Bm_rank_composeConfig;
using Bellmeadow::Config::Bm_rank_newspaperConfig;
using Bellmeadow::Config::Bm_rank_rewardConfig;
using Bellmeadow::Config::ConfigManager;

namespace {

std::shared_ptr<const Bm_rank_newspaperConfig> NewspaperRow(int newspaperId) {
  return ConfigManager::Instance()->FindRow<Bm_rank_newspaperConfig>(
      [newspaperId](const Bm_rank_newspaperConfig& r) { return r.newspaperId == newspaperId; });
}

// The remainder of truncating division, as the period arithmetic is written.
int TruncMod(std::int64_t x, int n) { return static_cast<int>(x % n); }

// The pop-up queue reached the newspaper: open the journal window once.
void OpenNewspaper(const std::string&, const Values&) {
  // Detached before the window opens, so the same event raised while the hook runs does not open
  // it again.
  Messenger::RemoveListener(RankJournalEvent::Newspaper, &OpenNewspaper);
  if (const auto& open = RankJournalProxy::hooks().openNewspaper) open();
}

}  // namespace

void RankJournalGlobalInfo::InitWithJournalId(int constructionDefId) {
  // The argument is matched against newspaperId. Without a match config becomes null and startTime
  // keeps its earlier value.
  config = NewspaperRow(constructionDefId);
  if (config) startTime = config->updateTime;
}

void RankJournalInfo::Init(int journalId, std::int64_t beginTime, std::int64_t endTime, int composeId,
                           int constructionDefId) {
  m_JournalId = journalId;
  m_BeginTime = beginTime;
  m_EndTime = endTime;
  const ConfigManager& cm = *ConfigManager::Instance();
  m_Config = cm.FindRow<Bm_rank_composeConfig>([composeId](const Bm_rank_composeConfig& r) { return r.composeId == composeId; });
  // Init also runs again on journals already in use, so the lists of the earlier compose row must
  // go even when no new row is found.
  m_ListRankId.clear();
  m_ExListRankId.clear();
  if (m_Config) {
    m_ListRankId.assign(m_Config->listArrays.begin(), m_Config->listArrays.end());
    for (int id : m_ListRankId)
      if (id != kFriendsListId) m_ExListRankId.push_back(id);
  }
  m_GlobalConfig = NewspaperRow(constructionDefId);
  auto rows = cm.FindTable<Bm_rank_composeConfig>();
  // The first row's id is the base of the compose cycle and the row count its length. The period
  // arithmetic therefore needs consecutive ids in the table, starting at the first row.
  m_MinComposeId = rows && !rows->empty() ? rows->front().composeId : 1;
  m_ComposeIdCount = rows ? static_cast<int>(rows->size()) : 0;
}

int RankJournalInfo::composeId() const { return m_Config ? m_Config->composeId : RankJournalProxy::EmptyComposeId; }

const std::vector<int>& RankJournalInfo::listArrays(bool useExRank) const {
  return RankJournalProxy::SupportExRank && useExRank ? m_ExListRankId : m_ListRankId;
}

bool RankJournalInfo::Contains(int rankId) const {
  return m_Config && std::find(m_ListRankId.begin(), m_ListRankId.end(), rankId) != m_ListRankId.end();
}

// The index counts the friends list, so it can differ from a position in listArrays(true): with
// the friends list second of three, the third list has index 2 here and 1 there.
int RankJournalInfo::GetRankIdx(int rankId) const {
  if (!m_Config) return -1;
  auto it = std::find(m_ListRankId.begin(), m_ListRankId.end(), rankId);
  return it == m_ListRankId.end() ? -1 : static_cast<int>(it - m_ListRankId.begin());
}

bool RankJournalInfo::CanAdvance() const {
  return m_GlobalConfig && m_GlobalConfig->intervalValue > 0 && m_ComposeIdCount > 0 && m_EndTime > 0;
}

std::shared_ptr<RankJournalInfo> RankJournalInfo::GetNextRankJournalInfo(bool forceMoveToNext) const {
  const std::int64_t end = m_EndTime;
  const int interval = m_GlobalConfig ? m_GlobalConfig->intervalValue : 0;
  const int min = m_MinComposeId, n = m_ComposeIdCount;
  const int c = m_Config ? m_Config->composeId : min;
  const int newspaperId = m_GlobalConfig ? m_GlobalConfig->newspaperId : -1;
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  int id = m_JournalId, compose = c;
  std::int64_t begin = m_BeginTime, stop = end;
  // Without an interval or compose rows there is no next period: the journal stays as it is.
  if (interval > 0 && n > 0) {
    if (forceMoveToNext) {
      id = m_JournalId + 1;
      begin = end;
      stop = end + interval;
      // Wraps after the last row: with min 1 and n 4, compose 4 gives (4 - 1 + 1) % 4 + 1 = 1.
      compose = TruncMod(c - min + 1, n) + min;
    } else if (now >= end) {
      // Counts the periods to cover, at least one. For end 1000, interval 100 and now 1250, d is 3
      // and the new end 1300, which lies after now. With min 1 and n 4, compose 2 becomes 1, while
      // the id still rises by one.
      const std::int64_t d = (now - end) / interval + 1;
      id = m_JournalId + 1;
      begin = end;
      stop = end + d * interval;
      compose = TruncMod(c + d - min, n) + min;
    }
  }
  auto next = std::make_shared<RankJournalInfo>();
  next->Init(id, begin, stop, compose, newspaperId);
  return next;
}

RankJournalProxy::Hooks& RankJournalProxy::hooks() {
  static Hooks h;
  return h;
}

const Bm_rank_newspaperConfig* RankJournalProxy::DefaultNewspaper() {
  return ConfigManager::Instance()->Find<Bm_rank_newspaperConfig>();
}

void RankJournalProxy::Init(const GameInitAck& ack) {
  m_DicRankRewards.clear();
  RankJournalHistoryProxy::Instance().ClearHistory();
  // Without a journal record the empty journal 0 is built, ending at the newspaper's update time,
  // so UpdateNextJournalInfo can move on to journal 1 once that time has come.
  int journalId = EmptyJournalId, composeId = EmptyComposeId;
  std::int64_t begin = -1, end = -1;
  const auto& j = ack.journalInfo;
  if (j.is_object() && j.contains("journalPeriods")) {
    auto num = [&j](const char* key, std::int64_t dflt) -> std::int64_t {
      auto it = j.find(key);
      return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : dflt;
    };
    journalId = static_cast<int>(num("journalPeriods", EmptyJournalId));
    composeId = static_cast<int>(num("composeId", EmptyComposeId));
    // The cast to 32 bits turns 4294967295 into -1; for the end time that counts as no end and
    // takes the fallback below.
    begin = static_cast<std::int32_t>(num("journalStartTime", -1));
    end = static_cast<std::int32_t>(num("journalEndTime", -1));
  }
  if (end == -1) {
    const Bm_rank_newspaperConfig* row = DefaultNewspaper();
    end = row ? row->updateTime : -1;
  }
  UpdateJournalInfo(journalId, begin, end, composeId, -1);
  // Set after the listeners have run: during their calls currentJournalId still gives the previous
  // id, so they should take the journal from their argument.
  m_CurrJournalId = journalId;
}

void RankJournalProxy::UpdateJournalInfo(int journalId, std::int64_t beginTime, std::int64_t endTime, int composeId,
                                         int constructionDefId) {
  RankJournalInfoPtr& slot = m_DicRankJournalCompose[journalId];
  // An existing journal is rebuilt in place, so holders of its pointer see the new values.
  if (!slot) slot = std::make_shared<RankJournalInfo>();
  if (constructionDefId == -1) {
    const Bm_rank_newspaperConfig* row = DefaultNewspaper();
    constructionDefId = row ? row->newspaperId : -1;
  }
  slot->Init(journalId, beginTime, endTime, composeId, constructionDefId);
  RankJournalInfoPtr journal = slot;
  auto listeners = m_UpdateListeners;
  for (const auto& d : listeners) d(journal);
}

void RankJournalProxy::UpdateNextJournalInfo() {
  if (m_CurrJournalId == -1) return;
  RankJournalInfoPtr current = GetCurrentJournalInfo();
  // Only a journal with a real end and a period to move by advances; anything else would
  // rebuild the same journal at every call.
  if (!current || !current->CanAdvance()) return;
  // While the issue still runs, the result has the same id; its slot is rebuilt and the listeners
  // are called although nothing moved.
  auto s = current->GetNextRankJournalInfo(false);
  UpdateJournalInfo(s->journalId(), s->beginTime(), s->endTime(), s->composeId(),
                    s->globalConfig() ? s->globalConfig()->newspaperId : -1);
  m_CurrJournalId = s->journalId();
}

RankJournalInfoPtr RankJournalProxy::GetJournalInfo(int journalId) const {
  auto it = m_DicRankJournalCompose.find(journalId);
  return it == m_DicRankJournalCompose.end() ? nullptr : it->second;
}

void RankJournalProxy::AddUpdateListener(const Delegate<const RankJournalInfoPtr&>& d) {
  RemoveUpdateListener(d);
  m_UpdateListeners.push_back(d);
}

void RankJournalProxy::RemoveUpdateListener(const Delegate<const RankJournalInfoPtr&>& d) {
  std::erase(m_UpdateListeners, d);
}

// The first call per list scans the table and stores the result, even an empty one, until Init
// clears the cache; the returned reference is good that long.
const std::vector<RankJournalRewardData>& RankJournalProxy::GetRankRewards(int rankListId) {
  auto it = m_DicRankRewards.find(rankListId);
  if (it != m_DicRankRewards.end()) return it->second;
  std::vector<RankJournalRewardData> list;
  // List 96100001 gives family 9610, which is compared with rewardType.
  const int family = rankListId / 10000;
  if (auto rows = ConfigManager::Instance()->FindTable<Bm_rank_rewardConfig>()) {
    for (const Bm_rank_rewardConfig& row : *rows) {
      if (list.size() >= 3) break;
      // A row needs exactly one interval value, which is then taken as the rank itself.
      if (row.rewardType != family || row.rankingIntervals.size() != 1) continue;
      const int rank = row.rankingIntervals[0];
      if (rank < 1 || rank > 3) continue;
      RankJournalRewardData data;
      data.rankListId = rankListId;
      data.rank = rank;
      const std::pair<const std::string*, int> items[] = {{&row.rewardItemId_1, row.rewardItemCount_1},
                                                          {&row.rewardItemId_2, row.rewardItemCount_2},
                                                          {&row.rewardItemId_3, row.rewardItemCount_3}};
      for (const auto& [id, count] : items)
        if (!id->empty() && count > 0) data.listRewards.emplace_back(*id, count);
      list.push_back(std::move(data));
    }
  }
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.rank < b.rank; });
  return m_DicRankRewards.emplace(rankListId, std::move(list)).first->second;
}

void RankJournalProxy::GetRankJournalTemplatePrefab(TemplateCallback callback) {
  if (m_PrefabRankJournalTemplate) {
    if (callback) callback(true, m_PrefabRankJournalTemplate);
    return;
  }
  if (callback) m_LoadCompleteCallback.push_back(std::move(callback));
  // A request made while the loader runs is just queued; the call that started the load answers it
  // below.
  if (m_IsPrefabRankJournalTemplateLoading) return;
  m_IsPrefabRankJournalTemplateLoading = true;
  const std::string path = "Views/" + m_PrefabRankJournalTemplateName + ".prefab" + UIAssets::BundleExt();
  engine::assets::TemplatePtr loaded;
  if (m_Loader) {
    loaded = m_Loader(path);
  } else if (auto r = UIAssets::LoadNow(path)) {
    loaded = *r;
  } else {
    engine::Log::Warning("RankJournalProxy: " + r.error());
  }
  // The state is settled before the callbacks run, so one that asks again gets the cached template
  // at once or, after a failure, starts a new load. The queue is moved out so that such requests
  // do not change the vector being walked.
  m_IsPrefabRankJournalTemplateLoading = false;
  m_PrefabRankJournalTemplate = loaded;
  auto waiting = std::move(m_LoadCompleteCallback);
  m_LoadCompleteCallback.clear();
  for (auto& cb : waiting) cb(loaded != nullptr, loaded);
}

void RankJournalProxy::NewspaperFadeIn() {
  const Bm_rank_newspaperConfig* row = DefaultNewspaper();
  if (!row) return;
  const Hooks& h = hooks();
  if (!h.buildingUnlocked || !h.buildingUnlocked(row->newspaperId)) return;
  if (!h.featureAvailable || !h.featureAvailable(kFeature)) return;
  RankJournalInfoPtr current = GetCurrentJournalInfo();
  // Journal 0 stands for no issue yet, so there is nothing to announce.
  if (!current || current->journalId() == EmptyJournalId) return;
  if (ServerTime::Instance().ServerSecond() < current->beginTime()) return;
  // One named handler, so a second queueing in the same login holds it once.
  if (Messenger::HasEvent(RankJournalEvent::Newspaper)) Messenger::RemoveListener(RankJournalEvent::Newspaper, &OpenNewspaper);
  // Attached before queueing, so the handler is in place however soon the event is raised.
  Messenger::AddListener(RankJournalEvent::Newspaper, &OpenNewspaper);
  PopupProxy::Instance().AddPopUpEvent(RankJournalEvent::Newspaper, RankJournalEvent::Newspaper,
                                       static_cast<int>(PopupPriority::RankJournalPanel));
}
