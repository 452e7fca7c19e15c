// The guild hall on the map. Finished, it fetches the player's guild invitations: with some it
// is in the state Invite (a bubble with one icon per invitation; a tap walks through them as
// accept/decline dialogs), without any it is Idle and a tap opens the guild window. It also
// keeps the guild's day: at each midnight of the server's time zone it broadcasts
// "CocMissionEvent::DailyRef", once per midnight passed (several after a long pause).
#pragma once

#include <optional>
#include <vector>

#include "src/buildings/construction_ctrller2.h"
#include "src/guild/coc_model.h"
#include "src/guild/coc_view_util.h"

class MapBubbleTipUI;

// The guild's day: the next midnight of the server's time zone, told once per midnight passed.
struct COCDayTimer {
  std::int64_t next = -1;  // -1: off
  void Start(std::int64_t now);
  // Whether a midnight is due now; each call moves past at most one.
  bool Step(std::int64_t now);
};

class COCBuildingCtrller : public ConstructionCtrller2 {
 public:
  static constexpr int kSubType = 2894;
  struct COCState {
    static constexpr int Idle = 10, Invite = 11;
  };
  static constexpr const char* kInviteSpriteName = "cofc_icon_invitation";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Tick() override;
  // The base's moment, or the next midnight when that comes first.
  std::int64_t TickDue() const override;
  std::string OnClicked() override;
  std::string CellNote() const override;
  // The hall stands at one fixed depth wherever it is put, outside the depth sorting.
  static constexpr float kFixedZ = -13.699995f;
  bool UseNewDepth() const override { return false; }
  void ReDepth(const Grid& grid) override;

  // 8 (Finish) until the invitations arrived, then Idle or Invite; the base's state before.
  int cocState() const;
  std::int64_t nextRefreshTimeByDay() const { return m_DayTimer.next; }
  const std::optional<std::vector<COCInviteInfoPtr>>& invites() const { return m_ListInviteInfo; }

  // Tells the next midnight passed, once logged in.
  void __UpdateRefreshDayTimer();
  void StartDayTimer(std::int64_t now) { m_DayTimer.Start(now); }
  void __RequestInviteList(std::function<void()> callback, bool needLoading);
  void __ShowInvite();
  void __ConfirmInvite(const COCInviteInfoPtr& invite);
  void __CancelInvite(const COCInviteInfoPtr& invite);
  // The invitation dialog's text: the inviter and the guild name as written, never as markup.
  static std::string InviteText(const COCInviteInfo& invite, const std::string& pattern);
  std::string_view TypeName() const override { return "COCBuildingCtrller"; }

 protected:
  void OnFinish() override;

 private:
  bool OwnTown() const;
  void __ShowNewInviteBubble();
  void HideBubble();
  void PopFirstInvite();
  // The clickable outline takes the lock outline while locked and the finished one after.
  void ApplyOutline();
  void SetPressCallbacks(bool on);
  bool m_IsRequesting = false;
  COCDayTimer m_DayTimer;
  engine::Ref<MapBubbleTipUI> m_BubbleUI;
  std::optional<std::vector<COCInviteInfoPtr>> m_ListInviteInfo;
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
  COCListeners m_Listeners;
  COCListeners m_PressListeners;  // the other guild buildings' lock presses, while active
};

void RegisterGuildCtrllers();
