// Achievements: missions of task type 98 with a score, claimed through the server; the store
// keeps the models in display order, the claimed ids and the score that picks the building's
// picture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/config/rows/Bm_task_achievement_bonusConfig.h"
#include "src/data/vo.h"
#include "src/quests/mission_info.h"

class AchievementInfo : public MissionInfo {
 public:
  static constexpr MissionState AchievementDefaultState = MissionState::Processing;
  AchievementInfo(const Bellmeadow::Config::Bm_taskConfig& cfg, MissionState mState, const Vo::Mission* missionVo)
      : MissionInfo(cfg, mState, missionVo, AchievementDefaultState) {}
  std::optional<std::string> GetConditionNumText(std::int64_t missionId) const override;
};

// The answer of "story.finishAchievement".
struct FinishMissionAck {
  std::map<std::string, Vo::Mission> missionVoList;
  std::int32_t missionId = 0;
};
BM_FIELDS(FinishMissionAck, missionVoList, missionId)

// The achievement building on the map as the store sees it (its map controller).
class AchievementBuildingView {
 public:
  virtual ~AchievementBuildingView() = default;
  virtual void SetPicture(const std::string& spriteName) = 0;
  virtual void RefreshBubbles() = 0;
};

class AchievementProxy : public Proxy<AchievementProxy>, public IProxy {
 public:
  using AchievementPtr = std::shared_ptr<AchievementInfo>;
  static constexpr int kAchievementBuildingId = 28920001;

  bool NeedUpdateMission = false;
  std::vector<int> FinishedAchvIds;
  std::vector<int> ObtainScoreRewardAchvIds;
  AchievementBuildingView* ACtrller = nullptr;  // cleared by the controller when it goes
  int Score = 0;
  // The login data's "USER_INFO_TYPE_ACHIEVEMENT_SCORE" text as each claim rewrites it.
  std::optional<std::string> scoreEntry;

  void NewOrClear() override;
  void Init(const GameInitAck& ack) override;
  void ResetAllAchievement(const std::map<std::string, Vo::Mission>& missionDict, const Vo::ModuleProfileInfo* finished);
  void UpdateAchievementScore(const Vo::ModuleProfileInfo* score, const Vo::ModuleProfileInfo* reward);
  void UpdateAllAchievement(const std::map<std::string, Vo::Mission>& missionDict, const Vo::ModuleProfileInfo* finished);
  void UpdateAchievement(const Bellmeadow::Config::Bm_taskConfig& taskCfg, const Vo::Mission* missionVo);
  void AddAchievementInfo(AchievementPtr info);
  void RemoveAchievementInfo(std::int64_t id);
  void ClearAchievementInfoDic() {
    m_AchievementInfoDict.clear();
    MissionConditionManager::ModelsChanged();
  }
  AchievementInfo* GetAchievementInfo(std::int64_t id) const;
  const std::vector<AchievementPtr>& AchievementInfoList();
  void FinishAchievementCb(const FinishMissionAck& ack);
  void FinishAchievementCbEnd(const MissionInfo& info);
  // The picture of the score level and the claim bubble.
  void RefreshBuilding();
  // The sprite of the bonus row of a score: the highest threshold reached, else the first row.
  static std::string PictureForScore(int score);
  int EntryScore() const;
  bool AnyClaimable();

 private:
  std::map<std::int64_t, AchievementPtr> m_AchievementInfoDict;
  std::vector<AchievementPtr> m_AchievementInfoList;
};
