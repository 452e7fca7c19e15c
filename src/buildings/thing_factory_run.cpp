/*
 * Takes an item dragged out of the shop and puts it on the map, in one of two ways. A single drop
 * is placed at its release, while a continual run lays pieces on the client only, one per tap, and
 * keeps them in dropChangeList. The toolbox shows the running price of such a run; handleYes leads
 * to the commit that sends the requests, and handleNo takes the pieces back. Flower shop
 * decorations share the toolbox and the price, but are counted, committed and rolled back through
 * the flowerShop callbacks. The drag start sets decoration and storeCfg, which the later steps use
 * to price the run and choose its kind, so both must stay set until the run has ended.
 */
#include "src/buildings/thing_factory_run.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/ui/drag_drop.h"
#include "engine/world/mixed_sprite.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/hint_manager.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/store_real_time_price.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/map/shop_drag.h"
#include "src/map/map_feedback.h"
#include "src/map/map_windows.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/text_format.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_controller.h"
#include "src/ui/window/ui_module.h"

using namespace Bellmeadow::Config;

namespace {
constexpr const char* kShop = "ThingFactoryUI";
constexpr const char* kToolbox = "ManipulateUI";
constexpr int kMaxPieces = 50;  // ThingFactoryUI::MaxDecorateTimes
bool RunSameCell(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }
std::shared_ptr<const Module_item_storeConfig> StoreRow(int defId) {
  const auto* row = ConfigManager::Instance()->Find<Module_item_storeConfig>(
      [defId](const Module_item_storeConfig& r) { return r.itemDefId == defId; });
  // The row is copied, so a run can hold it without depending on the config table. Null means the
  // store has no row for the item.
  return row ? std::make_shared<const Module_item_storeConfig>(*row) : nullptr;
}
void BroadcastShopActive(bool active) {
  Messenger::Broadcast(GameMainUIEvent::SetThingFactoryUIActive, Values{active});
}
// The map's thing standing for a placed record; null when none.
ThingOnMap* EntryOfRecord(const BuildingInfo* info) {
  if (!MapCtrller::I || !info) return nullptr;
  // The layer is compared too, because a floor and a thing standing on it can share a start cell.
  for (ThingOnMap* e : MapCtrller::I->All())
    if (e->DefID == info->defId() && e->Layer == info->layer() && RunSameCell(e->Start, info->startGrid)) return e;
  return nullptr;
}
bool IsOpen(const char* name) { return UIModule::Instance().IsOpen(name); }
ManipulateUI* Toolbox() {
  UIController* c = UIModule::Instance().GetUIBase(kToolbox);
  return c ? c->object().GetComponent<ManipulateUI>() : nullptr;
}
// Closes the toolbox without running its cancel action again.
void CloseToolbox() {
  if (!IsOpen(kToolbox)) return;
  // Both callbacks lead back to functions that call CloseToolbox themselves, so they are cleared
  // before the window closes.
  if (ManipulateUI* box = Toolbox()) box->noCallback = box->yesCallback = nullptr;
  UIModule::Instance().CloseWindow(kToolbox);
}
}  // namespace

// Takes the thing off the map and out of the manager but leaves its record alive. Callers delete
// the record afterwards, since this still reads its cell and layer. A null record does nothing.
void DestroyAndRemoveThing(const BuildingInfo* info) {
  if (ThingOnMap* e = EntryOfRecord(info)) MapCtrller::I->RemoveThing(e->ctrl);
  if (info) ConstructionManager::Instance().Remove(info->startGrid, info->layer());
}
// Puts a piece on the client without telling the server. The record is returned at once, while the
// state is marked standing by the callback once the piece has arrived. Null means no record could
// be added, and then nothing was placed.
BuildingInfo* FakeDropThing(int defId, const Grid& at, std::shared_ptr<DropChangeData::Piece> state) {
  BuildingInfo* info = BuildingProxy::Instance().AddBuidingInfo(at, defId);
  if (!info) return nullptr;
  info->Rotate(ConstructionManager::PlacementOrient(defId, 3));
  PutItem item;
  item.itemDefId = defId;
  item.buidlingInfo = info;
  ConstructionManager::Instance().Put(item, true, true, [state, info](engine::Object*) {
    state->standing = true;
    // The piece was taken back while still arriving. RemovePiece left the record for this
    // callback, so it is deleted here, after the thing itself.
    if (!state->cancelled) return;
    DestroyAndRemoveThing(info);
    BuildingProxy::Instance().DelBuildingInfo(info);
  });
  return info;
}
FormerFloor TakeOffMap(BuildingInfo* info) {
  // Everything needed to restore the floor is copied first, because the record these values come
  // from is deleted below.
  FormerFloor former{info->defId(), info->startGrid, info->layer(), *info->building, *info->ground};
  DestroyAndRemoveThing(info);
  BuildingProxy::Instance().DelBuildingInfo(info);
  return former;
}

void PutBackOnMap(const FormerFloor& floor) {
  BuildingInfo* info = BuildingProxy::Instance().AddBuidingInfo(floor.start, floor.defId);
  if (!info) return;
  BuildingProxy::Instance().UpdateServerInfo(floor.building, floor.ground);
  // The record is looked up again after the saved server data is written, so the pointer from
  // before the update is not relied on.
  info = BuildingProxy::Instance().GetBuildingByBuildingDefId(floor.defId, &floor.start);
  if (!info) return;
  // A saved orientation of 0 is shown as 3; any other value, such as 2, is kept.
  info->Rotate(floor.building.orient == 0 ? 3 : floor.building.orient);
  PutItem item;
  item.itemDefId = floor.defId;
  item.buidlingInfo = info;
  ConstructionManager::Instance().Put(item, true, true, {});
}

ThingFactoryRun& ThingFactoryRun::Instance() {
  static ThingFactoryRun run;
  static const bool reset = [] {
    // The static flag registers the hook once, however often Instance is called. Reset leaves the
    // flowerShop callbacks alone, so the hook clears them as well.
    engine::AddResetHook([] { run.Reset(); run.flowerShop = {}; });
    return true;
  }();
  (void)reset;
  return run;
}

void ThingFactoryRun::Reset() {
  decoration = 0;
  storeCfg.reset();
  decoratedTimes = cost = 0;
  bFirstDrop = false;
  // This forgets the pieces without taking them off the map; RollbackDropChangeList is the way to
  // undo them.
  dropChangeList.clear();
}

void ThingFactoryRun::ReopenShop() {
  // A run cancelled because every window closes (the town is left) ends without its shop.
  if (UIModule::Instance().closingAll()) return;
  UIModule::Instance().GetWindow(kShop).SetPanelMode(PanelMode::PopUp, false, true).Open();
}

// Returns None when the drag may start and otherwise the reason, which is also shown as a toast.
// An id of zero or less gives -1 with no toast.
int ThingFactoryRun::DragStartCheck(int itemDefId) {
  if (itemDefId <= 0) return -1;
  const int code = ConstructionManager::CanDragAndDrop(itemDefId);
  if (code != ConstructionCanntDragCode::None) MapFeedback::Toast(ConstructionCanntDragCode::TextId(code));
  return code;
}

void ThingFactoryRun::onDragOut(int itemDefId) {
  decoration = itemDefId;
  // While this is set, a tap on a cell that cannot take the piece ends the run; later misfits show
  // only the toast.
  bFirstDrop = true;
  storeCfg = StoreRow(itemDefId);
  // The shop hides and leaves the open-window list without closing; the drop reopens it.
  if (UIController* c = UIModule::Instance().GetUIBase(kShop)) c->object().SetActive(false);
  OpenPanelManager::Instance().CloseWindow(kShop, true);
  if (IsContinuallyDropItem(itemDefId)) {
    MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Decorate;
    // The function passed does nothing but must not be empty: ShowRunPurchase reads an empty one
    // as no piece placed and would end the run instead of opening the toolbox.
    UpdateContinuallyDropUI([] {});
  }
}

// Buys one unit, charging the player and raising the local stock along with the request. False
// means it could not be paid and nothing was bought.
bool ThingFactoryRun::ReduceOrBuyInstead(int itemDefId) {
  const auto row = StoreRow(itemDefId);
  if (!row) return true;  // nothing to buy
  std::vector<EntityData> cost{EntityData(row->moneyType, GetRealTimePrice(row.get()))};
  EntityParam param;
  param.WithoutAnim();
  if (row->moneyType.empty() || !EntityManager::Instance().Checks(cost, param)) {
    const int currency = cost.front().itemDefId;
    // Coins and diamonds open the store on their tab; other currencies say what is short.
    if (currency == CommonItemID::Token || currency == CommonItemID::Gem) {
      if (auto& open = DataHooks::Get().openRecharge) open(currency);
    } else if (GlobalBubble* b = GlobalBubble::I.get()) {
      b->ShowMessage(Utility::GetCurrentNotEnoughText(currency));
    }
    return false;
  }
  EntityManager::Instance().Do(cost, param);
  SendRequest(MakeRequest<ItemBuyReq>(AppData::USER_ID, itemDefId, 1));
  ItemProxy::Instance().AddItem(itemDefId, 1);
  // The purchase log raises the next unit's price, as the server counts it.
  ItemLogsProxy::Instance().AddLog(itemDefId, 1);
  return true;
}

// Places one item and returns an empty string, or the reason it was not placed. No run follows, so
// decoration is cleared at the start.
std::string ThingFactoryRun::OnDropRelease(int itemDefId, const Grid& cell, int orient) {
  BroadcastShopActive(false);
  decoration = 0;
  // The chain's unit in stock goes out instead of the dragged level when there is one.
  int placed = itemDefId;
  const int upgradeId = ItemProxy::Instance().GetItemCount_UpgradeId(itemDefId);
  // For example, when level 1 is dragged and the chain's stocked unit is level 2 with a count of
  // 1, level 2 is placed. The hint, the limit and the reopening below still go by the dragged id.
  if (upgradeId > 0 && upgradeId != itemDefId && ItemProxy::Instance().GetItemCount(upgradeId) > 0) placed = upgradeId;
  // A field is placed from stock: one the player has none of is bought first, once it fits.
  if (MainType(placed) == static_cast<int>(ThingType::Field) && ItemProxy::Instance().GetItemCount(placed) < 1) {
    // The fit is checked before the purchase, so the player does not pay for a field that cannot
    // stand here.
    if (!FitsAt(placed, cell, orient)) {
      MapFeedback::Toast("common_hint_cannotPlace");
      ReopenShop();
      return "common_hint_cannotPlace";
    }
    if (!ReduceOrBuyInstead(placed)) return "not enough to buy " + std::to_string(placed);
  }
  const std::string why = PlaceFromShop(placed, cell, orient);
  if (!why.empty()) {
    ReopenShop();
    return why;
  }
  HintManager::Instance().HideItemHint(itemDefId);
  // The tutorial hears the placement through the drag-and-drop root.
  if (engine::Transform* root = engine::ui::DragDropRoot::root()) root->object().SendMessage("OnClick");
  const auto row = StoreRow(itemDefId);
  const bool counted = (row && row->weight_secondary == "2_shop_button_stand") || itemDefId / 1000000 == 25 ||
                       itemDefId == 21010001;
  // After a tree the shop opens again for the next one.
  bool reopen = MainType(itemDefId) == static_cast<int>(ThingType::Trees);
  if (counted) {
    const int limit = ItemProxy::Instance().GetRealTimeOwnLimit(itemDefId);
    // At a limit of 9999 the stock is compared with the limit, otherwise the number standing on
    // the map. With a limit of 3, two standing reopen the shop for another and three close it.
    const int count = limit == 9999
                          ? ItemProxy::Instance().GetItemCount(itemDefId)
                          : static_cast<int>(BuildingProxy::Instance().GetBuildingListWithFilterItemSubType(itemDefId).size());
    reopen = reopen || count != limit;
  }
  if (reopen) ReopenShop();
  else UIModule::Instance().CloseWindow(kShop);
  return "";
}

// The release only checks the cell and starts the tapping; it lays no piece itself. Each later tap
// goes to doFakeDropRelease.
std::string ThingFactoryRun::OnDropContinuallyRelease(int itemDefId, const Grid& cell, int) {
  if (ConstructionManager::Instance().CanPut(itemDefId, cell, 3, nullptr) != 0) {
    MapFeedback::Toast("common_hint_cannotPlace");
    handleNo();
    // handleNo does not reopen the shop when no piece was counted, so it is done here.
    ReopenShop();
    return "common_hint_cannotPlace";
  }
  decoration = itemDefId;
  // The release left the drag mode; the run taps cells in decorate mode.
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Decorate;
  if (MapCtrller::I) {
    MapCtrller::I->ClickBlockCallback = [](const Grid& g) { ThingFactoryRun::Instance().doFakeDropRelease(g); };
  }
  return "";
}

int ThingFactoryRun::Stock() const { return ItemProxy::Instance().GetItemCount(decoration); }

// Prices only the units the stock does not cover. With 5 pieces, 3 in stock and a unit price of
// 20, missing is 2 and amount becomes 40. Without a store row the amount is 0 and the currency
// empty.
EntityData ThingFactoryRun::CostOf(int missing, int& amount) const {
  amount = storeCfg ? missing * GetFakeRealTimePrice(storeCfg.get()) : 0;
  return EntityData(storeCfg ? storeCfg->moneyType : std::string(), amount);
}

void ThingFactoryRun::RemovePiece(DropChangeData& entry) {
  if (!entry.piece) return;
  if (!entry.standing()) {
    // A piece still arriving is only marked. Its callback in FakeDropThing still uses the record,
    // so deleting the record here would leave that callback with a dangling pointer.
    if (entry.state) entry.state->cancelled = true;
  } else {
    DestroyAndRemoveThing(entry.piece);
    BuildingProxy::Instance().DelBuildingInfo(entry.piece);
  }
  // With the pointer cleared, a second call on the same entry does nothing.
  entry.piece = nullptr;
}

void ThingFactoryRun::TakeBackEntry(std::size_t index) {
  // The entry is copied because erasing destroys the one in the list. The piece is removed before
  // the former floor returns, so the cell is free for it.
  DropChangeData entry = dropChangeList[index];
  dropChangeList.erase(dropChangeList.begin() + static_cast<std::ptrdiff_t>(index));
  RemovePiece(entry);
  if (entry.formerBuilding) PutBackBuilding(*entry.formerBuilding);
}

// A tap works as a toggle: on a piece of this run it takes the piece back, on another cell it lays
// one.
void ThingFactoryRun::doFakeDropRelease(const Grid& c) {
  if (!decoration) return;
  for (std::size_t i = dropChangeList.size(); i-- > 0;) {
    BuildingInfo* p = dropChangeList[i].piece;
    if (!p || !RunSameCell(p->startGrid, c)) continue;
    // A piece still arriving is neither taken back nor doubled.
    if (!dropChangeList[i].standing()) return;
    TakeBackEntry(i);
    UpdateContinuallyDropUI([] {});
    return;
  }
  decoratedTimes = getTempDropCount();
  // With 50 pieces counted, the tap for a 51st is ignored; taking one back above still works at
  // the limit.
  if (decoratedTimes >= kMaxPieces) return;
  BuildingInfo* floor = ConstructionManager::GetOutdoorFloor(c);
  // The same floor already lies here, so laying it again would cost a unit and change nothing.
  if (floor && floor->defId() == decoration) return;
  const bool first = bFirstDrop;
  // Cleared before the fit check, so one tap that gets this far, fitting or not, uses up the
  // first-drop rule.
  bFirstDrop = false;
  if (ConstructionManager::Instance().CanPut(decoration, c, 3, nullptr) != 0) {
    MapFeedback::Toast("common_hint_cannotPlace");
    if (first) {
      handleNo();
      ReopenShop();
    }
    return;
  }
  // This must come before the floor is lifted: a failure rolls back the listed entries, and a
  // floor taken up here would not be among them yet.
  if (!CanAffordDrop()) return;
  DropChangeData entry;
  if (floor) entry.formerBuilding = TakeOffMap(floor);
  entry.state = std::make_shared<DropChangeData::Piece>();
  entry.piece = FakeDropThing(decoration, c, entry.state);
  // An entry with a lifted floor but no piece is still listed, so that a rollback or commit puts
  // the floor back.
  if (!entry.piece && !entry.formerBuilding) return;  // nothing placed, nothing replaced
  dropChangeList.push_back(entry);
  UpdateContinuallyDropUI([] {});
}

bool ThingFactoryRun::CanAffordDrop() {
  // Counts the piece about to be laid as well. With 4 laid and 3 in stock this gives 5, so 2 units
  // have to be payable.
  decoratedTimes = getTempDropCount() + 1;
  const int missing = std::max(decoratedTimes - Stock(), 0);
  EntityData entity = CostOf(missing, cost);
  if (entity.bOk()) return true;
  const int currency = entity.itemDefId;
  // The count is at least 1 here, so handleNo takes its rollback path and the pieces laid earlier
  // in the run come off too.
  handleNo();
  CloseToolbox();
  if (auto& open = DataHooks::Get().openRecharge) open(currency);
  return false;
}

void ThingFactoryRun::UpdateContinuallyDropUI(std::function<void()> did) {
  // The count is passed as a function because ShowRunPurchase may need it again after taking a
  // piece back.
  ShowRunPurchase(std::move(did), [this] { return getTempDropCount(); }, IsContinuallyDropItem(decoration));
}

// After a piece of a run: with none placed (did empty) the run ends unless a continual run keeps
// its toolbox; otherwise the purchase view with the running price of the pieces counted so far.
// An unpayable piece is taken back at once and the recharge offered.
void ThingFactoryRun::ShowRunPurchase(std::function<void()> did, const std::function<int()>& count, bool continual) {
  if (!did) {
    if (!(continual && IsOpen(kToolbox))) {
      handleNo();
      ReopenShop();
    }
    return;
  }
  decoratedTimes = count();
  int missing = std::max(decoratedTimes - Stock(), 0);
  EntityData entity = CostOf(missing, cost);
  const bool payable = entity.bOk();
  if (!payable) {
    did();
    // Counted and priced again because did may have removed the last piece. With 3 in stock, going
    // from 5 pieces to 4 lowers missing from 2 to 1.
    decoratedTimes = count();
    missing = std::max(decoratedTimes - Stock(), 0);
    entity = CostOf(missing, cost);
    if (auto& open = DataHooks::Get().openRecharge) open(entity.itemDefId);
  }
  ThingFactoryRun* self = this;
  std::function<void()> yes = [self] { self->handleYes(); };
  // When the price cannot be paid, this also fills the confirm slot of the view, so confirming
  // cannot commit.
  std::function<void()> no = [self] { self->handleNo(); };
  // The purchase view with the running price; the toolbox is opened once and then updated in
  // place (opening it again would close it first, which cancels the run).
  const Values view{static_cast<int>(ManipulateType::BuyItem), entity, payable ? yes : no, no, continual};
  if (ManipulateUI* box = IsOpen(kToolbox) ? Toolbox() : nullptr) box->OnOpen(view);
  else UIModule::Instance().GetWindow(kToolbox).SetPanelMode(PanelMode::PopUp, false, !continual).Open(view);
  if (ManipulateUI* box = Toolbox()) {
    box->UpdateBuyCountLimit(decoratedTimes, kMaxPieces);
    // CloseToolbox drops the callbacks first, so this closing does not roll back the pieces that
    // remain.
    if (!payable) CloseToolbox();
  }
  // Stored after the price was worked out, for the units the run would still have to buy. handleNo
  // and HideManipulateUI clear it when the run ends.
  ItemLogsProxy::Instance().SetFakeLog(decoration, missing);
}

void ThingFactoryRun::ShowIndoorDecorations(bool active, int itemDefId) {
  MapCtrller* map = MapCtrller::I;
  if (!map) return;
  // The first four digits of an eight-digit id choose what is hidden: 23020005 gives 2302 and
  // hides subtypes 2303 and 2304, while 2001 or 2002 hides all three.
  const int painted = itemDefId / 10000;
  for (ThingOnMap* e : map->All()) {
    if (!e->ctrl || e->Type != 23) continue;
    const int sub = e->Subtype;
    if (sub != 2302 && sub != 2303 && sub != 2304) continue;
    bool hide = false;
    if (!active) hide = painted == 2302 ? sub == 2303 || sub == 2304 : painted == 2001 || painted == 2002;
    // Only the drawing is switched, in both directions, so a call with active true shows the
    // decorations hidden earlier.
    if (auto* r = e->ctrl->GetComponent<engine::world::SpriteRenderer>()) r->SetEnabled(!hide);
  }
}

void ThingFactoryRun::onDecorateStart(int itemDefId) {
  decoration = itemDefId;
  storeCfg = StoreRow(itemDefId);
  ShowIndoorDecorations(false, itemDefId);
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Decorate;
  if (UIController* c = UIModule::Instance().GetUIBase(kShop)) c->object().SetActive(false);
  OpenPanelManager::Instance().CloseWindow(kShop, true);
  // Called before doOneFakeBuy, which asks pendingCount for the pieces of this run.
  if (flowerShop.begin) flowerShop.begin(itemDefId);
  doOneFakeBuy([] {});
  if (flowerShop.highlight) flowerShop.highlight(itemDefId / 10000);
}

namespace {
// The release cell stands on land, all of it unlocked.
bool OnUnlockedLand(const Grid& cell) {
  auto blocks = BlockProxy::Automatic().GetBlocksByGrids(cell, cell);
  // Needed because all_of is true for an empty range, which would make a cell without any block
  // count as unlocked.
  if (blocks.empty()) return false;
  return std::all_of(blocks.begin(), blocks.end(), [](const BlockInfo* b) { return b->bUnlock; });
}
}  // namespace

std::string ThingFactoryRun::onDecorationRelease(int itemDefId, const Grid& cell, int) {
  decoration = itemDefId;
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Decorate;
  if (!OnUnlockedLand(cell)) {
    ShowIndoorDecorations(true, -1);
    return "released off unlocked land";
  }
  if (itemDefId / 1000000 == 20) {
    // Walls and floors paint one piece per tap from here on.
    if (MapCtrller::I)
      MapCtrller::I->ClickBlockCallback = [](const Grid& g) { ThingFactoryRun::Instance().doDecorate(g); };
  } else {
    // Other decorations are placed by the release itself, and no tap handler is set for them.
    doDecorate(cell);
  }
  return "";
}

std::string ThingFactoryRun::onDecorateFlowerShop(int itemDefId, const Grid& cell, int) {
  decoration = itemDefId;
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Normal;
  if (!OnUnlockedLand(cell)) {
    ShowIndoorDecorations(true, -1);
    return "released off unlocked land";
  }
  // Without a decorate callback an empty function is passed on, which ShowRunPurchase treats as no
  // piece placed.
  doOneFakeBuy(flowerShop.decorate ? flowerShop.decorate(itemDefId, cell) : nullptr);
  return "";
}

// A check that changes nothing. Ids of the 20 million range need only unlocked land; others also
// need canDecorate to agree, and without that callback they do not fit.
bool ThingFactoryRun::DecorationFits(int itemDefId, const Grid& cell) const {
  if (!OnUnlockedLand(cell)) return false;
  if (itemDefId / 1000000 == 20) return true;
  return flowerShop.canDecorate && flowerShop.canDecorate(itemDefId, cell);
}

void ThingFactoryRun::doDecorate(const Grid& cell) {
  if (!flowerShop.decorate || !decoration) return;
  // decorate returns the function that ShowRunPurchase calls to take the piece back if it cannot
  // be paid; an empty one means none was placed.
  doOneFakeBuy(flowerShop.decorate(decoration, cell));
}

void ThingFactoryRun::doOneFakeBuy(std::function<void()> did) {
  if (!flowerShop.pendingCount) return;
  decoratedTimes = flowerShop.pendingCount();
  // Updated here as well because ShowRunPurchase returns early when no piece was placed and a
  // continual run goes on.
  if (ManipulateUI* box = IsOpen(kToolbox) ? Toolbox() : nullptr) box->UpdateBuyCountLimit(decoratedTimes, kMaxPieces);
  ShowRunPurchase(std::move(did), flowerShop.pendingCount, decoration / 1000000 == 20);
}

void ThingFactoryRun::handleYes() {
  // The tap handler goes first, so no further tap can add a piece while the run is being
  // committed.
  if (MapCtrller::I) MapCtrller::I->ClickBlockCallback = nullptr;
  HideManipulateUI({});
}

void ThingFactoryRun::handleNo() {
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Normal;
  if (MapCtrller::I) MapCtrller::I->ClickBlockCallback = nullptr;
  CloseToolbox();
  // With nothing counted there is nothing to undo, and HideManipulateUI resets the state without
  // reopening the shop. Callers that want the shop back therefore call ReopenShop themselves.
  if (decoratedTimes == 0) {
    HideManipulateUI({});
    return;
  }
  // decoration decides which kind of run is undone and EndDecorating reads it too, so it is
  // cleared only afterwards.
  if (IsContinuallyDropItem(decoration)) RollbackDropChangeList();
  else EndDecorating(flowerShop.rollBack);
  decoration = 0;
  decoratedTimes = cost = 0;
  ItemLogsProxy::Instance().ClearFakeLogs();
  if (!IsOpen("UserLevelUpRewardUI")) ReopenShop();
}

// Commit or roll back the flower shop's pieces; its decorations show again, nothing greyed.
void ThingFactoryRun::EndDecorating(const std::function<void()>& end) {
  if (end) end();
  // The commit or rollback callback runs even without a decoration; only the redisplay depends on
  // one.
  if (!decoration) return;
  ShowIndoorDecorations(true, -1);
  if (flowerShop.highlight) flowerShop.highlight(0);
}

void ThingFactoryRun::HideManipulateUI(std::function<void()> callback) {
  // The commit's package shows no network wait.
  const bool allow = RequestQueueManager::AllowSendManually;
  // The flag is off while the commit queues its requests, then restored. Send is called only if it
  // was on at entry; a caller that had already turned it off finds it unchanged.
  RequestQueueManager::AllowSendManually = false;
  if (IsContinuallyDropItem(decoration)) CommitDropList();
  else EndDecorating(flowerShop.commit);
  RequestQueueManager::AllowSendManually = allow;
  if (allow) RequestQueueManager::Instance()->Send();
  // The callback runs after the commit but before the reset, so it can still read decoration and
  // the counts.
  if (callback) callback();
  CloseToolbox();
  decoration = 0;
  decoratedTimes = cost = 0;
  MapStatus::Instance().mmapStatus = MapStatusEnum::Map_Normal;
  BroadcastShopActive(false);
  ItemLogsProxy::Instance().ClearFakeLogs();
}

// Sends the run entry by entry in the order laid, adjusting the local stock as it goes. With 1 in
// stock and 2 pieces, the first uses the stock and the second finds 0 and is bought.
void ThingFactoryRun::CommitDropList() {
  const int user = AppData::USER_ID;
  ItemProxy& items = ItemProxy::Instance();
  std::vector<DropChangeData> list = std::move(dropChangeList);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  dropChangeList.clear();
  std::size_t i = 0;
  for (; i < list.size(); ++i) {
    DropChangeData& entry = list[i];
    // An entry whose piece never stood is skipped; a floor it took away comes back.
    if (!entry.standing()) {
      RemovePiece(entry);
      if (entry.formerBuilding) PutBackBuilding(*entry.formerBuilding);
      continue;
    }
    const int def = entry.piece->defId();
    // A piece out of stock must be affordable before anything of its entry is sent.
    const bool buy = items.GetItemCount(def) < 1;
    auto row = StoreRow(def);
    // The price is read again for each entry because every logged purchase can raise the next one.
    std::vector<EntityData> price{EntityData(row ? row->moneyType : std::string(), row ? GetRealTimePrice(row.get()) : 0)};
    EntityParam param;
    param.WithoutAnim();
    if (buy && (!row || row->moneyType.empty() || !EntityManager::Instance().Checks(price, param))) {
      MapFeedback::Toast("common_hint_txt3");
      // i stays on this entry, so the loop at the end takes back it and those after it. If the
      // third of five fails, i is 2 and entries 4, 3 and 2 are undone while 0 and 1 stay.
      break;
    }
    if (entry.formerBuilding) {
      const FormerFloor& f = *entry.formerBuilding;
      // The client lifted this floor when the piece was laid; the server hears of it now, before
      // the new piece is put on the same cell.
      SendRequest(MakeRequest<BuildingTakeBackReq>(user, f.start, f.layer));
      items.AddItem(f.defId, 1);
    }
    if (buy) {
      EntityManager::Instance().Do(price, param);
      ItemLogsProxy::Instance().AddLog(def, 1);
      SendRequest(MakeRequest<ItemBuyReq>(user, def, 1));
      items.AddItem(def, 1);
    }
    BuildingInfo* info = entry.piece;
    SendRequest(MakeRequest<BuildingPutReq>(
        user, def, info->startGrid, info->endGrid, BlockProxy::Instance().GetBlockIdsByGrids(info->startGrid, info->endGrid),
        3, 0, ServerTime::Instance().ServerSecond(), info->buildingConfig.get()));
    // The stock is at least 1 at this point, either from before or from the purchase just above.
    items.ReduceItem(def, 1);
    if (auto& report = DataHooks::Get().reportCondition) {
      report(301, 1, 5.f);
      report(2001, 1, 5.f);
      report(2101, 1, 5.f);
    }
  }
  // A commit that stopped takes back the pieces it did not send: they stood on the client only.
  for (std::size_t j = list.size(); j-- > i;) {
    RemovePiece(list[j]);
    if (list[j].formerBuilding) PutBackBuilding(*list[j].formerBuilding);
  }
}

void ThingFactoryRun::RollbackDropChangeList() {
  // Going from the back means each erase removes the last element, so the indices still to come
  // stay valid.
  for (std::size_t i = dropChangeList.size(); i-- > 0;) TakeBackEntry(i);
  MapFeedback::Play(Sound::UI_FurnitureRecover);
  dropChangeList.clear();
}

void ThingFactoryRun::PutBackBuilding(const FormerFloor& floor) { PutBackOnMap(floor); }
