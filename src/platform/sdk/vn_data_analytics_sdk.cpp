/*
 * Sends the game's statistics events to the analytics SDK. A static call on VnDataAnalyticsSDK
 * goes to getInstance(), which creates the one Android implementation on first use; its override
 * packs the arguments into a JSON array and passes that, with the event's method name, to
 * AnalyticsSdk::CallStatic. The abstract base supplies empty defaults for the events and the
 * dictionary-to-text helper. The only state held here is the implementation pointer, which an
 * engine reset clears, so the next event builds a new one.
 */
#include "src/platform/sdk/vn_data_analytics_sdk.h"

#include <memory>

#include "engine/core/app.h"
#include "engine/core/json.h"
#include "engine/core/object.h"
#include "engine/core/reset.h"
#include "engine/sdk/analytics_sdk.h"

namespace {

using Json = engine::json::Json;

// Builds the four leading values shared by nearly all events. Their order is part of the call: the
// array carries no names, so coin, cash, level and areaId must stay in these positions.
Json Prefix(int coin, int cash, int level, int areaId) { return Json::array({coin, cash, level, areaId}); }

// Appends an event's own values after the prefix, in the order listed. Prefix(100, 5, 3, 1) with
// {7} gives [100,5,3,1,7]. The array is taken by value, so the temporary from Prefix can be
// extended and returned without touching a caller's copy.
Json With(Json args, std::initializer_list<Json> more) {
  // Elements of an initializer_list are const, so each one is copied into the array rather than
  // moved.
  for (const auto& m : more) args.push_back(m);
  return args;
}

// The single exit to the SDK. The method name is plain text, so the compiler does not check it,
// nor the number or types of the array's entries; a renamed event has to be changed in this text
// as well.
void Call(const char* method, Json args) { engine::sdk::AnalyticsSdk::CallStatic(method, std::move(args)); }

// Holds the one implementation and returns the pointer by reference, so that getInstance can fill
// the slot when it is empty. It may return a null pointer: on the first call, and again after a
// reset.
std::unique_ptr<AbsVnDataAnalyticsSdk>& Impl() {
  static std::unique_ptr<AbsVnDataAnalyticsSdk> impl;
  // The initialiser of a function-local static runs once, so the reset hook is registered a single
  // time however often Impl is called, even when the implementation has been dropped and rebuilt
  // in between.
  static bool hooked = [] {
    // The lambda needs no capture because impl has static storage. It empties the pointer but
    // leaves the slot itself in place, ready for the next getInstance.
    engine::AddResetHook([] { impl.reset(); });
    return true;
  }();
  (void)hooked;
  return impl;
}

}  // namespace

// Writes the dictionary as a flat JSON object in its iteration order, with the numbers as quoted
// text: integer entries ore=2 and wood=5 become {"ore":"2","wood":"5"}. An empty dictionary gives
// {}. The receiver therefore gets strings, not JSON numbers.
std::string AbsVnDataAnalyticsSdk::fromDictionaryToJson(const ItemDict& itemDict) {
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : itemDict) {
    // The comma goes before every entry but the first, so no trailing comma is left before the
    // closing brace.
    if (!first) out += ",";
    first = false;
    out += "\"" + key + "\":\"" + std::to_string(value) + "\"";
  }
  return out + "}";
}

// The form in which this implementation passes a dictionary: one JSON text, which then takes a
// single place in the argument array.
std::string RiDirDataAnaticdSdkAndroidImpl::dicToMap(const ItemDict& itemDict) { return fromDictionaryToJson(itemDict); }

// The defaults do nothing.
void AbsVnDataAnalyticsSdk::setUserInfo(const std::string&, std::int64_t) {}
// Because the base has a body for each event, an implementation that does not override one drops
// it silently instead of failing to compile. A new event needs a default here, an override below
// and a static forwarder at the end.
void AbsVnDataAnalyticsSdk::logConsume(int, int, int, int, const std::string&, const std::string&, const std::string&, int) {}
void AbsVnDataAnalyticsSdk::logTutorialStep(int, int, int, int, int) {}
void AbsVnDataAnalyticsSdk::logRecharge(int, int, int, int, const std::string&, const std::string&, double, int) {}
void AbsVnDataAnalyticsSdk::logUseCash(int, int, int, int, const std::string&, int) {}
void AbsVnDataAnalyticsSdk::logUserInfo(int, int, int, int, const std::string&, const std::string&, const std::string&,
                                        const std::string&, const std::string&, const std::string&) {}
void AbsVnDataAnalyticsSdk::logLevelUp(int, int, int, int) {}
void AbsVnDataAnalyticsSdk::logGain(int, int, int, int, const std::string&, const std::string&, const std::string&, int, int) {}
void AbsVnDataAnalyticsSdk::logUserItemInfo(int, int, int, int, const ItemDict&) {}
void AbsVnDataAnalyticsSdk::logUpgrade(int, int, int, int, const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::string&) {}
void AbsVnDataAnalyticsSdk::logUserOrbit(int, int, int, int, const std::string&, const std::string&, const std::string&, int) {}
void AbsVnDataAnalyticsSdk::logSpecialDetail(int, int, int, int, const std::string&, const std::string&) {}
void AbsVnDataAnalyticsSdk::logResourceInput(int, int, int, int, const ItemDict&, const std::string&) {}
void AbsVnDataAnalyticsSdk::logResourceOutput(int, int, int, int, const ItemDict&, const std::string&) {}
void AbsVnDataAnalyticsSdk::logUserStatus(int, int, int, int, const std::string&, const std::string&) {}
void AbsVnDataAnalyticsSdk::logInstall() {}
void AbsVnDataAnalyticsSdk::logLoginInfo(int, int, int, int, const std::string&, int) {}
void AbsVnDataAnalyticsSdk::logLoadStep(int, int, int, int, const std::string&) {}
void AbsVnDataAnalyticsSdk::logExplorer(int, int, int, int) {}
void AbsVnDataAnalyticsSdk::logFeedPopup(int, int, int, int, const std::string&) {}
void AbsVnDataAnalyticsSdk::logFeedSent(int, int, int, int, const std::string&, const std::string&) {}

// Does not use the common prefix: the array is just the user id and the registration time, which
// stays 64 bits wide all the way through.
void RiDirDataAnaticdSdkAndroidImpl::setUserInfo(const std::string& userId, std::int64_t registrationTime) {
  Call("setUserInfo", Json::array({userId, registrationTime}));
}
// Sends eight values: the prefix, then currencyType, item, channel and amount. The three texts
// share one type, so swapping them would compile and only show up as wrong statistics.
void RiDirDataAnaticdSdkAndroidImpl::logConsume(int coin, int cash, int level, int areaId, const std::string& currencyType,
                                                const std::string& item, const std::string& channel, int amount) {
  Call("logConsume", With(Prefix(coin, cash, level, areaId), {currencyType, item, channel, amount}));
}
// With takes a list, so even a single extra value is written in braces.
void RiDirDataAnaticdSdkAndroidImpl::logTutorialStep(int coin, int cash, int level, int areaId, int stepId) {
  Call("logTutorialStep", With(Prefix(coin, cash, level, areaId), {stepId}));
}
// The amount is a double here, unlike the whole-number amounts of logConsume, logUseCash and
// logGain, so fractional prices survive.
void RiDirDataAnaticdSdkAndroidImpl::logRecharge(int coin, int cash, int level, int areaId, const std::string& orderId,
                                                 const std::string& itemId, double amount, int payment_type) {
  Call("logRecharge", With(Prefix(coin, cash, level, areaId), {orderId, itemId, amount, payment_type}));
}
void RiDirDataAnaticdSdkAndroidImpl::logUseCash(int coin, int cash, int level, int areaId, const std::string& channel,
                                                int amount) {
  Call("logUseCash", With(Prefix(coin, cash, level, areaId), {channel, amount}));
}
// The six texts follow the prefix in parameter order, making ten values in all.
void RiDirDataAnaticdSdkAndroidImpl::logUserInfo(int coin, int cash, int level, int areaId, const std::string& name,
                                                 const std::string& gender, const std::string& local,
                                                 const std::string& nick, const std::string& tz, const std::string& email) {
  Call("logUserInfo", With(Prefix(coin, cash, level, areaId), {name, gender, local, nick, tz, email}));
}
// Has no values of its own, so the prefix is the whole argument array.
void RiDirDataAnaticdSdkAndroidImpl::logLevelUp(int coin, int cash, int level, int areaId) {
  Call("logLevelUp", Prefix(coin, cash, level, areaId));
}
// Has the layout of logConsume plus a ninth value, inventory, after the amount.
void RiDirDataAnaticdSdkAndroidImpl::logGain(int coin, int cash, int level, int areaId, const std::string& currencyType,
                                             const std::string& item, const std::string& channel, int amount, int inventory) {
  Call("logGain", With(Prefix(coin, cash, level, areaId), {currencyType, item, channel, amount, inventory}));
}
// The dictionary travels as text inside the array, not as a nested object. With the prefix 100, 5,
// 3, 1 and one integer entry wood=2, the fifth and last value is the string {"wood":"2"}.
void RiDirDataAnaticdSdkAndroidImpl::logUserItemInfo(int coin, int cash, int level, int areaId, const ItemDict& itemDict) {
  Call("logUserItemInfo", With(Prefix(coin, cash, level, areaId), {dicToMap(itemDict)}));
}
// The levels are passed as text, in the order formLevel, changeLev, targetLev, after objective and
// item.
void RiDirDataAnaticdSdkAndroidImpl::logUpgrade(int coin, int cash, int level, int areaId, const std::string& objective,
                                                const std::string& item, const std::string& formLevel,
                                                const std::string& changeLev, const std::string& targetLev) {
  Call("logUpgrade", With(Prefix(coin, cash, level, areaId), {objective, item, formLevel, changeLev, targetLev}));
}
// Both info values are sent: info as text and info2 as a number in the last place.
void RiDirDataAnaticdSdkAndroidImpl::logUserOrbit(int coin, int cash, int level, int areaId, const std::string& module,
                                                  const std::string& action, const std::string& info, int info2) {
  Call("logUserOrbit", With(Prefix(coin, cash, level, areaId), {module, action, info, info2}));
}
// Has the same shape as logUserStatus, the prefix and two texts; only the method name tells the
// two events apart.
void RiDirDataAnaticdSdkAndroidImpl::logSpecialDetail(int coin, int cash, int level, int areaId, const std::string& type,
                                                      const std::string& info) {
  Call("logSpecialDetail", With(Prefix(coin, cash, level, areaId), {type, info}));
}
// The dictionary text comes before the channel. Both are strings by then, so their position is all
// that distinguishes them. logResourceOutput uses the same layout.
void RiDirDataAnaticdSdkAndroidImpl::logResourceInput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                                                      const std::string& channel) {
  Call("logResourceInput", With(Prefix(coin, cash, level, areaId), {dicToMap(itemDict), channel}));
}
void RiDirDataAnaticdSdkAndroidImpl::logResourceOutput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                                                       const std::string& channel) {
  Call("logResourceOutput", With(Prefix(coin, cash, level, areaId), {dicToMap(itemDict), channel}));
}
void RiDirDataAnaticdSdkAndroidImpl::logUserStatus(int coin, int cash, int level, int areaId, const std::string& statusType,
                                                   const std::string& statusInfo) {
  Call("logUserStatus", With(Prefix(coin, cash, level, areaId), {statusType, statusInfo}));
}
// Passes an empty array rather than no argument, since Call always hands one over.
void RiDirDataAnaticdSdkAndroidImpl::logInstall() { Call("logInstall", Json::array()); }
void RiDirDataAnaticdSdkAndroidImpl::logLoginInfo(int coin, int cash, int level, int areaId, const std::string& virusId,
                                                  int virusType) {
  Call("logLoginInfo", With(Prefix(coin, cash, level, areaId), {virusId, virusType}));
}
void RiDirDataAnaticdSdkAndroidImpl::logLoadStep(int coin, int cash, int level, int areaId, const std::string& loadStep) {
  Call("logLoadStep", With(Prefix(coin, cash, level, areaId), {loadStep}));
}
// Like logLevelUp, sends the bare prefix.
void RiDirDataAnaticdSdkAndroidImpl::logExplorer(int coin, int cash, int level, int areaId) {
  Call("logExplorer", Prefix(coin, cash, level, areaId));
}
void RiDirDataAnaticdSdkAndroidImpl::logFeedPopup(int coin, int cash, int level, int areaId, const std::string& feedType) {
  Call("logFeedPopup", With(Prefix(coin, cash, level, areaId), {feedType}));
}
// feedId comes before feedType, whereas logFeedPopup has feedType directly after the prefix.
void RiDirDataAnaticdSdkAndroidImpl::logFeedSent(int coin, int cash, int level, int areaId, const std::string& feedId,
                                                 const std::string& feedType) {
  Call("logFeedSent", With(Prefix(coin, cash, level, areaId), {feedId, feedType}));
}

// Returns the current implementation, building it when the slot is empty, so no separate start
// call is needed: the first event does it. The reference is good only until the next engine reset,
// which destroys the object behind it, so fetch it anew for each call as the forwarders below do.
AbsVnDataAnalyticsSdk& VnDataAnalyticsSDK::getInstance() {
  auto& impl = Impl();
  if (!impl) {
    // The named engine object is created only when an app is running; without one the
    // implementation is still built and events still go out. Being inside the empty-slot check,
    // this runs once per implementation, not once per event, and the object is kept when scenes
    // change.
    if (engine::App::HasCurrent()) engine::KeepAcrossScenes(engine::Object::Create(kObjectName));
    // The one place that picks the concrete class. The rest of the code sees only the abstract
    // type, so another implementation could be put in here without touching the forwarders.
    impl = std::make_unique<RiDirDataAnaticdSdkAndroidImpl>();
  }
  return *impl;
}

// This and the forwarders below let game code log without holding an instance. They pass their
// arguments on unchanged and in the same order, and the virtual call then selects the override.
void VnDataAnalyticsSDK::setUserInfo(const std::string& userId, std::int64_t registrationTime) {
  getInstance().setUserInfo(userId, registrationTime);
}
void VnDataAnalyticsSDK::logConsume(int coin, int cash, int level, int areaId, const std::string& currencyType,
                                    const std::string& item, const std::string& channel, int amount) {
  getInstance().logConsume(coin, cash, level, areaId, currencyType, item, channel, amount);
}
void VnDataAnalyticsSDK::logTutorialStep(int coin, int cash, int level, int areaId, int stepId) {
  getInstance().logTutorialStep(coin, cash, level, areaId, stepId);
}
void VnDataAnalyticsSDK::logRecharge(int coin, int cash, int level, int areaId, const std::string& orderId,
                                     const std::string& itemId, double amount, int payment_type) {
  getInstance().logRecharge(coin, cash, level, areaId, orderId, itemId, amount, payment_type);
}
void VnDataAnalyticsSDK::logUseCash(int coin, int cash, int level, int areaId, const std::string& channel, int amount) {
  getInstance().logUseCash(coin, cash, level, areaId, channel, amount);
}
void VnDataAnalyticsSDK::logUserInfo(int coin, int cash, int level, int areaId, const std::string& name,
                                     const std::string& gender, const std::string& local, const std::string& nick,
                                     const std::string& tz, const std::string& email) {
  getInstance().logUserInfo(coin, cash, level, areaId, name, gender, local, nick, tz, email);
}
void VnDataAnalyticsSDK::logLevelUp(int coin, int cash, int level, int areaId) {
  getInstance().logLevelUp(coin, cash, level, areaId);
}
void VnDataAnalyticsSDK::logGain(int coin, int cash, int level, int areaId, const std::string& currencyType,
                                 const std::string& item, const std::string& channel, int amount, int inventory) {
  getInstance().logGain(coin, cash, level, areaId, currencyType, item, channel, amount, inventory);
}
// The dictionary is passed on as it is; turning it into text is left to the implementation, so
// another one could send it in a different form.
void VnDataAnalyticsSDK::logUserItemInfo(int coin, int cash, int level, int areaId, const ItemDict& itemDict) {
  getInstance().logUserItemInfo(coin, cash, level, areaId, itemDict);
}
void VnDataAnalyticsSDK::logUpgrade(int coin, int cash, int level, int areaId, const std::string& objective,
                                    const std::string& item, const std::string& formLevel, const std::string& changeLev,
                                    const std::string& targetLev) {
  getInstance().logUpgrade(coin, cash, level, areaId, objective, item, formLevel, changeLev, targetLev);
}
void VnDataAnalyticsSDK::logUserOrbit(int coin, int cash, int level, int areaId, const std::string& module,
                                      const std::string& action, const std::string& info, int info2) {
  getInstance().logUserOrbit(coin, cash, level, areaId, module, action, info, info2);
}
void VnDataAnalyticsSDK::logSpecialDetail(int coin, int cash, int level, int areaId, const std::string& type,
                                          const std::string& info) {
  getInstance().logSpecialDetail(coin, cash, level, areaId, type, info);
}
void VnDataAnalyticsSDK::logResourceInput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                                          const std::string& channel) {
  getInstance().logResourceInput(coin, cash, level, areaId, itemDict, channel);
}
void VnDataAnalyticsSDK::logResourceOutput(int coin, int cash, int level, int areaId, const ItemDict& itemDict,
                                           const std::string& channel) {
  getInstance().logResourceOutput(coin, cash, level, areaId, itemDict, channel);
}
void VnDataAnalyticsSDK::logUserStatus(int coin, int cash, int level, int areaId, const std::string& statusType,
                                       const std::string& statusInfo) {
  getInstance().logUserStatus(coin, cash, level, areaId, statusType, statusInfo);
}
// Takes no player values, so it can be called before any are known.
void VnDataAnalyticsSDK::logInstall() { getInstance().logInstall(); }
void VnDataAnalyticsSDK::logLoginInfo(int coin, int cash, int level, int areaId, const std::string& virusId, int virusType) {
  getInstance().logLoginInfo(coin, cash, level, areaId, virusId, virusType);
}
void VnDataAnalyticsSDK::logLoadStep(int coin, int cash, int level, int areaId, const std::string& loadStep) {
  getInstance().logLoadStep(coin, cash, level, areaId, loadStep);
}
void VnDataAnalyticsSDK::logExplorer(int coin, int cash, int level, int areaId) {
  getInstance().logExplorer(coin, cash, level, areaId);
}
void VnDataAnalyticsSDK::logFeedPopup(int coin, int cash, int level, int areaId, const std::string& feedType) {
  getInstance().logFeedPopup(coin, cash, level, areaId, feedType);
}
void VnDataAnalyticsSDK::logFeedSent(int coin, int cash, int level, int areaId, const std::string& feedId,
                                     const std::string& feedType) {
  getInstance().logFeedSent(coin, cash, level, areaId, feedId, feedType);
}
