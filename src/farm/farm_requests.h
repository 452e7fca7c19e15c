// The server calls of fields and fruit trees: each request keeps its arguments and turns its
// answer into a typed answer for the success callback.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/core/grid.h"
#include "src/core/request.h"
#include "src/data/user_data_manager.h"
#include "src/farm/tree_model.h"

namespace Vo {
struct Ground;
struct Building;
}  // namespace Vo

// A request whose success answer reads into Ack and goes to the success callback.
template <class Ack>
class FarmRequest : public Request {
 public:
  using Request::Request;
  void Sucess(const Json& message) override {
    OnSuccessCallback(ReadAck<Ack>(message));
  }
};

struct PlantPutSoilAck {
  Json ground, building;
};
struct PlantPlantAck {
  Vo::Plant plant;
};
struct PlantHarvestAck {
  Vo::Plant plant;
};
BM_FIELDS(PlantPutSoilAck, ground, building)
BM_FIELDS(PlantPlantAck, plant)
BM_FIELDS(PlantHarvestAck, plant)

class PlantPutSoilReq : public FarmRequest<PlantPutSoilAck> {
 public:
  PlantPutSoilReq(int userId, int itemDefId, const Grid& start, const Grid& end, const std::vector<int>& blockIds,
                  int orient, std::int64_t reqTime);
  int userId, itemDefId;
  Grid gridIdsStart, gridIdsEnd;
  std::vector<int> blockIds;
  int orient;
  std::int64_t reqTime;
};
class PlantPlantReq : public FarmRequest<PlantPlantAck> {
 public:
  PlantPlantReq(int userId, const Grid& start, int seedId, std::int64_t reqTime);
  int userId;
  Grid gridId;
  int seedId;
  std::int64_t reqTime;
};
class PlantHarvestReq : public FarmRequest<PlantHarvestAck> {
 public:
  PlantHarvestReq(int userId, const Grid& start, std::int64_t reqTime);
  int userId;
  Grid gridId;
  std::int64_t reqTime;
};
// The server prices the speed-up by its own clock, which may stand a second off the client's:
// its answer's purse is taken (TakeServerMoney).
class PlantPayForSpeedUpReq : public Request {
 public:
  PlantPayForSpeedUpReq(int userId, const Grid& start, int cliCost, std::int64_t reqTime);
  void Sucess(const Json& message) override { TakeServerMoney(message); }
  int userId;
  Grid gridId;
  int cliCost;
  std::int64_t reqTime;
};
class PlantFreeSpeedUpReq : public Request {
 public:
  PlantFreeSpeedUpReq(int userId, const Grid& start, std::int64_t reqTime);
  void Sucess(const Json&) override {}
  int userId;
  Grid gridId;
  std::int64_t reqTime;
};
// Kept for hot-fix scripts only; the client never sends them.
class WaterPlantReq : public FarmRequest<PlantPlantAck> {
 public:
  WaterPlantReq(int userId, const std::vector<std::string>& starts, int seedId, std::int64_t reqTime);
};
class WaterPlantHarvestReq : public FarmRequest<PlantHarvestAck> {
 public:
  WaterPlantHarvestReq(int userId, const std::vector<std::string>& grids, std::int64_t reqTime);
};
class WaterPlantPayForSpeedUpReq : public Request {
 public:
  WaterPlantPayForSpeedUpReq(int userId, const std::vector<std::string>& grids, std::int64_t reqTime);
};

// Tree answers: the member is "Tree" for plant, speed-up, help-revive and thanks, "tree" for
// harvest, require-revive and clear-drop.
struct TreeUpperAck {
  std::optional<Vo::Tree> Tree;
};
struct TreeLowerAck {
  std::optional<Vo::Tree> tree;
};
struct TreeClearDropAck {
  std::int32_t state = 0;
  std::optional<Vo::Tree> tree;
};
BM_FIELDS(TreeUpperAck, Tree)
BM_FIELDS(TreeLowerAck, tree)
BM_FIELDS(TreeClearDropAck, state, tree)
using TreePlantAck = TreeUpperAck;
using TreeSpeedUpAck = TreeUpperAck;
using TreeHelpReviveAck = TreeUpperAck;
using TreeThanksHelpAck = TreeUpperAck;
using TreeHarvestFruitAck = TreeLowerAck;
using TreeRequireReviveAck = TreeLowerAck;

class TreePlantReq : public FarmRequest<TreePlantAck> {
 public:
  TreePlantReq(int uId, const Grid& s, const Grid& e, const std::vector<int>& bIds, int o, std::int64_t reqT, int tId,
               int isPanelDrag);
};
class TreeHarvestFruitReq : public FarmRequest<TreeHarvestFruitAck> {
 public:
  TreeHarvestFruitReq(int uId, const Grid& g, int l, std::int64_t reqTime);
};
class TreeSpeedUpReq : public FarmRequest<TreeSpeedUpAck> {
 public:
  TreeSpeedUpReq(int uId, const Grid& g, int l, int cliCost, std::int64_t reqTime);
  void Sucess(const Json& message) override {
    TakeServerMoney(message);
    FarmRequest::Sucess(message);
  }
};
class TreeRequireReviveReq : public FarmRequest<TreeRequireReviveAck> {
 public:
  TreeRequireReviveReq(int uId, const Grid& g, int l);
};
class TreeHelpReviveReq : public FarmRequest<TreeHelpReviveAck> {
 public:
  TreeHelpReviveReq(int uId, int oUId, const Grid& g, int l);
  int friendUserId;
};
class TreeThanksHelpReq : public FarmRequest<TreeThanksHelpAck> {
 public:
  TreeThanksHelpReq(int uId, const Grid& g, int l);
};
class TreeSendThanksMailReq : public Request {
 public:
  explicit TreeSendThanksMailReq(int uId);
};
class TreeClearDropReq : public FarmRequest<TreeClearDropAck> {
 public:
  TreeClearDropReq(int uId, const Grid& g, int l);
};

// Sends a farm request; a refusal shows the text of its code ("error_<code>") as a toast.
void SendFarmRequest(std::shared_ptr<Request> request, ServiceSuccess onSuccess = {}, bool toastRefusal = true);
