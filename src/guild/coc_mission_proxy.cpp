/*
 * Holds the guild task models and decides which one is current. UpdateAllCocMission empties the
 * store and rebuilds it by joining the states in the member's record with the task config rows.
 * UpdateCocMission then stores each model and, for a task under way or ready to submit, sets
 * MissionId, runs the waiting listeners and asks for the details. Each change to the store marks
 * the display list as outdated, and MissionCocList rebuilds it on the next read.
 */
#include "src/guild/coc_mission_proxy.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_task_cocConfig.h"
#include "src/core/defer.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/entity_manager.h"
#include "src/guild/coc_model.h"

using namespace Bellmeadow::Config;

namespace {

using State = MissionInfo::MissionState;

const Bm_task_conditionConfig* CocFirstCondition(const MissionInfo& m) { return m.FirstConditionCfg(); }

// The state of the task as the store holds it (the detail a model reads about itself).
State CocStoredState(std::int64_t id, State fallback) {
  const CocMissionInfo* m = CocMissionProxy::Instance().GetCocMissionInfo(id);
  return m ? m->State : fallback;
}

}  // namespace

// ---- CocMissionInfo ----------------------------------------------------------------------------

CocMissionInfo::CocMissionInfo(const Bm_taskConfig& cfg, MissionState state)
    : MissionInfo(cfg, state, nullptr, CocMissionDefaultState) {
  // A base constructor cannot reach this class's UpdateState, so the state is set again here to
  // apply the rule for processing tasks.
  UpdateState(state, nullptr, CocMissionDefaultState);
}

// A processing task also gets Processing as its default state; any other state keeps the default
// the caller passed.
void CocMissionInfo::UpdateState(MissionState mState, const Vo::Mission* missionVo, MissionState defaultState) {
  MissionInfo::UpdateState(mState, missionVo, mState == MissionState::Processing ? MissionState::Processing : defaultState);
}

// A tracked task counts through the base class. Otherwise a processing task answers -1, as its
// progress is not known yet, and other states answer the first condition's full count, or -1
// without a condition.
int CocMissionInfo::GetConditionNum(std::int64_t missionId) const {
  if (MissionConditionManager::IsTracked(missionId)) return MissionInfo::GetConditionNum(missionId);
  const Bm_task_conditionConfig* first = CocFirstCondition(*this);
  if (CocStoredState(missionId, State) == MissionState::Processing) return -1;
  return first ? first->count : -1;
}

// Untracked tasks get a text made from the state alone. With a count of 5, a task that can be
// taken reads "0/5" and one done or ready to submit "5/5"; a processing one has no text until it
// is tracked.
std::optional<std::string> CocMissionInfo::GetConditionNumText(std::int64_t missionId) const {
  if (MissionConditionManager::IsTracked(missionId)) return MissionInfo::GetConditionNumText(missionId);
  const Bm_task_conditionConfig* first = CocFirstCondition(*this);
  const int count = first ? first->count : 0;
  switch (CocStoredState(missionId, State)) {
    case MissionState::CouldRequest: return "0/" + std::to_string(count);
    case MissionState::Done:
    case MissionState::CouldSubmit: return std::to_string(count) + "/" + std::to_string(count);
    case MissionState::Processing: break;
  }
  return std::nullopt;
}

// ---- CocMissionProxy ---------------------------------------------------------------------------

void CocMissionProxy::UpdateAllCocMission(const Vo::CocMission& cocMissionVo, const COCMemberInfo* mInfo) {
  // The level comes from the guild, so without a member or guild the method leaves the store as it
  // is.
  if (!mInfo || !mInfo->cocInfo()) {
    engine::Log::Warning(" cocInfo is null!!");
    return;
  }
  const int level = mInfo->cocInfo()->cocLevel();
  const Bm_task_cocConfig* row = ConfigManager::Exists()
      ? ConfigManager::Instance()->Find<Bm_task_cocConfig>([level](const Bm_task_cocConfig& r) { return r.level == level; })
      : nullptr;
  // A level without a row offers nothing; the counts read 0 rather than the last level's.
  if (!row) engine::Log::Warning("guild tasks: no Bm_task_cocConfig row for guild level " + std::to_string(level));
  FinishCount = row ? row->completeCount : 0;
  RefreshCount = row ? row->resettingCount : 0;
  CanFinishCount = cocMissionVo.canFinishCount;
  CanRefreshCount = cocMissionVo.canRefCount;
  // Clearing also drops the condition listeners of the old tasks. MissionId goes back to 0 so that
  // UpdateCocMission sees the current task as a change, even when its id is the same as before,
  // and runs the waiting listeners.
  ClearCocMissionInfoDic();
  MissionId = 0;
  const Vo::CocMember* record = mInfo->cocMember();
  if (!record) return;
  std::map<int, int> states;
  for (const auto& [key, state] : record->missions) {
    int id = 0;
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, id);
    // The whole key must be a number: "12" is taken, "12a" is skipped. If two keys give the same
    // id, such as "7" and "07", emplace keeps the first.
    if (ec == std::errc() && ptr == end) states.emplace(id, state);
  }
  if (states.empty() || !ConfigManager::Exists()) return;
  auto rows = ConfigManager::Instance()->FindAll<Bm_taskConfig>(
      [&states](const Bm_taskConfig& r) { return states.count(r.taskId) != 0; });
  if (!rows) return;
  for (const Bm_taskConfig& cfg : *rows) {
    // Tested before a model is made; the bad task is left out and the others still load.
    if (!MissionInfo::HasConditionRows(cfg)) {
      engine::Log::Warning("guild tasks: task " + std::to_string(cfg.taskId) + " has a condition without a row");
      continue;
    }
    const auto state = static_cast<State>(states[cfg.taskId]);
    // A task on offer starts from nothing, so progress left in the shared mission data from an
    // earlier run is set to 0. Just this task's own conditions are touched.
    if (state == State::CouldRequest)
      if (auto it = MissionProxy::Instance().AllMissionVoDict.find(cfg.taskId);
          it != MissionProxy::Instance().AllMissionVoDict.end())
        for (int cid : cfg.conditionIds)
          if (auto p = it->second.conditionsProgress.find(std::to_string(cid)); p != it->second.conditionsProgress.end())
            p->second = 0;
    UpdateCocMission(cfg, state);
  }
}

void CocMissionProxy::UpdateCocMission(const Bm_taskConfig& taskCfg, State state) {
  CocMissionInfoPtr model = GetCocMissionInfoPtr(taskCfg.taskId);
  // An existing model is updated in place, so whoever holds its pointer sees the new state.
  if (model) model->UpdateState(state, nullptr, CocMissionInfo::CocMissionDefaultState);
  else model = std::make_shared<CocMissionInfo>(taskCfg, state);
  AddCocMissionInfo(model);
  // Only a task under way or ready to submit can be current. If several were, the last one handled
  // would keep MissionId.
  if (model->State != State::Processing && model->State != State::CouldSubmit) return;
  if (MissionId != model->MissionId) {
    MissionId = model->MissionId;
    // A listener that returns true is removed; one that returns false waits for the next change.
    // Listeners run while the vector is being walked, so they must not add to or remove from
    // TakeNewMission.
    if (MissionId != 0) std::erase_if(TakeNewMission, [](const auto& listener) { return listener && listener(); });
  }
  // A task ready to submit needs no more counting, so it gets no condition listener, but its
  // details are still fetched below.
  if (model->State == State::Processing) MissionConditionManager::AddConditionListener(*model);
  Messenger::Broadcast(CocMissionEvent::CocGetMission, {int(MissionId)});
}

// Keeps one model per id. A known id has its model replaced at the same position, so the order of
// the list stays stable; a new one goes to the end.
void CocMissionProxy::AddCocMissionInfo(CocMissionInfoPtr info) {
  if (!info) return;
  auto it = std::find_if(m_CocMissionInfoDict.begin(), m_CocMissionInfoDict.end(),
                         [&](const auto& e) { return e.first == info->MissionId; });
  if (it != m_CocMissionInfoDict.end()) it->second = std::move(info);
  else m_CocMissionInfoDict.emplace_back(info->MissionId, std::move(info));
  NeedUpdateMission = true;
  MissionConditionManager::ModelsChanged();
}

void CocMissionProxy::ClearCocMissionInfoDic() {
  // The listeners are found by the stored ids, so they must be removed before the dictionary is
  // emptied. MissionId is not reset here; that is left to the caller.
  for (const auto& [id, model] : m_CocMissionInfoDict) MissionConditionManager::RemoveConditionListener(id);
  m_CocMissionInfoDict.clear();
  NeedUpdateMission = true;
  MissionConditionManager::ModelsChanged();
}

CocMissionInfoPtr CocMissionProxy::GetCocMissionInfoPtr(std::int64_t id) const {
  for (const auto& [key, model] : m_CocMissionInfoDict)
    if (key == id) return model;
  return nullptr;
}

// The bare pointer does not keep the model alive: after a clear it is valid only if someone else
// shares the model, so it should not be stored.
CocMissionInfo* CocMissionProxy::GetCocMissionInfo(std::int64_t id) const { return GetCocMissionInfoPtr(id).get(); }

std::vector<std::int64_t> CocMissionProxy::GetCocMissionIds() const {
  std::vector<std::int64_t> out;
  for (const auto& [id, model] : m_CocMissionInfoDict) out.push_back(id);
  return out;
}

// Returns the cached list by reference. A later call after a change rewrites it in place, so
// positions and iterators should not be kept across store changes.
const std::vector<CocMissionInfoPtr>& CocMissionProxy::MissionCocList() {
  if (NeedUpdateMission) {
    m_MissionCocList.clear();
    for (const auto& [id, model] : m_CocMissionInfoDict) m_MissionCocList.push_back(model);
    NeedUpdateMission = false;
  }
  return m_MissionCocList;
}

// With ids 12, 15 and 18 and 15 current, the index is 1. It falls back to 0, the first entry, when
// no task is under way or the current one is not in the list.
int CocMissionProxy::GetSelectIndex() {
  if (!IsProcessing()) return 0;
  const auto& list = MissionCocList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]->MissionId == MissionId) return int(i);
  return 0;
}

void CocMissionProxy::FinishCocMissionCb() {
  CocMissionInfo* current = GetCurrentMissionInfo();
  if (!current) return;
  // Copied, because the refresh after a finish clears the models while later grants are still
  // waiting; each grant then carries its own reward.
  const std::vector<EntityData> rewards = current->RewardEDatas;
  for (std::size_t i = 0; i < rewards.size(); ++i) {
    EntityData reward = rewards[i];
    auto grant = [reward] {
      // The server granted the rewards past the depots' limits; a full depot must not lose them.
      EntityParam param;
      param.AddAnyWay();
      EntityManager::Instance().Do(reward, param);
    };
    if (i == 0) grant();
    else Defer::Frames(int(3 * i), grant);
  }
}
