/*
 * Runs two windows over the map: ManipulateUI, which serves as toolbox, long-press ring or
 * purchase question, and LevelUnlockUI, which opens a locked block. ManipulateUI chooses its view
 * in OnOpen, and that view decides what Update places and what onClose has to end. LevelUnlockUI
 * derives its rows and button from the current stock in Refresh, which runs on opening, after a
 * purchase and again before unlocking. Map changes go through MapCtrller::I, looked up when
 * needed. Drops from the shop and the registration of the components are handled at the end.
 */
#include "src/map/map_windows.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "src/config/app_data.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/camera.h"
#include "engine/core/device.h"
#include "engine/world/map_camera.h"
#include "engine/world/renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/thing_factory_ui.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/data/data_hooks.h"
#include "src/ui/fx/sound.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_background.h"
#include "src/map/map_ctrller.h"
#include "src/map/shop_drag.h"
#include "src/map/map_feedback.h"
#include "src/ui/widgets/ui_label_x.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"

using namespace Bellmeadow::Config;

namespace {
constexpr int kCoinId = 11000001;
// The text id of an item's name: its definition row's, the currencies' own without a row.
std::string ItemNameId(int def) {
  if (def == 11000001) return "currency_coins";
  if (def == 10000001) return "currency_diamonds";
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(def);
  // An item without a definition row gets a composed id: 12 gives "item_12_name".
  return info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(def) + "_name";
}
// The definition id is the last eight decimal digits of the entity number: "511000001" gives
// 11000001. Text without a leading number, or a number too large for long long, makes stoll throw
// and gives 0.
int DefOfEntity(const std::string& entity) {
  try {
    return static_cast<int>(std::stoll(entity) % 100000000);
  } catch (...) {
    return 0;
  }
}
}  // namespace

// The price in diamonds of a missing amount. Coins use the ratio of the first Bm_gameConfig row,
// other items ask ItemProxy. 0 comes back when nothing is missing or no positive ratio is
// configured, and BuyClick takes a price of 0 or less as not for sale.
int ShortfallPrice(int def, int missing) {
  if (missing <= 0) return 0;
  if (def == kCoinId) {
    auto rows = ConfigManager::Instance()->FindTable<Bm_gameConfig>();
    const long long ratio = rows && !rows->empty() ? rows->front().gemGoldRatio : 0;
    // Rounds up, so a started diamond costs a whole one: 250 coins at a ratio of 100 cost (250 +
    // 99) / 100 = 3.
    return ratio > 0 ? static_cast<int>((missing + ratio - 1) / ratio) : 0;
  }
  return ItemProxy::Instance().QuickBuyNeedMoney(def, missing);
}
std::string UnlockStockText(int def, int have, int need) {
  // A need of 15000 coins reads "15000", while 9999 coins with 200 held read "200/9999".
  return def == kCoinId && need > 9999 ? std::to_string(need) : std::to_string(have) + "/" + std::to_string(need);
}


// ---- ManipulateUI ----
void ManipulateUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, RequireChild(kRotatePath), [](ManipulateUI*) {
    if (MapCtrller::I) MapCtrller::I->RotateSelection();
  });
  OnClick(this, RequireChild(kRecyclePath), [](ManipulateUI*) {
    if (MapCtrller::I) MapCtrller::I->StoreSelection();  // closes the window when stored
  });
  OnClick(this, RequireChild(kOkPath), [](ManipulateUI*) {
    if (MapCtrller::I) MapCtrller::I->EndManipulation();
  });
  SetLabelText(&object(), std::string(kRotatePath) + "/Label", UIText::GetTextByConfigId("manipulate_rotate"));
  SetLabelText(&object(), std::string(kRecyclePath) + "/Label", UIText::GetTextByConfigId("manipulate_store"));
  SetLabelText(&object(), std::string(kOkPath) + "/Label", UIText::GetTextByConfigId("manipulate_done"));
  OnClick(this, object().Find(std::string(kBuyPath) + "/YesBtn"), [](ManipulateUI* w) { w->HandleYes(); });
  OnClick(this, object().Find(std::string(kBuyPath) + "/NoBtn"), [](ManipulateUI* w) { w->HandleNo(); });
  SetLabelText(&object(), std::string(kBuyPath) + "/YesBtn/Label", UIText::GetTextByConfigId("common_button_ok"));
  SetLabelText(&object(), std::string(kBuyPath) + "/NoBtn/Label", UIText::GetTextByConfigId("common_button_cancel"));
}

void ManipulateUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // State of an earlier opening is cleared first. A leftover noCallback could otherwise run for a
  // purchase that brought none.
  isContinually = isSelfClose = false;
  yesCallback = noCallback = nullptr;
  viewType = ManipulateType::ToolBox;
  // The pointer form of any_cast yields null for another type instead of throwing, so a first
  // argument that is not an int leaves the toolbox view.
  const int* view = param.empty() ? nullptr : std::any_cast<int>(&param[0]);
  if (view && *view == static_cast<int>(ManipulateType::HideUI)) viewType = ManipulateType::HideUI;
  // The ring needs the pressed thing; without it the arguments are ignored.
  if (view && *view == static_cast<int>(ManipulateType::PressTime) && param.size() >= 2 &&
      std::any_cast<ThingCtrller*>(&param[1]) && *std::any_cast<ThingCtrller*>(&param[1]))
    viewType = ManipulateType::PressTime;
  // The purchase view needs its cost and both callbacks; shorter arguments are ignored.
  if (view && *view == static_cast<int>(ManipulateType::BuyItem) && param.size() >= 4) {
    // The arguments are the view, the cost, the yes and no callbacks and an optional
    // isContinually. A callback must be stored as std::function<void()>; a bare lambda does not
    // match the cast and leaves its callback empty.
    viewType = ManipulateType::BuyItem;
    if (auto* f = std::any_cast<std::function<void()>>(&param[2])) yesCallback = *f;
    if (auto* f = std::any_cast<std::function<void()>>(&param[3])) noCallback = *f;
    if (param.size() >= 5)
      if (const bool* c = std::any_cast<bool>(&param[4])) isContinually = *c;
    engine::Object* buy = object().Find(kBuyPath);
    if (const auto* cost = std::any_cast<EntityData>(&param[1]); cost && buy) {
      EntityParam check;
      check.WithoutAnim();
      // The result only colours the number white or red; it does not disable the yes button.
      const bool affordable = EntityManager::Instance().Check(*cost, check);
      if (engine::Object* l = buy->Find("CostLabel"))
        UILabelX::WhiteText(l->GetComponent<engine::ui::Label>(), UIText::GetTextByConfigId("common_confirm_cost"));
      if (engine::Object* n = buy->Find("CostNum")) {
        auto* label = n->GetComponent<engine::ui::Label>();
        const std::string count = std::to_string(cost->count());
        affordable ? UILabelX::WhiteText(label, count) : UILabelX::RedText(label, count);
      }
    }
  }
  if (engine::Object* box = object().Find("ToolBoxBkgnd")) box->SetActive(viewType == ManipulateType::ToolBox);
  if (engine::Object* buy = object().Find(kBuyPath)) buy->SetActive(viewType == ManipulateType::BuyItem);
  // Empties and hides the ring for every view. It has to come before the ring's view switches the
  // ring on again just below.
  StopEntering(false);
  if (viewType == ManipulateType::PressTime) {
    if (engine::Object* ring = object().Find(kRingPath)) ring->SetActive(true);
    Update();  // filled and placed before the first frame draws it
  }
  // Without a selection both buttons are hidden.
  ThingCtrller* t = MapCtrller::I ? MapCtrller::I->selection() : nullptr;
  if (engine::Object* r = object().Find(kRotatePath)) r->SetActive(t && t->CanRotate());
  if (engine::Object* s = object().Find(kRecyclePath)) s->SetActive(t && t->CanRecycle());
  if (viewType == ManipulateType::ToolBox) PlaceToolBox();  // placed before the first frame draws it
}

// Places the toolbox above the selected thing's picture, or below its foot when only that side has
// room, and limits it to the area between the top bar and the bottom buttons. All positions are
// converted to the local space of the box's parent before they are compared. Update repeats this
// while the toolbox view is open, so the box follows a moving thing or camera.
void ManipulateUI::PlaceToolBox() {
  engine::Object* box = object().Find("ToolBoxBkgnd");
  ThingCtrller* thing = MapCtrller::I ? MapCtrller::I->selection() : nullptr;
  engine::world::MapCamera* map = MapCtrller::I ? MapCtrller::I->camera() : nullptr;
  engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(object().layer());
  if (!box || !box->activeSelf() || !thing || !map || !cam || !box->parent()) return;
  // The top of the thing's picture, above its foot.
  const engine::Vec3 foot = thing->object().transform().position();
  // The foot is the starting value, so a thing with no enabled renderer still gets a usable top.
  // Inactive objects do not raise it.
  float top = foot.y;
  thing->object().Walk([&top](engine::Object& o) {
    if (!o.activeInHierarchy()) return false;
    for (engine::Component* c : o.components())
      if (auto* r = dynamic_cast<engine::world::Renderer*>(c); r && r->enabled()) top = std::max(top, r->bounds().max().y);
    return true;
  });
  engine::Transform& parent = box->parent()->transform();
  const engine::Vec3 s = map->WorldToScreenPoint({foot.x, top, foot.z});
  const engine::Vec3 f = map->WorldToScreenPoint(foot);
  const engine::Vec3 at = cam->ScreenToLocal({s.x, s.y}, parent), base = cam->ScreenToLocal({f.x, f.y}, parent);
  // Two opposite screen corners in the parent's space give the limits; min and max below make the
  // order of the corners irrelevant.
  const engine::Vec3 a = cam->ScreenToLocal({0, 0}, parent);
  const engine::Vec3 b = cam->ScreenToLocal(
      {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())}, parent);
  auto* bg = box->GetComponent<engine::ui::Sprite>();
  const float hw = bg ? static_cast<float>(bg->width() / 2) : 0, hh = bg ? static_cast<float>(bg->height() / 2) : 0;
  // The limits apply to the box's position, so they are drawn in by half its size to keep its
  // edges on the screen.
  const float left = std::min(a.x, b.x) + hw, right = std::max(a.x, b.x) - hw;
  const float lowest = std::min(a.y, b.y) + kBottomButtons + hh, highest = std::max(a.y, b.y) - kTopBar - hh;
  // std::clamp is undefined when lo exceeds hi, which happens when the box is larger than the room
  // left; the lower limit is used then.
  auto keep = [](float v, float lo, float hi) { return lo > hi ? lo : std::clamp(v, lo, hi); };
  const float x = keep(at.x, left, right);
  const float above = at.y + kToolBoxGap + hh, below = base.y - kToolBoxGap - hh;
  // Above is taken if it fits or if below does not fit either, and the result is then limited.
  // With limits -200 and 200, above 250 and below 50 give 50; above 250 and below -230 give 200.
  const float y = keep(above <= highest || below < lowest ? above : below, lowest, highest);
  const engine::Vec3 now = box->transform().localPosition();
  // Update calls this repeatedly, so an unchanged position is not written again.
  if (now.x != x || now.y != y || now.z != 0) box->transform().SetLocalPosition({x, y, 0});
}

void ManipulateUI::Update() {
  if (viewType == ManipulateType::ToolBox) PlaceToolBox();
  if (viewType != ManipulateType::PressTime) return;
  engine::Object* ring = object().Find(kRingPath);
  engine::Object* cover = object().Find(kRingCoverPath);
  if (!ring || !cover || !ring->activeSelf()) return;
  const std::optional<float> fill = MapCtrller::I ? MapCtrller::I->PressRing() : std::nullopt;
  // With no press progress the ring is drawn empty instead of keeping its last fill.
  if (auto* s = cover->GetComponent<engine::ui::Sprite>()) s->SetFillAmount(fill.value_or(0));
  // Above the finger, in the ring's parent's pixels.
  engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(object().layer());
  if (!cam || !MapCtrller::I || !ring->parent()) return;
  const engine::Vec3 at = cam->ScreenToLocal(MapCtrller::I->pressScreen(), ring->parent()->transform());
  ring->transform().SetLocalPosition(at + m_ArrayOffsetPos);
}

// Empties and hides the ring, and with close set also closes the window. OnOpen and onClose pass
// false: the first still needs the window, the second is already part of closing it.
void ManipulateUI::StopEntering(bool close) {
  if (engine::Object* cover = object().Find(kRingCoverPath))
    if (auto* s = cover->GetComponent<engine::ui::Sprite>()) s->SetFillAmount(0);
  if (engine::Object* ring = object().Find(kRingPath)) ring->SetActive(false);
  if (close && UIModule::Instance().IsOpen("ManipulateUI")) UIModule::Instance().CloseWindow("ManipulateUI");
}

void ManipulateUI::UpdateBuyCountLimit(int current, int limit) {
  engine::Object* o = object().Find(std::string(kBuyPath) + "/BuyCountLimit");
  auto* label = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  const std::string text = std::to_string(current) + "/" + std::to_string(limit);
  // Reaching the limit already counts as full: 4/5 is white, 5/5 is red.
  current < limit ? UILabelX::WhiteText(label, text) : UILabelX::RedText(label, text);
}

void ManipulateUI::HandleYes() {
  // Tells onClose that the player has answered, so it does not treat the closing as a cancel.
  isSelfClose = true;
  // The callback is moved out and the member cleared before the call, so it runs at most once, and
  // a callback that opens this window again cannot overwrite the function being run.
  auto yes = std::move(yesCallback);
  yesCallback = nullptr;
  // A confirmed purchase is not cancelled afterwards.
  noCallback = nullptr;
  if (yes) yes();
  UIModule::Instance().CloseWindow("ManipulateUI");
}

void ManipulateUI::HandleNo() {
  isSelfClose = true;
  // Cleared before the call for the same reason as in HandleYes; onClose then finds no callback
  // left to run.
  auto no = std::move(noCallback);
  noCallback = nullptr;
  if (no) no();
  UIModule::Instance().CloseWindow("ManipulateUI");
}

void ManipulateUI::onClose() {
  // A purchase view closed from outside counts as cancelled.
  if (!isSelfClose && viewType == ManipulateType::BuyItem && noCallback) {
    // Moved out first, so a callback that leads back into closing does not cancel twice.
    auto no = std::move(noCallback);
    noCallback = nullptr;
    no();
  }
  // The ring's view closes before its thing is taken (or as the toolbox replaces it): no
  // manipulation of its own to end.
  const bool ring = viewType == ManipulateType::PressTime;
  StopEntering(false);
  UIBasePanel::onClose();
  // Closing any view but the ring ends the manipulation of a selected thing just as the done
  // button does, whichever way the window was closed.
  if (!ring && MapCtrller::I && MapCtrller::I->selection()) MapCtrller::I->EndManipulation();
}

// ---- LevelUnlockUI ----
void LevelUnlockUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, RequireChild(kUnlockPath), [](LevelUnlockUI* w) { w->UnlockClick(); });
  OnClick(this, RequireChild(kClosePath), [](LevelUnlockUI*) { UIModule::Instance().CloseWindow("LevelUnlockUI"); });
  for (int i = 0; i < 3; ++i) {
    const std::string row = "Bkgnd/Item" + std::to_string(i);
    // The row number is captured by value, because the loop variable is gone by the time of a
    // click.
    OnClick(this, object().Find(row + "/BuyBtn"), [i](LevelUnlockUI* w) { w->BuyClick(i); });
    SetLabelText(&object(), row + "/BuyBtn/Label", UIText::GetTextByConfigId("extensions_buy"));
  }
  SetLabelText(&object(), "Bkgnd/Title", UIText::GetTextByConfigId("extensions_title"));
  SetLabelText(&object(), std::string(kUnlockPath) + "/Label", UIText::GetTextByConfigId("extensions_button"));
  SetLabelText(&object(), std::string(kClosePath) + "/Label", UIText::GetTextByConfigId("manipulate_done"));
}

void LevelUnlockUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Reset first, so an opening without a valid id does not show the block of the previous one.
  blockId = 0;
  if (!param.empty())
    if (const int* id = std::any_cast<int>(&param[0])) blockId = *id;
  Refresh();
  MapFeedback::Play(Sound::UI_Warn);
}

// Rebuilds the rows, the prices, the button caption and isPrepared from the current data. It
// changes no stock, so it can be run again at any time; BuyClick and UnlockClick rely on that.
void LevelUnlockUI::Refresh() {
  isPrepared = false;
  // For an unknown block the cost list stays empty, so all rows are hidden and the unlock button
  // is disabled.
  BlockInfo* b = BlockProxy::Instance().GetBlockById(blockId);
  auto costs = b ? b->unlockCosts() : std::vector<std::pair<std::string, int>>{};
  // Every cost counts, also those beyond the three rows shown.
  std::vector<EntityData> cost;
  for (auto& [entity, count] : costs) cost.emplace_back(entity, count);
  EntityParam check;
  check.WithoutAnim();
  // A block without costs counts as covered. The costs are checked together in one call.
  const bool covered = cost.empty() || EntityManager::Instance().Checks(cost, check);
  const bool level = b && b->isReachLevel();
  for (int i = 0; i < 3; ++i) {
    engine::Object* row = object().Find("Bkgnd/Item" + std::to_string(i));
    if (!row) continue;
    const bool shown = static_cast<std::size_t>(i) < costs.size();
    row->SetActive(shown);
    if (!shown) continue;
    const int def = DefOfEntity(costs[static_cast<std::size_t>(i)].first);
    const int need = costs[static_cast<std::size_t>(i)].second, have = HeldCount(def);
    SetLabelText(row, "Name", UIText::GetTextByConfigId(ItemNameId(def)));
    // A coin need above 9999 shows alone; the other needs show against the stock.
    const std::string stock = UnlockStockText(def, have, need);
    // The colour tags wrap the whole text: 3 held of 5 gives "[ff0000]3/5[-]".
    SetLabelText(row, "Count", std::string(have >= need ? "[ffffff]" : "[ff0000]") + stock + "[-]");
    if (engine::Object* buy = row->Find("BuyBtn")) {
      buy->SetActive(have < need);
      if (auto* btn = buy->GetComponent<engine::ui::Button>()) btn->SetIsEnabled(level);
      // When enough is held, need - have is zero or negative and the price is 0, but the button is
      // hidden then.
      SetLabelText(buy, "Label", UIText::GetTextByConfigId("extensions_buy") + " " +
                                 std::to_string(ShortfallPrice(def, need - have)));
    }
  }
  // Below the level the button names the level instead of its caption.
  std::string caption = UIText::GetTextByConfigId("extensions_button");
  if (b && !level) {
    caption = UIText::GetTextByConfigId("extensions_unlockLevel");
    // The search can restart from the beginning because the inserted number never contains "{0}".
    for (std::size_t at = caption.find("{0}"); at != std::string::npos; at = caption.find("{0}"))
      caption.replace(at, 3, std::to_string(b->needLevel));
  }
  SetLabelText(&object(), std::string(kUnlockPath) + "/Label", caption);
  // Everything must hold at once: the block exists, is not open yet, its level is reached,
  // isPreBlockUnlock agrees and all costs are covered. UnlockClick goes by this flag alone, apart
  // from needing a map.
  isPrepared = b && !b->bUnlock && level && b->isPreBlockUnlock() && covered;
  if (engine::Object* u = object().Find(kUnlockPath))
    if (auto* btn = u->GetComponent<engine::ui::Button>()) btn->SetIsEnabled(isPrepared);
}

// Buys what one row still lacks with diamonds. The amount and price are worked out again from the
// current stock, not read from the labels. With 250 of 500 coins held and a ratio of 100, 3
// diamonds are taken and exactly 250 coins added, not 300.
void LevelUnlockUI::BuyClick(int row) {
  BlockInfo* b = BlockProxy::Instance().GetBlockById(blockId);
  if (!b) return;
  auto costs = b->unlockCosts();
  // Also ends a click on a row beyond the block's costs, which would index past the list.
  if (static_cast<std::size_t>(row) >= costs.size()) return;
  const int def = DefOfEntity(costs[static_cast<std::size_t>(row)].first);
  const int missing = costs[static_cast<std::size_t>(row)].second - HeldCount(def);
  if (missing <= 0) return;
  if (!b->isReachLevel()) return;  // the buy buttons are gray below the level
  const int price = ShortfallPrice(def, missing);
  if (price <= 0) {
    engine::Log::Info("LevelUnlockUI: " + std::to_string(def) + " is not for sale");
    return;
  }
  // Any result other than 0 is treated as too few diamonds. This check comes before the first
  // change, so a refused purchase leaves the stock untouched.
  if (CheckReduceGameCurrency(10000001, price) != 0) {
    // Short of diamonds: the diamond store, nothing bought.
    if (auto& open = DataHooks::Get().openRecharge) open(10000001);
    engine::Log::Info("LevelUnlockUI: " + std::to_string(price) + " diamonds needed");
    return;
  }
  EntityParam param;
  param.WithoutAnim();
  // From here on nothing returns early: the diamonds go, the goods come, and the request is sent
  // after both local changes without waiting here for an answer.
  EntityManager::Instance().ChangeDiamond(-price, param);
  // Coins are a currency and go through ChangeToken; other items are added through ItemProxy.
  if (def == kCoinId) {
    EntityManager::Instance().ChangeToken(missing, param);
  } else {
    ItemProxy::Instance().AddItem(def, missing);  // also when the depot is full
  }
  SendRequest(MakeRequest<ItemQuickBuyReq>(AppData::USER_ID, def, missing, 0));
  // Shows the new stock, hides the buy button of a filled row and enables unlocking if this was
  // the last thing lacking.
  Refresh();
}

void LevelUnlockUI::UnlockClick() {
  Refresh();  // the state is checked again at the press
  if (!isPrepared || !MapCtrller::I) return;
  // The window closes with the toast once the block has opened (the cost may wait for the
  // player's answer about the last of a flower).
  MapCtrller::I->UnlockBlock(blockId, nullptr, [] {
    // The callback captures nothing of the window, which may have been closed in the meantime;
    // hence also the IsOpen check before closing it.
    MapFeedback::Play(Sound::Sound_Button_Success_3);
    MapFeedback::Toast("extensions_succeed");
    if (UIModule::Instance().IsOpen("LevelUnlockUI")) UIModule::Instance().CloseWindow("LevelUnlockUI");
  });
}

// Drops a shop item onto a cell and returns DropThing's answer unchanged, or a text of its own
// when there is no map. The answer for an unfit cell is itself a text id, so it can be toasted
// directly.
std::string PlaceFromShop(int itemDefId, const Grid& cell, int orient) {
  if (!MapCtrller::I) return "no town map";
  const std::string why = MapCtrller::I->DropThing(itemDefId, cell, orient);
  // An unfit cell is told to the player; the other refusals are the log's.
  if (why == "common_hint_cannotPlace") MapFeedback::Toast(why);
  return why;
}

// The two installers run on every call, while the components are registered only once.
void InstallMapWindows() {
  InstallShopDrag();
  InstallThingFactoryUI();
  auto& r = engine::assets::ComponentRegistry::Global();
  // ManipulateUI stands for all four registrations, so they have to stay together in this block.
  if (!r.Find("ManipulateUI")) {
    r.Register<ManipulateUI>("ManipulateUI").Member("CloseListeners", &ManipulateUI::CloseListeners);
    r.Register<LevelUnlockUI>("LevelUnlockUI").Member("CloseListeners", &LevelUnlockUI::CloseListeners);
    r.Register<GameDragDropItem>("GameDragDropItem").Member("itemDefId", &GameDragDropItem::itemDefId);
    r.Register<MapPieceView>("MapPieceView").Member("resource", &MapPieceView::resource);
  }
}
