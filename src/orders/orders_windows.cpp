/*
 * Draws the town's order board window and the window shown on the first completed order, and
 * registers the window components by name. An order panel holds a board pointer and the type of
 * the selected order; taps and named interface calls change these, and Refresh then redraws the
 * rows, details, buttons and bonus from them. Player actions go out as Messenger broadcasts, so
 * the orders' own state is changed elsewhere and read back on the next redraw. Update repeats that
 * redraw when the server second changes, which is what moves the countdowns. Whatever is drawn
 * must therefore bear being drawn again with nothing changed.
 */
#include "src/orders/orders_windows.h"

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/tweens.h"
#include "engine/ui/sprite.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/time_string_format.h"
#include "src/data/user_data_manager.h"
#include "src/buildings/building_info.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/map/map_feedback.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/order_handler.h"
#include "src/orders/orders_map.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train_order_handler.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

namespace {
// Server time in whole seconds, the same clock as a board's TrackArriveTime, which is subtracted
// from it for the truck's countdown.
std::int64_t WindowsNow() { return ServerTime::Instance().ServerSecond(); }
std::string T(const std::string& id) { return UIText::GetTextByConfigId(id); }

// Tries the three currency ids first, then the definition the entity already carries, then a
// look-up by id. If none has a name, a text key is built from the id, so id 42 asks for
// "item_42_name".
std::string ItemName(const EntityData& e) {
  if (e.itemDefId == 11000001) return T("currency_coins");
  if (e.itemDefId == 10000001) return T("currency_diamonds");
  if (e.itemDefId == 14000001) return T("currency_exp");
  if (e.itemInfo && e.itemInfo->itemDef) return T(e.itemInfo->itemDef->name);
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(e.itemDefId);
  if (info && info->itemDef) return T(info->itemDef->name);
  return T("item_" + std::to_string(e.itemDefId) + "_name");
}
}  // namespace

std::string EntityName(const EntityData& e) { return ItemName(e); }

// Two entries read like "Coins x60, Wood x2"; an empty list gives an empty string.
std::string EntitiesText(const std::vector<EntityData>& list) {
  std::string out;
  for (const EntityData& e : list) {
    if (!out.empty()) out += ", ";
    out += ItemName(e) + " x" + std::to_string(e.count());
  }
  return out;
}

// ---- OrderPanel ----
namespace {
const std::string kCenter = "CenterAnchor/";
// Rows count from 0 in code but from 1 in the template, so row 0 is children_1.
std::string RowPath(int row) { return kCenter + "LeftScrollView/children_" + std::to_string(row + 1); }

// Entity cells of a list: cell k shows entry k ("Coins x60"), cells beyond the list hide.
void FillRewardCells(engine::Object* root, const std::string& list, const std::vector<EntityData>& entities) {
  // The template decides how many cells there are: the loop stops at the first missing number, so
  // cells must be numbered without gaps. With 2 entries and 4 cells, the first two show and the
  // other two hide; entries beyond the last cell are not drawn.
  for (int k = 0;; ++k) {
    const std::string cell = list + "/children_" + std::to_string(k + 1);
    if (!root->Find(cell)) break;
    const bool shown = k < static_cast<int>(entities.size());
    SetPathActive(root, cell, shown);
    if (shown) SetLabelText(root, cell + "/Label", EntitiesText({entities[static_cast<std::size_t>(k)]}));
  }
}

// A path that is missing, or has no Button on it, is passed over without a message.
void SetButtonEnabled(engine::Object* root, const std::string& path, bool on) {
  engine::Object* o = root->Find(path);
  if (!o) return;
  if (auto* b = o->GetComponent<engine::ui::Button>()) b->SetIsEnabled(on);
}

bool TearUnlocked() {
  auto rows = Bellmeadow::Config::ConfigManager::Instance()->FindTable<Bellmeadow::Config::Bm_gameConfig>();
  // With no config row the level needed is 0, and with no user the level counts as 0. An unlock
  // level of 5 gives false at level 4 and true at level 5.
  const int unlock = rows && !rows->empty() ? rows->front().orderTearUnlockLv : 0;
  const auto& user = UserDataManager::Instance().user;
  return (user ? user->level : 0) >= unlock;
}
}  // namespace

// Kept in the preferences as 0 or 1. The default of 0 means the hint shows until the player has
// tapped it once.
bool OrderPanel::DisableOrderUseTips() { return engine::Prefs::GetInt(DisableOrderUseTipsKey, 0) == 1; }
void OrderPanel::SetDisableOrderUseTips(bool on) { engine::Prefs::SetInt(DisableOrderUseTipsKey, on ? 1 : 0); }

// The selection is remembered by the order's serverOrderType, not by row or pointer, so it still
// holds when the list is reordered or its objects are replaced. If no order has that type, the
// first one stands in and selectPosition stays as it was. The result is null with no board or an
// empty one, and callers must test for it.
NormalOrderPtr OrderPanel::mOrderData() const {
  if (!board || board->orders.empty()) return nullptr;
  for (const NormalOrderPtr& o : board->orders)
    if (o->serverOrderType == selectPosition) return o;
  return board->orders.front();
}

// Binds everything that lasts as long as the window: clicks, fixed labels and the interfaces
// called by name. What depends on a board is left to OnOpen and Refresh.
void OrderPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object* root = &object();
  for (int i = 0; i < kRows; ++i) OnClick(this, root->Find(RowPath(i)), [i](OrderPanel* w) { w->TapRow(i); });
  OnClick(this, root->Find(kCenter + "CompleteBtn"), [](OrderPanel* w) { w->FinishOrder(); });
  OnClick(this, root->Find(kCenter + "DeleteBtn"), [](OrderPanel* w) { w->TearOrder(); });
  OnClick(this, root->Find(kCenter + "OrderCool/BuyBtn"), [](OrderPanel* w) { w->BuyCoolDown(); });
  OnClick(this, root->Find(kCenter + "CloseBtn"), [](OrderPanel*) { UIModule::Instance().CloseWindow("OrderPanel"); });
  SetLabelText(root, kCenter + "CloseBtn/Label", T("common_button_close"));
  SetLabelText(root, kCenter + "DeleteBtn/Label", T("order_button_tear"));
  SetLabelText(root, kCenter + "OrderDetail/NeedTitle", T("order_needs"));
  SetLabelText(root, kCenter + "Bonus/Label", T("order_bonus_progress"));
  SetPathActive(root, kCenter + "OrderDetail/UseTips", false);
  // Each material cell carries its tip listener from the start; the details give it its item.
  for (int k = 0;; ++k) {
    engine::Object* c = root->Find(kCenter + "OrderDetail/WrapScrollViewCost/children_" + std::to_string(k + 1));
    if (!c) break;
    UITipHelper::Instance().SetItemTip(TipType::Go, c, 0);
  }
  for (int i = 0; i < kRows; ++i) SetLabelText(root, RowPath(i) + "/AnimaionRoot/EditorLabel", "");
  RegisterInterface("SelectOrder", [this](const Values& p) { SelectOrder(p); });
  RegisterInterface("FlashPositionOrder", [this](const Values& p) {
    // The handler passes the board or its order list; either rebinds the rows.
    if (!p.empty())
      if (auto* const* b = std::any_cast<OrderBoardInfo*>(&p[0])) board = *b;
    // A value of another type leaves board as it was; the redraw then reads the orders that board
    // holds now.
    Refresh();
  });
  RegisterInterface("SuccessFinishOrder", [this](const Values&) {
    MapFeedback::Play(Sound::Sound_TruckStart);
    Refresh();
  });
}

// The board is cleared first, so a parameter of an unexpected type leaves the window empty and not
// on the board of the last opening. The board must be settled before the selection, and both
// before Refresh.
void OrderPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  board = nullptr;
  // Opened with the board, or by the main screen with the board's id.
  if (!param.empty()) {
    // any_cast matches the exact type, so callers must pass a plain OrderBoardInfo* or an int; a
    // const pointer or a wider integer would not be recognised.
    if (auto* const* b = std::any_cast<OrderBoardInfo*>(&param[0])) board = *b;
    else if (const int* id = std::any_cast<int>(&param[0])) board = OrderProxy::Automatic().GetBoardById(*id, true);
  } else {
    // Opened by name alone (the tutorial opens it so): the town's order board.
    board = OrderProxy::Automatic().GetBoardById(OrderBoardType::normal_order_board_id, true);
  }
  // Only -1, meaning nothing chosen yet, is replaced. An earlier choice is kept, and mOrderData
  // falls back to the first order if that type has left the board.
  if (selectPosition == -1) selectPosition = board && !board->orders.empty() ? board->orders.front()->serverOrderType : -1;
  SetPathActive(&object(), kCenter + "DeleteBtn", TearUnlocked());
  MapFeedback::Play(Sound::UI_ClickDeliver);
  Refresh();
  FadeInRows();
}

void OrderPanel::FadeInRows() {
  // Row i fades in after i steps; the alpha tween needs a widget or a panel of the row's own
  // (without one it would change nothing), so a bare row root gets a panel.
  for (int i = 0; i < kRows; ++i) {
    engine::Object* anim = object().Find(RowPath(i) + "/AnimaionRoot");
    if (!anim) continue;
    if (!anim->GetComponent<engine::ui::Widget>() && !anim->GetComponent<engine::ui::Panel>()) {
      // Above the window's own panel: at depth 0 the row would be drawn beneath the window.
      auto* own = anim->AddComponent<engine::ui::Panel>();
      if (engine::ui::Panel* up = engine::ui::Panel::Find(anim->parent())) own->SetDepth(up->depth() + 1);
    }
    // The tween from an earlier opening is used again, so reopening does not pile up components on
    // the row.
    auto* fade = anim->GetComponent<engine::ui::TweenAlpha>();
    if (!fade) fade = anim->AddComponent<engine::ui::TweenAlpha>();
    fade->from = 0;
    fade->to = 1;
    fade->duration = kRowFadeSeconds;
    // Row 0 starts at once and row 3 starts three gaps later.
    fade->delay = static_cast<float>(i) * ItemDisplayGapTime;
    // Puts a tween that has already run back to its start, so the row begins transparent again
    // before playing.
    fade->ResetToBeginning();
    fade->PlayForward();
  }
}

// Reads the alpha from the widget if there is one, else from the panel, the two kinds FadeInRows
// accepts. A row without either counts as fully opaque.
float OrderPanel::RowAlpha(int row) const {
  engine::Object* anim = object().Find(RowPath(row) + "/AnimaionRoot");
  if (!anim) return 1;
  if (auto* w = anim->GetComponent<engine::ui::Widget>()) return w->alpha();
  if (auto* p = anim->GetComponent<engine::ui::Panel>()) return p->alpha();
  return 1;
}

void OrderPanel::Update() {
  // Refresh stores the second it drew, so this redraws at most once per server second however high
  // the frame rate. Testing for a difference also catches a clock that was set back.
  if (WindowsNow() != shownSecond_) Refresh();
}

// An empty parameter or a null order keeps the present selection but still redraws.
void OrderPanel::SelectOrder(const Values& param) {
  if (!param.empty())
    if (const auto* o = std::any_cast<NormalOrderPtr>(&param[0]))
      if (*o) selectPosition = (*o)->serverOrderType;
  Refresh();
}

void OrderPanel::Refresh() {
  shownSecond_ = WindowsNow();
  engine::Object* root = &object();
  SetLabelText(root, kCenter + "Title", board ? T(board->boardConfig.orderBorderTitle) : "");
  // One look-up of the selected order serves the rows and every part of the view.
  const NormalOrderPtr selected = mOrderData();
  // The same pointer goes to the rows and the view, so the highlighted row and the details agree
  // within one redraw.
  for (int i = 0; i < kRows; ++i) UpdateRow(i, selected.get());
  UpdateView(selected.get());
  UpdateBonus(selected.get());
}

void OrderPanel::UpdateRow(int row, const NormalOrderInfo* selected) {
  engine::Object* root = &object();
  const std::string path = RowPath(row) + "/AnimaionRoot/";
  // Rows beyond the end of the list get null and are hidden below.
  NormalOrderPtr o = board && row < static_cast<int>(board->orders.size()) ? board->orders[static_cast<std::size_t>(row)] : nullptr;
  SetPathActive(root, RowPath(row), o != nullptr);
  if (!o) return;
  // Selection is tested by pointer, which works because mOrderData takes its order from this same
  // list.
  const bool sel = o.get() == selected, cooling = o->isCoolDown();
  const std::vector<EntityData> rewards = o->clientCompleteRewardEntitys();
  const bool few = rewards.size() < 3;
  SetPathActive(root, path + "TimerUI", cooling && !sel);
  SetPathActive(root, path + "SelectTimerUI", cooling && sel);
  const std::string left = TimeStringFormat::Format(static_cast<int>(o->coolSecondsLeft()), 0);
  SetLabelText(root, path + (sel ? "SelectTimerUI" : "TimerUI"), cooling ? left : "");
  SetPathActive(root, path + "WrapScrollViewParent", !cooling);
  // When the order is not cooling, exactly one of the four backgrounds is on, chosen by selection
  // and reward count: a selected row with 2 rewards uses SelectBkgnd, with 3 it uses SelectBk3gnd.
  // While cooling all four are off and a timer takes their place.
  SetPathActive(root, path + "oBkgnd", !cooling && !sel && few);
  SetPathActive(root, path + "SelectBkgnd", !cooling && sel && few);
  SetPathActive(root, path + "oBk3gnd", !cooling && !sel && !few);
  SetPathActive(root, path + "SelectBk3gnd", !cooling && sel && !few);
  SetPathActive(root, path + "BounusCheck", !cooling && o->isBonusNow());
  SetPathActive(root, path + "CompleteCheck", !cooling && o->isMaterialFull());
  // The reward list is already hidden here, so its cells can keep their old contents until the
  // cooldown ends.
  if (cooling) return;
  FillRewardCells(root, path + "WrapScrollViewParent", rewards);
  // Fewer than three rewards sit lower in the row (one line of them instead of two).
  if (engine::Object* list = root->Find(path + "WrapScrollViewParent"))
    list->transform().SetLocalPosition(few ? engine::Vec3{-1, -8, 0} : engine::Vec3{-1, 4, 0});
}

// The order may be null, when the board is missing or empty, so each part called here has to hide
// itself in that case.
void OrderPanel::UpdateView(const NormalOrderInfo* o) {
  UpdateCool(o);
  UpdateDetail(o);
  UpdateBtns(o);
  UpdateTrackTimer(o);
}

void OrderPanel::UpdateCool(const NormalOrderInfo* o) {
  engine::Object* root = &object();
  const std::string path = kCenter + "OrderCool/";
  const bool cooling = o && o->isCoolDown();
  SetPathActive(root, kCenter + "OrderCool", cooling);
  if (!cooling) return;
  SetLabelText(root, path + "Title", T("order_noavailable_title"));
  SetLabelText(root, path + "Hint", T("order_noavailable_explain"));
  SetLabelText(root, path + "Timer", TimeStringFormat::Format(static_cast<int>(o->coolSecondsLeft()), 0));
  // The clamp is for display: a negative cost, which means no price exists, reads 0 here, while
  // BuyCoolDown tests the unclamped value.
  SetLabelText(root, path + "BuyBtn/GemNum", std::to_string(std::max(0, o->coolCost())));
  // While the tear-up's answer is awaited the button only shows the waiting notice.
  if (engine::Object* b = root->Find(path + "BuyBtn"))
    if (auto* s = b->GetComponent<engine::ui::Sprite>()) s->SetGrey(o->isInSendingMsg);
}

void OrderPanel::UpdateDetail(const NormalOrderInfo* o) {
  engine::Object* root = &object();
  const std::string path = kCenter + "OrderDetail/";
  const bool shown = o && !o->isCoolDown();
  SetPathActive(root, kCenter + "OrderDetail", shown);
  SetPathActive(root, path + "UseTips", false);
  // The hint is rebuilt from nothing on every redraw. Without this removal the redraw of each
  // second would add another click listener to the same cell.
  DropHintClick();
  // Another order's details: the material tips of the last one go at once.
  if (o != detailShown_) {
    // The pointer serves to notice a change of order. Hiding tips only then lets a tip the player
    // opened stay up through the redraws of each second.
    detailShown_ = o;
    if (engine::Object* area = root->Find(kCenter + "OrderDetail")) UITipHelper::Instance().HideTip(area, true, false);
  }
  if (!shown) return;
  SetLabelText(root, path + "OrderName", o->orderConfig ? T(o->orderConfig->title) : "");
  const auto& needs = o->needMaterialEntitys;
  for (int k = 0;; ++k) {
    const std::string cell = path + "WrapScrollViewCost/children_" + std::to_string(k + 1);
    engine::Object* c = root->Find(cell);
    if (!c) break;
    const bool has = k < static_cast<int>(needs.size());
    c->SetActive(has);
    if (!has) continue;
    const EntityData& e = needs[static_cast<std::size_t>(k)];
    // The stock against the need, the stock in red while short.
    const std::string held = std::to_string(e.currCount());
    // With 3 held of 5 needed the label ends in 3/5 with the 3 wrapped in red colour tags; once
    // bOk holds, the count is written plain.
    SetLabelText(root, cell + "/Label", ItemName(e) + " " + (e.bOk() ? held : "[ff0000]" + held + "[-]") + "/" +
                                           std::to_string(e.count()));
    // A tap on a material shows its tip with the way to where it is made.
    UITipHelper::Instance().SetItemTip(TipType::Go, c, e.itemDefId);
    // Only the first short material gets the hint, since hintedCell_ is set as soon as one is
    // found. With stocks of 5/5, 1/2 and 0/3 it is the second cell, index 1.
    if (hintedCell_ == -1 && !DisableOrderUseTips() && e.currCount() < e.count()) {
      hintedCell_ = k;
      // The listener lives on the cell, so it holds a Ref and tests it before use instead of
      // capturing the window's bare pointer.
      engine::Ref<OrderPanel> self(this);
      hintClick_ = engine::ui::EventListener::Get(c)->onClick.Add([self](engine::Object*) {
        if (OrderPanel* w = self.get()) w->ShowOrderUseTips();
      });
      if (engine::Object* tip = root->Find(path + "UseTips")) {
        tip->SetActive(true);
        const engine::Vec3 at = c->transform().localPosition();
        const engine::Vec3 list = root->Find(path + "WrapScrollViewCost")->transform().localPosition();
        // The cell's position is relative to the list, so the list's own offset is added to bring
        // it into the space of OrderDetail, where the tip lives. A cell at (50, -10) in a list at
        // (-20, 30) puts the tip at (30, 160).
        tip->transform().SetLocalPosition({at.x + list.x, at.y + list.y + 140, 0});
      }
    }
  }
}

// May be called when no hint is set: -1 and 0 stand for no cell and no listener. The cell index is
// needed to find the listener's owner, so both fields are cleared only after the removal.
void OrderPanel::DropHintClick() {
  if (hintedCell_ >= 0 && hintClick_ != 0)
    if (engine::Object* c = object().Find(kCenter + "OrderDetail/WrapScrollViewCost/children_" + std::to_string(hintedCell_ + 1)))
      engine::ui::EventListener::Get(c)->onClick.Remove(hintClick_);
  hintedCell_ = -1;
  hintClick_ = 0;
}

// Runs on the first tap of the hinted material. Storing the preference is what stops the next
// UpdateDetail from setting the hint up again.
void OrderPanel::ShowOrderUseTips() {
  DropHintClick();
  SetPathActive(&object(), kCenter + "OrderDetail/UseTips", false);
  SetDisableOrderUseTips(true);
}

void OrderPanel::UpdateBtns(const NormalOrderInfo* o) {
  engine::Object* root = &object();
  // An arrival time below 1 means the truck is not on the road; a missing board counts the same.
  // While it travels, the delivery button stays visible but disabled, as its label carries the
  // countdown. Tearing does not depend on the truck.
  const bool home = !board || board->TrackArriveTime < 1;
  const bool cooling = o && o->isCoolDown();
  SetPathActive(root, kCenter + "CompleteBtn", o && !cooling);
  SetButtonEnabled(root, kCenter + "CompleteBtn", home);
  SetPathActive(root, kCenter + "DeleteBtn", o && !cooling && TearUnlocked());
  SetButtonEnabled(root, kCenter + "DeleteBtn", !cooling);
}

void OrderPanel::UpdateTrackTimer(const NormalOrderInfo* o) {
  engine::Object* root = &object();
  const bool home = !board || board->TrackArriveTime < 1;
  SetPathActive(root, kCenter + "CompleteBtn/TrackTimer", o && !o->isCoolDown());
  // An arrival at 1000 seen at 940 shows 60 seconds. If the arrival has passed but the time is not
  // yet reset, the clamp shows zero instead of a negative time.
  SetLabelText(root, kCenter + "CompleteBtn/TrackTimer",
               home ? T("order_button_delivery")
                    : TimeStringFormat::Format(static_cast<int>(std::max<std::int64_t>(0, board->TrackArriveTime - WindowsNow())), 0));
}

void OrderPanel::UpdateBonus(const NormalOrderInfo* o) {
  engine::Object* root = &object();
  const bool cooling = o && o->isCoolDown();
  SetPathActive(root, kCenter + "Bonus", o && !cooling);
  if (!o || cooling) return;
  SetPathActive(root, kCenter + "Bonus/DoubleCheck", o->isBonusNow());
  const int progress = o->BonusProgress();
  // At most one marker is lit: progress 2 lights Bonus2 alone, and a value outside 1 to 3 lights
  // none.
  for (int k = 1; k <= 3; ++k) SetPathActive(root, kCenter + "Bonus/Bonus" + std::to_string(k), progress == k);
}

void OrderPanel::TapRow(int row) {
  // The window has a fixed number of rows, so the index is checked against the orders actually
  // present.
  if (!board || row >= static_cast<int>(board->orders.size())) return;
  // The tapped row pops and wobbles, one way or the other at random.
  if (engine::Object* anim = object().Find(RowPath(row) + "/AnimaionRoot")) {
    // The odd pose is set directly and the tweens bring it back to normal in 0.2 seconds; starting
    // from fixed values keeps quick repeated taps from adding up.
    anim->transform().SetLocalScale({0.9f, 0.9f, 1});
    engine::ui::TweenScale::Begin(anim, 0.2f, {1, 1, 1});
    const float side = std::rand() % 2 == 1 ? -1.0f : 1.0f;
    anim->transform().SetLocalEulerAngles({0, 0, 4 * side});
    engine::ui::TweenRotation::Begin(anim, 0.2f, {0, 0, 0});
  }
  MapFeedback::Play(Sound::UI_ClickDeliverOrders);
  Messenger::Broadcast(OrderEvent::sOrderSelect, {board->orders[static_cast<std::size_t>(row)]});
  // The handler answers with SelectOrder while the window is open; a closed handler changes nothing.
  selectPosition = board->orders[static_cast<std::size_t>(row)]->serverOrderType;
  Refresh();
}

void OrderPanel::FinishOrder() {
  NormalOrderPtr o = mOrderData();
  if (!o || !board) return;
  // A request still waiting for its answer gets a notice and sends nothing more. A truck on the
  // road or a cooling order ends the call silently.
  if (o->isInSendingMsg) return MapFeedback::Toast("order_hint_waitLoading");
  if (board->TrackArriveTime > 0 || o->isCoolDown()) return;
  Messenger::Broadcast(OrderEvent::sFinishOrder, {o});
  // The window may have been closed during the broadcast, so it is redrawn only if still open.
  if (UIModule::Instance().IsOpen("OrderPanel")) Refresh();
}

void OrderPanel::TearOrder() {
  NormalOrderPtr o = mOrderData();
  // The cooldown is tested before the pending request, so a cooling order gives no notice here,
  // unlike in FinishOrder.
  if (!o || o->isCoolDown()) return;
  if (o->isInSendingMsg) return MapFeedback::Toast("order_hint_waitLoading");
  MapFeedback::Play(Sound::Sound_delete);
  Messenger::Broadcast(OrderEvent::sTearOrder, {o});
  Refresh();
}

void OrderPanel::BuyCoolDown() {
  NormalOrderPtr o = mOrderData();
  // The state is read again at the tap, because the cooldown may have ended since the button was
  // last drawn and there would be nothing left to buy.
  if (!o || !o->isCoolDown()) return;
  if (o->isInSendingMsg) return MapFeedback::Toast("order_hint_waitLoading");
  const int cost = o->coolCost();
  // Without a speed-up row there is no price to pay.
  if (cost < 0) return;
  EntityData gem("0741010000001", cost);
  EntityParam check;
  check.WithoutAnim();
  // A cost of 0 skips both the check and the payment and goes straight to the broadcast. With a
  // cost of 12 and too few gems, the store opens, nothing is spent and the cooldown stays.
  if (cost > 0 && !EntityManager::Instance().Check(gem, check)) {
    DataHooks::OpenDiamondStore();
    return;
  }
  // Payment comes before the broadcast, so listeners of sSkipCoolDown can take the cost as already
  // settled.
  if (cost > 0) EntityManager::Instance().Do(gem, check);
  Messenger::Broadcast(OrderEvent::sSkipCoolDown, {o});
  Refresh();
}

// ---- FirstOrderCompletePanel ----
void FirstOrderCompletePanel::InitPanel() {
  UIBasePanel::InitPanel();
  SetLabelText(&object(), "Bkgnd/Title", T("order_first_title"));
  SetLabelText(&object(), "Bkgnd/Text", T("order_first_text"));
  SetLabelText(&object(), "Bkgnd/OkBtn/Label", T("common_button_ok"));
  OnClick(this, object().Find("Bkgnd/OkBtn"), [](FirstOrderCompletePanel* w) { w->Close(); });
}

void FirstOrderCompletePanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  animation = "story_order";
  // Measured on the engine's clock, not the server's, so a correction of server time cannot
  // shorten or lengthen the animation.
  animationEnd_ = engine::Time::time() + kAnimationSeconds;
  SetPathActive(&object(), "Bkgnd/OkBtn", false);
  // Recorded at once, so the window never opens again.
  auto r = MakeRequest<Request>("order.doneFirst", Json::array({AppData::USER_ID, static_cast<long long>(WindowsNow())}));
  r->Do(ServiceSuccess{}, ServiceFail{});
  // The local flag is set without waiting for the request's answer; both callbacks are empty.
  OrderProxy::Automatic().SetFirstCompletion(true);
}

// The end is judged by elapsed time alone, and both the button's appearance and Close depend on
// it.
bool FirstOrderCompletePanel::AnimationStopped() const { return engine::Time::time() >= animationEnd_; }

// After the end this runs on every frame, setting the same values again.
void FirstOrderCompletePanel::Update() {
  if (!AnimationStopped()) return;
  animation.clear();
  SetPathActive(&object(), "Bkgnd/OkBtn", true);
}

// A call while the animation still runs is ignored, so the window cannot be closed early by this
// path.
void FirstOrderCompletePanel::Close(engine::Object*) {
  if (AnimationStopped()) UIModule::Instance().CloseWindow("FirstOrderCompletePanel");
}

void InstallOrdersWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // Makes a second call do nothing. The three windows are registered together, so finding the
  // first one stands for all of them.
  if (r.Find("OrderPanel")) return;
  r.Register<OrderPanel>("OrderPanel").Member("CloseListeners", &OrderPanel::CloseListeners);
  r.Register<FirstOrderCompletePanel>("FirstOrderCompletePanel")
      .Member("CloseListeners", &FirstOrderCompletePanel::CloseListeners);
  r.Register<TrainStationPanel>("TrainStationPanel").Member("CloseListeners", &TrainStationPanel::CloseListeners);
}
