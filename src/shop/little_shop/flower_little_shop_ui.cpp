/*
 * Runs the little shop's window with its goods tab and partner tab, and the picker that chooses
 * goods for the partner. The tabs read their data from FlowerLittleShopProxy, draw it into
 * numbered template cells, and send purchases through FlowerLittleShopNetManager. Buying goods or
 * a partner's batch and restocking change the local player data before the answer and are reversed
 * on refusal, while buying a slot and hiring pay once the server agrees. Answers may come after a
 * tab is gone, so callbacks hold a Ref to it and test it before touching the screen. Refresh
 * events lead back to Open, which redraws the whole tab.
 */
#include "src/shop/little_shop/flower_little_shop_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/toggle.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/map/map_feedback.h"
#include "src/shop/little_shop/little_shop_requests.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"

namespace {
std::string LsText(const std::string& id) { return UIText::GetTextByConfigId(id); }
std::int64_t LsNow() { return ServerTime::Instance().ServerSecond(); }
// An empty path means the root itself. A null root, a missing child or a child without a label all
// give null, so callers test one result.
engine::ui::Label* LsLabel(engine::Object* root, const std::string& path) {
  engine::Object* o = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  return o ? o->GetComponent<engine::ui::Label>() : nullptr;
}
void LsShow(engine::Object* root, const std::string& path, bool shown) {
  if (engine::Object* o = root ? root->Find(path) : nullptr) o->SetActive(shown);
}
// "{0}" of a text filled with a value, the text as it stands when it has no place for one.
std::string LsFill(const std::string& id, const std::string& value) {
  // Only the first "{0}" is replaced, and 3 is its length: "{0} off" with "30%" becomes "30% off".
  std::string t = LsText(id);
  auto at = t.find("{0}");
  return at == std::string::npos ? t : t.replace(at, 3, value);
}
// Applies an entity to the local player data, without the flight.
void LsApply(const EntityData& e, bool addAnyWay) {
  EntityParam p;
  p.WithoutAnim();
  if (addAnyWay) p.AddAnyWay();
  p.ConsumeAnyWay();
  EntityManager::Instance().Do(e, p);
}
// The check is the same as in LsFits; the entity itself carries the direction, a price being
// something to consume and goods something to gain.
bool LsCanPay(const EntityData& e) { return EntityManager::Instance().Check(e, EntityParam()); }
bool LsFits(const EntityData& e) { return EntityManager::Instance().Check(e, EntityParam()); }
void LsOpenStore(int currency) {
  // The hook is optional; while nothing is installed in it, a player who is short of currency sees
  // no store.
  if (auto& open = DataHooks::Get().openRecharge) open(currency);
}
}  // namespace

// ---- FlowerLittleShopUI ----

void FlowerLittleShopUI::Open(SubUIType type) {
  // Each tab has its own window name, but both windows are driven by this class. The type travels
  // in the open parameters and OnOpen reads it back, so the name and the type must stay in step.
  const char* name = type == SubUIType::Shop ? "FlowerLittleShopUI" : "FlowerLittleShopHireUI";
  UIModule::Instance().GetWindow(name).SetPanelMode(PanelMode::PopUp, false, true).Open({type});
}

void FlowerLittleShopUI::Close() {
  // Either window may be the open one, so both names are tried; this lets callers such as the
  // partner's send-out close the shop without knowing which was used.
  for (const char* name : {"FlowerLittleShopUI", "FlowerLittleShopHireUI"})
    if (UIModule::Instance().IsOpen(name)) UIModule::Instance().CloseWindow(name);
}

// A tab missing from the template leaves its reference null, and OpenTab and HelpText then skip
// it.
void FlowerLittleShopUI::InitPanel() {
  UIBasePanel::InitPanel();
  if (engine::Object* o = object().Find("Bkgnd/BuyTab")) m_SubBuyUI = o->GetComponent<FlowerLittleShopSubBuyUI>();
  if (engine::Object* o = object().Find("Bkgnd/PartnerTab")) m_SubPartnerUI = o->GetComponent<FlowerLittleShopSubPartnerUI>();
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](FlowerLittleShopUI*) { FlowerLittleShopUI::Close(); });
  OnClick(this, object().Find("Bkgnd/HelpBtn"), [](FlowerLittleShopUI* w, engine::Object* btn) {
    // The text is asked for at the click, so it fits the tab that is open then. The notice goes
    // out even when there is no bubble to show the text.
    if (GlobalBubble::I) GlobalBubble::I->ShowHelpDialog(btn, w->HelpText());
    engine::Notices::Publish("FlowerLittleShopUI.Help");
  });
  SetLabelText(&object(), "Bkgnd/BuyTab/PartnerBtn/Label", LsText("flowerlittleshop_partner"));
  OnClick(this, object().Find("Bkgnd/BuyTab/PartnerBtn"),
          [](FlowerLittleShopUI*) { FlowerLittleShopUI::Open(SubUIType::Partner); });
}

void FlowerLittleShopUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  SubUIType type = SubUIType::Shop;
  if (!param.empty())
    if (const auto* t = std::any_cast<SubUIType>(&param[0])) type = *t;
  OpenTab(type);
}

// The other tab is closed before the wanted one opens. Both write the same title label on their
// parent, and HelpText takes the first open tab it finds, so the two should not be open together.
void FlowerLittleShopUI::OpenTab(SubUIType type) {
  FlowerLittleShopSubBuyUI* buy = m_SubBuyUI.get();
  FlowerLittleShopSubPartnerUI* partner = m_SubPartnerUI.get();
  if (type == SubUIType::Partner) {
    if (buy) buy->Close();
    if (partner) partner->Open();
  } else if (type == SubUIType::Shop) {
    if (partner) partner->Close();
    if (buy) buy->Open();
  }
}

std::string FlowerLittleShopUI::HelpText() const {
  if (const auto* b = m_SubBuyUI.get(); b && b->isOpen()) return LsText("lshop_des");
  if (const auto* p = m_SubPartnerUI.get(); p && p->isOpen()) return LsText("hire_txt_help");
  return {};
}

// ---- FlowerLittleShopSubBuyUI ----

FlowerLittleShopSubBuyUI::PageLayout FlowerLittleShopSubBuyUI::Layout(int page, int totalUnlock, int g, int dl, int fl,
                                                                      bool hasData) {
  PageLayout l;
  if (!hasData) return l;
  // Pages are counted from the unlocked slots, with one extra cell for each kind of lock that
  // still has slots left, however many those are. With a page size of 6, 5 unlocked slots and both
  // locks, n is 7 and lastPage is (7 + 5) / 6 = 2.
  const int n = totalUnlock + (dl > 0 ? 1 : 0) + (fl > 0 ? 1 : 0);
  l.lastPage = std::max(1, (n + CountPerPage - 1) / CountPerPage);
  l.first = CountPerPage * page - CountPerPage;
  // The end follows the goods really present, not the unlocked count, and is held at or above
  // first so that a page past the goods is empty rather than negative. With 5 goods, both locks
  // and 6 cells a page, page 2 has first 6 and end min(12, 7) = 7: one cell.
  l.end = std::max(l.first, std::min(CountPerPage * page, g + (dl > 0 ? 1 : 0) + (fl > 0 ? 1 : 0)));
  // The locks follow the goods, diamonds first: with 5 goods they stand at 5 and 6, and without a
  // diamond lock the friend lock moves up to 5. The value -1 matches no cell, as positions start
  // at 0.
  l.diamondLock = dl >= 1 ? g : -1;
  l.friendLock = fl >= 1 ? g + (dl > 0 ? 1 : 0) : -1;
  return l;
}

void FlowerLittleShopSubBuyUI::Awake() {
  // This listener lives from Awake to OnDestroy, so a network reset also clears the busy flag
  // while the tab is closed.
  Messenger::AddListener(DataStatusEvent::ResetNetworkStatus,
                         CallbackDelegate::Bind(this, &FlowerLittleShopSubBuyUI::OnResetNetworkStatus));
  OnClick(this, object().Find("Refresh"), [](FlowerLittleShopSubBuyUI* t) { t->Restock(); });
  OnClick(this, object().Find("Left"), [](FlowerLittleShopSubBuyUI* t) { t->PageLeft(); });
  OnClick(this, object().Find("Right"), [](FlowerLittleShopSubBuyUI* t) { t->PageRight(); });
}

void FlowerLittleShopSubBuyUI::OnEnable() {
  // Bound only while the tab is enabled: the handler calls Open, which activates the object, so a
  // closed tab that still listened would pop up at every data refresh.
  Messenger::AddListener(FlowerLittleShopEvent::RefreshShopData,
                         CallbackDelegate::Bind(this, &FlowerLittleShopSubBuyUI::OnRefreshShopData));
  m_CurrShowPage = 1;
}

void FlowerLittleShopSubBuyUI::OnDisable() {
  if (Messenger::HasEvent(FlowerLittleShopEvent::RefreshShopData))
    Messenger::RemoveListener(FlowerLittleShopEvent::RefreshShopData,
                              CallbackDelegate::Bind(this, &FlowerLittleShopSubBuyUI::OnRefreshShopData));
}

void FlowerLittleShopSubBuyUI::OnDestroy() {
  if (Messenger::HasEvent(DataStatusEvent::ResetNetworkStatus))
    Messenger::RemoveListener(DataStatusEvent::ResetNetworkStatus,
                              CallbackDelegate::Bind(this, &FlowerLittleShopSubBuyUI::OnResetNetworkStatus));
}

void FlowerLittleShopSubBuyUI::OnRefreshShopData(const std::string&, const Values&) { Open(); }

void FlowerLittleShopSubBuyUI::OnResetNetworkStatus(const std::string&, const Values&) {
  // A request cut off by the reset may get no answer to clear the flag; left set, it would make
  // Restock return at once from then on.
  m_IsUpdatingServerData = false;
  GameObjectExtends::SetButtonClickable(object().Find("Refresh"), true, true);
}

void FlowerLittleShopSubBuyUI::Update() {
  // The data pointer is null until the first Open. The remaining time is held at 0, so a late
  // refresh does not show a negative countdown.
  if (!m_ShopData) return;
  if (engine::ui::Label* cd = LsLabel(&object(), "Refresh/CD"))
    cd->SetText(TimeStringFormat::Format(int(std::max<std::int64_t>(0, m_ShopData->leftRefreshTime())), TimeStringFormat::Mode_Simple));
}

void FlowerLittleShopSubBuyUI::Open() {
  object().SetActive(true);
  // The pointer is taken from the proxy again at each opening. The goods list may change behind
  // it, which is why the click handlers check their positions again.
  m_ShopData = &FlowerLittleShopProxy::Instance().shopData();
  if (engine::ui::Label* title = LsLabel(object().transform().parent() ? &object().transform().parent()->object() : nullptr, "Title"))
    title->SetText(LsText("variety_title_store"));
  UpdateArrows();
  UpdateSlots();
  UpdateRefreshButton();
}

void FlowerLittleShopSubBuyUI::UpdateArrows() {
  const FlowerLittleShopData* d = m_ShopData;
  // The counts are asked for only when both the configuration and the server's data are there.
  // Otherwise Layout returns its default page and no lock or goods cell is placed.
  const bool data = d && d->config() && d->shopData();
  layout_ = Layout(m_CurrShowPage, data ? d->totalUnlockSlotCount() : 0, d ? int(d->goodsList().size()) : 0,
                   data ? d->leftDiamondUnlockSlotCount() : 0, data ? d->leftFriendUnlockSlotCount() : 0, data);
  GameObjectExtends::SetButtonClickable(object().Find("Left"), m_CurrShowPage > 1, true);
  GameObjectExtends::SetButtonClickable(object().Find("Right"), m_CurrShowPage < layout_.lastPage, true);
  if (engine::ui::Label* l = LsLabel(&object(), "Page")) l->SetText(std::to_string(m_CurrShowPage) + "/" + std::to_string(layout_.lastPage));
}

void FlowerLittleShopSubBuyUI::PageLeft() {
  m_CurrShowPage = std::max(1, m_CurrShowPage - 1);
  UpdateArrows();
  UpdateSlots();
  MapFeedback::Play(Sound::Sound_Button_ClickDefault);
}

void FlowerLittleShopSubBuyUI::PageRight() {
  // The limit is the lastPage of the previous UpdateArrows, so layout_ must have been computed
  // before the button is used; Open sees to that.
  m_CurrShowPage = std::min(layout_.lastPage, m_CurrShowPage + 1);
  UpdateArrows();
  UpdateSlots();
  MapFeedback::Play(Sound::Sound_Button_ClickDefault);
}

// Positions run over all pages, not within one. Locks are tested first, but they stand at or after
// the goods count and so hide no goods. A slot for which isLuckyWithoutRow holds is drawn as sold
// and gets no click.
FlowerLittleShopSubBuyUI::CellKind FlowerLittleShopSubBuyUI::KindAt(int position) const {
  const int g = m_ShopData ? int(m_ShopData->goodsList().size()) : 0;
  if (position == layout_.diamondLock) return CellKind::DiamondLock;
  if (position == layout_.friendLock) return CellKind::FriendLock;
  if (position >= 0 && position < g) {
    const FlowerLittleShopSlotData& s = m_ShopData->goodsList()[std::size_t(position)];
    return s.isSold() || s.isLuckyWithoutRow() ? CellKind::Sold : CellKind::Goods;
  }
  return CellKind::Empty;
}

void FlowerLittleShopSubBuyUI::UpdateSlots() {
  // The layout is computed again first, because the goods or the locks may have changed since the
  // last draw and both the cell range and KindAt depend on it.
  UpdateArrows();
  for (int k = 0; k < CountPerPage; ++k) {
    engine::Object* cell = object().Find("Grid/Slot" + std::to_string(k));
    if (!cell) continue;
    // Cell k of the page stands for position first + k: on a second page of 6 cells, Slot2 draws
    // position 8.
    const int position = layout_.first + k;
    const bool shown = position < layout_.end;
    cell->SetActive(shown);
    if (shown) DrawCell(cell, position, layout_);
  }
}

void FlowerLittleShopSubBuyUI::DrawCell(engine::Object* cell, int position, const PageLayout&) {
  // Cells are reused between pages, so all optional parts are hidden first; otherwise a lock or a
  // sold-out mark from the last page would stay on the new goods.
  for (const char* name : {"item", "price", "soldout", "off", "lock", "diamond_lock", "friend_lock"}) LsShow(cell, name, false);
  engine::Object* btn = cell->Find("btn_slot");
  const CellKind kind = KindAt(position);
  if (engine::ui::Sprite* bg = btn ? btn->GetComponent<engine::ui::Sprite>() : nullptr)
    bg->SetSpriteName(kind == CellKind::DiamondLock || kind == CellKind::FriendLock ? "trade_column_shelf2" : "trade_column_shelf");
  std::function<void(FlowerLittleShopSubBuyUI*)> click;
  if (kind == CellKind::Goods || kind == CellKind::Sold) {
    const FlowerLittleShopSlotData& s = m_ShopData->goodsList()[std::size_t(position)];
    LsShow(cell, "item", true);
    GameObjectExtends::RefreshItemIconUI(cell->Find("item"), s.itemDefId(), s.itemCount(), -1, "", false, false);
    LsShow(cell, "price", true);
    GameObjectExtends::RefreshItemIconUI(cell->Find("price"), s.costId(), s.costCount(), -1, "", false, false);
    if (kind == CellKind::Sold) {
      LsShow(cell, "soldout", true);
      if (engine::ui::Label* l = LsLabel(cell, "soldout")) l->SetText(LsText("flowerShop_txt_soldOut"));
    } else {
      if (s.discount() > 0) {
        LsShow(cell, "off", true);
        // Rounding keeps a product just under a whole number from losing a percent: a discount of
        // 0.3 gives "30%" even if the multiplication lands slightly below 30.
        if (engine::ui::Label* l = LsLabel(cell, "off"))
          l->SetText(LsFill("flowerShop_txt_saleOff", std::to_string(std::lround(s.discount() * 100)) + "%"));
      }
      // The handler keeps the position rather than a reference to the slot, since the list can be
      // replaced before the click; BuyGoods checks the range again.
      click = [position](FlowerLittleShopSubBuyUI* t) { t->BuyGoods(position); };
    }
  } else if (kind == CellKind::DiamondLock) {
    LsShow(cell, "diamond_lock", true);
    const int price = m_ShopData->currentDiamondCountForUnlock().value_or(0);
    if (engine::ui::Label* l = LsLabel(cell, "diamond_lock/Label")) l->SetText(std::to_string(price));
    // The price on the label is the one passed on, so the player is asked for the amount that was
    // shown.
    click = [price](FlowerLittleShopSubBuyUI* t) { t->BuySlot(price); };
  } else if (kind == CellKind::FriendLock) {
    LsShow(cell, "friend_lock", true);
    if (engine::ui::Label* l = LsLabel(cell, "friend_lock/Label"))
      l->SetText(LsFill("flowerShop_txt_need", std::to_string(m_ShopData->leftNeedFriendCountForUnlock())));
  }
  // A sold, friend-locked or empty cell has no action, and the listener it had on an earlier page
  // must be cleared or it would still buy that page's position.
  if (btn) {
    if (click) OnClick(this, btn, click);
    else engine::ui::EventListener::Get(btn)->onClick.Clear();
  }
  GameObjectExtends::SetButtonClickable(cell, !m_IsUpdatingServerData, true);
}

// Buys at once on the local side: send the request, take the price, add the goods, mark the slot
// sold and redraw. The refusal handler reverses these steps. A price the player can't pay opens
// the store for that currency and sends nothing.
void FlowerLittleShopSubBuyUI::BuyGoods(int position) {
  if (!m_ShopData || position < 0 || position >= int(m_ShopData->goodsList().size())) return;
  FlowerLittleShopSlotData& slot = m_ShopData->goodsList()[std::size_t(position)];
  auto cost = slot.cost();
  auto item = slot.item();
  if (!cost || !item || slot.isSold()) return;
  if (!LsCanPay(*cost)) {
    LsOpenStore(cost->itemDefId);
    return;
  }
  // Goods that don't fit stop the purchase without a message, except for a diamond price, where
  // the check is skipped and the goods are added with AddAnyWay.
  if (cost->itemDefId != DiamondId && !LsFits(*item)) return;
  // Price and goods are copied and the slot's record is shared, so the refusal handler can undo
  // this very purchase even if the shop's list has been replaced meanwhile.
  const EntityData price = *cost, goods = *item;
  std::shared_ptr<Vo::FlowerItemList> record = slot.slotData();
  engine::Ref<FlowerLittleShopSubBuyUI> self(this);
  FlowerLittleShopNetManager::Instance().SendBuyItem(slot.index(), nullptr, [self, price, goods, record](FailResponse& f) {
    // The server refused: the price comes back and the goods go; the slot is for sale again
    // unless the server says it is sold already.
    LsApply(ReverseEntity(price), true);
    LsApply(ReverseEntity(goods), false);
    // With code 22523 the record keeps its sold status and the failure is marked as handled, yet
    // price and goods are still reversed above.
    if (record && f.code != 22523) record->status = 0;
    if (f.code == 22523) f.handle = true;
    if (FlowerLittleShopSubBuyUI* t = self.get(); t && t->isOpen()) t->UpdateSlots();
  });
  LsApply(price, false);
  LsApply(goods, true);
  slot.SoldOut();
  UpdateSlots();
}

void FlowerLittleShopSubBuyUI::BuySlot(int price) {
  const EntityData diamonds = EntityBehaviourUtil::GenerateDiamondEntity(price, EntityBehaviourType::Consume);
  // Affordability is tested before the request, but the diamonds are taken in the success
  // callback, so a refusal has nothing to give back.
  if (!LsCanPay(diamonds)) {
    LsOpenStore(DiamondId);
    return;
  }
  SetUpdatingServerData(true);
  engine::Ref<FlowerLittleShopSubBuyUI> self(this);
  FlowerLittleShopNetManager::Instance().SendBuyCounter(
      [self, diamonds](FlowerLittleShopData&) {
        // The payment comes before the test of the tab: the slot has been bought even if the
        // window was closed in the meantime.
        LsApply(diamonds, false);
        if (FlowerLittleShopSubBuyUI* t = self.get()) {
          t->SetUpdatingServerData(false);
          t->UpdateArrows();
        }
      },
      [self](FailResponse& f) {
        if (FlowerLittleShopSubBuyUI* t = self.get()) t->SetUpdatingServerData(false);
        if (f.code == 22521) f.handle = true;
      });
}

void FlowerLittleShopSubBuyUI::Restock() {
  // The busy flag keeps a second tap from sending, and paying for, another restock while the first
  // is under way.
  if (!m_ShopData || m_IsUpdatingServerData) return;
  const EntityData diamonds = EntityBehaviourUtil::GenerateDiamondEntity(m_ShopData->refreshCost(), EntityBehaviourType::Consume);
  EntityParam check;
  check.CanNotExceedLimitOnce();
  if (!EntityManager::Instance().Check(diamonds, check)) {
    LsOpenStore(DiamondId);
    return;
  }
  SetUpdatingServerData(true);
  engine::Ref<FlowerLittleShopSubBuyUI> self(this);
  FlowerLittleShopNetManager::Instance().SendFlushCounter(
      [self](FlowerLittleShopData&) {
        if (FlowerLittleShopSubBuyUI* t = self.get()) {
          // The page is set before the flag is cleared, because SetUpdatingServerData redraws the
          // cells and would otherwise draw the old page of the new stock.
          t->m_CurrShowPage = 1;
          t->SetUpdatingServerData(false);
          t->UpdateArrows();
          t->UpdateRefreshButton();
        }
      },
      [self, diamonds](int, const std::string&) {
        // The refused restock gives its diamonds back.
        LsApply(ReverseEntity(diamonds), true);
        if (FlowerLittleShopSubBuyUI* t = self.get()) t->SetUpdatingServerData(false);
      });
  // The diamonds leave at once, without waiting for the answer; the refusal handler above is the
  // counterpart and must reverse the same entity.
  LsApply(diamonds, false);
}

void FlowerLittleShopSubBuyUI::SetUpdatingServerData(bool enable) {
  // The flag is set before the redraw, since DrawCell reads it to decide whether cells can be
  // clicked. Every start with true needs a matching false on both success and failure.
  m_IsUpdatingServerData = enable;
  UpdateSlots();
  GameObjectExtends::SetButtonClickable(object().Find("Refresh"), !enable, true);
}

void FlowerLittleShopSubBuyUI::UpdateRefreshButton() {
  if (engine::ui::Label* l = LsLabel(&object(), "Refresh/Label")) l->SetText(LsText("flowerlittleshop_button_refresh"));
  if (engine::ui::Label* l = LsLabel(&object(), "Refresh/Cost")) l->SetText(std::to_string(m_ShopData ? m_ShopData->refreshCost() : 0));
  // Filling the countdown here saves waiting for the next frame's Update.
  Update();
}

// ---- FlowerLittleShopSubPartnerUI ----

std::string FlowerLittleShopSubPartnerUI::npcImage;

// The argument is the row's index from 0, so row 0 and rows from 4 on take the default icon.
std::string FlowerLittleShopSubPartnerUI::HireIcon(int p) {
  switch (p) {
    case 1: return "Hire_icon_Contract_D3";
    case 2: return "Hire_icon_Contract_D7";
    case 3: return "Hire_icon_Contract_D30";
    default: return "Hire_icon_Contract_D1";
  }
}

// Gives the struck-through price by scaling the first offer's rate to this offer's time. If the
// first costs 9 for a time of 10, the rate is (9 + 1) / 10 = 1, and an offer with time 70 shows
// 70. The index must lie within offers; a first time of 0 leaves the rate at 1.
int FlowerLittleShopSubPartnerUI::BeforePrice(const std::vector<FlowerLittleShopPartnerData::BuyData>& offers, int index) {
  float rate = 1;
  if (!offers.empty() && offers[0].time != 0) rate = float(offers[0].cost + 1) / float(offers[0].time);
  return int(float(offers[std::size_t(index)].time) * rate);
}

void FlowerLittleShopSubPartnerUI::Awake() {
  OnClick(this, object().Find("Start/Btn"), [](FlowerLittleShopSubPartnerUI* t) { t->SendOut(); });
}

void FlowerLittleShopSubPartnerUI::OnEnable() {
  // As in the shop tab, the handler reopens the tab, so it is bound only while the tab is enabled.
  Messenger::AddListener(FlowerLittleShopEvent::RefreshPartnerData,
                         CallbackDelegate::Bind(this, &FlowerLittleShopSubPartnerUI::OnRefreshPartnerData));
}

void FlowerLittleShopSubPartnerUI::OnDisable() {
  if (Messenger::HasEvent(FlowerLittleShopEvent::RefreshPartnerData))
    Messenger::RemoveListener(FlowerLittleShopEvent::RefreshPartnerData,
                              CallbackDelegate::Bind(this, &FlowerLittleShopSubPartnerUI::OnRefreshPartnerData));
}

void FlowerLittleShopSubPartnerUI::OnRefreshPartnerData(const std::string&, const Values&) { Open(); }

void FlowerLittleShopSubPartnerUI::Open() {
  object().SetActive(true);
  m_PartnerData = &FlowerLittleShopProxy::Instance().partnerData();
  if (engine::ui::Label* title = LsLabel(object().transform().parent() ? &object().transform().parent()->object() : nullptr, "Title"))
    title->SetText(LsText("variety_npcName"));
  UpdatePartner();
  UpdateUI();
}

void FlowerLittleShopSubPartnerUI::UpdatePartner() {
  engine::Object* pic = object().Find("Picture");
  auto* sprite = pic ? pic->GetComponent<engine::ui::Sprite>() : nullptr;
  if (!sprite || !m_PartnerData) return;
  const std::string name = m_PartnerData->spriteName();
  // The picture's name goes into an asset name: only a plain name is taken.
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!plain) {
    if (!name.empty()) engine::Log::Warning("partner picture \"" + name + "\" refused: not a plain name");
    return;
  }
  // The name is stored in a static shared by all instances, and a refused or empty name leaves
  // both it and the picture as they were.
  npcImage = name;
  sprite->SetSpriteName(name);
}

// Brings every group back to hidden and stops both countdowns. UpdateUI starts with this, so a
// state turns on just its own groups and a timer of the former state can't fire into the new one.
void FlowerLittleShopSubPartnerUI::ResetUI() {
  for (const char* name : {"BigTip", "SmallTip", "CD", "Start", "Items", "Costs", "RemainCD"}) LsShow(&object(), name, false);
  m_CDRefreshCallback = nullptr;
  m_UpdateRemaingCD = false;
}

void FlowerLittleShopSubPartnerUI::EnableBigOrSmallTip(bool big) {
  const std::string group = big ? "BigTip" : "SmallTip";
  LsShow(&object(), group, true);
  // The partner data is used here without a test, so callers must have checked it, as UpdateUI
  // does. The configuration may be missing, and the name is then empty.
  const auto& cfg = m_PartnerData->npcConfigData;
  if (engine::ui::Label* l = LsLabel(&object(), group + "/Name")) l->SetText(cfg ? LsText(cfg->npcName) : std::string());
  if (engine::ui::Label* l = LsLabel(&object(), group + "/Tip")) l->SetText(m_PartnerData->GetCurrentDialogue());
}

// Draws the tab from the partner's state. The goods rows depend on canAccept and the remaining
// time on canUse, not on the state, so they can appear beside the group the state turns on.
void FlowerLittleShopSubPartnerUI::UpdateUI() {
  ResetUI();
  if (!m_PartnerData) return;
  using S = FlowerLittleShopPartnerData::PartnerState;
  const S state = m_PartnerData->currentState();
  const bool waiting = m_PartnerData->canAccept();
  engine::Object* start = object().Find("Start");
  auto startGroup = [&] {
    // While goods wait to be accepted the Start group stays hidden, so the partner can't be sent
    // out again before they are dealt with.
    if (waiting) return;
    LsShow(&object(), "Start", true);
    GameObjectExtends::SetButtonClickable(start, !m_PartnerData->isWaitPartner, true);
  };
  if (state == S::Trial) {
    EnableBigOrSmallTip(waiting);
    if (engine::ui::Label* l = LsLabel(&object(), "Start/Btn/Label")) l->SetText(LsText("darro_button_start"));
    startGroup();
  } else if (state == S::Active) {
    EnableBigOrSmallTip(waiting);
    if (engine::ui::Label* l = LsLabel(&object(), "Start/Btn/Label")) l->SetText(LsText("darro_button_go"));
    startGroup();
  } else if (state == S::CD) {
    EnableBigOrSmallTip(false);
    LsShow(&object(), "CD", true);
    engine::Ref<FlowerLittleShopSubPartnerUI> self(this);
    // Update polls this each frame. The largest int stands for "not over yet", so a missing tab
    // doesn't count as a finished cooldown.
    m_CDRefreshCallback = [self] {
      FlowerLittleShopSubPartnerUI* t = self.get();
      return t ? t->UpdateCD() : 2147483647;
    };
    UpdateCD();
  } else if (state == S::Inactive) {
    EnableBigOrSmallTip(true);
    UpdateCosts();
  }
  if (m_PartnerData->canUse()) {
    LsShow(&object(), "RemainCD", true);
    m_UpdateRemaingCD = true;
    UpdateRemainCD();
  }
  if (waiting) UpdateItems();
  // The state is announced after the redraw, so listeners elsewhere, if there are any, learn of
  // the change whichever path led here.
  if (Messenger::HasEvent(FlowerLittleShopEvent::RefreshPartnerState))
    Messenger::Broadcast(FlowerLittleShopEvent::RefreshPartnerState, Values{state});
}

int FlowerLittleShopSubPartnerUI::UpdateCD() {
  engine::ui::Label* l = LsLabel(&object(), "CD/Label");
  if (!l || !m_PartnerData) return 2147483647;
  // Both values are server seconds: with partnerCd 1000 and a server time of 940, 60 seconds are
  // left. The countdown passes through 0 and Update acts when it reaches -1.
  const int left = int(m_PartnerData->partnerCd() - LsNow());
  l->SetText(LsText("flowerlittleshop_cdtime") + TimeStringFormat::Format(left, TimeStringFormat::Mode_Simple));
  return left;
}

void FlowerLittleShopSubPartnerUI::UpdateRemainCD() {
  engine::ui::Label* l = LsLabel(&object(), "RemainCD/Label");
  if (!l || !m_PartnerData) return;
  const int left = int(m_PartnerData->expiredTime() - LsNow());
  l->SetText(LsText(m_PartnerData->isFreeMode() ? "flowerlittleshop_trialtime" : "flowerlittleshop_remaintime") + "\n" +
             TimeStringFormat::Format(left, TimeStringFormat::Mode_Simple));
  // When the time is up and no goods wait, the tab is reopened to show its new state. With goods
  // still waiting only the timer is put away, so the rows stay for the player to buy.
  if (left > 0) return;
  if (!m_PartnerData->canAccept()) {
    Open();
  } else {
    LsShow(&object(), "RemainCD", false);
    m_UpdateRemaingCD = false;
  }
}

void FlowerLittleShopSubPartnerUI::Update() {
  // UpdateUI replaces or clears the callback, which is possible here because the call has already
  // returned when the body runs.
  if (m_CDRefreshCallback && m_CDRefreshCallback() < 0) {
    UpdatePartner();
    UpdateUI();
  }
  if (m_UpdateRemaingCD) UpdateRemainCD();
}

void FlowerLittleShopSubPartnerUI::UpdateCosts() {
  // Offers give way to waiting goods, so the two groups don't share the screen.
  if (!m_PartnerData || m_PartnerData->canAccept()) return;
  LsShow(&object(), "Costs", true);
  const auto& offers = m_PartnerData->listBuyData();
  // The template sets the number of rows: the loop ends at the first missing name, and offers
  // beyond it are not drawn. Rows without an offer are hidden, so a shorter list leaves no old
  // prices.
  for (int p = 0;; ++p) {
    engine::Object* row = object().Find("Costs/Row" + std::to_string(p));
    if (!row) break;
    const bool shown = p < int(offers.size());
    row->SetActive(shown);
    if (!shown) continue;
    const auto& o = offers[std::size_t(p)];
    const bool discount = o.discount > 0;
    LsShow(row, "discount", discount);
    if (engine::ui::Label* l = LsLabel(row, "discount/lb_discount"))
      l->SetText(LsFill("flowerShop_txt_saleOff", std::to_string(int(std::lround(o.discount * 100))) + "%"));
    if (engine::ui::Label* l = LsLabel(row, "lb_time"))
      l->SetText(LsFill(o.dayTime() > 1 ? "floatlittleshop_daytimeS" : "floatlittleshop_daytime", std::to_string(o.dayTime())));
    if (engine::Object* icon = row->Find("sprite_hire_icon"))
      if (auto* s = icon->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(HireIcon(p));
    GameObjectExtends::RefreshItemIconUI(row->Find("cost/now"), o.costDefId(), o.cost, -1, "", false, false);
    LsShow(row, "cost/before", discount);
    // BeforePrice runs only for a discounted row, and p is below the number of offers here, as it
    // requires.
    if (discount) GameObjectExtends::RefreshItemIconUI(row->Find("cost/before"), o.costDefId(), BeforePrice(offers, p), -1, "", false, false);
    if (engine::ui::Label* l = LsLabel(row, "btn_cost/Label")) l->SetText(LsText("flowerlittleshop_hire"));
    OnClick(this, row->Find("btn_cost"), [p](FlowerLittleShopSubPartnerUI* t) { t->Hire(p); });
  }
}

void FlowerLittleShopSubPartnerUI::UpdateItems() {
  LsShow(&object(), "Items", true);
  const auto& batches = m_PartnerData->goodsList();
  // Rows are found as in UpdateCosts, up to the first missing name, and they are reused, so a sold
  // batch must also lose its click.
  for (int k = 0;; ++k) {
    engine::Object* row = object().Find("Items/Row" + std::to_string(k));
    if (!row) break;
    const bool shown = k < int(batches.size());
    row->SetActive(shown);
    if (!shown) continue;
    const auto& b = batches[std::size_t(k)];
    LsShow(row, "mark", b.isSold());
    GameObjectExtends::RefreshItemIconUI(row->Find("item"), b.itemDefId(), b.itemCount(), -1, "", false, false);
    LsShow(row, "cost", !b.isSold());
    if (!b.isSold()) GameObjectExtends::RefreshItemIconUI(row->Find("cost"), b.costId(), b.costCount(), -1, "", false, false);
    if (b.isSold()) engine::ui::EventListener::Get(row)->onClick.Clear();
    else OnClick(this, row, [k](FlowerLittleShopSubPartnerUI* t) { t->BuyBatch(k); });
  }
}

void FlowerLittleShopSubPartnerUI::Hire(int option) {
  if (!m_PartnerData || option < 0 || option >= int(m_PartnerData->listBuyData().size())) return;
  // The offer is copied because the answer comes later, when the partner's list may hold other
  // offers.
  const auto offer = m_PartnerData->listBuyData()[std::size_t(option)];
  const EntityData cost = offer.costData();
  if (!LsCanPay(cost)) {
    // Only this currency has the store opened for it; for another the player gets a message
    // instead.
    if (offer.costDefId() == 10000001) LsOpenStore(10000001);
    else MapFeedback::Toast("common_coupon_notenough");
    return;
  }
  engine::Ref<FlowerLittleShopSubPartnerUI> self(this);
  FlowerLittleShopNetManager::Instance().SendEmployPartnerTime(
      offer.time, offer.costDefId() == 10000001 ? 1 : 0,
      [self, offer, cost] {
        LsApply(cost, false);
        // The partner data comes from the proxy rather than the tab, so the payment and the new
        // expiry are applied even when the window has closed.
        FlowerLittleShopPartnerData& partner = FlowerLittleShopProxy::Instance().partnerData();
        partner.ResetExpiredTime(offer.time, 1);
        if (FlowerLittleShopSubPartnerUI* t = self.get(); t && t->isOpen()) t->Open();
        // Open announces the state through UpdateUI, but only if the tab is still open; this call
        // reaches listeners when it is not.
        if (Messenger::HasEvent(FlowerLittleShopEvent::RefreshPartnerState))
          Messenger::Broadcast(FlowerLittleShopEvent::RefreshPartnerState, Values{partner.currentState()});
      },
      nullptr);
}

// Works like BuyGoods, with the purchase applied at once and undone on refusal, and with one more
// thing to undo: buying the last waiting batch starts the partner's cooldown.
void FlowerLittleShopSubPartnerUI::BuyBatch(int index) {
  if (!m_PartnerData || index < 0 || index >= int(m_PartnerData->goodsList().size())) return;
  FlowerLittleShopPartnerSlotData& batch = m_PartnerData->goodsList()[std::size_t(index)];
  auto cost = batch.cost();
  auto item = batch.item();
  if (!cost || !item || batch.isSold()) return;
  if (!LsCanPay(*cost)) {
    if (cost->itemDefId == 11000001 || cost->itemDefId == 10000001) LsOpenStore(cost->itemDefId);
    return;
  }
  if (cost->itemDefId != 10000001 && !LsFits(*item)) return;
  const EntityData price = *cost, goods = *item;
  // The old cooldown is read before the purchase can reset it, as the refusal handler has to put
  // this value back.
  const int cdBefore = m_PartnerData->partnerCd();
  engine::Ref<FlowerLittleShopSubPartnerUI> self(this);
  FlowerLittleShopNetManager::Instance().SendGetPartnerItem(index, nullptr, [self, price, goods, index, cdBefore](int, const std::string&) {
    // The server refused: the price comes back, the goods go, the batch waits again and a
    // cooldown the purchase started is called off.
    LsApply(ReverseEntity(price), true);
    LsApply(ReverseEntity(goods), false);
    FlowerLittleShopPartnerData& partner = FlowerLittleShopProxy::Instance().partnerData();
    // The list may have been replaced by a shorter one before the answer, so the index is tested
    // again.
    if (index < int(partner.goodsList().size())) partner.goodsList()[std::size_t(index)].Unsold();
    partner.RestoreCDTime(cdBefore);
    if (FlowerLittleShopSubPartnerUI* t = self.get(); t && t->isOpen()) t->Open();
  });
  LsApply(price, false);
  LsApply(goods, true);
  batch.SoldOut();
  // This is asked after SoldOut, so the batch just bought counts as gone. Once nothing is left to
  // accept, the cooldown starts and the whole tab changes; until then redrawing the rows is
  // enough.
  if (!m_PartnerData->canAccept()) {
    m_PartnerData->ResetCDTime();
    Open();
  } else {
    UpdateItems();
  }
}

// Opens the picker with the partner's valid items and the number to choose. The picks come back
// through the callback to OnGoodsPicked, which does the sending; nothing is sent here.
void FlowerLittleShopSubPartnerUI::SendOut() {
  if (!m_PartnerData) return;
  FlowerLittleShopSelectItemUI::OpenParam p;
  p.needCount = NeedCount;
  p.base.title = LsText("common_button_buy");
  p.base.listItems = m_PartnerData->GetValidItems();
  p.base.onlySpecifyItemList = true;
  engine::Ref<FlowerLittleShopSubPartnerUI> self(this);
  // The picker may outlive this tab, so the tab is looked up again when the picks arrive.
  p.flowerLittleShopSelectCallback = [self](const std::vector<std::pair<int, int>>& picks) {
    if (FlowerLittleShopSubPartnerUI* t = self.get()) t->OnGoodsPicked(picks);
  };
  FlowerLittleShopSelectItemUI::Open(std::move(p));
}

void FlowerLittleShopSubPartnerUI::OnGoodsPicked(const std::vector<std::pair<int, int>>& picks) {
  if (int(picks.size()) != NeedCount) {
    MapFeedback::Toast("flowerlittleshop_mustthreekindsgoods", "1");
    return;
  }
  FlowerLittleShopPartnerData& partner = FlowerLittleShopProxy::Instance().partnerData();
  // The flag lives in the shared partner data, so a redraw by UpdateUI also keeps Start disabled.
  // Both answers must clear it, or the partner could not be sent again.
  partner.isWaitPartner = true;
  GameObjectExtends::SetButtonClickable(object().Find("Start"), false, true);
  // The request is padded up to MaxCount by repeating the last pick: if MaxCount were 5, picks 7,
  // 8, 9 would go out as 7, 8, 9, 9, 9. The counts in the pairs are not used.
  std::vector<int> ids;
  for (const auto& [id, count] : picks) ids.push_back(id);
  while (!ids.empty() && int(ids.size()) < MaxCount) ids.push_back(ids.back());
  FlowerLittleShopSelectItemUI::Close();
  engine::Ref<FlowerLittleShopSubPartnerUI> self(this);
  FlowerLittleShopNetManager::Instance().SendPartner(
      ids,
      [] {
        FlowerLittleShopUI::Close();
        FlowerLittleShopPartnerData& p = FlowerLittleShopProxy::Instance().partnerData();
        // The flags change before the broadcast, so listeners that read the partner data see the
        // new values.
        p.isExiting = true;
        p.isWaitPartner = false;
        if (Messenger::HasEvent(FlowerLittleShopEvent::RefreshPartnerState))
          Messenger::Broadcast(FlowerLittleShopEvent::RefreshPartnerState, Values{p.currentState()});
      },
      [self](FailResponse&) {
        FlowerLittleShopProxy::Instance().partnerData().isWaitPartner = false;
        if (FlowerLittleShopSubPartnerUI* t = self.get()) GameObjectExtends::SetButtonClickable(t->object().Find("Start"), true, true);
      });
}

// ---- FlowerLittleShopSelectItemUI ----

void FlowerLittleShopSelectItemUI::Open(OpenParam param) {
  UIModule::Instance().GetWindow("FlowerLittleShopSelectItemUI").SetPanelMode(PanelMode::Cover, false, true).Open({std::move(param)});
}

void FlowerLittleShopSelectItemUI::Close() {
  if (UIModule::Instance().IsOpen("FlowerLittleShopSelectItemUI")) UIModule::Instance().CloseWindow("FlowerLittleShopSelectItemUI");
}

void FlowerLittleShopSelectItemUI::InitPanel() {
  SelectDepotItemUI::InitPanel();
  OnClick(this, object().Find("Bkgnd/Start"), [](FlowerLittleShopSelectItemUI* w) { w->Confirm(); });
  OnClick(this, object().Find("Bkgnd/CloseBtn"), [](FlowerLittleShopSelectItemUI*) { FlowerLittleShopSelectItemUI::Close(); });
}

void FlowerLittleShopSelectItemUI::OnOpen(const Values& param) {
  Values base;
  if (!param.empty())
    if (const auto* p = std::any_cast<OpenParam>(&param[0])) {
      // Without an OpenParam the callback and the number from the previous opening stay in force.
      m_FlowerLittleShopSelectCallback = p->flowerLittleShopSelectCallback;
      m_NeedCount = p->needCount;
      // The base class gets its own part of the parameters, not the wrapper it knows nothing
      // about.
      base.push_back(p->base);
    }
  m_ListItems.clear();
  SelectDepotItemUI::OnOpen(base);
  if (engine::ui::Label* l = LsLabel(&object(), "Bkgnd/Tip")) l->SetText(LsFill("flowerlittleshop_mustthreekindsgoods", std::to_string(m_NeedCount)));
  if (engine::ui::Label* l = LsLabel(&object(), "Bkgnd/Start/Label")) l->SetText(LsText("common_button_buy"));
  // Cleared a second time so the window starts without picks, whatever the base class selected
  // while it opened; UpdateConfirm then sets the button from the empty list.
  m_ListItems.clear();
  UpdateConfirm();
}

// Cells can be drawn again for other items, so a pick is matched by item id and its toggle, cell
// and index are pointed at the cell that shows it now. Otherwise unpicking would switch off the
// mark on the wrong item.
void FlowerLittleShopSelectItemUI::_OnUpdateItem(engine::Object* cell, ItemInfo* item, int index) {
  SelectDepotItemUI::_OnUpdateItem(cell, item, index);
  if (!cell) return;
  // Every third cell carries the background, at indexes 0, 3, 6 and so on.
  LsShow(cell, "background", index % 3 == 0);
  engine::Object* toggle = cell->Find("toggle");
  const int id = item ? item->itemDefId : -1;
  bool picked = false;
  for (SelectItem& s : m_ListItems)
    if (s.itemDefId == id) {
      picked = true;
      s.toggle = toggle;
      s.goItem = cell;
      s.index = index;
    }
  if (toggle) toggle->SetActive(picked);
}

void FlowerLittleShopSelectItemUI::_OnShowSelectedItem(const SelectItemData&, int index) {
  const SelectItemData& tapped = data.m_SelectedItem;
  if (!tapped.goItem) {
    for (SelectItem& s : m_ListItems)
      if (engine::Object* t = s.toggle.get()) t->SetActive(false);
    m_ListItems.clear();
    return;
  }
  // A second tap on a picked item takes it out again, so no id can stand twice in the list.
  auto it = std::find_if(m_ListItems.begin(), m_ListItems.end(), [&](const SelectItem& s) { return s.itemDefId == tapped.itemDefId; });
  if (it != m_ListItems.end()) {
    if (engine::Object* t = it->toggle.get()) t->SetActive(false);
    m_ListItems.erase(it);
  } else {
    // When the list is full the oldest pick makes room: with 3 needed and A, B, C picked, tapping
    // D leaves B, C, D. The test for an empty list protects front() when the needed number is 0.
    if (int(m_ListItems.size()) >= m_NeedCount && !m_ListItems.empty()) {
      if (engine::Object* t = m_ListItems.front().toggle.get()) t->SetActive(false);
      m_ListItems.erase(m_ListItems.begin());
    }
    engine::Object* toggle = tapped.goItem->Find("toggle");
    m_ListItems.push_back(SelectItem{toggle, tapped.itemDefId, tapped.goItem, index});
    if (toggle) toggle->SetActive(true);
  }
  UpdateConfirm();
}

void FlowerLittleShopSelectItemUI::UpdateConfirm() {
  // The button asks for exactly the needed number, the same condition OnGoodsPicked tests again.
  GameObjectExtends::SetButtonClickable(object().Find("Bkgnd/Start"), int(m_ListItems.size()) == m_NeedCount, true);
}

void FlowerLittleShopSelectItemUI::Confirm() {
  if (!m_FlowerLittleShopSelectCallback) return;
  std::vector<std::pair<int, int>> picks;
  // The count is passed as 0 because the receiver reads only the ids. The window stays open here;
  // OnGoodsPicked closes it once it accepts the picks.
  for (const SelectItem& s : m_ListItems) picks.emplace_back(s.itemDefId, 0);
  m_FlowerLittleShopSelectCallback(picks);
}

void InstallFlowerLittleShopWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // The first name stands for the whole set, so a repeated call returns before registering
  // anything twice.
  if (r.Find("FlowerLittleShopUI")) return;
  // The registered strings are the names by which templates refer to these classes and members, so
  // renaming a member in the code must leave its string alone.
  r.Register<FlowerLittleShopUI>("FlowerLittleShopUI").Member("CloseListeners", &FlowerLittleShopUI::CloseListeners);
  r.Register<FlowerLittleShopSubBuyUI>("FlowerLittleShopSubBuyUI");
  r.Register<FlowerLittleShopSubPartnerUI>("FlowerLittleShopSubPartnerUI");
  r.Register<FlowerLittleShopSelectItemUI>("FlowerLittleShopSelectItemUI")
      .Member("CloseListeners", &FlowerLittleShopSelectItemUI::CloseListeners)
      .Member("m_LBTitle", &FlowerLittleShopSelectItemUI::m_LBTitle)
      .Member("m_LBStorageEmpty", &FlowerLittleShopSelectItemUI::m_LBStorageEmpty)
      .Member("m_GridTabs", &FlowerLittleShopSelectItemUI::m_GridTabs)
      .Member("m_GridItems", &FlowerLittleShopSelectItemUI::m_GridItems)
      .Member("m_SVItems", &FlowerLittleShopSelectItemUI::m_SVItems)
      .Field<std::string>("m_GridTabsTemplate",
                          [](FlowerLittleShopSelectItemUI& w, std::string path) { w.SetCellTemplate(w.m_GridTabsTemplate, path); })
      .Field<std::string>("m_GridItemsTemplate",
                          [](FlowerLittleShopSelectItemUI& w, std::string path) { w.SetCellTemplate(w.m_GridItemsTemplate, path); })
      .Copy(&SelectDepotItemUI::CopyCellTemplates);
}
