// Stand-in of the social-network SDK. Its answers arrive on a later frame through the callbacks
// given; every call is recorded under "facebook". The initial state (initialised, logged-in user,
// profile, friends, forced errors) comes from the "facebook" member of the behaviour.
//
// Graph paths answered: "/me?fields=id,name,picture" with {"id","name","picture":{"data":{"url"}}}
// and "/me/friends?fields=id,name,picture" with {"data":[ the same form per friend ]}. Without a
// logged-in user, with a scripted "graph_error", or for any other path the result has an error.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine::sdk {

struct FacebookResult {
  std::string error;      // empty on success
  bool cancelled = false;
  std::string rawResult;  // the JSON text of the answer
};
using FacebookCallback = std::function<void(const FacebookResult&)>;
// App event parameters: text or int values.
using FacebookParams = std::map<std::string, std::variant<std::string, int>>;

class FacebookSdk {
 public:
  // Initialises on a later frame, then calls onInitComplete (if given). A repeated call while
  // initialised re-initialises at once and calls back on a later frame too.
  static void Init(std::function<void()> onInitComplete = nullptr);
  static bool IsInitialized();
  static bool IsLoggedIn();
  static std::string UserId();  // the logged-in user's id, empty when none
  static void ActivateApp();
  static void LogOut();
  static void RefreshCurrentAccessToken(FacebookCallback cb);
  static void GraphGet(const std::string& path, FacebookCallback cb);
  static void AppInvite(const std::string& appLinkUrl, const std::string& previewImageUrl,
                        FacebookCallback cb);
  // App events: a name, no value to sum, and parameters.
  static void LogAppEvent(const std::string& name, const FacebookParams& params);
  static void LogPurchase(float amount, const std::string& currency, const FacebookParams& params);

  // The account SDK's Facebook login makes this user the logged-in one.
  static void SetLoggedInUser(const std::string& id);
};

}  // namespace engine::sdk
