// The mission framework every feature reports progress to: the server's mission record, the
// mission model shared by story missions, achievements and guild tasks, the store of records and
// the condition tracker with its deferred refetch.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/config/rows/Bm_taskConfig.h"
#include "src/config/rows/Bm_task_conditionConfig.h"
#include "src/core/iproxy.h"
#include "src/core/proxy.h"
#include "src/data/entity.h"

class Timer;
struct GameInitAck;

namespace Vo {
// The server's record of one mission; userId 0 marks an empty record.
struct Mission {
  std::int32_t userId = 0;
  std::int32_t missionId = 0;
  std::map<std::string, std::int32_t> conditionsProgress;  // condition id in decimal -> count reached
  std::map<std::string, std::int32_t> drop;                // reward entity id -> amount
  std::int32_t missionUpdateTime = 0, missionStartTime = 0, missionEndTime = 0;
};
struct Missions {
  std::map<std::string, std::int32_t> missions;
};
BM_FIELDS(Mission, userId, missionId, conditionsProgress, drop, missionUpdateTime, missionStartTime, missionEndTime)
BM_FIELDS(Missions, missions)

// The "missionVo" record of a "story.getMissionVo" answer; null when it is missing, not a record
// or empty (userId 0).
std::optional<Mission> MissionVoOf(const engine::json::Json& message);
}  // namespace Vo

// The kinds of reportable progress.
enum class MissionConditionType : int {
  None = 0,
  PlantFlower = 101,
  CollectFlower = 201,
  PlaceBuilding = 301,
  CollectTree = 401,
  ProduceProduct = 501,
  CollectProduct = 601,
  ProduceFlowerArrangement = 701,
  CollectFlowerArrangement = 801,
  DisplayFlower = 901,
  SellFlower = 1001,
  BuyFlowerInTransaction = 1100,
  DisplayFlowerInTransaction = 1200,
  FinishOrder = 1300,
  FinishTrainOrder = 1400,
  FinishBuildingOrder = 1500,
  FinishGame = 1636,
  VisitFriend = 1700,
  PlantTree = 1801,
  PlayLevel = 1900,
  ObtainBuildingCount = 2001,
  ObtainSpectialBuildingCount = 2101,
  ObtainGoldCount = 2211,
  ObtainExpCount = 2215,
  ExpandHome = 2300,
  NoticeCount = 2400,
  FriendCount = 2500,
  FinishStoryCount = 2600,
  GainCoinFromShop = 2711,
  SetupAdInShop = 2800,
  GainCertainLikeCount = 2900,
  HandIn = 7401,
};

// The tracker's record of one condition of a tracked mission.
struct ConditionData {
  std::int64_t ConditionId = 0;
  std::string ContentId;
  MissionConditionType ContentType = MissionConditionType::None;
  std::int32_t Count = 0;
  std::int32_t CurCount = 0;
  bool IsOk() const { return CurCount >= Count; }
};

// The model of one mission, built from its mission row and the server's record.
// Models are always owned by shared pointers (the tip queue keeps the ones it announces).
class MissionInfo : public std::enable_shared_from_this<MissionInfo> {
 public:
  enum class MissionState : int { CouldRequest = 0, Done = 1, Processing = 2, CouldSubmit = 3 };
  enum class MissionType : int { None = 0, Story = 1, Party = 85, CocMission = 86, Achievement = 98 };
  using ConditionCfg = Bellmeadow::Config::Bm_task_conditionConfig;

  // A row whose condition ids all have a condition row, and at least one; a model is built only
  // from such a row (the stores log and skip the others).
  static bool HasConditionRows(const Bellmeadow::Config::Bm_taskConfig& cfg);
  static MissionType GetMissionType(int taskType);

  MissionInfo(const Bellmeadow::Config::Bm_taskConfig& cfg, MissionState mState, const Vo::Mission* missionVo,
              MissionState defaultState);
  virtual ~MissionInfo() = default;
  MissionInfo(const MissionInfo&) = delete;
  MissionInfo& operator=(const MissionInfo&) = delete;

  virtual void UpdateState(MissionState mState, const Vo::Mission* missionVo, MissionState defaultState);
  virtual int GetConditionNum(std::int64_t missionId) const;
  // "{0}/{1}" of the first tracked condition; nullopt when the mission is not tracked.
  virtual std::optional<std::string> GetConditionNumText(std::int64_t missionId) const;

  // The tracked mission's conditions in order; nullopt when it is not tracked.
  std::optional<std::vector<ConditionData>> GetConditionDataList(std::int64_t missionId) const;
  void RefreshConditionText(const std::map<std::string, std::int32_t>& conditionDic);

  MissionState State = MissionState::CouldRequest;
  MissionType Type = MissionType::Story;
  std::int64_t MissionId = 0;
  std::string Title, Icon, ConditionText;
  Bellmeadow::Config::Bm_taskConfig MissionCfg;
  // Condition rows by condition id, in the row's conditionIds order.
  std::vector<std::pair<std::int32_t, ConditionCfg>> ConditionCfgs;
  std::vector<EntityData> RewardEDatas;

  const ConditionCfg* FirstConditionCfg() const { return ConditionCfgs.empty() ? nullptr : &ConditionCfgs.front().second; }
};

// The store of server mission records of one town.
class MissionProxy : public Proxy<MissionProxy>, public IProxy {
 public:
  std::map<std::int64_t, Vo::Mission> AllMissionVoDict;

  void NewOrClear() override { AllMissionVoDict.clear(); }
  void Init(const GameInitAck& ack) override;
  void Refresh(const std::map<std::string, Vo::Mission>& missions);
  void AddMissionData(const Vo::Mission& vo) { AllMissionVoDict[vo.missionId] = vo; }
  void RemoveMissionData(std::int64_t id) { AllMissionVoDict.erase(id); }
  void RemoveMissionDatas(const std::vector<std::int64_t>& ids) {
    for (auto id : ids) AllMissionVoDict.erase(id);
  }
  const Vo::Mission* GetMissionData(std::int64_t id) const;
  int SetMissionData(std::int64_t id, int conditionId, int value);
  // The model of the id: the story store first, then the guild tasks, then the achievements.
  static MissionInfo* GetMissionInfo(std::int64_t id);
  static MissionInfo::MissionType GetMissionTypeById(std::int64_t id);

  // The mission records of a login or answer map; records that are not maps are logged and left out.
  static std::map<std::string, Vo::Mission> ReadMissions(const engine::json::Json& list, const char* where);
};

// What the guild room answers for its tasks (the guild sits above this room).
struct MissionHooks {
  std::function<bool()> inGuild;                            // COCHelper.myCOCInfo is set
  std::function<MissionInfo*(std::int64_t id)> cocMissionInfo;
  std::function<void(MissionInfo& model)> cocFinished;      // NeedUpdateMission + CocMissionTipUI.ShowTip
  // (The guild store calls MissionConditionManager::ModelsChanged when it adds or drops models.)
  static MissionHooks& Get();
};

// The condition tracker. All of its state is shared by the own-town and visited-town instances.
class MissionConditionManager : public Proxy<MissionConditionManager>, public IProxy {
 public:
  using ConditionMap = std::vector<ConditionData>;  // in condition order
  static inline std::map<std::int64_t, ConditionMap> MissionConditionDatas;
  static inline std::map<MissionConditionType, std::vector<std::int64_t>> ConditionTypes;
  // By mission type, in the order the types were first queued.
  static inline std::vector<std::pair<MissionInfo::MissionType, std::vector<std::int64_t>>> DeferGetMissionIds;
  static inline std::shared_ptr<Timer> timer;
  // The scheduler second the refetch is due (the last waited report's time plus its delay); the
  // pending timer runs at or before it and waits on when a later report moved it.
  static inline double dueAt = 0;
  // Types whose whole waiting list is queued since the last change of the lists, the queue or
  // the mission models: a further report of such a type only moves the refetch.
  static inline std::set<MissionConditionType> queuedTypes;
  // The same two facts per type as one flat index, kept with the lists and the queue, so that a
  // report of a type below kDenseTypes costs one array read: kWaits (a waiting list exists) and
  // kQueued (it is in queuedTypes). Other types take the map and the set.
  static constexpr int kDenseTypes = 8192;
  static constexpr std::uint8_t kWaits = 1, kQueued = 2;
  static inline std::array<std::uint8_t, kDenseTypes> typeState{};

  void NewOrClear() override;
  // Story models built before this entry's reset listen again (the story store fills first).
  void Init(const GameInitAck& ack) override;

  // Counts come from the mission record store, or from `record` when given.
  static void AddConditionListener(const MissionInfo& info, const Vo::Mission* record = nullptr);
  static void RemoveConditionListener(std::int64_t missionId);
  static void AddConditionTypes(MissionConditionType type, std::int64_t missionId);
  static void RemoveConditionTypes(MissionConditionType type, std::int64_t missionId);
  static int GetConditionType(const std::string& contentId);
  static ConditionData* GetConditionData(std::int64_t missionId, std::int64_t conditionId);
  static ConditionData* GetConditionDataByIndex(std::int64_t missionId, int index);
  static void RefreshConditionData(std::int64_t missionId);
  static void FinishedCallback(MissionInfo& info);
  // The progress entry of every feature: the refetch runs `delay` seconds after the last report
  // of a type some tracked mission waits for.
  static void BroadcastCondition(MissionConditionType conditionType, float delay);
  static void DeferBroadcastCondition();
  static bool IsTracked(std::int64_t id) { return MissionConditionDatas.count(id) != 0; }
  // A store added or removed mission models (the type an id is queued under may change).
  static void ModelsChanged() { ClearQueuedTypes(); }
  static void ClearQueuedTypes();
  // Marks a type's whole waiting list queued.
  static void SetQueued(MissionConditionType type);
};
