#include "engine/sdk/account_sdk.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "engine/net/fetch.h"
#include "engine/net/form.h"
#include "engine/sdk/facebook_sdk.h"
#include "engine/sdk/sdk_host.h"

namespace engine::sdk {
namespace {

constexpr const char* kSdk = "account";

struct AccountState {
  bool initialised = false;
  int gameId = 0;
  int nextOrder = 1;
  int idsGeneration = -1;  // the behaviour the ids were taken from
  std::string sdk_id, fb_id, gg_id, gc_id, vn_id;
  std::string tokenKey;
  std::string noticeUrl;                        // the game server's vendor route; empty: no notice
  std::map<std::string, std::string> amounts;   // product id -> price text of the catalogue
};

AccountState& State() {
  static AccountState state;
  static bool hooked = [] {
    AddResetHook([] { state = AccountState{}; });
    return true;
  }();
  (void)hooked;
  return state;
}

std::string Text(const Json& j, const char* key, const std::string& fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The account's ids: from the behaviour on first use, then as later answers change them.
AccountState& Account() {
  auto& s = State();
  if (s.idsGeneration != Behaviour::Generation()) {
    const Json& a = Behaviour::At("account");
    const Json& src = a.is_object() ? a : Json::object();
    s.sdk_id = Text(src, "sdk_id", "local-1");
    s.fb_id = Text(src, "fb_id", "");
    s.gg_id = Text(src, "gg_id", "");
    s.gc_id = Text(src, "gc_id", "");
    s.vn_id = Text(src, "vn_id", "");
    s.idsGeneration = Behaviour::Generation();
  }
  return s;
}

int Timestamp() { return App::HasCurrent() ? static_cast<int>(Time::WallUtcSeconds()) : 0; }

std::string Hex(const unsigned char* bytes, std::size_t size) {
  std::string out;
  char hex[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
    out += hex;
  }
  return out;
}

// 16 random bytes as hex.
std::string RandomHex() {
  unsigned char bytes[16];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  return Hex(bytes, sizeof bytes);
}

// A login token for the ids, signed with the shared key (a random text without a key).
std::string LoginToken(const std::string& sdkId, const std::string& fbId) {
  const std::string& key = State().tokenKey;
  const std::string nonce = RandomHex();
  if (key.empty() || nonce.empty()) return nonce.empty() ? "local-token" : nonce;
  const long long now = App::HasCurrent() ? static_cast<long long>(Time::WallUtcSeconds()) : std::time(nullptr);
  const std::string expiry = std::to_string(now + AccountSdk::kTokenSeconds);
  const std::string message = "bellmeadow-sdk-token\n" + sdkId + "\n" + fbId + "\n" + expiry + "\n" + nonce;
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &size))
    return nonce;
  return expiry + "." + nonce + "." + Hex(mac, size);
}

// A successful answer naming the account's ids.
Json AccountAnswer(const std::string& vnId) {
  auto& a = Account();
  Json j = Json::object();
  j["msg"] = "";
  j["code"] = 0;
  j["timestamp"] = Timestamp();
  j["sdk_id"] = a.sdk_id;
  j["fb_id"] = a.fb_id;
  j["gg_id"] = a.gg_id;
  j["gc_id"] = a.gc_id;
  j["vn_id"] = vnId;
  return j;
}

// The token is filled in once the scripted answer is merged (it signs the final ids).
Json LoginDefault(int operationType) {
  Json j = AccountAnswer(Account().vn_id);
  j["token"] = "";
  j["operation_type"] = operationType;
  return j;
}

Json BindDefault() {
  auto& a = Account();
  Json j = AccountAnswer(a.vn_id.empty() ? "vn-" + a.sdk_id : a.vn_id);
  j["platform"] = 1;
  return j;
}

Json PayDefault(const std::string& productId, int payType, int code) {
  Json j = Json::object();
  j["msg"] = "";
  j["code"] = code;
  j["timestamp"] = Timestamp();
  j["sdk_id"] = Account().sdk_id;
  j["game_id"] = State().gameId;
  j["game_product_id"] = productId;
  j["vn_order_id"] = productId.empty() ? "" : "vn-order-" + std::to_string(State().nextOrder++);
  j["pay_type"] = payType == 0 ? "" : std::to_string(payType);
  j["currency"] = productId.empty() ? "" : "USD";
  j["amount"] = productId.empty() ? "" : "0.99";
  return j;
}

// The answer text of a kind: the scripted entry merged over the default, or a scripted raw text.
// `finish` sees the merged answer and the scripted object (null when none). Returns false when the
// SDK is scripted to stay silent.
bool Compose(const std::string& kind, Json def, std::string& text, Json& answer,
             const std::function<void(Json&, const Json&)>& finish = nullptr) {
  auto scripted = Behaviour::Next("account/" + kind);
  if (scripted.silent) return false;
  if (scripted.scripted && scripted.answer.is_string()) {
    text = scripted.answer.get<std::string>();
    answer = Json();
    return true;
  }
  const bool merged = scripted.scripted && scripted.answer.is_object();
  if (merged)
    for (auto it = scripted.answer.begin(); it != scripted.answer.end(); ++it) def[it.key()] = it.value();
  if (finish) finish(def, merged ? scripted.answer : Json());
  answer = def;
  text = def.dump();
  return true;
}

bool IsOk(const Json& answer) {
  return answer.is_object() && answer.contains("code") && answer["code"].is_number_integer() &&
         answer["code"].get<int>() == 0;
}

void Send(const std::string& entry, std::string text, std::function<void()> before = nullptr) {
  DeliverLater([entry, text = std::move(text), before = std::move(before)] {
    if (before) before();
    SendToObject(AccountSdk::kObjectName, entry, text);
  });
}

// A successful login or bind answer becomes the account's ids.
void AdoptIds(const Json& answer) {
  if (!IsOk(answer)) return;
  auto& a = Account();
  a.sdk_id = Text(answer, "sdk_id", a.sdk_id);
  a.fb_id = Text(answer, "fb_id", a.fb_id);
  a.gg_id = Text(answer, "gg_id", a.gg_id);
  a.gc_id = Text(answer, "gc_id", a.gc_id);
  a.vn_id = Text(answer, "vn_id", a.vn_id);
}

void SendLogin(const std::string& kind, Json def) {
  std::string text;
  Json answer;
  auto sign = [](Json& merged, const Json& scripted) {
    if (scripted.is_object() && scripted.contains("token")) return;
    merged["token"] = LoginToken(Text(merged, "sdk_id", ""), Text(merged, "fb_id", ""));
  };
  if (!Compose(kind, std::move(def), text, answer, sign)) return;
  Send("_loginCallBack", std::move(text), [answer] {
    AdoptIds(answer);
    if (IsOk(answer) && answer.value("operation_type", 0) == 2) {
      const std::string fb = Text(answer, "fb_id", "");
      if (!fb.empty()) FacebookSdk::SetLoggedInUser(fb);
    }
  });
}


std::string VendorSignature(const std::string& key, const std::string& message) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (key.empty() || !HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                           reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &size))
    return {};
  return Hex(mac, size);
}

// The vendor's server-to-server notice of a paid order, signed with the shared key.
std::shared_ptr<net::Fetch> PostNotice(const Json& answer) {
  const std::string order = Text(answer, "vn_order_id", ""), sdkId = Text(answer, "sdk_id", "");
  const std::string product = Text(answer, "game_product_id", ""), amount = Text(answer, "amount", "");
  const std::string timestamp = std::to_string(answer.value("timestamp", 0));
  net::Form form;
  form.AddField("order_id", order);
  form.AddField("sdk_id", sdkId);
  form.AddField("product_id", product);
  form.AddField("amount", amount);
  form.AddField("timestamp", timestamp);
  form.AddField("signature", VendorSignature(State().tokenKey, AccountSdk::VendorNoticeMessage(order, sdkId, product,
                                                                                               amount, timestamp)));
  return net::Fetch::PostForm(State().noticeUrl, form, 10);
}

// Sends the answer once the notice has been answered or has failed (the post gives up after
// ten seconds of real time, however fast the frames run).
void SendAfter(std::shared_ptr<net::Fetch> notice, std::string entry, std::string text, int frames) {
  DeliverLater([notice, entry = std::move(entry), text = std::move(text), frames]() mutable {
    if (notice && !notice->isDone()) {
      SendAfter(std::move(notice), std::move(entry), std::move(text), frames + 1);
      return;
    }
    if (notice && !notice->error().empty()) Log::Warning("sdk: the vendor notice failed: " + notice->error());
    else if (notice && notice->text().find("\"code\":0") == std::string::npos)
      Log::Warning("sdk: the game server refused the vendor notice: " + notice->text());
    SendToObject(AccountSdk::kObjectName, entry, text);
  });
}

}  // namespace

void AccountSdk::initSdk(const std::string& cpId, const std::string& cpKey, int gameId) {
  // The partner key is a secret of the game's build: only whether one was given is recorded.
  Recorder::Add(kSdk, "initSdk", Json::array({cpId, cpKey.empty() ? "" : "<set>", gameId}));
  State().gameId = gameId;
  std::string text;
  Json answer;
  Json def = Json::object();
  def["msg"] = "";
  def["code"] = 0;
  def["timestamp"] = Timestamp();
  if (!Compose("init", std::move(def), text, answer)) return;
  Send("_initSdkCallBack", std::move(text), [answer] {
    if (IsOk(answer)) State().initialised = true;
  });
}

void AccountSdk::login() {
  Recorder::Add(kSdk, "login", Json::array());
  SendLogin("login", LoginDefault(5));
}

bool AccountSdk::logout() {
  Recorder::Add(kSdk, "logout", Json::array());
  const Json& r = Behaviour::At("account/logout");
  return r.is_boolean() ? r.get<bool>() : true;
}

void AccountSdk::setLogState(bool isOutput) { Recorder::Add(kSdk, "setLogState", Json::array({isOutput})); }

void AccountSdk::pay(const std::string& productId, int payType) {
  Recorder::Add(kSdk, "pay", Json::array({productId, payType}));
  std::string text;
  Json answer;
  Json def = PayDefault(productId, payType, 0);
  if (auto it = State().amounts.find(productId); it != State().amounts.end()) def["amount"] = it->second;
  if (!Compose("pay", std::move(def), text, answer)) return;
  // A paid order is told to the game server first, as the vendor's server does; the app hears of
  // it once the notice was answered, so the server has granted it by then.
  if (IsOk(answer) && !State().noticeUrl.empty() && !Text(answer, "vn_order_id", "").empty()) {
    SendAfter(PostNotice(answer), "_payCallBack", std::move(text), 0);
    return;
  }
  Send("_payCallBack", std::move(text));
}

void AccountSdk::checkOrder() {
  Recorder::Add(kSdk, "checkOrder", Json::array());
  std::string text;
  Json answer;
  if (!Compose("check_order", PayDefault("", 0, 834), text, answer)) return;
  // An order the check completes was paid like any other: the game server hears of it first,
  // at the catalogue's price of the answer's product.
  if (IsOk(answer) && !State().noticeUrl.empty() && !Text(answer, "vn_order_id", "").empty()) {
    Json notice = answer;
    if (auto it = State().amounts.find(Text(answer, "game_product_id", "")); it != State().amounts.end())
      notice["amount"] = it->second;
    SendAfter(PostNotice(notice), "_payCallBack", std::move(text), 0);
    return;
  }
  Send("_payCallBack", std::move(text));
}

void AccountSdk::registerPush(int mode) { Recorder::Add(kSdk, "registerPush", Json::array({mode})); }
void AccountSdk::openSocial() { Recorder::Add(kSdk, "openSocial", Json::array()); }
void AccountSdk::openService() { Recorder::Add(kSdk, "openService", Json::array()); }
void AccountSdk::switchLanguage() { Recorder::Add(kSdk, "switchLanguage", Json::array()); }

void AccountSdk::switchAccount() {
  Recorder::Add(kSdk, "switchAccount", Json::array());
  SendLogin("switch_account", LoginDefault(1));
}

void AccountSdk::bindAccount() {
  Recorder::Add(kSdk, "bindAccount", Json::array());
  std::string text;
  Json answer;
  if (!Compose("bind", BindDefault(), text, answer)) return;
  Send("_modifyUserInfoCallBack", std::move(text), [answer] { AdoptIds(answer); });
}

void AccountSdk::loginFacebook() {
  Recorder::Add(kSdk, "loginFacebook", Json::array());
  Json def = LoginDefault(2);
  if (def["fb_id"].get<std::string>().empty()) def["fb_id"] = "fb-" + Account().sdk_id;
  SendLogin("login_facebook", std::move(def));
}

void AccountSdk::setServer(int vnServerType) { Recorder::Add(kSdk, "setServer", Json::array({vnServerType})); }

bool AccountSdk::initialised() { return State().initialised; }

void AccountSdk::SetVendorNotice(std::string url, std::map<std::string, std::string> amounts) {
  State().noticeUrl = std::move(url);
  State().amounts = std::move(amounts);
}

std::string AccountSdk::VendorNoticeMessage(const std::string& orderId, const std::string& sdkId,
                                            const std::string& productId, const std::string& amount,
                                            const std::string& timestamp) {
  return "bellmeadow-vendor-pay\n" + orderId + "\n" + sdkId + "\n" + productId + "\n" + amount + "\n" + timestamp;
}

void AccountSdk::SetTokenKey(std::string key) {
  OPENSSL_cleanse(State().tokenKey.data(), State().tokenKey.size());
  State().tokenKey = std::move(key);
}

}  // namespace engine::sdk
