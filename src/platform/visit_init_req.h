// "visit.init" [own user id, visited user id, trigger]: another player's town, in the form of the
// login payload. The trigger names the place the visit was started from; the latest one is kept
// for the session (the follow calls send it). Built only by the session owner's visit.
#pragma once

#include <functional>
#include <optional>

#include "src/core/request.h"
#include "src/data/vo.h"

class VisitInitReq : public Request {
 public:
  static constexpr int Trigger_GM = 0;  // the developer console's visit-by-user-id field
  static constexpr int Trigger_HY = 1;  // the friends window
  static constexpr int Trigger_GH = 2;  // guild places: chat board, member visit, leaderboards
  static constexpr int Trigger_SJ = 3;  // the market list
  static constexpr int Trigger_PH = 4;  // a row of the rankings
  static constexpr int Trigger_DB = 5;  // the rank journal
  // The trigger of the most recent visit request; 0 before the first, never reset.
  static inline int Trigger = 0;

  VisitInitReq(int uId, int oUId, int trigger);

  int userId = 0;
  int otherUserId = 0;

  // Hands the mapped payload to the success callback as a GameInitAck; an answer that does not
  // map fails the request instead.
  void Sucess(const Json& message) override;
};

// Sends "visit.init" at once: `ok` with the payload, `fail` with the code. Code 20014 (no such
// town) is marked handled, so the central error display stays silent and the visit shows its
// own dialog.
void SendVisitInit(int ownUserId, int otherUserId, int trigger, std::function<void(std::optional<GameInitAck>)> ok,
                   std::function<void(int)> fail);
