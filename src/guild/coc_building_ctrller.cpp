/*
 * Runs the guild hall on the map: once the building is finished it fetches the player's guild
 * invitations, shows a bubble over the hall while there are some, and on a tap offers them one
 * dialog at a time or opens the guild window. The fetched list is the shared state: cocState
 * derives Invite or Idle from it, and the bubble, the tap and the cell note follow. A busy flag
 * keeps requests from overlapping. Replies and dialog buttons arrive later, so their callbacks
 * first check that the hall still exists. A day timer broadcasts the daily refresh at midnight.
 */
#include "src/guild/coc_building_ctrller.h"

#include <algorithm>

#include "engine/ui/markup.h"
#include "engine/world/physics2d.h"
#include "src/core/date_time_extend.h"
#include "src/core/feature_events.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_lock_press.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_view_util.h"
#include "src/map/map_bubble_tip.h"
#include "src/map/map_ctrller.h"
#include "src/map/thing_updater.h"
#include "src/ui/dialogs/dialog_box.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_assets.h"

namespace {
constexpr const char* kHallResetEvent = "datastatus:resetnetworkstatus";
constexpr const char* kHallLockOutline = "LockOutline";
constexpr const char* kHallUnlockOutline = "UnlockOutline";
}

void COCBuildingCtrller::Awake() {
  ConstructionCtrller2::Awake();
  // The weak token expires in OnDestroy, so a callback that outlives the hall gets null and does
  // nothing. The same pair of token and reference guards the later callbacks here.
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBuildingCtrller> self(this);
  m_Listeners.Add(kHallResetEvent, CallbackDelegate([self, alive](const std::string&, const Values&) {
    // Frees the hall for new requests and taps even when the pending reply has not come.
    if (COCBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->m_IsRequesting = false;
  }));
  m_Listeners.Add(COCEvent::NewInvite, CallbackDelegate([self, alive](const std::string&, const Values&) {
    COCBuildingCtrller* c = alive.expired() ? nullptr : self.get();
    // The event's values are ignored and the list is fetched again, without the loading display,
    // only while the hall is active and the session is available.
    if (c && c->object().activeInHierarchy() && c->OwnTown()) c->__RequestInviteList({}, false);
  }));
  m_Listeners.Add(COCEvent::ClearInvite, CallbackDelegate([self, alive](const std::string&, const Values&) {
    COCBuildingCtrller* c = alive.expired() ? nullptr : self.get();
    if (!c || !c->object().activeInHierarchy()) return;
    // A fetched list is emptied, not reset, so a finished hall goes to Idle instead of back to the
    // plain construction state.
    if (c->m_ListInviteInfo) c->m_ListInviteInfo->clear();
    c->HideBubble();
  }));
}

void COCBuildingCtrller::OnEnable() {
  ConstructionCtrller2::OnEnable();
  ApplyOutline();
  SetPressCallbacks(true);
}

void COCBuildingCtrller::OnDisable() {
  // The bubble goes back to its manager, and the reference is dropped so that the next show asks
  // for another one.
  if (MapBubbleTipUI* tip = m_BubbleUI.get()) MapBubbleTipUIManager::Instance().RecycleUI(tip);
  m_BubbleUI = nullptr;
  SetPressCallbacks(false);
  ConstructionCtrller2::OnDisable();
}

// Old hooks are removed first in both cases, so enabling twice does not hook the press twice.
void COCBuildingCtrller::SetPressCallbacks(bool on) {
  m_PressListeners.RemoveAll();
  COCLockPress::Unhook(object());
  if (!on) return;
  engine::Ref<COCBuildingCtrller> self(this);
  COCLockPress::Hook(object(), [self] {
    COCBuildingCtrller* c = self.get();
    // The lock type is read when the predicate is asked, not when it is hooked, so a later unlock
    // takes effect without hooking again.
    return c && c->lockInfo().lockType != ConstructionLockType::Unlock;
  });
  COCLockPress::Follow(object(), m_PressListeners);
}

void COCBuildingCtrller::ReDepth(const Grid&) { StandAtZ(kFixedZ); }

// Copies the tap area from the child that matches the state. A state other than Lock or Finish, or
// a missing child, leaves the current area as it is.
void COCBuildingCtrller::ApplyOutline() {
  auto* clickable = GetComponent<engine::world::PolygonCollider2D>();
  const char* name = CurrentState() == ConstructionState::Lock       ? kHallLockOutline
                     : CurrentState() == ConstructionState::Finish ? kHallUnlockOutline
                                                                   : nullptr;
  engine::Object* holder = name ? object().Find(name) : nullptr;
  auto* from = holder ? holder->GetComponent<engine::world::PolygonCollider2D>() : nullptr;
  if (!clickable || !from) return;
  // Path i of the state's outline becomes path i of the clickable one.
  for (int i = 0; i < from->pathCount(); ++i) clickable->SetPath(i, from->GetPath(i));
}

void COCBuildingCtrller::OnDestroy() {
  m_Alive.reset();
  ConstructionCtrller2::OnDestroy();
}

// With no session hook installed the town counts as the player's own.
bool COCBuildingCtrller::OwnTown() const {
  auto& available = COCHelperHooks::Get().sessionAvailable;
  return !available || available();
}

// Gives the construction state's own number until the hall is finished and a list has arrived; an
// absent list therefore differs from an empty one, which means Idle.
int COCBuildingCtrller::cocState() const {
  const int base = static_cast<int>(CurrentState());
  if (CurrentState() != ConstructionState::Finish || !m_ListInviteInfo) return base;
  return m_ListInviteInfo->empty() ? COCState::Idle : COCState::Invite;
}

std::string COCBuildingCtrller::CellNote() const {
  const int s = cocState();
  if (s == COCState::Idle) return ", guild hall Idle";
  // The list can be read unchecked here, since Invite is returned only for a list that is present
  // and not empty.
  if (s == COCState::Invite) return ", guild hall Invite, " + std::to_string(m_ListInviteInfo->size()) + " invitations";
  return {};
}

void COCBuildingCtrller::OnFinish() {
  ConstructionCtrller2::OnFinish();
  ApplyOutline();
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  // Started ahead of the function and session checks below, so midnights are counted even when no
  // invitations are requested.
  m_DayTimer.Start(now);
  // A finished building leaves the updater; the hall stays on it for its midnights.
  if (ThingUpdater* u = Updater()) u->AddConstruction(this);
  if (!COCHelper::Instance().IsFunctionOpen() || !OwnTown()) return;
  __RequestInviteList({}, false);
}

void COCBuildingCtrller::Tick() {
  ConstructionCtrller2::Tick();
  __UpdateRefreshDayTimer();
}

void COCDayTimer::Start(std::int64_t now) {
  // The start of the current day plus one day: if the day began at 1000000 and now is 1030000,
  // next becomes 1086400.
  next = DateTimeExtend::To1970Time(DateTimeExtend::Get0ClockTime(now, false), false) + 86400;
}

// A next of -1 means not started. Each call moves on by one day at most: with next at 86400 and
// now at 200000, two calls return true and leave next at 259200, and the third returns false.
bool COCDayTimer::Step(std::int64_t now) {
  if (next == -1 || now < next) return false;
  next += 86400;
  return true;
}

std::int64_t COCBuildingCtrller::TickDue() const {
  const std::int64_t base = ConstructionCtrller2::TickDue();
  // The two special values pass through unchanged because they are not times to compare; otherwise
  // the earlier of the base's time and the next midnight wins, so the hall is ticked in time for
  // it.
  if (m_DayTimer.next == -1 || base == kTickEveryFrame || base == kTickAtOnce) return base;
  return std::min(base, m_DayTimer.next);
}

void COCBuildingCtrller::__UpdateRefreshDayTimer() {
  // The town stays behind the login screen when a session ends: its midnights are not told
  // there, or the day's refresh would reach the server with the ended session's token (the
  // next login's town keeps the day anew).
  if (!DataManager::IsGameLoggedIn) return;
  // One midnight per frame: after a long pause each missed midnight is told on its own frame.
  if (m_DayTimer.Step(ServerTime::Instance().ServerSecond())) Messenger::Broadcast(CocMissionEvent::CocDailyRefMisson);
}

// The callback runs only after a successful reply with the session still available, when the list
// and bubble are already up to date. A call during a pending request shows a hint and drops its
// callback.
void COCBuildingCtrller::__RequestInviteList(std::function<void()> callback, bool needLoading) {
  if (m_IsRequesting) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(COCView::Text("common_hint_serverLoading"));
    return;
  }
  m_IsRequesting = true;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBuildingCtrller> self(this);
  COCNetHelper::Instance().SendCOCGetInviteList(
      [self, alive, callback](std::vector<COCInviteInfoPtr> list) {
        COCBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (!c) return;
        // Cleared before the callback runs, because the tap's callback may raise the flag again
        // while the guild window opens.
        c->m_IsRequesting = false;
        if (!c->OwnTown()) return;
        c->m_ListInviteInfo = std::move(list);
        if (c->cocState() == COCState::Invite) c->__ShowNewInviteBubble();
        else c->HideBubble();
        if (callback) callback();
      },
      [self, alive](int, const std::string&) {
        if (COCBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->m_IsRequesting = false;
      },
      needLoading);
}

std::string COCBuildingCtrller::OnClicked() {
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  // Checked here as well as in the request, so that a tap on a busy hall does not send the guild
  // check either.
  if (m_IsRequesting) {
    if (GlobalBubble::I) GlobalBubble::I->ShowMessage(COCView::Text("common_hint_serverLoading"));
    return "guild hall busy";
  }
  COCHelper::Instance().CheckAndSendCOCCheck();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBuildingCtrller> self(this);
  // A tap fetches the list anew before choosing between invitation and guild window; the returned
  // note does not wait for that choice.
  __RequestInviteList(
      [self, alive] {
        COCBuildingCtrller* c = alive.expired() ? nullptr : self.get();
        if (!c) return;
        const int s = c->cocState();
        if (s == COCState::Invite) {
          c->__ShowInvite();
        } else if (s == COCState::Idle) {
          // Held until the window's opener calls back, so taps in between get the busy hint
          // instead of opening it twice.
          c->m_IsRequesting = true;
          COCHelper::OpenCOCUI([self, alive](bool) {
            if (COCBuildingCtrller* h = alive.expired() ? nullptr : self.get()) h->m_IsRequesting = false;
          });
        }
      },
      true);
  return "guild hall";
}

void COCBuildingCtrller::__ShowNewInviteBubble() {
  MapBubbleTipUI* tip = m_BubbleUI.get();
  if (!tip) {
    tip = dynamic_cast<MapBubbleSpriteTipUI*>(MapBubbleTipUIManager::Instance().GetUI(MapBubbleTipUIType::FunctionalBuilding));
    if (!tip) return;  // no sprite bubble: the states work without one
    // The prefab is loaded only for a tip that has neither a prefab nor bubbles yet; a reused tip
    // keeps what it has.
    if (!tip->m_PrefabBubble && tip->m_ListBubble.empty())
      if (auto bubble = UIAssets::LoadNow("widgets/FunctionalBuildingBubble.prefab" + UIAssets::BundleExt()); bubble)
        tip->m_PrefabBubble = *bubble;
    m_BubbleUI = tip;
  }
  MapBubbleSpriteTipUI::SpriteShowParam p;
  p.count = m_ListInviteInfo ? static_cast<int>(m_ListInviteInfo->size()) : 0;
  p.posRange = {0, 0};
  p.spriteName = kInviteSpriteName;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBuildingCtrller> self(this);
  p.clickCallback = [self, alive](engine::Object*, ItemInfo*) {
    if (COCBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->__ShowInvite();
  };
  ShowOverPicture(*tip, p, object());
}

// Only hides the bubble and keeps the reference, so the next invitation reuses it; OnDisable is
// what gives it back.
void COCBuildingCtrller::HideBubble() {
  if (MapBubbleTipUI* tip = m_BubbleUI.get()) tip->Hide();
}

std::string COCBuildingCtrller::InviteText(const COCInviteInfo& invite, const std::string& pattern) {
  // Both names print as typed in the dialog: no markup, no line breaks.
  return COCView::FormatPattern(pattern, DialogBox::Literal(engine::ui::EscapeMarkup(DecodeCOCName(invite.InviterName()))),
                         DialogBox::Literal(engine::ui::EscapeMarkup(invite.COCName())));
}

// Shows the first invitation. Either button removes it and, depending on the server's answer,
// leads back here for the next one, until the empty list hides the bubble.
void COCBuildingCtrller::__ShowInvite() {
  if (!m_ListInviteInfo || m_ListInviteInfo->empty()) {
    HideBubble();
    return;
  }
  const COCInviteInfoPtr invite = m_ListInviteInfo->front();
  if (!GlobalBubble::I || !invite) return;
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBuildingCtrller> self(this);
  DialogParam p;
  p.msg = InviteText(*invite, COCView::Text("coc_txt_invitejoin"));
  p.hasCancelBtn = true;
  p.hasTopRightCloseBtn = false;
  // The button callbacks hold their own copy of the pointer, because the list entry is erased
  // before the invitation's id is read.
  p.onConfirm = [self, alive, invite] {
    if (COCBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->__ConfirmInvite(invite);
  };
  p.onCancel = [self, alive, invite] {
    if (COCBuildingCtrller* c = alive.expired() ? nullptr : self.get()) c->__CancelInvite(invite);
  };
  GlobalBubble::I->ShowDialog(p);
}

// Runs before the server answers, so the count drops at once: of three invitations the bubble then
// shows two, and after the last one it hides.
void COCBuildingCtrller::PopFirstInvite() {
  if (m_ListInviteInfo && !m_ListInviteInfo->empty()) m_ListInviteInfo->erase(m_ListInviteInfo->begin());
  if (cocState() == COCState::Invite) __ShowNewInviteBubble();
  else HideBubble();
}

void COCBuildingCtrller::__ConfirmInvite(const COCInviteInfoPtr& invite) {
  PopFirstInvite();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBuildingCtrller> self(this);
  COCNetHelper::Instance().SendCOCConfirmInvite(invite->COCId(), [self, alive](COCNetStatus s) {
    COCBuildingCtrller* c = alive.expired() ? nullptr : self.get();
    if (!c || !c->OwnTown()) return;
    // Being in a guild, newly or already, ends the round of invitations, so the rest are cleared.
    // Success opens the guild window at once, the other case after its message is closed.
    if (s == COCNetStatus::Success || s == COCNetStatus::AlreadyInCOC) {
      if (c->m_ListInviteInfo) c->m_ListInviteInfo->clear();
      c->HideBubble();
      if (s == COCNetStatus::Success) COCHelper::OpenCOCUI();
      else COCNetHelper::ShowNetStatusInfo(s, [] { COCHelper::OpenCOCUI(); });
      return;
    }
    // With any other status the message comes first and the next invitation follows from its
    // callback, so the two dialogs do not overlap.
    COCNetHelper::ShowNetStatusInfo(s, [self, alive] {
      if (COCBuildingCtrller* h = alive.expired() ? nullptr : self.get()) h->__ShowInvite();
    });
  });
}

void COCBuildingCtrller::__CancelInvite(const COCInviteInfoPtr& invite) {
  PopFirstInvite();
  std::weak_ptr<int> alive = m_Alive;
  engine::Ref<COCBuildingCtrller> self(this);
  COCNetHelper::Instance().SendCOCCancelInvite(invite->COCId(), [self, alive](COCNetStatus s) {
    COCBuildingCtrller* c = alive.expired() ? nullptr : self.get();
    // The next invitation follows only a successful refusal; other results open no further dialog.
    if (c && s == COCNetStatus::Success) c->__ShowInvite();
  });
}

void RegisterGuildCtrllers() {
  // Repeated calls add the factory only once.
  static bool done = false;
  if (done) return;
  done = true;
  MapCtrller::AddCtrllerFactory(
      [](engine::Object& o, const PutItem& item) -> ThingCtrller* {
        // Null declines the item; a flower shop is declined even when its subtype matches the
        // hall's.
        if (item.isFlowerShop || item.subtype() != COCBuildingCtrller::kSubType) return nullptr;
        return o.AddComponent<COCBuildingCtrller>();
      },
      MapCtrller::FactoryTurn::BySubType);
}
