// The visit-mode bars of the main screen and the guild task tracker. The top bar names the
// visited town and its player (icon, town name, level, guild logo) and carries the like button,
// the like count and the town's liker gift; the bottom bar carries the follow, unfollow, remove-fan and
// guild-invite buttons. The friend, like and guild features act through VisitBarHooks, which
// their rooms install; an unset hook hides its button.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "src/data/user_data_manager.h"

struct VisitBarHooks {
  // The like: whether the own player may like that town now (within the day's likes, not liked
  // today), whether it is the robot friend's (never liked), the visited town's likes and gift,
  // and the press itself. The like count shows whenever the player may not like the town.
  std::function<bool(int visitedId)> canLike;
  std::function<bool(int visitedId)> isRobot;
  std::function<int()> visitedLikes;
  std::function<int()> visitedGiftItem;  // 0 for none
  // False when the like must not go (the gift would not fit and counts as collected).
  std::function<bool(int ownId, int visitedId, engine::Object* button)> like;
  // The relation buttons, shown while the friends feature is open and the town is no robot's.
  std::function<bool(int visitedId)> relationsShown;
  std::function<bool()> friendsFull;
  // The follow result code reaches `done` (98-105).
  std::function<void(int visitedId, bool addFriend, std::function<void(int code)> done)> follow;
  std::function<void(int visitedId)> unfollow, removeFan;
  // The visited player's guild logo sprite; "" (or unset) while that player is in no guild.
  std::function<std::string()> visitedGuildLogo;
  // The guild invitation (the guild room): shown when canInvite says so.
  std::function<bool(int visitedId)> canInvite;
  std::function<void(int visitedId)> invite;
  static VisitBarHooks& Get();
};

class VisitAndLikeBottom;

class VisitAndLikeTop : public engine::Component {
 public:
  std::string icon, pName;
  int pLevel = 0, state = 0, id = 0, oId = 0;
  // Head icon name, town name (another player's text: shown raw), level, friend state between
  // the two players, own user id, visited user id.
  void SetTop(const std::string& icon, const std::string& pName, int pLevel, int state, int id, int oId);
  // The like press: hides the button, sends the like and shows the total plus one.
  void SendLikeReq();
  // Shows the visited player's guild logo, hidden without a guild.
  void RefreshCOCUI();
  std::string_view TypeName() const override { return "VisitAndLikeTop"; }
  void Awake() override;
};

class VisitAndLikeBottom : public engine::Component {
 public:
  int userId = 0, otherId = 0;
  void SetBottom(const PersonalInfo& info);
  // The relation buttons of a state (0 none, 1 friend, 2 fan, 3 following).
  void UpdateBtn(int state);
  void SetInviteBtnState(bool active);
  std::string_view TypeName() const override { return "VisitAndLikeBottom"; }

 private:
  void Reposition();
  void OnFollowResult(int code, bool addFriend);
};

// The main screen's guild task tracker: the current task's icon, progress and state (the state
// objects "State0".."State3"); a tap on the icon opens the guild window on its Task tab.
class CocMissionTracker : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override { RefreshUI(); }
  // Shows the current guild task (MainScreenHooks::guildTask) or hides the tracker.
  void RefreshUI();
  void ShowTraker(bool isShow);
  // Activates the state object of that index; an index without one changes nothing.
  void SetCurrentState(int stateIndex);
  void OnClicked();
  std::string_view TypeName() const override { return "CocMissionTracker"; }

 private:
  bool m_Refreshing = false;
};

void InstallVisitBars();
