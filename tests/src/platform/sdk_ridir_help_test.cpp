/*
 * Drives RIDIRHelp through initialisation, login, payment, order re-check, account binding,
 * switching, logout and the Facebook friend refresh against scripted SDK answers. A test scripts
 * the JSON answers, calls the helper and then steps frames, because an answer arrives on a later
 * frame than its request. Results are read from three places: the helper's own fields, the lists
 * and counters filled through the fixture's callbacks (initCalls, notices, returns, shows, hides,
 * logs), and Recorder, which holds the calls that reached the SDKs. The counters add up within a
 * test, so the loops over cases call Fresh first.
 */
#include <gtest/gtest.h>

#include "engine/sdk/facebook_sdk.h"
#include "engine/sdk/sdk_host.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "src/app/loading_panel.h"
#include "src/platform/sdk/ridir_help.h"
#include "tests/src/platform/sdk_fixture.h"

namespace {

using engine::sdk::FacebookSdk;
using engine::sdk::Recorder;
using sdk_test::SdkTest;

// A refused Init_SDK leaves no trace: neither the call without a callback nor the one made while
// another is outstanding adds a report or an initSdk call, so both counts end at one.
TEST_F(SdkTest, InitAndPlainLoginReportSuccessOnce) {
  EXPECT_FALSE(help().Init_SDK(true, nullptr)) << "no callback: handlers registered, nothing started";
  ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
  EXPECT_FALSE(help().Init_SDK(true, InitRecorder())) << "an initialisation is outstanding";
  EXPECT_TRUE(initCalls.empty());
  // The initialisation answer and the login answer come on separate frames, and the callback hears
  // nothing until the login is answered.
  world().StepFrames(3);
  ASSERT_EQ(initCalls.size(), 1u);
  EXPECT_TRUE(initCalls[0].isLogin);
  EXPECT_EQ(initCalls[0].code, 0);
  EXPECT_EQ(initCalls[0].msg, "");
  ASSERT_TRUE(help().sdkLoginRet);
  // The unscripted login answer has type 5, the one reported to the callback as a success. Types
  // 1, 2, 3 and 7 lead back to the login instead, as a later test shows.
  EXPECT_EQ(help().sdkLoginRet->operation_type, 5);
  EXPECT_FALSE(help().sdkLoginRet->token.empty());
  EXPECT_EQ(RIDIRHelp::AccountType(), 0) << "a plain login leaves the stored kind alone";

  auto init = Recorder::Of("account", "initSdk");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].args[0], "cp-1");
  EXPECT_EQ(init[0].args[2], 77);
  auto server = Recorder::Of("account", "setServer");
  ASSERT_EQ(server.size(), 1u);
  EXPECT_EQ(server[0].args[0], 4);

  // Later calls only log in again, and the answer reaches the new callback.
  initCalls.clear();
  // Accepted again because the first attempt has been answered. The helper is already initialised,
  // so it goes straight to the login and the initSdk count stays at one.
  ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
  world().StepFrames(2);
  ASSERT_EQ(initCalls.size(), 1u);
  EXPECT_EQ(initCalls[0].code, 0);
  EXPECT_EQ(Recorder::Of("account", "initSdk").size(), 1u);
}

TEST_F(SdkTest, InitErrorThenRetryStartsAFreshInitialisation) {
  // A list of answers is used up one per request: the first initialisation gets 503 and the retry
  // gets 0.
  Script(R"({"account": {"init": [{"code": 503, "msg": "maintenance"}, {"code": 0}]}})");
  ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
  world().StepFrames(2);
  ASSERT_EQ(initCalls.size(), 1u);
  EXPECT_EQ(initCalls[0].code, 503);
  EXPECT_EQ(initCalls[0].msg, "maintenance");
  EXPECT_FALSE(help().isInited);
  EXPECT_FALSE(help().initCallBack) << "the failed attempt lets its callback go";

  ASSERT_TRUE(help().Init_SDK(true, InitRecorder())) << "the retry after the reconnect panel is accepted";
  world().StepFrames(3);
  ASSERT_EQ(initCalls.size(), 2u);
  EXPECT_EQ(initCalls[1].code, 0);
  EXPECT_TRUE(help().isInited);
  // A failed attempt does not count as initialised, so the retry must call initSdk again, unlike a
  // repeated login after a success.
  EXPECT_EQ(Recorder::Of("account", "initSdk").size(), 2u);
}

TEST_F(SdkTest, LoginErrorReportsAfterTheTokenRefreshAndKeepsTheOldLogin) {
  LogIn();
  // Copied out so that it can be compared once the second login has failed; a failed login must
  // not overwrite the stored one.
  const std::string firstToken = help().sdkLoginRet->token;
  Script(R"({"account": {"login": {"code": 41, "msg": "banned"}}})");
  initCalls.clear();
  ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
  // No initialisation answer is due this time, so this frame brings the login answer, and the next
  // one the token refresh that releases the report.
  world().StepFrames(1);
  EXPECT_TRUE(initCalls.empty()) << "the report waits for the token refresh";
  world().StepFrames(1);
  ASSERT_EQ(initCalls.size(), 1u);
  EXPECT_EQ(initCalls[0].code, 41);
  EXPECT_EQ(initCalls[0].msg, "banned");
  EXPECT_EQ(help().sdkLoginRet->token, firstToken);
  EXPECT_EQ(Recorder::Of("facebook", "RefreshCurrentAccessToken").size(), 1u);
}

TEST_F(SdkTest, OtherOperationTypesStoreTheKindAndReturnToLogin) {
  struct Case {
    int op;
    int storedKind;
    bool facebookStaysLoggedIn;
  };
  // Types 1, 2 and 3 are stored as the account kind, while an unlisted type such as 7 stores 0.
  // Type 2 alone keeps the Facebook session, since it is the kind that isFbLogin needs.
  for (const Case& c : {Case{3, 3, false}, Case{2, 2, true}, Case{1, 1, false}, Case{7, 0, false}}) {
    SCOPED_TRACE(c.op);
    Fresh();
    // The fb_id equals the Facebook user_id on purpose: a login answer without an fb_id also ends
    // the Facebook session, so a logout seen here comes from the operation type.
    Script(R"({"facebook": {"initialized": true, "logged_in": true, "user_id": "fb9"},
               "account": {"login": {"operation_type": )" + std::to_string(c.op) + R"(, "fb_id": "fb9"}}})");
    ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
    world().StepFrames(2);  // init answer, login answer
    EXPECT_EQ(RIDIRHelp::AccountType(), c.storedKind) << "stored right after the answer";
    EXPECT_EQ(FacebookSdk::IsLoggedIn(), c.facebookStaysLoggedIn);
    EXPECT_EQ(returns, 0) << "the return waits for the token refresh";
    world().StepFrames(2);
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(initCalls.empty()) << "no (true, 0, \"\") call: the login window sends no game.login";
    EXPECT_EQ(Recorder::Of("facebook", "ActivateApp").size(), 1u);
  }
}

// Facebook starts logged in, but the login answer names no Facebook account. The leftover session
// is dropped while the login itself still succeeds with code 0.
TEST_F(SdkTest, PlainLoginWithoutFacebookIdLogsFacebookOut) {
  Script(R"({"facebook": {"initialized": true, "logged_in": true}})");
  LogIn();
  EXPECT_FALSE(FacebookSdk::IsLoggedIn());
  ASSERT_EQ(initCalls.size(), 1u);
  EXPECT_EQ(initCalls[0].code, 0);
}

TEST_F(SdkTest, MalformedAnswersTakeTheFailurePathWithAClearMessage) {
  struct Case {
    const char* behaviour;
    bool initedAfter;
  };
  // Four ways to be unreadable: text that is not JSON, valid JSON that is an array instead of an
  // object, an object cut off in the middle, and a code of the wrong type. A bad login answer
  // leaves isInited true because the initialisation before it succeeded.
  for (const Case& c : {Case{R"({"account": {"init": "not json"}})", false},
                        Case{R"({"account": {"init": "[1, 2]"}})", false},
                        Case{R"({"account": {"login": "{\"code\": 0, \"token\": "}})", true},
                        Case{R"({"account": {"login": "{\"code\": \"zero\"}"}})", true}}) {
    SCOPED_TRACE(c.behaviour);
    Fresh();
    Script(c.behaviour);
    ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
    // Three frames cover the longer route: the initialisation answer, the login answer, and the
    // token refresh a failed login waits for.
    world().StepFrames(3);
    ASSERT_EQ(initCalls.size(), 1u);
    EXPECT_EQ(initCalls[0].code, RIDIRHelp::kMalformedAnswerCode);
    EXPECT_NE(initCalls[0].msg.find("unreadable"), std::string::npos) << initCalls[0].msg;
    EXPECT_EQ(help().isInited, c.initedAfter);
    EXPECT_FALSE(help().sdkLoginRet) << "nothing half-entered";
  }
}

TEST_F(SdkTest, PayAnswerCodes) {
  struct Case {
    int code;
    bool checkBefore;
    bool noticed;
    bool noticeOk;
    bool checkAfter;
  };
  // Code 0 grants the purchase and leaves the order check as it was. Code 605 gives no notice and
  // also leaves the check alone, while 834 gives no notice but clears it. Other codes, here 1 and
  // -7, report a failed purchase and set the check, so the order is asked about again later.
  for (const Case& c : {Case{0, false, true, true, false}, Case{0, true, true, true, true},
                        Case{605, false, false, false, false}, Case{605, true, false, false, true},
                        Case{834, true, false, false, false}, Case{1, false, true, false, true},
                        Case{-7, false, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " check " << c.checkBefore);
    Fresh();
    Script(R"({"account": {"pay": {"code": )" + std::to_string(c.code) + R"(, "msg": "m", "amount": "4.99"}}})");
    ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
    world().StepFrames(3);
    // Set after the login, right before the purchase, so that the value read at the end is changed
    // by nothing but the pay answer.
    help().needCheckOrder = c.checkBefore;
    ASSERT_TRUE(help().Pay_Buy("pack_7"));
    EXPECT_TRUE(help().IsPaying());
    // The overlay goes up inside Pay_Buy itself, before a frame has passed, so there is no moment
    // in which a purchase runs uncovered.
    EXPECT_EQ(shows, 1);
    world().StepFrames(1);
    EXPECT_FALSE(help().IsPaying());
    EXPECT_EQ(hides, 1) << "the overlay goes with every answer";
    ASSERT_EQ(notices.size(), c.noticed ? 1u : 0u);
    if (c.noticed) {
      EXPECT_EQ(notices[0].product, "pack_7");
      EXPECT_EQ(notices[0].ok, c.noticeOk);
      EXPECT_EQ(notices[0].code, c.code);
    }
    EXPECT_EQ(help().needCheckOrder, c.checkAfter);
    auto pay = Recorder::Of("account", "pay");
    ASSERT_EQ(pay.size(), 1u);
    EXPECT_EQ(pay[0].args[1], 1) << "Google Play";
    if (c.code == 0) {
      EXPECT_EQ(help().PayDataDict.size(), 1u);
      EXPECT_EQ(Recorder::Of("attribution", "trackEvent").size(), 1u) << "purchase event";
    }
  }
}

TEST_F(SdkTest, AnOrderIsGrantedOnceAcrossRepeatsAndRechecks) {
  // The pay answer is one object, so both purchases get order o-1. The re-checks take their list
  // in order: o-1 again, then o-2. Fields left out, such as the pay code, keep their default.
  Script(R"({"account": {"pay": {"vn_order_id": "o-1"}, "check_order": [{"code": 0, "vn_order_id": "o-1",
             "game_product_id": "pack_1"}, {"code": 0, "vn_order_id": "o-2", "game_product_id": "pack_2"}]}})");
  LogIn();
  ASSERT_TRUE(help().Pay_Buy("pack_1"));
  ASSERT_TRUE(help().Pay_Buy("pack_1"));
  world().StepFrames(1);
  // Set by hand because a successful purchase does not set the flag.
  help().needCheckOrder = true;
  help().CheckOrder();
  help().CheckOrder();
  world().StepFrames(1);
  // Four answers make two notices: the first o-1 is granted, its repeat from the second purchase
  // and from the first re-check are dropped by order id, and o-2 is new.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].product, "pack_1");
  EXPECT_EQ(notices[1].product, "pack_2") << "a new order from the re-check is granted";
  EXPECT_EQ(help().PayDataDict.count("o-1"), 1u);
  EXPECT_EQ(help().PayDataDict.count("o-2"), 1u);
}

TEST_F(SdkTest, UnreadablePayAnswerIsAFailedPurchaseAndSetsTheOrderCheck) {
  Script(R"({"account": {"pay": "{\"code\":0,\"vn_order_id\":"}})");
  LogIn();
  ASSERT_TRUE(help().Pay_Buy("pack_3"));
  world().StepFrames(1);
  ASSERT_EQ(notices.size(), 1u);
  // The answer cannot be read, so the product named here has to come from the purchase request.
  EXPECT_EQ(notices[0].product, "pack_3");
  EXPECT_FALSE(notices[0].ok);
  EXPECT_EQ(notices[0].code, RIDIRHelp::kMalformedAnswerCode);
  EXPECT_FALSE(help().IsPaying());
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(help().needCheckOrder);
  // The text breaks off after a code of 0, so the player may have paid. The order check lets the
  // server settle it, and the request goes out without a frame being stepped.
  help().CheckOrder();
  EXPECT_EQ(Recorder::Of("account", "checkOrder").size(), 1u);
}

TEST_F(SdkTest, RecheckFailureWithoutAPurchaseOnlyKeepsCheckingAndPayNeedsInit) {
  EXPECT_FALSE(help().Pay_Buy("pack_1")) << "not initialised";
  help().needCheckOrder = true;
  help().CheckOrder();
  EXPECT_TRUE(Recorder::Of("account", "checkOrder").empty()) << "not initialised";
  Script(R"({"account": {"check_order": {"code": 1}}})");
  LogIn();
  help().CheckOrder();
  world().StepFrames(1);
  // The same code 1 as a pay answer would report a failed purchase. Here no purchase was made, so
  // there is no product to report, and the flag stays set for another try.
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(help().needCheckOrder);
  EXPECT_EQ(hides, 1) << "hiding an overlay never shown is harmless";
}

// The game's own wait overlay: the loading panel goes above every window while a purchase runs,
// its foreground swallows touches, and the answer puts both back; an order re-check answer that
// comes before any purchase leaves the panel where it was.
TEST_F(SdkTest, ThePurchaseOverlayLiftsTheLoadingPanelAndPutsItBack) {
  auto& h = RIDIRHelp::hooks();
  // With both hooks empty the helper uses the game's own loading panel instead of the fixture's
  // counters.
  h.showLoading = nullptr;
  h.hideLoading = nullptr;
  app::LaunchScreens::Ensure();
  app::LoadingPanel* loading = app::LoadingPanel::Find();
  ASSERT_NE(loading, nullptr);
  auto* panel = loading->object().GetComponent<engine::ui::Panel>();
  ASSERT_NE(panel, nullptr);
  const int normal = panel->depth();
  engine::Object* center = engine::Object::Create("CenterAnchor", &loading->object());
  // The overlay looks for this child to block touches. Its 300 x 200 size is the size expected of
  // the collider later.
  auto* fg = engine::Object::Create("Foreground", center)->AddComponent<engine::ui::Sprite>();
  fg->SetDimensions(300, 200);
  // A window at depth 50 gives the loading panel something it must rise above.
  engine::Object::Create("Window", app::LaunchScreens::UiRoot())->AddComponent<engine::ui::Panel>()->SetDepth(50);

  Script(R"({"account": {"check_order": {"code": 1}, "pay": {"code": 605}}})");
  LogIn();
  help().needCheckOrder = true;
  help().CheckOrder();
  world().StepFrames(1);
  // The answer hides the overlay although it was never shown, so hiding must not put back a depth
  // that was never saved.
  EXPECT_EQ(panel->depth(), normal) << "a re-check answer before any purchase";

  ASSERT_TRUE(help().Pay_Buy("pack_7"));
  for (engine::ui::Panel* other : engine::ui::Panel::ActivePanels()) {
    if (other == panel) continue;
    EXPECT_GT(panel->depth(), other->depth()) << other->object().name();
  }
  auto* box = fg->object().GetComponent<engine::ui::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->size.x, 300);
  EXPECT_EQ(box->size.y, 200);
  ASSERT_TRUE(help().Pay_Buy("pack_7"));  // shown twice: the first depth is still the one put back
  world().StepFrames(2);
  EXPECT_EQ(panel->depth(), normal);
  // The collider lives as long as the overlay; left behind, it would go on swallowing touches.
  EXPECT_EQ(fg->object().GetComponent<engine::ui::BoxCollider>(), nullptr);
}

TEST_F(SdkTest, BindingCopiesTheIdLogsAndReturnsToLogin) {
  LogIn();
  std::vector<bool> told;
  help().OnAccountBinding = [&told](bool ok) { told.push_back(ok); };
  // The first binding succeeds and brings a gg_id; the second fails with code 9 and must cause
  // neither a log nor a return to the login.
  Script(R"({"account": {"bind": [{"platform": 3, "gg_id": "g-1"}, {"code": 9}]}})");
  help().Account_Binding();
  world().StepFrames(1);
  EXPECT_EQ(told, std::vector<bool>{true});
  EXPECT_FALSE(help().OnAccountBinding) << "told once, then cleared";
  EXPECT_EQ(help().sdkLoginRet->gg_id, "g-1");
  EXPECT_TRUE(help().IsBinding(SDKAccountType::Google));
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0], (std::vector<std::string>{"userorbit", "Module:Friends|action:binding|", "3", "1"}));
  world().StepFrames(1);
  EXPECT_EQ(returns, 1);

  // Set anew because the first answer cleared the callback.
  help().OnAccountBinding = [&told](bool ok) { told.push_back(ok); };
  help().Account_Binding();
  world().StepFrames(2);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
  EXPECT_EQ(returns, 1) << "a failed binding stays in the game";
  EXPECT_EQ(logs.size(), 1u);
}

// Each id in the stored login answers for one platform, gc_id for Apple and gg_id for Google. A
// missing login and a login with no ids both count as unbound, and None is not bound even when
// another id is present.
TEST_F(SdkTest, BindingQueries) {
  EXPECT_FALSE(help().IsAccountBinding());
  EXPECT_FALSE(help().IsBinding(SDKAccountType::Varnel));
  help().sdkLoginRet = SDKLoginAck{};
  EXPECT_FALSE(help().IsAccountBinding());
  help().sdkLoginRet->gc_id = "apple-1";
  EXPECT_TRUE(help().IsAccountBinding());
  EXPECT_TRUE(help().IsBinding(SDKAccountType::Apple));
  EXPECT_FALSE(help().IsBinding(SDKAccountType::None));
  EXPECT_FALSE(help().IsBinding(SDKAccountType::Facebook));
}

TEST_F(SdkTest, SwitchWithoutBoundAccountShowsTheHintAndSwitchesOnConfirm) {
  std::string shownId;
  std::function<void()> confirm;
  // Stands in for the hint window: it keeps the confirm action so the test can look at the state
  // before and after the player agrees.
  RIDIRHelp::hooks().showBindingHint = [&](const std::string& id, std::function<void()> onConfirm) {
    shownId = id;
    confirm = std::move(onConfirm);
  };
  LogIn();
  help().Account_Switch();
  EXPECT_EQ(shownId, "accountBinding_hint");
  EXPECT_TRUE(Recorder::Of("account", "switchAccount").empty());
  ASSERT_TRUE(confirm);
  confirm();
  // Confirming ends the login at once, before the switch has been answered.
  EXPECT_FALSE(help().isLogin);
  EXPECT_EQ(Recorder::Of("account", "switchAccount").size(), 1u);
  world().StepFrames(3);
  EXPECT_EQ(returns, 1) << "the switch answer leads back to login";
  // The switch answer is handled like a login of type 1: the kind is stored and the game returns
  // to the login.
  EXPECT_EQ(RIDIRHelp::AccountType(), 1);
}

TEST_F(SdkTest, LogoutClearsTheKindAndFacebook) {
  Script(R"({"facebook": {"initialized": true, "logged_in": true}})");
  help().Account_Logout();
  EXPECT_TRUE(Recorder::Of("account", "logout").empty()) << "not initialised";
  ASSERT_TRUE(help().Init_SDK(true, InitRecorder()));
  world().StepFrames(1);  // initialised; the login answer is still on its way
  RIDIRHelp::SetAccountType(2);
  // Logging out needs a finished initialisation but not a finished login. The kind was set to 2 by
  // hand so that its reset to 0 can be seen.
  help().Account_Logout();
  EXPECT_EQ(RIDIRHelp::AccountType(), 0);
  EXPECT_EQ(Recorder::Of("account", "logout").size(), 1u);
  EXPECT_FALSE(FacebookSdk::IsLoggedIn());
}

}  // namespace

namespace {

TEST_F(SdkTest, FacebookFriendRefreshFillsTheOwnRecordAndTheFriends) {
  using engine::json::Json;
  Script(R"({"facebook": {"initialized": true, "logged_in": true, "user_id": "fb-me", "name": "Me",
             "friends": [{"id": "fb-ann", "name": "Ann", "picture": "http://p/ann"}, {"id": "fb-bo", "name": "Bo"}]},
             "account": {"login": {"fb_id": "fb-me"}}})");
  LogIn();
  // The plain login leaves the kind at 0, and a logged-in Facebook session alone does not make
  // isFbLogin true.
  RIDIRHelp::SetAccountType(2);
  ASSERT_TRUE(help().isFbLogin());

  std::vector<std::string> askedIds, friendUserIds;
  Json friendData;
  auto& h = RIDIRHelp::hooks();
  h.getFBFriendsInfo = [&](const std::vector<std::string>& ids, std::function<void(const Json&)> ok,
                           std::function<void(const std::string&)>) {
    // The Facebook friends are joined with the game server's records by Facebook id. Record 7
    // matches the player and fills fbSelfInfo; 8 takes Ann's name and picture; 9 has no match.
    askedIds = ids;
    // The game server's form: every Facebook id inside double quotes.
    ok(Json::parse(R"({"7": {"userId": 7, "facebookId": "\"fb-me\"", "townName": "\"Rosehill\"", "userLevel": 12},
                       "8": {"userId": 8, "facebookId": "\"fb-ann\"", "townName": "Elm"},
                       "9": {"userId": 9, "facebookId": "\"fb-zed\"", "townName": "Oak"}})"));
  };
  h.updateFBFriendsUserIds = [&](const std::vector<std::string>& ids) { friendUserIds = ids; };
  h.updateFBFriendData = [&](const Json& data) { friendData = data; };
  int called = 0;
  help().FB_UpdateFriendList([&called] { ++called; });
  world().StepFrames(3);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(askedIds, (std::vector<std::string>{"fb-ann", "fb-bo", "fb-me"})) << "friends, then the player";
  EXPECT_EQ(friendUserIds, (std::vector<std::string>{"8", "9"})) << "the player is not among the friends";
  EXPECT_EQ(help().fbSelfInfo["townName"], "Rosehill") << "stored quotes removed";
  EXPECT_EQ(help().fbSelfInfo["userLevel"], 12);
  EXPECT_EQ(help().fbSelfInfo["facebookName"], "Me");
  EXPECT_EQ(friendData["8"]["facebookName"], "Ann");
  EXPECT_EQ(friendData["8"]["facebookHeadImgUrl"], "http://p/ann");
  EXPECT_EQ(friendData["8"]["facebookId"], "fb-ann") << "the records handed on hold the id as read";
  EXPECT_EQ(friendData["9"]["facebookName"], nullptr) << "a player the Facebook friends do not name stays nameless";
  EXPECT_EQ(help().fbFriendList.size(), 2u);

  // A failed game-server answer shows the toast and keeps the data.
  std::string toast;
  h.showMessage = [&toast](const std::string& t) { toast = t; };
  // The failure path shows the toast and does not run the caller's callback, so the count stays at
  // 1.
  h.getFBFriendsInfo = [](const std::vector<std::string>&, std::function<void(const Json&)>,
                          std::function<void(const std::string&)> fail) { fail("timeout"); };
  help().FB_UpdateFriendList([&called] { ++called; });
  world().StepFrames(3);
  EXPECT_EQ(toast, "fail timeout");
  EXPECT_EQ(called, 1);
  EXPECT_EQ(friendData["8"]["facebookName"], "Ann") << "the friend data stay as they were";

  // Without a Facebook login the friend data are cleared and the callback runs at once.
  RIDIRHelp::SetAccountType(0);
  help().FB_UpdateFriendList([&called] { ++called; });
  EXPECT_EQ(called, 2);
  EXPECT_TRUE(help().fbSelfInfo.is_null());
  EXPECT_TRUE(friendUserIds.empty());
}

}  // namespace
