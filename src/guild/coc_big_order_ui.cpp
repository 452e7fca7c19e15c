/*
 * Drives the guild big order's windows: the order with its score bar and count picker, the Advance
 * countdown, the Bonus ranking, the reward choice, the personal milestones and the member
 * leaderboard. The order, Advance and Bonus windows request their data from COCHelper on opening
 * and close themselves if the phase is not theirs; the other three work on pointers passed in
 * their OpenParam. A server reply first changes the shared guild and member objects, then the
 * window redraws from them. Replies can arrive after a window is gone, so callbacks hold an
 * engine::Ref and test it before touching the window.
 */
#include "src/guild/coc_big_order_ui.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/format.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "engine/ui/toggle.h"
#include "src/buildings/depot_proxy.h"
#include "src/config/app_data.h"
#include "src/core/defer.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/widgets/text_format.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

namespace {

using COCView::SetActive;
using COCView::SetText;
using COCView::Text;
using Bellmeadow::Config::Bm_coc_order_bonus_baseConfig;

// Broadcast by COCBigOrderUI::__Submit once a submission leaves no unfinished condition.
constexpr const char* kGetNewBigOrder = "cocevent_getnewbigorder";
// Heard by the order window, which reads args[0] as a COCBigOrderInfo* and args[1] as a COCInfo*.
constexpr const char* kRefreshBigOrder = "cocevent_refreshbigorder";
// Heard by the personal milestones window, where it releases the claim lock m_CanGetRewards.
constexpr const char* kBigOrderResetEvent = "datastatus:resetnetworkstatus";
constexpr const char* kMilestoneTemplate = "views/COCBigOrderMilestone.prefab";

// The panel mode has to be set before Open. With cover false the window keeps the mode it already
// has; the Bonus overview is opened that way.
void BigOrderOpenWindow(const char* name, const Values& args, bool cover) {
  PanelParam p = UIModule::Instance().GetWindow(name);
  if (cover) p.SetPanelMode(PanelMode::Cover, true, true);
  p.Open(args);
}

// Closing a window that is not open does nothing, so callers such as onClose can call this without
// checking first.
void BigOrderCloseIfOpen(const char* name) {
  if (UIModule::Instance().IsOpen(name)) UIModule::Instance().CloseWindow(name);
}

void BigOrderHelp() {
  if (!GlobalBubble::I) return;
  DialogParam p;
  p.msg = Text("guild_bigorder");
  p.hasCancelBtn = false;
  p.alignment = engine::ui::Label::Alignment::Left;
  p.fontSize = 32;
  p.pivot = engine::ui::Pivot::Top;
  GlobalBubble::I->ShowDialog(p);
}

// Negative time is clamped to 0, so -3 reads the same as 0. Callers that must react to an expired
// phase test the raw value themselves.
std::string BigOrderCountdown(std::int64_t left) {
  return TimeStringFormat::Format(static_cast<int>(std::max<std::int64_t>(left, 0)), 0);
}

void BigOrderResetScroll(engine::Object* root, const std::string& path) {
  if (engine::Object* o = root->Find(path))
    if (auto* sv = o->GetComponent<engine::ui::ScrollView>()) sv->ResetPosition();
}

void BigOrderPanelDepth(engine::Object* o, int depth) {
  if (!o) return;
  if (auto* panel = o->GetComponent<engine::ui::Panel>()) panel->SetDepth(depth);
}

// Child panels are stacked by adding to this value. A root without a Panel counts as 0, so the
// children still get rising depths.
int BigOrderWindowDepth(const engine::Object& o) {
  const auto* panel = o.GetComponent<engine::ui::Panel>();
  return panel ? panel->depth() : 0;
}

// An item cell of an entity (icon and count), or only a count.
void BigOrderItemCell(engine::Object* cell, int itemDefId, int count) {
  if (!cell) return;
  // Ids of 0 and below, such as the -1 passed for a points reward, hide the icon and write the
  // number alone.
  SetActive(cell, "item_icon_wrapper", itemDefId > 0);
  if (itemDefId > 0) GameObjectExtends::RefreshItemIconUI(cell, itemDefId, count);
  else GameObjectExtends::RefreshItemCount(cell, count);
}

void BigOrderClickable(engine::Object* root, const std::string& path, bool on) {
  if (engine::Object* o = root->Find(path)) GameObjectExtends::SetButtonClickable(o, on);
}

}  // namespace

// ---- Score bar ------------------------------------------------------------------------------

void COCBigOrderBarGeometry::SetFirstMilestone(int value) {
  // A first milestone of 0 would divide by zero; the scale stays and the marker starts at 0.
  if (value > 0) pixelProgressScale = (moveWidth - startPosOffset) * firstMilestorePosPercent / static_cast<float>(value);
}

// Turns a score into positions on the track. Up to the middle the marker itself moves; beyond it
// the marker stays at half and the surplus becomes the offset by which milestones and background
// slide. With moveWidth 600, startPosOffset 40 and a scale of 0.5, a score of 400 gives x = 240
// and no offset, while 800 gives x = 440, so the marker stays at 300, the offset is 140 and uvX is
// 140 / 600, about 0.23.
COCBigOrderBarGeometry::Placement COCBigOrderBarGeometry::Place(float score) const {
  const float x = startPosOffset + score * pixelProgressScale, half = moveWidth * 0.5f;
  if (x > half) return {x, half, x - half, moveWidth > 0 ? (x - half) / moveWidth : 0};
  return {x, x, 0, 0};
}

// Measures the track from the background's width and the start offset from the marker's own width.
// SetFirstMilestone divides up these widths, so they must be known before milestones are set. A
// missing reference leaves the geometry's default in place.
void COCBigOrderProgressUI::Awake() {
  if (engine::Object* bg = m_TexBackground.get())
    if (auto* w = bg->GetComponent<engine::ui::Widget>()) m_Geometry.moveWidth = static_cast<float>(w->width());
  if (engine::Object* marker = m_GOCurrProgress.get())
    if (auto* w = marker->GetComponent<engine::ui::Widget>()) m_Geometry.startPosOffset = static_cast<float>(w->width());
}

// Adds one to the depth it is given: the order window passes its own depth plus 1, so the bar ends
// up two above the window.
void COCBigOrderProgressUI::SetDepth(int depth) { BigOrderPanelDepth(&object(), depth + 1); }

// Matches the number of markers to the values, reusing existing ones, then rewrites each value and
// label and redraws at the current progress.
void COCBigOrderProgressUI::SetMilestores(const std::vector<int>& values) {
  // Which surplus markers go does not matter, because the values and labels of those that remain
  // are rewritten below.
  while (m_ListMilestore.size() > values.size()) {
    if (engine::Object* o = m_ListMilestore.front().first.get()) engine::Destroy(o);
    m_ListMilestore.erase(m_ListMilestore.begin());
  }
  // Without a milestone root the markers hang directly under the bar.
  engine::Object* parent = m_GOMilestoreRoot.get() ? m_GOMilestoreRoot.get() : &object();
  auto marker = UIAssets::LoadNow(std::string(kMilestoneTemplate) + UIAssets::BundleExt());
  while (m_ListMilestore.size() < values.size()) {
    engine::Object* copy = nullptr;
    if (marker && *marker)
      if (auto made = engine::assets::Instantiate(**marker, parent)) copy = *made;
    if (copy) copy->SetActive(true);
    // A failed load or copy still adds an entry with a null object. The loop counts entries, so it
    // would not end otherwise, and the indexing below relies on one entry per value. Draw skips
    // the null objects.
    m_ListMilestore.emplace_back(copy, 0);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    m_ListMilestore[i].second = values[i];
    if (engine::Object* o = m_ListMilestore[i].first.get()) SetText(o, "lb_milestore", Utility::GetNumberString(values[i]));
  }
  // Sets the scale so that the first milestone lands at a fixed share of the track; it must come
  // before Draw, which places everything by that scale. With moveWidth 600, startPosOffset 40, a
  // share of 0.5 and a first value of 1000, the scale is 560 * 0.5 / 1000 = 0.28, and the
  // milestone stands at 40 + 280 = 320.
  if (!values.empty()) m_Geometry.SetFirstMilestone(values.front());
  Draw(m_CurrProgress);
}

// Places label, background, marker and milestones for one score. It records the score as the
// current progress but leaves the destination alone, so animation steps can call it freely.
void COCBigOrderProgressUI::Draw(float p) {
  m_CurrProgress = p;
  if (engine::Object* label = m_LBCurrProgress.get())
    if (auto* l = label->GetComponent<engine::ui::Label>()) l->SetText(engine::Format("{0}", p));
  const auto place = m_Geometry.Place(p);
  // The background's texture scrolls under the marker once it stands in the middle.
  if (engine::Object* bg = m_TexBackground.get())
    if (auto* tex = bg->GetComponent<engine::ui::Texture>()) {
      // The rectangle is read back and changed in x alone, which keeps the texture's other UV
      // values as they were.
      engine::ui::Texture::UvRect uv = tex->uvRect();
      uv.x = place.uvX;
      tex->SetUvRect(uv);
    }
  // The marker's local x is measured from the centre of the track, so its left edge is minus half
  // the width. A markerX of half the width therefore gives 0, the middle.
  const float left = -m_Geometry.moveWidth * 0.5f;
  if (engine::Object* marker = m_GOCurrProgress.get()) {
    auto pos = marker->transform().localPosition();
    pos.x = left + place.markerX;
    marker->transform().SetLocalPosition(pos);
  }
  for (auto& [ref, value] : m_ListMilestore)
    if (engine::Object* o = ref.get()) {
      auto pos = o->transform().localPosition();
      // Uses the same scale as the marker but counts from the origin of the milestone's parent,
      // without the half-width shift. Subtracting the offset slides the milestones left together
      // with the background: one at 320 moves to 180 when the offset is 140.
      pos.x = m_Geometry.startPosOffset + static_cast<float>(value) * m_Geometry.pixelProgressScale - place.offset;
      o->transform().SetLocalPosition(pos);
    }
}

// Sets a new destination and either jumps there or starts moving. A call during a move just
// changes the target, and the direction if needed, so several score gains in a row become one
// continuous run.
void COCBigOrderProgressUI::SetProgress(float progress, bool withAnim) {
  m_DstProgress = progress;
  // StopProgressAnim draws m_DstProgress, which is why the destination is stored before this
  // branch.
  if (!withAnim) {
    StopProgressAnim();
    return;
  }
  // The speed carries its direction in its sign. On equal values the sign does not matter, since
  // Update stops before using it.
  if (progress > m_CurrProgress) m_MoveSpeed = std::abs(m_MoveSpeed);
  else if (progress < m_CurrProgress) m_MoveSpeed = -std::abs(m_MoveSpeed);
  // Counted and sounded once per run, not per call. The counter lets a delayed sound stop from an
  // earlier run see that a newer one has begun.
  if (!m_Moving) {
    ++*m_MoveCount;
    SoundFX::Instance()->PlayLoop(Sound::Sound_Car);
  }
  m_Moving = true;
  Update();
}

// Advances by m_MoveSpeed score units per call, with no scaling by elapsed time. From 0 to 12 at
// speed 5 the bar shows 5, 10, 12, and the call after that stops the move.
void COCBigOrderProgressUI::Update() {
  if (!m_Moving) return;
  // Exact float comparison works here because the last step assigns m_DstProgress itself instead
  // of adding up to it.
  if (m_CurrProgress == m_DstProgress) {
    StopProgressAnim();
    return;
  }
  const float dist = m_DstProgress - m_CurrProgress;
  Draw(std::abs(dist) <= std::abs(m_MoveSpeed) ? m_DstProgress : m_CurrProgress + m_MoveSpeed);
}

// Ends a move by finishing it: the bar jumps to the destination rather than staying where it was.
void COCBigOrderProgressUI::StopProgressAnim() {
  // The car's sound ends a moment after the marker stops, unless another move took it up.
  std::weak_ptr<int> moves = m_MoveCount;
  // The counter's value is captured now and compared after the delay. If this was run 3 and run 4
  // starts within the 0.2 seconds, the counter reads 4 and the loop keeps playing. The weak
  // pointer keeps the timer from reading the counter of a destroyed bar.
  Defer::Seconds(0.2f, [moves, started = *m_MoveCount] {
    auto count = moves.lock();
    if (count && *count == started && SoundFX::Exists()) SoundFX::Instance()->StopLoop(Sound::Sound_Car);
  });
  m_Moving = false;
  Draw(m_DstProgress);
}

// A bar disabled in mid-move shows its final score when it comes back, not a half-way one.
void COCBigOrderProgressUI::OnDisable() { StopProgressAnim(); }

// ---- Count picker ---------------------------------------------------------------------------

void COCFloatSubmitUI::Awake() {
  // Both callbacks below go through this reference and do nothing once the picker is gone.
  engine::Ref<COCFloatSubmitUI> self(this);
  if (engine::Object* close = m_BtnClose.get())
    engine::ui::EventListener::Get(close)->onClick.Set([self](engine::Object*) {
      if (COCFloatSubmitUI* p = self.get()) p->Hide();
    });
  if (UISelectWithArrowInt* select = m_SelectUI.get())
    select->SetSelectCallback([self](int, const int& count) {
      COCFloatSubmitUI* p = self.get();
      if (p && p->m_LBItemCount.get()) SetText(p->m_LBItemCount.get(), "", engine::Format("x {0}", count));
    });
}

// Moves the picker over the target and offers counts for one item. If it was still assigned to
// another item, hideCallback is told about the old one first, so the order window forgets that
// item's pending first click. An m_ItemDefId of -1 means no item is assigned.
void COCFloatSubmitUI::Show(engine::Object* target, int itemDefId, int maxCount) {
  const int old = m_ItemDefId;
  m_ItemDefId = itemDefId;
  if (old != -1 && old != itemDefId && hideCallback) hideCallback(old);
  // Placed over the pressed button, in the window's own coordinates.
  engine::Vec3 at{};
  // Converts the world position to local units by dividing the distance from m_SourceRoot by its
  // scale. A scale of 0 is treated as 1 to avoid dividing by zero. Without a target or a source
  // root the picker lands at the local origin.
  if (target && m_SourceRoot.get()) {
    const engine::Vec3 w = target->transform().position(), root = m_SourceRoot.get()->transform().position();
    const engine::Vec3 scale = m_SourceRoot.get()->transform().lossyScale();
    at = {(w.x - root.x) / (scale.x ? scale.x : 1), (w.y - root.y) / (scale.y ? scale.y : 1), 0};
  }
  object().transform().SetLocalPosition(at);
  if (engine::Object* icon = m_SpriteItem.get())
    if (auto* s = icon->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(ID::IIcon(itemDefId));
  // The choices run from 1 to the smaller of what is still needed and what the player owns: 5
  // needed and 3 owned gives 1, 2, 3. With none owned the list is empty.
  const int owned = ItemProxy::Instance().GetCurrentCount(itemDefId, true);
  std::vector<int> counts;
  for (int i = 1; i <= std::min(maxCount, owned); ++i) counts.push_back(i);
  if (UISelectWithArrowInt* select = m_SelectUI.get()) {
    UISelectWithArrowInt::ShowParam p;
    p.items = counts;
    p.defaultValue = 1;
    select->Show(p);
  }
}

// Returns the chosen count, or 0 when there is no selector or no positive choice. It moves the
// picker away without running hideCallback and keeps m_ItemDefId, so the caller has to clear its
// own submit state, as __OnBtnSubmitClicked does beforehand.
int COCFloatSubmitUI::Submit() {
  UISelectWithArrowInt* select = m_SelectUI.get();
  const int count = select && select->currentSelect() > 0 ? select->currentSelect() : 0;
  ResetToSourceRoot();
  return count;
}

// Unlike Submit, this clears the item and reports it through hideCallback. It also runs when
// nothing is assigned, in which case the callback receives -1 and must accept it.
void COCFloatSubmitUI::Hide() {
  ResetToSourceRoot();
  const int old = m_ItemDefId;
  m_ItemDefId = -1;
  if (hideCallback) hideCallback(old);
}

// The picker is parked far to the left instead of being deactivated. Showing it again therefore
// takes just a new position.
void COCFloatSubmitUI::ResetToSourceRoot() { object().transform().SetLocalPosition({-4000, 0, 0}); }

void COCFloatSubmitUI::SetDepth(int depth) { BigOrderPanelDepth(m_PanelPos.get(), depth); }

// ---- The order window -----------------------------------------------------------------------

void COCBigOrderUI::Open(const OpenParam& param) { BigOrderOpenWindow("COCBigOrderUI", {std::any(param)}, true); }
void COCBigOrderUI::Close() { BigOrderCloseIfOpen("COCBigOrderUI"); }

// Looked up by path on each call rather than cached. The result is null if the object or its
// component is missing, so callers test it.
COCBigOrderProgressUI* COCBigOrderUI::progress() const {
  engine::Object* o = object().Find("Bkgnd/Progress");
  return o ? o->GetComponent<COCBigOrderProgressUI>() : nullptr;
}

COCFloatSubmitUI* COCBigOrderUI::picker() const {
  engine::Object* o = object().Find("Bkgnd/FloatSubmit");
  return o ? o->GetComponent<COCFloatSubmitUI>() : nullptr;
}

void COCBigOrderUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/HelpBtn"), [](COCBigOrderUI*) { BigOrderHelp(); });
  // The pointers are read at the moment of the click. Before the data has arrived they are null,
  // and the leaderboard and milestones windows both accept that.
  OnClick(this, object().Find("Bkgnd/LeaderboardBtn"), [](COCBigOrderUI* w) {
    COCBigOrderMemberLeaderboardUI::Open({w->m_COCInfo});
  });
  OnClick(this, object().Find("Bkgnd/MyRewardsBtn"), [](COCBigOrderUI* w) {
    COCBigOrderPersonalScoreRewardsUI::Open({w->m_MyMemberInfo, {}});
  });
  engine::Ref<COCBigOrderUI> self(this);
  // When the picker closes or moves on to another item, the old item returns to the state where a
  // click opens the picker instead of submitting.
  if (COCFloatSubmitUI* p = picker())
    p->hideCallback = [self](int itemDefId) {
      if (COCBigOrderUI* w = self.get()) w->m_DicIsSubmitState[itemDefId] = false;
    };
  // Takes over refreshed data pushed by others; a hidden window ignores the event.
  m_Listeners.Add(kRefreshBigOrder, CallbackDelegate([self](const std::string&, const Values& args) {
    COCBigOrderUI* w = self.get();
    if (!w || !w->object().activeInHierarchy()) return;
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a
    // missing or unexpected argument simply counts as no data.
    w->m_BigOrderInfo = !args.empty() ? (std::any_cast<COCBigOrderInfo*>(&args[0]) ? *std::any_cast<COCBigOrderInfo*>(&args[0]) : nullptr) : nullptr;
    w->m_COCInfo = args.size() > 1 ? (std::any_cast<COCInfo*>(&args[1]) ? *std::any_cast<COCInfo*>(&args[1]) : nullptr) : nullptr;
    w->__RefreshTitle();
    w->__RefreshConditionsUI(true);
  }));
}

void COCBigOrderUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Data from the last opening is dropped before the request, so Update shows no old countdown
  // while the answer is awaited.
  m_COCInfo = nullptr;
  m_BigOrderInfo = nullptr;
  m_MyMemberInfo = nullptr;
  m_DicIsSubmitState.clear();
  __Refresh(false);
  // Stacks the parts above the window: the scroll panel at d + 2 and the picker at d + 3, above
  // the condition list it floats over.
  const int d = BigOrderWindowDepth(object());
  if (COCBigOrderProgressUI* bar = progress()) bar->SetDepth(d + 1);
  BigOrderPanelDepth(object().Find("Bkgnd/ScrollArea/Scroll"), d + 2);
  if (COCFloatSubmitUI* p = picker()) p->SetDepth(d + 3);
}

// The windows opened from here are closed along with it, so none of them is left standing without
// the order window.
void COCBigOrderUI::onClose() {
  BigOrderCloseIfOpen("SelectItemCountUI");
  COCBigOrderPersonalScoreRewardsUI::Close();
  COCBigOrderMemberLeaderboardUI::Close();
  UIBasePanel::onClose();
}

// Hiding the picker also resets the submit state through hideCallback, so the window does not come
// back with a half-made submission.
void COCBigOrderUI::OnDisable() {
  if (COCFloatSubmitUI* p = picker()) p->Hide();
  UIBasePanel::OnDisable();
}

// Runs once before the data arrives and again afterwards. The guild's own texts are filled in on
// the second run, when m_COCInfo is set.
void COCBigOrderUI::__RefreshTitle() {
  engine::Object* root = &object();
  SetText(root, "Bkgnd/Title", Text("coc_order"));
  // The caption before the order's guild experience ends in a colon; the reward button's does not.
  SetText(root, "Bkgnd/ExpTip", Text("common_rewards_txt") + ":");
  if (m_COCInfo) {
    SetText(root, "Bkgnd/Desc", m_COCInfo->bigOrderTitle());
    SetText(root, "Bkgnd/Exp", std::to_string(m_COCInfo->cocExpRewardsByBigOrder()));
  }
}

// Writes the fixed captions at once and fills the rest when the data arrives. __Submit passes true
// after a failed submission; OnOpen passes false.
void COCBigOrderUI::__Refresh(bool forceRequest) {
  engine::Object* root = &object();
  SetText(root, "Bkgnd/MyScoreTip", Text("coc_txt_myScore"));
  SetText(root, "Bkgnd/LeaderboardBtn/Label", Text("common_leaderboard"));
  SetText(root, "Bkgnd/MyRewardsBtn/Label", Text("common_rewards_txt"));
  __RefreshTitle();
  engine::Ref<COCBigOrderUI> self(this);
  COCHelper::Automatic().GetBigOrderInfo(
      [self](COCBigOrderInfo* bigOrder, COCInfo* info) {
        COCBigOrderUI* w = self.get();
        if (!w) return;
        w->m_COCInfo = info;
        w->m_BigOrderInfo = bigOrder;
        w->m_MyMemberInfo = COCHelper::Automatic().myMemberInfoPtr();
        // The window belongs to the BigOrder phase alone. A missing order or another phase closes
        // it before anything is drawn from the data.
        if (!bigOrder || bigOrder->bigOrderPhase() != COCBigOrderPhase::BigOrder) {
          Close();
          return;
        }
        w->__RefreshTitle();
        if (COCBigOrderProgressUI* bar = w->progress()) {
          // Milestones come before the score because they set the bar's scale. A running animation
          // is ended first, so the bar does not keep moving towards an old score.
          bar->StopProgressAnim();
          std::vector<int> milestones;
          // The first row's total becomes the first milestone and so fixes the scale of the whole
          // bar; the order of the rows matters.
          for (const auto& row : COCBigOrderRows<Bm_coc_order_bonus_baseConfig>()) milestones.push_back(row.scoreTotal);
          bar->SetMilestores(milestones);
        }
        w->__RefreshProgressUI(false);
        w->__RefreshConditionsUI(true);
        w->__RefreshMyBigOrderPoints();
      },
      forceRequest, {}, true);
}

void COCBigOrderUI::Update() {
  engine::Object* root = &object();
  SetText(root, "Bkgnd/LeftTimeTip", Text("guild_endtime"));
  // Null until the answer arrives, so there is no countdown to show yet.
  if (!m_BigOrderInfo) return;
  const std::int64_t left = m_BigOrderInfo->bigOrderPhaseLeftTime();
  // Exactly 0 still shows as a zero countdown. Below 0 the text is emptied and the window closes.
  SetText(root, "Bkgnd/LeftTime", left < 0 ? "" : BigOrderCountdown(left));
  if (left < 0) Close();
}

// The bar shows the guild's score; the player's own points are written separately by
// __RefreshMyBigOrderPoints.
void COCBigOrderUI::__RefreshProgressUI(bool withAnim) {
  if (COCBigOrderProgressUI* bar = progress())
    if (m_COCInfo) bar->SetProgress(static_cast<float>(m_COCInfo->bigOrderScore()), withAnim);
}

void COCBigOrderUI::__RefreshMyBigOrderPoints() {
  if (m_MyMemberInfo) SetText(&object(), "Bkgnd/MyScore", std::to_string(m_MyMemberInfo->bigOrderPoints()));
}

// Rebuilds the condition list. Pending submissions are cancelled first, because a row may now
// stand for a different condition than the one the picker was opened on.
void COCBigOrderUI::__RefreshConditionsUI(bool resetPosition) {
  m_DicIsSubmitState.clear();
  if (COCFloatSubmitUI* p = picker()) p->Hide();
  const std::vector<COCBigOrderRequestInfoPtr> conditions =
      m_COCInfo ? m_COCInfo->bigOrderConditionList() : std::vector<COCBigOrderRequestInfoPtr>{};
  auto rows = COCView::ResizeRows(object().Find("Bkgnd/ScrollArea/Scroll/Grid"), "views/COCBigOrderConditionRow.prefab",
                                  static_cast<int>(conditions.size()));
  // Bounded by both sizes, so getting fewer rows than requested cannot run past the end.
  for (std::size_t i = 0; i < rows.size() && i < conditions.size(); ++i) {
    rows[i]->SetName(std::to_string(conditions[i]->conditionIndexId()));
    __RefreshConditionItem(rows[i], conditions[i]);
  }
  if (resetPosition) BigOrderResetScroll(&object(), "Bkgnd/ScrollArea/Scroll");
}

// Fills one row from its condition's present state. __Submit calls it again on the same row, so
// visible parts are switched both on and off rather than assumed to be fresh.
void COCBigOrderUI::__RefreshConditionItem(engine::Object* row, const COCBigOrderRequestInfoPtr& c) {
  const int total = c->totalCount(), left = c->leftCount();
  SetActive(row, "complete_root", left < 1);
  // Progress is the delivered share: with 20 wanted and 5 left, the bar is at 15 / 20 = 0.75 and
  // the label reads "15/20". A total of 0 gives an empty bar instead of a division by zero.
  if (engine::Object* bar = row->Find("progress"))
    if (auto* p = bar->GetComponent<engine::ui::ProgressBar>())
      p->Set(total > 0 ? static_cast<float>(total - left) / static_cast<float>(total) : 0.f, false);
  SetText(row, "lb_progress", std::to_string(total - left) + "/" + std::to_string(total));
  BigOrderItemCell(row->Find("item"), c->itemDefId(), total);
  if (c->itemDefId() > 0) GameObjectExtends::BindItemInfoTip(row->Find("item"), c->itemDefId(), {0, 0, 0}, "item_icon");
  if (engine::Object* cell = row->Find("rewards_item")) {
    // The id -1 makes BigOrderItemCell hide the icon wrapper, so it has to be switched on again
    // after this call, not before.
    BigOrderItemCell(cell, -1, c->bigOrderTotalScore());
    // The reward is the order's points: the big order's own picture under their figure.
    SetActive(cell, "item_icon_wrapper", true);
    if (engine::Object* icon = cell->Find("item_icon_wrapper/item_icon"))
      if (auto* sp = icon->GetComponent<engine::ui::Sprite>()) {
        sp->SetAtlas("Common");
        sp->SetSpriteName("cofc_icon_bigorder");
      }
    SetActive(cell, "reach_mark", false);
  }
  engine::Object* submit = row->Find("submit");
  if (!submit) return;
  SetText(submit, "btn_submit/lb_submit", Text("Common_Btn_Submit"));
  // A finished condition hides its button and returns before a click handler is bound.
  if (left < 1) {
    GameObjectExtends::SetButtonClickable(submit, false);
    submit->SetActive(false);
    return;
  }
  submit->SetActive(true);
  ItemInfo* held = ItemProxy::Automatic().GetItemInfo(c->itemDefId());
  // One held item is enough, since a condition can be filled in several parts. The picker then
  // limits the count to what is owned.
  GameObjectExtends::SetButtonClickable(submit, held && held->itemCount() >= 1);
  // The row may be destroyed before a click or a reply is handled, so the handler keeps references
  // and tests both.
  engine::Ref<engine::Object> rowRef(row), submitRef(submit);
  OnClick(this, submit->Find("btn_submit"), [rowRef, submitRef, c](COCBigOrderUI* w) {
    if (rowRef.get() && submitRef.get()) w->__OnBtnSubmitClicked(rowRef.get(), submitRef.get(), c);
  });
}

// The submit button works in two steps: the first click opens the picker for the item, the second
// sends the chosen count. m_DicIsSubmitState remembers between the clicks which step comes next.
void COCBigOrderUI::__OnBtnSubmitClicked(engine::Object* row, engine::Object* submitRoot, COCBigOrderRequestInfoPtr c) {
  const int item = c->itemDefId();
  if (m_DicIsSubmitState[item]) {
    // Cleared here because the picker's Submit, unlike Hide, does not report back through
    // hideCallback.
    m_DicIsSubmitState[item] = false;
    if (COCFloatSubmitUI* p = picker()) __Submit(row, submitRoot, c, p->Submit());
    return;
  }
  m_DicIsSubmitState[item] = true;
  // Passing the remaining count as the limit keeps the picker from offering more than the
  // condition still needs.
  if (COCFloatSubmitUI* p = picker()) p->Show(submitRoot, item, c->leftCount());
}

// Sends a submission and, once the server confirms it, replays its effects on the local data. A
// count of 0, which the picker returns when nothing is chosen, ends here.
void COCBigOrderUI::__Submit(engine::Object* row, engine::Object* submitRoot, COCBigOrderRequestInfoPtr c, int count) {
  auto cost = c->GetEntityData(count);
  if (!cost || count < 1) return;
  engine::Ref<COCBigOrderUI> self(this);
  engine::Ref<engine::Object> rowRef(row), submitRef(submitRoot);
  // The request is sent from the callback, not directly, so nothing goes to the server unless this
  // call runs it.
  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(
      *cost,
      [self, rowRef, submitRef, c, count] {
        COCNetHelper::Instance().SendCOCBigOrderSubmit(c->conditionIndexId(), count, [self, rowRef, submitRef, c, count](COCNetStatus s) {
          COCBigOrderUI* w = self.get();
          if (!w) return;
          if (s != COCNetStatus::Success) {
            // On failure the local state may no longer match the server, so a forced refresh
            // replaces it before the status is shown.
            w->__Refresh(true);
            COCNetHelper::ShowNetStatusInfo(s);
            return;
          }
          BigOrderCloseIfOpen("SelectItemCountUI");
          // The items leave the local stock after the server's success, with the submit button's
          // position passed along if the button still exists.
          if (auto spent = c->GetEntityData(count)) {
            EntityParam param;
            if (engine::Object* at = submitRef.get()) {
              const engine::Vec3 p = at->transform().position();
              param.SpecifyPos(p.x, p.y, p.z);
            }
            param.ConsumeAnyWay();
            EntityManager::Instance().Do(*spent, param);
          }
          // Read before c->Submit records the count. The same points go to the player and to the
          // guild.
          const int points = c->GetScoreBySubmit(count);
          if (w->m_MyMemberInfo) w->m_MyMemberInfo->AddBigOrderPoints(points);
          if (w->m_COCInfo) w->m_COCInfo->AddBigOrderScore(points);
          w->__RefreshProgressUI(true);
          w->__RefreshMyBigOrderPoints();
          c->Submit(count);
          if (rowRef.get()) w->__RefreshConditionItem(rowRef.get(), c);
          // Completion brings further points to the guild alone. With a guild score of 100, a
          // submission worth 30 gives 130; if it completes a condition with a score of 50 that
          // makes 180, and if no unfinished condition remains, an order reward of 200 makes 380
          // and the guild also gains experience.
          if (c->leftCount() > 0 || !w->m_COCInfo) return;
          w->m_COCInfo->AddBigOrderScore(c->bigOrderScore());
          w->__RefreshProgressUI(true);
          if (w->m_COCInfo->leftNoCompleteConditionCount() > 0) return;
          w->m_COCInfo->AddBigOrderScore(w->m_COCInfo->bigOrderScoreRewards());
          w->m_COCInfo->AddExp(w->m_COCInfo->cocExpRewardsByBigOrder());
          // Repeated calls just move the bar's target, so the marker runs on to the final score in
          // one go.
          w->__RefreshProgressUI(true);
          Messenger::Broadcast(kGetNewBigOrder);
        });
      },
      {});
}

// ---- The Advance window ---------------------------------------------------------------------

void COCBigOrderAdvanceUI::Open(const OpenParam& param) {
  BigOrderOpenWindow("COCBigOrderAdvanceUI", {std::any(param)}, true);
}
void COCBigOrderAdvanceUI::Close() { BigOrderCloseIfOpen("COCBigOrderAdvanceUI"); }

void COCBigOrderAdvanceUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/HelpBtn"), [](COCBigOrderAdvanceUI*) { BigOrderHelp(); });
}

void COCBigOrderAdvanceUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Cleared so that Update, which may run before the answer, skips the countdown instead of using
  // an earlier opening's order.
  m_COCBigOrderInfo = nullptr;
  SetText(&object(), "Bkgnd/Title", Text("coc_order"));
  engine::Ref<COCBigOrderAdvanceUI> self(this);
  COCHelper::Automatic().GetBigOrderInfo(
      [self](COCBigOrderInfo* bigOrder, COCInfo*) {
        COCBigOrderAdvanceUI* w = self.get();
        if (!w) return;
        w->m_COCBigOrderInfo = bigOrder;
        // This window is for the Advance phase; with no order or in another phase it closes at
        // once.
        if (!bigOrder || bigOrder->bigOrderPhase() != COCBigOrderPhase::Advance) {
          Close();
          return;
        }
        SetText(&w->object(), "Bkgnd/LeftTimeTip", Text("coc_bigorder_advance_left_time_tip"));
        w->__RefreshLeftTime();
      },
      true, {}, true);
}

void COCBigOrderAdvanceUI::Update() { __RefreshLeftTime(); }

// Shared by Update and the data callback, so the countdown is filled as soon as the data arrives.
// The text stops at zero, while the window closes when the raw time falls below 0.
void COCBigOrderAdvanceUI::__RefreshLeftTime() {
  if (!m_COCBigOrderInfo) return;
  const std::int64_t left = m_COCBigOrderInfo->bigOrderPhaseLeftTime();
  SetText(&object(), "Bkgnd/LeftTime", BigOrderCountdown(left));
  if (left < 0) Close();
}

// ---- The Bonus overview ---------------------------------------------------------------------

void COCBigOrderBonusUI::Open(const OpenParam& param) { BigOrderOpenWindow("COCBigOrderBonusUI", {std::any(param)}, false); }
void COCBigOrderBonusUI::Close() { BigOrderCloseIfOpen("COCBigOrderBonusUI"); }

void COCBigOrderBonusUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/HelpBtn"), [](COCBigOrderBonusUI*) { BigOrderHelp(); });
  // The callback runs when the reward window closes and re-reads the score and the claim button,
  // since offers may have been claimed meanwhile. It goes through a reference because this
  // overview may be gone by then.
  OnClick(this, object().Find("Bkgnd/BtnCOCBonus"), [](COCBigOrderBonusUI* w) {
    engine::Ref<COCBigOrderBonusUI> self(w);
    COCBigOrderGetBonusUI::Open({w->m_COCInfo, w->m_COCMemberInfo, [self] {
                                   if (COCBigOrderBonusUI* p = self.get()) p->RefreshCOCScore();
                                 }});
  });
  OnClick(this, object().Find("Bkgnd/BtnMyBonus"), [](COCBigOrderBonusUI* w) {
    COCBigOrderPersonalScoreRewardsUI::Open({w->m_COCMemberInfo, {}});
  });
}

void COCBigOrderBonusUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  m_COCInfo = nullptr;
  m_COCMemberInfo = nullptr;
  m_BigOrderInfo = nullptr;
  engine::Object* root = &object();
  // Both reward buttons stay disabled until the data is there, because their handlers pass on the
  // member and guild pointers, which are null until then.
  BigOrderClickable(root, "Bkgnd/BtnCOCBonus", false);
  BigOrderClickable(root, "Bkgnd/BtnMyBonus", false);
  SetText(root, "Bkgnd/Title", Text("coc_order"));
  SetText(root, "Bkgnd/Desc", Text("COC_BigOrder_Rank_Title"));
  engine::Ref<COCBigOrderBonusUI> self(this);
  COCHelper::Automatic().GetBigOrderInfo(
      [self](COCBigOrderInfo* bigOrder, COCInfo* info) {
        COCBigOrderBonusUI* w = self.get();
        // Both the order and the player's guild are needed here, so a missing one closes the
        // window.
        if (!w || !bigOrder || !info) {
          if (w) Close();
          return;
        }
        w->m_COCInfo = info;
        w->m_COCMemberInfo = COCHelper::Automatic().myMemberInfoPtr();
        w->m_BigOrderInfo = bigOrder;
        if (bigOrder->bigOrderPhase() != COCBigOrderPhase::Bonus) {
          Close();
          return;
        }
        engine::Object* r = &w->object();
        const auto& guilds = bigOrder->listCOCInfo();
        auto rows = COCView::ResizeRows(r->Find("Bkgnd/ScrollArea/Scroll/Grid"), "views/COCBigOrderGuildRow.prefab",
                                        static_cast<int>(guilds.size()));
        // The rank is the position in the list: index 0 shows as 1. The loop indexes guilds by
        // row, so it relies on getting no more rows than were requested.
        for (std::size_t k = 0; k < rows.size(); ++k) {
          rows[k]->SetName(std::to_string(k + 1));
          SetText(rows[k], "lb_rank", std::to_string(k + 1));
          Utility::RefreshRankingUI(rows[k], static_cast<int>(k) + 1);
          // The card is held in a local because its address is passed on. That pointer is valid
          // just for this pass of the loop.
          const COCCard card = guilds[k]->card();
          Utility::RefreshCOCInfoUI(rows[k], &card);
          SetText(rows[k], "lb_coc_score", std::to_string(guilds[k]->bigOrderScore()));
        }
        BigOrderResetScroll(r, "Bkgnd/ScrollArea/Scroll");
        w->RefreshCOCScore();
        SetText(r, "Bkgnd/MyScoreTip", Text("coc_txt_myScore"));
        SetText(r, "Bkgnd/MyScore", std::to_string(w->m_COCMemberInfo ? w->m_COCMemberInfo->bigOrderPoints() : 0));
        SetText(r, "Bkgnd/BtnMyBonus/Label", Text("common_claim_button"));
        BigOrderClickable(r, "Bkgnd/BtnMyBonus", true);
        // Writes the countdown texts at once instead of leaving them until the next update.
        w->Update();
      },
      true, {}, true);
}

// Called when the data arrives and again after the reward window closes. A missing guild shows a
// score of 0, and without member data the claim button stays disabled.
void COCBigOrderBonusUI::RefreshCOCScore() {
  engine::Object* r = &object();
  SetText(r, "Bkgnd/COCScoreTip", Text("coc_txt_cocScore"));
  SetText(r, "Bkgnd/COCScore", std::to_string(m_COCInfo ? m_COCInfo->bigOrderScore() : 0));
  SetText(r, "Bkgnd/BtnCOCBonus/Label", Text("common_claim_button"));
  BigOrderClickable(r, "Bkgnd/BtnCOCBonus", m_COCMemberInfo && m_COCMemberInfo->CanAcceptBonus());
}

// Writes one countdown text in two places. Past the end it stands at zero, and this window does
// not close itself on it.
void COCBigOrderBonusUI::Update() {
  if (!m_BigOrderInfo) return;
  const std::string text = COCView::Format("coc_txt_receiveReward", BigOrderCountdown(m_BigOrderInfo->bigOrderPhaseLeftTime()));
  SetText(&object(), "Bkgnd/COCScoreExpired", text);
  SetText(&object(), "Bkgnd/MyScoreExpired", text);
}

// ---- The ranking reward choice --------------------------------------------------------------

namespace {
// Remembers the latest opened reward window, so the static Close can reach the instance and its
// close callback.
engine::Ref<COCBigOrderGetBonusUI> g_BigOrderOpenGetBonus;
}

void COCBigOrderGetBonusUI::Open(const OpenParam& param) { BigOrderOpenWindow("COCBigOrderGetBonusUI", {std::any(param)}, true); }

// Goes through DoClose rather than closing by name, so the opener's callback runs here as well.
// Both tests are needed: the remembered window can still exist after it was closed.
void COCBigOrderGetBonusUI::Close() {
  if (COCBigOrderGetBonusUI* w = g_BigOrderOpenGetBonus.get())
    if (UIModule::Instance().IsOpen("COCBigOrderGetBonusUI")) w->DoClose();
}

// The callback is copied first because closing may destroy this window; after CloseWindow no
// member is touched. Running it last lets the opener refresh when the window is already closed.
void COCBigOrderGetBonusUI::DoClose() {
  auto callback = m_CloseCallback;
  UIModule::Instance().CloseWindow("COCBigOrderGetBonusUI");
  if (callback) callback();
}

void COCBigOrderGetBonusUI::InitPanel() {
  // The close button runs the close callback too: it is bound here instead of as a close listener.
  CloseListeners.clear();
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](COCBigOrderGetBonusUI* w) { w->DoClose(); });
  OnClick(this, object().Find("Bkgnd/BtnRefresh"), [](COCBigOrderGetBonusUI* w) { w->OnReroll(); });
  OnClick(this, object().Find("Bkgnd/BtnGetBonus"), [](COCBigOrderGetBonusUI* w) { w->OnClaim(); });
}

// Lists the rows from top to bottom: ranking offers first, then the score tiers, then one empty
// tier as a preview of the next, unless the maximum is reached. One ranking offer and three tiers
// with a maximum of ten give 1 + min(4, 10) = 5 rows, the last with a null group. The groups are
// plain pointers into the member's lists and are valid only while those lists stay unchanged.
std::vector<COCBigOrderGetBonusUI::RowLayout> COCBigOrderGetBonusUI::Layout(const COCMemberInfo& member) {
  std::vector<RowLayout> out;
  for (const auto& g : member.listExBonusInfo()) out.push_back({g.get(), true, -1});
  const int tiers = static_cast<int>(member.listBaseBonusInfo().size());
  const int rows = std::min(tiers + 1, COCMemberInfo::maxBaseBonusInfoCount());
  for (int p = 0; p < rows; ++p)
    out.push_back({p < tiers ? member.listBaseBonusInfo()[static_cast<std::size_t>(p)].get() : nullptr, false, p});
  return out;
}

// Tier pictures repeat after five: position 0 gives stage 1, 4 gives stage 5 and 5 gives stage 1
// again. Stage 6 marks the tier not yet reached.
std::string COCBigOrderGetBonusUI::TierIcon(int tierPosition, bool missing) {
  return missing ? "CofC_icon_stage_6" : "CofC_icon_stage_" + std::to_string(tierPosition % 5 + 1);
}

void COCBigOrderGetBonusUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  g_BigOrderOpenGetBonus = this;
  m_MemberInfo = nullptr;
  if (!param.empty())
    if (const auto* p = std::any_cast<OpenParam>(&param[0])) {
      m_COCInfo = p->cocInfo;
      m_MemberInfo = p->memberInfo;
      m_CloseCallback = p->closeCallback;
    }
  m_IsShown = false;
  engine::Object* root = &object();
  SetText(root, "Bkgnd/Title", Text("common_rewards_txt"));
  SetText(root, "Bkgnd/BonusTip", "");
  if (m_MemberInfo)
    SetText(root, "Bkgnd/BonusTip", COCView::Format("coc_txt_myorderScore", std::to_string(m_MemberInfo->validBaseBonusInfoCount() +
                                                                                             m_MemberInfo->validExBonusInfoCount())));
  // The price on the button is a fixed text and must match the amount that OnReroll charges.
  SetText(root, "Bkgnd/BtnRefresh/Label", "5");
  BigOrderPanelDepth(root->Find("Bkgnd/ScrollArea/Scroll"), BigOrderWindowDepth(*root) + 1);
  BuildRows();
  RefreshClaimButton();
  m_IsShown = true;
}

// A slot shows one of three states: locked, open without a choice, or open with the chosen item. A
// slot number outside the grid is ignored.
void COCBigOrderGetBonusUI::RefreshSlot(int slot, bool locked, const std::optional<EntityData>& item) {
  engine::Object* grid = object().Find("Bkgnd/Selected/Grid");
  if (!grid || slot < 0 || slot >= static_cast<int>(grid->children().size())) return;
  engine::Object* s = grid->children()[static_cast<std::size_t>(slot)].get();
  SetActive(s, "unlock", !locked);
  SetActive(s, "lock", locked);
  if (locked) {
    SetText(s, "lock/lb_lock", Text("Common_Function_Not_Open"));
    return;
  }
  SetActive(s, "unlock/selected", item.has_value());
  SetActive(s, "unlock/unselected", !item.has_value());
  if (item) BigOrderItemCell(s->Find("unlock/selected"), item->itemDefId, item->count());
}

// Builds the slots and the offer rows from one layout, so index i means the same group in both.
// Choices are read from the groups, so a selection already made there reappears after a rebuild.
void COCBigOrderGetBonusUI::BuildRows() {
  if (!m_MemberInfo) return;
  const auto layout = Layout(*m_MemberInfo);
  engine::Object* root = &object();
  COCView::ResizeRows(root->Find("Bkgnd/Selected/Grid"), "views/COCBigOrderSelectedSlot.prefab", static_cast<int>(layout.size()));
  auto rows = COCView::ResizeRows(root->Find("Bkgnd/ScrollArea/Scroll/Grid"), "views/COCBigOrderGroupRow.prefab",
                                  static_cast<int>(layout.size()));
  // Without guild data the rank is 0, which also goes into the ranking row's picture name.
  const int rank = m_COCInfo ? m_COCInfo->GetMemberBigOrderRank(m_MemberInfo->userId()) : 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    engine::Object* row = rows[i];
    row->SetName(std::to_string(i));
    const RowLayout& l = layout[i];
    if (l.rank) {
      COCView::SetSprite(row, "sprite_icon", "CofC_icon_num_" + std::to_string(rank));
      SetText(row, "lb_score", "");
    } else {
      COCView::SetSprite(row, "sprite_icon", TierIcon(l.tierPosition, !l.group));
      // A reached tier shows its own score. The preview row looks up the score of the next one:
      // with 3 valid tiers it searches for index id 4, and shows 0 if the table has no such row.
      // The cast holds because non-ranking groups in the layout come from the base bonus list.
      int score = 0;
      if (l.group) score = static_cast<COCBigOrderBaseBonusInfo*>(l.group)->score();
      else
        for (const auto& t : COCBigOrderRows<Bm_coc_order_bonus_baseConfig>())
          if (t.indexId == m_MemberInfo->validBaseBonusInfoCount() + 1) {
            score = t.scoreTotal;
            break;
          }
      SetText(row, "lb_score", Utility::GetNumberString(score));
    }
    COCBigOrderBonusInfo* g = l.group;
    // The preview has no offers yet and gets three placeholder cells. A real group without offers
    // shows the "empty" part instead.
    const int n = g ? static_cast<int>(g->listBonusConfig().size()) : 3;
    SetActive(row, "rewards", n > 0);
    SetActive(row, "empty", n == 0);
    if (n == 0) SetText(row, "empty/lb_empty", Text("Common_Function_Not_Open"));
    if (n > 0) {
      auto cells = COCView::ResizeRows(row->Find("rewards/grid_rewards"), "views/COCBigOrderOfferCell.prefab", n);
      for (int j = 0; j < static_cast<int>(cells.size()); ++j) {
        engine::Object* cell = cells[static_cast<std::size_t>(j)];
        cell->SetName(std::to_string(j));
        auto* toggle = cell->GetComponent<engine::ui::Toggle>();
        auto* collider = cell->GetComponent<engine::ui::BoxCollider>();
        // Placeholder cells cannot be pressed: the collider is off, the toggle is cleared and no
        // handler is bound.
        if (!g) {
          if (collider) collider->SetEnabled(false);
          if (toggle) toggle->SetInstant(false, false);
          SetActive(cell, "unknown_item", true);
          SetActive(cell, "item", false);
          continue;
        }
        if (collider) collider->SetEnabled(true);
        SetActive(cell, "unknown_item", false);
        SetActive(cell, "item", true);
        if (toggle) {
          // A separate group number per row, 13 for row 0 and 14 for row 1, makes toggles exclude
          // each other within a row but not across rows.
          toggle->group = static_cast<int>(i) + 13;
          toggle->SetInstant(j == g->selectedBonusIdx(), false);
        }
        const auto& offer = g->listBonusConfig()[static_cast<std::size_t>(j)];
        const EntityData e(offer.bonus, offer.count);
        BigOrderItemCell(cell->Find("item"), e.itemDefId, e.count());
        const int slot = static_cast<int>(i);
        engine::Object* offers = row->Find("rewards/grid_rewards");
        // The handler keeps g and offers as plain pointers. Whenever the member's bonus lists are
        // replaced, BuildRows must run again, as OnReroll does, so that no click works on an old
        // group.
        OnClick(this, cell, [g, j, slot, offers](COCBigOrderGetBonusUI* w) {
          // Pressing the chosen offer again takes the choice back.
          if (j == g->selectedBonusIdx()) g->UnselectBonus();
          else g->SelectBonus(j);
          w->RefreshClaimButton();
          w->RefreshSlot(slot, false, g->bonusEntityData());
          // Only this row's toggles follow the choice: the list stays where the player scrolled it.
          for (int k = 0; offers && k < offers->transform().childCount(); ++k)
            if (auto* t = offers->transform().GetChild(k)->object().GetComponent<engine::ui::Toggle>())
              t->SetInstant(k == g->selectedBonusIdx(), false);
        });
      }
    }
    // Slots without a group or without offers are locked; the others show the current choice, if
    // there is one.
    RefreshSlot(static_cast<int>(i), n == 0 || !g, g ? g->bonusEntityData() : std::nullopt);
  }
  RefreshClaimButton();
  BigOrderResetScroll(root, "Bkgnd/ScrollArea/Scroll");
}

// Claiming is enabled once as many groups have a choice as there are valid ones: 3 valid tiers and
// 1 valid ranking offer need 4 choices. A negative selectedBonusIdx means nothing is chosen.
void COCBigOrderGetBonusUI::RefreshClaimButton() {
  int chosen = 0, needed = 0;
  if (m_MemberInfo) {
    for (const auto& g : m_MemberInfo->listBaseBonusInfo()) chosen += g->selectedBonusIdx() >= 0 ? 1 : 0;
    for (const auto& g : m_MemberInfo->listExBonusInfo()) chosen += g->selectedBonusIdx() >= 0 ? 1 : 0;
    needed = m_MemberInfo->validBaseBonusInfoCount() + m_MemberInfo->validExBonusInfoCount();
  }
  SetText(&object(), "Bkgnd/BtnGetBonus/Label", Text("common_claim_button"));
  BigOrderClickable(&object(), "Bkgnd/BtnGetBonus", m_MemberInfo && chosen >= needed);
}

// Collects the choices as two id lists, tiers and ranks, which the request takes separately, along
// with the matching rewards. Groups without a choice are left out.
void COCBigOrderGetBonusUI::OnClaim() {
  if (!m_MemberInfo) return;
  std::vector<int> tiers, ranks;
  std::vector<EntityData> rewards;
  for (const auto& g : m_MemberInfo->listBaseBonusInfo())
    if (g->selectedBonusIdx() >= 0) {
      tiers.push_back(g->selectedBonusIndexId());
      // Dereferenced without a test: a group with a selected index is expected to have entity
      // data.
      rewards.push_back(*g->bonusEntityData());
    }
  for (const auto& g : m_MemberInfo->listExBonusInfo())
    if (g->selectedBonusIdx() >= 0) {
      ranks.push_back(g->selectedBonusIndexId());
      rewards.push_back(*g->bonusEntityData());
    }
  // Pointers are taken after the rewards list is complete, because a later push_back could move
  // its elements.
  std::vector<const EntityData*> check;
  for (const auto& e : rewards) check.push_back(&e);
  // Any result but 0 stops the claim before it is sent, and the depot-full tip is shown instead.
  if (DepotProxy::Instance().CanDoEntityBehaviour(check) != 0) {
    Messenger::Broadcast("DepotEvent::ShowDepotFullTip", {std::any(DepotProxy::Instance().GetDepotByDepotType(DepotInfo::DEPOT))});
    return;
  }
  engine::Ref<COCBigOrderGetBonusUI> self(this);
  // Captured apart from the window, so the offers are cleared and the rewards granted even if the
  // window was closed before the reply.
  COCMemberInfoPtr member = m_MemberInfo;
  COCNetHelper::Instance().SendCOCBigOrderReceivePointsRankingAward(tiers, ranks, [self, member, rewards](COCNetStatus s) {
    if (s != COCNetStatus::Success) {
      COCNetHelper::ShowNetStatusInfo(s);
      return;
    }
    member->ClearRankingOffers();
    EntityParam param;
    param.AddAnyWay();
    if (COCBigOrderGetBonusUI* w = self.get())
      if (engine::Object* b = w->object().Find("Bkgnd/BtnGetBonus")) {
        const engine::Vec3 p = b->transform().position();
        param.SpecifyPos(p.x, p.y, p.z);
      }
    EntityManager::Instance().Do(rewards, param);
    // Comes last, so the overview's callback sees the member with its offers already cleared.
    if (COCBigOrderGetBonusUI* w = self.get()) w->DoClose();
  });
}

void COCBigOrderGetBonusUI::OnReroll() {
  const EntityData price = EntityBehaviourUtil::GenerateDiamondEntity(5, EntityBehaviourType::Consume);
  // Checked before sending. A player who cannot pay goes to the recharge hook, if one is set, and
  // no request is made.
  if (!EntityManager::Instance().Check(price, EntityParam())) {
    if (auto& recharge = DataHooks::Get().openRecharge) recharge(10000001);
    return;
  }
  engine::Ref<COCBigOrderGetBonusUI> self(this);
  COCNetHelper::Instance().SendCOCBigOrderRefreshReq([self, price](COCNetStatus s, COCMemberInfoPtr fresh) {
    if (s != COCNetStatus::Success) {
      COCNetHelper::ShowNetStatusInfo(s);
      return;
    }
    EntityParam param;
    COCBigOrderGetBonusUI* w = self.get();
    if (w)
      if (engine::Object* b = w->object().Find("Bkgnd/BtnRefresh")) {
        const engine::Vec3 p = b->transform().position();
        param.SpecifyPos(p.x, p.y, p.z);
      }
    // The price is taken after the server's success and before the window test, so it is charged
    // locally even if the window has closed.
    EntityManager::Instance().Do(price, param);
    if (!w || !w->m_MemberInfo) return;
    // The existing member object is refilled in place, so other holders of it see the new offers
    // too. The rows must then be rebuilt, since their handlers point into the old groups.
    if (fresh && fresh->cocMember()) w->m_MemberInfo->Init(*fresh->cocMember(), w->m_MemberInfo->cocInfo());
    w->BuildRows();
  });
}

// ---- Personal milestones --------------------------------------------------------------------

void COCBigOrderPersonalScoreRewardsUI::Open(const OpenParam& param) {
  BigOrderOpenWindow("COCBigOrderPersonalScoreRewardsUI", {std::any(param)}, true);
}
void COCBigOrderPersonalScoreRewardsUI::Close() { BigOrderCloseIfOpen("COCBigOrderPersonalScoreRewardsUI"); }

void COCBigOrderPersonalScoreRewardsUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<COCBigOrderPersonalScoreRewardsUI> self(this);
  // Releases the claim lock when the network state is reset, so the buttons do not depend on a
  // reply still coming.
  m_Listeners.Add(kBigOrderResetEvent, CallbackDelegate([self](const std::string&, const Values&) {
    if (COCBigOrderPersonalScoreRewardsUI* w = self.get()) {
      w->m_CanGetRewards = true;
      w->UpdateClickState();
    }
  }));
}

void COCBigOrderPersonalScoreRewardsUI::OnDestroy() {
  m_Listeners.RemoveAll();
  UIBasePanel::OnDestroy();
}

void COCBigOrderPersonalScoreRewardsUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  m_MemberInfo = nullptr;
  if (!param.empty())
    if (const auto* p = std::any_cast<OpenParam>(&param[0])) m_MemberInfo = p->memberInfo;
  SetText(&object(), "Bkgnd/Title", Text("coc_title_orderRewards"));
  RefreshRows(true);
  BigOrderPanelDepth(object().Find("Bkgnd/ScrollArea/Scroll"), BigOrderWindowDepth(object()) + 1);
}

EntityParam COCBigOrderPersonalScoreRewardsUI::GrantedRewardParam(const engine::Vec3& from) {
  EntityParam param;
  param.AddAnyWay();
  param.SpecifyPos(from.x, from.y, from.z);
  return param;
}

// Sorts unclaimed milestones before claimed ones, then reached before unreached, then by lower
// limit. With 50 points and limits 10 (claimed), 60, 30 and 20, the order becomes 20, 30, 60, 10.
void COCBigOrderPersonalScoreRewardsUI::SortByDisplayOrder(std::vector<COCBigOrderPersonalBonusInfoPtr>& list, int points) {
  std::sort(list.begin(), list.end(), [points](const auto& a, const auto& b) {
    if (a->hasGot() != b->hasGot()) return !a->hasGot();
    const bool ra = points >= a->scoreLimit(), rb = points >= b->scoreLimit();
    if (ra != rb) return ra;
    return a->scoreLimit() < b->scoreLimit();
  });
}

void COCBigOrderPersonalScoreRewardsUI::RefreshRows(bool resetPosition) {
  if (!m_MemberInfo) return;
  // A reference, so the sorting below reorders the member's own list and not a copy.
  auto& list = m_MemberInfo->listPersonalBonusInfo();
  SortByDisplayOrder(list, m_MemberInfo->bigOrderPoints());
  auto rows = COCView::ResizeRows(object().Find("Bkgnd/ScrollArea/Scroll/Grid"), "views/COCBigOrderMilestoneRow.prefab",
                                  static_cast<int>(list.size()));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    engine::Object* row = rows[k];
    COCBigOrderPersonalBonusInfoPtr m = list[k];
    row->SetName(std::to_string(m->bonusIndex()));
    SetText(row, "score/item_count", std::to_string(m->scoreLimit()));
    SetText(row, "score/label", Text("collect_require"));
    BigOrderItemCell(row->Find("rewards_item"), m->itemDefId(), m->count());
    if (m->itemDefId() > 0) GameObjectExtends::BindItemInfoTip(row->Find("rewards_item"), m->itemDefId(), {0, 0, 0}, "item_icon");
    SetText(row, "rewards_item/label", Text("common_rewards_txt"));
    const bool reached = m_MemberInfo->bigOrderPoints() >= m->scoreLimit();
    // The button gives way to the tick once a milestone is both reached and claimed. An unreached
    // one keeps its button, but disabled.
    SetActive(row, "button_accept_rewards", !(reached && m->hasGot()));
    SetText(row, "button_accept_rewards/lb_btn_accept_rewards", Text("common_rewards_txt"));
    SetActive(row, "sprite_tick", reached && m->hasGot());
    engine::Ref<engine::Object> rowRef(row);
    if (reached && !m->hasGot())
      OnClick(this, row->Find("button_accept_rewards/btn_accept_rewards"), [m, rowRef](COCBigOrderPersonalScoreRewardsUI* w) {
        w->Claim(m, rowRef.get());
      });
    // m_CanGetRewards is part of the condition, so a rebuild during a running claim does not
    // enable the buttons again.
    BigOrderClickable(row, "button_accept_rewards", reached && !m->hasGot() && m_CanGetRewards);
  }
  if (resetPosition) BigOrderResetScroll(&object(), "Bkgnd/ScrollArea/Scroll");
}

// First gives the buttons one common state, which is enough for locking. When unlocking,
// RefreshRows has to follow, because it limits the enabled buttons to milestones that are reached
// and unclaimed.
void COCBigOrderPersonalScoreRewardsUI::UpdateClickState() {
  if (engine::Object* grid = object().Find("Bkgnd/ScrollArea/Scroll/Grid"))
    for (const auto& child : grid->children())
      if (engine::Object* b = child->Find("button_accept_rewards")) GameObjectExtends::SetButtonClickable(b, m_CanGetRewards);
  if (m_CanGetRewards) RefreshRows(false);
}

// One claim runs at a time: the flag is lowered before sending and blocks further calls until a
// reply, a failure or the reset event raises it.
void COCBigOrderPersonalScoreRewardsUI::Claim(COCBigOrderPersonalBonusInfoPtr m, engine::Object* row) {
  if (!m_CanGetRewards || !m) return;
  m_CanGetRewards = false;
  UpdateClickState();
  engine::Ref<COCBigOrderPersonalScoreRewardsUI> self(this);
  engine::Ref<engine::Object> rowRef(row);
  COCNetHelper::Instance().SendCOCBigOrderReceiveAchievementAward(
      m->bonusIndex(),
      [self, m, rowRef](COCNetStatus s) {
        COCBigOrderPersonalScoreRewardsUI* w = self.get();
        // Unlocked before the status is examined, so a refused claim can be tried again.
        if (w) {
          w->m_CanGetRewards = true;
          w->UpdateClickState();
        }
        if (s != COCNetStatus::Success) {
          COCNetHelper::ShowNetStatusInfo(s);
          return;
        }
        if (m->bonusEntityData()) {
          // The reward is granted even if the window is gone. If the row no longer exists, the
          // zero position is used.
          EntityParam param = GrantedRewardParam(rowRef.get() ? rowRef.get()->transform().position() : engine::Vec3{});
          EntityManager::Instance().Do(*m->bonusEntityData(), param);
        }
        // Marked as claimed before the rows are refreshed, so the sorting moves this milestone
        // behind the unclaimed ones and its tick appears.
        m->AcceptRewards();
        if (w) w->RefreshRows(false);
      },
      [self](FailResponse&) {
        // The failure path has to release the lock as well, or the buttons would stay disabled.
        if (COCBigOrderPersonalScoreRewardsUI* w = self.get()) {
          w->m_CanGetRewards = true;
          w->UpdateClickState();
        }
      });
}

// ---- Member leaderboard ---------------------------------------------------------------------

void COCBigOrderMemberLeaderboardUI::Open(const OpenParam& param) {
  BigOrderOpenWindow("COCBigOrderMemberLeaderboardUI", {std::any(param)}, true);
}
void COCBigOrderMemberLeaderboardUI::Close() { BigOrderCloseIfOpen("COCBigOrderMemberLeaderboardUI"); }

// The player's own entry does nothing, and negative ids get a message instead of a visit. Other
// ids go to the hook, which may be unset.
void COCBigOrderMemberLeaderboardUI::VisitMember(int userId) {
  if (userId == AppData::USER_ID) return;
  if (userId < 0) {
    if (GlobalBubble::I) GlobalBubble::I->ShowDialog(Text("friend_noVisit"));
    return;
  }
  if (auto& visit = COCHelperHooks::Get().enterVisit) visit(userId);
}

void COCBigOrderMemberLeaderboardUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  m_COCInfo = nullptr;
  if (!param.empty())
    if (const auto* p = std::any_cast<OpenParam>(&param[0])) m_COCInfo = p->cocInfo;
  engine::Object* root = &object();
  SetText(root, "Bkgnd/Title", Text("coc_title_orderLeaderboard"));
  // Without a guild the list is empty, and the window shows its "no data" text instead of rows.
  const auto list = m_COCInfo ? m_COCInfo->listBigOrderLeaderboard() : std::vector<std::pair<int, COCMemberInfo*>>{};
  auto rows = COCView::ResizeRows(root->Find("Bkgnd/ScrollArea/Scroll/Grid"), "views/COCBigOrderMemberRow.prefab",
                                  static_cast<int>(list.size()));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto& [rank, member] = list[k];
    engine::Object* row = rows[k];
    row->SetName(std::to_string(member->userId()));
    // The rank comes from the list's pair and not from the row's position, unlike in the guild
    // ranking.
    SetText(row, "lb_rank", std::to_string(rank));
    Utility::RefreshRankingUI(row, rank);
    // The level shows as a plain number ("levelup_explain" is the level-up window's sentence).
    Utility::RefreshUserHeadUI(row, member->headIcon(), member->userLevel(), "", member->townName());
    COCView::SetName(row, "user_town_name", member->townName());
    // The id is copied so that the click handler does not depend on the member object still
    // existing.
    const int userId = member->userId();
    OnClick(this, row->Find("user_head_icon"), [userId](COCBigOrderMemberLeaderboardUI*) { VisitMember(userId); });
    SetText(row, "rewards_item/item_count", std::to_string(member->bigOrderPoints()));
  }
  SetActive(root, "Bkgnd/NoData", list.empty());
  if (list.empty()) SetText(root, "Bkgnd/NoData", Text("COC_nullInformation"));
  BigOrderResetScroll(root, "Bkgnd/ScrollArea/Scroll");
  BigOrderPanelDepth(root->Find("Bkgnd/ScrollArea/Scroll"), BigOrderWindowDepth(*root) + 1);
}

// Registers the windows and the two embedded parts by name. The first name serves as the marker
// for the whole set, so a second call changes nothing.
void InstallBigOrderWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("COCBigOrderUI")) return;
  r.Register<COCBigOrderUI>("COCBigOrderUI").Member("CloseListeners", &COCBigOrderUI::CloseListeners);
  r.Register<COCBigOrderAdvanceUI>("COCBigOrderAdvanceUI").Member("CloseListeners", &COCBigOrderAdvanceUI::CloseListeners);
  r.Register<COCBigOrderBonusUI>("COCBigOrderBonusUI").Member("CloseListeners", &COCBigOrderBonusUI::CloseListeners);
  r.Register<COCBigOrderGetBonusUI>("COCBigOrderGetBonusUI").Member("CloseListeners", &COCBigOrderGetBonusUI::CloseListeners);
  r.Register<COCBigOrderPersonalScoreRewardsUI>("COCBigOrderPersonalScoreRewardsUI")
      .Member("CloseListeners", &COCBigOrderPersonalScoreRewardsUI::CloseListeners);
  r.Register<COCBigOrderMemberLeaderboardUI>("COCBigOrderMemberLeaderboardUI")
      .Member("CloseListeners", &COCBigOrderMemberLeaderboardUI::CloseListeners);
  // The member names are plain strings. Renaming a field in the class does not change them, so
  // both have to be kept in step with whatever refers to them by name.
  r.Register<COCBigOrderProgressUI>("COCBigOrderProgressUI")
      .Member("m_TexBackground", &COCBigOrderProgressUI::m_TexBackground)
      .Member("m_GOCurrProgress", &COCBigOrderProgressUI::m_GOCurrProgress)
      .Member("m_LBCurrProgress", &COCBigOrderProgressUI::m_LBCurrProgress)
      .Member("m_GOMilestoreRoot", &COCBigOrderProgressUI::m_GOMilestoreRoot);
  r.Register<COCFloatSubmitUI>("COCFloatSubmitUI")
      .Member("m_SourceRoot", &COCFloatSubmitUI::m_SourceRoot)
      .Member("m_PosRoot", &COCFloatSubmitUI::m_PosRoot)
      .Member("m_PanelPos", &COCFloatSubmitUI::m_PanelPos)
      .Member("m_SelectUI", &COCFloatSubmitUI::m_SelectUI)
      .Member("m_SpriteItem", &COCFloatSubmitUI::m_SpriteItem)
      .Member("m_LBItemCount", &COCFloatSubmitUI::m_LBItemCount)
      .Member("m_BtnClose", &COCFloatSubmitUI::m_BtnClose);
}
