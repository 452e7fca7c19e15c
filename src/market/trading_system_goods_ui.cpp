/*
 * Runs three market windows: one puts goods on sale in a stall slot, one takes them off again for
 * a fee, and one sells the robot friend's random goods. In the selling window a tap on an item
 * fills the selection, the count range is set from it, and the price range follows from the count.
 * Listing and robot purchases change the player's goods without waiting for the server, and their
 * failure handlers undo that change. Taking goods off sale charges the fee at once but returns the
 * goods only on success. Answers can arrive after a window has gone, so the handlers reach it
 * through a Ref and carry copies of what they need.
 */
#include "src/market/trading_system_goods_ui.h"

#include <cstdlib>
#include <algorithm>
#include <set>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_item_lucky_goodsConfig.h"
#include "src/config/rows/Bm_item_tradeConfig.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/core/string_x.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/market/market_clock.h"
#include "src/market/market_requests.h"
#include "src/market/trading_system_shop_info_helper.h"
#include "src/market/trading_system_ui.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"
#include "src/core/messenger.h"
#include "src/core/game_events.h"
#include "src/ui/widgets/global_bubble.h"

using Bellmeadow::Config::Bm_item_lucky_goodsConfig;
using Bellmeadow::Config::Bm_item_tradeConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Module_item_defConfig;

namespace {

std::string GoodsText(const std::string& id) { return UIText::GetTextByConfigId(id); }

std::string GoodsName(int itemDefId) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(itemDefId);
  // Without item info or a definition the text id is built from the number, so item 5 looks up
  // "item_5_name".
  return GoodsText(info && info->itemDef ? info->itemDef->name : "item_" + std::to_string(itemDefId) + "_name");
}

std::string MoneyName(int currency) {
  // Any id other than 10000001 gets the second name, -1 included, so a caller with no currency
  // must leave the label blank itself.
  return GoodsText(currency == 10000001 ? "item_721802_name" : "item_721801_name");
}

// A row whose limits cannot hold a listing is not salable; each such item is logged once.
bool RowHolds(const Bm_item_tradeConfig& row) {
  // Equal limits are allowed: low 5, high 5 and a count limit of 1 pass, while low 5 and high 3
  // fail.
  const bool holds = row.priceLimitLow >= 0 && row.priceLimitLow <= row.priceLimitHigh && row.countLimit >= 1;
  // Shared by all calls, because the list of salable goods is rebuilt each time the window opens
  // and would repeat the warning.
  static std::set<int> logged;
  if (!holds && logged.insert(row.itemDefId).second)
    engine::Log::Warning("market: the trade row of " + std::to_string(row.itemDefId) + " cannot hold a listing");
  return holds;
}

// A tappable cell made in code: a sprite, a collider and a button.
engine::Object* MakeCell(engine::Object* parent, const std::string& name, engine::Vec3 at, int w, int h) {
  engine::Object* o = engine::Object::Create(name, parent);
  o->SetLayer(5);
  o->transform().SetLocalPosition(at);
  auto* s = o->AddComponent<engine::ui::Sprite>();
  s->SetAtlas("Common");
  s->SetSpriteName("common_button_speedUp");
  s->SetDimensions(w, h);
  // The icon (depth 4) and the labels (depth 5) placed in a cell use higher depths than its
  // background.
  s->SetDepth(3);
  o->AddComponent<engine::ui::BoxCollider>()->size = {float(w), float(h), 0};
  o->AddComponent<engine::ui::Button>();
  return o;
}

engine::ui::Label* MakeLabel(engine::Object* parent, const std::string& name, engine::Vec3 at, int w, int h) {
  engine::Object* o = engine::Object::Create(name, parent);
  o->SetLayer(5);
  o->transform().SetLocalPosition(at);
  auto* l = o->AddComponent<engine::ui::Label>();
  l->SetDepth(5);
  l->SetFontSize(16);
  l->SetOverflowMethod(engine::ui::Label::Overflow::ShrinkContent);
  l->SetDimensions(w, h);
  return l;
}

void MakeIcon(engine::Object* parent, int itemDefId, int count, int w) {
  engine::Object* icon = engine::Object::Create("item_icon", parent);
  icon->SetLayer(5);
  icon->transform().SetLocalPosition({0, 12, 0});
  auto* s = icon->AddComponent<engine::ui::Sprite>();
  s->SetAtlas("Item");
  s->SetDimensions(48, 48);
  s->SetDepth(4);
  // Both children are made before the refresh below, which is handed only their parent. The label
  // is 10 narrower than the cell, so a width of 150 gives 140.
  MakeLabel(parent, "item_count", {0, -28, 0}, w - 10, 18);
  GameObjectExtends::RefreshItemIconUI(parent, itemDefId, count);
}

void ClearChildren(engine::Object* o) {
  if (!o) return;
  // The children are gathered first, so that destroying them does not alter the list being walked.
  std::vector<engine::Object*> old;
  for (const auto& c : o->children()) old.push_back(c.get());
  for (engine::Object* c : old) engine::DestroyImmediate(c);
}

}  // namespace

// ---- SelectedGoodsInfo ----

int SelectedGoodsInfo::ClampCount(int count) const {
  if (count < minCount()) return minCount();
  return count > maxCount() ? maxCount() : count;
}

int SelectedGoodsInfo::ClampPrice(int price) const {
  if (price < minPrice) return minPrice;
  return price > maxPrice ? maxPrice : price;
}

int SelectedGoodsInfo::ClampTotalPrice(std::int64_t price, int count) const {
  // The limits are per piece and the price is for the whole lot, so both are multiplied by the
  // count, in 64 bits to avoid overflow. With limits 10 and 50 and a count of 3, a price of 200
  // becomes 150.
  const std::int64_t low = std::int64_t(count) * minPrice, high = std::int64_t(count) * maxPrice;
  if (price < low) return int(low);
  return int(price > high ? high : price);
}

bool SelectedGoodsInfo::IsInCountRange(int count, bool includesMin, bool includesMax) const {
  if (count < minCount() || count > maxCount()) return false;
  // When both limits are equal, this test comes first and includesMin alone decides; includesMax
  // is then not consulted. Values strictly between the limits pass whatever the flags say.
  if (count == minCount()) return includesMin;
  if (count == maxCount()) return includesMax;
  return true;
}

bool SelectedGoodsInfo::IsInPriceRange(int price, bool includesMin, bool includesMax) const {
  if (price < minPrice || price > maxPrice) return false;
  // As with the count, includesMin decides when both limits are the same.
  if (price == minPrice) return includesMin;
  if (price == maxPrice) return includesMax;
  return true;
}

void TradingPickRange::Show(int from, int to, int defaultValue) {
  low = from;
  high = to;
  // A default outside the range falls back to the low end, not to the nearest end: 9 in a range of
  // 1 to 5 gives 1.
  value = defaultValue >= low && defaultValue <= high ? defaultValue : low;
}

bool TradingPickRange::Step(int delta) {
  // This must come before std::clamp, whose result is undefined when the low bound exceeds the
  // high one.
  if (empty()) return false;
  // The sum is made in 64 bits so that a large step cannot overflow before it is clamped. At 5 in
  // a range of 1 to 5, a step of +1 stays at 5 and returns false.
  const std::int64_t next = std::clamp<std::int64_t>(std::int64_t(value) + delta, low, high);
  const bool moved = next != value;
  value = int(next);
  return moved;
}

// ---- TradingSystemSellGoodsUI ----

std::vector<int> TradingSystemSellGoodsUI::SalableGoods() {
  std::vector<int> out;
  const auto defs = ConfigManager::Instance()->FindTable<Module_item_defConfig>();
  if (!defs) return out;
  const auto& me = UserDataManager::Instance().user;
  // Before the user data exists the level counts as 0, so just the items with an unlock level of 0
  // or less get past the first test.
  const int level = me ? me->level : 0;
  const auto& collected = DataHooks::Get().isCollected;
  for (const Module_item_defConfig& def : *defs) {
    if (level < def.unlockLv) continue;
    const int id = def.itemDefId;
    const auto* row = ConfigManager::Instance()->Find<Bm_item_tradeConfig>([id](const auto& r) { return r.itemDefId == id; });
    // An item needs a trade row that is marked salable and has usable limits. RowHolds is asked
    // last, so rows that are not salable cause no warning.
    if (!row || !row->salable || !RowHolds(*row)) continue;
    // The hook is optional; when none is installed, this filter is skipped.
    if (collected && !collected(id)) continue;
    if (ItemProxy::Instance().GetItemCount(id) < 1) continue;
    // An item defined twice is listed once, at its first place in the table.
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  }
  return out;
}

std::string TradingSystemSellGoodsUI::GetDepotCapacityTxtId(int depotId) {
  if (depotId == 2401) return "tradingsystem_product_storage_capacity";
  if (depotId == 2402) return "tradingsystem_flower_storage_capacity";
  // Other depots have no capacity text, so callers must expect an empty id.
  return "";
}

void TradingSystemSellGoodsUI::InitPanel() {
  SelectDepotItemUI::InitPanel();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](TradingSystemSellGoodsUI* w) {
    // The callback runs before the window is closed, while its members can still be read.
    if (w->m_CloseCallback) w->m_CloseCallback();
    MapFeedback::Play(Sound::Sound_Button_ClickDefault);
    UIModule::Instance().CloseWindow("TradingSystemSellGoodsUI");
  });
  OnClick(this, object().Find("Bkgnd/Select/CountMinus"), [](TradingSystemSellGoodsUI* w) { w->ChangeCount(-1); });
  OnClick(this, object().Find("Bkgnd/Select/CountPlus"), [](TradingSystemSellGoodsUI* w) { w->ChangeCount(1); });
  OnClick(this, object().Find("Bkgnd/Select/PriceMinus"), [](TradingSystemSellGoodsUI* w) { w->ChangePrice(-1); });
  OnClick(this, object().Find("Bkgnd/Select/PricePlus"), [](TradingSystemSellGoodsUI* w) { w->ChangePrice(1); });
  OnClick(this, object().Find("Bkgnd/Select/Confirm"), [](TradingSystemSellGoodsUI* w) { w->Confirm(); });
  for (const char* b : {"CountMinus", "PriceMinus"}) SetLabelText(&object(), std::string("Bkgnd/Select/") + b + "/Label", "-");
  for (const char* b : {"CountPlus", "PricePlus"}) SetLabelText(&object(), std::string("Bkgnd/Select/") + b + "/Label", "+");
}

void TradingSystemSellGoodsUI::OnOpen(const Values& args) {
  OpenParam p;
  // With no argument, or one of another type, the defaults of OpenParam apply, and callbacks from
  // an earlier opening are overwritten too.
  if (!args.empty())
    if (const auto* v = std::any_cast<OpenParam>(&args[0])) p = *v;
  m_SlotNum = p.slotNum;
  m_OnSaleCallback = p.onSaleCallback;
  m_CloseCallback = p.closeCallback;
  m_SaleAnimStartPos = p.saleAnimStartPos;
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", GoodsText("manipulate_done"));
  m_ListItems = SalableGoods();
  SelectDepotItemUI::OpenParam base;
  base.title = GoodsText("market_button_1");
  base.onlySpecifyItemList = true;
  // The list is created even if nothing is salable, so the picker receives an empty list and not a
  // missing one.
  base.listItems.emplace();
  for (int id : m_ListItems)
    if (ItemInfo* info = ItemProxy::Instance().GetItemInfo(id)) base.listItems->push_back(info);
  // Cleared first: the picker's opening reports "no item", which matches and keeps it clear.
  m_SelectedGoodsInfo.itemDefIdValue = -1;
  SelectDepotItemUI::OnOpen({base});
  RefreshPanel();
}

void TradingSystemSellGoodsUI::_OnUpdateItem(engine::Object* cell, ItemInfo* item, int index) {
  SelectDepotItemUI::_OnUpdateItem(cell, item, index);
  if (!cell) return;
  // Cells 0, 3, 6 and so on show the background; the others hide it, which also resets a cell that
  // is filled again with another index.
  if (engine::Object* bg = cell->Find("sprite_bg")) bg->SetActive(index % 3 == 0);
  // The mark is set here for cells as they are filled, and in RefreshPanel for cells already shown
  // when the choice changes. Both must follow the same selection.
  if (engine::Object* toggle = cell->Find("toggle"))
    toggle->SetActive(item && item->itemDefId == m_SelectedGoodsInfo.itemDefId());
}

// The item is read from the picker's own data, not from the argument.
void TradingSystemSellGoodsUI::_OnShowSelectedItem(const SelectItemData&, int) { SelectItem(data.m_SelectedItem.itemDefId); }

void TradingSystemSellGoodsUI::SelectItem(int itemDefId) {
  // A second tap on the chosen item clears the choice. Only the id is reset; the other fields keep
  // old values, so the id must be tested against -1 before they are used.
  if (itemDefId == m_SelectedGoodsInfo.itemDefId()) {
    m_SelectedGoodsInfo.itemDefIdValue = -1;
    RefreshPanel();
    return;
  }
  const auto* row = ConfigManager::Instance()->Find<Bm_item_tradeConfig>([itemDefId](const auto& r) { return r.itemDefId == itemDefId; });
  SelectedGoodsInfo& s = m_SelectedGoodsInfo;
  s.itemDefIdValue = itemDefId;
  s.owned = ItemProxy::Instance().GetItemCount(itemDefId);
  // Without a trade row the count and price limits are all 0, and ConfirmAvailable then refuses
  // any count below 1.
  s.m_minCount = row ? 1 : 0;
  s.m_maxCount = row ? row->countLimit : 0;
  // Money type 2 selects 10000001; any other type, or no row, selects 11000001.
  s.priceDefId = row && row->moneyType == 2 ? 10000001 : 11000001;
  s.minPrice = row ? row->priceLimitLow : 0;
  s.maxPrice = row ? row->priceLimitHigh : 0;
  // The callback can outlive the window, so it holds a Ref and does nothing once the window is
  // gone.
  engine::Ref<TradingSystemSellGoodsUI> self(this);
  s.confirmCallback = [self](int id, int count, int price) {
    if (auto* w = self.get()) w->OnShelfAction(id, count, price);
  };
  // The count has to be settled first, because the price range is computed from it.
  m_CountPick.Show(s.minCount(), s.maxCount(), s.defalutCount());
  UpdateCount(m_CountPick.value);
  RefreshPanel();
}

void TradingSystemSellGoodsUI::UpdateCount(int count) {
  const SelectedGoodsInfo& s = m_SelectedGoodsInfo;
  const int c = s.ClampCount(count);
  // The range covers the whole lot: limits of 10 and 50 per piece with a count of 3 give 30 to
  // 150. The price starts over at the average times the count, so a price set by hand does not
  // survive a change of count.
  m_PricePick.Show(s.minPrice * c, s.maxPrice * c, s.averagePrice() * c);
}

void TradingSystemSellGoodsUI::ChangeCount(int delta) {
  // With nothing chosen, the pick ranges may still hold the values of the last item, so the
  // buttons must do nothing.
  if (m_SelectedGoodsInfo.itemDefId() == -1) return;
  m_CountPick.Step(delta);
  UpdateCount(m_CountPick.value);
  RefreshPanel();
}

void TradingSystemSellGoodsUI::ChangePrice(int delta) {
  if (m_SelectedGoodsInfo.itemDefId() == -1) return;
  m_PricePick.Step(delta);
  RefreshPanel();
}

bool TradingSystemSellGoodsUI::ConfirmAvailable() const {
  const SelectedGoodsInfo& s = m_SelectedGoodsInfo;
  if (s.itemDefId() == -1 || m_CountPick.empty() || m_CountPick.value < 1) return false;
  // Asks the entity manager whether this many can be consumed, so the answer follows the stock at
  // the time of the call. The button state and Confirm both use this test.
  return EntityManager::Instance().Check(EntityData(EntityBehaviourType::Consume, s.itemDefId(), m_CountPick.value), EntityParam());
}

void TradingSystemSellGoodsUI::RefreshPanel() {
  const SelectedGoodsInfo& s = m_SelectedGoodsInfo;
  const bool chosen = s.itemDefId() != -1;
  SetLabelText(&object(), "Bkgnd/Select/Modify", GoodsText("store_modify"));
  SetLabelText(&object(), "Bkgnd/Select/Goods", chosen ? GoodsName(s.itemDefId()) : "");
  SetLabelText(&object(), "Bkgnd/Select/Count", chosen ? "x" + std::to_string(m_CountPick.value) : "");
  SetLabelText(&object(), "Bkgnd/Select/Price", chosen ? std::to_string(m_PricePick.value) + " " + MoneyName(s.priceDefId) : "");
  SetLabelText(&object(), "Bkgnd/Select/Confirm/Label", GoodsText("market_button_1"));
  GameObjectExtends::SetButtonClickable(object().Find("Bkgnd/Select/Confirm"), ConfirmAvailable(), true);
  // Cells are matched by object name, which must be the item's id in decimal for the mark to
  // appear.
  if (engine::ui::Grid* grid = m_GridItems.get())
    for (const auto& c : grid->object().children())
      if (engine::Object* toggle = c->Find("toggle")) toggle->SetActive(chosen && c->name() == std::to_string(s.itemDefId()));
}

void TradingSystemSellGoodsUI::Confirm() {
  const SelectedGoodsInfo& s = m_SelectedGoodsInfo;
  // Tested again on the tap, since the stock may have changed after the button was last refreshed.
  if (!ConfirmAvailable() || !s.confirmCallback) return;
  // The item, count, price and callback are copied here, because the tip may call back later, when
  // the selection is no longer the same.
  const int id = s.itemDefId(), count = m_CountPick.value;
  const int price = s.ClampTotalPrice(m_PricePick.value, count);
  EntityBehaviourUtil::ConsumeLastFlowerWithWindowTip(EntityData(EntityBehaviourType::Consume, id, count),
                                                       [cb = s.confirmCallback, id, count, price] { cb(id, count, price); }, {});
}

void TradingSystemSellGoodsUI::OnShelfAction(int itemDefId, int itemCount, int itemPrice) {
  EntityData consume(EntityBehaviourType::Consume, itemDefId, itemCount);
  EntityParam param;
  param.SpecifyPos(m_SaleAnimStartPos.x, m_SaleAnimStartPos.y, 0).ConsumeAnyWay();
  // Checked once more, as the player may have spent the goods while the tip was open. Returning
  // here sends nothing and leaves the window open.
  if (!EntityManager::Instance().Check(consume, param)) return;
  auto req = MakeRequest<TransactionUpperColumnReq>(m_SlotNum, itemDefId, itemCount, itemPrice);
  req->SetNeedLoading(true);
  // Null when the own stall is not cached, so each use below tests it. The handlers hold the
  // pointer and the slot number and do not need the window.
  TradingShopPtr shop = TradingSystemShopInfoHelper::Instance().Cached(MarketOwnUserId());
  const int slotNum = m_SlotNum;
  // A refused listing gives the goods back and empties the slot.
  if (shop) shop->BeginLocalChange();
  req->DoWithFailHandle([shop](const std::any&) {
    if (shop) shop->EndLocalChange();
  }, [shop, slotNum, itemDefId, itemCount](FailResponse& f) {
    if (shop) shop->EndLocalChange();
    if (f.code == 20013) f.handle = true;
    // Mirrors the Consume made after sending: same item and same count, returned without
    // animation.
    EntityParam back;
    back.WithoutAnim().AddAnyWay();
    EntityManager::Instance().Do(EntityData(EntityBehaviourType::Gain, itemDefId, itemCount), back);
    if (shop) shop->OffShelveSlot(slotNum);
    // The value true forces a fresh fetch, so the stall again shows what the server holds.
    Messenger::Broadcast(TradingSystemEvent::UpdateShopInfo, {true});
  });
  ReportMarketCondition(1200);
  // The goods are taken right after the request is sent, not when it succeeds; the failure handler
  // above relies on that when it gives them back.
  EntityManager::Instance().Do(consume, param);
  // Copied before the window closes, because the member may not outlive it. The callback runs
  // after the closing, so it can show the stall without this window on top.
  auto onSale = m_OnSaleCallback;
  UIModule::Instance().CloseWindow("TradingSystemSellGoodsUI");
  if (onSale) onSale(itemDefId, itemCount, itemPrice);
  Messenger::Broadcast("Trading.SellGoods", {consume});
}

// ---- TradingSystemOffShelveUI ----

void TradingSystemOffShelveUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](TradingSystemOffShelveUI* w) {
    // Closing is refused while a request is under way, as its answer still has to settle the fee
    // and the goods.
    if (w->m_IsSending) return;
    if (w->m_Param.closeCallback) w->m_Param.closeCallback();
    UIModule::Instance().CloseWindow("TradingSystemOffShelveUI");
  });
  OnClick(this, object().Find("Bkgnd/OffShelveBtn"), [](TradingSystemOffShelveUI* w) { w->OffShelve(); });
}

void TradingSystemOffShelveUI::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  // Reset first, so that an opening without a valid argument shows blank goods, not those of the
  // previous slot.
  m_Param = {};
  if (!args.empty())
    if (const auto* p = std::any_cast<OpenParam>(&args[0])) m_Param = *p;
  SetLabelText(&object(), "Bkgnd/Title", GoodsText("market_button_2"));
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", GoodsText("manipulate_done"));
  SetLabelText(&object(), "Bkgnd/Goods", m_Param.itemDefId == -1 ? "" : GoodsName(m_Param.itemDefId) + " x" + std::to_string(m_Param.count));
  SetLabelText(&object(), "Bkgnd/Price", m_Param.priceDefId == -1 ? "" : std::to_string(m_Param.price) + " " + MoneyName(m_Param.priceDefId));
  SetLabelText(&object(), "Bkgnd/Cost", std::to_string(m_Param.costCount) + " " + MoneyName(10000001));
  SetLabelText(&object(), "Bkgnd/OffShelveBtn/Label", GoodsText("market_button_2"));
}

void TradingSystemOffShelveUI::OffShelve() {
  if (m_Param.itemDefId == -1) return;
  EntityData gain(EntityBehaviourType::Gain, m_Param.itemDefId, m_Param.count);
  // The goods must be receivable before anything is paid or sent, so a failed check costs nothing.
  if (!EntityManager::Instance().Check(gain, EntityParam())) return;
  const auto& pay = UserDataManager::Instance().userPayment;
  // Missing payment data counts as 0 gems. A player who is short is sent to the recharge window if
  // that hook is installed, and nothing is sent.
  if ((pay ? pay->money : 0) < m_Param.costCount) {
    if (const auto& open = DataHooks::Get().openRecharge) open(10000001);
    return;
  }
  // Blocks a second tap from paying and sending again; both answer handlers clear the flag.
  if (m_IsSending) return;
  m_IsSending = true;
  // Lets the fee be given back once at most, even if the failure handler should run more than
  // once.
  auto refund = std::make_shared<bool>(true);
  // Tells the opener that a request is starting; the outcomes below report back through the other
  // callback, with true for success and false otherwise.
  if (m_Param.sendCallback) m_Param.sendCallback();
  auto req = MakeRequest<TransactionDownColumnReq>(m_Param.slotNum);
  req->SetNeedLoading(true);
  engine::Ref<TradingSystemOffShelveUI> self(this);
  // A copy, so that the answer settles the slot and fee it was sent for even if the window has
  // closed or been opened again for other goods.
  const OpenParam p = m_Param;
  req->DoWithFailHandle(
      [self, p](const std::any&) {
        if (auto* w = self.get()) w->m_IsSending = false;
        EntityParam add;
        add.AddAnyWay();
        // The goods come back only now, after the server has agreed, so the failure path has none
        // to take away.
        EntityManager::Instance().Do(EntityData(EntityBehaviourType::Gain, p.itemDefId, p.count), add);
        UIModule::Instance().CloseWindow("TradingSystemOffShelveUI");
        if (p.callback) p.callback(true);
      },
      [self, p, refund](FailResponse& f) {
        if (auto* w = self.get()) w->m_IsSending = false;
        if (*refund) {
          *refund = false;
          UserDataManager::Instance().AddCurrency(ItemType::Gem, p.costCount, false);
        }
        // Used when the stall shown may be out of date: it closes this window and forces a new
        // fetch. The opener hears false only once that fetch calls done, and not before.
        auto refetch = [p] {
          UIModule::Instance().CloseWindow("TradingSystemOffShelveUI");
          std::function<void()> done = [p] {
            if (p.callback) p.callback(false);
          };
          Messenger::Broadcast(TradingSystemEvent::UpdateShopInfo, {true, done});
        };
        switch (f.code) {
          case 20013:
            f.handle = true;
            // The window stays open for this code, so the player can try again.
            if (p.callback) p.callback(false);
            break;
          case 20455:
            f.handle = true;
            MarketToast("market_empty");
            refetch();
            break;
          case 20466:
            f.handle = true;
            MarketDialog("market_hint_txt6");
            refetch();
            break;
          default:
            // The window stays open; the busy stall view is released.
            if (p.callback) p.callback(false);
            break;
        }
      });
  // The fee is taken as soon as the request is sent; the failure handler gives back the same
  // amount.
  UserDataManager::Instance().AddCurrency(ItemType::Gem, -m_Param.costCount, true);
}

// ---- RobotShopUI ----

void RobotShopUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](RobotShopUI*) { UIModule::Instance().CloseWindow("RobotShopUI"); });
}

void RobotShopUI::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  loaded = false;
  itemIdList.clear();
  // Called with the list already emptied, so goods from the last opening vanish while the new ones
  // are fetched.
  UpdateShopItem();
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", GoodsText("manipulate_done"));
  const UserDataManager& shown = UserDataManager::Automatic();
  if (engine::Object* t = object().Find("Bkgnd/Title"))
    if (auto* l = t->GetComponent<engine::ui::Label>())
      l->SetRawText(StringX::WipeQuotationMark(shown.bellmeadowInfo ? shown.bellmeadowInfo->info : std::string()));
  auto req = MakeRequest<RobotGetRandomShopReq>();
  req->SetNeedLoading(true);
  engine::Ref<RobotShopUI> self(this);
  req->Do(
      [self](const std::any& ack) {
        RobotShopUI* w = self.get();
        if (!w) return;
        // The answer may hold no shop; the list then stays empty, but the window still counts as
        // loaded.
        if (const auto* shop = std::any_cast<std::optional<RandomShopVo>>(&ack); shop && *shop) w->itemIdList = (*shop)->itemIdList;
        w->loaded = true;
        w->UpdateShopItem();
      },
      {});
}

void RobotShopUI::UpdateShopItem() {
  engine::Object* grid = object().Find("Bkgnd/Grid");
  // Every cell is rebuilt from itemIdList, so code that changes the list must call this method
  // afterwards.
  ClearChildren(grid);
  if (!grid) return;
  int i = 0;
  for (const auto& [key, bought] : itemIdList) {
    const int id = std::atoi(key.c_str());
    const auto* row = ConfigManager::Instance()->Find<Bm_item_lucky_goodsConfig>([id](const auto& r) { return r.luckyGoodsId == id; });
    // Four columns 180 apart are centred on the grid: x is -270, -90, 90 and 270.
    engine::Object* cell = MakeCell(grid, key, {-270.f + 180.f * float(i % 4), 0, 0}, 150, 150);
    ++i;
    engine::Object* item = engine::Object::Create("item", cell);
    item->SetLayer(5);
    item->transform().SetLocalPosition({0, 20, 0});
    engine::Object* price = engine::Object::Create("price", cell);
    price->SetLayer(5);
    price->transform().SetLocalPosition({0, -50, 0});
    // Bought goods, or goods without a row, show an empty cell that takes no tap.
    if (bought == 1 || !row) {
      item->SetActive(false);
      price->SetActive(false);
      // The cell itself is kept, so the remaining goods do not move up when one is bought.
      GameObjectExtends::SetButtonClickable(cell, false, false);
      continue;
    }
    const int goods = EntityBehaviourUtil::ItemDefId(row->itemId);
    MakeIcon(item, goods, row->count, 150);
    MakeLabel(price, "item_count", {0, 0, 0}, 130, 20)->SetText(std::to_string(row->cost) + " " + MoneyName(11000001));
    // The handler keeps its own copy of the key and looks the goods up again on the tap, so it
    // does not depend on this loop's entry.
    const std::string name = key;
    OnClick(this, cell, [name](RobotShopUI* w) { w->Buy(name); });
  }
}

void RobotShopUI::Buy(const std::string& luckyGoodsId) {
  auto it = itemIdList.find(luckyGoodsId);
  // Looked up again because the list may have changed since the cell was drawn; goods already
  // bought are refused.
  if (it == itemIdList.end() || it->second == 1) return;
  const int id = std::atoi(luckyGoodsId.c_str());
  const auto* row = ConfigManager::Instance()->Find<Bm_item_lucky_goodsConfig>([id](const auto& r) { return r.luckyGoodsId == id; });
  if (!row) return;
  EntityData goods(row->itemId, row->count);
  // Room for the goods is tested before the coins, so a full store does not lead to the recharge
  // window.
  if (!EntityManager::Instance().Check(goods, EntityParam())) return;
  const auto& me = UserDataManager::Instance().user;
  if ((me ? me->token : 0) < row->cost) {
    if (const auto& open = DataHooks::Get().openRecharge) open(11000001);
    return;
  }
  // Cost, item and count are copied so that the refund matches what was charged, without reading
  // the row again.
  const int cost = row->cost;
  const std::string goodsId = row->itemId;
  const int count = row->count;
  auto req = MakeRequest<RobotBuyRandomShopReq>(luckyGoodsId);
  engine::Ref<RobotShopUI> self(this);
  // A refused purchase gives the coins back, takes the goods away and offers the cell again.
  req->DoWithFailHandle({}, [self, luckyGoodsId, cost, goodsId, count](FailResponse&) {
    EntityParam quiet;
    quiet.WithoutAnim();
    EntityManager::Instance().ChangeToken(cost, quiet);
    EntityParam take;
    take.WithoutAnim().ConsumeAnyWay();
    EntityData gone(goodsId, count);
    EntityManager::Instance().Do(EntityData(EntityBehaviourType::Consume, gone.itemDefId, count), take);
    // The coins and goods are settled above even if the window has gone; only the cell needs the
    // window.
    if (RobotShopUI* w = self.get()) {
      w->itemIdList[luckyGoodsId] = 0;
      w->UpdateShopItem();
    }
  });
  // Marked as bought before the answer arrives, so a second tap on the same goods stops at the
  // test at the top.
  it->second = 1;
  EntityParam add;
  add.AddAnyWay();
  EntityManager::Instance().Do(goods, add);
  EntityParam spend;
  EntityManager::Instance().ChangeToken(-cost, spend);
  UpdateShopItem();
}

void InstallTradingSystemGoodsUI() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // Makes repeated calls harmless. Only the first name is tested, so all three windows must be
  // registered together here.
  if (r.Find("TradingSystemSellGoodsUI")) return;
  // The strings are the names under which the registry finds each member, so renaming a member
  // does not call for a new string. The two cell templates are given as paths and resolved through
  // SetCellTemplate.
  r.Register<TradingSystemSellGoodsUI>("TradingSystemSellGoodsUI")
      .Member("CloseListeners", &TradingSystemSellGoodsUI::CloseListeners)
      .Member("m_LBTitle", &TradingSystemSellGoodsUI::m_LBTitle)
      .Member("m_LBStorageEmpty", &TradingSystemSellGoodsUI::m_LBStorageEmpty)
      .Member("m_GridTabs", &TradingSystemSellGoodsUI::m_GridTabs)
      .Member("m_GridItems", &TradingSystemSellGoodsUI::m_GridItems)
      .Member("m_SVItems", &TradingSystemSellGoodsUI::m_SVItems)
      .Field<std::string>("m_GridTabsTemplate",
                          [](TradingSystemSellGoodsUI& w, std::string path) { w.SetCellTemplate(w.m_GridTabsTemplate, path); })
      .Field<std::string>("m_GridItemsTemplate",
                          [](TradingSystemSellGoodsUI& w, std::string path) { w.SetCellTemplate(w.m_GridItemsTemplate, path); })
      .Copy(&SelectDepotItemUI::CopyCellTemplates);
  r.Register<TradingSystemOffShelveUI>("TradingSystemOffShelveUI").Member("CloseListeners", &TradingSystemOffShelveUI::CloseListeners);
  r.Register<RobotShopUI>("RobotShopUI").Member("CloseListeners", &RobotShopUI::CloseListeners);
}
