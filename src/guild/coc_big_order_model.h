// The guild big order as the client mirrors it: the cycle record and its phase and end-time
// rules (COCBigOrderInfo), one condition of the guild's current order (COCBigOrderRequestInfo)
// and a member's rewards: guild score tier groups and member rank groups, each offering rows of
// which the member chooses one, and the personal milestones (COCBigOrderBonusInfo and its two
// kinds, COCBigOrderPersonalBonusInfo). The big-order members of the guild and member models
// live in coc_model.h.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_coc_order_bonusConfig.h"
#include "src/config/rows/Bm_coc_order_bonus_baseConfig.h"
#include "src/config/rows/Bm_coc_order_bonus_extraConfig.h"
#include "src/config/rows/Bm_coc_order_bonus_personalConfig.h"
#include "src/config/rows/Bm_coc_order_requestConfig.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/entity.h"

enum class COCBigOrderPhase : int { None = 0, Advance = 1, BigOrder = 2, Bonus = 3 };

namespace Vo {

struct CocBigOrder {
  std::int32_t cycleId = 0, bigOrderCdType = 0, bigOrderCd = 0;
  std::int32_t bigOrderId1 = 0;
  std::map<std::string, std::int32_t> bigOrderList1;
  std::int32_t bigOrderId2 = 0;
  std::map<std::string, std::int32_t> bigOrderList2;
  std::int32_t bigOrderId3 = 0;
  std::map<std::string, std::int32_t> bigOrderList3;
};
BM_FIELDS(CocBigOrder, cycleId, bigOrderCdType, bigOrderCd, bigOrderId1, bigOrderList1, bigOrderId2, bigOrderList2,
          bigOrderId3, bigOrderList3)

}  // namespace Vo

class COCInfo;
using COCInfoPtr = std::shared_ptr<COCInfo>;

// A decimal 32-bit integer filling the whole text.
std::optional<int> ParseCOCKey(const std::string& text);

// The cycle model: the server record and the guilds of the cycle's ranking.
class COCBigOrderInfo {
 public:
  void Init(const std::optional<Vo::CocBigOrder>& record, std::vector<COCInfoPtr> guilds);
  const Vo::CocBigOrder* cocBigOrder() const { return m_Record ? &*m_Record : nullptr; }
  int cycleId() const { return m_Record ? m_Record->cycleId : -1; }
  const std::vector<COCInfoPtr>& listCOCInfo() const { return m_ListCOCInfo; }

  COCBigOrderPhase bigOrderPhase() const;
  std::int64_t bigOrderPhaseEndTime() const;
  std::int64_t bigOrderPhaseLeftTime() const;
  std::int64_t bigOrderAdvanceEndTime() const;
  std::int64_t bigOrderCommitEndTime() const;
  std::int64_t bigOrderBonusEndTime() const;
  // The durations of the row; the table's first row when none is given; 0 without one.
  static int __cocOrderAdvanceTime(const Bellmeadow::Config::Bm_gameConfig* row = nullptr);
  static int __cocOrderEventTime(const Bellmeadow::Config::Bm_gameConfig* row = nullptr);
  static int __cocOrderBonusTime(const Bellmeadow::Config::Bm_gameConfig* row = nullptr);
  void ChangeToNextPhase();
  void ForceAddPhaseTime(int seconds);

 private:
  // Whether the own guild was founded after this cycle's BigOrder phase closed while the Bonus
  // phase runs: it waits for the next cycle.
  bool WaitsForNextCycle() const;
  std::optional<Vo::CocBigOrder> m_Record;
  std::vector<COCInfoPtr> m_ListCOCInfo;
};
using COCBigOrderInfoPtr = std::shared_ptr<COCBigOrderInfo>;

// One condition of the current order.
class COCBigOrderRequestInfo {
 public:
  void Init(int conditionId, int leftCount);
  const Bellmeadow::Config::Bm_coc_order_requestConfig* requestConfig() const {
    return m_RequestConfig ? &*m_RequestConfig : nullptr;
  }
  int conditionIndexId() const { return m_RequestConfig ? m_RequestConfig->requestId : -1; }
  int leftCount() const { return m_LeftCount; }
  int totalCount() const { return m_RequestConfig ? m_RequestConfig->count : 0; }
  int itemDefId() const { return m_ItemDefId; }
  int bigOrderScore() const { return m_RequestConfig ? m_RequestConfig->score : 0; }
  int bigOrderTotalScore() const;
  std::optional<EntityData> GetEntityData(int count) const;
  int GetScoreBySubmit(int count) const;
  int Submit(int count);

 private:
  std::optional<Bellmeadow::Config::Bm_coc_order_requestConfig> m_RequestConfig;
  int m_LeftCount = 0;
  int m_ItemDefId = -1;
};
using COCBigOrderRequestInfoPtr = std::shared_ptr<COCBigOrderRequestInfo>;

// One reward group: the offered rows and the member's choice among them.
class COCBigOrderBonusInfo {
 public:
  virtual ~COCBigOrderBonusInfo() = default;
  virtual void Init(int indexId, const std::vector<int>* bonusIndex);
  int bonusIndexId() const { return m_IndexId; }
  const std::vector<Bellmeadow::Config::Bm_coc_order_bonusConfig>& listBonusConfig() const { return m_ListBonus; }
  bool isValidBonus() const { return !m_ListBonus.empty(); }
  int selectedBonusIdx() const { return m_SelectedBonusIdx; }
  const Bellmeadow::Config::Bm_coc_order_bonusConfig* selectedBonus() const;
  int selectedBonusIndexId() const;
  std::optional<EntityData> bonusEntityData() const;
  void SelectBonus(int idx);
  void UnselectBonus() { m_SelectedBonusIdx = -1; }

 protected:
  int m_IndexId = 0;
  int m_SelectedBonusIdx = -1;
  std::vector<Bellmeadow::Config::Bm_coc_order_bonusConfig> m_ListBonus;
};
using COCBigOrderBonusInfoPtr = std::shared_ptr<COCBigOrderBonusInfo>;

class COCBigOrderBaseBonusInfo : public COCBigOrderBonusInfo {
 public:
  void Init(int baseBonusIdx, const std::vector<int>* bonusIndex) override;
  const Bellmeadow::Config::Bm_coc_order_bonus_baseConfig* baseBonusConfig() const {
    return m_BaseBonusConfig ? &*m_BaseBonusConfig : nullptr;
  }
  int score() const { return m_BaseBonusConfig ? m_BaseBonusConfig->scoreTotal : 0; }

 private:
  std::optional<Bellmeadow::Config::Bm_coc_order_bonus_baseConfig> m_BaseBonusConfig;
};

class COCBigOrderExBonusInfo : public COCBigOrderBonusInfo {
 public:
  void Init(int rank, const std::vector<int>* bonusIndex) override;
  const Bellmeadow::Config::Bm_coc_order_bonus_extraConfig* exBonusConfig() const {
    return m_ExBonusConfig ? &*m_ExBonusConfig : nullptr;
  }

 private:
  std::optional<Bellmeadow::Config::Bm_coc_order_bonus_extraConfig> m_ExBonusConfig;
};

class COCBigOrderPersonalBonusInfo {
 public:
  void Init(int index, bool hasGot);
  const Bellmeadow::Config::Bm_coc_order_bonus_personalConfig* personalBonusConfig() const {
    return m_Config ? &*m_Config : nullptr;
  }
  bool hasGot() const { return m_HasGot; }
  int bonusIndex() const { return m_Config ? m_Config->indexId : -1; }
  int scoreLimit() const { return m_Config ? m_Config->scoreTotal : 0; }
  int itemDefId() const { return m_EntityData ? m_EntityData->itemDefId : -1; }
  int count() const { return m_EntityData ? m_EntityData->count() : 0; }
  const std::optional<EntityData>& bonusEntityData() const { return m_EntityData; }
  void AcceptRewards() { m_HasGot = true; }

 private:
  std::optional<Bellmeadow::Config::Bm_coc_order_bonus_personalConfig> m_Config;
  bool m_HasGot = false;
  std::optional<EntityData> m_EntityData;
};
using COCBigOrderPersonalBonusInfoPtr = std::shared_ptr<COCBigOrderPersonalBonusInfo>;

// The rows of a table (none when it is not loaded).
template <class Row>
std::vector<Row> COCBigOrderRows() {
  using Bellmeadow::Config::ConfigManager;
  if (!ConfigManager::Exists()) return {};
  if (auto rows = ConfigManager::Instance()->FindTable<Row>()) return *rows;
  return {};
}
