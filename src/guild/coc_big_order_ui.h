// The big order's windows: the order of the BigOrder phase with its count picker and score bar
// ("COCBigOrderUI", COCFloatSubmitUI, COCBigOrderProgressUI), the wait of the Advance phase
// ("COCBigOrderAdvanceUI"), the Bonus phase's overview ("COCBigOrderBonusUI"), the choice of
// the ranking rewards ("COCBigOrderGetBonusUI"), the personal milestones
// ("COCBigOrderPersonalScoreRewardsUI") and the member leaderboard
// ("COCBigOrderMemberLeaderboardUI"). Each reward window opens by its class name with its
// OpenParam as the only argument; Close acts only on an open window.
#pragma once

#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/guild/coc_model.h"
#include "src/guild/coc_view_util.h"
#include "src/ui/widgets/ui_select_with_arrow.h"
#include "src/ui/window/ui_base_panel.h"

// The score bar's geometry: score 0 at the marker's width, the first milestone at a share of the
// rest of the width; past the middle the marker stays and the track scrolls under it.
struct COCBigOrderBarGeometry {
  float moveWidth = 0, startPosOffset = 0, firstMilestorePosPercent = 0.6f, pixelProgressScale = 1;
  // The scale for a first milestone; a milestone of 0 or less keeps the scale (the marker then
  // starts at the track's start).
  void SetFirstMilestone(int value);
  struct Placement {
    float trackX, markerX, offset, uvX;
  };
  Placement Place(float score) const;
};

class COCBigOrderProgressUI : public engine::Component {
 public:
  engine::Ref<engine::Object> m_TexBackground, m_GOCurrProgress, m_LBCurrProgress, m_GOMilestoreRoot;
  float m_MoveSpeed = 1;

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void SetDepth(int depth);
  void SetMilestores(const std::vector<int>& milestores);
  void SetProgress(float progress, bool withAnim);
  void StopProgressAnim();
  float GetProgress() const { return m_CurrProgress; }
  const COCBigOrderBarGeometry& geometry() const { return m_Geometry; }
  std::string_view TypeName() const override { return "COCBigOrderProgressUI"; }

 private:
  void Draw(float p);
  COCBigOrderBarGeometry m_Geometry;
  float m_CurrProgress = 0, m_DstProgress = 0;
  bool m_Moving = false;
  // Counts the moves started: a move's sound stop, put off, leaves a later move's sound on.
  std::shared_ptr<int> m_MoveCount = std::make_shared<int>(0);
  std::vector<std::pair<engine::Ref<engine::Object>, int>> m_ListMilestore;
};

class COCFloatSubmitUI : public engine::Component {
 public:
  engine::Ref<engine::Object> m_SourceRoot, m_PosRoot, m_PanelPos, m_SpriteItem, m_LBItemCount, m_BtnClose;
  engine::Ref<UISelectWithArrowInt> m_SelectUI;
  std::function<void(int)> hideCallback;

  void Awake() override;
  void Show(engine::Object* target, int itemDefId, int maxCount);
  int Submit();
  void Hide();
  void SetDepth(int depth);
  int itemDefId() const { return m_ItemDefId; }
  std::string_view TypeName() const override { return "COCFloatSubmitUI"; }

 private:
  void ResetToSourceRoot();
  int m_ItemDefId = -1;
};

class COCBigOrderUI : public UIBasePanel {
 public:
  struct OpenParam {};
  static void Open(const OpenParam& param = {});
  static void Close();
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Update() override;
  void OnDisable() override;
  void __Refresh(bool forceRequest);
  void __OnBtnSubmitClicked(engine::Object* row, engine::Object* submitRoot, COCBigOrderRequestInfoPtr condition);
  std::string_view TypeName() const override { return "COCBigOrderUI"; }

 private:
  void __RefreshTitle();
  void __RefreshConditionsUI(bool resetPosition);
  void __RefreshConditionItem(engine::Object* row, const COCBigOrderRequestInfoPtr& condition);
  void __RefreshProgressUI(bool withAnim);
  void __RefreshMyBigOrderPoints();
  void __Submit(engine::Object* row, engine::Object* submitRoot, COCBigOrderRequestInfoPtr condition, int count);
  COCBigOrderProgressUI* progress() const;
  COCFloatSubmitUI* picker() const;
  COCInfo* m_COCInfo = nullptr;
  COCBigOrderInfo* m_BigOrderInfo = nullptr;
  COCMemberInfoPtr m_MyMemberInfo;
  std::map<int, bool> m_DicIsSubmitState;
  COCListeners m_Listeners;
};

class COCBigOrderAdvanceUI : public UIBasePanel {
 public:
  struct OpenParam {};
  static void Open(const OpenParam& param = {});
  static void Close();
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Update() override;
  std::string_view TypeName() const override { return "COCBigOrderAdvanceUI"; }

 private:
  void __RefreshLeftTime();
  COCBigOrderInfo* m_COCBigOrderInfo = nullptr;
};

class COCBigOrderBonusUI : public UIBasePanel {
 public:
  struct OpenParam {};
  static void Open(const OpenParam& param = {});
  static void Close();
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void Update() override;
  std::string_view TypeName() const override { return "COCBigOrderBonusUI"; }

 private:
  void RefreshCOCScore();
  COCInfo* m_COCInfo = nullptr;
  COCMemberInfoPtr m_COCMemberInfo;
  COCBigOrderInfo* m_BigOrderInfo = nullptr;
};

class COCBigOrderGetBonusUI : public UIBasePanel {
 public:
  struct OpenParam {
    COCInfo* cocInfo = nullptr;
    COCMemberInfoPtr memberInfo;
    std::function<void()> closeCallback;
  };
  static void Open(const OpenParam& param);
  static void Close();
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  // The rows: R rank groups, then the tier groups and one row for the next tier when the table
  // has one; a group pointer is null for that missing group.
  struct RowLayout {
    COCBigOrderBonusInfo* group;
    bool rank;
    int tierPosition;
  };
  static std::vector<RowLayout> Layout(const COCMemberInfo& member);
  static std::string TierIcon(int tierPosition, bool missing);
  std::string_view TypeName() const override { return "COCBigOrderGetBonusUI"; }

 private:
  void DoClose();
  void BuildRows();
  void RefreshClaimButton();
  void RefreshSlot(int slot, bool locked, const std::optional<EntityData>& item);
  void OnClaim();
  void OnReroll();
  COCInfo* m_COCInfo = nullptr;
  COCMemberInfoPtr m_MemberInfo;
  std::function<void()> m_CloseCallback;
  bool m_IsShown = false;
};

class COCBigOrderPersonalScoreRewardsUI : public UIBasePanel {
 public:
  struct OpenParam {
    COCMemberInfoPtr memberInfo;
    std::function<void()> closeCallback;
  };
  static void Open(const OpenParam& param);
  static void Close();
  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void OnDestroy() override;
  // How a milestone the server has granted is applied locally: past a full depot (the default
  // options would drop it there while it counts as received), flying from `from`.
  static EntityParam GrantedRewardParam(const engine::Vec3& from);
  // Unreceived before received, reached before unreached, smaller score first.
  static void SortByDisplayOrder(std::vector<COCBigOrderPersonalBonusInfoPtr>& list, int points);
  std::string_view TypeName() const override { return "COCBigOrderPersonalScoreRewardsUI"; }

 private:
  void RefreshRows(bool resetPosition);
  void UpdateClickState();
  void Claim(COCBigOrderPersonalBonusInfoPtr m, engine::Object* row);
  COCMemberInfoPtr m_MemberInfo;
  bool m_CanGetRewards = true;
  COCListeners m_Listeners;
};

class COCBigOrderMemberLeaderboardUI : public UIBasePanel {
 public:
  struct OpenParam {
    COCInfo* cocInfo = nullptr;
  };
  static void Open(const OpenParam& param);
  static void Close();
  void OnOpen(const Values& param) override;
  // A tap on a member's head: nothing for the own row, a dialog without a record, else the visit.
  static void VisitMember(int userId);
  std::string_view TypeName() const override { return "COCBigOrderMemberLeaderboardUI"; }

 private:
  COCInfo* m_COCInfo = nullptr;
};

void InstallBigOrderWindows();
