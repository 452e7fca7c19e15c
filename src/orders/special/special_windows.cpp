/*
 * Draws and drives the special buildings' windows: the order window, the pop-up that skips a
 * cooldown for diamonds, and the friendship rewards window. They share one FunctionalBuildingInfo
 * through a shared pointer, so a cooldown ended in the pop-up is seen by the order window at its
 * next Refresh. A delivery runs in steps: Deliver checks goods and room, SendDeliver sends the
 * order and keeps the next one, and Collect asks for the reward and hands over to the building's
 * controller. Requests may answer after a window has gone, so the callbacks hold weak references
 * to it and test them. The drawing helpers walk numbered child objects, so the layout decides how
 * many cells there are.
 */
#include "src/orders/special/special_windows.h"

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/core/defer.h"
#include "src/ui/tips/ui_tip_helper.h"
#include <algorithm>
#include "src/buildings/buy_material.h"
#include "src/core/date_time_extend.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/item_ids.h"
#include "src/map/map_feedback.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/board/order_requests.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/texture.h"
#include "engine/ui/widget.h"
#include "src/ui/window/ui_assets.h"
#include "src/orders/orders_map.h"
#include "src/orders/orders_windows.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

namespace {
std::int64_t SpecialNow() { return ServerTime::Instance().ServerSecond(); }
std::string SpecialText(const std::string& id) { return UIText::GetTextByConfigId(id); }

// Books a change the server has already accepted, without animation and with the any-way flags for
// both adding and consuming. Empty lists are left alone.
void Apply(const std::vector<EntityData>& list) {
  if (list.empty()) return;
  EntityParam p;
  p.WithoutAnim().AddAnyWay().ConsumeAnyWay();
  EntityManager::Instance().Do(list, p);
}

// Gains that fly to the screen's counters from where the player touched.
void ApplyFromTouch(const std::vector<EntityData>& list) {
  if (list.empty()) return;
  engine::Vec3 touch{};
  // The pointer hook may be unset; the gains then start from the zero point.
  if (const auto& at = DataHooks::Get().pointerPosition) touch = at();
  EntityParam p;
  p.AddAnyWay().SpecifyPos(touch.x, touch.y, 0);
  EntityManager::Instance().Do(list, p);
}
}  // namespace

std::string NpcPicturePath(int resource) { return "npc_head_" + std::to_string(resource); }

namespace {
// The friendship tip's roots as shown or hidden.
void SetFriendTipRoots(engine::Object* root, bool shown) {
  SetPathActive(root, "Bkgnd/FriendTip/TipRoot", shown);
  SetPathActive(root, "Bkgnd/FriendTip/TipShowRoot", shown);
  SetPathActive(root, "Bkgnd/FriendTip/TipHideRoot", !shown);
}

std::string ItemNameOf(int defId) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(defId);
  return SpecialText(info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(defId) + "_name");
}
}  // namespace

// The text's placeholders are filled in this order: level, points, points needed for the next
// level.
std::string FriendshipBarText(const FunctionalBuildingFriendlyProgress& p) {
  return engine::Format(SpecialText("functionBuilding_points"), std::to_string(p.currLevel), std::to_string(p.currPoints),
                        std::to_string(p.nextPoints));
}

// Takes a fill from 0 to 1 and clamps anything outside it. The rate is kept even when the object
// has no sprite.
void FriendlyPointItemUI::SetRate(float rate) {
  m_Rate = std::clamp(rate, 0.0f, 1.0f);
  if (auto* sprite = object().GetComponent<engine::ui::Sprite>()) sprite->SetFillAmount(m_Rate);
}

// Fills the bar's segments from left to right. At level 2 of 5 with a rate of 0.25 they read 1, 1,
// 0.25, 0, 0. Without progress or a grid the bar is left as it was.
void RefreshFriendlyPoints(engine::Object* bar, const FunctionalBuildingFriendlyProgress* progress) {
  engine::Object* grid = bar ? bar->Find("Grid") : nullptr;
  if (!progress || !grid) return;
  // The segments are named children_1, children_2 and so on, and the walk ends at the first
  // missing number. A gap in the names would hide the segments after it from this loop.
  for (int i = 0;; ++i) {
    engine::Object* seg = grid->Find("children_" + std::to_string(i + 1));
    if (!seg) {
      if (i < progress->maxLevel)
        engine::Log::Warning("friendship bar: " + std::to_string(progress->maxLevel) + " levels, " + std::to_string(i) + " segments");
      break;
    }
    // Segments beyond the NPC's own number of levels are hidden, so one layout serves NPCs with
    // fewer levels.
    seg->SetActive(i < progress->maxLevel);
    if (i >= progress->maxLevel) continue;
    // The component is added on first use and found again on later refreshes.
    auto* item = seg->GetComponent<FriendlyPointItemUI>();
    if (!item) item = seg->AddComponent<FriendlyPointItemUI>();
    item->SetRate(i < progress->currLevel ? 1.0f : i == progress->currLevel ? progress->currPointsRate : 0.0f);
  }
}

// Shows one entity in each numbered cell and hides the cells left over; entities beyond the last
// cell are not shown. Cells are reused between refreshes, so text, tip and picture are set anew
// each time.
void FillItemCells(engine::Object* grid, const std::vector<EntityData>& entities, ItemCellKind kind) {
  if (!grid) return;
  for (int k = 0;; ++k) {
    engine::Object* cell = grid->Find("children_" + std::to_string(k + 1));
    if (!cell) break;
    const bool shown = k < static_cast<int>(entities.size());
    cell->SetActive(shown);
    if (!shown) continue;
    const EntityData& e = entities[static_cast<std::size_t>(k)];
    std::string count;
    if (kind == ItemCellKind::Need) {
      // Goods are shown as held against needed, with the held number in red while it falls short:
      // 3 of 5 reads "[ff0000]3[-]/5".
      const std::string held = std::to_string(e.currCount());
      count = (e.bOk() ? held : "[ff0000]" + held + "[-]") + "/" + std::to_string(e.count());
    } else if (kind == ItemCellKind::Reward) {
      count = "x" + std::to_string(e.count());
    } else {
      // An extra drop is only possible, so it is shown as a range from zero: an amount of 2 reads
      // "0~2".
      count = "0~" + std::to_string(e.count());
    }
    SetLabelText(cell, "Label", EntityName(e) + " " + count);
    if (engine::Object* icon = cell->Find("item_icon")) {
      UITipHelper::Instance().SetItemTip(kind == ItemCellKind::Need ? TipType::Go : TipType::Normal, icon, e.itemDefId);
      // The item's picture on the cell's tile.
      engine::Object* pic = icon->Find("Picture");
      // The picture object is made once per icon and reused. Only its sprite name changes
      // afterwards.
      if (!pic) {
        pic = engine::Object::Create("Picture", icon);
        pic->SetLayer(icon->layer());
        auto* s = pic->AddComponent<engine::ui::Sprite>();
        s->SetAtlas(WidgetData::Get().IconAtlas());
        s->SetDimensions(48, 48);
        s->SetDepth(4);
      }
      pic->GetComponent<engine::ui::Sprite>()->SetSpriteName(ID::IIcon(e.itemDefId));
    }
  }
}

// Claims the reward of the level reached now and tells the outcome through done, which may be
// empty. It answers false at once when there is no record or nothing to claim, and otherwise when
// the request comes back.
void ClaimFriendshipLevel(const std::shared_ptr<FunctionalBuildingInfo>& info, std::function<void(bool)> done) {
  if (!info || !info->data() || !info->CanGetRewards()) {
    if (done) done(false);
    return;
  }
  auto progress = info->GetCurrentProgress();
  if (!progress || progress->currLevel < 1) {
    if (done) done(false);
    return;
  }
  const int level = progress->currLevel;
  // Level and rewards are copied before the request is sent, since the player's progress may have
  // moved on by the time the answer arrives.
  const std::vector<EntityData> rewards = progress->currRewards ? *progress->currRewards : std::vector<EntityData>{};
  auto r = MakeRequest<OrderGetBuildingFriendshipRewardRequest>(info->data()->friendshipId, level);
  r->SetNeedLoading(true);
  r->DoWithFailHandle(
      [info, level, rewards, done](const std::any&) {
        Apply(rewards);
        // Marks the level as claimed in the mirror, so CanGetRewards turns false without a new
        // login. The record is looked up again here because the maps may have been cleared during
        // the request.
        if (info->data()) info->data()->rewardRecord[std::to_string(level)] = static_cast<std::int32_t>(SpecialNow());
        if (done) done(true);
      },
      [done](FailResponse& f) {
        // Claimed already: nothing to show.
        if (f.code == 20361) f.handle = true;
        if (done) done(false);
      });
}

// ---- ConstructionOrderUI ----
void ConstructionOrderUI::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object* root = &object();
  OnClick(this, root->Find("Bkgnd/Order/DeliverBtn"), [](ConstructionOrderUI* w) { w->Deliver(); });
  OnClick(this, root->Find("Bkgnd/Order/TearBtn"), [](ConstructionOrderUI* w) { w->TearOff(); });
  OnClick(this, root->Find("Bkgnd/Wait/ResetBtn"), [](ConstructionOrderUI* w) { w->ResetLimit(); });
  OnClick(this, root->Find("Bkgnd/Wait/SkipBtn"), [](ConstructionOrderUI* w) {
    // The pop-up opens beside the tap on the skip button.
    const engine::Vec2 at = engine::ui::Camera::lastEventPosition;
    // The pop-up gets the same shared view as this window, not a copy, which is how its change of
    // refreshTime reaches this window.
    UIModule::Instance().OpenWindow("ConstructionOrderRefreshUI", {w->m_Info, w->m_Ctrl, engine::Vec3{at.x, at.y, 0}});
  });
  OnClick(this, root->Find("Bkgnd/Rewards/ClaimBtn"), [](ConstructionOrderUI* w) { w->Claim(); });
  // A collect that failed after a good delivery is tried again from here.
  OnClick(this, root->Find("Bkgnd/Wait/CollectBtn"), [](ConstructionOrderUI* w) { w->Collect(); });
  OnClick(this, root->Find("Bkgnd/CloseBtn"), [](ConstructionOrderUI*) { UIModule::Instance().CloseWindow("ConstructionOrderUI"); });
  SetLabelText(root, "Bkgnd/CloseBtn/Label", SpecialText("common_button_close"));
  SetLabelText(root, "Bkgnd/Order/TearBtn/Label", SpecialText("order_button_tear"));
  SetLabelText(root, "Bkgnd/Wait/SkipBtn/Label", SpecialText("functionBuilding_skip"));
  SetLabelText(root, "Bkgnd/Rewards/ClaimBtn/Label", SpecialText("train_button_claim"));
  // Both buttons toggle the tip.
  const auto toggleTip = [](ConstructionOrderUI* w) { w->m_IsShow ? w->HideFriendTip() : w->ShowFriendTip(); };
  OnClick(this, root->Find("Bkgnd/FriendTip/BtnShow"), toggleTip);
  OnClick(this, root->Find("Bkgnd/FriendTip/TipRoot/BtnHide"), toggleTip);
  HideFriendTip();
  // The skip pop-up calls this by name after paying, so the name must match the one in
  // ConstructionOrderRefreshUI::Pay.
  RegisterInterface("Refresh", [this](const Values&) { Refresh(); });
}

// Opens the tip and fills it with the points and the next level's rewards. The roots are switched
// before progress is read, so without a friendship record the tip opens with its old labels.
void ConstructionOrderUI::ShowFriendTip() {
  engine::Object* root = &object();
  m_IsShow = true;
  SetFriendTipRoots(root, true);
  auto progress = m_Info ? m_Info->GetCurrentProgress() : std::nullopt;
  if (!progress) return;
  const std::string tip = "Bkgnd/FriendTip/TipRoot/";
  SetLabelText(root, tip + "CurrPoints", std::to_string(progress->currPoints));
  SetLabelText(root, tip + "CurrPointsTxt", SpecialText("functionBuilding_Favor1"));
  SetLabelText(root, tip + "NextPoints", std::to_string(progress->nextPoints));
  SetLabelText(root, tip + "NextPointsTxt", SpecialText("functionBuilding_Favor2"));
  SetLabelText(root, tip + "UpgradeRewards", SpecialText("functionBuilding_rewards"));
  FillItemCells(root->Find(tip + "Rewards"), progress->nextRewards, ItemCellKind::Reward);
}

void ConstructionOrderUI::HideFriendTip() {
  engine::Object* root = &object();
  m_IsShow = false;
  SetFriendTipRoots(root, false);
}

// Runs on each Refresh. The tip shows what the next level brings, so at the top level, such as 5
// of 5, its button is disabled and grey.
void ConstructionOrderUI::CheckShowButtonValid() {
  auto progress = m_Info ? m_Info->GetCurrentProgress() : std::nullopt;
  if (!progress) return;
  const bool below = progress->currLevel < progress->maxLevel;
  if (engine::Object* b = object().Find("Bkgnd/FriendTip/BtnShow")) {
    if (auto* button = b->GetComponent<engine::ui::Button>()) button->SetIsEnabled(below);
    if (auto* sprite = b->GetComponent<engine::ui::Sprite>()) sprite->SetGrey(!below);
  }
  // An open tip is filled again; at the top level it collapses.
  if (below && m_IsShow) ShowFriendTip();
  else if (!below && m_IsShow) HideFriendTip();
}

// The parameters are read by position: the building's view, its controller, and whether to open on
// the rewards. A missing or wrongly typed one of the first two leaves the earlier value in place.
void ConstructionOrderUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (!param.empty())
    if (const auto* i = std::any_cast<std::shared_ptr<FunctionalBuildingInfo>>(&param[0])) m_Info = *i;
  if (param.size() > 1)
    if (const auto* c = std::any_cast<engine::Ref<FunctionalBuildingCtrller2>>(&param[1])) m_Ctrl = *c;
  // Reset on each opening, so a rewards view asked for last time does not come back unasked.
  showRewards = false;
  if (param.size() > 2)
    if (const bool* b = std::any_cast<bool>(&param[2])) showRewards = *b;
  ms_CurrentBuildingDefId = m_Info ? m_Info->buildingDefId : -1;
  Refresh();
  // The building's ambient loop plays while its window is open.
  if (m_Info && SoundFX::Exists()) SoundFX::Instance()->PlayEnvironmental(SoundFX::BuildIdToSound(m_Info->buildingDefId), 0.8f, 1.0f);
}

void ConstructionOrderUI::onClose() {
  UIBasePanel::onClose();
  // Copied now, because the deferred step runs after the window has closed and m_Info may then
  // name another building.
  const int building = m_Info ? m_Info->buildingDefId : 0;
  // One frame later, unless the window opened again meanwhile, the loop fades out.
  Defer::Frames(1, [building] {
    if (UIModule::Instance().IsOpen("ConstructionOrderUI") || !SoundFX::Exists()) return;
    SoundFX::Instance()->StopEnvironmental(SoundFX::BuildIdToSound(building), 0.8f);
  });
}

void ConstructionOrderUI::Update() {
  // Redraws once per server second, which keeps the countdowns running and moves the window from
  // waiting to the order when the cooldown ends.
  if (SpecialNow() != shownSecond_) Refresh();
}

// Draws the whole window from the shared view and shows one of three parts: rewards, waiting or
// the order. It may be called at any time; without a view it does nothing beyond noting the
// second.
void ConstructionOrderUI::Refresh() {
  shownSecond_ = SpecialNow();
  engine::Object* root = &object();
  if (!m_Info) return;
  SetLabelText(root, "Bkgnd/Title", ItemNameOf(m_Info->buildingDefId));
  auto progress = m_Info->GetCurrentProgress();
  SetLabelText(root, "Bkgnd/Points", progress ? FriendshipBarText(*progress) : "");
  // The NPC's picture of the friendship level, by the texture name the art gives it.
  const std::string picture = progress ? NpcPicturePath(progress->currResource) : "";
  SetLabelText(root, "Bkgnd/Npc", "");
  if (engine::Object* npc = root->Find("Bkgnd/NpcPicture"))
    if (auto* tex = npc->GetComponent<engine::ui::Texture>()) {
      if (picture.empty()) tex->ClearTexture();
      else tex->SetTexture({picture, 160, 160});
    }
  RefreshFriendlyPoints(root->Find("Bkgnd/FriendlyPoints"), progress ? &*progress : nullptr);
  CheckShowButtonValid();
  const auto& order = m_Info->orderInfo;
  // The rewards part needs all three: it was asked for, a level is unclaimed, and no delivery is
  // waiting for its reward. An uncollected delivery comes first, so its collect button stays
  // within reach.
  const bool rewardsView = showRewards && m_Info->CanGetRewards() && !pending_;
  SetPathActive(root, "Bkgnd/Rewards", rewardsView);
  if (rewardsView && progress) {
    SetLabelText(root, "Bkgnd/Rewards/Level", engine::Format(SpecialText("functionBuilding_level"), std::to_string(progress->currLevel)));
    SetLabelText(root, "Bkgnd/Rewards/List", EntitiesText(progress->currRewards ? *progress->currRewards : std::vector<EntityData>{}));
    RefreshFriendlyPoints(root->Find("Bkgnd/Rewards/FriendlyPoints"), &*progress);
    FillItemCells(root->Find("Bkgnd/Rewards/Grid"), progress->currRewards ? *progress->currRewards : std::vector<EntityData>{},
                  ItemCellKind::Reward);
  }
  // Waiting covers a delivery not yet collected, an empty slot, an order already sent, a cooldown
  // and the daily limit. It is worked out after the rewards part so that the two are never shown
  // together.
  const bool waiting = !rewardsView && (pending_ || !order || !m_Info->IsValid || order->isCooling() ||
                                        order->isReachCountUpperLimit());
  SetPathActive(root, "Bkgnd/Order", !rewardsView && !waiting);
  SetPathActive(root, "Bkgnd/Wait", waiting);
  if (waiting) {
    // The three buttons and the countdown are cleared first, so the branches below only switch on
    // what their own case needs.
    SetPathActive(root, "Bkgnd/Wait/ResetBtn", false);
    SetPathActive(root, "Bkgnd/Wait/SkipBtn", false);
    SetPathActive(root, "Bkgnd/Wait/CollectBtn", false);
    SetLabelText(root, "Bkgnd/Wait/Countdown", "");
    // The order of the tests matters: after a delivery the view is also not valid, and testing
    // that first would show the text for an empty slot instead of the one for collecting.
    if (pending_) {
      SetLabelText(root, "Bkgnd/Wait/Text", SpecialText("functionBuilding_collect"));
    } else if (!order || !m_Info->IsValid) {
      SetLabelText(root, "Bkgnd/Wait/Text", SpecialText("Construction_Order_NewComeAfter"));
    } else if (order->isReachCountUpperLimit()) {
      // Today's zero o'clock plus 86400 seconds is the next one, when the countdown reaches zero.
      // At 22:30 it has 5400 seconds left.
      const std::int64_t midnight =
          DateTimeExtend::To1970Time(DateTimeExtend::Get0ClockTime(SpecialNow(), false), false) + 86400;
      SetLabelText(root, "Bkgnd/Wait/Text", SpecialText("functionBuilding_empty"));
      SetLabelText(root, "Bkgnd/Wait/Countdown", TimeStringFormat::Format(static_cast<int>(midnight - SpecialNow()), 0));
      SetPathActive(root, "Bkgnd/Wait/ResetBtn", true);
      SetLabelText(root, "Bkgnd/Wait/ResetBtn/Label",
              engine::Format(SpecialText("common_button_refresh"), std::to_string(order->countUpperLimit())) + " (" +
                  std::to_string(order->costForOrderResetCount()) + ")");
    } else {
      SetLabelText(root, "Bkgnd/Wait/Text", SpecialText("building_hint_waitOrder"));
      SetLabelText(root, "Bkgnd/Wait/Countdown", TimeStringFormat::Format(static_cast<int>(order->refreshTime - SpecialNow()), 0));
      // The skip button is offered only when the building has a speed-up price; a negative cost
      // means it has none.
      SetPathActive(root, "Bkgnd/Wait/SkipBtn", m_Info->GetGemSpeedUpCost(static_cast<int>(order->refreshTime - SpecialNow())) >= 0);
    }
    // Shown only while a delivery waits for its reward. While the first collect is still running
    // the button is already there.
    SetPathActive(root, "Bkgnd/Wait/CollectBtn", pending_.has_value());
    SetLabelText(root, "Bkgnd/Wait/CollectBtn/Label", SpecialText("train_button_claim"));
  }
  if (!rewardsView && !waiting && order) {
    SetLabelText(root, "Bkgnd/Order/Title", order->orderConfig ? SpecialText(order->orderConfig->title) : "");
    SetLabelText(root, "Bkgnd/Order/Text", order->orderConfig ? SpecialText(order->orderConfig->text) : "");
    SetLabelText(root, "Bkgnd/Order/Needs", SpecialText("common_title_need") + " " + EntitiesText(order->require));
    SetLabelText(root, "Bkgnd/Order/Rewards", SpecialText("common_rewards_txt") + ": " + EntitiesText(order->rewards));
    std::string extras;
    if (progress) {
      std::vector<EntityData> drops = m_Info->GetPossibilityData();
      // The text and the grid each show at most three possible drops; both cut the list in the
      // same way so that they agree.
      if (drops.size() > 3) drops.erase(drops.begin() + 3, drops.end());
      for (const EntityData& e : drops) extras += (extras.empty() ? "" : ", ") + ItemNameOf(e.itemDefId) + " 0~" + std::to_string(e.count());
    }
    SetLabelText(root, "Bkgnd/Order/Possibility", extras.empty() ? "" : SpecialText("functionBuilding_possible1") + " " + extras);
    // Goods no item record knows are left out of the order.
    auto& need = order->require;
    // The list is the shared order's own, so what is dropped here is also gone for Deliver, which
    // works on the same order.
    need.erase(std::remove_if(need.begin(), need.end(),
                              [](const EntityData& e) { return !ItemProxy::Instance().GetItemInfo(e.itemDefId); }),
               need.end());
    FillItemCells(root->Find("Bkgnd/Order/RequireGrid"), need, ItemCellKind::Need);
    FillItemCells(root->Find("Bkgnd/Order/RewardsGrid"), order->rewards, ItemCellKind::Reward);
    std::vector<EntityData> drops = progress ? m_Info->GetPossibilityData() : std::vector<EntityData>{};
    if (drops.size() > 3) drops.erase(drops.begin() + 3, drops.end());
    FillItemCells(root->Find("Bkgnd/Order/ExRewardsGrid"), drops, ItemCellKind::Possibility);
    SetLabelText(root, "Bkgnd/Order/DeliverBtn/Label", SpecialText("functionBuilding_button"));
    SetPathActive(root, "Bkgnd/Order/DeliverBtn", m_Info->IsValid);
    SetPathActive(root, "Bkgnd/Order/TearBtn", m_Info->IsValid);
  }
}

// The first step of a delivery, with nothing sent yet. It stops at the first obstacle: missing
// goods, a failed check of stock and room, or a player who will not give the last flower.
void ConstructionOrderUI::Deliver() {
  if (!m_Info || !m_Info->orderInfo || !m_Info->IsValid || !m_Info->orderInfo->orderConfig) return;
  auto order = m_Info->orderInfo;
  // Missing goods are offered for diamonds; once bought the player delivers with a new tap.
  const std::vector<int> missing = MissingMaterialPairs(order->require);
  if (!missing.empty()) {
    // The purchase may finish after this window is gone, so the callback tests the reference
    // before it redraws.
    engine::Ref<ConstructionOrderUI> self(this);
    auto buy = std::make_shared<BuyMaterial>();
    buy->SetCallBacks([self](const Values&) {
      if (auto* w = self.get()) w->Refresh();
    }, nullptr);
    buy->OpenBuyMaterialWindow(missing, order->orderConfig->orderId);
    return;
  }
  // Stock and depot room for the goods and the rewards together; the checker tells the player
  // what is short (a full depot among them) and nothing is sent.
  std::vector<EntityData> all = order->require;
  all.insert(all.end(), order->rewards.begin(), order->rewards.end());
  if (!EntityManager::Instance().Checks(all, EntityParam{})) return;
  // The last unit of a flower is given only after the player said yes.
  engine::Ref<ConstructionOrderUI> self(this);
  // The order is sent from the confirm callback; the empty second callback means that declining
  // changes nothing.
  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(order->require, [self] {
    if (auto* w = self.get()) w->SendDeliver();
  }, [] {});
}

// Sends the order. The checks of Deliver are repeated because the question to the player lies in
// between, and the view or its order may have changed by then.
void ConstructionOrderUI::SendDeliver() {
  if (!m_Info || !m_Info->orderInfo || !m_Info->IsValid || !m_Info->orderInfo->orderConfig) return;
  auto order = m_Info->orderInfo;
  const int board = m_Info->GetBoarderId(), slot = m_Info->GetOrderType(-1);
  if (board == -1 || slot == -1) return;
  // Locks the order before the request goes out: a second tap on deliver or tear-up finds IsValid
  // false and returns. A failed request unlocks it again.
  m_Info->IsValid = false;
  // The callbacks hold the view and the order themselves, so the answer is booked on what was sent
  // even if the window has since been opened for another building.
  auto info = m_Info;
  engine::Ref<ConstructionOrderUI> self(this);
  auto r = MakeRequest<OrderCompleteRequest>(board, slot, order->orderConfig->orderId);
  r->SetImmediate(true).SetNeedLoading(true);
  r->DoWithFailHandle(
      [self, info, order, board, slot](const std::any& ack) {
        const auto* next = std::any_cast<OrderCompleteAck>(&ack);
        if (!next) return;
        // The server took the goods: the mirror follows, and the next order is kept before the
        // reward is asked for, so a failed collect can be tried again.
        Apply(order->require);
        // Stores the next order in the slot of the mirror, so views made from now on start with
        // it.
        FunctionalBuildingProxy::Automatic().RefreshOrderInfo(*next);
        if (auto* w = self.get()) {
          // Keeps board, slot and next order until the reward is in. Collect and the collect
          // button both work from this record.
          w->pending_ = Pending{board, slot, *next};
          w->Collect();
        }
      },
      [self, info](FailResponse& f) {
        if (f.code == 20351) f.handle = true;
        // A refused delivery leaves the order as it was, usable again.
        info->IsValid = true;
        if (auto* w = self.get()) w->Refresh();
      });
  // Redraws at once: with IsValid false the window shows the waiting part while the request is
  // under way.
  Refresh();
}

// Asks for the reward of a delivery already accepted. It needs pending_, and can be repeated: a
// failure leaves pending_ in place and the collect button shown.
void ConstructionOrderUI::Collect() {
  if (!pending_ || !m_Info) return;
  auto info = m_Info;
  auto ctrl = m_Ctrl;
  // A copy, since the success callback clears pending_ before it uses the slot and the next order.
  const Pending p = *pending_;
  engine::Ref<ConstructionOrderUI> self(this);
  auto r = MakeRequest<OrderGetRewardRequest>(p.board, p.slot);
  r->SetImmediate(true);
  r->Do(
      [self, info, ctrl, p](const std::any& ack) {
        const auto* a = std::any_cast<OrderGetRewardAck>(&ack);
        // Cleared before any redraw below, which would otherwise still show the collecting text.
        if (auto* w = self.get()) w->pending_.reset();
        // Counts towards the daily limit. The slot number serves as the order type here, as it
        // does in the mirror's lookup.
        FunctionalBuildingProxy::Automatic().AddOrderFinishedCount(p.slot);
        if (auto& report = DataHooks::Get().reportCondition) report(1500, 1, 2.0f);  // FinishBuildingOrder
        // The reward is booked only when the answer has the expected type; the count and the
        // handover go ahead either way.
        if (a) {
          std::vector<EntityData> got;
          for (const auto& [id, n] : a->reward) got.emplace_back(id, n);
          for (const auto& [id, n] : a->extraDrop) got.emplace_back(id, n);
          ApplyFromTouch(got);
        }
        // The building the window shows now glows with the friendship points.
        if (auto* w = self.get())
          if (auto* shown = w->m_Ctrl.get(); shown && EFX::Exists())
            EFX::Instance()->Attach(FX::FX_shengwangjianzhuA01, &shown->object().transform(), engine::Vec3{0, 6, -300});
        // The controller takes the next order and carries on from there; without one the window
        // only redraws. The pointer leads to the callback's own copy, so it must not be kept after
        // the callback.
        if (auto* c = ctrl.get()) c->OrderDone(false, &p.next);
        else if (auto* w = self.get()) w->Refresh();
      },
      [self](int, const std::string&) {
        if (auto* w = self.get()) w->Refresh();
      });
}

// The tear-up itself is done by the building's controller: true marks it as torn, and no next
// order is passed. Without a controller, or while a delivery is being sent, the tap does nothing.
void ConstructionOrderUI::TearOff() {
  if (!m_Info || !m_Info->IsValid) return;
  if (auto* c = m_Ctrl.get()) c->OrderDone(true, nullptr);
}

// Buys another round of orders after the daily limit. The diamonds are checked first, and a player
// who has too few is taken to the store with nothing sent.
void ConstructionOrderUI::ResetLimit() {
  if (!m_Info || !m_Info->orderInfo || !m_Info->orderInfo->orderConfig) return;
  auto order = m_Info->orderInfo;
  const int cost = order->costForOrderResetCount();
  EntityData gem("0741010000001", cost);
  // The same parameters serve for the check here and the charge below, so both treat the cost
  // alike.
  EntityParam check;
  check.WithoutAnim();
  // A cost of 0 means the reset is free, and both the check and the charge are skipped.
  if (cost > 0 && !EntityManager::Instance().Check(gem, check)) {
    DataHooks::OpenDiamondStore();
    return;
  }
  const int slot = m_Info->GetOrderType(-1);
  // Without the board, the slot and the order nothing is sent and nothing is charged.
  if (slot == -1 || m_Info->GetBoarderId() == -1) return;
  auto r = MakeRequest<OrderManualFlushRequest>(slot);
  r->SetImmediate(true);
  r->Do(ServiceSuccess{}, ServiceFail{});
  if (cost > 0) EntityManager::Instance().Do(gem, check);
  // The extra reset is what lifts the limit: with 5 served of 5, the resets go from 0 to 1, and 1
  // < 1 no longer stops the type.
  FunctionalBuildingProxy::Automatic().AddOrderFinishedResetCount(slot);
  // Ends any cooldown as well. isCooling still holds in this very second, so the order appears
  // with the redraw of the next one.
  order->refreshTime = SpecialNow();
  Refresh();
}

// Leaves the rewards part only after a successful claim; after a failure it stays open, so the
// player can try again.
void ConstructionOrderUI::Claim() {
  engine::Ref<ConstructionOrderUI> self(this);
  ClaimFriendshipLevel(m_Info, [self](bool ok) {
    auto* w = self.get();
    if (!w) return;
    if (ok) w->showRewards = false;
    w->Refresh();
  });
}

// ---- ConstructionOrderRefreshUI ----
void ConstructionOrderRefreshUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](ConstructionOrderRefreshUI*) {
    UIModule::Instance().CloseWindow("ConstructionOrderRefreshUI");
  });
  OnClick(this, object().Find("Bkgnd/PayBtn"), [](ConstructionOrderRefreshUI* w) { w->Pay(); });
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", SpecialText("common_button_close"));
  SetLabelText(&object(), "Bkgnd/Tip", SpecialText("functionBuilding_skip_tip"));
}

void ConstructionOrderRefreshUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // A new opening starts the two-tap payment over, so a first tap made last time cannot turn the
  // next one into a payment.
  m_HasClickButtonCost = false;
  // Cleared so that an opening without a building shows no price from the one before.
  m_Info = nullptr;
  if (!param.empty())
    if (const auto* i = std::any_cast<std::shared_ptr<FunctionalBuildingInfo>>(&param[0])) m_Info = *i;
  if (param.size() > 1)
    if (const auto* c = std::any_cast<engine::Ref<FunctionalBuildingCtrller2>>(&param[1])) m_Ctrl = *c;
  SetPathActive(&object(), "Bkgnd/Tip", false);
  // -1 means that no tip is waiting to be hidden; Update tests for it.
  m_CostTipHideTime = -1;
  // Given a screen point, the body opens beside it: bottom edge at its height, right edge 140
  // units right of it, kept on the screen.
  if (param.size() > 2)
    if (const auto* at = std::any_cast<engine::Vec3>(&param[2])) PlaceNear(*at);
  // Fills in the countdown and price before the first frame. It also closes the pop-up right away
  // when no cooldown is left.
  Update();
}

// Moves the body beside a screen point, in the coordinates of its parent. Without a body or a main
// camera it stays where the layout put it.
void ConstructionOrderRefreshUI::PlaceNear(engine::Vec3 screen) {
  engine::Object* body = object().Find("Bkgnd");
  engine::ui::Camera* cam = engine::ui::Camera::main();
  if (!body || !cam) return;
  engine::Transform* parent = body->transform().parent();
  const engine::Vec3 world = cam->ScreenToWorldPoint(screen);
  const engine::Vec3 local = parent ? parent->InverseTransformPoint(world) : world;
  // The body's box about its own origin, whatever its pivot.
  const auto b = engine::ui::CalculateRelativeWidgetBounds(body->transform(), body->transform());
  // The box's own edges are taken off so that the edges, not the origin, land on the target. With
  // the point at (100, 50) and a box from (-80, -60) to (80, 60), the origin goes to (160, 110),
  // which puts the right edge at 240 and the bottom at 50.
  body->transform().SetLocalPosition({local.x + 140 - b.max.x, local.y - b.min.y, body->transform().localPosition().z});
  // Done after the move, as it corrects the final position where the body would stick out of the
  // panel.
  if (auto* panel = body->GetComponentInParent<engine::ui::Panel>()) panel->ConstrainTargetToBounds(body->transform(), true);
}

// The price for the time still left, so it may fall while the pop-up is open. Time already past
// counts as 0 seconds; -1 means there is no order or no speed-up row.
int ConstructionOrderRefreshUI::Price() const {
  if (!m_Info || !m_Info->orderInfo) return -1;
  return m_Info->GetGemSpeedUpCost(static_cast<int>(std::max<std::int64_t>(0, m_Info->orderInfo->refreshTime - SpecialNow())));
}

// Keeps countdown and price up to date each frame and closes the pop-up once the cooldown has run
// out. Without a building or order the time left counts as 0, which closes it too.
void ConstructionOrderRefreshUI::Update() {
  // The price tip shows for 3 s of real time after the first tap.
  if (m_CostTipHideTime >= 0 && engine::Time::realtimeSinceStartup() >= m_CostTipHideTime) {
    m_CostTipHideTime = -1;
    SetPathActive(&object(), "Bkgnd/Tip", false);
  }
  const std::int64_t left = m_Info && m_Info->orderInfo ? m_Info->orderInfo->refreshTime - SpecialNow() : 0;
  SetLabelText(&object(), "Bkgnd/Countdown", TimeStringFormat::Format(static_cast<int>(std::max<std::int64_t>(0, left)), 0));
  // A missing price of -1 is shown as 0; Pay reads Price itself and refuses it.
  SetLabelText(&object(), "Bkgnd/PayBtn/Label", std::to_string(std::max(0, Price())));
  if (left <= 0 && UIModule::Instance().IsOpen("ConstructionOrderRefreshUI"))
    UIModule::Instance().CloseWindow("ConstructionOrderRefreshUI");
}

// Pays to end the cooldown, on the second tap. The first tap stays remembered after the tip has
// faded, until the pop-up is opened again.
void ConstructionOrderRefreshUI::Pay() {
  // The first tap shows the price; the next one pays.
  if (!m_HasClickButtonCost) {
    m_HasClickButtonCost = true;
    SetPathActive(&object(), "Bkgnd/Tip", true);
    m_CostTipHideTime = engine::Time::realtimeSinceStartup() + 3.0f;
    return;
  }
  // Read once and used for the check, the request and the charge, so the three agree even if the
  // clock moves on in between.
  const int price = Price();
  // Without a speed-up row there is no price: nothing is paid.
  if (price < 0 || !m_Info || !m_Info->orderInfo || !m_Info->orderInfo->orderConfig) return;
  EntityData gem("0741010000001", price);
  EntityParam check;
  check.WithoutAnim();
  if (price > 0 && !EntityManager::Instance().Check(gem, check)) {
    MapFeedback::Toast("functionBuilding_cannot_refresh");
    return;
  }
  auto r = MakeRequest<OrderSkipCooldownRequest>(m_Info->GetOrderType(-1), m_Info->orderInfo->orderConfig->orderId, price);
  r->Do(ServiceSuccess{}, ServiceFail{});
  MapFeedback::Play(Sound::Sound_SpeedUp);
  if (price > 0) EntityManager::Instance().Do(gem, check);
  // Zero lies in the past, so isCooling turns false at once. The order is shared with the order
  // window, and the call below makes that window redraw.
  m_Info->orderInfo->refreshTime = 0;
  UIModule::Instance().CloseWindow("ConstructionOrderRefreshUI");
  // The order window may have been closed in the meantime, so it is called only while it is open.
  if (UIModule::Instance().IsOpen("ConstructionOrderUI")) UIModule::Instance().CallInterface("ConstructionOrderUI", "Refresh");
}

// ---- ConstructionFriendlyRewardsUI ----
void ConstructionFriendlyRewardsUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](ConstructionFriendlyRewardsUI*) {
    UIModule::Instance().CloseWindow("ConstructionFriendlyRewardsUI");
  });
  OnClick(this, object().Find("Bkgnd/ClaimBtn"), [](ConstructionFriendlyRewardsUI* w) {
    // A weak reference, as the claim may be answered after this window has closed. The window
    // redraws on success and failure alike.
    engine::Ref<ConstructionFriendlyRewardsUI> self(w);
    ClaimFriendshipLevel(w->m_Info, [self](bool) {
      if (auto* p = self.get()) p->Refresh();
    });
  });
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", SpecialText("common_button_close"));
  SetLabelText(&object(), "Bkgnd/ClaimBtn/Label", SpecialText("train_button_claim"));
  SetLabelText(&object(), "Bkgnd/Title", SpecialText("functionBuilding_rewards_title"));
}

void ConstructionFriendlyRewardsUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (!param.empty())
    if (const auto* i = std::any_cast<std::shared_ptr<FunctionalBuildingInfo>>(&param[0])) m_Info = *i;
  Refresh();
}

// Draws the reached level's rewards without changing anything. With no friendship record, or below
// the first level, the list is empty and the cells are hidden.
void ConstructionFriendlyRewardsUI::Refresh() {
  auto progress = m_Info ? m_Info->GetCurrentProgress() : std::nullopt;
  SetLabelText(&object(), "Bkgnd/Points", progress ? FriendshipBarText(*progress) : "");
  SetLabelText(&object(), "Bkgnd/List",
          progress && progress->currRewards ? EntitiesText(*progress->currRewards) : EntitiesText({}));
  SetLabelText(&object(), "Bkgnd/Tip", SpecialText("functionBuilding_upgrade"));
  RefreshFriendlyPoints(object().Find("Bkgnd/FriendlyPoints"), progress ? &*progress : nullptr);
  if (progress && !progress->iconResource.empty())
    if (engine::Object* npc = object().Find("Bkgnd/sprite_npc"))
      if (auto* sp = npc->GetComponent<engine::ui::Sprite>()) sp->SetSpriteName(progress->iconResource);
  // The standalone window binds no tooltips: its cells only show the rewards.
  const std::vector<EntityData> rewards = progress && progress->currRewards ? *progress->currRewards : std::vector<EntityData>{};
  engine::Object* grid = object().Find("Bkgnd/Grid");
  // Walks the numbered cells as FillItemCells does, but writes the name and amount as one text and
  // sets neither picture nor tip. A missing grid ends the loop before its first step.
  for (int k = 0; grid; ++k) {
    engine::Object* cell = grid->Find("children_" + std::to_string(k + 1));
    if (!cell) break;
    cell->SetActive(k < static_cast<int>(rewards.size()));
    if (k < static_cast<int>(rewards.size()))
      SetLabelText(cell, "Label", EntitiesText({rewards[static_cast<std::size_t>(k)]}));
  }
  // The button goes away once the reached level is claimed, so this refresh after a claim also
  // takes away the way to send a second one.
  SetPathActive(&object(), "Bkgnd/ClaimBtn", m_Info && m_Info->CanGetRewards());
}

// Registers the three window types by the names used to open them. A repeated call returns at the
// first name found, so it is harmless to call this more than once.
void InstallSpecialWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (r.Find("ConstructionOrderUI")) return;
  r.Register<ConstructionOrderUI>("ConstructionOrderUI").Member("CloseListeners", &ConstructionOrderUI::CloseListeners);
  r.Register<ConstructionOrderRefreshUI>("ConstructionOrderRefreshUI")
      .Member("CloseListeners", &ConstructionOrderRefreshUI::CloseListeners);
  r.Register<ConstructionFriendlyRewardsUI>("ConstructionFriendlyRewardsUI")
      .Member("CloseListeners", &ConstructionFriendlyRewardsUI::CloseListeners);
}
