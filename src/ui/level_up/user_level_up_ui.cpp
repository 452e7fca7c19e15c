/*
 * Fills both level-up windows from one list of level records and hands out the rewards of the
 * levels gained. OpenPreview turns the open parameters into m_ListUserLevelUpInfo, which the
 * captions, the rows and GetRewards then read, so it has to run before any of them. The reward
 * window is reached through AddPopopEvent: a listener and a popup queue entry share the key
 * kEvent, the listener opens the window, and onClose releases that same key a frame later. Player
 * input is switched off by the listener and back on at the end of OnOpen.
 */
#include "src/ui/level_up/user_level_up_ui.h"

#include <memory>

#include "engine/ui/event_listener.h"
#include "engine/ui/panel.h"
#include "src/core/defer.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/data/user_level_up_window_data.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/tips/drag_drop_extend_tip.h"
#include "src/ui/tips/item_info_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/widgets/screen_placement.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// The pointer form of any_cast gives null on a type mismatch, so a missing argument and one that
// is not exactly an int both end in the fallback; a long or a float is not converted.
int IntArg(const Values& param, std::size_t i, int fallback) {
  if (i >= param.size()) return fallback;
  if (const int* v = std::any_cast<int>(&param[i])) return *v;
  return fallback;
}

void StopScissorsAndClose(std::initializer_list<const char*> windows) {
  if (Messenger::HasEvent(ScissorUIItemEvent::StopDrag)) Messenger::Broadcast(ScissorUIItemEvent::StopDrag);
  for (const char* name : windows)
    if (UIModule::Instance().IsOpen(name)) UIModule::Instance().CloseWindow(name);
}

// A named function, so repeated level-ups register the tutorial's step only once.
void RunGuideLevelUp() {
  if (UserLevelUpRewardUI::GuideHandleLevelUp) UserLevelUpRewardUI::GuideHandleLevelUp();
}

void SetPanelDepth(engine::ui::ScrollView* sv, int depth, int sortingOrder) {
  if (!sv) return;
  if (auto* panel = sv->object().GetComponent<engine::ui::Panel>()) {
    panel->SetDepth(depth);
    panel->sortingOrder = sortingOrder;
  }
}

// Sizes the grid first, then draws each cell with its index, then resets the scroll position once
// the new cells are in place. The draw functions use the index on their own vector without a range
// check, so count has to be that vector's size.
void FillRow(engine::ui::Grid* grid, const engine::assets::TemplatePtr& cell, engine::ui::ScrollView* sv, int count,
             const std::function<void(engine::Object*, int)>& draw) {
  if (!grid || !cell) return;
  auto cells = Utility::ResizeByTemplate(grid, *cell, count, true, true);
  if (!cells) return;
  for (std::size_t i = 0; i < cells->size(); ++i) draw(&(*cells)[i]->object(), static_cast<int>(i));
  if (sv) sv->ResetPosition();
}
}  // namespace

// A failed load keeps whatever the slot held before. If that was nothing, FillRow later skips the
// row and the rest of the window still opens.
void UserLevelUpTipUI::SetCellTemplate(engine::assets::TemplatePtr& slot, const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  if (!loaded) {
    Fail("cell template " + path + ": " + loaded.error());
    return;
  }
  slot = *loaded;
}

const char* UserLevelUpTipUI::WindowNameOf() const { return WindowName::UserLevelUpTip; }

void UserLevelUpTipUI::InitPanel() {
  UIBasePanel::InitPanel();
  if (engine::Object* ok = m_BtnOk.get()) {
    engine::Ref<UserLevelUpTipUI> self(this);
    // The handler holds a Ref and tests it at the tap, because the window may be gone by then.
    // WindowNameOf is virtual, so this one handler closes the reward window too when that class
    // inherits it.
    engine::ui::EventListener::Get(ok)->onClick.Add([self](engine::Object*) {
      if (UserLevelUpTipUI* me = self.get()) UIModule::Instance().CloseWindow(me->WindowNameOf());
    });
  }
}

void UserLevelUpTipUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  OpenPreview(param);
}

// With {5, 4} the records are asked for as (5, 4), with {5} alone as (5, -1). The list is fetched
// before the refresh calls since they all draw from it.
void UserLevelUpTipUI::OpenPreview(const Values& param) {
  int newLevel = IntArg(param, 0, -1);
  int oldLevel = param.size() >= 2 ? IntArg(param, 1, -1) : -1;
  m_ListUserLevelUpInfo = UserLevelUpProxy::Instance().GetRangeUserLevelUpInfo(newLevel, oldLevel);
  StopScissorsAndClose({WindowName::ThingFactoryUI});
  _RefreshTitle();
  _RefreshTip();
  _RefreshRewards();
  _RefreshUnlock();
  _RefreshBtnOk();
  UIDragDropRoot::OnDestroyByClickOtherUI();
}

void UserLevelUpTipUI::_RefreshTitle() {
  if (auto* l = m_LBTitle.get()) l->SetText(UIText::GetTextByConfigId("nextlevel_title"));
}

void UserLevelUpTipUI::_RefreshTip() {
  if (auto* l = m_LBLevel.get()) l->SetText(UserLevelUpWindowData::LevelSentence(m_ListUserLevelUpInfo));
}

void UserLevelUpTipUI::_RefreshBtnOk() {
  if (auto* l = m_LBBtnOk.get()) l->SetText(UIText::GetTextByConfigId("levelup_button"));
}

std::vector<UserLevelUpUnlockItem> UserLevelUpTipUI::_GetListUnlock() {
  return UserLevelUpWindowData::GetListUnlock(m_ListUserLevelUpInfo);
}

void UserLevelUpTipUI::_RefreshRewards() {
  // Without records the row is left as it was and not emptied. With records, _GetListRewards
  // returns an empty list unless a subclass overrides it, so the row is sized for 0 cells.
  if (m_ListUserLevelUpInfo.empty()) return;
  std::vector<EntityData> rewards = _GetListRewards();
  FillRow(m_GridRewards.get(), m_GridRewardsTemplate, m_SVRewards.get(), static_cast<int>(rewards.size()),
          [&](engine::Object* cell, int i) {
            const EntityData& e = rewards[static_cast<std::size_t>(i)];
            _RefreshRewardsItem(cell, e.itemDefId, e.count());
          });
}

void UserLevelUpTipUI::_RefreshUnlock() {
  if (m_ListUserLevelUpInfo.empty()) return;
  std::vector<UserLevelUpUnlockItem> unlocks = _GetListUnlock();
  FillRow(m_GridUnlock.get(), m_GridUnlockTemplate, m_SVUnlock.get(), static_cast<int>(unlocks.size()),
          [&](engine::Object* cell, int i) {
            const UserLevelUpUnlockItem& u = unlocks[static_cast<std::size_t>(i)];
            _RefreshUnlockItem(cell, u.itemDefId, u.count, u.isNew);
          });
}

void UserLevelUpTipUI::_RefreshRewardsItem(engine::Object* cell, int itemDefId, int count) {
  if (!cell) return;
  // A count of 1 or more uses the plus format; 0 or a negative count gets a single space, so no
  // number shows.
  GameObjectExtends::RefreshItemIconUI(cell, itemDefId, count, -1, count >= 1 ? "+{0}" : " ",
                                       true, false);
  if (engine::Transform* mark = cell->transform().Find("new_mark")) mark->object().SetActive(false);
}

void UserLevelUpTipUI::_RefreshUnlockItem(engine::Object* cell, int iconId, int count, bool isNew) {
  if (!cell) return;
  GameObjectExtends::RefreshItemIconUI(cell, iconId, count, -1, count >= 1 ? "+{0}" : " ",
                                       true, false);
  if (engine::Transform* icon = cell->transform().Find("item_icon"))
    ItemInfoTipHelper::Instance()->BindTarget(&icon->object(), iconId, engine::Vec3{0, 100, 0}, true);
  // Written for both states, so a cell drawn before as new does not keep its mark.
  if (engine::Transform* mark = cell->transform().Find("new_mark")) mark->object().SetActive(isNew);
}

void UserLevelUpTipUI::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  auto* own = object().GetComponent<engine::ui::Panel>();
  // Read after the base call, so a sorting order set there is taken into account. Both rows get
  // the same order, one above the window's own, and differ in depth: a baseDepth of 10 gives 11
  // for rewards and 12 for unlocks.
  int order = (own ? own->sortingOrder : 0) + 1;
  SetPanelDepth(m_SVRewards.get(), baseDepth + 1, order);
  SetPanelDepth(m_SVUnlock.get(), baseDepth + 2, order);
}

const char* UserLevelUpRewardUI::WindowNameOf() const { return WindowName::UserLevelUpRewards; }

void UserLevelUpRewardUI::AddPopopEvent(const UserExpChangedData& changedData) {
  // The listener has to name itself to leave the event, so it captures the shared holder that
  // stores it. That makes a cycle which only the reset at its end breaks; nothing captured may be
  // used after that reset. The levels are copied out because changedData is only a reference.
  auto holder = std::make_shared<CallbackDelegate>();
  int newLevel = changedData.newLevel, oldLevel = changedData.oldLevel;
  // One shot: the listener leaves the event before it opens the window.
  *holder = CallbackDelegate([holder, newLevel, oldLevel](const std::string&, const Values&) {
    if (Messenger::HasEvent(kEvent)) Messenger::RemoveListener(kEvent, *holder);
    Utility::DisablePlayerInput();
    UIModule::Instance()
        .GetWindow(WindowName::UserLevelUpRewards)
        .SetPanelMode(PanelMode::Cover, false, true)
        .Open({newLevel, oldLevel});
    *holder = CallbackDelegate();  // drops the self-reference
  });
  // The listener is registered before the queue entry, so it is already there should the queue
  // raise the event at once.
  Messenger::AddListener(kEvent, *holder);
  PopupProxy::Instance().AddPopUpEvent(kEvent, kEvent, static_cast<int>(PopupPriority::UserLevelUp));
}

// Each opening applies the rewards, so the window must be opened once per level change. The base
// OnOpen has to come before GetRewards, as it fills the record list. The click mask is up from the
// start and drops only after the rewards are applied.
void UserLevelUpRewardUI::OnOpen(const Values& param) {
  m_IsClosed = false;
  StopScissorsAndClose({WindowName::ThingFactoryUI, WindowName::TrainStationPanel});
  if (engine::Object* mask = m_ClickMask.get()) mask->SetActive(true);
  if (auto* s = m_SpriteMask.get()) s->SetAlpha(1);
  if (engine::Object* root = m_GOUIRoot.get()) root->SetActive(true);
  UserLevelUpTipUI::OnOpen(param);
  // Iterates over a copy, so a handler may add or remove OnPop entries without breaking the loop.
  for (const auto& handler : std::vector<std::function<void()>>(OnPop))
    if (handler) handler();
  SoundFX::Instance()->PlayFx(Sound::Sound_LevelUp_01, nullptr, 1);
  struct Burst {
    float rotZ;
    engine::Vec3 offset;
    float scale, delay;
  };
  // The entries are not in playing order: the middle, largest burst has no delay, the left one
  // follows at 1.0 and the right one at 1.3.
  static constexpr Burst kBursts[] = {{0, {-255, -25, -342}, 0.15625f, 1.0f},
                                      {-11.63f, {0, 118, 342}, 0.28125f, 0.0f},
                                      {-25, {203, 32, -342}, 0.203125f, 1.3f}};
  for (const Burst& b : kBursts)
    EFX::Instance()->Attach(FX::EF_dengjitisheng, &transform(), engine::Quat::Euler({0, 0, b.rotZ}), b.offset, 5,
                            engine::Vec3{b.scale, b.scale, b.scale}, true, b.delay);
  if (GuideCloseAnyPopUI) GuideCloseAnyPopUI();
  GetRewards();
  if (engine::Object* mask = m_ClickMask.get()) mask->SetActive(false);
  Utility::EnablePlayerInput();
}

void UserLevelUpRewardUI::GetRewards() {
  if (m_ListUserLevelUpInfo.empty()) return;
  UserLevelUpWindowData::GetRewards(m_ListUserLevelUpInfo, GameObjectExtends::GetScreenPosition(&object()));
}

// The flag lets the closing steps run once per opening; a second call returns at once until OnOpen
// clears it.
void UserLevelUpRewardUI::onClose() {
  if (m_IsClosed) return;
  m_IsClosed = true;
  UserLevelUpTipUI::onClose();
  // Captures nothing from the window, so it can run after the window object is gone. The flower
  // panel, the activity popups and the tutorial callback are all handed over before kEvent is
  // closed, so the queue knows about them when it moves on to its next entry.
  Defer::Frames(1, [] {
    PopupProxy::Instance().AddPopUpPanel(WindowName::TheNewFlowerPanel, static_cast<int>(PopupPriority::TheNewFlowerPanel));
    if (OnUserLevelUpActivities) OnUserLevelUpActivities();
    PopupProxy::Instance().SetFinished(PopupProxy::Finished(&RunGuideLevelUp), true);
    PopupProxy::Instance().CloseWindow(kEvent);
  });
}
