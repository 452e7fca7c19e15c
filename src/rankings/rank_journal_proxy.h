// The rank journal's model: the current journal (issue) of the town in view, every journal built
// since start-up, the period arithmetic that computes a journal's successor from the newspaper
// row's interval and the compose rows, the top-three rewards of a list, the page template cache,
// and the newspaper pop-up queued once per login.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "src/config/rows/Bm_rank_composeConfig.h"
#include "src/config/rows/Bm_rank_newspaperConfig.h"
#include "src/core/delegate.h"
#include "src/core/singleton.h"
#include "src/data/entity.h"

struct GameInitAck;

// One top-three reward of a list.
struct RankJournalRewardData {
  int rankListId = 0;
  int rank = 0;
  std::vector<EntityData> listRewards;
};

// A journal page as a page of the flip book: journal page p is the front of sheet p + 1.
struct PaperInfo {
  int page = 0;
  bool front = true;
  int flipPage = 0;
  void Init(int journalPage) {
    page = journalPage + 1;
    front = true;
    flipPage = journalPage;
  }
};

// A newspaper row with its first update time.
struct RankJournalGlobalInfo {
  std::shared_ptr<const Bellmeadow::Config::Bm_rank_newspaperConfig> config;
  std::int64_t startTime = 0;
  void InitWithJournalId(int constructionDefId);
};

// One journal: its number, period and compose row (the lists it prints, one page each).
class RankJournalInfo {
 public:
  static constexpr int kFriendsListId = 96100001;

  void Init(int journalId, std::int64_t beginTime, std::int64_t endTime, int composeId, int constructionDefId);

  int journalId() const { return m_JournalId; }
  std::int64_t beginTime() const { return m_BeginTime; }
  std::int64_t endTime() const { return m_EndTime; }
  // The compose row's id, 0 without a row.
  int composeId() const;
  const Bellmeadow::Config::Bm_rank_newspaperConfig* globalConfig() const { return m_GlobalConfig.get(); }
  // The lists without the friends list (useExRank) or all of them.
  const std::vector<int>& listArrays(bool useExRank) const;
  bool Contains(int rankId) const;
  int GetRankIdx(int rankId) const;
  // The successor; forced: always the next issue; else the same issue while it runs, or one issue
  // spanning every period passed since its end. Nothing is stored.
  std::shared_ptr<RankJournalInfo> GetNextRankJournalInfo(bool forceMoveToNext) const;
  // Whether a successor can be computed at all: a newspaper row with a positive interval and at
  // least one compose row.
  bool CanAdvance() const;

 private:
  int m_JournalId = -1;
  std::int64_t m_BeginTime = 0, m_EndTime = 0;
  std::shared_ptr<const Bellmeadow::Config::Bm_rank_composeConfig> m_Config;
  std::vector<int> m_ListRankId, m_ExListRankId;
  std::shared_ptr<const Bellmeadow::Config::Bm_rank_newspaperConfig> m_GlobalConfig;
  int m_MinComposeId = 1;
  int m_ComposeIdCount = 0;
};

using RankJournalInfoPtr = std::shared_ptr<RankJournalInfo>;

class RankJournalProxy : public SingletonProvider<RankJournalProxy> {
 public:
  static constexpr int EmptyJournalId = 0;
  static constexpr int EmptyComposeId = 0;
  static constexpr bool SupportExRank = true;
  static constexpr int kFeature = 17000020;
  using TemplateCallback = std::function<void(bool isOk, const engine::assets::TemplatePtr& prefab)>;
  // Loads a window template by its asset path at once (the UI asset loader by default).
  using TemplateLoader = std::function<engine::assets::TemplatePtr(const std::string& path)>;

  // Steps the newspaper pop-up needs from rooms above: the journal building's unlock, the feature,
  // the pop-up queue and the journal window. Unset steps count as refusals / do nothing.
  struct Hooks {
    std::function<bool(int buildingDefId)> buildingUnlocked;
    std::function<bool(int feature)> featureAvailable;
    std::function<void()> openNewspaper;
  };
  static Hooks& hooks();

  void Init(const GameInitAck& ack);
  void UpdateJournalInfo(int journalId, std::int64_t beginTime, std::int64_t endTime, int composeId,
                         int constructionDefId);
  // Moves the current journal on to its unforced successor; nothing when it cannot advance.
  void UpdateNextJournalInfo();
  RankJournalInfoPtr GetJournalInfo(int journalId) const;
  RankJournalInfoPtr GetCurrentJournalInfo() const { return GetJournalInfo(m_CurrJournalId); }
  int currentJournalId() const { return m_CurrJournalId; }
  void SetCurrentJournalId(int id) { m_CurrJournalId = id; }

  const std::vector<RankJournalRewardData>& GetRankRewards(int rankListId);
  void GetRankJournalTemplatePrefab(TemplateCallback callback);
  void SetTemplateLoader(TemplateLoader loader) { m_Loader = std::move(loader); }
  bool templateLoaded() const { return m_PrefabRankJournalTemplate != nullptr; }
  // Queues the newspaper pop-up when the journal building is unlocked, the feature is open and
  // the current journal has begun.
  void NewspaperFadeIn();

  // OnRankJournalUpdate: raised with each journal (re)built; a listener is held once.
  void AddUpdateListener(const Delegate<const RankJournalInfoPtr&>& d);
  void RemoveUpdateListener(const Delegate<const RankJournalInfoPtr&>& d);

  static const Bellmeadow::Config::Bm_rank_newspaperConfig* DefaultNewspaper();

 private:
  std::string m_PrefabRankJournalTemplateName = "RankJournalTemplateUI";
  bool m_IsPrefabRankJournalTemplateLoading = false;
  std::vector<TemplateCallback> m_LoadCompleteCallback;
  engine::assets::TemplatePtr m_PrefabRankJournalTemplate;
  TemplateLoader m_Loader;
  int m_CurrJournalId = -1;
  std::map<int, RankJournalInfoPtr> m_DicRankJournalCompose;
  std::map<int, std::vector<RankJournalRewardData>> m_DicRankRewards;
  std::vector<Delegate<const RankJournalInfoPtr&>> m_UpdateListeners;
};
