// Stand-in of the maker's account and payment SDK (its Java bridge class). Each static method
// is the vendor method of the same name; every call is recorded under "account". Answers are
// JSON texts sent on a later frame to the engine message entries of the scene object
// "varnelsdk": "_initSdkCallBack", "_loginCallBack", "_payCallBack" and
// "_modifyUserInfoCallBack" (account binding).
//
// Default answers (scripted answers are merged over them, see sdk_host.h):
//   init           {"msg":"","code":0,"timestamp":T}
//   login          {"msg":"","code":0,"timestamp":T,"sdk_id","fb_id","gg_id","gc_id","vn_id",
//                   "token":<signed>,"operation_type":5}
//   switchAccount  the login answer with operation_type 1
//   loginFacebook  the login answer with operation_type 2 and an fb_id (the Facebook stand-in
//                  then reports a logged-in user)
//   bindAccount    {"msg","code":0,"timestamp","sdk_id","fb_id","gg_id","gc_id","vn_id",
//                   "platform":1} with a vn_id
//   pay            {"msg","code":0,"timestamp","sdk_id","game_id":<gameId of initSdk>,
//                   "game_product_id":<productId>,"vn_order_id":"vn-order-<n>",
//                   "pay_type":<payType>,"currency":"USD","amount":"0.99"}
//   checkOrder     the pay answer form with code 834 and no product
// A successful login or bind answer becomes the account's ids for later answers.
//
// A successful pay answer with an order id (to pay or to checkOrder) is first told to the game
// server, as the vendor's server tells it (SetVendorNotice): a form posted to the vendor route
// with order_id, sdk_id, product_id, amount (the catalogue's price text of the product, else the
// answer's), timestamp and signature, the HMAC-SHA256 in lower-case hex with the token key over VendorNoticeMessage.
// The pay answer reaches the app once the notice was answered.
//
// Login tokens are signed as the vendor signs them, with the key the game server also holds
// (SetTokenKey): "<expiry>.<nonce>.<signature>", the signature HMAC-SHA256 over the answer's
// sdk_id and fb_id, the expiry and the nonce; a token is valid for kTokenSeconds from the
// answer's time. A scripted answer that names its own "token" keeps it. Without a key the token
// is a random text that no game server accepts.
#pragma once

#include <map>
#include <string>

namespace engine::sdk {

class AccountSdk {
 public:
  static constexpr const char* kObjectName = "varnelsdk";
  static constexpr long long kTokenSeconds = 60 * 60;

  // The key login tokens are signed with (bytes; empty: unsigned tokens). Never recorded or logged.
  static void SetTokenKey(std::string key);
  // The game server's vendor route and the catalogue's prices (product id -> amount text); an
  // empty url sends no notices.
  static void SetVendorNotice(std::string url, std::map<std::string, std::string> amounts);
  // The signed text of a vendor notice.
  static std::string VendorNoticeMessage(const std::string& orderId, const std::string& sdkId,
                                         const std::string& productId, const std::string& amount,
                                         const std::string& timestamp);

  static void initSdk(const std::string& cpId, const std::string& cpKey, int gameId);
  static void login();
  static bool logout();
  static void setLogState(bool isOutput);
  static void pay(const std::string& productId, int payType);
  static void checkOrder();
  static void registerPush(int mode);
  static void openSocial();
  static void openService();
  static void switchLanguage();
  static void switchAccount();
  static void bindAccount();
  static void loginFacebook();
  static void setServer(int vnServerType);

  // Whether initSdk has been answered with code 0 (for the console and tests).
  static bool initialised();
};

}  // namespace engine::sdk
