// The guild big-order building on the map. Finished, it keeps the cycle model of the current
// town (the object the guild facade caches) and the own guild model, and turns the phase into
// the states Advance (10), BigOrder (11) and Bonus (12). When the phase has run out it fetches
// again; a phase the server still reports after its end is put 120 seconds ahead, so the
// building asks again only then. A bubble tells of a new order (BigOrder) and of rewards to
// choose (Bonus), once per cycle until the window was opened; a tap opens the phase's window on
// fresh data. A finished guild order makes it fetch the next one and tell the open windows.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "src/buildings/construction_ctrller2.h"
#include "src/guild/coc_model.h"
#include "src/guild/coc_view_util.h"

class MapBubbleTipUI;

class COCBigOrderBuildingCtrller : public ConstructionCtrller2 {
 public:
  static constexpr int kSubType = 2897;
  struct COCBigOrderState {
    static constexpr int Advance = 10, BigOrder = 11, Bonus = 12;
  };
  static constexpr int ForceAddTimeForServerTimeError = 120;
  static constexpr const char* kCommitKey = "coc_bigorder_commit_key:";
  static constexpr const char* kBonusKey = "coc_bigorder_bonus_key:";
  static constexpr const char* kBigOrderBubbleSpriteName = "cofc_icon_bigorder";
  static constexpr const char* kBigOrderBubbleBonusSpriteName = "cofc_icon_bigorder_bonus";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Tick() override;
  std::int64_t TickDue() const override;
  std::string OnClicked() override;
  std::string CellNote() const override;
  std::string_view TypeName() const override { return "COCBigOrderBuildingCtrller"; }
  // The board stands at one fixed depth wherever it is put, outside the depth sorting, and in
  // front of the other things of its cell.
  static constexpr float kFixedZ = -13.799995f;
  static constexpr int kPriority = 10100;
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;
  int priority() const override { return kPriority; }
  // While locked the board stands for the whole guild block: its cells are the lock rectangle's
  // (when the block's rows are in the tables), its own once unlocked.
  Grid sGrid() const override;
  Grid eGrid() const override;
  void RefreshState() override;
  // The block of the guild hall, the board and the gift house: from the anchors of their ground
  // rows and the areas of their building rows; none when a row is missing.
  struct LockRect {
    Grid start, end;
  };
  static std::optional<LockRect> GuildBlockRect(int ownWidth, int ownHeight);
  const std::optional<LockRect>& lockRect() const { return m_SpecialLockRect; }

  // The base's state unless finished with a cycle in phase 1 to 3: then phase + 9.
  int bigOrderState() const;
  COCBigOrderInfo* bigOrderInfo() const { return LiveBigOrder(); }
  bool isRequesting() const { return m_IsRequesting; }
  bool canUpdatePhase() const { return m_CanUpdatePhase; }
  bool bigOrderBubbleShown() const { return m_BigOrderBubbleShown; }
  bool bonusBubbleShown() const { return m_BonusBubbleShown; }

  // A callback with a name waits once: a second request with the same name (a quick second tap)
  // replaces the first instead of running it twice.
  void __RequestBigOrderInfo(std::function<void()> callback, bool forceRefresh, bool needLoading,
                             const std::string& once = "");
  // Each frame: a fetch once the phase has run out, one at a time.
  void __UpdatePhaseCountdown();
  void __OnResetNetworkStatusEvent();
  std::string __bigOrderCommitEndTimeKey() const;
  std::string __bigOrderBonusEndTimeKey() const;
  int __ReadBigOrderCommitEndTime() const;
  int __ReadBigOrderBonusEndTime() const;

 protected:
  void OnFinish() override;
  // The lock picture: with the special lock, the guild block's own lock art.
  void OnInitStateResourceData() override;

 private:
  bool OwnTown() const;
  void __ChangeToCurrentState(bool reenter);
  void __OnPhaseStart(int state);
  void __BroadcastRefreshBigOrder();
  void __RequestBigOrderClickHandle();
  void __ShowBigOrderBubble();
  void __HideBigOrderBubble();
  void __ShowBigOrderBonusBubble();
  void __HideBigOrderBonusBubble();
  void __OpenAdvanceUI();
  void __OpenBigOrderUI();
  void __OpenBonusUI();
  MapBubbleTipUI* TakeBubble(engine::Ref<MapBubbleTipUI>& slot);
  void ShowBubble(engine::Ref<MapBubbleTipUI>& slot, const char* sprite, std::function<void()> onClick);

  COCInfo* m_COCInfo = nullptr;
  // The cycle model the guild helper held at the last answer; read through LiveBigOrder().
  COCBigOrderInfo* LiveBigOrder() const;
  COCBigOrderInfo* m_BigOrderInfo = nullptr;
  engine::Ref<MapBubbleTipUI> m_BigOrderBubble, m_BigOrderBonusBubble;
  bool m_BigOrderBubbleShown = false, m_BonusBubbleShown = false;
  bool m_IsRequesting = false;
  bool m_CanUpdatePhase = true;
  std::vector<std::pair<std::string, std::function<void()>>> m_RequestSuccess;  // name ("" none), callback
  int m_EnteredState = -1;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
  COCListeners m_Listeners, m_ActiveListeners;
  std::optional<LockRect> m_SpecialLockRect;
};

void RegisterBigOrderCtrller();
