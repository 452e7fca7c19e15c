// The game session: the payload of the town shown, the visited town's payload, and the 27 data
// proxies emptied and filled in their fixed order at every entry. Rooms above this one register
// the proxy of their slot (and the entry steps they own) when they arrive; empty slots are skipped.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "src/core/game_mode.h"
#include "src/core/iproxy.h"
#include "src/core/singleton.h"
#include "src/data/vo.h"

class DataManager : public SingleInstance<DataManager> {
 public:
  static constexpr const char* Event_User_Initial = "User.Initial";
  static constexpr const char* UserIDKey = "user.id";
  static constexpr int kProxyCount = 27;
  // "visit.init" refused because that player has no town (friend_hint_homebuild).
  static constexpr int kVisitTargetUnavailable = 20014;
  // The mission condition VisitFriend, reported after each visited town is entered.
  static constexpr int kVisitFriendCondition = 1700;
  static constexpr float kVisitFriendDelay = 2;
  // The proxy names in filling order.
  static const std::array<const char*, kProxyCount> kProxyNames;

  static inline bool IsGameLoggedIn = false;
  static inline bool isLogin = false;

  // The proxy of a slot in the given town, installed by its room; nullptr when absent.
  using ProxyAccessor = std::function<IProxy*(GameMode)>;
  static void RegisterProxy(const std::string& name, ProxyAccessor accessor);

  // Entry steps owned by later rooms (market stalls, rank journal, shoppers, tutorial, gacha,
  // town map, activities, windows, loading screen, requests); each may be left unset.
  struct Hooks {
    std::function<void(bool allow)> holdQueue;           // false holds, true releases and sends
    std::function<void(const GameInitAck&, GameMode)> afterProxies;  // steps 7-10, 14 of entry
    std::function<void(const GameInitAck&)> ownGacha;    // fills the own-town gacha only
    // The own town's answer of "activity.getActivityLibInfo" (the activity switches).
    std::function<void(const engine::json::Json&)> activityLibrary;
    std::function<void(std::function<void()> done)> buildTown;  // the map calls done when built
    std::function<void()> openMainScreen;
    std::function<void()> tearDownTown;                  // windows, map things
    // Frees what nothing holds after a teardown (scripts' garbage, released loaders).
    std::function<void()> releaseUnused;
    // Ends text editing in the main screen's text label, when it carries a text input.
    std::function<void()> endMainScreenEditing;
    // Leaving the screen for a visit: the tutorial's UI hidden, every window closed, selection
    // outlines hidden; the town itself stays until the visited one replaces it.
    std::function<void()> leaveScreens;
    std::function<void()> clearForLogin;                 // further steps of the return to login
    std::function<void(float seconds, std::function<void()> done)> loading;
    // "visit.init": success with the payload (or none), failure with the code.
    std::function<void(int otherUserId, int trigger, std::function<void(std::optional<GameInitAck>)>,
                       std::function<void(int)>)> sendVisitInit;
    std::function<void(std::function<void()> ok, std::function<void(int, std::string)>)> sendGameInit;
    // Opens the login window (pop-up mode, no mask, closing on map clicks).
    std::function<void()> openLoginWindow;
    // Until openLoginWindow is set: shows the return-to-login dialog (when forced) and opens the
    // login window itself.
    std::function<void(const std::string& errorCode, const std::string& msg, bool force)> openLogin;
    // Closes the loading screen keeping its background and hides the spinner.
    std::function<void()> closeLoading;
    // Closes the loading screen, background included: a visited town is on screen, or a visit
    // failed and the town under it is shown again.
    std::function<void()> endLoading;
    // The account-in-use dialog: confirm (or close) opens the login window, the cancel button
    // (captioned cancelCaption) logs the platform account out first. Without it a plain message
    // box shows the text and opens the login window.
    std::function<void(const std::string& text, const std::string& cancelCaption, std::function<void()> onConfirm,
                       std::function<void()> onCancel)> showAccountInUse;
    std::function<void()> accountLogout;                  // RIDIRHelp.Account_Logout
    std::function<void()> showHomeBuildHint;              // visit refused with 20014
    // The tutorial: its footprints at each town load, its start once the town is built (it
    // starts the pop-up queue first), its views hidden entering a visit, stopped leaving a
    // visit and at the return to login.
    std::function<void(const GameInitAck&)> guideData;
    std::function<void()> beginGuide;
    std::function<void()> hideGuide;
    std::function<void()> disposeGuide;
  };
  static Hooks& hooks();

  std::string_view TypeName() const override { return "DataManager"; }

  static GameMode Mode();
  static bool Available();
  const GameInitAck* current() const { return shown_.get(); }
  const GameInitAck* visitInit() const { return visit_.get(); }
  // The own town's payload while it is shown (null while visiting or before entry), for records
  // the client adds to it (a bought value pack).
  GameInitAck* ownPayload() { return visit_ ? nullptr : shown_.get(); }
  int ownUserId() const;

  // Enters the town of the payload; throws when a proxy cannot take it (the caller clears the
  // session and reports), leaving the queue held. Once every proxy has read the payload, its
  // cell and building lists are emptied: the building proxy keeps those records itself, and
  // nothing reads the payload's copies again (in a grown town they are most of its size).
  void Init(const GameInitAck& ack);
  // The same, keeping the payload itself instead of a copy.
  void Init(GameInitAck&& ack);
  // The same, keeping the payload shared with the caller.
  void Init(std::shared_ptr<GameInitAck> ack);
  // An empty payload to fill and hand to Init: when its last holder lets go, its raw members are
  // freed from the leaves up.
  static std::shared_ptr<GameInitAck> NewPayload();
  // A visit of another town: the own town stays, untouched, until both the loading screen has
  // filled and the answer is there; only then is it taken down and the visited town entered. A
  // failed answer, or one that comes after a later visit, a return home or a return to login,
  // leaves the town shown as it is.
  void EnterVisit(int otherUserId, int trigger);
  void ExitVisit();
  // A visit was asked for and its town has not replaced the one shown yet.
  bool visitPending() const { return visitPending_; }
  // The visited player's user id (0 in the own town).
  int visitedUserId() const;
  void ClearAllThingsForLogin();
  // Ends any text editing on the main screen, as if its input lost focus (both teardowns and the
  // developer login's preload call it).
  static void CallUIInputOnDeselectEvent();
  // The releaseUnused hook, when set.
  static void ReleaseUnused();
  // Ends the session and, after the loading screen has filled, opens the login window, first
  // showing the return-to-login dialog when forcePopDialog is set.
  void ReturnBackToLogin(const std::string& errorCode = "", const std::string& overrideMsg = "", bool forcePopDialog = true);
  // The same, but the step that opens the login window is handed to the callback (none: opens it).
  void ReturnBackToLoginWithCallback(std::function<void(std::function<void()> openLogin)> backToLoginCallback,
                                     const std::string& errorCode = "", const std::string& overrideMsg = "",
                                     bool forcePopDialog = true);
  // Ends the session and tells the player that the account is in use on another device.
  void AccountOnOtherDevicesAndShowNewGameDialog();
  // The return-to-login dialog text: the relogin tip with the error code (unless -3), replaced by
  // overrideMsg when one is given (a "hostname" message of code -3 is not shown).
  static std::string ReturnToLoginText(const std::string& errorCode, const std::string& overrideMsg);
  // The filled proxies of the last entry, in order (names of the registered slots).
  const std::vector<std::string>& lastFilled() const { return lastFilled_; }

 private:
  void Awake() override;
  void OnSwitchUser();
  void afterEntranceThenBeginGuide();
  void disposeForVisit();

  std::shared_ptr<GameInitAck> shown_;
  std::shared_ptr<GameInitAck> visit_;
  std::vector<std::string> lastFilled_;
  int visitTicket_ = 0;  // moved by every visit, return home and return to login
  bool visitPending_ = false;
};
