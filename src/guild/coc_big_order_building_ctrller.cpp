/*
 * Runs the guild's big order building on the map: it fetches the current order, turns its phase
 * into a building state and shows the matching bubble or window. Order fetches go through
 * __RequestBigOrderInfo, whose answer stores the models, enters the state and then runs the
 * waiting callbacks. m_IsRequesting keeps fetches from overlapping, and m_CanUpdatePhase halts the
 * phase countdown meanwhile. The guild helper holds the order model, so it is read through
 * LiveBigOrder. While locked, the building reports the cells of the whole guild block instead of
 * its own.
 */
#include "src/guild/coc_big_order_building_ctrller.h"

#include <algorithm>
#include <any>
#include <memory>

#include "engine/core/prefs.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/config/rows/Bm_ground_resourceConfig.h"
#include "src/data/item_ids.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"
#include "src/guild/coc_big_order_ui.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_lock_press.h"
#include "src/guild/coc_net_helper.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_ctrller.h"
#include "src/map/thing_updater.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_assets.h"

namespace {
constexpr const char* kBigOrderHallReset = "datastatus:resetnetworkstatus";

using Bellmeadow::Config::Bm_buildingConfig;
using Bellmeadow::Config::ConfigManager;
using Bellmeadow::Config::Bm_ground_resourceConfig;

// Null means either no such row or no config manager yet; GuildBlockRect and RefreshState treat
// both alike.
const Bm_buildingConfig* BoardBuildingRow(int defId) {
  return ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_buildingConfig>(
                                       [defId](const Bm_buildingConfig& r) { return r.buildingDefId == defId; })
                                 : nullptr;
}

const Bm_ground_resourceConfig* BoardAnchorRow(int defId) {
  return ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_ground_resourceConfig>(
                                       [defId](const Bm_ground_resourceConfig& r) { return r.itemDefId == defId; })
                                 : nullptr;
}
}  // namespace

// The given cell is ignored, so the depth stays the same wherever the building stands.
void COCBigOrderBuildingCtrller::ReDepth(const Grid&) { StandAtZ(kFixedZ); }

// The smallest rectangle around the hall, this building and the gift building. Positions come from
// the ground table; the caller gives this building's size and the building table the other two.
// One missing row or incomplete size gives no rectangle at all, rather than one around fewer
// buildings.
std::optional<COCBigOrderBuildingCtrller::LockRect> COCBigOrderBuildingCtrller::GuildBlockRect(int ownWidth, int ownHeight) {
  const auto* hall = BoardAnchorRow(CommonItemID::COCBuildingDefId);
  const auto* board = BoardAnchorRow(CommonItemID::COCBigOrderBuildingDefId);
  const auto* gift = BoardAnchorRow(CommonItemID::COCGiftBuildingDefId);
  const auto* hallRow = BoardBuildingRow(CommonItemID::COCBuildingDefId);
  const auto* giftRow = BoardBuildingRow(CommonItemID::COCGiftBuildingDefId);
  if (!hall || !board || !gift || !hallRow || !giftRow || hallRow->areas.size() < 2 || giftRow->areas.size() < 2)
    return std::nullopt;
  LockRect r;
  r.start = Grid(std::min({hall->anchorX, board->anchorX, gift->anchorX}), std::min({hall->anchorY, board->anchorY, gift->anchorY}));
  // End cells are inclusive, hence the minus 1: an anchor at 10 with a width of 4 ends at 13.
  r.end = Grid(std::max({hall->anchorX + hallRow->areas[0] - 1, board->anchorX + ownWidth - 1, gift->anchorX + giftRow->areas[0] - 1}),
               std::max({hall->anchorY + hallRow->areas[1] - 1, board->anchorY + ownHeight - 1, gift->anchorY + giftRow->areas[1] - 1}));
  return r;
}

void COCBigOrderBuildingCtrller::RefreshState() {
  // The rectangle comes with the item, before the state is entered; a missing row leaves it.
  const auto* own = BoardBuildingRow(Item.itemDefId);
  if (own && own->areas.size() >= 2)
    if (auto r = GuildBlockRect(own->areas[0], own->areas[1])) m_SpecialLockRect = r;
  ConstructionCtrller2::RefreshState();
}

// Must test the same condition as eGrid, or the start and end would come from different
// rectangles. Once unlocked, or without a rectangle, the base class answers.
Grid COCBigOrderBuildingCtrller::sGrid() const {
  if (lockInfo().lockType == ConstructionLockType::Unlock || !m_SpecialLockRect) return ConstructionCtrller2::sGrid();
  return m_SpecialLockRect->start;
}

Grid COCBigOrderBuildingCtrller::eGrid() const {
  if (lockInfo().lockType == ConstructionLockType::Unlock || !m_SpecialLockRect) return ConstructionCtrller2::eGrid();
  return m_SpecialLockRect->end;
}

void COCBigOrderBuildingCtrller::OnInitStateResourceData() {
  ConstructionCtrller2::OnInitStateResourceData();
  const ConstructionStateResource* lock = GetStateResourceData(static_cast<int>(ConstructionState::Lock));
  if (!lock) return;
  // The looked-up entry is const, so a copy is changed and then added back.
  ConstructionStateResource entry = *lock;
  // With the special lock the board shows the lock art of the whole guild block.
  if (m_UseSpeicailLock && Item.itemDefId > 0) entry.resource = ID::ResouceId(CommonItemID::COCBuildingDefId) + "_lock";
  AddStateResourceData(std::move(entry));
}

bool COCBigOrderBuildingCtrller::OwnTown() const {
  // A missing hook counts as the own town.
  auto& available = COCHelperHooks::Get().sessionAvailable;
  return !available || available();
}

void COCBigOrderBuildingCtrller::Awake() {
  ConstructionCtrller2::Awake();
  // OnDestroy resets m_Alive, so from then on the expired test turns late callbacks away, even if
  // the reference still resolves.
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  // Kept in m_Listeners, which lasts until OnDestroy, so a network reset also reaches a disabled
  // building. The listeners of OnEnable end with OnDisable.
  m_Listeners.Add(kBigOrderHallReset, CallbackDelegate([self, alive](const std::string&, const Values&) {
    if (COCBigOrderBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->__OnResetNetworkStatusEvent();
  }));
}

void COCBigOrderBuildingCtrller::OnEnable() {
  ConstructionCtrller2::OnEnable();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  // Pressed while locked, the board makes the other guild buildings press along, and it plays
  // along with theirs.
  COCLockPress::Hook(object(), [self] {
    // The lock is asked for at each press, so unlocking needs no change to the hook.
    COCBigOrderBuildingCtrller* c = self.get();
    return c && c->lockInfo().lockType != ConstructionLockType::Unlock;
  });
  COCLockPress::Follow(object(), m_ActiveListeners);
  auto live = [self, alive]() { return alive.expired() ? nullptr : self.get(); };
  m_ActiveListeners.Add(COCEvent::JoinCOC, CallbackDelegate([live](const std::string&, const Values&) {
    COCBigOrderBuildingCtrller* c = live();
    if (c && c->OwnTown()) c->__RequestBigOrderInfo({}, false, true);
  }));
  m_ActiveListeners.Add(COCEvent::QuitCOC, CallbackDelegate([live](const std::string&, const Values&) {
    COCBigOrderBuildingCtrller* c = live();
    if (!c || !c->OwnTown()) return;
    // The models go first: without an order bigOrderState falls back to the plain state, and
    // entering Finish closes the windows and hides the bubbles.
    c->m_COCInfo = nullptr;
    c->m_BigOrderInfo = nullptr;
    c->__ChangeToCurrentState(false);
  }));
  m_ActiveListeners.Add("cocevent_getnewbigorder", CallbackDelegate([live](const std::string&, const Values&) {
    COCBigOrderBuildingCtrller* c = live();
    if (!c) return;
    engine::Ref<COCBigOrderBuildingCtrller> ref(c);
    // The broadcast waits for the answer, so that listeners receive the newly fetched order. The
    // name keeps repeated events during one fetch from broadcasting several times.
    c->__RequestBigOrderInfo([ref] {
      if (COCBigOrderBuildingCtrller* h = ref.get()) h->__BroadcastRefreshBigOrder();
    }, true, true, "new order");
  }));
}

void COCBigOrderBuildingCtrller::OnDisable() {
  // A fetch under way is not stopped. Its answer is still taken, as m_Alive lasts until OnDestroy,
  // but these callbacks no longer run.
  m_RequestSuccess.clear();
  // The tips go back to the manager here, so the slots must be emptied, or TakeBubble would reuse
  // a tip the building has given up.
  for (auto* slot : {&m_BigOrderBubble, &m_BigOrderBonusBubble}) {
    if (MapBubbleTipUI* tip = slot->get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
    *slot = nullptr;
  }
  m_BigOrderBubbleShown = m_BonusBubbleShown = false;
  m_ActiveListeners.RemoveAll();
  COCLockPress::Unhook(object());
  ConstructionCtrller2::OnDisable();
}

void COCBigOrderBuildingCtrller::OnDestroy() {
  m_Alive.reset();
  m_Listeners.RemoveAll();
  ConstructionCtrller2::OnDestroy();
}

void COCBigOrderBuildingCtrller::__OnResetNetworkStatusEvent() {
  // A fetch lost by the reset would otherwise leave the phase clock off for good.
  m_IsRequesting = false;
  m_CanUpdatePhase = true;
}

// Phases 1 to 3 become 10 to 12, so phase 2 gives 11, and __ChangeToCurrentState can test them as
// one range. A building that is not finished, has no live order or has another phase keeps its
// plain state number.
int COCBigOrderBuildingCtrller::bigOrderState() const {
  const int base = static_cast<int>(CurrentState());
  if (CurrentState() != ConstructionState::Finish || !LiveBigOrder()) return base;
  const int phase = static_cast<int>(LiveBigOrder()->bigOrderPhase());
  return phase >= 1 && phase <= 3 ? phase + 9 : base;
}

// Reads the shown flags rather than the slots, because a hidden tip stays in its slot.
std::string COCBigOrderBuildingCtrller::CellNote() const {
  switch (bigOrderState()) {
    case COCBigOrderState::Advance: return ", big order Advance";
    case COCBigOrderState::BigOrder: return std::string(", big order BigOrder") + (m_BigOrderBubbleShown ? ", new-order bubble" : "");
    case COCBigOrderState::Bonus: return std::string(", big order Bonus") + (m_BonusBubbleShown ? ", bonus bubble" : "");
    default: return CurrentState() == ConstructionState::Finish ? ", big order Finish" : "";
  }
}

void COCBigOrderBuildingCtrller::OnFinish() {
  ConstructionCtrller2::OnFinish();
  if (ThingUpdater* u = Updater()) u->AddConstruction(this);
  if (!COCHelper::Instance().IsFunctionOpen()) return;
  // Clears whatever an earlier entry left on the screen. The answer to the fetch below then shows
  // the bubble that fits the phase.
  COCBigOrderAdvanceUI::Close();
  COCBigOrderUI::Close();
  COCBigOrderBonusUI::Close();
  __HideBigOrderBubble();
  __HideBigOrderBonusBubble();
  if (!OwnTown()) return;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  // Two steps: the guild is asked for first, and the order only when there is a guild.
  COCHelper::Instance().GetMyCOCInfo(
      [self, alive](COCInfo* info) {
        COCBigOrderBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (c && info) c->__RequestBigOrderInfo({}, false, true);
      },
      false, true, true, {}, false);
}

void COCBigOrderBuildingCtrller::Tick() {
  ConstructionCtrller2::Tick();
  __UpdatePhaseCountdown();
}

// Gives the earlier of the base's due time and the phase end: 900 for a base of 1000 and a phase
// ending at 900. The two kTick values are marks, not times, and must pass through unchanged.
// During a fetch the phase end is left out, matching the test in __UpdatePhaseCountdown.
std::int64_t COCBigOrderBuildingCtrller::TickDue() const {
  const std::int64_t base = ConstructionCtrller2::TickDue();
  if (!LiveBigOrder() || !m_CanUpdatePhase || base == kTickEveryFrame || base == kTickAtOnce) return base;
  // The time left drops below 1 at the phase end's second.
  return std::min(base, LiveBigOrder()->bigOrderPhaseEndTime());
}

// Compares addresses only and reads nothing through the stored pointer, which may point to a model
// that no longer exists. Callers must expect null.
COCBigOrderInfo* COCBigOrderBuildingCtrller::LiveBigOrder() const {
  // The guild helper replaces its cycle model at a login or a refetch; a model it no longer holds
  // is gone.
  return m_BigOrderInfo && m_BigOrderInfo == COCHelper::Automatic().cachedBigOrderInfo() ? m_BigOrderInfo : nullptr;
}

void COCBigOrderBuildingCtrller::__UpdatePhaseCountdown() {
  // The request turns m_CanUpdatePhase off, so the following ticks do not ask again while it runs.
  if (!LiveBigOrder() || !m_CanUpdatePhase || LiveBigOrder()->bigOrderPhaseLeftTime() >= 1) return;
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  __RequestBigOrderInfo([self] {
    if (COCBigOrderBuildingCtrller* c = self.get()) c->__ChangeToCurrentState(false);
  }, true, false, "phase");
}

// A call made during a running fetch only queues its callback and shares that fetch's answer; its
// own forceRefresh and needLoading then have no effect. Success runs the queued callbacks, failure
// drops them.
void COCBigOrderBuildingCtrller::__RequestBigOrderInfo(std::function<void()> callback, bool forceRefresh, bool needLoading,
                                                       const std::string& once) {
  // A name holds one place in the queue: three clicks during one fetch leave a single "click"
  // callback, the latest. Unnamed callbacks pile up.
  if (!once.empty()) std::erase_if(m_RequestSuccess, [&once](const auto& w) { return w.first == once; });
  if (callback) m_RequestSuccess.emplace_back(once, std::move(callback));
  if (m_IsRequesting) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(COCView::Text("common_hint_serverLoading"));
    return;
  }
  m_IsRequesting = true;
  m_CanUpdatePhase = false;
  // Remembered so that the answer can tell whether the phase has moved on.
  const COCBigOrderPhase before = LiveBigOrder() ? LiveBigOrder()->bigOrderPhase() : COCBigOrderPhase::None;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  COCHelper::Automatic().GetBigOrderInfo(
      [self, alive, before](COCBigOrderInfo* bigOrder, COCInfo* info) {
        COCBigOrderBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (!c) return;
        // Cleared before the callbacks run, so that one of them can start another fetch.
        c->m_IsRequesting = false;
        c->m_COCInfo = info;
        c->m_BigOrderInfo = bigOrder;
        // The same phase with no time left means the server has not moved on yet, so the end is
        // pushed out and the countdown waits before it asks again. With left at -2 the argument is
        // ForceAddTimeForServerTimeError plus 2, which makes up the overdue seconds too.
        if (bigOrder && bigOrder->bigOrderPhase() == before) {
          // Below 1 second left, as the countdown fetches: at exactly 0 left it would fetch again
          // every frame.
          const std::int64_t left = bigOrder->bigOrderPhaseLeftTime();
          if (left < 1) bigOrder->ForceAddPhaseTime(ForceAddTimeForServerTimeError - static_cast<int>(left));
        }
        // Entered again even when the state is unchanged, because OnFinish may have hidden the
        // bubble and the order may be a new one.
        c->__ChangeToCurrentState(true);
        // The queue is moved out first, since a callback may call __RequestBigOrderInfo and add to
        // it during the loop.
        auto waiting = std::move(c->m_RequestSuccess);
        c->m_RequestSuccess.clear();
        for (auto& [name, cb] : waiting)
          if (cb) cb();
        c->m_CanUpdatePhase = true;
        // Comes after m_CanUpdatePhase is set, because TickDue counts the phase end only while
        // that is true.
        if (ThingUpdater* u = Updater()) u->AddConstruction(c);
      },
      forceRefresh,
      [self, alive](int, const std::string&) {
        COCBigOrderBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (!c) return;
        // A failure leaves the stored models as they were and lets the countdown run again.
        c->m_IsRequesting = false;
        c->m_RequestSuccess.clear();
        c->m_CanUpdatePhase = true;
      },
      needLoading);
}

// Without reenter, a state already entered does nothing. The three order phases go to
// __OnPhaseStart, plain Finish clears windows and bubbles, and other states are only remembered.
void COCBigOrderBuildingCtrller::__ChangeToCurrentState(bool reenter) {
  const int state = bigOrderState();
  if (state == m_EnteredState && !reenter) return;
  m_EnteredState = state;
  if (state >= COCBigOrderState::Advance && state <= COCBigOrderState::Bonus) __OnPhaseStart(state);
  else if (CurrentState() == ConstructionState::Finish) {
    COCBigOrderAdvanceUI::Close();
    COCBigOrderUI::Close();
    COCBigOrderBonusUI::Close();
    __HideBigOrderBubble();
    __HideBigOrderBonusBubble();
  }
}

// Each phase closes the windows of the other two but not its own, so a refresh within a phase does
// not shut the window the player is using. The last branch is Bonus, as the caller lets only the
// three phases through.
void COCBigOrderBuildingCtrller::__OnPhaseStart(int state) {
  if (state == COCBigOrderState::Advance) {
    COCBigOrderUI::Close();
    COCBigOrderBonusUI::Close();
    __HideBigOrderBubble();
    __HideBigOrderBonusBubble();
  } else if (state == COCBigOrderState::BigOrder) {
    COCBigOrderAdvanceUI::Close();
    COCBigOrderBonusUI::Close();
    __ShowBigOrderBubble();
    __HideBigOrderBonusBubble();
  } else {
    COCBigOrderUI::Close();
    COCBigOrderAdvanceUI::Close();
    __ShowBigOrderBonusBubble();
    __HideBigOrderBubble();
  }
}

void COCBigOrderBuildingCtrller::__BroadcastRefreshBigOrder() {
  // Receivers must cast the first value to COCBigOrderInfo*, the type LiveBigOrder returns, and
  // expect null when no order is live.
  Messenger::Broadcast("cocevent_refreshbigorder", {std::any(LiveBigOrder()), std::any(m_COCInfo)});
}

// The user id in the key keeps accounts on one device apart. Changing the key's form would lose
// the stored marks, and bubbles already seen would show again.
std::string COCBigOrderBuildingCtrller::__bigOrderCommitEndTimeKey() const {
  const auto& info = UserDataManager::Instance().bellmeadowInfo;
  return std::string(kCommitKey) + TrimQuotes(info ? info->info : "") + ":" + std::to_string(AppData::USER_ID);
}

std::string COCBigOrderBuildingCtrller::__bigOrderBonusEndTimeKey() const {
  const auto& info = UserDataManager::Instance().bellmeadowInfo;
  return std::string(kBonusKey) + TrimQuotes(info ? info->info : "") + ":" + std::to_string(AppData::USER_ID);
}

// Closed prefs and a missing entry both give -1, which matches no real end time, so the bubble
// counts as unseen.
int COCBigOrderBuildingCtrller::__ReadBigOrderCommitEndTime() const {
  return engine::Prefs::IsOpen() ? engine::Prefs::GetInt(__bigOrderCommitEndTimeKey(), -1) : -1;
}

int COCBigOrderBuildingCtrller::__ReadBigOrderBonusEndTime() const {
  return engine::Prefs::IsOpen() ? engine::Prefs::GetInt(__bigOrderBonusEndTimeKey(), -1) : -1;
}

// A tip still in the slot is used again, so showing a bubble twice does not take a second one from
// the manager. The result is null when the manager's tip is not a sprite tip.
MapBubbleTipUI* COCBigOrderBuildingCtrller::TakeBubble(engine::Ref<MapBubbleTipUI>& slot) {
  if (MapBubbleTipUI* tip = slot.get()) return tip;
  auto* tip = dynamic_cast<MapBubbleSpriteTipUI*>(MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::FunctionalBuilding));
  if (!tip) return nullptr;
  // Only a tip with neither prefab nor bubbles needs the load. If it fails, the tip is still
  // returned, without a prefab.
  if (!tip->m_PrefabBubble && tip->m_ListBubble.empty())
    if (auto bubble = UIAssets::LoadNow("widgets/FunctionalBuildingBubble.prefab" + UIAssets::BundleExt()); bubble)
      tip->m_PrefabBubble = *bubble;
  slot = tip;
  return tip;
}

// The click callback outlives this call, so it must check for itself that the building still
// exists, as both callers do through a Ref.
void COCBigOrderBuildingCtrller::ShowBubble(engine::Ref<MapBubbleTipUI>& slot, const char* sprite, std::function<void()> onClick) {
  MapBubbleTipUI* tip = TakeBubble(slot);
  if (!tip) return;
  MapBubbleSpriteTipUI::SpriteShowParam p;
  p.count = 1;
  p.posRange = {0, 0};
  p.spriteName = sprite;
  p.clickCallback = [onClick](engine::Object*, ItemInfo*) { onClick(); };
  ShowOverPicture(*tip, p, object());
}

void COCBigOrderBuildingCtrller::__ShowBigOrderBubble() {
  if (!LiveBigOrder() || LiveBigOrder()->bigOrderPhase() != COCBigOrderPhase::BigOrder || !OwnTown()) return;
  // The commit end time serves as the order's mark. With 5000 stored, an order ending at 5000 has
  // been opened and gets no bubble, while the next one, ending at 9000, does.
  if (__ReadBigOrderCommitEndTime() == LiveBigOrder()->bigOrderCommitEndTime()) return;
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  ShowBubble(m_BigOrderBubble, kBigOrderBubbleSpriteName, [self] {
    if (COCBigOrderBuildingCtrller* c = self.get()) c->__OpenBigOrderUI();
  });
  m_BigOrderBubbleShown = true;
}

// The tip stays in its slot for the next show; OnDisable is what gives it back.
void COCBigOrderBuildingCtrller::__HideBigOrderBubble() {
  if (MapBubbleTipUI* tip = m_BigOrderBubble.get()) tip->Hide();
  m_BigOrderBubbleShown = false;
}

void COCBigOrderBuildingCtrller::__ShowBigOrderBonusBubble() {
  if (!LiveBigOrder() || LiveBigOrder()->bigOrderPhase() != COCBigOrderPhase::Bonus || !OwnTown()) return;
  const COCMemberInfo* me = COCHelper::Automatic().myMemberInfo();
  // Also needs a member who can accept the bonus and has not yet opened the window for this bonus
  // end time.
  if (!me || !me->CanAcceptBonus() || __ReadBigOrderBonusEndTime() == LiveBigOrder()->bigOrderBonusEndTime()) return;
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  ShowBubble(m_BigOrderBonusBubble, kBigOrderBubbleBonusSpriteName, [self] {
    if (COCBigOrderBuildingCtrller* c = self.get()) c->__OpenBonusUI();
  });
  m_BonusBubbleShown = true;
}

void COCBigOrderBuildingCtrller::__HideBigOrderBonusBubble() {
  if (MapBubbleTipUI* tip = m_BigOrderBonusBubble.get()) tip->Hide();
  m_BonusBubbleShown = false;
}

// Stores no mark, since this phase has no bubble of its own to hold back.
void COCBigOrderBuildingCtrller::__OpenAdvanceUI() {
  __HideBigOrderBubble();
  __HideBigOrderBonusBubble();
  COCBigOrderAdvanceUI::Open();
}

void COCBigOrderBuildingCtrller::__OpenBigOrderUI() {
  // Opening the window marks the order as seen, whether through the bubble or the building.
  // Without the mark, the next entry into this phase would bring the bubble back.
  if (LiveBigOrder() && engine::Prefs::IsOpen())
    engine::Prefs::SetInt(__bigOrderCommitEndTimeKey(), static_cast<int>(LiveBigOrder()->bigOrderCommitEndTime()));
  __HideBigOrderBubble();
  COCBigOrderUI::Open();
}

void COCBigOrderBuildingCtrller::__OpenBonusUI() {
  // Opening is what counts as seen, whether or not the bonus is then accepted.
  if (LiveBigOrder() && engine::Prefs::IsOpen())
    engine::Prefs::SetInt(__bigOrderBonusEndTimeKey(), static_cast<int>(LiveBigOrder()->bigOrderBonusEndTime()));
  __HideBigOrderBonusBubble();
  COCBigOrderBonusUI::Open();
}

std::string COCBigOrderBuildingCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  COCHelper::Instance().CheckAndSendCOCCheck();
  engine::Ref<COCBigOrderBuildingCtrller> self(this);
  // The click acts on a forced fetch, because the phase may have changed since the last one.
  // OnClicked returns its text at once, before the answer is in.
  __RequestBigOrderInfo([self] {
    if (COCBigOrderBuildingCtrller* c = self.get()) c->__RequestBigOrderClickHandle();
  }, true, true, "click");
  return "big order building";
}

// Runs after the answer has stored the models. A guild member in the own town without a running
// phase sees nothing; the notice is for a visited town or a player without a guild.
void COCBigOrderBuildingCtrller::__RequestBigOrderClickHandle() {
  if (OwnTown() && m_COCInfo) {
    switch (bigOrderState()) {
      case COCBigOrderState::Advance: __OpenAdvanceUI(); break;
      case COCBigOrderState::BigOrder: __OpenBigOrderUI(); break;
      case COCBigOrderState::Bonus: __OpenBonusUI(); break;
      default: break;
    }
    return;
  }
  COCNetHelper::ShowNetStatusInfo(COCNetStatus::NotInCOC);
}

void RegisterBigOrderCtrller() {
  // Guards against a second call adding the factory again.
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        // Null means the item is not for this controller; a flower shop is refused even when its
        // subtype matches.
        if (item.isFlowerShop || item.subtype() != COCBigOrderBuildingCtrller::kSubType) return nullptr;
        return o.AddComponent<COCBigOrderBuildingCtrller>();
      },
      MapCtrller::FactoryTurn::BySubType);
}
