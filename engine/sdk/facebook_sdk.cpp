#include "engine/sdk/facebook_sdk.h"

#include <utility>

#include "engine/core/reset.h"
#include "engine/sdk/sdk_host.h"

namespace engine::sdk {
namespace {

constexpr const char* kSdk = "facebook";
constexpr const char* kMePath = "/me?fields=id,name,picture";
constexpr const char* kFriendsPath = "/me/friends?fields=id,name,picture";

struct FacebookState {
  int generation = -1;  // the behaviour the starting state was taken from
  bool initialized = false;
  std::string userId;  // empty: nobody logged in
};

FacebookState& State() {
  static FacebookState state;
  static bool hooked = [] {
    AddResetHook([] { state = FacebookState{}; });
    return true;
  }();
  (void)hooked;
  return state;
}

std::string Text(const Json& j, const char* key) {
  if (!j.is_object()) return {};
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// The starting state comes from the behaviour the first time it is needed.
FacebookState& Loaded() {
  auto& s = State();
  if (s.generation != Behaviour::Generation()) {
    const Json& fb = Behaviour::At("facebook");
    s.initialized = fb.is_object() && fb.value("initialized", false);
    s.userId.clear();
    if (fb.is_object() && fb.value("logged_in", false)) {
      s.userId = Text(fb, "user_id");
      if (s.userId.empty()) s.userId = "fb-local-1";
    }
    s.generation = Behaviour::Generation();
  }
  return s;
}

Json Profile(const std::string& id, const std::string& name, const std::string& picture) {
  Json j = Json::object();
  j["id"] = id;
  j["name"] = name;
  j["picture"] = {{"data", {{"url", picture}}}};
  return j;
}

Json ParamsJson(const FacebookParams& params) {
  Json j = Json::object();
  for (const auto& [k, v] : params) {
    if (const auto* s = std::get_if<std::string>(&v)) j[k] = *s;
    else j[k] = std::get<int>(v);
  }
  return j;
}

void Answer(FacebookCallback cb, FacebookResult result) {
  if (!cb) return;
  DeliverLater([cb = std::move(cb), result = std::move(result)] { cb(result); });
}

}  // namespace

void FacebookSdk::Init(std::function<void()> onInitComplete) {
  Recorder::Add(kSdk, "Init", Json::array({onInitComplete != nullptr}));
  Loaded();
  DeliverLater([cb = std::move(onInitComplete)] {
    Loaded().initialized = true;
    if (cb) cb();
  });
}

bool FacebookSdk::IsInitialized() { return Loaded().initialized; }
bool FacebookSdk::IsLoggedIn() { return !Loaded().userId.empty(); }
std::string FacebookSdk::UserId() { return Loaded().userId; }

void FacebookSdk::ActivateApp() { Recorder::Add(kSdk, "ActivateApp", Json::array()); }

void FacebookSdk::LogOut() {
  Recorder::Add(kSdk, "LogOut", Json::array());
  Loaded().userId.clear();
}

void FacebookSdk::RefreshCurrentAccessToken(FacebookCallback cb) {
  Recorder::Add(kSdk, "RefreshCurrentAccessToken", Json::array());
  FacebookResult r;
  r.error = Text(Behaviour::At("facebook"), "refresh_error");
  if (r.error.empty() && !IsLoggedIn()) r.error = "no logged-in user";
  if (r.error.empty()) r.rawResult = Json{{"user_id", UserId()}}.dump();
  Answer(std::move(cb), std::move(r));
}

void FacebookSdk::GraphGet(const std::string& path, FacebookCallback cb) {
  Recorder::Add(kSdk, "GraphGet", Json::array({path}));
  FacebookResult r;
  const Json& fb = Behaviour::At("facebook");
  r.error = Text(fb, "graph_error");
  if (r.error.empty() && !IsLoggedIn()) r.error = "no logged-in user";
  if (r.error.empty()) {
    if (path == kMePath) {
      std::string name = Text(fb, "name");
      r.rawResult = Profile(UserId(), name.empty() ? "Local Player" : name, Text(fb, "picture")).dump();
    } else if (path == kFriendsPath) {
      Json data = Json::array();
      if (fb.is_object() && fb.contains("friends") && fb["friends"].is_array())
        for (const auto& f : fb["friends"])
          data.push_back(Profile(Text(f, "id"), Text(f, "name"), Text(f, "picture")));
      r.rawResult = Json{{"data", data}}.dump();
    } else {
      r.error = "unknown graph path " + path;
    }
  }
  Answer(std::move(cb), std::move(r));
}

void FacebookSdk::AppInvite(const std::string& appLinkUrl, const std::string& previewImageUrl,
                            FacebookCallback cb) {
  Recorder::Add(kSdk, "AppInvite", Json::array({appLinkUrl, previewImageUrl}));
  Answer(std::move(cb), FacebookResult{});
}

void FacebookSdk::LogAppEvent(const std::string& name, const FacebookParams& params) {
  Recorder::Add(kSdk, "LogAppEvent", Json::array({name, ParamsJson(params)}));
}

void FacebookSdk::LogPurchase(float amount, const std::string& currency, const FacebookParams& params) {
  Recorder::Add(kSdk, "LogPurchase", Json::array({amount, currency, ParamsJson(params)}));
}

void FacebookSdk::SetLoggedInUser(const std::string& id) { Loaded().userId = id; }

}  // namespace engine::sdk
