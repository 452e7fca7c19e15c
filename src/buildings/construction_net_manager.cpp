/*
 * Sends a building's upgrade and ribbon-cutting requests, built from the user id, the cell, the
 * layer and the server's current second. Both answers go through one helper, which takes ready
 * records or raw JSON and calls the success callback only once it has both records to give.
 */
#include "src/buildings/construction_net_manager.h"

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/config/app_data.h"
#include "src/core/server_time.h"

namespace {
// The answer's records: {ground, building}; members that are missing or malformed stay empty.
void HandOver(const std::any& ack, const ConstructionNetManager::Success& success) {
  if (!success) return;
  // The upgrade's request reads its answer into records itself; a malformed answer gives none.
  if (const auto* records = std::any_cast<BuildingRecordsAck>(&ack)) {
    success(records->ground, records->building);
    return;
  }
  // The pointer form of any_cast gives null for another type, so an answer that is no JSON object
  // ends here without a call to success.
  const Json* j = std::any_cast<Json>(&ack);
  if (!j || !j->is_object()) return;
  Vo::Ground ground;
  Vo::Building building;
  // Both members are read before the loop body first runs. One failed read is logged and ends the
  // handover, so the caller never gets a good record beside a half-read one.
  for (auto [key, res] : {std::pair{"ground", j->contains("ground") ? engine::json::FromJson(j->at("ground"), ground)
                                                                   : engine::json::Result{}},
                           {"building", j->contains("building") ? engine::json::FromJson(j->at("building"), building)
                                                                 : engine::json::Result{}}})
    if (!res) {
      engine::Log::Warning(std::string("construction answer's ") + key + " not read: " + res.error);
      return;
    }
  success(ground, building);
}
}  // namespace

void ConstructionNetManager::RequestConstructionUpgrade(const Grid& grid, int gridLayer, Success successCallback,
                                                        ServiceFail) {
  auto req = MakeRequest<BuildingUpgradeReq>(AppData::USER_ID, grid, gridLayer, ServerTime::Instance().ServerSecond());
  req->DoWithFailHandle([successCallback](const std::any& ack) { HandOver(ack, successCallback); },
                        [](FailResponse& r) {
                          // Each refusal is logged, quiet or not. Code 20205 is then marked as
                          // handled, while 20207, say, leaves the flag as it was.
                          engine::Log::Warning("building.upgrade refused: " + std::to_string(r.code) + " " + r.msg);
                          if (IsQuietUpgradeFailure(r.code)) r.handle = true;
                        });
}

void ConstructionNetManager::RequestConstructionCutRibbon(const Grid& grid, int gridLayer, Success successCallback,
                                                          ServiceFail failedCallback) {
  auto req = MakeRequest<BuildingCutRibbonReq>(AppData::USER_ID, grid, gridLayer, ServerTime::Instance().ServerSecond());
  req->bImmediate = true;
  req->Do([successCallback](const std::any& ack) { HandOver(ack, successCallback); }, std::move(failedCallback));
}
