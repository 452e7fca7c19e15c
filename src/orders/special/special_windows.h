// The special building's windows: its order ("ConstructionOrderUI", with the waiting view, the
// limit reset and the friendship rewards view), the cooldown skip pop-up
// ("ConstructionOrderRefreshUI") and the standalone friendship rewards ("ConstructionFriendlyRewardsUI").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "src/orders/board/order_vo.h"
#include "src/orders/special/functional_building_proxy.h"
#include "src/ui/window/ui_base_panel.h"

class FunctionalBuildingCtrller2;

// The friendship points bar as text: "Lv n  points/next".
std::string FriendshipBarText(const FunctionalBuildingFriendlyProgress& p);

// One segment of the friendship points bar: its filled sprite shows the rate (0 to 1).
class FriendlyPointItemUI : public engine::Component {
 public:
  float Rate() const { return m_Rate; }
  void SetRate(float rate);
  std::string_view TypeName() const override { return "FriendlyPointItemUI"; }

 private:
  float m_Rate = 0;
};

// The segmented bar under `bar` ("Grid/children_N"): one segment per friendship level, the levels
// reached full, the current one filled to its share of points, the rest empty. Nothing without a
// progress.
void RefreshFriendlyPoints(engine::Object* bar, const FunctionalBuildingFriendlyProgress* progress);

// Item cells of a grid ("children_N" with "item_icon" and "Label"), one per entity; cells beyond
// the list hide. Needs show the stock against the need (the stock red while short), rewards "xN",
// extra drops "0~N". The icons get the item's tooltip.
enum class ItemCellKind { Need, Reward, Possibility };
void FillItemCells(engine::Object* grid, const std::vector<EntityData>& entities, ItemCellKind kind);
// Claims the current level's rewards of a building; done(true) once granted.
void ClaimFriendshipLevel(const std::shared_ptr<FunctionalBuildingInfo>& info, std::function<void(bool)> done);

class ConstructionOrderUI : public UIBasePanel {
 public:
  static inline int ms_CurrentBuildingDefId = -1;
  std::shared_ptr<FunctionalBuildingInfo> m_Info;
  engine::Ref<FunctionalBuildingCtrller2> m_Ctrl;
  bool showRewards = false;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Update() override;
  void Refresh();
  // Buys what is missing, or checks stock and depot room and asks before the last of a flower,
  // then sends the delivery.
  void Deliver();
  void SendDeliver();
  void TearOff();
  void ResetLimit();
  void Claim();
  // Asks for the reward of the last good delivery (again after a failure).
  void Collect();
  bool HasPendingCollect() const { return pending_.has_value(); }
  // The friendship tip: the points of this and the next level and the next level's rewards;
  // its buttons open and collapse it, and at the top level it stays collapsed.
  void ShowFriendTip();
  void HideFriendTip();
  void CheckShowButtonValid();
  bool friendTipShown() const { return m_IsShow; }
  std::string_view TypeName() const override { return "ConstructionOrderUI"; }

 private:
  // A delivered order whose reward is still to collect: its board and slot, and the next order.
  struct Pending {
    int board = 0, slot = 0;
    Vo::Order next;
  };
  std::optional<Pending> pending_;
  std::int64_t shownSecond_ = 0;
  bool m_IsShow = false;
};

// The texture name of a friendship level's NPC picture: "npc_head_<resource>" (the art's).
std::string NpcPicturePath(int resource);

class ConstructionOrderRefreshUI : public UIBasePanel {
 public:
  std::shared_ptr<FunctionalBuildingInfo> m_Info;
  engine::Ref<FunctionalBuildingCtrller2> m_Ctrl;
  bool m_HasClickButtonCost = false;
  float m_CostTipHideTime = -1;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Update() override;
  void Pay();
  int Price() const;
  // Moves the body next to a screen point (the tap that opened the pop-up).
  void PlaceNear(engine::Vec3 screen);
  std::string_view TypeName() const override { return "ConstructionOrderRefreshUI"; }
};

class ConstructionFriendlyRewardsUI : public UIBasePanel {
 public:
  std::shared_ptr<FunctionalBuildingInfo> m_Info;
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Refresh();
  std::string_view TypeName() const override { return "ConstructionFriendlyRewardsUI"; }
};

void InstallSpecialWindows();
