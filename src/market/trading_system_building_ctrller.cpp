/*
 * Runs the market stall building on the map: it fetches the stall of the town shown, displays a
 * bubble while sold goods have money waiting, and opens the market window on a tap. Update and the
 * UpdateShopInfo event both lead to UpdateShopInfo, whose answer fills m_ShopInfo and picks the
 * state. m_State then switches between finished and MoneyToGet through EnterMoneyToGet and
 * LeaveMoneyToGet, which also show and hide the bubble. Answers and clicks arrive later, so their
 * callbacks hold a Ref to the controller and check it before use.
 */
#include <algorithm>

#include "src/market/trading_system_building_ctrller.h"

#include "src/core/game_events.h"
#include "src/core/game_mode.h"
#include "src/core/messenger.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_feedback.h"
#include "src/market/market_clock.h"
#include "src/market/trading_system_ui.h"
#include "src/ui/fx/sprk_item.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_module.h"

namespace {
constexpr int kFinish = static_cast<int>(ConstructionState::Finish);
constexpr int kStallSubType = 2806;
}  // namespace

int TradingSystemBuildingCtrller::TownOwner() const {
  const auto& user = UserDataManager::Automatic().user;
  return user ? user->userId : 0;
}

// Construction states and trading states share one int. Until the building is finished its
// construction state is passed through; after that, at least 1 coin to collect gives MoneyToGet.
int TradingSystemBuildingCtrller::CurrentTradingState() const {
  if (CurrentState() != ConstructionState::Finish) return static_cast<int>(CurrentState());
  if (m_ShopInfo && DataManager::Available())
    return m_ShopInfo->allMoneyCanGet() >= 1 ? TradingSystemState::MoneyToGet : kFinish;
  return kFinish;
}

void TradingSystemBuildingCtrller::Awake() {
  ConstructionCtrller2::Awake();
  // The stall's press bounce plays in a visited town too: a visitor opens it to buy.
  if (auto* tween = GetComponent<SprkUITweenItemX>()) tween->CanScaleAnyway = true;
}

// The grid is ignored: the stall keeps a fixed depth wherever it stands.
void TradingSystemBuildingCtrller::ReDepth(const Grid&) {
  engine::Vec3 p = transform().position();
  p.z = kFixedZ;
  transform().SetPosition(p);
}

void TradingSystemBuildingCtrller::OnEnable() {
  ConstructionCtrller2::OnEnable();
  Messenger::AddListener(TradingSystemEvent::UpdateShopInfo, CallbackDelegate::Bind(this, &TradingSystemBuildingCtrller::EventHandler));
}

void TradingSystemBuildingCtrller::OnDisable() {
  if (Messenger::HasEvent(TradingSystemEvent::UpdateShopInfo))
    Messenger::RemoveListener(TradingSystemEvent::UpdateShopInfo, CallbackDelegate::Bind(this, &TradingSystemBuildingCtrller::EventHandler));
  // This hides the bubble and resets m_State, so after enabling again Update can enter MoneyToGet
  // anew once the clearing time has passed.
  LeaveMoneyToGet();
  ConstructionCtrller2::OnDisable();
}

// The bubble goes back to its manager before the reference is dropped, since m_Bubble is what this
// controller knows it by.
void TradingSystemBuildingCtrller::OnDestroy() {
  if (MapBubbleTipUI* tip = m_Bubble.get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
  m_Bubble = nullptr;
  ConstructionCtrller2::OnDestroy();
}

// Arguments are optional and positional: a bool to force the update, then a callback. any_cast
// needs the exact type, so a bare lambda in the second place is ignored; the sender must wrap it
// in std::function<void()>.
void TradingSystemBuildingCtrller::EventHandler(const std::string& name, const Values& args) {
  if (name != TradingSystemEvent::UpdateShopInfo) return;
  bool force = false;
  std::function<void()> done;
  if (!args.empty())
    if (const bool* f = std::any_cast<bool>(&args[0])) force = *f;
  if (args.size() > 1)
    if (const auto* cb = std::any_cast<std::function<void()>>(&args[1])) done = *cb;
  UpdateShopInfo(force, std::move(done));
}

void TradingSystemBuildingCtrller::OnFinish() {
  ConstructionCtrller2::OnFinish();
  if (!m_ShopInfo) UpdateShopInfo(false, {});
}

// Polls for two things: a finished building without a stall asks for it, with asking_ holding back
// further requests while one is under way, and a passed clearing time shows the bubble. The time
// test is strict: with a clearing end of 1000, second 1000 does nothing and 1001 enters
// MoneyToGet. A time of 0 means there is nothing to wait for.
void TradingSystemBuildingCtrller::Update() {
  // A controller kept across a town change forgets the other town's stall.
  if (m_ShopInfo && m_ShopInfo->userId() != TownOwner()) {
    m_ShopInfo.reset();
    m_CanUse = false;
    asking_ = false;
    LeaveMoneyToGet();
  }
  if (CurrentState() == ConstructionState::Finish && !m_ShopInfo && !m_CanUse && !asking_) {
    asking_ = true;
    UpdateShopInfo(false, {});
  }
  // The clearing watch: the earliest clearing end passed moves the building to state 10.
  if (m_ShopInfo && m_CanUse && m_ShopInfo->canGetMoneyTime() != 0 && m_ShopInfo->canGetMoneyTime() < MarketNow() &&
      m_State != TradingSystemState::MoneyToGet)
    EnterMoneyToGet();
}

// The owner is captured at the time of asking and compared again when the answer comes, so a stall
// from a town already left is dropped. In that case the callback isn't run either.
void TradingSystemBuildingCtrller::UpdateShopInfo(bool forceUpdate, std::function<void()> callback) {
  const int owner = TownOwner();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<TradingSystemBuildingCtrller> self(this);
  TradingSystemShopInfoHelper::Instance().GetShopInfo(
      owner,
      [alive, self, owner, callback](TradingShopPtr shop) {
        TradingSystemBuildingCtrller* c = self.get();
        if (alive.expired() || !c || c->TownOwner() != owner) return;
        c->asking_ = false;
        c->m_ShopInfo = shop;
        // Set even when the answer holds no stall; otherwise Update would ask again on the
        // following frames.
        c->m_CanUse = true;
        if (c->CurrentTradingState() == TradingSystemState::MoneyToGet) c->EnterMoneyToGet();
        else c->LeaveMoneyToGet();
        auto& helper = TradingSystemShopInfoHelper::Instance();
        if (helper.TakeAutoOpenShop(GameModeSource::Current() == GameMode::Other)) {
          TradingSystemUI::OpenParam p;
          p.buildingDefId = c->Item.itemDefId;
          p.forceUpdate = false;
          UIModule::Instance().GetWindow("TradingSystemUI").SetPanelMode(PanelMode::PopUp, false, true).Open({p});
        }
        if (callback) callback();
      },
      Item.itemDefId, forceUpdate,
      [self, callback](FailResponse&) {
        // The stored stall and m_CanUse stay as they were, and the callback still runs so that its
        // owner isn't left waiting.
        if (TradingSystemBuildingCtrller* c = self.get()) c->asking_ = false;
        if (callback) callback();
      },
      false);
}

// The state is set before the data check, and the clearing watch in Update skips a building
// already in this state, so the bubble isn't rebuilt each frame.
void TradingSystemBuildingCtrller::EnterMoneyToGet() {
  m_State = TradingSystemState::MoneyToGet;
  if (!DataManager::Available()) return;
  RefreshSpriteTip();
}

// The bubble is hidden but kept in m_Bubble, ready for RefreshSpriteTip to show again.
void TradingSystemBuildingCtrller::LeaveMoneyToGet() {
  m_State = kFinish;
  if (MapBubbleTipUI* tip = m_Bubble.get()) tip->Hide();
}

// Reuses the bubble held from an earlier call and asks the manager for one when there is none.
void TradingSystemBuildingCtrller::RefreshSpriteTip() {
  if (!m_ShopInfo) return;
  const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetFirstSlotCanGet();
  MapBubbleTipUI* tip = m_Bubble.get();
  if (!tip) {
    tip = MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::Sprite);
    if (!tip) return;
    m_Bubble = tip;
  }
  MapBubbleSpriteTipUI::SpriteShowParam p;
  p.count = 1;
  p.posRange = {0, 0};
  p.mapTarget = &object();
  p.targetOffset = {0, 200, 0};
  p.atlas = "Common";
  // A head number below 1 is raised to 1, so a stored 0 shows head 1. Without a collectable slot
  // the name is empty.
  p.spriteName = slot ? WidgetData::Get().HeadIcon(std::max(slot->bHead, 1)) : std::string();
  engine::Ref<TradingSystemBuildingCtrller> self(this);
  p.clickCallback = [self](engine::Object*, ItemInfo*) {
    if (TradingSystemBuildingCtrller* c = self.get()) c->OnMoneyToGetClicked();
  };
  tip->Show(p);
}

// Runs after a slot was emptied in the window. If money is left, the bubble moves on to the head
// of the next collectable slot; at 0 it goes away.
void TradingSystemBuildingCtrller::OnMoneyGot() {
  if (!m_ShopInfo) return;
  if (m_ShopInfo->allMoneyCanGet() < 1) LeaveMoneyToGet();
  else RefreshSpriteTip();
}

std::string TradingSystemBuildingCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  const bool visiting = DataManager::Mode() == GameMode::Other;
  // In a visited town the feature must be open for both the player and the neighbor; at home the
  // player's own check is enough.
  if (!FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000018, -1) ||
      (visiting && !FeatureProxy::Neighbor().IsAvailable(FeatureCategory::SYS_ID_17000018, -1))) {
    MarketToast("Common_Function_Not_Open");
    return "market: not open";
  }
  // A robot's town has its own shop window, so this must come before the normal market opens.
  if (UserDataManager::Automatic().IsRobot()) {
    if (UIModule::Instance().IsOpen("RobotShopUI")) return "robot shop open";
    UIModule::Instance().GetWindow("RobotShopUI").SetPanelMode(PanelMode::PopUp, true, true).Open({});
    return "robot shop";
  }
  OnMoneyToGetClicked();
  return "market";
}

// Shared by a tap on the building and a tap on the bubble, so both open the same window with the
// same collect callback.
void TradingSystemBuildingCtrller::OnMoneyToGetClicked() {
  TradingSystemUI::OpenParam p;
  p.buildingDefId = Item.itemDefId;
  engine::Ref<TradingSystemBuildingCtrller> self(this);
  p.getMoneyCallback = [self](TradingSystemShopSlotUI*) {
    if (TradingSystemBuildingCtrller* c = self.get()) c->OnMoneyGot();
  };
  UIModule::Instance().GetWindow("TradingSystemUI").SetPanelMode(PanelMode::PopUp, false, true).Open({p});
  MapFeedback::Play(Sound::Sound_Building_ClickDefault);
}

std::string TradingSystemBuildingCtrller::CellNote() const {
  if (!m_ShopInfo) return ", market no stall";
  std::string note = ", market " + std::string(m_State == TradingSystemState::MoneyToGet ? "money" : "idle") + " slots " +
                     std::to_string(m_ShopInfo->slotsCountOnShelve()) + " money " + std::to_string(m_ShopInfo->allMoneyCanGet());
  if (m_State == TradingSystemState::MoneyToGet && DataManager::Available())
    if (const Vo::TransactionShopsSlot* slot = m_ShopInfo->GetFirstSlotCanGet())
      note += " bubble " + WidgetData::Get().HeadIcon(std::max(slot->bHead, 1));
  return note;
}

// The flag keeps a repeated call from adding the factory twice.
void RegisterTradingSystemBuildingCtrller() {
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        // Null declines the item; a flower shop is declined even when its subtype matches.
        if (item.isFlowerShop || item.subtype() != kStallSubType) return nullptr;
        return o.AddComponent<TradingSystemBuildingCtrller>();
      },
      MapCtrller::FactoryTurn::BySubType);
}
