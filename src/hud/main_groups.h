// The main screen's four areas: the bottom-right mail, order and train buttons with their red
// hints, the top-right sign-in button, and the top and bottom groups (player info bar and the
// visit-mode bars). Each is set with the session mode on every open of the main screen.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "src/core/game_mode.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/data/user_data_manager.h"

class UserInfoMainUI;

// What the main screen asks of rooms that sit beside it (orders, trains, guild, collections,
// handbook, party, sign-in, binding, migration, building shop). Unset answers mean "nothing
// pending": no order or train hint, no guild, no collection or handbook hint, no party.
struct MainScreenHooks {
  std::function<bool()> orderHint;     // an order of the main board is complete or a truck reward waits
  std::function<bool()> trainHint;     // a train waits for loading with a loadable carriage
  // The delivery truck's reward, for the order button: a login-time reward waits for its click;
  // the truck is back with a reward earned in play; the order that reward belongs to is kept.
  std::function<bool()> loginRewardWaits, rewardArrived, rewardOrderKept;
  // Opens "OrderPanel" on the board of that id; unset opens the window with the id itself.
  std::function<void(int boardId)> openOrderBoard;
  std::function<const engine::Transform*()> truck;  // the truck on the map; null without one
  // Where the "no truck-reward request in flight" flag lives (the order board's data); unset
  // keeps it in the main screen.
  std::function<bool*()> trackRewardFlag;
  // Sends "order.getReward" for the waiting reward: the flag is false while it is in flight, and
  // its answer or failure sets it back.
  std::function<void()> sendTruckReward;
  std::function<int()> guildId;        // -1 without a guild
  std::function<bool()> collectorHint, handbookHint, entranceHint;
  std::function<bool()> partyAvailable, migrationShown;
  std::function<int()> partyUnlockLevel;  // the party's unlock level, 0 without one
  std::function<void()> openLevelGiftPack;  // the level gift pack button: the offer's window
  std::function<bool()> signInHint;    // a login, notice or pack hint is pending
  // The notices of a "game.notice" answer that holds some, before the activities window opens.
  std::function<void(const engine::json::Json& noticeList)> noticesLoaded;
  std::function<bool()> accountBound;  // bound to the social network
  std::function<bool()> bindingButtonDisabled, bindingHint;
  std::function<void()> exitVisit;     // the back button in a visited town
  // The friend state between the own player and another (0: none, the friends room's answer).
  std::function<int(int userId)> friendState;
  // The current guild task as the tracker shows it; none without a guild or task.
  // progress "" keeps the text shown before; state is the task's state number.
  struct GuildTask {
    std::string icon, progress;
    int state = -1;
  };
  std::function<std::optional<GuildTask>()> guildTask;
  std::function<void()> openGuildTasks;  // the tracker's tap: the guild window on its Task tab

  static MainScreenHooks& Get();
};

class GameNoticeReq : public Request {
 public:
  explicit GameNoticeReq(int userId);
};

class MainBottomRightUI {
 public:
  explicit MainBottomRightUI(engine::Object* anchor);
  ~MainBottomRightUI();
  MainBottomRightUI(const MainBottomRightUI&) = delete;
  MainBottomRightUI& operator=(const MainBottomRightUI&) = delete;

  engine::Ref<engine::Object> gameObject, MailButton, OrderButton, TrainButton;

  void Set(GameMode mode);
  void UpdateMailRed();
  void UpdateMailState(const std::string&, const Values& args);
  void OrderButtonRedHint(const std::string&, const Values& args);
  void TrainOrderButtonRedHint(const std::string&, const Values& args);
  void MailButtonClick();

 private:
  void ShowHint(engine::Object* button, bool on);
  CallbackDelegate mail_, order_, train_;
};

class MainTopRightUI {
 public:
  MainTopRightUI(engine::Object* anchor, engine::Object* button);
  ~MainTopRightUI();
  MainTopRightUI(const MainTopRightUI&) = delete;
  MainTopRightUI& operator=(const MainTopRightUI&) = delete;

  engine::Ref<engine::Object> TopRightAnchor, ActivityButton;

  void Set(GameMode mode);
  void UpdateHint();
  void UpdateActivityState(const std::string&, const Values& args);
  void UpdateActivite(const std::string&, const Values& args);
  void OnHintChanged(const std::string&, const Values&) { UpdateHint(); }
  void ActivityButtonClick();
  void GetNoticeSuccess(const Json& answer);
  void OnFail(int code, const std::string& message);

 private:
  CallbackDelegate state_, active_, changed_;
};

class MainTopUI : public engine::Component {
 public:
  engine::Ref<engine::Object> Top;  // the visit-mode top bar (beside this group, which visits hide)
  void Set(GameMode mode);
  UserInfoMainUI* UserInfoMain() const;
  std::string_view TypeName() const override { return "MainTopUI"; }
};

class MainBottomUI : public engine::Component {
 public:
  engine::Ref<engine::Object> Bottom;  // the visit-mode bottom bar
  void Set(GameMode mode, const PersonalInfo& info);
  std::string_view TypeName() const override { return "MainBottomUI"; }
};

// The first value of a bus event as a bool (false without one).
bool FirstBool(const Values& args);
