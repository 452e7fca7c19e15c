/*
 * Draws the market window: one tab shows a stall with its slots and its advertisement, the other
 * lists the stalls that can be visited. The window fetches the stall from
 * TradingSystemShopInfoHelper and hands it to the stall view, which fills a page of slot cells;
 * each cell draws the state of its slot and acts on taps. The cells and the views share one shop
 * object, and paid actions change it or the player's currency before the server answers, bracketed
 * by BeginLocalChange and EndLocalChange, with a failure handler that undoes the change. Callbacks
 * hold an engine::Ref and test it first, because a cell or view can be gone when the answer comes.
 */
#include "src/market/trading_system_ui.h"

#include <map>
#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_item_tradeConfig.h"
#include "src/core/game_events.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/market/market_clock.h"
#include "src/market/market_requests.h"
#include "src/market/trading_system_goods_ui.h"
#include "src/platform/statistics_save_log_req.h"
#include "src/market/market_friends.h"
#include "src/ui/ui_components.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "src/core/string_x.h"
#include "src/ui/widgets/global_bubble.h"

using Bellmeadow::Config::Bm_item_tradeConfig;
using Bellmeadow::Config::ConfigManager;

namespace {

std::string Tx(const std::string& id) { return UIText::GetTextByConfigId(id); }
// Replaces the first "{0}" and no later one; the 3 is the length of that mark. "Level {0}" with
// "5" gives "Level 5", and a text without the mark comes back unchanged.
std::string Fill(std::string text, const std::string& arg) {
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, arg);
  return text;
}

constexpr int kCoinItem = 11000001, kDiamondItem = 10000001;
constexpr const char* kShopRoot = "Bkgnd/ShopRoot";
constexpr const char* kMarketRoot = "Bkgnd/MarketRoot";

// Callers must be ready for null: drawing then leaves the price out, Buy refuses, and collecting
// pays nothing.
std::shared_ptr<const Bm_item_tradeConfig> TradeRowOf(int itemDefId) {
  return ConfigManager::Instance()->FindRow<Bm_item_tradeConfig>([itemDefId](const auto& r) { return r.itemDefId == itemDefId; });
}

// Money type 1 gives the coin item and 2 the diamond item. A missing row or any other type gives
// -1, which Buy and GetMoney test before they move money.
int CurrencyOf(const Bm_item_tradeConfig* row) {
  if (!row) return -1;
  return row->moneyType == 1 ? kCoinItem : row->moneyType == 2 ? kDiamondItem : -1;
}

std::string CurrencyName(int currency) {
  return currency == kDiamondItem ? Tx("item_721802_name") : currency == kCoinItem ? Tx("item_721801_name") : "";
}

// An unknown item counts as unlocked at level 0, so a level check against it passes.
int UnlockLevelOf(int itemDefId) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(itemDefId);
  return info && info->itemDef ? info->itemDef->unlockLv : 0;
}

void SetActive(engine::Object* root, const char* path, bool on) {
  if (!root) return;
  if (engine::Object* o = root->Find(path)) o->SetActive(on);
}

void OpenRecharge(int currency) {
  if (const auto& open = DataHooks::Get().openRecharge) open(currency);
}

// The template is loaded on first use and kept for the rest of the run. A failed load is logged
// but not remembered, so the next call tries again.
engine::assets::TemplatePtr SlotTemplate() {
  static engine::assets::TemplatePtr kept;
  if (kept) return kept;
  auto loaded = UIAssets::LoadNow(std::string(TradingSystemShopInfoHelper::kShopSlotUIName) + UIAssets::BundleExt());
  if (loaded && *loaded) kept = *loaded;
  else engine::Log::Error("market: no slot template: " + (loaded ? std::string("empty") : loaded.error()));
  return kept;
}

// Makes the grid hold exactly `count` slot cells from the template.
std::vector<TradingSystemShopSlotUI*> ResizeSlots(engine::Object* grid, int count) {
  std::vector<TradingSystemShopSlotUI*> out;
  if (!grid) return out;
  std::vector<engine::Object*> cells;
  for (const auto& c : grid->children()) cells.push_back(c.get());
  // Surplus cells are hidden and not destroyed, so a later, longer page can use them again. With 8
  // children and a count of 5, the cells at 5, 6 and 7 go dark; a negative count hides them all.
  for (std::size_t i = std::size_t(std::max(count, 0)); i < cells.size(); ++i) cells[i]->SetActive(false);
  auto tmpl = SlotTemplate();
  // Without a template, or when one copy fails, the grid stays short. Callers therefore loop over
  // the returned list and not over the count they asked for.
  while (int(cells.size()) < count && tmpl) {
    auto made = engine::assets::Instantiate(*tmpl, grid, UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) {
      engine::Log::Error("market: slot cell: " + made.error());
      break;
    }
    cells.push_back(*made);
  }
  for (int i = 0; i < count && i < int(cells.size()); ++i) {
    cells[std::size_t(i)]->SetActive(true);
    if (auto* slot = cells[std::size_t(i)]->GetComponent<TradingSystemShopSlotUI>()) out.push_back(slot);
  }
  return out;
}

}  // namespace

// Rounds up: 17 slots at 8 to a page give (17 + 7) / 8 = 3 pages. Zero or fewer slots give no page
// at all.
int TradingPageCount(int n, int perPage) { return n <= 0 ? 0 : (n + perPage - 1) / perPage; }

// Pages count from 1, and page -1 means everything at once. With 17 slots at 8 to a page, page 2
// holds 8 and page 3 holds 1. With 16, the remainder on page 2 is 0, which stands for a full page
// of 8. A page past the end is counted like the last one.
int TradingCountOnPage(int n, int page, int perPage) {
  if (n <= 0) return 0;
  if (page == -1) return n;
  const int pages = TradingPageCount(n, perPage);
  if (std::min(page, pages) < pages) return perPage;
  return n % perPage == 0 ? perPage : n % perPage;
}

void ReportMarketCondition(int conditionType) {
  // Only the own town counts missions; the report waits 2 seconds for the server to count too.
  if (!DataManager::Available()) return;
  if (const auto& report = DataHooks::Get().reportCondition) report(conditionType, 1, 2.0f);
}

// ---- TradingSystemShopSlotUI ----

void TradingSystemShopSlotUI::RefreshUI(const TradingShopPtr& shop, int slotNum, bool canClick, bool grayWhenDisable) {
  // These fields are set before anything else because the click state and Redraw read them.
  // m_Clickable isn't reset here, so a reused cell keeps its busy mark until SetEnableSlot changes
  // it.
  m_SlotNum = slotNum;
  m_ShopInfo = shop;
  m_CanClick = canClick;
  m_GrayWhenDisable = grayWhenDisable;
  GameObjectExtends::SetButtonClickable(&object(), m_CanClick && m_Clickable, m_GrayWhenDisable);
  engine::ui::EventListener::Get(&object())->onClick.Set([ref = engine::Ref<TradingSystemShopSlotUI>(this)](engine::Object*) {
    if (auto* s = ref.get()) s->OnBtnSlotClicked();
  });
  m_UnlockType = m_ShopInfo ? m_ShopInfo->UnlockTypeOf(slotNum) : TradingSystemShopSlotUnlockType::None;
  Redraw();
}

// A cell is disabled while the stall view waits for the server. The tap still reaches
// OnBtnSlotClicked, which then answers with the loading message instead of acting.
void TradingSystemShopSlotUI::SetEnableSlot(bool enabled) {
  m_Clickable = enabled;
  // A busy cell keeps taking taps so that it can say so.
  GameObjectExtends::SetButtonClickable(&object(), m_CanClick, m_GrayWhenDisable && enabled);
  Redraw();
}

// The state is asked of the shop on every call and not stored, so a clearing that runs out is
// noticed by the next Update. A cell without a shop reads as empty.
TradingSystemSlotState TradingSystemShopSlotUI::currentState() const {
  return m_ShopInfo ? m_ShopInfo->SlotStateOf(m_SlotNum) : TradingSystemSlotState::Empty;
}

void TradingSystemShopSlotUI::Show(const char* child, bool on) { SetActive(&object(), child, on); }

// A missing child or label is skipped silently. The raw form is for text that players typed, which
// must not be treated as one of the game's own texts.
void TradingSystemShopSlotUI::SetText(const char* path, const std::string& text, bool raw) {
  engine::Object* o = object().Find(path);
  auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr;
  if (!l) return;
  if (raw) l->SetRawText(text);
  else l->SetText(text);
}

void TradingSystemShopSlotUI::Redraw() {
  using S = TradingSystemSlotState;
  // Everything is hidden first and each state then shows what it needs. A new child root has to
  // join this list, or it would stay visible when the cell is reused for another state.
  for (const char* c : {"EmptyRoot", "LevelUnlockRoot", "GemUnlockRoot", "BuyerRoot", "ItemRoot", "BuyLimitRoot",
                        "PriceRoot", "SoldRoot", "ClearingRoot"})
    Show(c, false);
  // Cleared on every redraw and set again in the clearing branch alone, so Update knows whether a
  // countdown is on screen.
  m_DrawnClearing = false;
  object().SetName("TradingSlotGotSth");
  if (!m_ShopInfo) return;
  const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetSlotData(m_SlotNum);
  const auto trade = slot ? TradeRowOf(slot->itemDefId) : nullptr;
  const bool mine = m_ShopInfo->IsMyShop();
  // Without a loaded user the level is 0, so any item with an unlock level above 0 shows as locked
  // to a visitor.
  const int ownLevel = UserDataManager::Instance().user ? UserDataManager::Instance().user->level : 0;
  // Both drawing helpers read through slot without a test, so each case has to rule out a null
  // slot before it calls them.
  auto drawItem = [&](bool gray) {
    Show("ItemRoot", true);
    GameObjectExtends::RefreshItemIconUI(object().Find("ItemRoot"), slot->itemDefId, slot->count);
    // The colour is written in both cases, because a reused cell may still have the grey icon of
    // the slot it showed before.
    if (engine::Object* icon = object().Find("ItemRoot/item_icon"))
      if (auto* s = icon->GetComponent<engine::ui::Sprite>()) s->SetColor(gray ? engine::Color{0.5f, 0.5f, 0.5f, 1} : engine::Color{});
  };
  auto drawPrice = [&] {
    Show("PriceRoot", true);
    SetText("PriceRoot/Label", std::to_string(slot->price) + " " + CurrencyName(CurrencyOf(trade.get())));
  };
  switch (currentState()) {
    case S::OnSaleNoSold:
    case S::UserLevelUnlock: {
      if (!trade || !slot) break;
      const int need = UnlockLevelOf(slot->itemDefId);
      // The owner sees the price whatever their level. A visitor of level 15 looking at an item
      // that needs level 20 gets a grey icon and the level hint in place of the price; at level 20
      // the price appears.
      const bool reached = mine || ownLevel >= need;
      drawItem(!reached);
      if (reached) drawPrice();
      else {
        Show("BuyLimitRoot", true);
        SetText("BuyLimitRoot/Label", Fill(Tx("market_hint_txt4"), std::to_string(need)));
      }
      break;
    }
    case S::SoldNoGet:
    case S::Clearing: {
      if (!slot) break;
      // A sold slot is still drawn when its item has no trade row; just the price is left out.
      if (trade) drawPrice();
      // A visitor sees the goods with a sold mark, while the owner sees who bought them.
      if (!mine) {
        drawItem(false);
        Show("SoldRoot", true);
        SetText("SoldRoot/Label", Tx("market_hint_txt6"));
      } else {
        Show("BuyerRoot", true);
        engine::Object* buyer = object().Find("BuyerRoot");
        // A buyer's head number below 1 is drawn as head 1.
        Utility::RefreshUserHeadUI(buyer, std::max(slot->bHead, 1), slot->lvl, "", "", "{0}");
        // Another player's name prints as written.
        SetText("BuyerRoot/user_town_name", StringX::WipeQuotationMark(slot->bName), true);
      }
      if (currentState() == S::Clearing && mine) {
        Show("ClearingRoot", true);
        SetText("ClearingRoot/Tip", Tx("market_hint_txt1"));
        // The flag must be set before Update is called, since Update returns early without it.
        // Calling it here fills in the time and cost at once, so the labels don't show old text
        // until the next frame.
        m_DrawnClearing = true;
        Update();
      }
      break;
    }
    case S::Empty:
      Show("EmptyRoot", true);
      SetText("EmptyRoot/Label", Tx("market_empty"));
      object().SetName("TradingSlotEmpty");
      break;
    case S::LevelUnlock:
      // Cells are named by what they show, so that a lock cell is found by name.
      object().SetName("TradingSlotLevelLock");
      Show("LevelUnlockRoot", true);
      // The hint names the next shop level: a stall at level 3 says that level 4 opens the slot.
      SetText("LevelUnlockRoot/Label", Fill(Tx("market_hint_txt2"), std::to_string(m_ShopInfo->shopLevel() + 1)));
      break;
    case S::GemUnlock:
      object().SetName("TradingSlotGemLock");
      Show("GemUnlockRoot", true);
      SetText("GemUnlockRoot/Label", Fill(Tx("market_hint_txt3"), std::to_string(m_ShopInfo->gemCountToUnlockSlot())));
      SetText("GemUnlockRoot/Price", std::to_string(m_ShopInfo->gemCountToUnlockSlot()));
      break;
    case S::CollectionUnlock:
      if (!slot) break;
      drawItem(true);
      Show("BuyLimitRoot", true);
      SetText("BuyLimitRoot/Label", Tx("unlock_collect"));
      break;
  }
}

void TradingSystemShopSlotUI::Update() {
  if (!m_ShopInfo || currentState() != TradingSystemSlotState::Clearing) {
    // The clearing ended (its second passed): the slot turns collectable at once.
    if (m_DrawnClearing && m_ShopInfo) {
      m_ShopInfo->RefreshCanGetMoneyTime();
      Redraw();
      Messenger::Broadcast(TradingSystemEvent::UpdateShopInfo);
    }
    return;
  }
  // A visitor's cell can be in the clearing state too, but it has no countdown drawn and so
  // nothing to update.
  if (!m_DrawnClearing) return;
  const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetSlotData(m_SlotNum);
  if (!slot) return;
  // The slot stores the moment the clearing ends, not a duration. With an end of 1000 and a clock
  // at 940, 60 seconds are left; the lower bound keeps a passed end from giving a negative time
  // and cost.
  const std::int64_t left = std::max<std::int64_t>(slot->cd - MarketNow(), 0);
  SetText("ClearingRoot/Time", TimeStringFormat::Format(left, 0));
  const SpeedupConfigInfo* speed = m_ShopInfo->speedupInfo();
  SetText("ClearingRoot/Cost", std::to_string(speed ? speed->GetCost(left) : 0));
}

engine::Vec3 TradingSystemShopSlotUI::ScreenPos() const { return object().transform().position(); }

void TradingSystemShopSlotUI::OnBtnSlotClicked() {
  using S = TradingSystemSlotState;
  // This test comes before the one for m_CanClick, so a tap on a busy cell gets an answer instead
  // of silence.
  if (!m_Clickable) {
    MarketToast("common_hint_serverLoading");
    return;
  }
  // The preview cells in the market list are set up with canClick false and stop here. The action
  // methods called below use m_ShopInfo without testing it and rely on this line.
  if (!m_ShopInfo || !m_CanClick) return;
  const bool mine = m_ShopInfo->IsMyShop();
  const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetSlotData(m_SlotNum);
  // The owner and a visitor get different actions for the same state: the owner manages the slot,
  // while a visitor buys or is told why they can't.
  switch (currentState()) {
    case S::OnSaleNoSold: mine ? OffShelve() : Buy(); break;
    case S::UserLevelUnlock:
      if (mine) OffShelve();
      else if (GlobalBubble* b = GlobalBubble::I.get())
        b->ShowMessage(Fill(Tx("market_hint_txt4"), std::to_string(slot ? UnlockLevelOf(slot->itemDefId) : 0)));
      break;
    case S::CollectionUnlock: mine ? OffShelve() : MarketToast("unlock_collect"); break;
    case S::SoldNoGet: mine ? GetMoney(0, 0) : MarketToast("market_hint_txt6"); break;
    case S::Clearing: mine ? SpeedUp() : MarketToast("market_hint_txt6"); break;
    case S::Empty: mine ? OnShelve() : MarketToast("market_hint_txt5"); break;
    // No action belongs to this state, since the shop level opens the slot; the cell already
    // prints the level it needs.
    case S::LevelUnlock: break;
    case S::GemUnlock:
      if (mine) Unlock();
      break;
  }
}

// Pays the diamonds and opens the next slot locally without waiting for the server.
// unlockSlotCallback runs after the change, and again after an undo, so that the view rebuilds its
// slots both times.
void TradingSystemShopSlotUI::Unlock() {
  // The cost is kept by value, so that a refund returns exactly what was paid, even though
  // unlockNum has changed by then.
  const int cost = m_ShopInfo->gemCountToUnlockSlot();
  if (!m_ShopInfo->canBuyGemSlot()) return;
  EntityData pay("0741010000001", cost);
  if (!EntityManager::Instance().Check(pay, EntityParam())) {
    OpenRecharge(kDiamondItem);
    return;
  }
  Vo::TransactionShops* data = m_ShopInfo->shopData();
  // The request names the slot to be opened, so it has to be built before unlockNum is raised
  // below. With 4 open, it asks for 5, the local count becomes 5, and a refusal brings it back to
  // 4.
  auto req = MakeRequest<TransactionBuyUnlockColumnReq>(data->unlockNum + 1);
  req->SetNeedLoading(true);
  TradingShopPtr shop = m_ShopInfo;
  engine::Ref<TradingSystemShopSlotUI> self(this);
  // A refusal gives the diamonds and the slot back.
  shop->BeginLocalChange();
  req->DoWithFailHandle([shop](const std::any&) { shop->EndLocalChange(); }, [shop, cost, self](FailResponse&) {
    shop->EndLocalChange();
    // The shop data is fetched anew and not captured as a pointer, because it may have been
    // replaced or dropped while the request was under way.
    if (Vo::TransactionShops* d = shop->shopData(); d && d->unlockNum > 0) --d->unlockNum;
    UserDataManager::Instance().AddCurrency(ItemType::Gem, cost, false);
    if (auto* s = self.get(); s && s->unlockSlotCallback) s->unlockSlotCallback(s);
  });
  EntityParam param;
  const engine::Vec3 at = ScreenPos();
  param.SpecifyPos(at.x, at.y, at.z);
  EntityManager::Instance().Do(pay, param);
  ++data->unlockNum;
  if (unlockSlotCallback) unlockSlotCallback(this);
}

// Taking goods off goes through a confirming window. The window gets a copy of what the slot
// holds, and the slot itself is emptied when the window reports success.
void TradingSystemShopSlotUI::OffShelve() {
  const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetSlotData(m_SlotNum);
  if (!slot) return;
  const auto trade = TradeRowOf(slot->itemDefId);
  TradingSystemOffShelveUI::OpenParam p;
  p.slotNum = m_SlotNum;
  p.itemDefId = slot->itemDefId;
  p.count = slot->count;
  p.priceDefId = CurrencyOf(trade.get());
  p.price = slot->price;
  p.costCount = m_ShopInfo->buildingTradeConfig() ? m_ShopInfo->buildingTradeConfig()->tearCost : 0;
  engine::Ref<TradingSystemShopSlotUI> self(this);
  // The stall view is marked busy from the moment the window sends its request until the callback
  // below, so no second action can start on the same data.
  p.sendCallback = [self] {
    if (auto* s = self.get(); s && s->m_ShopUI) s->m_ShopUI->SetUpdatingServerData(true);
  };
  p.callback = [self](bool ok) {
    TradingSystemShopSlotUI* s = self.get();
    if (!s) return;
    if (s->m_ShopUI) s->m_ShopUI->SetUpdatingServerData(false);
    if (ok && s->m_ShopInfo) s->m_ShopInfo->OffShelveSlot(s->m_SlotNum);
    s->Redraw();
    // The flag tells the listener which way the goods went: false for taken off, true in OnShelve
    // for put up.
    if (s->shelveOPCallback) s->shelveOPCallback(s, false);
  };
  UIModule::Instance().GetWindow("TradingSystemOffShelveUI").SetPanelMode(PanelMode::Cover, true, true).Open({p});
}

// The selling window lets the player choose the goods and the price. The local slot is filled when
// it calls back, so closing the window without a sale leaves the slot empty.
void TradingSystemShopSlotUI::OnShelve() {
  TradingSystemSellGoodsUI::OpenParam p;
  p.slotNum = m_SlotNum;
  const engine::Vec3 at = ScreenPos();
  p.saleAnimStartPos = {at.x, at.y};
  engine::Ref<TradingSystemShopSlotUI> self(this);
  p.onSaleCallback = [self](int itemDefId, int count, int price) {
    TradingSystemShopSlotUI* s = self.get();
    if (!s || !s->m_ShopInfo) return;
    MapFeedback::Play(Sound::Sound_Button_Success_2);
    s->m_ShopInfo->OnShelveSlot(s->m_SlotNum, itemDefId, count, price);
    s->Redraw();
    if (s->shelveOPCallback) s->shelveOPCallback(s, true);
  };
  UIModule::Instance().GetWindow("TradingSystemSellGoodsUI").SetPanelMode(PanelMode::Cover, false, true).Open({p});
}

// Buys the goods of another player's slot. The price is taken at once, but the goods are added
// after the server agrees, since someone else may have bought them first; a refusal therefore has
// just the money to return.
void TradingSystemShopSlotUI::Buy() {
  const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetSlotData(m_SlotNum);
  const auto trade = slot ? TradeRowOf(slot->itemDefId) : nullptr;
  if (!slot || !trade) return;
  EntityData goods(EntityBehaviourType::Gain, slot->itemDefId, slot->count);
  // The gain is checked before the price, so a player who can't receive the goods isn't sent to
  // the recharge window.
  if (!EntityManager::Instance().Check(goods, EntityParam())) return;
  const int currency = CurrencyOf(trade.get());
  if (currency == -1) return;
  EntityData price = MarketMoney(EntityBehaviourType::Consume, currency, slot->price);
  if (!EntityManager::Instance().Check(price, EntityParam())) {
    OpenRecharge(currency);
    return;
  }
  // Blocks the page buttons and the other cells until the answer. Both handlers must clear it, or
  // the stall would stay blocked.
  if (m_ShopUI) m_ShopUI->SetUpdatingServerData(true);
  // Copied because the slot pointer belongs to the shop data, which can change before the answer
  // arrives. The handlers work from these values alone.
  const int slotNum = m_SlotNum, itemDefId = slot->itemDefId, count = slot->count, paid = slot->price;
  auto req = MakeRequest<TransactionBuyItemDefIdReq>(m_ShopInfo->userId(), slotNum, itemDefId, count, paid);
  req->SetNeedLoading(true);
  engine::Ref<TradingSystemShopSlotUI> self(this);
  TradingShopPtr shop = m_ShopInfo;
  // The flag lives on the heap so that every copy of the handler shares it, and the price is
  // refunded once at most.
  auto rollback = std::make_shared<bool>(true);
  shop->BeginLocalChange();
  req->DoWithFailHandle(
      [self, shop, slotNum, itemDefId, count](const std::any&) {
        shop->EndLocalChange();
        ReportMarketCondition(1100);
        TradingSystemShopSlotUI* s = self.get();
        if (s && s->m_ShopUI) s->m_ShopUI->SetUpdatingServerData(false);
        EntityParam add;
        add.AddAnyWay();
        EntityManager::Instance().Do(EntityData(EntityBehaviourType::Gain, itemDefId, count), add);
        // The shop is updated even if the cell is gone, since the handler holds its own pointer to
        // the shop; the cell is needed just for the redraw.
        shop->BuySlotItem(slotNum);
        if (s) s->Redraw();
      },
      [self, shop, slotNum, currency, paid, rollback](FailResponse& f) {
        shop->EndLocalChange();
        TradingSystemShopSlotUI* s = self.get();
        if (s && s->m_ShopUI) s->m_ShopUI->SetUpdatingServerData(false);
        if (*rollback) {
          *rollback = false;
          EntityParam back;
          back.WithoutAnim();
          EntityManager::Instance().Do(MarketMoney(EntityBehaviourType::Gain, currency, paid), back);
        }
        // The refund above applies to every code. Setting f.handle marks the failure as dealt with
        // here, while codes not listed leave it as it was. 20455 and 20459 both take the goods off
        // the local stall and differ in how the player is told.
        switch (f.code) {
          case 20013: f.handle = true; return;
          case 20455:
            f.handle = true;
            MarketToast("market_hint_txt8");
            shop->OffShelveSlot(slotNum);
            break;
          case 20459:
            f.handle = true;
            MarketDialog("market_hint_txt6");
            shop->OffShelveSlot(slotNum);
            break;
          case 20465: {
            f.handle = true;
            MarketToast("home_hint_cannotBuy");
            // The stall is blocked again while its data is refreshed. The done function travels
            // with the broadcast and lifts the block, so the listener has to call it when the
            // refresh is over.
            if (s && s->m_ShopUI) s->m_ShopUI->SetUpdatingServerData(true);
            std::function<void()> done = [self] {
              TradingSystemShopSlotUI* c = self.get();
              if (!c) return;
              if (c->m_ShopUI) c->m_ShopUI->SetUpdatingServerData(false);
              c->Redraw();
            };
            Messenger::Broadcast(TradingSystemEvent::UpdateShopInfo, {true, done});
            return;
          }
          default: return;
        }
        if (s) s->Redraw();
      });
  EntityParam take;
  const engine::Vec3 at = ScreenPos();
  take.SpecifyPos(at.x, at.y, at.z);
  EntityManager::Instance().Do(price, take);
}

// Pays diamonds for the rest of the clearing time and then collects in the same step. The
// remaining seconds are passed on to the request as well.
void TradingSystemShopSlotUI::SpeedUp() {
  const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetSlotData(m_SlotNum);
  const int left = slot ? int(std::max<std::int64_t>(slot->cd - MarketNow(), 0)) : 0;
  const SpeedupConfigInfo* speed = m_ShopInfo->speedupInfo();
  const int cost = speed ? speed->GetCost(left) : 0;
  const auto& pay = UserDataManager::Instance().userPayment;
  // Without payment data the balance counts as 0, so any cost above 0 leads to the recharge
  // window.
  if ((pay ? pay->money : 0) < cost) {
    OpenRecharge(kDiamondItem);
    return;
  }
  MapFeedback::Play(Sound::Sound_SpeedUp);
  // The diamonds go before GetMoney runs, and the same amount is passed to it because its failure
  // handler is what gives them back.
  if (cost > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, -cost, true, ScreenPos());
  GetMoney(left, cost);
}

// Collects the takings of a sold slot; a plain collection passes 0 for both arguments. Money,
// experience and the emptied slot are applied at once, so all that is changed here must be matched
// in the failure handler.
void TradingSystemShopSlotUI::GetMoney(int seconds, int diamonds) {
  Vo::TransactionShopsSlot* slot = m_ShopInfo->GetSlotData(m_SlotNum);
  if (!slot) return;
  // A full copy, because OffShelveSlot below changes the slot itself. The copy supplies the price
  // for paying out and is what a refusal writes back.
  const Vo::TransactionShopsSlot kept = *slot;
  const auto trade = TradeRowOf(kept.itemDefId);
  const int currency = CurrencyOf(trade.get());
  // Shop experience, shop level and the day's experience must be read before AddShopExp. A refusal
  // restores these old values instead of subtracting, which also undoes a level gained on the way.
  const int oldExp = m_ShopInfo->shopExp(), oldLevel = m_ShopInfo->shopLevel();
  const int oldDayExp = TradingSystemShopInfoHelper::Instance().dayExp().exp;
  auto req = MakeRequest<TransactionSpeedMoneyReq>(m_SlotNum, seconds);
  req->SetNeedLoading(true);
  ReportMarketCondition(2711);
  TradingShopPtr shop = m_ShopInfo;
  const int slotNum = m_SlotNum;
  engine::Ref<TradingSystemShopSlotUI> self(this);
  // A refusal takes back the takings and the experience, gives back a speed-up's diamonds and
  // puts the slot back.
  shop->BeginLocalChange();
  req->DoWithFailHandle([shop](const std::any&) { shop->EndLocalChange(); },
                        [self, shop, slotNum, kept, currency, oldExp, oldLevel, oldDayExp, diamonds](FailResponse& f) {
    shop->EndLocalChange();
    // With currency -1 nothing was paid out below, so nothing may be taken back.
    if (currency != -1) UserDataManager::Instance().AddCurrency(currency == kCoinItem ? ItemType::Token : ItemType::Gem, -kept.price, false);
    if (diamonds > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, diamonds, false);
    if (Vo::TransactionShops* d = shop->shopData()) {
      d->shopExp = oldExp;
      d->shopLevel = oldLevel;
      // Slots are keyed by their number written as text, so slot 3 is found under "3". The
      // collecting time is worked out again afterwards, since the returned slot counts towards it.
      d->columnList[std::to_string(slotNum)] = kept;
      shop->RefreshCanGetMoneyTime();
    }
    TradingSystemShopInfoHelper::Instance().dayExp().exp = oldDayExp;
    // These codes are marked as dealt with and show no message here; the undo above has run for
    // every code.
    if (f.code == 20455 || f.code == 20462 || f.code == 20463) f.handle = true;
    if (TradingSystemShopSlotUI* s = self.get()) {
      s->Redraw();
      if (s->getMoneyCallback) s->getMoneyCallback(s);
    }
  });
  if (currency != -1) {
    EntityParam gain;
    const engine::Vec3 at = ScreenPos();
    gain.SpecifyPos(at.x, at.y, at.z);
    gain.AddAnyWay();
    EntityManager::Instance().Do(MarketMoney(EntityBehaviourType::Gain, currency, kept.price), gain);
  }
  // An item without a trade row earns no experience.
  m_ShopInfo->AddShopExp(trade ? trade->tradeExp : 0);
  if (m_ShopInfo->shopLevel() > oldLevel) MapFeedback::Play(Sound::Sound_LevelUp_02);
  m_ShopInfo->OffShelveSlot(m_SlotNum);
  Redraw();
  // The callbacks come last, when money, experience and slot are all up to date: the first makes
  // the view redraw its level and slots, the second its advertisement button, which depends on
  // goods still being on sale.
  if (getMoneyCallback) getMoneyCallback(this);
  if (shelveOPCallback) shelveOPCallback(this, false);
}

std::string TradingSystemShopSlotUI::Describe() const {
  // The names are picked by the number of the state, so their order has to match the enum. A new
  // state needs a name here at the same position.
  static const char* kNames[] = {"OnSaleNoSold", "SoldNoGet", "Clearing", "Empty", "LevelUnlock", "UserLevelUnlock",
                                 "GemUnlock", "CollectionUnlock"};
  return "slot " + std::to_string(m_SlotNum) + " " + kNames[static_cast<int>(currentState())];
}

// ---- TradingSystemShopUI ----

void TradingSystemShopUI::Awake() {
  // Guards against a second run, which would register the listener twice while OnDestroy removes
  // it once.
  if (m_Listening) return;
  m_Listening = true;
  Messenger::AddListener(DataStatusEvent::ResetNetworkStatus, CallbackDelegate::Bind(this, &TradingSystemShopUI::OnResetNetworkStatus));
  engine::Object* root = &object();
  OnClick(this, root->Find("PrevBtn"), [](TradingSystemShopUI* v) { v->Page(-1); });
  OnClick(this, root->Find("NextBtn"), [](TradingSystemShopUI* v) { v->Page(1); });
  OnClick(this, root->Find("AdBtn"), [](TradingSystemShopUI* v) { v->OnAdClicked(); });
  SetLabelText(root, "PrevBtn/Label", "<");
  SetLabelText(root, "NextBtn/Label", ">");
}

void TradingSystemShopUI::OnDestroy() {
  // The listener is removed with the same object and method it was added with, and not at all if
  // Awake never ran.
  if (m_Listening && Messenger::HasEvent(DataStatusEvent::ResetNetworkStatus))
    Messenger::RemoveListener(DataStatusEvent::ResetNetworkStatus, CallbackDelegate::Bind(this, &TradingSystemShopUI::OnResetNetworkStatus));
}

// A network reset lifts the block, since an answer that was pending may never come to do it.
void TradingSystemShopUI::OnResetNetworkStatus(const std::string&, const Values&) { SetUpdatingServerData(false); }

// All changes of the busy mark go through here, so the buttons and cells follow it at once.
// RefreshShopUI also reads the mark to avoid a second fetch.
void TradingSystemShopUI::SetUpdatingServerData(bool value) {
  m_UpdatingServerData = value;
  UpdateButtonsClickable();
}

void TradingSystemShopUI::ShowRequestingDataUI() { SetLabelText(&object(), "Loading", Tx("common_hint_serverLoading")); }

int TradingSystemShopUI::pageCount() const {
  return TradingPageCount(m_ShopInfo ? m_ShopInfo->ShownSlotCount(m_ShopInfo->IsMyShop()) : 0, m_CountPerPage);
}

void TradingSystemShopUI::Page(int delta) {
  // Keeps the page between 1 and the last one: on page 3 of 3, a step forward stays at 3. An empty
  // stall has 0 pages, and the inner maximum is needed there because std::clamp requires its upper
  // bound not to be below the lower one.
  m_CurrPage = std::clamp(m_CurrPage + delta, 1, std::max(pageCount(), 1));
  MapFeedback::Play(Sound::Sound_Button_ClickDefault);
  RefreshSlots(true);
}

void TradingSystemShopUI::UpdateButtonsClickable() {
  const bool usable = !m_UpdatingServerData;
  GameObjectExtends::SetButtonClickable(object().Find("AdBtn"), usable, true);
  GameObjectExtends::SetButtonClickable(object().Find("PrevBtn"), usable && m_CurrPage > 1, true);
  GameObjectExtends::SetButtonClickable(object().Find("NextBtn"), usable && m_CurrPage < pageCount(), true);
  // The list holds references, so a cell destroyed in the meantime is passed over.
  for (const auto& s : m_ListSlotsUI)
    if (TradingSystemShopSlotUI* slot = s.get()) slot->SetEnableSlot(usable);
}

// Takes over a freshly fetched stall and starts again on page 1. m_ShopInfo is set before the
// refreshes below because each of them reads it.
void TradingSystemShopUI::RefreshUI(const TradingShopPtr& shop) {
  m_CurrPage = 1;
  m_ShopInfo = shop;
  const UserDataManager& shown = UserDataManager::Automatic();
  if (engine::Object* t = object().Find("Title"))
    if (auto* l = t->GetComponent<engine::ui::Label>())
      l->SetRawText(StringX::WipeQuotationMark(shown.bellmeadowInfo ? shown.bellmeadowInfo->info : std::string()));
  RefreshLevel();
  RefreshSlots(true);
  RefreshAd();
  if (OnUIRefreshed) OnUIRefreshed();
}

void TradingSystemShopUI::RefreshLevel() {
  if (!m_ShopInfo) return;
  engine::Object* head = object().Find("HeadRoot");
  Utility::RefreshUserHeadUI(head, m_ShopInfo->headId(), m_ShopInfo->userLevel(), "", "", "{0}");
  SetLabelText(&object(), "HeadRoot/lb_shop_level", Fill(Tx("TradingSystem_Shop_Level"), std::to_string(m_ShopInfo->shopLevel())));
  if (engine::Object* o = object().Find("HeadRoot/lb_shop_level"))
    if (auto* l = o->GetComponent<engine::ui::Label>()) {
      const auto c = TradingSystemExpHelper::Instance().GetShopLevelOutlineColor(m_ShopInfo->shopLevel());
      l->effectColor = engine::Color{c.r, c.g, c.b, c.a};
    }
  if (engine::Object* o = object().Find("HeadRoot/sprite_shop_level_bg"))
    if (auto* s = o->GetComponent<engine::ui::Sprite>()) {
      const std::string icon = TradingSystemExpHelper::Instance().GetShopLevelIcon(m_ShopInfo->shopLevel());
      // A level without an icon leaves the sprite as it is.
      if (!icon.empty()) s->SetSpriteName(icon);
    }
  const auto [x, y] = m_ShopInfo->shopExpRange();
  // At the highest level there is nothing left to reach, so the numbers disappear and the bar is
  // full. Below it, 30 of 120 fills a quarter, and a range of 0 gives an empty bar instead of a
  // division by zero.
  const bool top = m_ShopInfo->shopLevel() >= TradingSystemExpHelper::Instance().GetMaxShopLevel();
  SetLabelText(&object(), "ExpLabel", top ? "" : std::to_string(int(x)) + "/" + std::to_string(int(y)));
  if (engine::Object* o = object().Find("ExpBar"))
    if (auto* bar = o->GetComponent<engine::ui::ProgressBar>()) bar->Set(top ? 1.f : (y > 0 ? x / y : 0.f), false);
}

// Rebuilds the current page from the shop data. Cells are reused between pages and between stalls,
// so each one gets its position, callbacks and slot number again.
void TradingSystemShopUI::RefreshSlots(bool) {
  engine::Object* grid = object().Find("Grid");
  if (!m_ShopInfo || !grid) return;
  const bool mine = m_ShopInfo->IsMyShop();
  // Emptied first, so that cells left hidden from a longer page are no longer reached by
  // UpdateButtonsClickable.
  m_ListSlotsUI.clear();
  SetLabelText(&object(), "Loading", "");
  const int onPage = TradingCountOnPage(m_ShopInfo->ShownSlotCount(mine), m_CurrPage, m_CountPerPage);
  const std::vector<TradingSystemShopSlotUI*> cells = ResizeSlots(grid, onPage);
  engine::Ref<TradingSystemShopUI> self(this);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TradingSystemShopSlotUI* cell = cells[i];
    // Four cells to a row, 180 apart across and 150 down. The cell at index 5 is in column 1 of
    // row 1, at x = -270 + 180 = -90 and y = 70 - 150 = -80.
    const int col = int(i) % 4, row = int(i) / 4;
    cell->object().transform().SetLocalPosition({-270.f + 180.f * float(col), 70.f - 150.f * float(row), 0});
    cell->SetShopUI(this);
    m_ListSlotsUI.emplace_back(cell);
    if (mine) {
      cell->unlockSlotCallback = [self](TradingSystemShopSlotUI*) {
        if (auto* v = self.get()) v->RefreshSlots(true);
      };
      cell->shelveOPCallback = [self](TradingSystemShopSlotUI*, bool) {
        if (auto* v = self.get()) v->RefreshAd();
      };
      cell->getMoneyCallback = [self](TradingSystemShopSlotUI* s) {
        TradingSystemShopUI* v = self.get();
        if (!v) return;
        v->RefreshLevel();
        v->RefreshSlots(true);
        if (v->getMoneyCallback) v->getMoneyCallback(s);
      };
    } else {
      // A reused cell may still carry the callbacks of the player's own stall, so they are cleared
      // for another player's.
      cell->unlockSlotCallback = {};
      cell->shelveOPCallback = {};
      cell->getMoneyCallback = {};
    }
    // Slot numbers count from 1 and run on over the pages: with 8 to a page, the first cell of
    // page 2 shows slot 8 * 1 + 0 + 1 = 9.
    cell->RefreshUI(m_ShopInfo, m_CountPerPage * (m_CurrPage - 1) + int(i) + 1, true, true);
  }
  // Comes after the list is filled, so that the new cells take on the current busy mark and the
  // arrows fit the current page.
  UpdateButtonsClickable();
}

// A running advertisement goes before a cooldown. An end time of 0 lies in the past and so means
// no advertisement; an end equal to the current second still counts as cooldown.
TradingSystemShopUI::AdState TradingSystemShopUI::CurrentAdState() const {
  if (!m_ShopInfo) return AdState::NoAd;
  if (m_ShopInfo->isInAdTime()) return AdState::AdDuration;
  return m_ShopInfo->adCDEndTime() < MarketNow() ? AdState::NoAd : AdState::AdCd;
}

bool TradingSystemShopUI::IsIsAdBtnAvailable() const {
  engine::Object* b = object().Find("AdBtn");
  return b && b->activeInHierarchy();
}

// Lets code without access to the window ask whether the button is on screen. A closed window or a
// missing view answers false.
bool TradingSystemShopUI::OpenAdBtnAvailable() {
  if (!UIModule::Instance().IsOpen("TradingSystemUI")) return false;
  UIController* c = UIModule::Instance().GetUIBase("TradingSystemUI");
  TradingSystemUI* ui = c ? c->object().GetComponent<TradingSystemUI>() : nullptr;
  TradingSystemShopUI* view = ui ? ui->shopUI() : nullptr;
  return view && view->IsIsAdBtnAvailable();
}

void TradingSystemShopUI::RefreshAd() {
  // Both are hidden first, so each early return below leaves them hidden, as on another player's
  // stall.
  SetActive(&object(), "AdMark", false);
  SetActive(&object(), "AdBtn", false);
  if (!m_ShopInfo || !m_ShopInfo->IsMyShop()) return;
  const bool goods = m_ShopInfo->slotsCountOnShelve() > 0;
  switch (CurrentAdState()) {
    case AdState::NoAd:
      // Starting an advertisement needs goods on sale. A running one is shown without that test,
      // so its remaining time stays visible after the last goods are gone.
      if (!goods) return;
      SetActive(&object(), "AdBtn", true);
      SetLabelText(&object(), "AdBtn/Label", Tx("market_button_3"));
      // Update writes the cost and time during an advertisement or a cooldown, not in this state,
      // so old values are wiped here.
      SetLabelText(&object(), "AdBtn/Cost", "");
      SetLabelText(&object(), "AdBtn/Time", "");
      break;
    case AdState::AdDuration:
      SetActive(&object(), "AdMark", true);
      SetActive(&object(), "AdBtn", true);
      SetLabelText(&object(), "AdBtn/Label", Tx("market_button_4"));
      break;
    case AdState::AdCd:
      if (!goods) return;
      SetActive(&object(), "AdBtn", true);
      SetLabelText(&object(), "AdBtn/Label", Tx("market_button_3"));
      break;
  }
}

void TradingSystemShopUI::Update() {
  if (!m_ShopInfo) return;
  // An end passed unseen (the app was in the background): the advertisement's end starts the
  // cooldown from when it ended, as the server counts it; a cooldown that ran out ends. Either
  // way the advertising part is drawn again.
  if (m_ShopInfo->AdEndPassed()) {
    m_ShopInfo->CloseAdEnded();
    RefreshAd();
  }
  const AdState state = CurrentAdState();
  if (state == AdState::NoAd) {
    // An end time still stored in this state belongs to a cooldown that has run out. The test
    // keeps the button from being redrawn every frame when there was none.
    if (m_ShopInfo->adCDEndTime() != 0) {
      m_ShopInfo->EndAdCd();
      RefreshAd();
    }
    return;
  }
  const bool running = state == AdState::AdDuration;
  const int left = running ? m_ShopInfo->leftAdTime() : m_ShopInfo->leftAdCdTime();
  const SpeedupConfigInfo* speed = m_ShopInfo->speedupInfo();
  SetLabelText(&object(), "AdBtn/Cost", std::to_string(speed ? speed->GetCost(std::max(left, 0)) : 0));
  SetLabelText(&object(), "AdBtn/Time",
               Tx(running ? "TradingSystem_Ad_Left_Time" : "TradingSystem_Ad_Left_Cooldown_Time") + " " +
                   TimeStringFormat::Format(std::max(left, 0), 0));
  if (left > 0) return;
  // The advertisement or its cooldown ran out: the local data follows without a request.
  if (running) {
    m_ShopInfo->CloseAd();
    m_ShopInfo->BeginAdCd();
  } else {
    m_ShopInfo->EndAdCd();
  }
  RefreshAd();
}

// One button serves three states: it starts an advertisement, pays to end a running one early, or
// pays to skip the cooldown and start anew. The test for shop data protects the copy taken below.
void TradingSystemShopUI::OnAdClicked() {
  if (!m_ShopInfo || m_UpdatingServerData || !m_ShopInfo->shopData()) return;
  const SpeedupConfigInfo* speed = m_ShopInfo->speedupInfo();
  // A refusal puts the advertising times and the diamonds back.
  const Vo::TransactionShops before = *m_ShopInfo->shopData();
  engine::Ref<TradingSystemShopUI> self(this);
  TradingShopPtr shop = m_ShopInfo;
  // Sends the request and sets up the undo; the caller makes the local change right after. The
  // diamonds are passed in so that a refusal returns what was really paid, and 0 returns nothing.
  auto send = [&](std::shared_ptr<Request> req, int diamonds) {
    shop->BeginLocalChange();
    req->Do([shop](const std::any&) { shop->EndLocalChange(); }, [self, shop, before, diamonds](int, const std::string&) {
      shop->EndLocalChange();
      if (Vo::TransactionShops* d = shop->shopData()) {
        // Just the three advertising fields are restored from the copy, so a sale or a collection
        // made while the request was under way isn't overwritten.
        d->advertise = before.advertise;
        d->beginAd = before.beginAd;
        d->nextCD = before.nextCD;
      }
      if (diamonds > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, diamonds, false);
      if (TradingSystemShopUI* v = self.get()) v->RefreshAd();
    });
  };
  switch (CurrentAdState()) {
    case AdState::NoAd: {
      send(MakeRequest<TransactionOpenAdvertiseReq>(0), 0);
      m_ShopInfo->PutAd();
      break;
    }
    case AdState::AdDuration: {
      // The remaining seconds set the price and go into the request. Ending early doesn't avoid
      // the cooldown, which starts right away.
      const int left = std::max(m_ShopInfo->leftAdTime(), 0);
      EntityData cost("0741010000001", speed ? speed->GetCost(left) : 0);
      if (!EntityManager::Instance().Check(cost, EntityParam())) {
        OpenRecharge(kDiamondItem);
        return;
      }
      EntityParam p;
      EntityManager::Instance().Do(cost, p);
      send(MakeRequest<TransactionCloseAdvertiseReq>(left), cost.count());
      m_ShopInfo->CloseAd();
      m_ShopInfo->BeginAdCd();
      break;
    }
    case AdState::AdCd: {
      // One request covers both steps: the seconds bought off the cooldown and the start of a new
      // advertisement. Locally the cooldown is ended before the advertisement is put up.
      const int left = std::max(m_ShopInfo->leftAdCdTime(), 0);
      EntityData cost("0741010000001", speed ? speed->GetCost(left) : 0);
      if (!EntityManager::Instance().Check(cost, EntityParam())) {
        OpenRecharge(kDiamondItem);
        return;
      }
      MapFeedback::Play(Sound::Sound_SpeedUp);
      EntityParam p;
      EntityManager::Instance().Do(cost, p);
      send(MakeRequest<TransactionOpenAdvertiseReq>(left), cost.count());
      m_ShopInfo->EndAdCd();
      m_ShopInfo->PutAd();
      break;
    }
  }
  RefreshAd();
}

// ---- TradingSystemMarketUI ----

bool TradingSystemMarketUI::IsShowing() const { return object().activeInHierarchy(); }

int TradingSystemMarketUI::pageCount() const {
  const auto* list = m_MarketCacheData.marketData();
  return TradingPageCount(list ? int(list->size()) : 0, m_CountPerPage);
}

void TradingSystemMarketUI::Page(int delta) {
  // Same limits as for the slot pages: never below 1, even when the list is empty.
  m_CurrPage = std::clamp(m_CurrPage + delta, 1, std::max(pageCount(), 1));
  MapFeedback::Play(Sound::Sound_Button_ClickDefault);
  RefreshMarketList(true, m_CurrPage);
}

void TradingSystemMarketUI::RefreshUI(int buildingDefId) {
  const UserDataManager& shown = UserDataManager::Automatic();
  if (engine::Object* t = object().Find("Title"))
    if (auto* l = t->GetComponent<engine::ui::Label>())
      l->SetRawText(StringX::WipeQuotationMark(shown.bellmeadowInfo ? shown.bellmeadowInfo->info : std::string()));
  OnClick(this, object().Find("PrevBtn"), [](TradingSystemMarketUI* v) { v->Page(-1); });
  OnClick(this, object().Find("NextBtn"), [](TradingSystemMarketUI* v) { v->Page(1); });
  SetLabelText(&object(), "PrevBtn/Label", "<");
  SetLabelText(&object(), "NextBtn/Label", ">");
  // The title and the arrows are set up on every call, but a list already on its way isn't asked
  // for twice.
  if (m_IsReceivingData) return;
  m_BuildingDefId = buildingDefId;
  m_IsReceivingData = true;
  // Draws what the cache still holds, so the player has something to look at while the new answer
  // is awaited.
  RefreshMarketList(true, 1);
  SetLabelText(&object(), "NoData", Tx("market_hint_txt7"));
  engine::Ref<TradingSystemMarketUI> self(this);
  RefreshMarketListData(false, [self] {
    if (auto* v = self.get()) v->m_IsReceivingData = false;
  });
}

void TradingSystemMarketUI::Update() {
  // An expired list is fetched again while the view is open. The request mark stops a second
  // request in the same wait, and the retry time holds back after failures.
  if (!m_MarketCacheData.isExpired() || m_HasRequestedMarketData) return;
  if (m_RetryAt > MarketNow()) return;
  RefreshMarketListData(true, {});
}

// Fetches the list, returns to page 1 and then asks for the help marks. The callback is dropped if
// the view is gone by then.
void TradingSystemMarketUI::RefreshMarketListData(bool forceUpdate, std::function<void()> callback) {
  engine::Ref<TradingSystemMarketUI> self(this);
  GetMarketList(
      [self, callback](const std::vector<TradingShopPtr>&) {
        TradingSystemMarketUI* v = self.get();
        if (!v) return;
        v->m_CurrPage = 1;
        v->RefreshMarketList(true, 1);
        v->UpdateRedState();
        Messenger::Broadcast(" Trading.Market.Load");
        if (callback) callback();
      },
      forceUpdate);
}

// Answers from the cache when no update is forced and at least one stall in it has something to
// buy; a list where all is sold out is fetched anew. The request mark is set first and cleared on
// each way out, since Update would otherwise never ask again.
void TradingSystemMarketUI::GetMarketList(std::function<void(const std::vector<TradingShopPtr>&)> callback, bool forceUpdate) {
  m_HasRequestedMarketData = true;
  if (const auto* cached = m_MarketCacheData.marketData(); cached && !forceUpdate && !cached->empty() &&
      std::any_of(cached->begin(), cached->end(), [](const TradingShopPtr& s) { return s && s->slotsCountCanBuy() >= 1; })) {
    m_HasRequestedMarketData = false;
    callback(*cached);
    return;
  }
  engine::Ref<TradingSystemMarketUI> self(this);
  TradingSystemShopInfoHelper::Instance().GetMarketList(
      [self, callback](std::vector<TradingShopPtr> list) {
        TradingSystemMarketUI* v = self.get();
        if (!v) return;
        v->m_HasRequestedMarketData = false;
        v->m_Failures = 0;
        v->m_MarketCacheData.SetMarketData(std::move(list));
        // The list was moved into the cache, so the callback has to be given the cached one.
        callback(*v->m_MarketCacheData.marketData());
      },
      -1,
      [self] {
        // A failed list clears its marks and tries again later, waiting longer each time.
        TradingSystemMarketUI* v = self.get();
        if (!v) return;
        v->m_HasRequestedMarketData = false;
        v->m_IsReceivingData = false;
        v->m_Failures = std::min(v->m_Failures + 1, 6);
        // Each failure in a row doubles the wait: 10 seconds after the first, 20 after the second,
        // up to 5 * 64 = 320 from the sixth on. A successful answer sets the count back to 0.
        v->m_RetryAt = MarketNow() + (std::int64_t{5} << v->m_Failures);
      });
}

// Picks the slots for a stall's preview in the market list, with varied goods first. Empty slots
// keep weight 0 and fill the end.
std::vector<int> TradingSystemMarketUI::GetShowSlots(const TradingSystemShopInfo& stall, int maxCount) {
  struct SlotSortData {
    int slotNum = 0;
    int weight = 0;
  };
  std::vector<SlotSortData> data;
  std::map<int, int> seen;
  for (int k = 1; k <= stall.unlockSlotCount(); ++k) {
    SlotSortData d{k, 0};
    if (const Vo::TransactionShopsSlot* slot = stall.GetSlotData(k)) {
      const int count = ++seen[slot->itemDefId];
      // The first slot with an item weighs 1000 * 999999, the second with the same item 1000 less,
      // and a state other than 0 costs another 1000. The unlock level decides within such a step:
      // a first slot at level 20 weighs 999999020, a second one 999998020. Levels must stay below
      // 1000 to keep the steps apart, and the sums fit in a 32-bit int.
      d.weight = 1000 * (1000000 - count);
      if (slot->state != 0) d.weight -= 1000;
      d.weight += UnlockLevelOf(slot->itemDefId);
    }
    data.push_back(d);
  }
  // The stable sort keeps slots of equal weight in slot order, so the preview doesn't jump between
  // redraws.
  std::stable_sort(data.begin(), data.end(), [](const SlotSortData& a, const SlotSortData& b) { return a.weight > b.weight; });
  std::vector<int> out;
  for (const SlotSortData& d : data) {
    if (int(out.size()) >= maxCount) break;
    out.push_back(d.slotNum);
  }
  return out;
}

void TradingSystemMarketUI::RefreshMarketList(bool, int page) {
  engine::Object* rows = object().Find("Rows");
  const auto* list = m_MarketCacheData.marketData();
  if (!rows) return;
  // The children are copied to a list first, because destroying one changes the container being
  // walked. They go immediately, so old rows never stand among the new ones.
  std::vector<engine::Object*> old;
  for (const auto& c : rows->children()) old.push_back(c.get());
  for (engine::Object* c : old) engine::DestroyImmediate(c);
  const int pages = pageCount();
  const int onPage = TradingCountOnPage(list ? int(list->size()) : 0, page, m_CountPerPage);
  SetLabelText(&object(), "NoData", onPage == 0 ? Tx("market_hint_txt7") : "");
  auto rowTemplate = UIAssets::LoadNow(std::string("views/TradingSystemMarketRow.prefab") + UIAssets::BundleExt());
  engine::Ref<TradingSystemMarketUI> self(this);
  for (int i = 0; i < onPage && rowTemplate && *rowTemplate; ++i) {
    // With 3 stalls to a page, page 2 starts at index 3. TradingCountOnPage has limited i to what
    // the page holds.
    const TradingShopPtr& stall = (*list)[std::size_t(m_CountPerPage * (page - 1) + i)];
    auto made = engine::assets::Instantiate(**rowTemplate, rows, UiComponentRegistry(), UIAssets::NestedSource());
    if (!made) break;
    engine::Object* row = *made;
    row->SetName(std::to_string(stall->userId()));
    row->transform().SetLocalPosition({0, 100.f - 200.f * float(i), 0});
    Utility::RefreshUserHeadUI(row, stall->headId(), stall->userLevel(), "", "", "{0}");
    if (engine::Object* o = row->Find("user_town_name"))
      if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetRawText(stall->townName());
    SetLabelText(row, "lb_shop_level", Fill(Tx("TradingSystem_Shop_Level"), std::to_string(stall->shopLevel())));
    SetLabelText(row, "btn_visit/lb_btn_visit", Tx("coc_button_visitPlayer"));
    SetActive(row, "RedImg", MarketNeedsHelp(stall->userId()));
    // The handlers keep the id by value, since the list and the stall in it may be replaced while
    // the row is still on screen.
    const int owner = stall->userId();
    OnClick(this, row->Find("background"), [owner](TradingSystemMarketUI* v) { v->OnBusinessClicked(owner); });
    OnClick(this, row->Find("btn_visit"), [owner](TradingSystemMarketUI* v) { v->OnBusinessClicked(owner); });
    const std::vector<int> show = GetShowSlots(*stall, 3);
    const std::vector<TradingSystemShopSlotUI*> cells = ResizeSlots(row->Find("slots"), int(show.size()));
    for (std::size_t k = 0; k < cells.size(); ++k) {
      cells[k]->object().transform().SetLocalPosition({-170.f + 170.f * float(k), 0, 0});
      // The cells are a preview and take no taps. Buying happens in the stall itself, after a
      // visit.
      cells[k]->RefreshUI(stall, show[k], false, false);
    }
  }
  const bool usable = !m_IsReceivingData;
  GameObjectExtends::SetButtonClickable(object().Find("PrevBtn"), usable && m_CurrPage > 1, true);
  GameObjectExtends::SetButtonClickable(object().Find("NextBtn"), usable && m_CurrPage < pages, true);
}

// Asks which of the listed stalls need help and draws the rows again, because the red mark is
// decided while a row is built. Without a usable id no request is sent.
void TradingSystemMarketUI::UpdateRedState() {
  const auto* list = m_MarketCacheData.marketData();
  std::vector<int> ids;
  if (list)
    for (const TradingShopPtr& s : *list)
      if (s && s->userId() > 0) ids.push_back(s->userId());
  if (ids.empty()) return;
  engine::Ref<TradingSystemMarketUI> self(this);
  MakeRequest<GameGetInteractionReq>(ids)->Do(
      [self](const std::any& ack) {
        // The answer is stored even when the view is gone, since MarketNeedsHelp reads it from
        // outside the view.
        if (const Json* answer = std::any_cast<Json>(&ack)) MarketUpdateHelpInfos(*answer);
        if (auto* v = self.get()) v->RefreshMarketList(false, v->m_CurrPage);
      },
      {});
}

void TradingSystemMarketUI::OnBusinessClicked(int userId) {
  // Closing the window may end this component, so the lines below use the parameter and global
  // objects and no member.
  UIModule::Instance().CloseWindow("TradingSystemUI");
  // Only a visit opens the chosen stall by itself; the own stall starts none, and a flag left
  // set would open the own window at the next stall answer at home.
  if (userId == MarketOwnUserId()) return;
  TradingSystemShopInfoHelper::Instance().SetAutoOpenShop(true);
  if (DataManager::Exists()) DataManager::Instance()->EnterVisit(userId, 3);
}

// ---- TradingSystemUI ----

TradingSystemShopUI* TradingSystemUI::shopUI() const {
  // Looked up on each call, so callers have to test for null in case the child or its component is
  // missing.
  engine::Object* o = object().Find(kShopRoot);
  return o ? o->GetComponent<TradingSystemShopUI>() : nullptr;
}

TradingSystemMarketUI* TradingSystemUI::marketUI() const {
  engine::Object* o = object().Find(kMarketRoot);
  return o ? o->GetComponent<TradingSystemMarketUI>() : nullptr;
}

void TradingSystemUI::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](TradingSystemUI*) { UIModule::Instance().CloseWindow("TradingSystemUI"); });
  OnClick(this, object().Find("Bkgnd/TabShop"), [](TradingSystemUI* w) { w->ShowShopTab(); });
  OnClick(this, object().Find("Bkgnd/TabMarket"), [](TradingSystemUI* w) { w->ShowMarketTab(); });
}

// The window can be opened without arguments, in which case the defaults of OpenParam apply. The
// stall belongs to the town on screen, so the same window serves a visit; without a user the owner
// id is -1.
void TradingSystemUI::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  OpenParam param;
  if (!args.empty())
    if (const auto* p = std::any_cast<OpenParam>(&args[0])) param = *p;
  const auto& owner = UserDataManager::Automatic().user;
  m_ShopOwnerId = owner ? owner->userId : -1;
  m_BuildingDefId = param.buildingDefId == -1 ? TradingSystemShopInfoHelper::Instance().GetDefaultBuildingDefId()
                                               : param.buildingDefId;
  if (TradingSystemShopUI* shop = shopUI()) {
    shop->getMoneyCallback = param.getMoneyCallback;
    shop->ShowRequestingDataUI();
  }
  // Both tabs stay hidden behind the loading text until the stall arrives and RefreshShopUI turns
  // its tab on.
  SetActive(&object(), kShopRoot, false);
  SetActive(&object(), kMarketRoot, false);
  SetLabelText(&object(), "Bkgnd/TabShop/Label", Tx("TradingSystem_Tab_Shop"));
  SetLabelText(&object(), "Bkgnd/TabMarket/Label", Tx("TradingSystem_Tab_Market"));
  SetLabelText(&object(), "Bkgnd/CloseBtn/Label", Tx("manipulate_done"));
  SetLabelText(&object(), "Bkgnd/Loading", Tx("common_hint_serverLoading"));
  m_ShopSelected = true;
  RefreshShopUI(param.forceUpdate);
  if (DataManager::Available()) StatisticsSaveLogReq::Send("userorbit", "Module:FarmersMarket|action:click|", "", "1");
}

void TradingSystemUI::onClose() {
  UIBasePanel::onClose();
  if (DataManager::Available()) StatisticsSaveLogReq::Send("userorbit", "Module:FarmersMarket|action:close|", "", "1");
}

// Hides the market at once but leaves showing the stall to the answer. The fetch is forced, so a
// return to this tab shows current data.
void TradingSystemUI::ShowShopTab() {
  SetActive(&object(), kMarketRoot, false);
  if (DataManager::Available()) StatisticsSaveLogReq::Send("userorbit", "Module:FarmersMarket|action:own|", "", "");
  RefreshShopUI(true);
}

void TradingSystemUI::ShowMarketTab() {
  SetActive(&object(), kShopRoot, false);
  // An answer for the stall may still be on its way; this keeps it from putting the stall on top
  // of the market.
  m_ShopSelected = false;
  SetLabelText(&object(), "Bkgnd/Loading", "");
  SetActive(&object(), kMarketRoot, true);
  if (TradingSystemMarketUI* m = marketUI()) m->RefreshUI(m_BuildingDefId);
  if (DataManager::Available()) StatisticsSaveLogReq::Send("userorbit", "Module:FarmersMarket|action:market|", "", "");
}

void TradingSystemUI::RefreshShopUI(bool forceUpdate) {
  // Set before the early return below, so that a player who comes back to this tab during a
  // running fetch still gets the stall when that fetch ends.
  m_ShopSelected = true;
  TradingSystemShopUI* shop = shopUI();
  if (!shop || shop->updatingServerData()) return;
  shop->SetUpdatingServerData(true);
  engine::Ref<TradingSystemUI> self(this);
  TradingSystemShopInfoHelper::Instance().GetShopInfo(
      m_ShopOwnerId,
      [self](TradingShopPtr stall) {
        TradingSystemUI* w = self.get();
        if (!w) return;
        TradingSystemShopUI* view = w->shopUI();
        if (!view) return;
        // The block is lifted before the tab is checked. Otherwise an answer arriving while the
        // market is shown would leave the view busy and later fetches would be turned away.
        view->SetUpdatingServerData(false);
        if (!w->m_ShopSelected) return;
        SetActive(&w->object(), kShopRoot, true);
        SetLabelText(&w->object(), "Bkgnd/Loading", "");
        view->RefreshUI(stall);
        // The leading space is part of the event names, so listeners must use them with it. Which
        // one is sent depends on whether the player is at home or visiting.
        Messenger::Broadcast(DataManager::Mode() == GameMode::Self ? " Trading.SaleList.Load" : " Trading.SaleList.Other.Load");
      },
      -1, forceUpdate,
      [self](FailResponse&) {
        if (TradingSystemUI* w = self.get())
          if (TradingSystemShopUI* view = w->shopUI()) view->SetUpdatingServerData(false);
      },
      true);
}

void InstallTradingSystemUI() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The four names are registered together, so finding the first one means a second call has
  // nothing to do.
  if (r.Find("TradingSystemUI")) return;
  r.Register<TradingSystemUI>("TradingSystemUI").Member("CloseListeners", &TradingSystemUI::CloseListeners);
  r.Register<TradingSystemShopUI>("TradingSystemShopUI");
  r.Register<TradingSystemMarketUI>("TradingSystemMarketUI");
  r.Register<TradingSystemShopSlotUI>("TradingSystemShopSlotUI");
}
