// Entities: a reward, cost or requirement written as a 13-digit id (behaviour 3 digits, module 2,
// item 8, read from the right) with an amount, and the options of applying them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

class ItemInfo;

enum class EntityBehaviourType : int {
  None = -1, Paint = 60, ReachLevel = 71, Gain = 72, Reduce = 73, Consume = 74, Reset = 75, ClientOP = 79,
  Own = 80, CompleteTask = 90, CompleteAchievement = 91, ExpandLand = 92,
};

enum class EntityBehaviourModuleType : int {
  None = 0, Item = 1, Floriculture = 2, NormalCustorm = 3, Custom = 4, Construction = 5, StyleValue = 6, Task = 7,
  Achievement = 8, Pet = 9, Diamond = 10, Token = 11, Debris = 12, Stamina = 13, Experince = 14, FriendValue = 15,
  CocExperince = 16, GameCurrency = 18, Wallpaper = 20, Floor = 21, Formula = 25, Exclusive = 28,
  ExchangeLottery = 29, GoodsPackaging = 50,
};

// Results of checks and applications.
struct DepotEntityBehaviourType {
  static constexpr int Success = 0, FlowerStorageUpperLimit = -1, GoodStorageUpperLimit = -2, StorageLowLimit = -3,
                       TokenLowLimit = -4, DiamondLowLimit = -5, LevelLowLimit = -6, GemLowLimit = -7,
                       CocMoneyLowLimit = -8, CollectMoneyLowLimit = -9, CouponLowLimit = -10, OtherError = -11;
};

class EntityData {
 public:
  EntityData(std::string tentityId, int tbaseCount);
  EntityData(EntityBehaviourType t, int defId, int num);

  std::string entityId;
  int baseCount = 0;
  EntityBehaviourType behaviourType = EntityBehaviourType::None;
  EntityBehaviourModuleType moduleType = EntityBehaviourModuleType::None;
  int itemDefId = -1;
  ItemInfo* itemInfo = nullptr;  // of the town shown when the entity was made

  int count() const { return baseCount; }
  void set_count(int v) { baseCount = v; }
  int currCount() const;
  bool bOk() const;
  bool isCollect() const;
  // A collection piece the collection has registered.
  bool isunLockCollect() const;
  // isCollect, isunLockCollect, then bOk, stopping at the first false.
  bool isCanUseCollect() const;
};

enum class AnimQueueState { None = 0, Begin = 1, End = 2 };

struct EntityAnimParam {
  explicit EntityAnimParam(bool isAnim = true, bool isHideCount = false);
  engine::Vec3 animStartPos{};
  bool hasAnim = true;
  bool hideCount = false;
  AnimQueueState animQueueState = AnimQueueState::None;
};

struct EntityConditionParam {
  explicit EntityConditionParam(bool exceedLimit = true) : exceedLimitOnce(exceedLimit) {}
  bool addAnyWay = false;
  bool consumeAnyWay = false;
  bool exceedLimitOnce = true;
};

class EntityParam {
 public:
  using Callback = std::function<void()>;
  explicit EntityParam(Callback callback = {}) : OnSucces(std::move(callback)) {}
  EntityAnimParam AnimParam{true, false};
  EntityConditionParam ConditionParam{true};
  Callback OnSucces;

  EntityParam& SetCallback(Callback c) { OnSucces = std::move(c); return *this; }
  EntityParam& SpecifyPos(float x, float y, float z) { AnimParam.animStartPos = {x, y, z}; return *this; }
  EntityParam& WithoutAnim() { AnimParam.hasAnim = false; return *this; }
  EntityParam& ShowCount() { AnimParam.hideCount = false; return *this; }
  EntityParam& HideCount() { AnimParam.hideCount = true; return *this; }
  EntityParam& AnimQueueBegin() { AnimParam.animQueueState = AnimQueueState::Begin; return *this; }
  EntityParam& AnimQueueEnd() { AnimParam.animQueueState = AnimQueueState::End; return *this; }
  EntityParam& AddAnyWay() { ConditionParam.addAnyWay = true; return *this; }
  EntityParam& ConsumeAnyWay() { ConditionParam.consumeAnyWay = true; return *this; }
  EntityParam& CanNotExceedLimitOnce() { ConditionParam.exceedLimitOnce = false; return *this; }
};

class EntityBehaviourUtil {
 public:
  static std::string GenerateEntityId(EntityBehaviourType actionType, EntityBehaviourModuleType moduleType, int itemDefId);
  static int BehaviourType(const std::string& entityId);
  static int ModuleType(const std::string& entityId);
  static int ItemDefId(const std::string& entityId);
  static EntityData GenerateDiamondEntity(int count, EntityBehaviourType behaviourType);
  // Spends the whole stock of a field or water flower that no crop of the own town grows.
  static bool ConsumeLastFlower(const EntityData* tdata);
  // For features that spend flowers through their own requests: when the spending takes the last
  // of a flower (ConsumeLastFlower), asks the player first; confirm calls successCall, then
  // broadcasts "EntityBehaviourEvent:ConsumeLastFlower" with the ids; cancel calls failCall.
  // Otherwise (or with nobody to ask) successCall runs at once. Nothing is applied here.
  static void ConsumeLastFlowerWithWindowTip(const EntityData& data, std::function<void()> successCall,
                                             std::function<void()> failCall);
  static void ConsumeLastFlowerWithWindowTip(const std::vector<EntityData>& listData, std::function<void()> successCall,
                                             std::function<void()> failCall);
};
