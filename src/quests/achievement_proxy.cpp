/*
 * Builds achievement models by joining config rows with the server's mission records, and keeps
 * the claimed ids and the score. Login and claim answers run through the same row-by-row update,
 * which hands Processing models to MissionConditionManager. Adding a model sets NeedUpdateMission,
 * and the sorted list is rebuilt when it is next asked for. There are two scores: scoreEntry rises
 * as soon as a claim is answered and picks the building's picture, while Score follows three
 * frames later and decides the threshold bonuses.
 */
#include "src/quests/achievement_proxy.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/setting_keys.h"
#include "src/core/defer.h"
#include "src/data/entity_manager.h"
#include "src/data/vo.h"

using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Bm_task_achievement_bonusConfig;
using Bellmeadow::Config::Bm_taskConfig;

namespace {
// Accepts a number bare or inside one pair of double quotes. The whole text must be a number that
// fits an int: "120" gives 120, while "12a", empty text and an overflowing number give 0.
int ReadInt(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}
// nullopt marks text that could not be read, so callers can keep the ids they hold instead of
// replacing them with an empty list.
std::optional<std::vector<int>> ReadIds(const std::string& text) {
  auto parsed = engine::json::ParseJson(text);
  if (!parsed) return std::nullopt;
  std::vector<int> ids;
  if (auto r = engine::json::FromJson(parsed.value, ids); !r) return std::nullopt;
  return ids;
}
bool Holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }
const Vo::ModuleProfileInfo* Entry(const GameInitAck& ack, std::string_view key) { return ack.Item(key); }
}  // namespace

std::optional<std::string> AchievementInfo::GetConditionNumText(std::int64_t missionId) const {
  // The tracker answers while the mission is tracked; the rest covers missions it has no entry
  // for. With a target of 5, a claimable achievement shows "5/5", a claimed one has no text and
  // the others show "0/5".
  if (auto base = MissionInfo::GetConditionNumText(missionId); base && !base->empty()) return base;
  const auto* first = FirstConditionCfg();
  const std::string count = std::to_string(first ? first->count : 0);
  switch (State) {
    case MissionState::Done: return std::nullopt;
    case MissionState::CouldSubmit: return count + "/" + count;
    default: return "0/" + count;
  }
}

void AchievementProxy::NewOrClear() {
  NeedUpdateMission = false;
  FinishedAchvIds.clear();
  ObtainScoreRewardAchvIds.clear();
  m_AchievementInfoDict.clear();
  m_AchievementInfoList.clear();
  MissionConditionManager::ModelsChanged();
}

void AchievementProxy::Init(const GameInitAck& ack) {
  const auto* finished = Entry(ack, SettingKeys::TypeDefine::USER_INFO_TYPE_ACHIEVEMENT_FINISHED);
  const auto* score = Entry(ack, SettingKeys::TypeDefine::USER_INFO_TYPE_ACHIEVEMENT_SCORE);
  const auto* reward = Entry(ack, SettingKeys::TypeDefine::USER_INFO_TYPE_ACHIEVEMENT_REWARD_OBTAINED);
  // Set before the models are rebuilt, because ResetAllAchievement ends in RefreshBuilding, which
  // picks the picture from this entry.
  if (score) scoreEntry = score->info;
  else scoreEntry.reset();
  ResetAllAchievement(MissionProxy::ReadMissions(ack.missionList, "missionList"), finished);
  UpdateAchievementScore(score, reward);
}

void AchievementProxy::ResetAllAchievement(const std::map<std::string, Vo::Mission>& missionDict,
                                           const Vo::ModuleProfileInfo* finished) {
  // With the dictionary emptied, the update below builds new models from the given records instead
  // of changing old ones in place.
  m_AchievementInfoDict.clear();
  UpdateAllAchievement(missionDict, finished);
  RefreshBuilding();
}

void AchievementProxy::UpdateAchievementScore(const Vo::ModuleProfileInfo* score, const Vo::ModuleProfileInfo* reward) {
  // Empty text leaves Score as it was, whereas text that is not a number sets it to 0.
  if (score && !score->info.empty()) Score = ReadInt(score->info);
  if (reward && reward->info != "[]")
    if (auto ids = ReadIds(reward->info)) ObtainScoreRewardAchvIds = *ids;
}

void AchievementProxy::UpdateAllAchievement(const std::map<std::string, Vo::Mission>& missionDict,
                                            const Vo::ModuleProfileInfo* finished) {
  // Read before the rows are walked, because UpdateAchievement takes the Done state from these
  // ids. A null finished, as a claim answer passes, keeps the ids already held.
  if (finished && finished->info != "[]" && !finished->info.empty())
    if (auto ids = ReadIds(finished->info)) FinishedAchvIds = *ids;
  // The pointers lead into missionDict and are used only during this call. A key that is not a
  // number from start to end is skipped.
  std::map<int, const Vo::Mission*> byId;
  for (const auto& [key, vo] : missionDict) {
    int id = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (ec == std::errc() && end == key.data() + key.size()) byId[id] = &vo;
  }
  auto rows = ConfigManager::Instance()->FindTable<Bm_taskConfig>();
  if (!rows) return;
  for (const Bm_taskConfig& row : *rows) {
    // The walk goes by config row, so a record without a row adds nothing, and an achievement
    // without a record gets no model here.
    auto it = byId.find(row.taskId);
    if (it == byId.end() || MissionInfo::GetMissionType(row.taskType) != MissionInfo::MissionType::Achievement) continue;
    UpdateAchievement(row, it->second);
  }
}

void AchievementProxy::UpdateAchievement(const Bm_taskConfig& taskCfg, const Vo::Mission* missionVo) {
  // A condition without a row would drop out of ConditionCfgs, and the remaining conditions alone
  // could then turn the achievement claimable.
  if (!MissionInfo::HasConditionRows(taskCfg)) {
    engine::Log::Warning("achievement " + std::to_string(taskCfg.taskId) + ": a condition id has no row; left out");
    return;
  }
  const auto mState = Holds(FinishedAchvIds, taskCfg.taskId) ? MissionInfo::MissionState::Done
                                                             : MissionInfo::MissionState::Processing;
  AchievementPtr model;
  if (auto it = m_AchievementInfoDict.find(taskCfg.taskId); it != m_AchievementInfoDict.end()) {
    model = it->second;
    // Changing the model in place lets window rows that share it see the new state. The null makes
    // it be judged by the record MissionProxy holds; missionVo serves only a newly built model.
    model->UpdateState(mState, nullptr, AchievementInfo::AchievementDefaultState);
  } else {
    model = std::make_shared<AchievementInfo>(taskCfg, mState, missionVo);
  }
  AddAchievementInfo(model);
  if (model->State == MissionInfo::MissionState::Processing) MissionConditionManager::AddConditionListener(*model);
}

void AchievementProxy::AddAchievementInfo(AchievementPtr info) {
  if (!info) return;
  // std::move is only a cast here: the pointer is emptied inside the assignment, after
  // info->MissionId has been read for the key. A model stored under the same id is replaced.
  m_AchievementInfoDict[info->MissionId] = std::move(info);
  NeedUpdateMission = true;
  MissionConditionManager::ModelsChanged();
}

void AchievementProxy::RemoveAchievementInfo(std::int64_t id) {
  MissionProxy::Instance().RemoveMissionData(id);
  m_AchievementInfoDict.erase(id);
  MissionConditionManager::ModelsChanged();
}

AchievementInfo* AchievementProxy::GetAchievementInfo(std::int64_t id) const {
  auto it = m_AchievementInfoDict.find(id);
  return it == m_AchievementInfoDict.end() ? nullptr : it->second.get();
}

const std::vector<AchievementProxy::AchievementPtr>& AchievementProxy::AchievementInfoList() {
  if (!NeedUpdateMission) return m_AchievementInfoList;
  struct Keyed {
    AchievementPtr model;
    float progress;
  };
  std::vector<Keyed> keyed;
  // Progress is read once per model, so the sort compares fixed values. Only the first condition
  // counts: 3 of 12 gives 0.25, and a model without tracked counts gets 0.
  for (const auto& [id, model] : m_AchievementInfoDict) {
    float p = 0;
    if (model->State == MissionInfo::MissionState::Processing && !model->MissionCfg.conditionIds.empty())
      if (const ConditionData* c = MissionConditionManager::GetConditionData(id, model->MissionCfg.conditionIds[0]))
        p = c->Count ? float(c->CurCount) / float(c->Count) : 0.0f;
    keyed.push_back({model, p});
  }
  // Higher state values come first, then greater progress. Ties stay in ascending id order,
  // because the map is walked by id and the sort is stable.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.model->State != b.model->State) return int(a.model->State) > int(b.model->State);
    return a.progress > b.progress;
  });
  m_AchievementInfoList.clear();
  for (auto& k : keyed) m_AchievementInfoList.push_back(std::move(k.model));
  NeedUpdateMission = false;
  return m_AchievementInfoList;
}

void AchievementProxy::FinishAchievementCb(const FinishMissionAck& ack) {
  const int id = ack.missionId;
  // A repeated answer for a claimed id grants nothing a second time, but the records it carries
  // are still applied below.
  if (!Holds(FinishedAchvIds, id)) {
    FinishedAchvIds.push_back(id);
    if (MissionInfo* found = MissionProxy::GetMissionInfo(id)) {
      // The shared pointer keeps the model alive after RemoveAchievementInfo drops it, until the
      // deferred step has read its score.
      std::shared_ptr<MissionInfo> model = found->shared_from_this();
      EntityParam param;
      EntityManager::Instance().Do(model->RewardEDatas, param);
      Defer::Frames(3, [model] { AchievementProxy::Instance().FinishAchievementCbEnd(*model); });
    }
    RemoveAchievementInfo(id);
    const Bm_taskConfig* row =
        ConfigManager::Instance()->Find<Bm_taskConfig>([id](const Bm_taskConfig& r) { return r.taskId == id; });
    // Raised at once so that RefreshBuilding below already sees the new score: an entry of "120"
    // and an achievement worth 10 give "130".
    if (row && scoreEntry) scoreEntry = std::to_string(ReadInt(*scoreEntry) + row->score);
  }
  // The id is in FinishedAchvIds by now, so if the answer still lists this achievement, it comes
  // back as Done.
  UpdateAllAchievement(ack.missionVoList, nullptr);
  RefreshBuilding();
}

void AchievementProxy::FinishAchievementCbEnd(const MissionInfo& info) {
  ObtainScoreRewardAchvIds.push_back(int(info.MissionId));
  const int before = Score;
  Score += info.MissionCfg.score;
  auto rows = ConfigManager::Instance()->FindTable<Bm_task_achievement_bonusConfig>();
  if (!rows) return;
  // Every threshold the claim moves past is granted: a claim worth more than the gap to the
  // next threshold would otherwise lose the bonuses it jumped over.
  for (const auto& row : *rows) {
    // Going from 90 to 130 grants the thresholds 100 and 120. The range includes the old score and
    // leaves out the new one, so successive claims do not grant the same threshold twice.
    if (!(before <= row.totalScore && row.totalScore < Score)) continue;
    if (!Bellmeadow::Config::Bm_task_achievement_bonusConfigExt::NotNullNorEmpty_bonuss(&row)) continue;
    for (const auto& b : row.bonuss) {
      EntityParam param;
      EntityManager::Instance().Do(EntityData(b.itemEntityId, b.value), param);
    }
  }
}

int AchievementProxy::EntryScore() const { return scoreEntry ? ReadInt(*scoreEntry) : 0; }

std::string AchievementProxy::PictureForScore(int score) {
  auto rows = ConfigManager::Instance()->FindTable<Bm_task_achievement_bonusConfig>();
  if (!rows || rows->empty()) return "";
  // The rows need no particular order, since the highest reached threshold is searched for. With
  // thresholds 100 and 300, a score of 250 picks the row of 100.
  const Bm_task_achievement_bonusConfig* chosen = nullptr;
  for (const auto& row : *rows)
    if (row.totalScore <= score && (!chosen || row.totalScore > chosen->totalScore)) chosen = &row;
  return (chosen ? chosen : &rows->front())->resource;
}

bool AchievementProxy::AnyClaimable() {
  for (const auto& m : AchievementInfoList())
    if (m->State == MissionInfo::MissionState::CouldSubmit) return true;
  return false;
}

void AchievementProxy::RefreshBuilding() {
  if (!ACtrller) return;
  std::string picture = PictureForScore(EntryScore());
  // An empty name, as when the bonus table has no rows, leaves the present picture in place.
  if (!picture.empty()) ACtrller->SetPicture(picture);
  ACtrller->RefreshBubbles();
}
