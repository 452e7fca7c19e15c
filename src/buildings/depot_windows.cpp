/*
 * Fills and drives the storage window, the upgrade window, the storage-full window and the
 * storage-full tip. The views that show a depot keep its building id and look the record up at
 * each use, since the proxy may drop its records in between. Taps that concern a depot are mostly
 * broadcast as depot events, and the depot handler answers by opening windows or levelling up. The
 * storage window also redraws when item counts change, while the tip runs through fade-in, hold,
 * fade-out and close. The function at the end registers the components by name.
 */
#include "src/buildings/depot_windows.h"

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tweens.h"
#include "src/buildings/building_chain.h"
#include "src/buildings/building_info.h"
#include "src/buildings/depot_proxy.h"
#include "src/core/feature_events.h"
#include "src/core/game_mode.h"
#include "src/core/messenger.h"
#include "src/core/string_format.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/ui/fx/sound.h"
#include "src/ui/lists/data_wrap_content.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// One name for every tip: starting and destroying the hold timer must both use it.
constexpr const char* kTipTimer = "StorageFullTip_Timer";

// An empty path means the root itself. A missing root, child or Label is passed over quietly, so
// layouts may lack a part.
void SetLabel(engine::Object* root, const std::string& path, const std::string& text) {
  engine::Object* o = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  if (auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr) l->SetText(text);
}
void SetActive(engine::Object* root, const std::string& path, bool on) {
  if (engine::Object* o = root ? root->Find(path) : nullptr) o->SetActive(on);
}
std::string DepotText(const std::string& id) { return UIText::GetTextByConfigId(id); }
std::string ItemName(const ItemInfo* item) {
  return item && item->itemDef ? DepotText(item->itemDef->name) : std::string();
}
// Id 0 stands for no depot, matching what IdOf returns for a null depot or one without a row.
DepotInfo* DepotById(int buildingId) {
  return buildingId > 0 ? DepotProxy::Automatic().GetDepotByBuildingId(buildingId) : nullptr;
}
int IdOf(const DepotInfo* d) { return d && d->depotConfig ? d->depotConfig->buildingDefId : 0; }
// The value must have been stored as exactly DepotInfo*; any_cast does not convert, so a const
// pointer or a bare nullptr also yields null.
DepotInfo* DepotArg(const Values& v) {
  if (v.empty()) return nullptr;
  if (DepotInfo* const* p = std::any_cast<DepotInfo*>(&v[0])) return *p;
  return nullptr;
}
CustomButton* DepotButtonAt(engine::Object* root, const std::string& path) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<CustomButton>() : nullptr;
}
}  // namespace

// ---- StorageItemDataWrap ----
void StorageItemDataWrap::UpdateData(const std::any& data, engine::Object* go, int index, int realIndex) {
  // Cells are reused, so a cell without data or with an unknown id is blanked in full: id 0, empty
  // labels, hidden icon. The id 0 also turns off the tap animation and the tip.
  DataWrapContentItem::UpdateData(data, go, index, realIndex);
  const int* id = bHaveData ? std::any_cast<int>(&data) : nullptr;
  const ItemInfo* item = id ? ItemProxy::Automatic().GetItemInfo(*id) : nullptr;
  itemDefId = item ? item->itemDefId : 0;
  object().SetName(item ? "Item_" + std::to_string(itemDefId) : "Item");
  SetLabel(&object(), "Name", ItemName(item));
  SetLabel(&object(), "Count", item ? std::to_string(item->itemCount()) : std::string());
  if (engine::Object* icon = object().Find("Icon")) {
    icon->SetActive(item != nullptr);
    if (auto* s = icon->GetComponent<engine::ui::Sprite>(); s && item) s->SetSpriteName(WidgetData::Get().ItemIcon(itemDefId));
  }
}

void StorageItemDataWrap::onClick(engine::Object*) {
  // Runs before the id check, so an empty cell gives this feedback too.
  WidgetData::Get().PlayFx(1, 1.0f);
  if (itemDefId <= 0) return;
  if (auto* tween = GetComponent<engine::ui::TweenScale>()) {
    // Rewound first, so that a second tap during the animation starts it over.
    tween->ResetToBeginning();
    tween->PlayForward();
  }
}

void StorageItemDataWrap::onPresshandler(engine::Object*, bool pressed) {
  // Release is handled before the id check: the tip must go even if the cell was emptied while it
  // was held down.
  if (!pressed) {
    UITipHelper::Instance().HideTip(&object(), false, true);
    return;
  }
  if (itemDefId <= 0) return;
  // The pressed item's tip says whether it is still locked; the switch holds for this tip only.
  const bool before = UITipHelper::checkUnlock;
  UITipHelper::checkUnlock = true;
  UITipHelper::Instance().ShowItemTip(&object(), itemDefId);
  // Puts back the former value rather than false, so a caller that had already switched it on
  // keeps its setting.
  UITipHelper::checkUnlock = before;
}

// ---- StoragePanel ----
std::string StoragePanel::ForegroundSprite(float percent) {
  // Compared as double, where 0.9f is slightly below 0.9: 90 of 100 still gets "common_exp", 91 of
  // 100 gets "common_exp_1".
  return static_cast<double>(percent) >= 0.9 ? "common_exp_1" : "common_exp";
}

void StoragePanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild("CenterAnchor/Title");
  RequireChild("CenterAnchor/Progress/StorageNum");
  RequireChild(kListPath);
  if (auto* b = RequireChild<CustomButton>(kLevelUpPath)) {
    // The callback holds a Ref, not a bare pointer, and tests it on each click, because the button
    // may call it after the panel is gone.
    engine::Ref<StoragePanel> self(this);
    b->successCallBack = [self](engine::Object*) {
      if (StoragePanel* p = self.get()) p->LevelupClick();
    };
  }
  // The depot handler calls this by its name, so the string must stay the same on both sides.
  RegisterInterface("UpdateUI", [this](const Values& args) { UpdateUI(args); });
}

DepotInfo* StoragePanel::depot() const { return DepotById(depotBuildingId_); }

// Expects the depot first and its visible items second. Only ids are copied out, so no item
// pointer outlives the call; without a second value the list is empty.
void StoragePanel::Take(const Values& param) {
  depotBuildingId_ = IdOf(DepotArg(param));
  m_ListItem.clear();
  if (param.size() > 1)
    if (const auto* list = std::any_cast<std::vector<ItemInfo*>>(&param[1]))
      for (const ItemInfo* i : *list)
        if (i) m_ListItem.push_back(i->itemDefId);
  // The list object stays while the window shows: changed counts redraw it in place.
  m_Data = MakeDataList(m_ListItem);
}

void StoragePanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // An opening without arguments keeps the depot and list from before.
  if (param.empty()) return;
  Take(param);
  Refresh(true);
}

void StoragePanel::UpdateUI(const Values& param) {
  if (param.empty()) return;
  Take(param);
  Refresh(true);
}

void StoragePanel::OnEnable() {
  // The flag keeps the callback from being added twice, which would redraw the list twice per
  // change.
  if (listening_) return;
  UserDataManager::Instance().OnItemChangedCallback.Add(
      Delegate<const UserItemChangedData&>::Bind(this, &StoragePanel::OnItemChanged));
  listening_ = true;
}

void StoragePanel::OnDisable() {
  if (!listening_) return;
  // Built from the same object and method as in OnEnable, so that it names the delegate added
  // there.
  UserDataManager::Instance().OnItemChangedCallback.Remove(
      Delegate<const UserItemChangedData&>::Bind(this, &StoragePanel::OnItemChanged));
  listening_ = false;
}

void StoragePanel::onClose() {
  // Stops listening before the base class closes the window; if OnDisable runs again later, the
  // flag makes it do nothing.
  OnDisable();
  UIBasePanel::onClose();
}

// The same list: changed counts show at once, newly visible items only with the next opening.
void StoragePanel::OnItemChanged(const UserItemChangedData&) { Refresh(false); }

// Redraws everything from the current record. The flag says whether the list jumps back to its
// start: true for new contents, false for changed counts, so the player's scroll position is left
// alone.
void StoragePanel::Refresh(bool resetScrollView) {
  DepotInfo* d = depot();
  // With no depot the window keeps what it last showed.
  if (!d || !d->depotConfig) return;
  engine::Object* center = object().Find("CenterAnchor");
  const bool goods = d->depotConfig->warehouseId == DepotInfo::DEPOT;
  SetLabel(center, "Title", DepotText(goods ? "storage_title" : "flowerStorage_title"));
  SetLabel(center, "Progress/StorageNum",
           std::to_string(d->itemsAmount()) + " / " + std::to_string(d->depotConfig->itemLimit));
  // With 45 items and a limit of 50 the label reads "45 / 50" and the bar stands at 0.9; an
  // overfull depot passes a value above 1.
  const float percent = d->percent();
  if (engine::Object* bar = center->Find("Progress"))
    if (auto* p = bar->GetComponent<engine::ui::ProgressBar>()) p->Set(percent, false);
  if (engine::Object* fg = center->Find("Progress/Foreground"))
    if (auto* s = fg->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(ForegroundSprite(percent));
  if (CustomButton* b = DepotButtonAt(&object(), kLevelUpPath)) {
    b->SetBtnName(DepotText("storage_upgrade_button"));
    BuildingUpgradeInfo* step = d->upgradeInfo();
    // Inactive without an upgrade step or a next level; the visibility below builds on this value.
    b->SetBActive(step && step->bHaveNextLevel());
    // At the largest capacity of its kind there is nothing to upgrade; a visitor upgrades nothing.
    b->object().SetActive(b->bActive() && !d->AtTopLevel() && GameModeSource::Current() != GameMode::Other);
  }
  engine::Object* list = object().Find(kListPath);
  auto* wrap = list ? list->GetComponent<DataWrapContent>() : nullptr;
  if (!wrap) return;
  // The list fills before its first frame: its pool is built now.
  wrap->InitGridAttribute();
  wrap->SetDatas(m_Data, resetScrollView);
}

// Names no depot: the handler opens the upgrade window for the one it noted last, which is the one
// whose storage window it opened.
void StoragePanel::LevelupClick() { Messenger::Broadcast(DepotEvent::sOpenStorageUpgradePanel); }

// ---- StorageUpgradeItemDataWrap ----
void StorageUpgradeItemDataWrap::UpdateData(const EntityData& entity) {
  itemDefId = entity.itemDefId;
  const int owned = entity.currCount(), required = entity.count();
  const bool ok = entity.bOk();
  SetActive(&object(), "Ok", ok);
  SetActive(&object(), "okground", ok);
  SetActive(&object(), "nookground", !ok);
  // The cost's own item record is preferred; the lookup by id is the fallback.
  SetLabel(&object(), "Name", ItemName(entity.itemInfo ? entity.itemInfo : ItemProxy::Automatic().GetItemInfo(itemDefId)));
  SetLabel(&object(), "Count", StringFormat::FormatFontColorStr(owned, required, "ff0000", "ffffff"));
  if (engine::Object* icon = object().Find("Icon"))
    if (auto* s = icon->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(WidgetData::Get().ItemIcon(itemDefId));
  // The buy button offers the shortfall only while there is one.
  if (CustomButton* buy = DepotButtonAt(&object(), "BuyBtn")) {
    if (ok) buy->ResetMoney();
    else buy->SetBuyItemInfo(itemDefId, required - owned);
    buy->object().SetActive(!ok);
  }
}

// The handler answers by opening the upgrade window again for its noted depot, which brings the
// costs up to date. A cell that was never filled has id 0 and stays quiet.
void StorageUpgradeItemDataWrap::SuccessBuy(engine::Object*) {
  if (itemDefId > 0) Messenger::Broadcast(DepotEvent::sBuyUpgradeItemSuccess);
}

// ---- StorageUpgradePanel ----
void StorageUpgradePanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild("CenterAnchor/NowStorage");
  RequireChild(kGridPath);
  if (auto* b = RequireChild<CustomButton>(kUpgradePath)) {
    b->SetBtnName(DepotText("storage_upgrade_button"));
    engine::Ref<StorageUpgradePanel> self(this);
    b->successCallBack = [self](engine::Object*) {
      if (StorageUpgradePanel* p = self.get()) p->UpgradeBtnClick();
    };
  }
  // The cells are named from children_1 upwards, not from 0. A missing one is skipped, so a layout
  // may have fewer.
  for (int i = 1; i <= kCells; ++i) {
    engine::Object* cell = object().Find(std::string(kGridPath) + "/children_" + std::to_string(i));
    if (!cell) continue;
    auto* wrap = cell->GetComponent<StorageUpgradeItemDataWrap>();
    // Added when the layout lacks it, as UpdateInfo fills a cell only through this component.
    if (!wrap) wrap = cell->AddComponent<StorageUpgradeItemDataWrap>();
    if (CustomButton* buy = DepotButtonAt(cell, "BuyBtn")) {
      engine::Ref<StorageUpgradeItemDataWrap> ref(wrap);
      buy->successCallBack = [ref](engine::Object* clicked) {
        if (StorageUpgradeItemDataWrap* w = ref.get()) w->SuccessBuy(clicked);
      };
    }
  }
  RegisterInterface("UpdateInfo", [this](const Values& args) { UpdateInfo(args); });
}

DepotInfo* StorageUpgradePanel::depot() const { return DepotById(depotBuildingId_); }

void StorageUpgradePanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Cleared first, so that an opening without a depot cannot show the previous one.
  depotBuildingId_ = 0;
  if (DepotInfo* d = DepotArg(param)) {
    depotBuildingId_ = IdOf(d);
    BuildingInfo* building = BuildingProxy::Instance().GetBuildingByBuildingDefId(depotBuildingId_, nullptr);
    // Tells the handler which building this window is about. Its level-up works on that noted
    // building and refuses without one, so this must come before the upgrade button can be
    // pressed.
    Messenger::Broadcast(DepotEvent::SetStorageInfo, {building});
    UpdateInfo(param);
  } else {
    // Without a depot both capacities read 0, no cost cell shows and the upgrade button is
    // disabled.
    UpdateInfo({});
  }
  SetTitle();
}

void StorageUpgradePanel::UpdateInfo(const Values& param) {
  // Arguments without a depot refresh the one already shown.
  if (DepotInfo* d = DepotArg(param)) depotBuildingId_ = IdOf(d);
  DepotInfo* d = depot();
  const int now = d && d->depotConfig ? d->depotConfig->itemLimit : 0;
  // Reads 0 when there is no next level.
  const int next = d && d->nextLevelDepotConfig ? d->nextLevelDepotConfig->itemLimit : 0;
  SetLabel(&object(), "CenterAnchor/NowStorage", engine::Format(DepotText("storage_upgrade_explain"), now, next));
  BuildingUpgradeInfo* step = d ? d->upgradeInfo() : nullptr;
  // Stands in for the costs when there is no upgrade step, so the loops below need no case of
  // their own.
  const std::vector<EntityData> none;
  const std::vector<EntityData>& costs = step ? step->upgradeEntitys() : none;
  // A depot whose step costs nothing counts as covered; a single short cost is enough to turn this
  // off.
  mbItemEnough = d != nullptr;
  for (const EntityData& e : costs)
    if (!e.bOk()) {
      mbItemEnough = false;
      break;
    }
  for (int i = 1; i <= kCells; ++i) {
    engine::Object* cell = object().Find(std::string(kGridPath) + "/children_" + std::to_string(i));
    if (!cell) continue;
    // Cell 1 shows costs[0]. With two costs, cells 1 and 2 are filled and the rest hidden; a cost
    // beyond the last cell is not shown but still counts in the check above.
    const bool shown = static_cast<std::size_t>(i) <= costs.size();
    cell->SetActive(shown);
    if (shown)
      if (auto* wrap = cell->GetComponent<StorageUpgradeItemDataWrap>()) wrap->UpdateData(costs[static_cast<std::size_t>(i - 1)]);
  }
  if (CustomButton* b = DepotButtonAt(&object(), kUpgradePath)) b->SetBtnEnable(mbItemEnough);
}

void StorageUpgradePanel::SetTitle() {
  DepotInfo* d = depot();
  // Without a next level the title is left as it was.
  if (!d || !d->depotConfig || !d->nextLevelDepotConfig) return;
  // The title names the depot; the capacity line beneath says what the upgrade brings.
  SetLabel(&object(), "CenterAnchor/Title",
           engine::Format(DepotText("storage_upgrade_title"), ItemName(ItemProxy::Automatic().GetItemInfo(d->depotConfig->buildingDefId))));
}

void StorageUpgradePanel::UpgradeBtnClick() {
  DepotInfo* d = depot();
  // The handler reads a DepotInfo* and a bool by exact type, so the types and their order matter.
  // The bool dates from the last UpdateInfo: true starts the level-up, which checks the costs
  // again, and false leads back to the storage window.
  Messenger::Broadcast(DepotEvent::sStorageLevelUp, {d, mbItemEnough});
}

// ---- StorageFullPanel ----
void StorageFullPanel::InitPanel() {
  UIBasePanel::InitPanel();
  if (engine::Object* b = RequireChild("CenterAnchor/LevelUpBtn")) {
    SetLabel(b, "Name", DepotText("storage_upgrade_button"));
    engine::ui::EventListener::Get(b)->onClick.Set([](engine::Object*) {
      UIModule::Instance().CloseWindow(WindowName::sDepotFullPanel);
      UIModule::Instance().OpenWindow(WindowName::sDepotUpgradePanel);
    });
  }
}

// ---- StorageFullTip ----
namespace {
// The fade-in is the tween starting at alpha 0; the other one fades out.
std::pair<engine::ui::TweenAlpha*, engine::ui::TweenAlpha*> Fades(engine::Object& o) {
  auto tweens = o.GetComponents<engine::ui::TweenAlpha>();
  // With fewer than two tweens neither is returned, and the tip then shows and closes without
  // fading.
  if (tweens.size() < 2) return {nullptr, nullptr};
  if (tweens[0]->from == 0) return {tweens[0], tweens[1]};
  return {tweens[1], tweens[0]};
}
}  // namespace

DepotInfo* StorageFullTip::depotData() const { return DepotById(depotBuildingId_); }

// May come before or after Start, so both call Fill. A null depot stores id 0 and leaves the texts
// untouched.
void StorageFullTip::SetDepotData(DepotInfo* depot) {
  depotBuildingId_ = IdOf(depot);
  Fill();
}

void StorageFullTip::Fill() {
  DepotInfo* d = depotData();
  if (!d) return;
  const std::string name = ItemName(d->depotItemInfo);
  std::string text = engine::Format(DepotText("common_hint_storageFull"), name);
  const bool own = DataManager::Available() && GameModeSource::Current() != GameMode::Other;
  // The Go button leads to the upgrade, so it is offered only in the player's own town and only
  // below the largest capacity, where the text changes as well.
  bool go = own;
  if (d->AtTopLevel()) {
    go = false;
    text = DepotText("storage_reach_upper");
  }
  SetLabel(&object(), "AchievementText", text);
  if (engine::Object* icon = object().Find("StorageIcon"))
    if (auto* s = icon->GetComponent<engine::ui::Sprite>())
      s->SetSpriteName(WidgetData::Get().ItemIcon(d->depotItemInfo ? d->depotItemInfo->itemDefId : 0));
  SetActive(&object(), "Go", go);
}

void StorageFullTip::Awake() {
  // The hold between the two fades, handed to the timer in OnFadeInEnd.
  showDelay = 2;
  if (engine::Object* go = object().Find("Go")) {
    engine::Ref<StorageFullTip> self(this);
    engine::ui::EventListener::Get(go)->onClick.Set([self](engine::Object*) {
      if (StorageFullTip* t = self.get()) t->OnGoClik();
    });
  }
  auto [in, out] = Fades(object());
  if (out) out->SetEnabled(false);
  engine::Ref<StorageFullTip> self(this);
  // The chain is wired here once: the fade-in's end starts the hold, the fade-out's end closes the
  // tip. Start only sets it going.
  if (in) in->onFinished.Add([self] {
    if (StorageFullTip* t = self.get()) t->OnFadeInEnd();
  });
  if (out) out->onFinished.Add([self] {
    if (StorageFullTip* t = self.get()) t->Close();
  });
}

void StorageFullTip::Start() {
  auto [in, out] = Fades(object());
  Fill();
  if (in && out) {
    // An enabled tween plays: the fade-out waits for the hold to end.
    out->SetEnabled(false);
    in->ResetToBeginning();
    in->PlayForward();
  } else {
    // No fade-in will report its end, so the hold starts directly.
    OnFadeInEnd();
  }
}

void StorageFullTip::OnFadeInEnd() {
  // A hold below 1 uses no timer: 0 fades out at once, 2 waits.
  if (showDelay < 1) {
    StartFadeOut();
    return;
  }
  engine::Ref<StorageFullTip> self(this);
  TimerWrap::Instance().ListenToTimer(
      kTipTimer, nullptr,
      TimerWrap::EndDelegate([self](const Values*) {
        if (StorageFullTip* t = self.get()) t->StartFadeOut();
      }),
      showDelay, false, 0);
}

void StorageFullTip::StartFadeOut() {
  auto [in, out] = Fades(object());
  if (!out) {
    // With no fade-out tween nothing would call Close later, so it happens here.
    Close();
    return;
  }
  out->ResetToBeginning();
  out->PlayForward();
}

void StorageFullTip::Close() {
  // Close is reached from the fade-out's end, from StartFadeOut and from a tap on Go; only the
  // first call hides the tip.
  if (closing_) return;
  closing_ = true;
  UITipData* data = tipData;
  // Cleared before the hide call, and no member is touched after it, in case hiding destroys this
  // tip.
  tipData = nullptr;
  if (data) UITipHelper::Instance().HideTipImp(data);
}

void StorageFullTip::OnGoClik() {
  PopupProxy::Instance().NewOrClear();
  // Sent first, while the tip still knows its depot; the handler opens the storage window and then
  // the upgrade window over it.
  Messenger::Broadcast(DepotEvent::FocusAndOpenUpgradePanel, {depotData()});
  auto [in, out] = Fades(object());
  // Both tweens and the hold timer are stopped before closing, so that none of them goes on to
  // fade or close a tip already dismissed.
  if (in) in->SetEnabled(false);
  if (out) out->SetEnabled(false);
  TimerWrap::Instance().DestroyTimer(kTipTimer);
  Close();
}

// Covers a tip removed in the middle of its hold, whose named timer would otherwise run on.
void StorageFullTip::OnDestroy() {
  TimerWrap::Instance().DestroyTimer(kTipTimer);
}

void RegisterDepotWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The first name stands for the whole set: if it is there, a repeated call registers nothing
  // again.
  if (r.Find("StoragePanel")) return;
  r.Register<StoragePanel>("StoragePanel").Member("CloseListeners", &StoragePanel::CloseListeners);
  r.Register<StorageUpgradePanel>("StorageUpgradePanel").Member("CloseListeners", &StorageUpgradePanel::CloseListeners);
  r.Register<StorageFullPanel>("StorageFullPanel").Member("CloseListeners", &StorageFullPanel::CloseListeners);
  r.Register<StorageUpgradeItemDataWrap>("StorageUpgradeItemDataWrap");
  r.Register<StorageItemDataWrap>("StorageItemDataWrap");
  r.Register<StorageFullTip>("StorageFullTip").Member("showDelay", &StorageFullTip::showDelay);
}
