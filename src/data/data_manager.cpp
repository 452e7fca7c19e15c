#include "src/data/data_manager.h"

#include <algorithm>
#include <exception>
#include <cctype>
#include <map>
#include <random>

#include "engine/core/app.h"
#include "engine/core/format.h"
#include "engine/core/json_free.h"
#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "src/config/config_manager_ext.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_link_host.h"
#include "src/core/request_queue_manager.h"
#include "src/core/server_time.h"
#include "src/core/timer_wrap.h"
#include "src/core/until_last_call.h"
#include "src/data/data_hooks.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"

const std::array<const char*, DataManager::kProxyCount> DataManager::kProxyNames = {
    "DepotProxy", "PartyProxy", "UserDataManager", "ItemProxy", "BlockProxy", "BuildingProxy", "PlantProxy",
    "OrderProxy", "MailProxy", "TrainOrderProxy", "BuildingWorkmenProxy", "ItemLogsProxy", "LikeProxy",
    "GlobalextDropProxy", "FlowerStandProxy", "TreeProxy", "FriendProxy", "StoryProxy", "CollectorProxy",
    "RechargeProxy", "ActivityProxy", "FunctionalBuildingProxy", "COCHelper", "MissionConditionManager",
    "MissionProxy", "AchievementProxy", "FlowerLittleShopProxy"};

namespace {
std::map<std::string, DataManager::ProxyAccessor>& Accessors() {
  static std::map<std::string, DataManager::ProxyAccessor> table;
  return table;
}
DataManager::Hooks& HookSlot() {
  static DataManager::Hooks h;
  return h;
}
void InstallOwn() {
  DataManager::RegisterProxy("UserDataManager", [](GameMode m) -> IProxy* { return &UserDataManager::Same(m); });
  DataManager::RegisterProxy("ItemProxy", [](GameMode m) -> IProxy* { return &ItemProxy::Same(m); });
  DataManager::RegisterProxy("ItemLogsProxy", [](GameMode m) -> IProxy* { return &ItemLogsProxy::Same(m); });
  DataManager::RegisterProxy("GlobalextDropProxy", [](GameMode m) -> IProxy* { return &GlobalextDropProxy::Same(m); });
}
const bool kDataManagerHooked = [] {
  engine::AddResetHook([] {
    Accessors().clear();
    HookSlot() = DataManager::Hooks{};
    DataManager::IsGameLoggedIn = false;
    DataManager::isLogin = false;
    GameModeSource::Set({});
  });
  return true;
}();
// A payload held by the session. When the last holder lets go, its raw members are freed from
// the leaves up (a big town's lists without the library's per-container teardown lists).
std::shared_ptr<GameInitAck> Hold(GameInitAck&& ack) {
  return std::shared_ptr<GameInitAck>(new GameInitAck(std::move(ack)), [](GameInitAck* held) {
    engine::reflect::ForEachField(*held, [](std::string_view, auto& field) {
      if constexpr (std::is_same_v<std::decay_t<decltype(field)>, engine::json::Json>) engine::json::FreeTree(field);
    });
    delete held;
  });
}
void BroadcastIfListened(const char* name) {
  if (Messenger::HasEvent(name)) Messenger::Broadcast(name);
}
// The loading bar of a visit and of its return fills over 1 or 2 seconds, picked at random.
float FillSeconds() {
  static std::mt19937 rng(7);
  return float(std::uniform_int_distribution<int>(1, 2)(rng));
}
}  // namespace

void DataManager::RegisterProxy(const std::string& name, ProxyAccessor accessor) { Accessors()[name] = std::move(accessor); }
DataManager::Hooks& DataManager::hooks() { return HookSlot(); }

void DataManager::Awake() {
  InstallOwn();
  GameModeSource::Set([] { return DataManager::Mode(); });
}

GameMode DataManager::Mode() {
  if (!Exists()) return GameMode::Self;
  return Instance()->visit_ ? GameMode::Other : GameMode::Self;
}

bool DataManager::Available() {
  // Every mission report asks: the live instance is read once.
  const DataManager* dm = IfExists();
  return dm && !dm->visit_ && dm->shown_;
}

int DataManager::ownUserId() const {
  const auto& user = UserDataManager::Instance().user;
  return user ? user->userId : 0;
}

void DataManager::Init(const GameInitAck& ack) { Init(GameInitAck(ack)); }

void DataManager::Init(GameInitAck&& ack) { Init(Hold(std::move(ack))); }

std::shared_ptr<GameInitAck> DataManager::NewPayload() { return Hold(GameInitAck()); }

void DataManager::Init(std::shared_ptr<GameInitAck> ack) {
  auto& h = hooks();
  if (h.holdQueue) h.holdQueue(false);
  shown_ = std::move(ack);
  ServerTime::Instance().SetTimezoneOffset(shown_->timezoneOffset);
  GameMode mode = Mode();
  lastFilled_.clear();
  for (const char* name : kProxyNames) {
    auto it = Accessors().find(name);
    IProxy* proxy = it == Accessors().end() ? nullptr : it->second(mode);
    if (!proxy) continue;
    proxy->NewOrClear();
    proxy->Init(*shown_);
    lastFilled_.push_back(name);
  }
  if (h.afterProxies) h.afterProxies(*shown_, mode);
  if (h.guideData) h.guideData(*shown_);
  // The own-town gacha takes only the own payload, never a visited one.
  if (mode == GameMode::Self && h.ownGacha) h.ownGacha(*shown_);
  // Read by the building and tree proxies above, which keep what they need.
  engine::json::FreeTree(shown_->groundList);
  engine::json::FreeTree(shown_->buildingList);
  if (h.buildTown)
    h.buildTown([this] { afterEntranceThenBeginGuide(); });
  else
    afterEntranceThenBeginGuide();
  IsGameLoggedIn = true;
  OnSwitchUser();
  Messenger::Broadcast(Event_User_Initial);
  isLogin = false;
}

void DataManager::OnSwitchUser() {
  std::string id = std::to_string(ownUserId());
  if (engine::Prefs::GetString(UserIDKey, "") != id) {
    engine::Prefs::SetString(UserIDKey, id);
    engine::Prefs::Save();
    engine::Prefs::DeleteKey("rechargeRewardFirstNotifyIds");
    engine::Prefs::SetInt("DisableOrderUseTips", 0);
    engine::Prefs::SetInt("disable_fb_bingding_button", 0);
    engine::Prefs::Save();
  }
}

void DataManager::afterEntranceThenBeginGuide() {
  // Once the answer that brought the payload is freed too (after this frame), what its parse,
  // copies and the town's build left free goes back to the system.
  if (engine::App::HasCurrent()) engine::App::Current().CallLater(0, [] { engine::ReturnFreeMemory(); });
  auto& h = hooks();
  if (h.openMainScreen) h.openMainScreen();
  BroadcastIfListened("datastatus:windowreadytowork");
  if (h.holdQueue) h.holdQueue(true);
  if (h.beginGuide) h.beginGuide();
}

void DataManager::CallUIInputOnDeselectEvent() {
  if (auto& end = hooks().endMainScreenEditing) end();
}

void DataManager::disposeForVisit() {
  CallUIInputOnDeselectEvent();
  UserDataManager::Instance().ClearCallback();
  UserDataManager::Neighbor().ClearCallback();
  if (auto& t = hooks().tearDownTown) t();
  TimerWrap::Instance().DestroyAllTimer();
  ReleaseUnused();
}

void DataManager::ReleaseUnused() {
  if (auto& r = hooks().releaseUnused) r();
}

int DataManager::visitedUserId() const {
  if (!visit_) return 0;
  const auto& user = UserDataManager::Neighbor().user;
  return user ? user->userId : 0;
}

void DataManager::EnterVisit(int otherUserId, int trigger) {
  if (otherUserId == ownUserId()) return;
  BroadcastIfListened("datastatus:resetnetworkstatus");
  const int ticket = ++visitTicket_;
  visitPending_ = true;
  auto answer = std::make_shared<std::optional<GameInitAck>>();
  auto failCode = std::make_shared<int>(0);
  // The answer is kept aside until the swap, so nothing reads the visited town (or the visit
  // mode) while the own town is still on screen.
  UntilLastCall success([this, ticket, answer] {
    if (ticket != visitTicket_ || !*answer) return;
    visitPending_ = false;
    disposeForVisit();
    visit_ = Hold(std::move(**answer));
    try {
      Init(visit_);  // the visited town's payload is the one shown, not a copy of it
    } catch (const std::exception& e) {
      // The own town is gone already: a visited town that cannot be entered returns to the login
      // rather than leaving the player in a town half built.
      engine::Log::Error(std::string("visit: the town cannot be entered: ") + e.what());
      visit_.reset();
      ReturnBackToLogin("", "", true);
      return;
    }
    if (auto& end = hooks().endLoading) end();
    if (auto& report = DataHooks::Get().reportCondition) report(kVisitFriendCondition, 1, kVisitFriendDelay);
  }, 2);
  UntilLastCall failure([this, ticket, failCode] {
    if (ticket != visitTicket_) return;
    visitPending_ = false;
    if (auto& end = hooks().endLoading) end();
    // The windows were closed for the visit; the town under them is untouched.
    if (*failCode == kVisitTargetUnavailable && hooks().showHomeBuildHint) hooks().showHomeBuildHint();
    else if (hooks().openMainScreen) hooks().openMainScreen();
  }, 2);
  auto& h = hooks();
  std::function<void()> filled = [success, failure]() mutable {
    success.Invoke();
    failure.Invoke();
  };
  if (h.loading)
    h.loading(FillSeconds(), filled);
  else
    filled();
  if (h.sendVisitInit)
    h.sendVisitInit(
        otherUserId, trigger,
        [answer, success, failure, failCode](std::optional<GameInitAck> ack) mutable {
          if (!ack) {
            // An answer that does not map is a failed visit, not an empty town.
            *failCode = -1;
            failure.Invoke();
            return;
          }
          *answer = std::move(*ack);
          success.Invoke();
        },
        [failCode, failure](int code) mutable {
          *failCode = code;
          failure.Invoke();
        });
  if (auto& hide = h.hideGuide) hide();
  if (auto& leave = h.leaveScreens) leave();
}

void DataManager::ExitVisit() {
  BroadcastIfListened("datastatus:resetnetworkstatus");
  ++visitTicket_;
  visitPending_ = false;
  auto& h = hooks();
  if (h.disposeGuide) h.disposeGuide();
  disposeForVisit();
  // Once the loading screen has filled and the own town is back, what the visit left is freed.
  UntilLastCall release([] { ReleaseUnused(); }, 2);
  if (h.loading) h.loading(FillSeconds(), release);
  else release.Invoke();
  shown_.reset();
  visit_.reset();
  if (h.sendGameInit)
    h.sendGameInit(release, [this](int code, std::string msg) { ReturnBackToLogin(std::to_string(code), msg, true); });
}

void DataManager::ClearAllThingsForLogin() {
  BroadcastIfListened("datastatus:resetnetworkstatus");
  CallUIInputOnDeselectEvent();
  ++visitTicket_;
  visitPending_ = false;
  if (auto& d = hooks().disposeGuide) d();
  if (auto& t = hooks().tearDownTown) t();
  Messenger::Broadcast(MailEvent::CancelBubble);
  if (auto& c = hooks().clearForLogin) c();
  TimerWrap::Instance().DestroyAllTimer();
  IsGameLoggedIn = false;
  visit_.reset();
  // The payload goes too, so features gated on Available stop acting at the login screen.
  shown_.reset();
  // The old session's requests fail now and are dropped; the queue is held until the next login.
  RequestQueueManager::Instance()->Dispose();
  ReleaseUnused();
  if (auto& q = hooks().holdQueue) q(false);
}

namespace {

constexpr float kReturnToLoginFill = 0.5f;

// Runs `then` once the loading screen has filled and been closed again (at once without one).
void AfterLoading(std::function<void()> then) {
  auto& h = DataManager::hooks();
  auto closed = [then = std::move(then)] {
    if (auto& close = DataManager::hooks().closeLoading) close();
    then();
  };
  if (h.loading) h.loading(kReturnToLoginFill, closed);
  else closed();
}

void OpenLoginWindow() {
  if (auto& open = DataManager::hooks().openLoginWindow) open();
  else if (auto& legacy = DataManager::hooks().openLogin) legacy("", "", false);
}

std::string Text(std::string_view key) { return Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId(key); }

}  // namespace

std::string DataManager::ReturnToLoginText(const std::string& errorCode, const std::string& overrideMsg) {
  std::string text = Text("Network_Timeout_Relogin_Tip");
  if (!errorCode.empty() && errorCode != "-3")
    text += "\n\n" + engine::Format(Text("Network_Failed_with_ErrorCode"), errorCode);
  std::string lower = overrideMsg;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!overrideMsg.empty() && (errorCode != "-3" || lower.find("hostname") == std::string::npos)) text = overrideMsg;
  return text;
}

void DataManager::ReturnBackToLogin(const std::string& errorCode, const std::string& overrideMsg, bool force) {
  ReturnBackToLoginWithCallback({}, errorCode, overrideMsg, force);
}

void DataManager::ReturnBackToLoginWithCallback(std::function<void(std::function<void()>)> callback,
                                                const std::string& errorCode, const std::string& overrideMsg,
                                                bool force) {
  ClearAllThingsForLogin();
  // A program that has only the older openLogin hook shows its dialog and opens the window there.
  if (!hooks().openLoginWindow && hooks().openLogin && !callback) {
    AfterLoading([errorCode, overrideMsg, force] { hooks().openLogin(errorCode, overrideMsg, force); });
    return;
  }
  AfterLoading([callback = std::move(callback), errorCode, overrideMsg, force] {
    auto open = [callback] {
      if (callback) callback(&OpenLoginWindow);
      else OpenLoginWindow();
    };
    if (!force) return open();
    ServerLink::host().ShowDialog(ReturnToLoginText(errorCode, overrideMsg), open);
  });
}

void DataManager::AccountOnOtherDevicesAndShowNewGameDialog() {
  ClearAllThingsForLogin();
  AfterLoading([] {
    std::string text = Text("common_hint_account");
    if (auto& show = hooks().showAccountInUse) {
      show(text, Text("common_button_account"), &OpenLoginWindow, [] {
        if (auto& logout = hooks().accountLogout) logout();
        OpenLoginWindow();
      });
      return;
    }
    ServerLink::host().ShowDialog(text, &OpenLoginWindow);
  });
}
