/*
 * Runs the store window from the request to open it through to the purchase result. The Open
 * entries end in OpenStoreStep, which records the request and either queues the window behind a
 * running pop-up sequence or opens it at once. OnOpen then picks the view, has it rebuild its rows
 * from RechargeProxy and clears the purchase locks. A tap passes from the row to its view, which
 * sends coin products to the proxy and all others to the SDK bridge. A second window presents the
 * outcome, and the install function at the end registers the components and connects the SDK's
 * report back to the proxy.
 */
#include "src/shop/recharge/recharge_panel.h"

#include <algorithm>
#include <any>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/core/reset.h"
#include "engine/ui/panel.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rows/Bm_game_pay_value_packConfig.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/shop/recharge/activity_pages.h"
#include "src/shop/recharge/level_gift_pack_panel.h"
#include "src/shop/recharge/recharge_proxy.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_game_pay_value_packConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::ConfigManagerExt;

namespace {

constexpr const char* kStoreWindow = "RechargePanel";
int storeOpened_ = 0;
RechargeInfo::RechargeType storeLastPage_ = RechargeInfo::RechargeType::Diamond;
// The constant exists for its initialiser, which adds the hook once during static initialisation.
// The statics here and IsOpen outlive any window object, so without the hook they would carry over
// a reset.
const bool kStoreResetHooked = [] {
  engine::AddResetHook([] {
    storeOpened_ = 0;
    storeLastPage_ = RechargeInfo::RechargeType::Diamond;
    RechargePanel::IsOpen = false;
  });
  return true;
}();

std::string StoreText(std::string_view key) { return ConfigManagerExt::GetTextByConfigId(key); }

// The request is counted and its page remembered even when the window is only queued. The page
// travels as a plain int, the first form RechargePanel::OnOpen looks for.
void OpenStoreStep(RechargeInfo::RechargeType type) {
  ++storeOpened_;
  storeLastPage_ = type;
  const Values args{static_cast<int>(type)};
  auto& popups = PopupProxy::Instance();
  if (popups.IsPopupStart()) {
    popups.AddPopUpPanel(kStoreWindow, popups.CurrentPanelPriority(), args);
    return;
  }
  UIModule::Instance().GetWindow(kStoreWindow).SetPanelMode(PanelMode::PopUp, true, true).Open(args);
}

engine::ui::Label* LabelOf(engine::Object* root, const char* path) { return LabelAt(root, path); }

// The value pack's own children on its row: its offer while unbought or run out, its days left
// while running.
void FillValuePackRow(engine::Object& row, const RechargeInfo& info) {
  auto* cm = ConfigManager::IfExists();
  // payRow is read unchecked: callers must have tested IsValuePack first, as InitItem does.
  const std::string& id = info.payRow->valuePackId;
  const Bm_game_pay_value_packConfig* pack =
      cm ? cm->Find<Bm_game_pay_value_packConfig>([&](const auto& r) { return r.valuePackId == id; }) : nullptr;
  // -1 stands for "not running" and is kept when there is no player data, no record for this pack
  // or no integer expireTime. A record that has run out also gives a negative value, so both cases
  // show the offer.
  std::int64_t left = -1;
  if (const GameInitAck* own = DataManager::Exists() ? DataManager::Instance()->ownPayload() : nullptr)
    if (own->valuePackList.is_object() && own->valuePackList.contains(id)) {
      const auto& record = own->valuePackList[id];
      if (record.is_object() && record.contains("expireTime") && record["expireTime"].is_number_integer())
        left = record["expireTime"].get<std::int64_t>() - ServerTime::Instance().ServerSecond();
    }
  if (left < 0) {
    SetPathActive(&row, "tip", true);
    SetPathActive(&row, "time", false);
    // Only the first diamond gift of the pack counts. Without a config row the texts show 0
    // diamonds and a duration of 0.
    int diamonds = 0;
    if (pack)
      for (const auto& gift : pack->gifts)
        if (gift.itemEntityId == RechargeInfo::DiamondID) {
          diamonds = gift.count;
          break;
        }
    SetLabelText(&row, "tip/Label", engine::Format(StoreText("month_txt_ad3"), diamonds));
    SetLabelText(&row, "tip/Label2", engine::Format(StoreText("month_txt_ad4"), pack ? pack->duration : 0));
    SetPathActive(&row, "PayButton", true);
  } else {
    SetPathActive(&row, "tip", false);
    SetPathActive(&row, "time", true);
    // Rounds up to whole days, so a started day counts in full: 1 second left gives 1, 86400 gives
    // 1 and 86401 gives 2.
    const std::int64_t days = (left + 86399) / 86400;
    SetLabelText(&row, "time/Label", engine::Format(StoreText("month_button_left"), days));
    SetPathActive(&row, "PayButton", false);
  }
}

}  // namespace

// ---- RechargePanelViewItem ----
void RechargePanelViewItem::Awake() {
  engine::Object& o = object();
  if (auto* s = o.Find("icon")) Icon = s->GetComponent<engine::ui::Sprite>();
  Title = LabelOf(&o, "title");
  Num = LabelOf(&o, "price");
  if (auto* l = LabelOf(&o, "count")) RewardNums = {l};
  // RefreshItemState indexes this list by state number, so the children state0 to state4 must
  // exist without a gap: a missing one gets no empty slot, and those after it would move down.
  StateGameObjects.clear();
  for (int i = 0; i <= static_cast<int>(RechargeInfo::RechargeState::FirstPurchase); ++i)
    if (auto* s = o.Find("states/state" + std::to_string(i))) StateGameObjects.emplace_back(s);
  if (auto* b = o.Find("blueBg")) m_GOBlueBG = b;
  lbExtraNum = LabelOf(&o, "extraNum");
  lbExtraRate = LabelOf(&o, "extraRate");
  // The parent lookup is a fallback for a row that has no view yet;
  // RechargePanelView::RefreshAllItems sets the link itself after building the rows.
  if (!view) view = o.GetComponentInParent<RechargePanelView>();
  engine::Ref<RechargePanelViewItem> self(this);
  // The view is looked up at the moment of the tap, so a link set after Awake is still used. A row
  // without a view ignores the tap.
  OnClick(this, &o, [](RechargePanelViewItem* row) {
    if (RechargePanelView* v = row->view.get()) v->OnClickItem(row->Index());
  });
}

void RechargePanelViewItem::InitItem(const std::any& data, int idx) {
  // This has to come first: info() below reads _infoData, which this method does not fill itself.
  // info() is null when the data is not a RechargeInfo, and the row is then left as it was.
  CustomViewItemUI::InitItem(data, idx);
  const RechargeInfo* p = info();
  if (!p) return;
  const RechargeInfo& product = *p;
  if (auto* icon = Icon.get()) {
    icon->SetSpriteName(product.Icon);
    icon->MakePixelPerfect();
  }
  if (auto* t = Title.get()) t->SetText(StoreText(product.Title));
  if (auto* n = Num.get()) n->SetText(engine::ToString(product.price));
  if (!RewardNums.empty())
    if (auto* c = RewardNums[0].get()) c->SetText(std::to_string(product.Count));
  auto state = product.State;
  // If IsFirstRecharge returns true, or the product has no bonus, the row shows its own state and
  // no bonus labels. Otherwise the FirstPurchase state takes the place of the product's own, and a
  // bonus of 20 with a rate of 12 reads "+20" and "+12%".
  if (RechargeProxy::Instance().IsFirstRecharge(product.Id) || product.firstPurchase < 1) {
    SetCurrentState(static_cast<int>(state));
    if (auto* l = lbExtraNum.get()) l->object().SetActive(false);
    if (auto* l = lbExtraRate.get()) l->object().SetActive(false);
  } else {
    SetCurrentState(static_cast<int>(RechargeInfo::RechargeState::FirstPurchase));
    if (auto* l = lbExtraNum.get()) {
      l->object().SetActive(true);
      l->SetText("+" + std::to_string(product.firstPurchase));
    }
    if (auto* l = lbExtraRate.get()) {
      l->object().SetActive(true);
      l->SetText("+" + std::to_string(product.firstPurchasePare) + "%");
    }
  }
  // The value pack's children are switched off for every row before FillValuePackRow turns on the
  // ones it needs. In the reverse order the pack's own row would lose them again.
  SetPathActive(&object(), "time", false);
  SetPathActive(&object(), "tip", false);
  SetPathActive(&object(), "PayButton", false);
  // Follows the product's own state, so a popular product keeps its blue background even while the
  // row shows FirstPurchase.
  if (engine::Object* blue = m_GOBlueBG.get())
    blue->SetActive(state == RechargeInfo::RechargeState::MostPopulate || state == RechargeInfo::RechargeState::Recommend);
  if (product.IsValuePack()) FillValuePackRow(object(), product);
}

// ---- RechargePanelView ----
void RechargePanelView::RefreshAllItems() {
  // The products are wrapped one by one in std::any because the base list takes untyped data;
  // RechargePanelViewItem::info() unwraps them again.
  const auto& infos = RechargeProxy::Instance().GetInfosByType(ViewType);
  std::vector<std::any> list(infos.begin(), infos.end());
  engine::Transform* under = Grid ? &Grid->transform() : nullptr;
  CustomView::RefreshAllItems(list, under);
  // Runs after the base call, which brings Items_ up to date, so that new rows also know which
  // view handles their taps.
  for (const auto& item : Items_)
    if (auto* row = dynamic_cast<RechargePanelViewItem*>(item.get())) row->view = this;
}

void RechargePanelView::RefreshItemState() {
  // The view owns one marker per state and moves it onto a matching row. All are hidden first, so
  // a state that no row has any more leaves no marker behind.
  for (auto& marker : itemStateGameObjects)
    if (engine::Object* m = marker.get()) m->SetActive(false);
  for (const auto& item : Items_) {
    auto* row = dynamic_cast<RechargePanelViewItem*>(item.get());
    if (!row || !row->object().IsActiveInHierarchy() || !row->info()) continue;
    // This is the product's own state, not the FirstPurchase state a row may be showing. State 0
    // has no marker, and the size checks cover lists shorter than the enum.
    const int s = static_cast<int>(row->info()->State);
    if (s == 0 || s >= static_cast<int>(itemStateGameObjects.size()) ||
        s >= static_cast<int>(row->StateGameObjects.size()))
      continue;
    engine::Object* marker = itemStateGameObjects[s].get();
    engine::Object* own = row->StateGameObjects[s].get();
    if (!marker || !own) continue;
    // Rows sharing a state share its marker, so the last one wins: with state 1 on rows 0 and 3
    // the marker ends on row 3.
    marker->transform().SetPosition(own->transform().position());
    marker->SetActive(true);
  }
}

void RechargePanelView::OnClickItem(int index) {
  // curBuyIndex is the lock: -1 means free, and any index from 0 up means a purchase is pending,
  // during which further taps on this view are dropped.
  if (index < 0 || index >= static_cast<int>(Items_.size()) || curBuyIndex >= 0) return;
  auto* row = dynamic_cast<RechargePanelViewItem*>(Items_[index].get());
  if (!row || !row->info()) return;
  // A copy, so the product stays valid even if the purchase call leads to the rows being rebuilt.
  const RechargeInfo product = *row->info();
  // The lock is taken before the purchase call. Taken afterwards, it would overwrite a release
  // that happens during the call and leave the view locked.
  curBuyIndex = index;
  if (product.Type != RechargeInfo::RechargeType::Gold) {
    // A purchase the SDK cannot start leaves nothing to wait for: the lock is released and the
    // player told, so the view does not stay locked.
    if (!RIDIRHelp::Instance().Pay_Buy(product.Id)) {
      curBuyIndex = -1;
      if (GlobalBubble::I) GlobalBubble::I->ShowMessage(StoreText("common_hint_failed"));
    }
    return;
  }
  // Only a refused coin purchase frees the view here. After an accepted one the lock stays until
  // the window opens again or an outcome is passed to ShowResultTip.
  if (!RechargeProxy::Instance().BuyCoins(product)) curBuyIndex = -1;
}

// ---- RechargePanel ----
void RechargePanel::Open(int currencyDefId, bool showTip) {
  // These two currencies are not sold in the store, so the call ends here whether or not a bubble
  // exists to show the toast.
  if (currencyDefId == GuildMoneyId || currencyDefId == CollectionCoinId) {
    if (GlobalBubble::I)
      GlobalBubble::I->ShowMessage(StoreText(currencyDefId == GuildMoneyId ? "guild_point_not" : "common_hint_txt4"),
                                   engine::Vec2{0, 0});
    return;
  }
  Open(currencyDefId == CoinId ? RechargeType::Gold : RechargeType::Diamond, showTip);
}

void RechargePanel::Open(RechargeType type, bool showTip) {
  // The dialog needs GlobalBubble. Without it the store opens directly, even when a tip was asked
  // for, so the request is not lost.
  if (!showTip || !GlobalBubble::I) {
    OpenStoreStep(type);
    return;
  }
  DialogParam p;
  // Only coins and diamonds have a question text; any other type gives a dialog with an empty
  // message.
  p.msg = type == RechargeType::Gold ? StoreText("common_hint_txt2")
          : type == RechargeType::Diamond ? StoreText("common_hint_txt3")
                                          : std::string();
  p.replaceConfirmTxtKey = "common_button_gopay";
  p.confirmButtonColor = DialogParam::ButtonColor::Green;
  // The type is captured by value because the dialog answers after this function has returned. A
  // dialog that is not confirmed leaves openedCount and lastPage unchanged.
  p.onConfirm = [type] { OpenStoreStep(type); };
  GlobalBubble::I->ShowDialog(p);
}

int RechargePanel::openedCount() { return storeOpened_; }
RechargeInfo::RechargeType RechargePanel::lastPage() { return storeLastPage_; }

void RechargePanel::InitPanel() {
  UIBasePanel::InitPanel();
  // A view missing from the prefab leaves its reference empty, which is why the later uses test
  // the pointer first.
  if (auto* o = object().Find("CenterAnchor/GoldView")) rechargeGoldView = o->GetComponent<RechargePanelView>();
  if (auto* o = object().Find("CenterAnchor/GemView")) rechargeGemView = o->GetComponent<RechargePanelView>();
  for (RechargePanelView* v : {rechargeGoldView.get(), rechargeGemView.get()})
    if (v) v->parentPanel = this;
  // Lets other code ask for a refresh by name. The arguments are ignored, and only the view in
  // front is rebuilt.
  RegisterInterface("RefreshBuyCurrencyCallBack", [this](const Values& args) { RefreshBuyCurrencyCallBack(args); });
}

void RechargePanel::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  // The arguments are, in order, the page, a success flag and a count. The page may be an int or
  // the enum itself, since std::any_cast matches the exact type only; with no usable page the coin
  // view opens.
  RechargeType type = RechargeType::Gold;
  if (!args.empty()) {
    if (const int* t = std::any_cast<int>(&args[0])) type = static_cast<RechargeType>(*t);
    else if (const RechargeType* rt = std::any_cast<RechargeType>(&args[0])) type = *rt;
  }
  // Must precede GetCurrentView below, which chooses by the CurrentViewType set here. Otherwise
  // the rows of the previously shown view would be rebuilt.
  SwitchView(type);
  RefreshPanleDepth();
  if (RechargePanelView* v = GetCurrentView()) v->RefreshAllItems();
  if (args.size() <= 1) {
    HideResultTip();
  } else if (args.size() >= 3) {
    const bool* ok = std::any_cast<bool>(&args[1]);
    const int* count = std::any_cast<int>(&args[2]);
    ShowResultTip(ok && *ok, type, count ? *count : 0);
  }
  // Frees both views, not just the visible one: a lock left from an earlier opening would make
  // OnClickItem ignore every tap.
  for (RechargePanelView* v : {rechargeGoldView.get(), rechargeGemView.get()})
    if (v) v->curBuyIndex = -1;
  IsOpen = true;
}

void RechargePanel::onClose() {
  UIBasePanel::onClose();
  IsOpen = false;
}

void RechargePanel::SwitchView(RechargeType type) {
  // The views exclude each other. A type that is neither coins nor diamonds hides both and keeps
  // the title, while GetCurrentView answers with the coin view.
  CurrentViewType = type;
  if (auto* v = rechargeGoldView.get()) v->object().SetActive(type == RechargeType::Gold);
  if (auto* v = rechargeGemView.get()) v->object().SetActive(type == RechargeType::Diamond);
  if (type == RechargeType::Diamond) SetLabelText(&object(), "CenterAnchor/Bgs/Title", StoreText("recharge_title_diamonds"));
  else if (type == RechargeType::Gold) SetLabelText(&object(), "CenterAnchor/Bgs/Title", StoreText("recharge_title_coins"));
}

void RechargePanel::RefreshPanleDepth() {
  auto* panel = object().GetComponent<engine::ui::Panel>();
  if (!panel) return;
  // Places each view one step above the window's own panel, so a window at depth 40 puts its views
  // at 41. It is worked out at every opening because it depends on the depth the window has then.
  for (RechargePanelView* v : {rechargeGoldView.get(), rechargeGemView.get()})
    if (v)
      if (auto* p = v->object().GetComponent<engine::ui::Panel>()) p->SetDepth(panel->depth() + 1);
}

RechargePanelView* RechargePanel::GetCurrentView() {
  return CurrentViewType == RechargeType::Diamond ? rechargeGemView.get() : rechargeGoldView.get();
}

void RechargePanel::ShowResultTip(bool, RechargeType, int) {
  for (RechargePanelView* v : {rechargeGoldView.get(), rechargeGemView.get()})
    if (v) v->curBuyIndex = -1;
}

void RechargePanel::RefreshBuyCurrencyCallBack(const Values&) {
  if (RechargePanelView* v = GetCurrentView()) v->RefreshAllItems();
}

// ---- RechargeResultPanel ----
void RechargeResultPanel::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/OkBtn"), [](RechargeResultPanel* w) { w->Close(); });
}

void RechargeResultPanel::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  // Cleared before any early return, so after a failed purchase or unusable arguments
  // shownCounts() is empty instead of repeating the previous amounts.
  shown_.clear();
  if (args.size() < 2) return;
  const RechargeInfo* info = std::any_cast<RechargeInfo>(&args[0]);
  const bool* ok = std::any_cast<bool>(&args[1]);
  if (!info || !ok) return;
  engine::Object* root = &object();
  // Both outcome blocks start hidden and one is switched on below, so a window shown again cannot
  // display success and failure together.
  SetPathActive(root, "Bkgnd/sCon", false);
  SetPathActive(root, "Bkgnd/fCon", false);
  SetLabelText(root, "Bkgnd/OkBtn/Label", StoreText("common_button_ok"));
  if (!*ok) {
    SetPathActive(root, "Bkgnd/fCon", true);
    SetLabelText(root, "Bkgnd/fCon/fTip", StoreText("common_hint_failed"));
    SetLabelText(root, "Bkgnd/title", StoreText("common_title_hint"));
    return;
  }
  SetPathActive(root, "Bkgnd/sCon", true);
  SetLabelText(root, "Bkgnd/sCon/sTip", StoreText("common_hint_payment"));
  SetLabelText(root, "Bkgnd/title", StoreText("common_hint_got"));
  // All slots are hidden first, because the loop below only turns on as many as this product has
  // rewards.
  for (int i = 0; i < _countMax; ++i) SetPathActive(root, "Bkgnd/sCon/Grid/slot" + std::to_string(i), false);
  // The bonus decided when the purchase was applied travels with the arguments, so a window
  // opened late (behind the tutorial) shows what was granted.
  bool first = false;
  // The flag is the fifth argument. If it is there but not a bool, no bonus is shown; the proxy is
  // asked only when fewer than five arguments came.
  if (args.size() >= 5) {
    if (const bool* f = std::any_cast<bool>(&args[4])) first = *f;
  } else {
    first = RechargeProxy::Instance().IsFirstPurchase(info);
  }
  // Rewards beyond the fourth have no slot and are not shown. A pack with a broken package has
  // none, so n is 0 and the row stays empty.
  const int n = std::min<int>(_countMax, static_cast<int>(info->RewardEDatas.size()));
  for (int i = 0; i < n; ++i) {
    const EntityData& e = info->RewardEDatas[i];
    const std::string slot = "Bkgnd/sCon/Grid/slot" + std::to_string(i);
    SetPathActive(root, slot, true);
    engine::Object* cell = root->Find(slot);
    if (!cell) continue;
    if (auto* icon = cell->GetComponent<engine::ui::Sprite>()) icon->SetSpriteName(WidgetData::Get().ItemIcon(e.itemDefId));
    // A diamond product of 100 with a firstPurchase of 20 shows 120 on its first purchase and 100
    // later.
    const int count = e.count() + (first ? info->firstPurchase : 0);
    shown_.push_back(count);
    SetLabelText(cell, "count", std::to_string(count));
    UITipHelper::Instance().SetItemTip(cell, e.itemDefId);
  }
  if (engine::Object* grid = root->Find("Bkgnd/sCon/Grid"))
    if (auto* g = grid->GetComponent<engine::ui::Grid>()) {
      // The row stands centred under the tip.
      engine::Vec3 at = grid->transform().localPosition();
      // Moves the grid left by half the distance between the first and last cell: three cells of
      // width 100 give -100, one gives 0. The max keeps an empty row at 0 instead of shifting it
      // half a cell to the right.
      at.x = -0.5f * g->cellWidth * static_cast<float>(std::max(n, 1) - 1);
      grid->transform().SetLocalPosition(at);
      g->Reposition();
    }
  engine::Log::Debug("RechargeResultPanel: " + info->Id + (first ? " with its first-purchase bonus" : ""));
}

void InstallRechargePanel() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The check keeps a repeated call from registering the components twice. The proxy, hook and
  // sub-installer calls after this block run on every call.
  if (!r.Find("RechargePanel")) {
    r.Register<RechargePanel>("RechargePanel").Member("CloseListeners", &RechargePanel::CloseListeners);
    r.Register<RechargeResultPanel>("RechargeResultPanel").Member("CloseListeners", &RechargeResultPanel::CloseListeners);
    // ViewType and ItemPrefab go through setters because one arrives as an int that needs a cast
    // and the other has to pass through SetItemPrefabPath. The copy step carries these two over to
    // a cloned view.
    r.Register<RechargePanelView>("RechargePanelView")
        .Member("Scrollview", &RechargePanelView::Scrollview)
        .Member("Grid", &RechargePanelView::Grid)
        .Member("ItemCount", &RechargePanelView::ItemCount)
        .Member("itemStateGameObjects", &RechargePanelView::itemStateGameObjects)
        .Field<int>("ViewType", [](RechargePanelView& v, int t) { v.ViewType = static_cast<RechargeInfo::RechargeType>(t); })
        .Field<std::string>("ItemPrefab", [](RechargePanelView& v, std::string path) { v.SetItemPrefabPath(path); })
        .Copy([](const RechargePanelView& from, RechargePanelView& to, const engine::assets::CopyContext&) {
          to.ViewType = from.ViewType;
          to.ItemPrefab = from.ItemPrefab;
        });
    r.Register<RechargePanelViewItem>("RechargePanelViewItem");
  }
  DataManager::RegisterProxy("RechargeProxy", [](GameMode m) -> IProxy* { return &RechargeProxy::Same(m); });
  // This is the way back for a purchase started with Pay_Buy: the outcome goes to the proxy, not
  // to the window, so it is handled even when the store is closed.
  RIDIRHelp::hooks().notifyGameContent = [](const std::string& productId, bool ok, int code, const std::string& msg) {
    RechargeProxy::Instance().NotifyGameContent(productId, ok, code, msg);
  };
  // Code that only knows a currency id can open the store through this hook without depending on
  // RechargePanel.
  DataHooks::Get().openRecharge = [](int currencyDefId) { RechargePanel::Open(currencyDefId, true); };
  InstallActivityPages();
  InstallLevelGiftPackPanel();
}
