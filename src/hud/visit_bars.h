// The visit-mode bars of the main screen and the guild task tracker, in their least form: the
// top bar names the visited town and its player (icon, town name, level), the bottom bar shows
// the visiting player; the tracker shows the current guild task or hides without one. The
// friend, like and guild features that act on them live in their own rooms; until those land the
// main screen's hooks answer as a player without friends or guild.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "src/data/user_data_manager.h"

// The top bar's guild invitation, installed by the guild room (unset: the bar offers none).
struct VisitBarHooks {
  std::function<bool()> canInvite;           // the own player may invite the visited one
  std::function<void(int visitedUserId)> invite;
  static VisitBarHooks& Get();
};

class VisitAndLikeTop : public engine::Component {
 public:
  // The invite button: invites the visited player when the guild room offers it.
  void OnInviteClicked();
  std::string icon, pName;
  int pLevel = 0, state = 0, id = 0, oId = 0;
  // Head icon name, town name (another player's text: shown raw), level, friend state between
  // the two players, own user id, visited user id.
  void SetTop(const std::string& icon, const std::string& pName, int pLevel, int state, int id, int oId);
  std::string_view TypeName() const override { return "VisitAndLikeTop"; }
};

class VisitAndLikeBottom : public engine::Component {
 public:
  int userId = 0;
  void SetBottom(const PersonalInfo& info);
  std::string_view TypeName() const override { return "VisitAndLikeBottom"; }
};

class CocMissionTracker : public engine::Component {
 public:
  // Shows the current guild task (MainScreenHooks::guildTask) or hides the tracker.
  void RefreshUI();
  std::string_view TypeName() const override { return "CocMissionTracker"; }
};

void InstallVisitBars();
