/*
 * Requests another player's town and turns the JSON answer into a GameInitAck. SendVisitInit
 * builds the request, Sucess maps the answer, and the callbacks pass the payload or the failure
 * code to the caller.
 */
#include "src/platform/visit_init_req.h"

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "src/core/api_name_const.h"
#include "src/core/network_const.h"
#include "src/data/data_manager.h"

namespace {
const bool kVisitInitHooked = [] {
  // Trigger is static and outlives its request, so a reset hook puts it back to 0.
  engine::AddResetHook([] { VisitInitReq::Trigger = 0; });
  return true;
}();
}  // namespace

VisitInitReq::VisitInitReq(int uId, int oUId, int trigger)
    : Request(APINameConst::VistInit, Json::array({uId, oUId, trigger})), userId(uId), otherUserId(oUId) {
  Trigger = trigger;
}

void VisitInitReq::Sucess(const Json& message) {
  GameInitAck ack;
  // A non-object answer becomes a mapping error, so both cases share the failure path below.
  auto mapped = message.is_object() ? MapGameInitAck(message, ack)
                                    : engine::json::Result{"the answer is not a JSON object"};
  if (!mapped) {
    engine::Log::Error("visit.init: the town cannot be shown: " + mapped.error);
    Request::Fail(NetworkConst::EMPTY_ERROR_CODE, "visit.init: " + mapped.error);
    return;
  }
  OnSuccessCallback(std::make_shared<GameInitAck>(std::move(ack)));
}

void SendVisitInit(int ownUserId, int otherUserId, int trigger, std::function<void(std::optional<GameInitAck>)> ok,
                   std::function<void(int)> fail) {
  auto req = MakeRequest<VisitInitReq>(ownUserId, otherUserId, trigger);
  req->SetImmediate(true);
  req->Do(
      [ok](const std::any& answer) {
        auto* ack = std::any_cast<std::shared_ptr<GameInitAck>>(&answer);
        // An answer of another type or a null pointer reaches `ok` as nullopt; otherwise the
        // payload is moved out, not copied.
        if (ok) ok(ack && *ack ? std::optional<GameInitAck>(std::move(**ack)) : std::nullopt);
      },
      [fail](FailResponse& r) {
        if (r.code == DataManager::kVisitTargetUnavailable) r.handle = true;
        if (fail) fail(r.code);
      },
      nullptr);
}
