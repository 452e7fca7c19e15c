// "game.init": the player's whole state, and the entry into the game. The success step maps the
// payload, checks the members the own town cannot be entered without, hands it to the session
// owner, closes the login window and broadcasts "GameEnterEvent_LoginSuccess" with the session
// mode; its success callback gets the payload the session keeps (a
// std::shared_ptr<const GameInitAck>). Code 20013 is sent again, silently, up to five times.
// During the login the sixth 20013, 20000 and 21112 (which the pipeline takes over silently) show
// the error table's text with the code and return to the login window when the player confirms.
// Every failed entry makes the next automatic login wait longer.
//
// An answer that cannot be entered (a missing or mistyped member) or an entry that throws takes
// the failure path: the session is cleared, the queue is reopened, "ReportBugPanel" opens and the
// failure callback runs; the success callback does not, so nothing acts as if the game was entered.
#pragma once

#include <functional>
#include <string>

#include "src/core/request.h"
#include "src/data/vo.h"

class GameInitReq : public Request {
 public:
  static constexpr int kResendCode = 20013;
  // Mission condition reported after every entry (NoticeCount), refetched after 5 s.
  static constexpr int kEntryCondition = 2400;
  static constexpr float kEntryConditionDelay = 5;

  // The steps of other rooms the entry calls; unset ones are skipped.
  struct Hooks {
    std::function<void(int condition, float refetchDelay)> broadcastCondition;  // mission progress
    std::function<void()> openReportBugPanel;  // the help window in cover mode
  };
  static Hooks& hooks();

  // One parameter: the user id.
  explicit GameInitReq(int userId);

  int m_RequestedCount = 0;
  int m_MaxRequestedCount = 5;

  void Sucess(const Json& message) override;
  void Fail(int code, const std::string& msg) override;

  // The members an own-town entry needs; false with `error` naming the first one at fault.
  static bool ReadForEntry(const Json& message, GameInitAck& out, std::string& error);
  // The same for a message the caller gives up: its raw members are moved, not copied.
  static bool ReadForEntry(Json&& message, GameInitAck& out, std::string& error);

 private:
  void FailEntry(const std::string& why);
};
