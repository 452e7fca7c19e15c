// The guild's gift house on the map. It owns the player's gift model and keeps it fresh: when it
// is finished, when the player joins a guild, when the bubble poll announces a gift and every
// 300 seconds. While donated units wait it is in the state GetGift with a bubble of one icon per
// unit (a tap on the bubble collects them); otherwise, in a guild, Idle. A tap on the house
// fetches first, then collects (GetGift) or opens "COCGiftUI" (Idle).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "src/buildings/construction_ctrller2.h"
#include "src/guild/coc_gift_info.h"
#include "src/guild/coc_view_util.h"

class MapBubbleTipUI;

class COCGiftBuildingCtrller : public ConstructionCtrller2 {
 public:
  static constexpr int kSubType = 2896;
  static constexpr int kBuildingDefId = 28960001;
  struct COCGiftState {
    static constexpr int Idle = 10, GetGift = 11;
  };

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Tick() override;
  std::int64_t TickDue() const override;
  std::string OnClicked() override;
  std::string CellNote() const override;

  // The base's state until the model has an own member; then Idle or GetGift.
  int giftState() const;
  COCGiftInfo& giftInfo() { return m_GiftInfo; }
  void UpdateGetGiftState();
  void __RequestGiftInfo(std::function<void()> callback, bool showLoading);
  void __GetGift();
  // The donors as the dialog shows them: each name without its quotes, as written, ", " between.
  static std::string DonorText(const std::vector<std::string>& donors);
  std::string_view TypeName() const override { return "COCGiftBuildingCtrller"; }
  // The house stands at one fixed depth wherever it is put, outside the depth sorting.
  static constexpr float kFixedZ = -13.899996f;
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;

  int m_NextUpdateDelta = 300;

 protected:
  void OnFinish() override;
  // Locked, the house shows nothing of its own: the big-order board draws the guild block's lock.
  void OnInitStateResourceData() override;

 private:
  bool OwnTown() const;
  void HideBubble();
  COCGiftInfo m_GiftInfo;
  engine::Ref<MapBubbleTipUI> m_BubbleUI;
  std::int64_t m_NextUpdateGiftInfoTime = -1;
  bool m_IsRequesting = false;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
  COCListeners m_Listeners;
  COCListeners m_PressListeners;  // the locked guild buildings' presses, while active
};

void RegisterGiftCtrllers();
