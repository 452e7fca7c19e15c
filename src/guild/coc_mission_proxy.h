// The guild tasks of the own member: the task models (CocMissionInfo) of the day's list in task
// table order, the current (taken) task, the day's counters of submissions and paid resets, and
// the server records of the daily and manual refresh answers.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/guild/coc_model.h"
#include "src/quests/mission_info.h"

namespace Vo {
struct CocMission {
  std::int32_t userId = 0, canFinishCount = 0, canRefCount = 0, updateTime = 0;
};
BM_FIELDS(CocMission, userId, canFinishCount, canRefCount, updateTime)
}  // namespace Vo

// The answers of "story.dailyRefCocMission" and "story.manualRefCocMission".
struct CocRefMissionAck {
  std::optional<Vo::CocMission> cocMissionVo;
  std::optional<Vo::CocMember> cocMemberVo;
};

class CocMissionInfo : public MissionInfo {
 public:
  static constexpr MissionState CocMissionDefaultState = MissionState::CouldRequest;
  CocMissionInfo(const Bellmeadow::Config::Bm_taskConfig& cfg, MissionState state);
  // A taken task stays Processing until its record shows every condition reached.
  void UpdateState(MissionState mState, const Vo::Mission* missionVo, MissionState defaultState) override;
  int GetConditionNum(std::int64_t missionId) const override;
  std::optional<std::string> GetConditionNumText(std::int64_t missionId) const override;
};
using CocMissionInfoPtr = std::shared_ptr<CocMissionInfo>;

class CocMissionProxy : public Proxy<CocMissionProxy>, public IProxy {
 public:
  bool NeedUpdateMission = false;
  std::int64_t MissionId = 0;
  int RefreshCount = 0, CanRefreshCount = 0, FinishCount = 0, CanFinishCount = 0;
  // Invoked when a rebuild finds a new current task.
  std::vector<std::function<bool()>> TakeNewMission;  // a listener answering true is removed

  void NewOrClear() override { ClearCocMissionInfoDic(); }
  void Init(const GameInitAck&) override {}

  // Rebuilds the counters and models from a refresh answer and the own member model.
  void UpdateAllCocMission(const Vo::CocMission& cocMissionVo, const COCMemberInfo* mInfo);
  void UpdateCocMission(const Bellmeadow::Config::Bm_taskConfig& taskCfg, MissionInfo::MissionState state);
  void AddCocMissionInfo(CocMissionInfoPtr info);
  void ClearCocMissionInfoDic();
  CocMissionInfo* GetCocMissionInfo(std::int64_t id) const;
  CocMissionInfoPtr GetCocMissionInfoPtr(std::int64_t id) const;
  CocMissionInfo* GetCurrentMissionInfo() const { return GetCocMissionInfo(MissionId); }
  std::vector<std::int64_t> GetCocMissionIds() const;
  const std::vector<CocMissionInfoPtr>& MissionCocList();
  bool IsProcessing() const { return MissionId > 0; }
  int GetSelectIndex();
  // Grants the current task's rewards, the i-th 3 x i frames later.
  void FinishCocMissionCb();
  std::string_view TypeName() const { return "CocMissionProxy"; }

 private:
  std::vector<std::pair<std::int64_t, CocMissionInfoPtr>> m_CocMissionInfoDict;  // insertion order
  std::vector<CocMissionInfoPtr> m_MissionCocList;
};
