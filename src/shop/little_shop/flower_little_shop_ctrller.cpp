/*
 * Drives a map building that holds a shop stock record and keeps its sale bubble in step with it.
 * Each frame Update derives a state from the record and compares it with littleState_, so a reply
 * only has to store or drop the record and the next frame moves the bubble. UpdateShopInfo starts
 * a fetch, which passes through UpdateFriendInfo to the shop request and ends in OnShopInfo.
 * m_IsUpdatingShopInfo stays set along that whole path, so a second call returns early, while
 * ticket_ cuts off shop replies that were asked for before a disable.
 */
#include "src/shop/little_shop/flower_little_shop_ctrller.h"

#include <functional>
#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "engine/ui/root.h"
#include "src/config/app_data.h"
#include "src/core/defer.h"
#include "src/core/game_events.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_ids.h"
#include "src/map/map_feedback.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/shop/little_shop/flower_little_shop_ui.h"
#include "src/shop/little_shop/little_shop_friends.h"
#include "src/shop/little_shop/little_shop_requests.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_assets.h"

namespace {
// Filled in OnEnable and emptied in OnDisable, so callers must expect null in between.
engine::Ref<FlowerLittleShopCtrller>& OnMap() {
  static engine::Ref<FlowerLittleShopCtrller> shop;
  return shop;
}
std::int64_t ShopNow() { return ServerTime::Instance().ServerSecond(); }
bool FeatureOpen(int id) { return FeatureProxy::Instance().IsAvailable(static_cast<FeatureCategory>(id), -1); }
}  // namespace

FlowerLittleShopCtrller* LittleShopOnMap() { return OnMap().get(); }

void FlowerLittleShopCtrller::Awake() {
  // The bubble comes before the building's own creation step, under the UI root.
  if (!m_TipPos) m_TipPos = object().Find("tip");
  // Without a "tip" child the bubble is anchored to the building itself, so m_TipPos is set either
  // way.
  if (!m_TipPos) m_TipPos = &object();
  if (engine::Object* root = engine::ui::Root::FindRootObject()) {
    auto t = UIAssets::LoadNow("widgets/FlowerLittleShopTipUI.prefab" + UIAssets::BundleExt());
    if (t && *t) {
      auto made = engine::assets::Instantiate(**t, root, engine::assets::ComponentRegistry::Global(), UIAssets::NestedSource());
      if (made) {
        if (auto* tip = (*made)->GetComponent<FlowerLittleShopTipUI>()) {
          m_TipUI = tip;
          tip->SetTarget(m_TipPos.get(), {});
          tip->Hide();
        }
      } else {
        engine::Log::Warning("little shop bubble not made: " + made.error());
      }
    }
  }
  ConstructionCtrller2::Awake();
}

void FlowerLittleShopCtrller::OnEnable() {
  ConstructionCtrller2::OnEnable();
  // A reply dropped for its old ticket returns without clearing this flag, so it has to be cleared
  // here, or a reused building would refuse each new fetch.
  m_IsUpdatingShopInfo = false;
  m_NextRequestTime = -1;
  engine::Ref<FlowerLittleShopCtrller> self(this);
  // Must run before the next assignment: once levelUnlockListener_ is overwritten, the earlier
  // delegate can no longer be named for removal.
  UserDataManager::Instance().OnUserLevelChangedCallback.Remove(levelUnlockListener_);
  levelUnlockListener_ = Delegate<const UserLevelChangedData&>([self](const UserLevelChangedData&) {
    if (FlowerLittleShopCtrller* c = self.get()) c->OnLevelChanged();
  });
  UserDataManager::Instance().OnUserLevelChangedCallback.Add(levelUnlockListener_);
  Messenger::AddListener(SettingEvent::LanguageChanged, CallbackDelegate::Bind(this, &FlowerLittleShopCtrller::OnLanguageChanged));
  if (DataManager::Available()) OnMap() = this;
}

void FlowerLittleShopCtrller::OnDisable() {
  if (FlowerLittleShopTipUI* tip = m_TipUI.get()) tip->Hide();
  UserDataManager::Instance().OnUserLevelChangedCallback.Remove(levelUnlockListener_);
  if (Messenger::HasEvent(SettingEvent::LanguageChanged))
    Messenger::RemoveListener(SettingEvent::LanguageChanged, CallbackDelegate::Bind(this, &FlowerLittleShopCtrller::OnLanguageChanged));
  // A building going back to the pool forgets its shop: its next put starts from Finish again.
  m_ShopData = nullptr;
  m_HasFeatureLock = false;
  // -1 equals no shop state, so the first Update on a finished building sees a difference and
  // records the state afresh.
  littleState_ = -1;
  ++ticket_;
  // Another building may have registered itself since, and its entry must survive this one's
  // disable.
  if (OnMap().get() == this) OnMap() = nullptr;
  ConstructionCtrller2::OnDisable();
}

void FlowerLittleShopCtrller::OnDestroy() {
  if (friendSubscribed_ && Messenger::HasEvent(FriendEvent::AddFriend))
    Messenger::RemoveListener(FriendEvent::AddFriend, CallbackDelegate::Bind(this, &FlowerLittleShopCtrller::OnAddFriend));
  friendSubscribed_ = false;
  // The bubble was created under the UI root, not under this building, so it is destroyed
  // explicitly here.
  if (FlowerLittleShopTipUI* tip = m_TipUI.get()) engine::DestroyImmediate(&tip->object());
  ConstructionCtrller2::OnDestroy();
}

// Ignores the grid: x and y stay as they are and only z is set to the fixed shop depth.
void FlowerLittleShopCtrller::ReDepth(const Grid&) {
  const engine::Vec3 p = transform().position();
  transform().SetPosition({p.x, p.y, CommonItemID::FlowerLittleShopCtrllerZ});
}

int FlowerLittleShopCtrller::LittleShopState() const {
  const int base = static_cast<int>(CurrentState());
  if (base != int(FlowerLittleShopState::Finish)) return base;
  if (!FlowerLittleShopProxy::Instance().useFlowerLittleShop() || !m_ShopData || !object().IsActiveInHierarchy())
    return base;
  // With the base at Finish (8) and a record held, a sale already clicked gives Idle (10) and one
  // not yet clicked gives Sale (11).
  return m_ShopData->hasClickedForCurrentSale() ? int(FlowerLittleShopState::Idle) : int(FlowerLittleShopState::Sale);
}

void FlowerLittleShopCtrller::OnFinish() {
  ConstructionCtrller2::OnFinish();
  FinishedStep();
}

void FlowerLittleShopCtrller::FinishedStep() {
  // Recorded first, so that the next Update finds 8 against 8 and does not run this step again.
  littleState_ = int(FlowerLittleShopState::Finish);
  if (FlowerLittleShopTipUI* tip = m_TipUI.get()) tip->Hide();
  // A visited town's little shop neither listens nor fetches: the shop is the player's own.
  if (!FlowerLittleShopProxy::Instance().useFlowerLittleShop() || !DataManager::Available()) return;
  if (!friendSubscribed_) {
    friendSubscribed_ = true;
    Messenger::AddListener(FriendEvent::AddFriend, CallbackDelegate::Bind(this, &FlowerLittleShopCtrller::OnAddFriend));
  }
  // Despite its name, m_HasFeatureLock is true when the feature is open; while it is false,
  // OnLevelChanged keeps checking.
  m_HasFeatureLock = FeatureOpen(LittleShopFeature);
  if (m_HasFeatureLock) UpdateShopInfo(false, true);
}

void FlowerLittleShopCtrller::OnLevelChanged() {
  if (m_HasFeatureLock) return;
  m_HasFeatureLock = FeatureOpen(LittleShopFeature);
  if (!m_HasFeatureLock) return;
  // Once the feature is open, further level changes have nothing to trigger; OnEnable adds the
  // listener again.
  UserDataManager::Instance().OnUserLevelChangedCallback.Remove(levelUnlockListener_);
  UpdateShopInfo(false, true);
}

void FlowerLittleShopCtrller::OnAddFriend(const std::string&, const Values&) { UpdateShopInfo(false, true); }

void FlowerLittleShopCtrller::OnLanguageChanged(const std::string&, const Values&) {
  // Entering Sale again reads the sale text anew, now in the changed language. In other states the
  // bubble is hidden and needs no update.
  if (littleState_ == int(FlowerLittleShopState::Sale)) EnterLittleState(littleState_);
}

void FlowerLittleShopCtrller::UpdateShopInfo(bool showRequestingInfo, bool resetShopData) {
  if (m_IsUpdatingShopInfo) {
    if (showRequestingInfo) MapFeedback::Toast("common_hint_serverLoading");
    return;
  }
  m_IsUpdatingShopInfo = true;
  bool oldStockOut = false;
  if (m_ShopData) {
    // Read before the record is dropped below, because OnShopInfo needs to know whether the
    // replaced stock had run out. With server time 1000, the retry is set for 1060.
    oldStockOut = m_ShopData->leftRefreshTime() < 1;
    if (m_ShopData->leftRefreshTime() <= 0) m_NextRequestTime = ShopNow() + m_NextRequestDelay;
  }
  // Dropping the record puts LittleShopState back to Finish, so the next Update hides the bubble
  // through FinishedStep; the fetch which that step asks for stops at the flag set above.
  if (resetShopData) m_ShopData = nullptr;
  engine::Ref<FlowerLittleShopCtrller> self(this);
  const std::uint64_t ticket = ticket_;
  UpdateFriendInfo([self, ticket, oldStockOut] {
    FlowerLittleShopNetManager::Instance().SendGetShopInfo(
        [self, ticket, oldStockOut](FlowerLittleShopData& data) {
          FlowerLittleShopCtrller* c = self.get();
          if (!c || c->ticket_ != ticket) return;
          c->OnShopInfo(data, oldStockOut);
        },
        [self, ticket](FailResponse&) {
          if (FlowerLittleShopCtrller* c = self.get(); c && c->ticket_ == ticket) c->m_IsUpdatingShopInfo = false;
        });
  });
}

// Runs the callback whether the friends were refreshed, failed to load or are not unlocked, so the
// shop request never depends on friend data.
void FlowerLittleShopCtrller::UpdateFriendInfo(std::function<void()> callback) {
  if (!FeatureOpen(FriendsFeature)) {
    callback();
    return;
  }
  auto friends = [callback] {
    const LittleShopFriends& f = LittleShopFriends::Get();
    auto r = MakeRequest<Request>("friend.getUserFriends", Json::array({f.selfId ? f.selfId() : AppData::USER_ID}));
    r->bImmediate = true;
    r->DoWithFailHandle(
        [callback](const std::any& a) {
          // The pointer form of any_cast gives null on a type mismatch instead of throwing, so an
          // unexpected answer skips the update and still reaches the callback.
          if (const auto* j = std::any_cast<Json>(&a); j && LittleShopFriends::Get().updateFriendData)
            LittleShopFriends::Get().updateFriendData(*j);
          callback();
        },
        [callback](FailResponse&) { callback(); });
  };
  RIDIRHelp& sdk = RIDIRHelp::Instance();
  if (!sdk.isFbLogin()) {
    sdk.ClearFBFriendList();
    friends();
    return;
  }
  // The social network may never call back: the shop fetch goes on after a few seconds anyway,
  // and only once.
  auto once = std::make_shared<bool>(false);
  // The flag is shared through a pointer because go is copied into both the network callback and
  // the timer; a bool captured by value would let each copy run once.
  auto go = [once, friends] {
    if (*once) return;
    *once = true;
    friends();
  };
  sdk.FB_UpdateFriendList([go] { go(); });
  Defer::Seconds(5.0f, go);
}

void FlowerLittleShopCtrller::OnShopInfo(FlowerLittleShopData& data, bool oldStockOut) {
  m_IsUpdatingShopInfo = false;
  // Keeps the address, not a copy, so the object behind the reply must outlive this call.
  m_ShopData = &data;
  if (Messenger::HasEvent(FlowerLittleShopEvent::RefreshShopData))
    Messenger::Broadcast(FlowerLittleShopEvent::RefreshShopData, Values{&data});
  data.InitShopConfig(Item.itemDefId);
  // A fresh stock cancels the pending retry. If the old stock had run out and the new one has too,
  // the record is dropped and the retry time stays, so Update asks again when it is reached.
  if (data.leftRefreshTime() > 0) m_NextRequestTime = -1;
  else if (oldStockOut) m_ShopData = nullptr;
  engine::Notices::Publish("FlowerLittleShop.Refreshed");
}

void FlowerLittleShopCtrller::EnterLittleState(int state) {
  // Stored before the bubble check, so a building without a bubble does not enter the same state
  // again each frame.
  littleState_ = state;
  FlowerLittleShopTipUI* tip = m_TipUI.get();
  if (!tip) return;
  if (state == int(FlowerLittleShopState::Sale)) {
    tip->Show();
    tip->UpdateState(false, UIText::GetTextByConfigId("flowerlittleshop_sale"), -1);
  } else {
    tip->Hide();
  }
}

void FlowerLittleShopCtrller::Update() {
  if (CurrentState() != ConstructionState::Finish) return;
  // Re-evaluates the state each frame: Finish again once the data was dropped, which runs the
  // finished step and so fetches once more.
  const int state = LittleShopState();
  if (state != littleState_) {
    if (state == int(FlowerLittleShopState::Finish)) {
      // Only a fall back from Idle or Sale means that a record was dropped; from any other value,
      // such as -1, the state is just recorded.
      if (littleState_ == int(FlowerLittleShopState::Idle) || littleState_ == int(FlowerLittleShopState::Sale))
        FinishedStep();
      else littleState_ = state;
    } else {
      EnterLittleState(state);
    }
  }
  if (!DataManager::Available()) return;
  // -1 means that no retry is scheduled. When this call starts a fetch it also drops the record,
  // so the expiry check below does not start another.
  if (m_NextRequestTime != -1 && ShopNow() >= m_NextRequestTime) UpdateShopInfo(false, true);
  if (m_ShopData && m_ShopData->leftRefreshTime() < 1) UpdateShopInfo(false, true);
}

ThingCtrller::BubbleTap FlowerLittleShopCtrller::TapBubbleAt(engine::Vec2 screen, engine::Vec2) {
  const FlowerLittleShopTipUI* tip = m_TipUI.get();
  // Tests the screen point alone, since the bubble lives under the UI root and not in the map's
  // world.
  return tip && tip->Covers(screen) ? BubbleTap::Thing : BubbleTap::None;
}

std::string FlowerLittleShopCtrller::OnClicked() {
  const int state = LittleShopState();
  if (CurrentState() != ConstructionState::Finish) return ConstructionCtrller2::OnClicked();
  if (state == int(FlowerLittleShopState::Sale)) {
    // Must come before the state is read again: once the sale counts as clicked, LittleShopState
    // turns from 11 to 10 and EnterLittleState hides the bubble at once, without waiting for
    // Update.
    if (m_ShopData) m_ShopData->ClickForCurrentSale();
    EnterLittleState(LittleShopState());
    FlowerLittleShopUI::Open(FlowerLittleShopUI::SubUIType::Shop);
    UpdateShopInfo(true, true);
    return "little shop: sale seen";
  }
  if (state == int(FlowerLittleShopState::Idle)) {
    FlowerLittleShopUI::Open(FlowerLittleShopUI::SubUIType::Shop);
    UpdateShopInfo(true, true);
    return "little shop";
  }
  // With no record held the tap opens no window; it starts a fetch, or shows the loading toast if
  // one is running.
  UpdateShopInfo(true, true);
  return "little shop: fetching";
}

std::string FlowerLittleShopCtrller::CellNote() const {
  // "waiting" covers each state other than Sale and Idle, including a building that is not
  // finished yet.
  const int s = LittleShopState();
  std::string out = s == int(FlowerLittleShopState::Sale)   ? ", little shop Sale"
                    : s == int(FlowerLittleShopState::Idle) ? ", little shop Idle"
                                                            : ", little shop waiting";
  if (const FlowerLittleShopTipUI* tip = m_TipUI.get()) out += ", bubble " + tip->Describe();
  return out;
}
