/*
 * Draws a timed shelf of goods, sells from it and resets it for a price. Show and an ended
 * countdown both lead to RefreshShop, which redraws a shelf with time left or drops it and fetches
 * another. The shelf in m_ShopInfo is the shared state: it is null while a fetch is under way, and
 * the drawing methods treat null as an empty shop. A click on a good goes through OnBuy to the
 * purchase window and from there to ConfirmPurchase. A purchase takes its price at once and gives
 * it back on refusal, whereas a reset takes its price only after success.
 */
#include "src/guild/coc_shop_ui.h"

#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_view_util.h"
#include "src/guild/purchase_items_ui.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/item_cells.h"
#include "src/ui/window/panel_clicks.h"

namespace {

// Colour markup around the price's count, used for a good that is not sold out and cannot be paid
// for.
constexpr const char* kShopRed = "[FF0000]{0}[-]";

bool ShopAffordable(const EntityData& cost) {
  EntityParam param;
  param.WithoutAnim();
  return EntityManager::Instance().CheckCode({&cost}, param) == 0;
}

// Gives a price back as a gain of the same currency, without animation.
void ShopRefund(const EntityData& price) {
  // The price's own id stands for a cost, so a new id is built from the same module and item with
  // the Gain behaviour; running the price itself again would take it twice.
  EntityData gain(EntityBehaviourUtil::GenerateEntityId(EntityBehaviourType::Gain, price.moduleType, price.itemDefId),
                  price.count());
  EntityParam param;
  param.WithoutAnim();
  EntityManager::Instance().Do(gain, param);
}

}  // namespace

void COCShopUI::Awake() {
  OnClick(this, object().Find("BtnRefresh"), [](COCShopUI* s) { s->OnReset(); });
}

void COCShopUI::Show() {
  object().SetActive(true);
  m_CanReset = true;
  RefreshShop();
}

void COCShopUI::RecalcDepth(int baseDepth) {
  if (engine::Object* o = object().Find("Goods/Scroll"))
    if (auto* p = o->GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth + 1);
}

// A shelf with time left is redrawn without a request, so opening the shop repeatedly does not
// fetch each time.
void COCShopUI::RefreshShop() {
  if (m_ShopInfo && m_ShopInfo->leftRefreshTime() > 0) {
    RefreshAll();
    return;
  }
  // Dropped before the redraw, so the old goods and the reset button cannot be used while the
  // answer is awaited.
  m_ShopInfo.reset();
  RefreshAll();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCShopUI> self(this);
  COCNetHelper::Instance().SendGetCocRandomShopList([self, alive](COCNetStatus status, RandomShopInfoPtr shelf) {
    COCShopUI* s = self.get();
    // An answer that finds the shop hidden is discarded. The shelf then stays null, so the next
    // Show fetches again.
    if (!s || alive.expired() || !s->IsShowing()) return;
    if (status == COCNetStatus::Success) {
      s->m_ShopInfo = std::move(shelf);
      s->RefreshAll();
    } else {
      COCNetHelper::ShowNetStatusInfo(status);
    }
  });
}

void COCShopUI::Update() {
  if (m_ShownMoney != UserDataManager::Instance().cocMoney) RefreshMoney();
  if (m_ShopInfo) UpdateCountdown();
}

// This can drop the shelf through RefreshShop, whose redraw calls back into this method. The inner
// call finds no shelf, clears the label and returns, which ends the recursion.
void COCShopUI::UpdateCountdown() {
  if (!m_ShopInfo) {
    COCView::SetText(&object(), "LbRefreshCD", "");
    return;
  }
  const std::int64_t left = m_ShopInfo->leftRefreshTime();
  COCView::SetText(&object(), "LbRefreshCD", TimeStringFormat::Format(int(std::max<std::int64_t>(left, 0)), 0));
  // The shelf is due: drop it and fetch the next one, at most once a gap. A shelf of a shop
  // without a row (no interval) would be due at every answer: it stays until the next Show.
  if (left > 0 || m_ShopInfo->refreshIntervalValue() <= 0) return;
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  if (now < m_NextDueFetch) return;
  // Set before the request, so the gap also holds when the fetch fails or brings another expired
  // shelf. Until it has passed, an expired shelf stays on show with its countdown at zero.
  m_NextDueFetch = now + kDueFetchGap;
  RefreshShop();
}

void COCShopUI::RefreshAll() {
  RefreshGoods();
  RefreshMoney();
  RefreshResetArea();
}

void COCShopUI::RefreshGoods() {
  // Without a shelf the count is 0. The loop below uses m_ShopInfo unchecked and relies on getting
  // no more cells than this count.
  const int count = m_ShopInfo ? int(m_ShopInfo->listGoods().size()) : 0;
  std::vector<engine::Object*> cells = COCView::ResizeRows(object().Find(kGrid), kCellTemplate, count);
  engine::Object* sv = object().Find(kScroll);
  auto* scroll = sv ? sv->GetComponent<engine::ui::ScrollView>() : nullptr;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    engine::Object* cell = cells[i];
    RandomShopItemInfo& good = *m_ShopInfo->listGoods()[i];
    cell->SetName(std::to_string(good.goodsId()));
    GameObjectExtends::RefreshItemIconUI(cell, good.itemDefId(), good.count(), -1, "", true);
    EntityData* price = good.moneyCostEntityData();
    // A sold-out good keeps the plain price even when the player could not pay it; red is for
    // goods still on sale.
    const bool plain = good.soldOut() || (price && ShopAffordable(*price));
    GameObjectExtends::RefreshItemIconUI(cell->Find("btn_buy_wrapper"), price ? price->itemDefId : -1,
                                         price ? price->count() : 0, -1, plain ? "" : kShopRed);
    COCView::SetActive(cell, "sprite_mask", good.soldOut());
    COCView::SetActive(cell, "sprite_sold_out", good.soldOut());
    const int index = int(i);
    // The handler keeps the position, not the good, so OnBuy looks it up in whatever shelf is
    // there at the click and checks the range again.
    OnClick(this, cell->Find("btn_buy_wrapper/btn_buy"), [index](COCShopUI* s) { s->OnBuy(index); });
    // Pressed, a good's icon tells what the item is; dragged, it scrolls the list.
    if (engine::Object* icon = price ? cell->Find("item_icon") : nullptr) {
      UITipHelper::Instance().SetItemTip(icon, good.itemDefId());
      // A cell that already has the component from an earlier redraw reuses it instead of gaining
      // a second one.
      auto* drag = icon->GetComponent<engine::ui::DragScrollView>();
      if (!drag) drag = icon->AddComponent<engine::ui::DragScrollView>();
      if (sv) drag->scrollView = scroll;
    }
  }
  // Each redraw returns the list to its start, including the one after a purchase.
  if (scroll) scroll->ResetPosition();
}

void COCShopUI::RefreshMoney() {
  // Remembering the drawn amount lets Update redraw the label only when the balance has changed.
  m_ShownMoney = UserDataManager::Instance().cocMoney;
  COCView::SetText(&object(), "LbCurrencyTip", COCView::Text("coc_shop_cocPoint"));
  COCView::SetText(&object(), "Currency/item_count", std::to_string(m_ShownMoney));
}

void COCShopUI::RefreshResetArea() {
  // Must come before the cost is read: it may drop the shelf, and a cost pointer taken earlier
  // would belong to the dropped one.
  UpdateCountdown();
  const EntityData* cost = m_ShopInfo ? m_ShopInfo->resetCost() : nullptr;
  GameObjectExtends::RefreshItemIconUI(object().Find("BtnRefresh"), cost ? cost->itemDefId : -1, cost ? cost->count() : 0);
  // The button depends only on there being a shelf. A price the player cannot pay leaves it
  // clickable, because OnReset then opens the recharge.
  if (engine::Object* b = object().Find("BtnRefresh")) GameObjectExtends::SetButtonClickable(b, m_ShopInfo != nullptr);
}

void COCShopUI::OnBuy(int index) {
  if (!m_ShopInfo || index < 0 || index >= int(m_ShopInfo->listGoods().size())) return;
  // The shared pointer keeps this good alive through the purchase window and the server's answer,
  // even if the shelf is replaced meanwhile.
  RandomShopItemInfoPtr good = m_ShopInfo->listGoods()[std::size_t(index)];
  EntityData* goods = good->buyGoodsEntityData();
  EntityData* price = good->moneyCostEntityData();
  if (!goods || !price) return;
  PurchaseItemsUI::OpenParam param;
  param.listItems = {*goods};
  param.listCost = {*price};
  param.showBtnClose = true;
  param.costItemScale = {0.25f, 0.25f, 1.0f};
  engine::Ref<COCShopUI> self(this);
  param.purchaseCallback = [self, good](const std::vector<EntityData>&, const EntityData*) {
    if (COCShopUI* s = self.get()) s->ConfirmPurchase(good);
  };
  PurchaseItemsUI::Open(param);
}

void COCShopUI::ConfirmPurchase(const RandomShopItemInfoPtr& good) {
  EntityData* cost = good ? good->moneyCostEntityData() : nullptr;
  if (!cost) return;
  // Copied by value, so the amount taken and the amount given back are the same. With a balance of
  // 500 and a price of 120, the player sees 380 while waiting and 500 again after a refusal.
  const EntityData paid = *cost;
  // Each confirmation gives its price back at most once, on a refusal or a failure.
  auto refunded = std::make_shared<bool>(false);
  // Both answer callbacks hold their own copy of this lambda, so the flag is shared through a
  // pointer; a bool captured by value would be separate in each.
  auto refundOnce = [refunded, paid] {
    if (*refunded) return;
    *refunded = true;
    ShopRefund(paid);
  };
  engine::Ref<COCShopUI> self(this);
  COCNetHelper::Instance().SendBuyCocRandomShop(
      good->goodsId(),
      [self, good, refundOnce](COCNetStatus status) {
        if (status != COCNetStatus::Success) {
          refundOnce();
          COCNetHelper::ShowNetStatusInfo(status);
          return;
        }
        // The goods are granted and the good is marked through captured data, so this works after
        // the shop is gone; only the redraw needs it.
        if (EntityData* bought = good->buyGoodsEntityData()) {
          EntityParam add;
          add.AddAnyWay();
          EntityManager::Instance().Do(*bought, add);
        }
        PurchaseItemsUI::Close();
        // Comes before RefreshGoods, which reads the good's state to draw the mask and the price.
        good->Buy();
        if (COCShopUI* s = self.get()) s->RefreshGoods();
      },
      [refundOnce](FailResponse&) { refundOnce(); });
  EntityParam take;
  EntityManager::Instance().Do(paid, take);
}

void COCShopUI::OnReset() {
  if (!m_ShopInfo) return;
  const EntityData* cost = m_ShopInfo->resetCost();
  // Checked before m_CanReset is lowered, so a player short of the price is sent to the recharge
  // without blocking a later reset.
  if (cost && !ShopAffordable(*cost)) {
    if (auto& open = DataHooks::Get().openRecharge) open(CommonItemID::Gem);
    return;
  }
  if (!m_CanReset) return;
  // Lets one reset be under way at a time; the answer and the failure callback both raise it
  // again.
  m_CanReset = false;
  // The price of the reset as sent: the shelf may be dropped (its countdown ended) before the
  // answer, and the server takes the diamonds all the same.
  std::optional<EntityData> price;
  if (cost) price.emplace(cost->entityId, cost->count());
  engine::Ref<COCShopUI> self(this);
  COCNetHelper::Instance().SendResetCocRandomShopCount(
      [self, price](COCNetStatus status, std::optional<Vo::RandomShop> record) {
        COCShopUI* s = self.get();
        if (!s) return;
        s->m_CanReset = true;
        if (status != COCNetStatus::Success) {
          COCNetHelper::ShowNetStatusInfo(status);
          return;
        }
        if (price) {
          EntityParam take;
          EntityManager::Instance().Do(EntityData(price->entityId, price->count()), take);
        }
        // A dropped shelf comes back with the refetch its countdown started.
        if (!s->m_ShopInfo) return;
        // The same shelf object is filled anew, so its goods, countdown and next reset cost all
        // have to be redrawn.
        s->m_ShopInfo->Init(record);
        s->RefreshGoods();
        s->RefreshResetArea();
      },
      [self](FailResponse& fail) {
        // Raised for every failure code, so the player can try again. Only kResetShort is marked
        // as handled and gets its own dialog here.
        if (COCShopUI* s = self.get()) s->m_CanReset = true;
        if (fail.code != kResetShort) return;
        fail.handle = true;
        if (GlobalBubble::I) GlobalBubble::I->ShowDialog(COCView::Text("common_hint_txt3"));
      });
}
