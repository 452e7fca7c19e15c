/*
 * Runs the player's SDK session: start and login, account binding and switching, purchases and the
 * Facebook friend list. Init_SDK registers the answer handlers and starts the SDK; a good start
 * leads straight to a login, whose answer is kept in sdkLoginRet and consulted by the binding
 * checks. Purchases go from Pay_Buy to PayHandler, with order records guarding against a double
 * grant and needCheckOrder asking for a later re-check. The friend list is a chain of queries,
 * each started by the previous answer. Hooks can take over screens and requests or receive
 * results.
 */
#include "src/platform/sdk/ridir_help.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "engine/sdk/facebook_sdk.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"
#include "src/app/loading_panel.h"
#include "src/app/ui_manager.h"
#include "src/config/app_const.h"
#include "src/config/config_manager.h"
#include "src/core/string_x.h"
#include "src/config/rizora_ziz.h"
#include "src/core/api_name_const.h"
#include "src/core/request.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/platform/sdk/ri_dir.h"
#include "src/platform/sdk/vn_events_logger.h"
#include "src/ui/widgets/global_bubble.h"

namespace {

using Json = engine::json::Json;
using engine::sdk::FacebookResult;
using engine::sdk::FacebookSdk;

// The fields asked for here are the ones ReadProfile picks out; a further field needs a change in
// both places.
constexpr const char* kMePath = "/me?fields=id,name,picture";
constexpr const char* kFriendsPath = "/me/friends?fields=id,name,picture";

// Ids may come as text or as whole numbers, so 42 and "42" both give "42". A missing key, a null
// or any other type gives an empty text.
std::string Text(const Json& j, const char* key) {
  if (!j.is_object()) return {};
  auto it = j.find(key);
  if (it == j.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return {};
}

// A Facebook profile from a graph answer: id, name and picture.data.url.
FBFriendData ReadProfile(const Json& j) {
  FBFriendData d;
  d.id = Text(j, "id");
  d.name = Text(j, "name");
  if (j.is_object() && j.contains("picture")) {
    const Json& pic = j["picture"];
    // Each level is checked before it is entered, so a profile without a picture merely has an
    // empty headUrl.
    if (pic.is_object() && pic.contains("data")) d.headUrl = Text(pic["data"], "url");
  }
  return d;
}

// "friend.getFBFriendsInfo" with [user id, Facebook ids]; its answer maps user ids to social records.
void RequestFBFriendsInfo(const std::vector<std::string>& fbIds, std::function<void(const Json&)> onSuccess,
                          std::function<void(const std::string&)> onFail) {
  // Without a player there is no user id to send, and onFail runs at once, before this function
  // returns.
  const auto& user = UserDataManager::Instance().user;
  if (!user) {
    onFail("no player is logged in");
    return;
  }
  // The parameters nest the ids as a list of their own: [user id, [id1, id2]].
  Json ids = Json::array();
  for (const auto& id : fbIds) ids.push_back(id);
  auto request = MakeRequest<Request>(APINameConst::FriendGetFBFriendsInfo, Json::array({user->userId, ids}));
  request->Do(
      [onSuccess](const std::any& ack) {
        // The pointer form of any_cast gives null for another type instead of throwing; onSuccess
        // then does not run.
        if (const Json* j = std::any_cast<Json>(&ack)) onSuccess(*j);
      },
      [onFail](int, const std::string& msg) { onFail(msg); });
}

// The Facebook id of a social record as the game server sends it: inside one extra character at
// each end (double quotes), which reading the record drops. A shorter text holds no id.
std::string ReadSocialId(const Json& rec) {
  // The text "123" with its quotes is five characters long, and substr(1, 3) leaves 123. An id
  // sent as a number has no outer characters and goes through Text untrimmed.
  auto it = rec.find("facebookId");
  if (it == rec.end() || !it->is_string()) return Text(rec, "facebookId");
  const auto& raw = it->get_ref<const std::string&>();
  return raw.size() < 2 ? std::string() : raw.substr(1, raw.size() - 2);
}

// What the purchase wait overlay changed and must restore: the loading panel's depth (only while
// it is lifted) and the collider it added to swallow touches.
struct LoadingOverlay {
  bool lifted = false;
  int originLoadingMumDepth = 0;
  engine::Ref<engine::ui::BoxCollider> loadingBoxCollider;
};
// Shared by ShowLoading, HideLoading and the reset hook, so the original depth outlives the call
// that changed it.
LoadingOverlay& Overlay() {
  static LoadingOverlay overlay;
  return overlay;
}

}  // namespace

// The first call also registers the reset, which clears the overlay record along with the hooks.
// ShowLoading asks for the hooks before it touches the overlay, so the reset is in place by then.
RIDIRHelp::Hooks& RIDIRHelp::hooks() {
  static Hooks hooks;
  static bool hooked = [] {
    engine::AddResetHook([] {
      hooks = Hooks{};
      Overlay() = LoadingOverlay{};
    });
    return true;
  }();
  (void)hooked;
  return hooks;
}

// Accepts a JSON object only and fills a local record first, so the caller's record changes only
// on success. The error text is optional and names the failing step.
template <class T>
bool RIDIRHelp::GetSdkAck(const std::string& json, T& out, std::string* error) {
  auto parsed = engine::json::ParseJson(json);
  if (!parsed) {
    if (error) *error = parsed.error + " at byte " + std::to_string(parsed.position);
    return false;
  }
  if (!parsed.value.is_object()) {
    if (error) *error = "the answer is not a JSON object";
    return false;
  }
  T record;
  if (auto r = engine::json::FromJson(parsed.value, record); !r) {
    if (error) *error = r.error;
    return false;
  }
  out = std::move(record);
  return true;
}

// The template's body is in this source file, so every answer type used elsewhere needs its line
// here or linking fails.
template bool RIDIRHelp::GetSdkAck<SDKInitAck>(const std::string&, SDKInitAck&, std::string*);
template bool RIDIRHelp::GetSdkAck<SDKLoginAck>(const std::string&, SDKLoginAck&, std::string*);
template bool RIDIRHelp::GetSdkAck<SDKAccountBindAck>(const std::string&, SDKAccountBindAck&, std::string*);
template bool RIDIRHelp::GetSdkAck<SDKPayAck>(const std::string&, SDKPayAck&, std::string*);

// Looks at the code alone, whichever kind of answer the text holds; an unreadable answer counts as
// failure.
bool RIDIRHelp::IsNormalSdkAckSucess(const std::string& json) {
  SDKInitAck ack;
  return GetSdkAck(json, ack) && ack.code == 0;
}

int RIDIRHelp::AccountType() { return engine::Prefs::GetInt(AccountTypeKey, 0); }

// Saved at once, so the choice is still there if the game ends abruptly.
void RIDIRHelp::SetAccountType(int type) {
  engine::Prefs::SetInt(AccountTypeKey, type);
  engine::Prefs::Save();
}

// Answers from the ids of the last login answer, which AccountBindHandler updates after a binding.
// Before any login every type counts as unbound.
bool RIDIRHelp::IsBinding(SDKAccountType type) const {
  if (!sdkLoginRet) return false;
  switch (type) {
    case SDKAccountType::Varnel: return !sdkLoginRet->vn_id.empty();
    case SDKAccountType::Facebook: return !sdkLoginRet->fb_id.empty();
    case SDKAccountType::Google: return !sdkLoginRet->gg_id.empty();
    case SDKAccountType::Apple: return !sdkLoginRet->gc_id.empty();
    default: return false;
  }
}

bool RIDIRHelp::IsAccountBinding() const {
  return sdkLoginRet && (!sdkLoginRet->fb_id.empty() || !sdkLoginRet->gg_id.empty() || !sdkLoginRet->vn_id.empty() ||
                         !sdkLoginRet->gc_id.empty());
}

// A Facebook id alone is not enough: the player must also have come in by Facebook, as the stored
// type says, and the Facebook SDK must hold a session. Someone who bound Facebook but logged in
// another way gets false.
bool RIDIRHelp::isFbLogin() const {
  return sdkLoginRet && !sdkLoginRet->fb_id.empty() && AccountType() == static_cast<int>(SDKAccountType::Facebook) &&
         FacebookSdk::IsLoggedIn();
}

// Runs at every Init_SDK, before the SDK is asked for anything, so a bridge made anew has its
// callbacks again.
void RIDIRHelp::RegisterAllHandler() {
  RiDIR::setLogState(logEnabled);
  // The handlers reach the singleton afresh: an answer may outlive a reset in tests.
  RiDIR::setInitCallBack([](const std::string& s) { Instance().InitSdkHandler(s); });
  RiDIR::setLoginCallBack([](const std::string& s) { Instance().LoginHandler(s); });
  RiDIR::setPayCallBack([](const std::string& s) { Instance().PayHandler(s); });
  // Binding answers arrive on the channel for modified user info; there is no callback of their
  // own.
  RiDIR::setModifyUserInfoCallBack([](const std::string& s) { Instance().AccountBindHandler(s); });
}

// Starts the SDK or, once it has started, only a new login. True means that an attempt is under
// way, not that it succeeded. The callback stays held after a login, so later login answers reach
// it too.
bool RIDIRHelp::Init_SDK(bool googlePlay, SDKInitCallBack initCB) {
  isLogin = true;
  RegisterAllHandler();
  if (!initCB) return false;
  if (isInited) {
    initCallBack = std::move(initCB);
    RiDIR::login();
    return true;
  }
  // A held callback without isInited means the first start has not been answered. ReportInit
  // clears it on failure, which is what opens the way for a retry.
  if (initCallBack) return false;  // an initialisation is outstanding
  isGooglePlay = googlePlay;
  initCallBack = std::move(initCB);
  InitSDK();
  return true;
}

// The server type goes to the SDK ahead of the start. An unknown name only costs a warning,
// whereas a missing game id ends the attempt.
void RIDIRHelp::InitSDK() {
  const std::string target = RizoraZiz::ParameterizeString("sdkTarget");
  VnServerType server;
  if (ParseVnServerType(target, server)) {
    RiDIR::setServer(static_cast<int>(server));
  } else {
    engine::Log::Warning("SDK: the setting sdkTarget \"" + target + "\" names no server type; the SDK's default is used");
  }
  std::int32_t gameId = 0;
  try {
    gameId = AppConst::cp_game_id();
  } catch (const std::exception& e) {
    // Without a game id the SDK cannot start: the login window hears of it as an init error.
    engine::Log::Error(std::string("SDK init not started: ") + e.what());
    ReportInit(kMalformedAnswerCode, std::string("SDK init not started: ") + e.what());
    return;
  }
  RiDIR::initSDK(AppConst::cp_id(), AppConst::cp_key(), gameId);
}

void RIDIRHelp::ReportInit(int code, const std::string& msg) {
  // The held callback is let go, so the login window's retry starts a fresh initialisation.
  SDKInitCallBack cb = std::move(initCallBack);
  // A moved-from function may still hold something, hence the explicit null. Clearing before the
  // call lets the callback run Init_SDK again; clearing afterwards would wipe the callback it had
  // just set.
  initCallBack = nullptr;
  if (cb && isLogin) cb(true, code, msg);
}

// Success is not reported here: the callback waits for the login answer. Only failures end at this
// point.
void RIDIRHelp::InitSdkHandler(const std::string& json) {
  SDKInitAck ack;
  std::string error;
  if (!GetSdkAck(json, ack, &error)) {
    engine::Log::Error("SDK init answer unreadable: " + error);
    ReportInit(kMalformedAnswerCode, "SDK init answer unreadable: " + error);
    return;
  }
  if (ack.code == 0) {
    isInited = true;
    RiDIR::login();
    return;
  }
  ReportInit(ack.code, ack.msg);
}

void RIDIRHelp::LoginHandler(const std::string& json) {
  SDKLoginAck ack;
  std::string error;
  if (!GetSdkAck(json, ack, &error)) {
    engine::Log::Error("SDK login answer unreadable: " + error);
    // Unlike ReportInit this keeps the callback, because the SDK is started and a retry takes the
    // direct login path in Init_SDK.
    if (initCallBack && isLogin) initCallBack(true, kMalformedAnswerCode, "SDK login answer unreadable: " + error);
    return;
  }
  if (ack.code != 0) {
    // The answer record is gone when the token refresh finishes, so code and message are copied
    // into the lambda. The failure is reported only then, and only if isLogin still holds.
    const int code = ack.code;
    const std::string msg = ack.msg;
    FacebookSdk::RefreshCurrentAccessToken([code, msg](const FacebookResult&) {
      RIDIRHelp& self = Instance();
      if (self.initCallBack && self.isLogin) self.initCallBack(true, code, msg);
    });
    return;
  }
  sdkLoginRet = ack;
  // Type 5 is the case that tells the login window of success and stays there; every other type
  // stores the account type and returns to login.
  if (ack.operation_type == 5) {
    if (initCallBack && isLogin) initCallBack(true, 0, "");
    // An account without a Facebook id must not keep a Facebook session, which could belong to the
    // account used before.
    if (ack.fb_id.empty()) {
      if (FacebookSdk::IsLoggedIn()) FacebookSdk::LogOut();
    } else {
      FacebookSdk::RefreshCurrentAccessToken(nullptr);
    }
    return;
  }
  // An account switch or a Facebook login finished in the SDK: back to the login window.
  if (ack.operation_type != static_cast<int>(SDKAccountType::Facebook) && FacebookSdk::IsLoggedIn())
    FacebookSdk::LogOut();
  // The return to login waits for the token refresh, whatever its result. The lambda captures
  // nothing, so Init may keep it and run it later.
  auto refreshThenReturn = [] {
    FacebookSdk::ActivateApp();
    FacebookSdk::RefreshCurrentAccessToken([](const FacebookResult&) { Instance().ReturnToLogin(); });
  };
  if (FacebookSdk::IsInitialized()) {
    FacebookSdk::Init();
    refreshThenReturn();
  } else {
    FacebookSdk::Init(refreshThenReturn);
  }
  OnSwitchAccount(ack.operation_type);
}

// Types 1 to 4 are stored as they are and anything else as 0: 2 stays 2, 7 becomes 0.
void RIDIRHelp::OnSwitchAccount(int operationType) {
  SetAccountType(operationType >= 1 && operationType <= 4 ? operationType : 0);
}

// An installed hook replaces the normal return entirely.
void RIDIRHelp::ReturnToLogin() {
  if (hooks().returnBackToLogin) {
    hooks().returnBackToLogin();
    return;
  }
  DataManager::Instance()->ReturnBackToLogin("", "", false);
}

void RIDIRHelp::Account_Binding() {
  if (isInited) RiDIR::bindAccount();
}

// Updates the stored ids, tells the waiting listener and, after a success, returns to login. An
// unreadable answer is turned into a failed one, so the listener is not left waiting.
void RIDIRHelp::AccountBindHandler(const std::string& json) {
  SDKAccountBindAck ack;
  std::string error;
  if (!GetSdkAck(json, ack, &error)) {
    engine::Log::Error("SDK binding answer unreadable: " + error);
    ack = SDKAccountBindAck{};
    ack.code = kMalformedAnswerCode;
  }
  if (ack.code == 0) {
    if (sdkLoginRet) {
      // Copies only the id of the platform just bound, for instance fb_id for 2, so IsBinding is
      // right without a new login.
      switch (ack.platform) {
        case 1: sdkLoginRet->vn_id = ack.vn_id; break;
        case 2: sdkLoginRet->fb_id = ack.fb_id; break;
        case 3: sdkLoginRet->gg_id = ack.gg_id; break;
        case 4: sdkLoginRet->gc_id = ack.gc_id; break;
        default: break;
      }
    }
    if (hooks().saveLog) hooks().saveLog("userorbit", "Module:Friends|action:binding|", std::to_string(ack.platform), "1");
  }
  // The listener serves one answer. It is cleared before the call, so it may set a new listener
  // from inside.
  if (auto cb = std::move(OnAccountBinding)) {
    OnAccountBinding = nullptr;
    // A throwing listener must not stop the token refresh and the return to login that follow.
    try {
      cb(ack.code == 0);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("account binding listener failed: ") + e.what());
    } catch (...) {
      engine::Log::Error("account binding listener failed");
    }
  }
  const bool bound = ack.code == 0;
  FacebookSdk::RefreshCurrentAccessToken([bound](const FacebookResult&) {
    if (bound) Instance().ReturnToLogin();
  });
}

// A bound account can be recovered, so it switches at once; an unbound one is asked first, through
// the hook or else the bubble's dialog. With neither available no switch takes place.
void RIDIRHelp::Account_Switch() {
  if (!isInited) return;
  if (IsAccountBinding()) {
    SwitchAccount();
    return;
  }
  const std::string textId = "accountBinding_hint";  // our engine runs as the Android build
  auto onConfirm = [] { Instance().SwitchAccount(); };
  if (hooks().showBindingHint) {
    hooks().showBindingHint(textId, onConfirm);
    return;
  }
  if (GlobalBubble* bubble = GlobalBubble::I.get()) {
    DialogParam p;
    p.msg = Bellmeadow::Config::ConfigManager::Instance()->GetLanguageTxt(textId);
    p.hasConfirmBtn = true;
    p.onConfirm = onConfirm;
    p.hasCancelBtn = true;
    p.hasTopRightCloseBtn = true;
    bubble->ShowDialog(p);
  }
}

void RIDIRHelp::SwitchAccount() {
  // Mutes the login callback until the next Init_SDK. It is set before the SDK call so that an
  // early answer is covered as well.
  isLogin = false;
  RiDIR::switchAccount();
}

// Clears the stored type first, so isFbLogin is false from then on, whatever logout returns.
void RIDIRHelp::Account_Logout() {
  if (!isInited) return;
  SetAccountType(static_cast<int>(SDKAccountType::None));
  (void)RiDIR::logout();
  if (FacebookSdk::IsLoggedIn()) FacebookSdk::LogOut();
}

// A logged-in account without a Facebook id gets one by binding; otherwise the SDK's Facebook
// login starts.
void RIDIRHelp::Account_FacebookLogin() {
  if (sdkLoginRet && sdkLoginRet->fb_id.empty()) {
    Account_Binding();
    return;
  }
  if (isInited) RiDIR::loginFacebook();
}

// True means only that the purchase was started; the outcome comes through PayHandler. Product and
// overlay are set before the SDK call because the handler clears both, and an immediate answer
// would otherwise leave them standing.
bool RIDIRHelp::Pay_Buy(const std::string& productId) {
  if (!isInited) return false;
  payProductId = productId;
  ShowLoading();
  RiDIR::pay(productId, static_cast<int>(isGooglePlay ? VnPayType::GooglePay : VnPayType::ApplePay));
  return true;
}

// Looks in the stored list, which outlasts a restart. An empty id or an unreadable list counts as
// not granted.
bool RIDIRHelp::OrderGrantedBefore(const std::string& orderId) {
  if (orderId.empty()) return false;
  auto parsed = engine::json::ParseJson(engine::Prefs::GetString(GrantedOrdersKey, "[]"));
  if (!parsed || !parsed.value.is_array()) return false;
  for (const auto& id : parsed.value)
    if (id.is_string() && id.get<std::string>() == orderId) return true;
  return false;
}

// Appends at the end and drops from the front: with a limit of 3, [a, b, c] plus d becomes [b, c,
// d]. An unreadable list is replaced by a new one, and saving at once keeps the entry through a
// crash.
void RIDIRHelp::RememberGrantedOrder(const std::string& orderId) {
  if (orderId.empty()) return;
  auto parsed = engine::json::ParseJson(engine::Prefs::GetString(GrantedOrdersKey, "[]"));
  engine::json::Json list = parsed && parsed.value.is_array() ? parsed.value : engine::json::Json::array();
  list.push_back(orderId);
  // The latest orders are enough: a re-check only ever repeats recent ones.
  while (list.size() > kGrantedOrdersKept) list.erase(list.begin());
  engine::Prefs::SetString(GrantedOrdersKey, list.dump());
  engine::Prefs::Save();
}

void RIDIRHelp::PayHandler(const std::string& json) {
  // Both values are taken before the clearing below, since the branches further down must still
  // know what was being bought.
  const bool awaited = IsPaying();
  const std::string awaitedProduct = payProductId;
  payProductId.clear();
  // Every answer closes the overlay, including one to a re-check that never opened it; HideLoading
  // copes with that.
  HideLoading();
  auto notify = [](const std::string& product, bool ok, int code, const std::string& msg) {
    if (hooks().notifyGameContent) hooks().notifyGameContent(product, ok, code, msg);
  };

  SDKPayAck ack;
  std::string error;
  if (!GetSdkAck(json, ack, &error)) {
    // Dropping it would leave a paid purchase unreported: the store hears of a failure and the
    // open orders are checked again, which delivers any order the SDK did complete.
    engine::Log::Error("SDK pay answer unreadable: " + error);
    if (awaited) notify(awaitedProduct, false, kMalformedAnswerCode, "pay answer unreadable: " + error);
    needCheckOrder = true;
    return;
  }
  switch (ack.code) {
    case kPayCodeSuccess: {
      if (PayDataDict.count(ack.vn_order_id) || OrderGrantedBefore(ack.vn_order_id)) {
        // A re-check or a repeated answer for an order granted already: grant nothing again.
        engine::Log::Warning("SDK pay answer for order " + ack.vn_order_id + " already granted; ignored");
        return;
      }
      // The order is recorded before the log and the notice run, so a repeated answer arriving
      // during them finds it known.
      PayDataDict[ack.vn_order_id] = PayData::CopyFormPayAck(ack);
      RememberGrantedOrder(ack.vn_order_id);
      if (hooks().logPurchase) hooks().logPurchase(ack.currency, ack.amount, ack.game_product_id);
      else VNEventsLogger::LogPurchase(ack.currency, ack.amount, ack.game_product_id);
      // Sent even when no purchase was awaited, because a re-check may deliver an order from
      // earlier. The product therefore comes from the answer.
      notify(ack.game_product_id, true, 0, "");
      return;
    }
    // The player's own cancel is no failure: no notice goes out, and needCheckOrder keeps its
    // value.
    case kPayCodeCancelled:
      return;
    case kPayCodeNoOpenOrder:
      // Only this answer ends the re-checks; a delivered order leaves the flag as it was, since
      // more may be open.
      needCheckOrder = false;
      return;
    default:
      // The answer's product is preferred and the awaited one fills in when it is empty. A failure
      // nobody awaited is not announced, yet it still asks for a re-check.
      if (awaited) notify(ack.game_product_id.empty() ? awaitedProduct : ack.game_product_id, false, ack.code, ack.msg);
      needCheckOrder = true;
      return;
  }
}

// Does nothing unless an earlier pay answer left a doubt. The result comes back through
// PayHandler.
void RIDIRHelp::CheckOrder() {
  if (isInited && needCheckOrder) RiDIR::checkOrder();
}

// Opens the loading panel, raises it above the others and blocks touches; HideLoading undoes all
// three. With a hook installed nothing is touched here.
void RIDIRHelp::ShowLoading() {
  if (hooks().showLoading) {
    hooks().showLoading();
    return;
  }
  app::UIManager::Instance()->LoadingMum(true, true);
  app::LoadingPanel* loading = app::LoadingPanel::Find();
  if (!loading) return;
  LoadingOverlay& o = Overlay();
  if (auto* panel = loading->object().GetComponent<engine::ui::Panel>()) {
    // Above every other panel; a second showing keeps the depth remembered by the first.
    if (!o.lifted) o.originLoadingMumDepth = panel->depth();
    // With its own depth 10 and others at 5 and 30 the panel goes to 31; with only the 5 it stays
    // at 10.
    int top = panel->depth();
    for (engine::ui::Panel* p : engine::ui::Panel::ActivePanels())
      if (p != panel) top = std::max(top, p->depth() + 1);
    panel->SetDepth(top);
    o.lifted = true;
  }
  // A collider over the whole foreground swallows every touch while the purchase runs.
  if (engine::Transform* t = loading->transform().Find("CenterAnchor/Foreground")) {
    engine::Object& fg = t->object();
    // Only a collider added here is remembered, so HideLoading leaves one from the layout alone,
    // and a second showing adds no duplicate.
    if (!fg.GetComponent<engine::ui::BoxCollider>()) {
      auto* box = fg.AddComponent<engine::ui::BoxCollider>();
      if (auto* w = fg.GetComponent<engine::ui::Widget>()) {
        // Centre and size follow the widget, so the collider covers exactly the area it occupies.
        engine::Vec3 c = w->localCenter();
        box->center = c;
        box->size = {static_cast<float>(w->width()), static_cast<float>(w->height()), 0};
      }
      o.loadingBoxCollider = engine::Ref<engine::ui::BoxCollider>(box);
    }
  }
}

void RIDIRHelp::HideLoading() {
  if (hooks().hideLoading) {
    hooks().hideLoading();
    return;
  }
  LoadingOverlay& o = Overlay();
  app::LoadingPanel* loading = app::LoadingPanel::Find();
  // Only a lifted depth is put back: an order re-check answer may come before any showing.
  if (o.lifted && loading)
    if (auto* panel = loading->object().GetComponent<engine::ui::Panel>()) panel->SetDepth(o.originLoadingMumDepth);
  // Forgotten even when the panel is gone, so the next showing records a fresh depth.
  o.lifted = false;
  // Removed immediately, so a showing straight afterwards does not mistake it for a collider of
  // the layout.
  if (engine::ui::BoxCollider* box = o.loadingBoxCollider.get()) engine::DestroyImmediate(box);
  o.loadingBoxCollider = {};
  app::UIManager::Instance()->CloseMum();
}

// Starts the chain of own profile, Facebook friends and game records, and holds the callback until
// its end. Without a Facebook login the data is cleared and the callback runs at once. A query
// that fails on the way stops the chain, and the callback is not called.
void RIDIRHelp::FB_UpdateFriendList(FBFriendListCallBack checkCB) {
  fbFriendListCB = checkCB;
  if (!isFbLogin()) {
    ClearFBFriendList();
    if (checkCB) checkCB();
    return;
  }
  FacebookSdk::GraphGet(kMePath, [](const FacebookResult& r) {
    if (!r.error.empty()) {
      engine::Log::Warning("Facebook profile query failed: " + r.error);
      return;
    }
    Instance().OnFBProfile(r.rawResult);
  });
}

void RIDIRHelp::OnFBProfile(const std::string& raw) {
  auto parsed = engine::json::ParseJson(raw);
  if (!parsed || !parsed.value.is_object()) {
    engine::Log::Warning("Facebook profile answer unreadable");
    return;
  }
  const FBFriendData me = ReadProfile(parsed.value);
  // Built anew, so game fields of an earlier profile do not linger. The hook receives the address
  // of this member, not a copy.
  fbSelfInfo = Json::object();
  fbSelfInfo["facebookId"] = me.id;
  fbSelfInfo["facebookName"] = me.name;
  fbSelfInfo["facebookHeadImgUrl"] = me.headUrl;
  if (hooks().setFBSelfInfo) hooks().setFBSelfInfo(&fbSelfInfo);
  FacebookSdk::GraphGet(kFriendsPath, [](const FacebookResult& r) {
    if (!r.error.empty()) {
      engine::Log::Warning("Facebook friends query failed: " + r.error);
      return;
    }
    Instance().OnFBFriends(r.rawResult);
  });
}

void RIDIRHelp::OnFBFriends(const std::string& raw) {
  if (!fbFriendListCB) return;
  auto parsed = engine::json::ParseJson(raw);
  if (!parsed || !parsed.value.is_object()) {
    engine::Log::Warning("Facebook friends answer unreadable");
    return;
  }
  // Old friends and user ids go before the new request, so a failed one does not leave the
  // previous list standing.
  fbFriendList.clear();
  if (hooks().updateFBFriendsUserIds) hooks().updateFBFriendsUserIds({});
  std::vector<std::string> ids;
  // An answer without "data" is treated as having no friends; the request still goes out for the
  // player alone.
  const Json& data = parsed.value.contains("data") ? parsed.value["data"] : Json();
  if (data.is_array())
    for (const Json& f : data) {
      FBFriendData d = ReadProfile(f);
      ids.push_back(d.id);
      fbFriendList[d.id] = std::move(d);
    }
  // The player's own id goes last, so the server also returns the own record: friends a and b with
  // own id c give [a, b, c].
  ids.push_back(Text(fbSelfInfo, "facebookId"));
  auto send = hooks().getFBFriendsInfo ? hooks().getFBFriendsInfo : RequestFBFriendsInfo;
  send(
      ids, [](const Json& answer) { Instance().OnFBFriendsInfo(answer); },
      [](const std::string& msg) {
        if (hooks().showMessage) hooks().showMessage("fail " + msg);
        else if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowMessage("fail " + msg);
      });
}

// Joins the server's records with the Facebook profiles. The player's record feeds fbSelfInfo and
// is left out of the user id list, though it stays in the map passed on.
void RIDIRHelp::OnFBFriendsInfo(const Json& answer) {
  if (!answer.is_object()) return;
  Json friends = answer;
  std::vector<std::string> userIds;
  const std::string ownFb = Text(fbSelfInfo, "facebookId");
  for (auto it = friends.begin(); it != friends.end(); ++it) {
    Json& rec = it.value();
    if (!rec.is_object()) continue;
    // The record as read: its id without the wire's outer characters, as the own record holds it.
    const std::string fbId = ReadSocialId(rec);
    if (rec.contains("facebookId")) rec["facebookId"] = fbId;
    // The test for an empty own id keeps records without a Facebook id from being taken for the
    // player's.
    if (!ownFb.empty() && fbId == ownFb) {
      for (const char* key : {"userId", "userLevel", "townName", "headImgId", "plantCnt", "golds", "diamonds"})
        if (rec.contains(key)) fbSelfInfo[key] = rec[key];
      if (fbSelfInfo.contains("townName") && fbSelfInfo["townName"].is_string())
        fbSelfInfo["townName"] = StringX::WipeQuotationMark(fbSelfInfo["townName"].get<std::string>());
      continue;
    }
    userIds.push_back(Text(rec, "userId"));
    // Name and picture come from Facebook, matched by the trimmed id; a record with no match is
    // passed on without them.
    auto known = fbFriendList.find(fbId);
    if (known != fbFriendList.end()) {
      rec["facebookName"] = known->second.name;
      rec["facebookHeadImgUrl"] = known->second.headUrl;
    }
  }
  // The hooks run before the callback, so it finds the new data already delivered.
  if (hooks().setFBSelfInfo) hooks().setFBSelfInfo(&fbSelfInfo);
  if (hooks().updateFBFriendsUserIds) hooks().updateFBFriendsUserIds(userIds);
  if (hooks().updateFBFriendData) hooks().updateFBFriendData(friends);
  if (fbFriendListCB) fbFriendListCB();
}

// The hook gets null rather than the address of an empty record, which marks that no Facebook
// profile is present.
void RIDIRHelp::ClearFBFriendList() {
  fbSelfInfo = Json();
  if (hooks().updateFBFriendsUserIds) hooks().updateFBFriendsUserIds({});
  if (hooks().setFBSelfInfo) hooks().setFBSelfInfo(nullptr);
  if (hooks().updateFBFriendData) hooks().updateFBFriendData(Json::object());
}

// Needs both SDKs started and a Facebook login; otherwise the call is silently ignored. The result
// of the invitation is not followed.
void RIDIRHelp::FB_InviteFriends() {
  if (!isInited || !FacebookSdk::IsInitialized() || !isFbLogin()) return;
  FacebookSdk::AppInvite(RizoraZiz::ParameterizeString("FacebookAppLinkUrl"),
                         RizoraZiz::ParameterizeString("FacebookPreviewImageUrl"), nullptr);
}
