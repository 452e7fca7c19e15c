/*
 * Packs farm actions into server calls: a constructor turns its arguments into a JSON array under
 * an API name, and since the array carries no names, the order of its values is part of the
 * protocol. Cells go out as server grid ids or, where a footprint is placed, as a rectangle with
 * block ids. Some requests also keep their arguments as fields for whoever holds the request.
 * SendFarmRequest starts a request and routes its answer to the caller, or its refusal to the log
 * and a toast.
 */
#include "src/farm/farm_requests.h"

#include "engine/core/log.h"
#include "src/buildings/building_info.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"

namespace {
// An empty list gives [] and not null, because the array is made before the loop.
Json Strings(const std::vector<std::string>& list) {
  Json out = Json::array();
  for (const auto& s : list) out.push_back(s);
  return out;
}
}  // namespace

// The JSON is built from the parameters, not from the members: the base class is constructed
// first, when the members hold nothing yet.
PlantPutSoilReq::PlantPutSoilReq(int u, int def, const Grid& s, const Grid& e, const std::vector<int>& b, int o,
                                 std::int64_t t)
    : FarmRequest("plant.putSoil", Json::array({u, def, GridRect(s, e), IntArray(b), o, t})),
      userId(u), itemDefId(def), gridIdsStart(s), gridIdsEnd(e), blockIds(b), orient(o), reqTime(t) {}

PlantPlantReq::PlantPlantReq(int u, const Grid& s, int seed, std::int64_t t)
    : FarmRequest("plant.plant", Json::array({u, ServerGridId(s), seed, t})), userId(u), gridId(s), seedId(seed),
      reqTime(t) {}

PlantHarvestReq::PlantHarvestReq(int u, const Grid& s, std::int64_t t)
    : FarmRequest("plant.harvest", Json::array({u, ServerGridId(s), t})), userId(u), gridId(s), reqTime(t) {
  bImmediate = true;
}

PlantPayForSpeedUpReq::PlantPayForSpeedUpReq(int u, const Grid& s, int cost, std::int64_t t)
    : Request("plant.payForSpeedUp", Json::array({u, ServerGridId(s), cost, t})), userId(u), gridId(s),
      cliCost(cost), reqTime(t) {
  bImmediate = true;
}

PlantFreeSpeedUpReq::PlantFreeSpeedUpReq(int u, const Grid& s, std::int64_t t)
    : Request("plant.freeSpeedUp", Json::array({u, ServerGridId(s), t})), userId(u), gridId(s), reqTime(t) {
  bImmediate = true;
}

WaterPlantReq::WaterPlantReq(int u, const std::vector<std::string>& starts, int seed, std::int64_t t)
    : FarmRequest("waterPlant.plant", Json::array({u, Strings(starts), seed, t})) {}
WaterPlantHarvestReq::WaterPlantHarvestReq(int u, const std::vector<std::string>& grids, std::int64_t t)
    : FarmRequest("waterPlant.harvest", Json::array({u, Strings(grids), t})) {}
WaterPlantPayForSpeedUpReq::WaterPlantPayForSpeedUpReq(int u, const std::vector<std::string>& grids, std::int64_t t)
    : Request("waterPlant.speedUp", Json::array({u, Strings(grids), t})) {
  bImmediate = true;
}

TreePlantReq::TreePlantReq(int u, const Grid& s, const Grid& e, const std::vector<int>& b, int o, std::int64_t t,
                           int tId, int isPanelDrag)
    : FarmRequest("tree.plant", Json::array({u, GridRect(s, e), IntArray(b), o, t, tId, isPanelDrag})) {
  bImmediate = true;
}
TreeHarvestFruitReq::TreeHarvestFruitReq(int u, const Grid& g, int l, std::int64_t t)
    : FarmRequest("tree.harvestFruit", Json::array({u, ServerGridId(g), l, t})) {
  bImmediate = true;
}
TreeSpeedUpReq::TreeSpeedUpReq(int u, const Grid& g, int l, int cost, std::int64_t t)
    : FarmRequest("tree.speedUp", Json::array({u, ServerGridId(g), l, cost, t})) {}
TreeRequireReviveReq::TreeRequireReviveReq(int u, const Grid& g, int l)
    : FarmRequest("tree.requireRevive", Json::array({u, ServerGridId(g), l})) {}
// u goes first and the friend's id o second; swapped, the two would still compile, both being int.
// Only o is kept as a field.
TreeHelpReviveReq::TreeHelpReviveReq(int u, int o, const Grid& g, int l)
    : FarmRequest("tree.helpRevive", Json::array({u, o, ServerGridId(g), l})), friendUserId(o) {}
TreeThanksHelpReq::TreeThanksHelpReq(int u, const Grid& g, int l)
    : FarmRequest("tree.thanksHelp", Json::array({u, ServerGridId(g), l})) {}
TreeSendThanksMailReq::TreeSendThanksMailReq(int u) : Request("tree.sendThanksMail", Json::array({u})) {}
TreeClearDropReq::TreeClearDropReq(int u, const Grid& g, int l)
    : FarmRequest("tree.clearDrop", Json::array({u, ServerGridId(g), l})) {}

// Without a success callback the request gets one that does nothing. The API name is copied and
// captured by value, so the refusal callback can run after this call has returned without holding
// the request.
void SendFarmRequest(std::shared_ptr<Request> request, ServiceSuccess onSuccess, bool toastRefusal) {
  const std::string name = request->APIName;
  request->Do(onSuccess ? std::move(onSuccess) : [](const std::any&) {},
              [name, toastRefusal](int code, const std::string& msg) {
                engine::Log::Warning(name + " refused: " + std::to_string(code) + " " + msg);
                // Code 12, say, toasts the text id error_12; with toastRefusal false a refusal is
                // only logged.
                if (toastRefusal) MapFeedback::Toast("error_" + std::to_string(code));
              });
}
