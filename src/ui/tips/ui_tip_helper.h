// Tooltips bound to target widgets: at most one tip per target, any number of targets. A tip is
// made from its template under the shared parent "ItemInfoTipHelper", placed beside the target
// on the first side where it fits on screen (up, right, left, else the side away from the
// screen's nearer edge), shows the arrow of that side under its "dir" child, and is destroyed
// when hidden: explicitly, when its target is disabled, when the target's window closes, when
// another tip closes the others, or (stay tips) 1.5 real seconds after the pointer let go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/ui/geometry.h"
#include "src/core/heart_beat.h"
#include "src/core/singleton.h"
#include "src/ui/tips/item_info_tip_ui.h"

class UIItemTooltipListener;

class UITipData {
 public:
  engine::Ref<engine::Object> mBindTarget;
  engine::assets::TemplatePtr mTipPrefab;
  engine::Vec2 mLocalScreenOffset{};
  bool mbCloseOthers = false;
  bool mbStayWhenOnTip = false;
  bool mbHoveTip = false;
  bool mbNeedFix = true;
  engine::Ref<engine::Object> TipObject;
  bool TimeoutClose = true;

  engine::Object* BindTarget() const { return mBindTarget.get(); }
  bool bStayWhenOnTip() const { return mbStayWhenOnTip; }
  bool bHoverTip() const { return mbHoveTip; }

  UITipData& SetBindTargetInfo(engine::Object* bindTarget, engine::Vec2 offset, engine::assets::TemplatePtr tipPrefab);
  UITipData& SetTipAttribute(bool bCloseOthers, bool bStayWhenOnTip);
  void Init();
  void DestroyMe();
  void ListenToHover();
  void StartCloseTimer();
  void EndCloseTimer();
  void HeartBeatCallBack(int firecount, const Values* param);
  void OnPress() { mbHoveTip = true; }
  void onRelease();
  HeartBeatDelegate TimerDelegate() { return HeartBeatDelegate::Bind(this, &UITipData::HeartBeatCallBack); }
};

class UITipHelper : public SingletonProvider<UITipHelper> {
 public:
  static constexpr float kGraceSeconds = 1.5f;
  using TipType = ::TipType;
  // The offset a listener gets when none is given.
  static inline engine::Vec2 ItemOffset{0, 60};
  // One-shot: the next SetItemTip or item tip show checks the unlock condition, then it resets.
  static inline bool checkUnlock = false;

  UITipHelper();

  // Null for a null template or target. A target that already has a tip gets its record back
  // unchanged (its grace timer stopped).
  UITipData* ShowTip(engine::Object* bindTarget, engine::Vec2 localScreenOffset, engine::assets::TemplatePtr tipPrefab,
                     bool bCloseOthers, bool bStayWhenOnTip, bool bNeedFix);
  void HideTip(engine::Object* bindTarget, bool bImmediately, bool bDirectTarget);
  void HideAllTips();
  bool HasTip(engine::Object* target) const;
  UITipData* GetTipByBindObject(engine::Object* bindTarget, bool bCreateNew);
  std::vector<UITipData*> GetAllTipsByParent(engine::Object* bindParent) const;
  void ShowTipImp(UITipData& data);
  void HideTipImp(UITipData* data);

  // Item tips (one at a time): Count uses its own template, Go the go tip, the others the
  // normal one. Nothing for a null target, an id below 1 or an item without a record.
  void ShowItemTip(engine::Object* bindTarget, int itemId) { ShowItemTip(TipType::Normal, bindTarget, itemId, {}); }
  void ShowItemTip(TipType tipType, engine::Object* bindTarget, int itemId, engine::Vec2 localScreenOffset = {});
  // The one go tip, under the UI root; not a tip of this framework (HideTip leaves it).
  void ShowItemGoTip(engine::Object* bindTarget, int itemId, engine::Vec2 offset = {});
  // Puts (or reuses) the widget's listener; a Go listener for an item without a source link
  // becomes Normal. Null for a null target.
  UIItemTooltipListener* SetItemTip(engine::Object* target, int itemDefId) {
    return SetItemTip(TipType::Normal, target, itemDefId, ItemOffset);
  }
  UIItemTooltipListener* SetItemTip(TipType tipType, engine::Object* target, int itemDefId) {
    return SetItemTip(tipType, target, itemDefId, ItemOffset);
  }
  UIItemTooltipListener* SetItemTip(TipType tipType, engine::Object* target, int itemDefId, engine::Vec2 posOffset);
  // The storage-full tip at its template's place on the shared tip parent; null without template.
  UITipData* ShowStorageFullTip();

  // The shared parent of the tips ("ItemInfoTipHelper"), made under the UI root when none is there;
  // null while there is no UI root.
  engine::Object* TipParent();
  static constexpr const char* kTipParentName = "ItemInfoTipHelper";
  const std::vector<std::shared_ptr<UITipData>>& Tips() const { return tips_; }
  std::size_t PoolSize() const { return pool_.size(); }

  // Placement of tip ui beside target; each answers whether the tip lies wholly on screen.
  static bool SetUpPosition(engine::Transform& ui, engine::Transform& target, float space = 0);
  static bool SetDownPosition(engine::Transform& ui, engine::Transform& target, float space = 0);
  static bool SetRightPosition(engine::Transform& ui, engine::Transform& target, float space = 0);
  static bool SetLeftPosition(engine::Transform& ui, engine::Transform& target, float space = 0);
  // "right" for a target in the left half of the screen, else "left"; then moved into the
  // screen (across, then up or down).
  static std::string AutoPosition(engine::Transform& ui, engine::Transform& target, float space);
  static bool BoundsInScreen(engine::Transform& t, const engine::ui::Bounds& bounds);
  // Gives tip a panel of its own (kept when it has one) one above the highest active panel of the
  // window holding target (its object just under the UI root), so the tip draws over that
  // window; without a target the tip keeps its depth.
  static void RaiseAbove(engine::Object& tip, const engine::Object* target);

 private:
  engine::assets::TemplatePtr ItemTemplate(engine::assets::TemplatePtr& cache, const char* path);

  engine::Ref<engine::Object> root_;
  engine::assets::TemplatePtr m_ItemTipPrefab, m_ItemCountTipPrefab, m_ItemGoTipPrefab, m_StorageTipPrefab;
  std::vector<std::shared_ptr<UITipData>> tips_;
  std::vector<std::shared_ptr<UITipData>> pool_;
};
