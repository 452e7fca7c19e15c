/*
 * Keeps the gift house in step with the server: gift data is fetched on guild events, on a timer
 * and on taps, and the answer refills or clears m_GiftInfo, from which the state, the bubble and
 * the gift window take their content. Fetching and collecting share the flag m_IsRequesting, which
 * turns away further fetches and taps on the house while either runs. In a visited town the guild
 * events, the timer and the bubble do nothing. Collecting adds the items after the server's
 * answer, then updates the model and the bubble.
 */
#include "src/guild/coc_gift_building_ctrller.h"

#include <algorithm>

#include "engine/ui/markup.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/data/item_proxy.h"
#include "src/guild/coc_gift_ui.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_lock_press.h"
#include "src/guild/coc_net_helper.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_ctrller.h"
#include "src/map/thing_updater.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/widgets/global_bubble.h"

namespace {

// Server seconds, so the 300 second interval does not follow the device's clock.
std::int64_t GiftHouseNow() { return ServerTime::Instance().ServerSecond(); }

}  // namespace

void COCGiftBuildingCtrller::Awake() {
  ConstructionCtrller2::Awake();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftBuildingCtrller> self(this);
  // Gives the listeners the house, or null once it is destroyed or when the town shown is not the
  // player's own.
  auto own = [self, alive]() -> COCGiftBuildingCtrller* {
    COCGiftBuildingCtrller* c = alive.expired() ? nullptr : self.get();
    return c && c->OwnTown() ? c : nullptr;
  };
  m_Listeners.Add(COCEvent::JoinCOC, CallbackDelegate([own](const std::string&, const Values&) {
    if (COCGiftBuildingCtrller* c = own()) {
      // The old guild's data goes first, so giftState falls back to the base's state until the new
      // answer arrives.
      c->m_GiftInfo.Init(nullptr);
      c->__RequestGiftInfo({}, false);
    }
  }));
  m_Listeners.Add(COCEvent::QuitCOC, CallbackDelegate([own](const std::string&, const Values&) {
    if (COCGiftBuildingCtrller* c = own()) {
      c->m_GiftInfo.Init(nullptr);
      c->UpdateGetGiftState();
    }
  }));
  m_Listeners.Add(COCEvent::NewGift, CallbackDelegate([own](const std::string&, const Values&) {
    if (COCGiftBuildingCtrller* c = own()) c->__RequestGiftInfo({}, false);
  }));
}

void COCGiftBuildingCtrller::OnEnable() {
  ConstructionCtrller2::OnEnable();
  // Pressed while locked, the house makes the other guild buildings press along, and it plays
  // along with theirs.
  m_PressListeners.RemoveAll();
  engine::Ref<COCGiftBuildingCtrller> self(this);
  // The lock is read at each press, not here, so a house unlocked while active stops passing
  // presses on without a new Hook.
  COCLockPress::Hook(object(), [self] {
    COCGiftBuildingCtrller* c = self.get();
    return c && c->lockInfo().lockType != ConstructionLockType::Unlock;
  });
  COCLockPress::Follow(object(), m_PressListeners);
}

void COCGiftBuildingCtrller::OnDisable() {
  m_PressListeners.RemoveAll();
  COCLockPress::Unhook(object());
  // The bubble goes back to its manager and the reference is dropped, so the next
  // UpdateGetGiftState takes a new one instead of drawing into a recycled one.
  if (MapBubbleTipUI* tip = m_BubbleUI.get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
  m_BubbleUI = nullptr;
  ConstructionCtrller2::OnDisable();
}

void COCGiftBuildingCtrller::OnDestroy() {
  // Expires the token that pending answers and listeners test, before the base takes the house
  // down.
  m_Alive.reset();
  ConstructionCtrller2::OnDestroy();
}

void COCGiftBuildingCtrller::ReDepth(const Grid&) { StandAtZ(kFixedZ); }

void COCGiftBuildingCtrller::OnInitStateResourceData() {
  ConstructionCtrller2::OnInitStateResourceData();
  using Bellmeadow::Config::ConfigManager;
  const auto* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_buildingConfig>(
                                                  [id = Item.itemDefId](const auto& r) { return r.buildingDefId == id; })
                                            : nullptr;
  // The size comes from the first two area values of the building's row; without a row or with
  // fewer values it is 0 by 0.
  const engine::Vec2 area = row && row->areas.size() >= 2 ? engine::Vec2(float(row->areas[0]), float(row->areas[1]))
                                                           : engine::Vec2(0, 0);
  ConstructionStateResource lock;
  lock.state = static_cast<int>(ConstructionState::Lock);
  lock.resource = Item.itemDefId > 0 ? "" : "finish";
  lock.sourceSize = area;
  lock.resourceType = ConstructionStateResourceType::SprkSprite;
  AddStateResourceData(std::move(lock));
}

bool COCGiftBuildingCtrller::OwnTown() const {
  auto& available = COCHelperHooks::Get().sessionAvailable;
  // With no hook set, the town counts as the player's own.
  return !available || available();
}

// Extends the base's states by 10 and 11, which exist only for a finished house with the function
// open and an own member in the model. With 3 units left it gives 11 (GetGift), with 0 it gives 10
// (Idle).
int COCGiftBuildingCtrller::giftState() const {
  const int base = static_cast<int>(CurrentState());
  if (CurrentState() != ConstructionState::Finish || !COCHelper::Instance().IsFunctionOpen()) return base;
  const COCMemberInfo* me = m_GiftInfo.myGiftInfo();
  if (!me) return base;
  return me->leftGiftNum() >= 1 ? COCGiftState::GetGift : COCGiftState::Idle;
}

std::string COCGiftBuildingCtrller::CellNote() const {
  const int s = giftState();
  if (s == COCGiftState::Idle) return ", gift house Idle";
  // GetGift implies that giftState found an own member, so the pointer is not null here.
  if (s == COCGiftState::GetGift)
    return ", gift house GetGift, " + std::to_string(m_GiftInfo.myGiftInfo()->leftGiftNum()) + " waiting";
  return {};
}

void COCGiftBuildingCtrller::OnFinish() {
  ConstructionCtrller2::OnFinish();
  // A finished building leaves the updater; the house stays on it for its periodic fetch.
  if (ThingUpdater* u = Updater()) u->AddConstruction(this);
  if (!COCHelper::Instance().IsFunctionOpen() || !OwnTown()) return;
  // Set before the first fetch, so the next Tick does not fetch again at once: finished at 1000,
  // the next fetch is due at 1300. If the return above was taken, the time stays -1 and Tick sets
  // it.
  m_NextUpdateGiftInfoTime = GiftHouseNow() + m_NextUpdateDelta;
  // The own guild comes with the login; a guildless player's house asks nothing at each entry.
  if (COCHelper::Instance().myCOCInfo()) __RequestGiftInfo({}, false);
}

std::int64_t COCGiftBuildingCtrller::TickDue() const {
  const std::int64_t base = ConstructionCtrller2::TickDue();
  if (!OwnTown() || CurrentState() != ConstructionState::Finish) return base;
  // -1 means no fetch time is set yet; Tick has to run once to set it.
  if (m_NextUpdateGiftInfoTime < 0) return kTickAtOnce;
  // These two are markers rather than moments, so they are passed on and never compared with a
  // time.
  if (base == kTickEveryFrame || base == kTickAtOnce) return base;
  return std::min(base, m_NextUpdateGiftInfoTime);
}

void COCGiftBuildingCtrller::Tick() {
  ConstructionCtrller2::Tick();
  // The periodic fetch of the own town's house (a visited town's house shows nothing of it).
  if (!OwnTown() || CurrentState() != ConstructionState::Finish) return;
  const std::int64_t now = GiftHouseNow();
  if (now < m_NextUpdateGiftInfoTime) return;
  // Counted from now, not from the missed moment, so a long pause costs one fetch: due at 1300 but
  // ticked at 2000, the next is at 2300. The time moves on for a guildless player too, which keeps
  // TickDue from staying in the past.
  m_NextUpdateGiftInfoTime = now + m_NextUpdateDelta;
  if (COCHelper::Instance().myCOCInfo()) __RequestGiftInfo({}, false);
}

// Runs one request at a time. When another is under way the call ends with a message and the
// callback is dropped; it is also not run when the request fails, so callers cannot count on it.
void COCGiftBuildingCtrller::__RequestGiftInfo(std::function<void()> callback, bool showLoading) {
  if (m_IsRequesting) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(COCView::Text("common_hint_serverLoading"));
    return;
  }
  m_IsRequesting = true;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftBuildingCtrller> self(this);
  COCNetHelper::Instance().SendCOCGiftGetIntegratedInfoList(
      [self, alive, callback](COCNetStatus status, COCGiftInfoPtr info) {
        COCGiftBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (!c) return;
        // Cleared before the callback runs, because the callback may start __GetGift, which sets
        // the flag again; clearing it later would wipe out that new mark.
        c->m_IsRequesting = false;
        // For this request AlreadyInCOC is the good answer: the player is a member and the data
        // applies. Any other status empties the model, which also hides the bubble.
        if (status == COCNetStatus::AlreadyInCOC) c->m_GiftInfo.CopyFrom(info.get());
        else c->m_GiftInfo.Init(nullptr);
        c->UpdateGetGiftState();
        // Listeners get a pointer to the house's own model, not a copy.
        if (Messenger::HasEvent(COCEvent::RefreshGiftUI)) Messenger::Broadcast(COCEvent::RefreshGiftUI, {&c->m_GiftInfo});
        if (callback) callback();
      },
      [self, alive](int, const std::string&) {
        // A failed request leaves the model as it was, so the bubble keeps showing the last known
        // gifts.
        if (COCGiftBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->m_IsRequesting = false;
      },
      showLoading);
}

void COCGiftBuildingCtrller::HideBubble() {
  if (MapBubbleTipUI* tip = m_BubbleUI.get()) tip->Hide();
}

void COCGiftBuildingCtrller::UpdateGetGiftState() {
  const COCMemberInfo* me = m_GiftInfo.myGiftInfo();
  const int count = me ? me->leftGiftNum() : 0;
  if (count < 1 || !OwnTown()) {
    // Hidden but still held, so the same bubble is used again when units arrive.
    HideBubble();
    return;
  }
  MapBubbleTipUI* tip = m_BubbleUI.get();
  if (!tip) {
    tip = MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::Normal);
    if (!tip) return;
    m_BubbleUI = tip;
  }
  MapBubbleTipUI::ShowParam p;
  p.count = count;
  ItemInfo* item = ItemProxy::Automatic().GetItemInfo(me->giftItemDefId());
  // The same item once per unit: a count of 3 gives three equal icons.
  p.listItems.assign(std::size_t(count), item);
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftBuildingCtrller> self(this);
  p.clickCallback = [self, alive](engine::Object*, ItemInfo*) {
    // A tap on the bubble collects without fetching first, so __GetGift tests the count again
    // itself.
    if (COCGiftBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->__GetGift();
  };
  ShowOverPicture(*tip, p, object());
}

// The separator goes in front of a name once there is text, so two donors give "A, B" and an empty
// list gives "", for which __GetGift shows no dialog.
std::string COCGiftBuildingCtrller::DonorText(const std::vector<std::string>& donors) {
  std::string out;
  for (const std::string& d : donors) {
    if (!out.empty()) out += ", ";
    // The name prints as typed: its brackets are escaped. The labels have no bold face, so the
    // names are not wrapped in "[b]" ... "[-]", which would print as written.
    out += engine::ui::EscapeMarkup(DecodeCOCName(d));
  }
  return out;
}

void COCGiftBuildingCtrller::__GetGift() {
  COCMemberInfo* me = m_GiftInfo.myGiftInfo();
  if (!me || me->leftGiftNum() < 1) return;
  const EntityData reward(
      EntityBehaviourUtil::GenerateEntityId(EntityBehaviourType::Gain, EntityBehaviourModuleType::Item, me->giftItemDefId()),
      me->leftGiftNum());
  // Checked before sending, so a refused reward stays on the server and in the model.
  if (!EntityManager::Instance().Check(reward, EntityParam{})) return;
  m_IsRequesting = true;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftBuildingCtrller> self(this);
  COCNetHelper::Instance().SendCOCGiftReceive(
      [self, alive, reward](COCNetStatus status, std::optional<int> granted) {
        COCGiftBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (!c) return;
        c->m_IsRequesting = false;
        if (status != COCNetStatus::Success) {
          COCNetHelper::ShowNetStatusInfo(status);
          return;
        }
        // Looked up again, since the model may have been refilled or cleared while the answer was
        // on its way; the pointer from before the request is not reused.
        COCMemberInfo* own = c->m_GiftInfo.myGiftInfo();
        const std::string donors = own ? DonorText(own->donors()) : "";
        const std::string item = ID::ItemName(reward.itemDefId);
        if (!donors.empty() && !item.empty() && GlobalBubble::I) {
          DialogParam d;
          d.msg = COCView::FormatPattern(COCView::Text("COC_Donor_Tip"), donors, item);
          d.hasMask = true;
          d.hasConfirmBtn = false;
          d.hasCancelBtn = false;
          d.hasTopRightCloseBtn = false;
          GlobalBubble::I->ShowDialog(d);
        }
        // What the server granted: donations since the last fetch included.
        const EntityData got(reward.entityId, granted.value_or(reward.count()));
        EntityParam add;
        add.AddAnyWay();
        if (got.count() > 0) EntityManager::Instance().Do(got, add);
        // The larger number is booked off the model: 5 in the case above, and still 3 if the
        // server granted 0, though no item is added then.
        if (own) own->GetGift(std::max(got.count(), reward.count()));
        c->UpdateGetGiftState();
      },
      [self, alive](FailResponse&) {
        // Nothing was booked off, so the units stay in the model for another try.
        if (COCGiftBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->m_IsRequesting = false;
      });
}

std::string COCGiftBuildingCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  if (!COCHelper::Instance().IsFunctionOpen()) return "";
  // Tested here although __RequestGiftInfo tests it too, so that a busy house sends no COCCheck
  // and reports its own result.
  if (m_IsRequesting) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(COCView::Text("common_hint_serverLoading"));
    return "gift house busy";
  }
  COCHelper::Instance().CheckAndSendCOCCheck();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCGiftBuildingCtrller> self(this);
  __RequestGiftInfo(
      [self, alive] {
        COCGiftBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (!c) return;
        // The fetch has just refilled the model, so a missing own member means the player is in no
        // guild.
        if (!c->OwnTown() || !c->m_GiftInfo.myGiftInfo()) {
          COCNetHelper::ShowNetStatusInfo(COCNetStatus::NotInCOC);
          return;
        }
        // Read after the fetch, so the choice rests on the new count. If the function has closed
        // meanwhile, the base's state comes back and neither branch runs.
        const int s = c->giftState();
        if (s == COCGiftState::GetGift) c->__GetGift();
        else if (s == COCGiftState::Idle) COCGiftUI::Open(&c->m_GiftInfo);
      },
      true);
  return "gift house";
}

void RegisterGiftCtrllers() {
  static bool done = false;
  // A repeated call must not add the factory twice.
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        // Null declines the item; a flower shop is declined even if its subtype matches.
        if (item.isFlowerShop || item.subtype() != COCGiftBuildingCtrller::kSubType) return nullptr;
        return o.AddComponent<COCGiftBuildingCtrller>();
      },
      MapCtrller::FactoryTurn::BySubType);
}
