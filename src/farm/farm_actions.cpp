/*
 * Carries out the player's actions on crops and trees: sowing, harvesting, speeding up, watering,
 * reviving and clearing. An action checks its conditions first, then changes the local records and
 * sends its request without waiting for the answer, so the town reacts at once. Actions that
 * return a string give an empty one on success and otherwise the reason, which may be plain text
 * or a message key. Answers arrive later in callbacks, which find the crop or tree again by its
 * start cell rather than by pointer, since it may have gone or been replaced meanwhile. Drops and
 * scissors pick the thing under a cell and hand over to the same planting and harvesting
 * functions.
 */
#include "src/farm/farm_actions.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/notice.h"
#include "src/core/guide_hooks.h"
#include "src/buildings/building_info.h"
#include "src/buildings/buy_material.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/thing_factory_run.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/server_time.h"
#include "src/core/utilities.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/farm/farm_ctrllers.h"
#include "src/farm/farm_requests.h"
#include "src/farm/farm_windows.h"
#include "src/map/block_proxy.h"
#include "src/map/map_feedback.h"

namespace Farm {
namespace {
constexpr int kPlantFlower = 101, kCollectFlower = 201, kCollectTree = 401, kPlaceBuilding = 301, kPlantTree = 1801,
              kObtainBuildingCount = 2001, kObtainSpecialBuildingCount = 2101;

// Adds one to the condition's progress after the delay; with no hook set the report is simply
// dropped.
void Report(int condition, float delay) {
  if (auto& r = DataHooks::Get().reportCondition) r(condition, 1, delay);
}
int UserId() { return AppData::USER_ID; }
// A missing payment record counts as zero diamonds, so a cost above zero is then refused.
int Diamonds() {
  const auto& pay = UserDataManager::Instance().userPayment;
  return pay ? pay->money : 0;
}
// A harvest's gain flies from the thing's cell to its depot, like every other gain, so the
// main screen's depot pop-up shows it (without a map camera it starts at the touch).
EntityParam GainFrom(const Grid& cell) {
  // Stays at its defaults when there is no map or the cell has no screen point.
  EntityParam param;
  if (MapCtrller::I)
    if (auto at = MapCtrller::I->CellScreenPoint(cell)) param.SpecifyPos(at->x, at->y, 0);
  return param;
}
// Whether the map shows the player's own town (its things are the own records' things).
bool OwnTown() { return MapCtrller::I && DataManager::Available(); }
// Sends a paid speed-up. A refusal is logged and toasted, gives the paid diamonds back and runs
// undo, which puts the thing back only where nothing else has moved it since.
void SendRefusable(std::shared_ptr<Request> req, int cost, std::function<void()> undo) {
  // Copied out of the request so that the refusal callback can name it without holding the request
  // itself.
  const std::string name = req->APIName;
  req->Do([](const std::any&) {},
          [name, cost, undo = std::move(undo)](int code, const std::string& msg) {
            engine::Log::Warning(name + " refused: " + std::to_string(code) + " " + msg);
            MapFeedback::Toast("error_" + std::to_string(code));
            if (cost > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, cost, false);
            undo();
          });
}
}  // namespace

// The first entry of the row's areas, or 1 when the thing, its row or a positive entry is missing.
// SpeedUpCrop uses it as the step to neighbouring fields, where a step of 0 would search the
// crop's own cell.
int FootprintWidth(const ThingCtrller* c) {
  const auto* row = c && c->Item.buidlingInfo ? c->Item.buidlingInfo->buildingConfig.get() : nullptr;
  return row && !row->areas.empty() && row->areas[0] > 0 ? row->areas[0] : 1;
}

// Looks exactly L cells away, the four sides before the four diagonals, and returns the first
// growing tree. From (10,10) with L = 3 the order is (13,10), (10,13), (7,10), (10,7), then (7,7),
// (13,13), (7,13), (13,7).
TreeCtrller* FindNextTree(const Grid& g, int L) {
  const Grid around[] = {{g.x + L, g.y},     {g.x, g.y + L},     {g.x - L, g.y},     {g.x, g.y - L},
                         {g.x - L, g.y - L}, {g.x + L, g.y + L}, {g.x - L, g.y + L}, {g.x + L, g.y - L}};
  for (const Grid& n : around) {
    TreeCtrller* c = TreeAt(n);
    TreeInfo* t = c ? c->tree() : nullptr;
    if (!t) continue;
    const TreeStatus s = t->GetStatus();
    // Mature and DieAway trees are passed over, matching the statuses SpeedUpTree refuses.
    if (s == TreeStatus::Seed || s == TreeStatus::Seedling || s == TreeStatus::Perennial) return c;
  }
  return nullptr;
}

int CropYield(int seedId, int fieldId) {
  const auto crop = CropRow(seedId);
  const auto field = FieldRow(fieldId);
  if (!crop) return 0;
  const double mult = field ? field->cropCount : 1.0;
  return static_cast<int>(std::trunc(static_cast<double>(crop->cropCount) * mult));
}

namespace {
// Whether the seed may be sown on the field: an unlocked empty field of the seed's land type.
std::string SowFit(int seedId, LandCtrller* field) {
  // An empty result means the seed fits. The order of the checks decides which reason is given, so
  // a locked field says so before its emptiness or land type is looked at.
  if (!field || !field->Item.buidlingInfo) return "no field there";
  if (field->state == ConstructionState::Lock) return "no_unlock";
  if (!field->IsHasFlower()) return "common_hint_cannotPlace";
  const auto crop = CropRow(seedId);
  if (!crop) return "no crop row for " + std::to_string(seedId);
  if (crop->type != field->LandType()) return "common_hint_cannotPlace";
  return "";
}
}  // namespace

// All refusals come before the request and the loss of the seed, so a failed attempt costs
// nothing. Once the crop's record exists, the request goes out, one seed is taken and the crop's
// thing is put on the map from that record.
std::string TryPlant(int seedId, LandCtrller* field) {
  if (!DataManager::Available()) return "not in the own town";
  if (std::string why = SowFit(seedId, field); !why.empty()) return why;
  const Grid start = field->Item.startGrid();
  ItemProxy& items = ItemProxy::Instance();
  // Must precede AddPlant, or a crop record would be left behind with no seed to pay for it.
  if (items.GetItemCount(seedId) < 1) return "not enough seeds";
  PlantInfo* plant = PlantProxy::Instance().AddPlant(start, seedId);
  if (!plant) return "no crop row for " + std::to_string(seedId);
  SendFarmRequest(MakeRequest<PlantPlantReq>(UserId(), start, seedId, FarmNow()));
  items.ReduceItem(seedId, 1);
  PutCropThing(plant);
  MapFeedback::Play(Sound::Sound_Plant);
  Report(kPlantFlower, 2);
  engine::Notices::Publish("Flower.Plant");
  GuideHooks::Report("Flower.Plant", {std::any(seedId), std::any(start)});
  return "";
}

// Returns how many fields were sown. If given, why holds the reason of the last failed attempt and
// is left untouched when none failed.
int DragSow(int seedId, const std::vector<Grid>& cells, std::string* why) {
  int sown = 0;
  LandCtrller* last = nullptr;
  for (const Grid& g : cells) {
    LandCtrller* field = FieldCovering(g.x, g.y);
    if (!field || field == last) continue;  // the finger stays on one field for several cells
    last = field;
    // SowFit accepts a field only when this is true, so a drag passes over the others silently
    // instead of recording a refusal. It also covers a finger coming back: over fields A, B, A the
    // second A no longer equals last, but it is already sown.
    if (!field->IsHasFlower()) continue;
    const std::string r = TryPlant(seedId, field);
    if (r.empty()) ++sown;
    else if (why) *why = r;
    // Stops at the last seed; going on would make the next free field fail and overwrite why with
    // a shortage after a successful drag.
    if (ItemProxy::Instance().GetItemCount(seedId) < 1) break;
  }
  return sown;
}

// Puts the yield in the depot first and takes the crop away afterwards, because the depot is the
// last thing that can refuse. The crop's thing leaves the map at the end, and the controller is
// not used after that.
std::string HarvestCrop(FlowerCtrller* crop) {
  if (!DataManager::Available()) return "not in the own town";
  PlantInfo* p = crop ? crop->plant() : nullptr;
  if (!p) return "no crop there";
  // The second of harvestTime itself counts as ripe: with 1000 the crop is refused at 999 and
  // harvested at 1000.
  if (FarmNow() < p->plant.harvestTime) return "error_30404";
  LandCtrller* land = crop->AttachedLand();
  // Without land under the crop the field id is 0; CropYield then multiplies by 1 if there is no
  // row for that id.
  const int fieldId = land ? land->Item.itemDefId : 0;
  const int count = CropYield(p->ID(), fieldId);
  std::vector<EntityData> gain{EntityData(EntityBehaviourType::Gain, p->ID(), count)};
  const Grid start = p->startGrid();
  EntityParam param = GainFrom(start);
  // A full depot refuses: the crop stays and nothing is reported.
  if (!EntityManager::Instance().Checks(gain, param)) return "storage full";
  EntityManager::Instance().Do(gain, param);
  // Read while the record is still in place; p is not used again after HarvestPlant.
  const int exp = p->cropConfig() ? p->cropConfig()->exp : 0;
  // The collecting condition is reported when the server accepts, unlike sowing, which reports at
  // once.
  SendFarmRequest(MakeRequest<PlantHarvestReq>(UserId(), start, FarmNow()),
                  [](const std::any&) { Report(kCollectFlower, 2); });
  PlantProxy::Instance().HarvestPlant(start);
  if (exp > 0) UserDataManager::Instance().AddUserExp(exp, false, true, true);
  MapFeedback::Play(Sound::Sound_Plant_Cut);
  if (MapCtrller::I) MapCtrller::I->RemoveThing(crop);
  engine::Notices::Publish("Flower.Scissor");
  GuideHooks::Report("Flower.Scissor", {std::any(start)});
  return "";
}

namespace {
// Created at the first call, so it does not depend on the order in which static objects are
// initialised.
engine::Ref<ThingCtrller>& HighlightRef() {
  static engine::Ref<ThingCtrller> thing;
  return thing;
}
}  // namespace

ThingCtrller* Highlighted() { return HighlightRef().get(); }
void Highlight(ThingCtrller* thing) { HighlightRef() = thing; }

// Finds what grows at the cell, directly or through the building covering it, and harvests it by
// its start cell. A tree is highlighted even when it is not mature yet; a cut on nothing clears
// the highlight.
std::string ScissorsAt(const Grid& cell) {
  PlantProxy& plants = PlantProxy::Automatic();
  BuildableObject* target = plants.GetBuildableObject(cell);
  if (!target) {
    // Any cell of a field's footprint reaches the crop on its start cell.
    if (BuildingInfo* b = BuildingProxy::Automatic().GetBuildingInfoByGrid2(cell)) target = plants.GetBuildableObject(b->startGrid);
  }
  if (!target) {
    Highlight(nullptr);
    return "no crop there";
  }
  const Grid start = target->startGrid();
  // The cast to TreeInfo below relies on this test.
  if (target->IsTree()) {
    TreeCtrller* tree = TreeAt(start);
    Highlight(tree);
    if (static_cast<TreeInfo*>(target)->GetStatus() != TreeStatus::Mature) return "error_30404";
    return HarvestTree(tree);
  }
  // Where the record has no thing on the map, FlowerAt's null is answered by HarvestCrop with "no
  // crop there".
  return HarvestCrop(FlowerAt(start));
}

// Searches the four sides only, without FindNextTree's diagonals, for an unripe crop of the same
// subtype. From (10,10) with L = 2 it tries (12,10), (10,12), (8,10) and (10,8).
FlowerCtrller* CheckAroundFlower(const Grid& g, int subType, int L) {
  for (const Grid& n : {Grid(g.x + L, g.y), Grid(g.x, g.y + L), Grid(g.x - L, g.y), Grid(g.x, g.y - L)}) {
    FlowerCtrller* f = FlowerAt(n);
    if (!f || SubType(f->Item.itemDefId) != subType || f->status == FlowerStatus::Maturity) continue;
    return f;
  }
  return nullptr;
}

// Searches around crops sped up earlier. Entries taken out are not put back, including the one
// whose neighbour is found, and the loop counts on DeQueue shortening the queue to come to an end.
FlowerCtrller* CheckQueueAroundFlower(int subType, int L) {
  PlantProxy& own = PlantProxy::Instance();
  while (own.QueueCount() > 0) {
    ThingCtrller* c = own.DeQueue();
    if (!c) continue;
    if (FlowerCtrller* f = CheckAroundFlower(c->Item.startGrid(), subType, L)) return f;
  }
  return nullptr;
}

// Ripens the crop for diamonds and offers, through next, another crop of the same subtype to speed
// up. next may be null; it is cleared first, so any refusal leaves it empty.
std::string SpeedUpCrop(FlowerCtrller* crop, FlowerCtrller** next) {
  if (next) *next = nullptr;
  if (!DataManager::Available()) return "not in the own town";
  PlantInfo* p = crop ? crop->plant() : nullptr;
  if (!p) return "no crop there";
  if (p->RemainingProgressTime() <= 0) return "already ripe";
  const int cost = p->AccelerateCost();
  // Too few diamonds opens the store and leaves the crop unchanged.
  if (Diamonds() < cost) {
    DataHooks::OpenDiamondStore();
    return "not enough diamonds";
  }
  const Grid start = p->startGrid();
  // The time before and the time after the speed-up together let a refusal be undone. If 5000
  // became 2000, a refusal restores 5000 only while the record still says 2000; a crop sown there
  // since, due at 9000, is left alone.
  const std::int32_t before = p->plant.harvestTime;
  PlantProxy::Automatic().PayForSpeedUp(start);
  const std::int32_t ended = p->plant.harvestTime;
  // A success's "money" is taken by the request; a refusal gives the diamonds back and puts the
  // crop back on its own clock unless something has moved its harvest time since.
  SendRefusable(MakeRequest<PlantPayForSpeedUpReq>(UserId(), start, cost, FarmNow()), cost,
                [start, before, ended] {
                  // Looked up again when the refusal arrives, since the crop may have been
                  // harvested by then.
                  PlantInfo* now = PlantProxy::Instance().GetPlant(start);
                  if (!now || now->plant.harvestTime != ended) return;
                  now->plant.harvestTime = before;
                  // The record is corrected in any case, but the thing is refreshed only while the
                  // own town is shown; on another town's map the same cell is not this crop.
                  if (FlowerCtrller* f = OwnTown() ? FlowerAt(start) : nullptr) f->RefreshState();
                });
  // The same amount SendRefusable gives back; the two must stay equal or a refusal would change
  // the player's balance.
  if (cost > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, -cost, false);
  crop->switchToMaturity();
  MapFeedback::Play(Sound::Sound_SpeedUp);
  const int subType = SubType(p->ID());
  const int L = FootprintWidth(crop->AttachedLand());
  // Queued before the search so that, if a direct neighbour is found now, later searches can still
  // fall back on the crops around this one.
  PlantProxy::Instance().EnQueue(crop);
  FlowerCtrller* n = CheckAroundFlower(start, subType, L);
  if (!n) n = CheckQueueAroundFlower(subType, L);
  if (next) *next = n;
  return "";
}

std::string DropSeed(int seedId, const Grid& at) {
  MapCtrller* map = MapCtrller::I;
  if (!map || !map->bInitedData) return "the town is not ready";
  if (!DataManager::Available()) return "not in the own town";
  if (MainType(seedId) != 40) return "not a seed";
  // The fit is tested before any seed is bought, so a drop on a wrong field costs nothing.
  // TryPlant tests it again before planting.
  LandCtrller* field = FieldCovering(at.x, at.y);
  // Any misfit is the placement refusal the shop shows; the log keeps the exact reason.
  if (const std::string why = SowFit(seedId, field); !why.empty()) {
    engine::Log::Info("seed " + std::to_string(seedId) + " not sown at " + std::to_string(at.x) + "," +
                      std::to_string(at.y) + ": " + why);
    return "common_hint_cannotPlace";
  }
  // A seed none of which is held is bought at its store price first (the purchase says what is short).
  if (ItemProxy::Instance().GetItemCount(seedId) < 1 && !ThingFactoryRun::ReduceOrBuyInstead(seedId))
    return "not enough to buy " + std::to_string(seedId);
  return TryPlant(seedId, field);
}

// Places a field or tree: test the cells, pay if none is owned, make the building record, send the
// request, then put the thing on the map.
std::string DropFarmThing(int itemDefId, const Grid& at) {
  MapCtrller* map = MapCtrller::I;
  if (!map || !map->bInitedData) return "the town is not ready";
  if (!DataManager::Available()) return "not in the own town";
  const int type = MainType(itemDefId);
  if (type != 21 && type != 26) return "not a field or tree";
  ConstructionManager& cm = ConstructionManager::Instance();
  // The 3 is passed again to PlacementOrient below; change both together, so that the cells tested
  // here match the orientation built.
  const Grid end = ConstructionManager::EndGrid(itemDefId, at, 3);
  // Carries the item id alone, because the building record is not made until the cells are found
  // free.
  PutItem probe;
  probe.itemDefId = itemDefId;
  if (cm.CanPut(itemDefId, at, end, nullptr) != 0 || !map->IsAvailable(at, end, probe, nullptr))
    return "common_hint_cannotPlace";
  ItemProxy& items = ItemProxy::Instance();
  // Taken once, before anything changes, because three later steps depend on it. With two trees
  // owned nothing is paid, the request ends in 0 and the stock falls to one; with none owned the
  // price is paid, the request ends in 1 and the stock is not reduced.
  const bool owned = items.GetItemCount(itemDefId) > 0;
  if (!owned) {
    // A field is placed from stock only; a tree none of which is owned is bought on the spot.
    if (type == 21) return "not enough " + std::to_string(itemDefId);
    auto [money, amount] = cm.StorePrice(itemDefId);
    if (money.empty()) return "not sold in the shop";
    std::vector<EntityData> cost{EntityData(money, amount)};
    EntityParam param;
    param.WithoutAnim();
    if (!EntityManager::Instance().Checks(cost, param)) return "not enough to buy " + std::to_string(itemDefId);
    EntityManager::Instance().Do(cost, param);
  }
  BuildingInfo* info = BuildingProxy::Instance().AddBuidingInfo(at, itemDefId);
  if (!info) return "no building row for " + std::to_string(itemDefId);
  info->Rotate(ConstructionManager::PlacementOrient(itemDefId, 3));
  // Read after Rotate, so that any change it makes to the grids is included.
  const std::vector<int> blocks = BlockProxy::Automatic().GetBlockIdsByGrids(info->startGrid, info->endGrid);
  if (type == 21) {
    SendFarmRequest(MakeRequest<PlantPutSoilReq>(UserId(), itemDefId, info->startGrid, info->endGrid, blocks,
                                                 info->building->orient, FarmNow()));
  } else {
    // Added before the request goes out, so that the answer finds a record at this cell to
    // replace.
    TreeInfo* tree = TreeProxy::Instance().AddTree(info->startGrid, itemDefId);
    SendFarmRequest(MakeRequest<TreePlantReq>(UserId(), info->startGrid, info->endGrid, blocks,
                                              info->building->orient, FarmNow(), itemDefId, owned ? 0 : 1),
                    [start = info->startGrid](const std::any& ack) {
                      // The answer carries the new tree's record with its decor id.
                      if (const auto* a = std::any_cast<TreePlantAck>(&ack); a && a->Tree)
                        if (TreeInfo* t = TreeProxy::Instance().GetTree(start)) t->tree = *a->Tree;
                    });
    (void)tree;
    // A planted tree counts as a placed building and as a planted tree.
    Report(kPlaceBuilding, 5);
    Report(kObtainBuildingCount, 5);
    Report(kObtainSpecialBuildingCount, 5);
    Report(kPlantTree, 2);
  }
  if (owned) items.ReduceItem(itemDefId, 1);
  PutItem item;
  item.itemDefId = itemDefId;
  item.buidlingInfo = info;
  cm.Put(item, true, true, [at, end](engine::Object* o) { ConstructionManager::Instance().PlayPutEffect(o, at, end); });
  MapFeedback::Play(Sound::Sound_Shop_Build02);
  GuideLog::Send("Thing.Create", {std::any(itemDefId)});
  return "";
}

// Ends the growing time of all unripe crops without payment and returns how many were sped up.
int FreeSpeedUpAll() {
  int n = 0;
  PlantProxy& plants = PlantProxy::Automatic();
  for (PlantInfo* p : plants.All()) {
    if (FarmNow() >= p->plant.harvestTime) continue;
    const Grid start = p->startGrid();
    // Kept before PayForSpeedUp moves it, so that a refusal can put it back.
    const auto ripe = p->plant.harvestTime;
    const auto ended = static_cast<std::int32_t>(FarmNow());
    // A refusal (a player's server refuses the free speed-up outside the tutorial) puts the crop
    // back on its own clock: it must not be harvested before the server ripens it. A crop whose
    // time moved since (harvested and sown again) is left as it is.
    MakeRequest<PlantFreeSpeedUpReq>(UserId(), start, FarmNow())
        ->Do([](const std::any&) {},
             [start, ripe, ended](int code, const std::string& msg) {
               // Logged without a toast, and with no diamonds to return since none were taken.
               engine::Log::Warning("plant.freeSpeedUp refused: " + std::to_string(code) + " " + msg);
               PlantInfo* now = PlantProxy::Instance().GetPlant(start);
               if (!now || now->plant.harvestTime != ended) return;
               now->plant.harvestTime = ripe;
               if (FlowerCtrller* f = OwnTown() ? FlowerAt(start) : nullptr) f->RefreshState();
             });
    plants.PayForSpeedUp(start);
    if (FlowerCtrller* f = FlowerAt(start)) f->switchToMaturity();
    // Counts the local change, whether or not the crop has a thing on the map; a later refusal
    // does not lower the number already returned.
    ++n;
  }
  return n;
}

// ---- trees ----
namespace {
int Layer(TreeInfo* t) { return t ? t->layer() : 3; }
// Sends a request whose answer carries the tree's record. The record replaces the local one
// only when no later request of the tree is still out: an earlier answer arriving after the
// next local change (a second harvest) would otherwise put the old record back.
template <class Ack>
void SendTreeRequest(TreeInfo* t, std::shared_ptr<Request> req, std::optional<Vo::Tree> Ack::*member,
                     std::function<void()> onSuccess = {}, bool silent20157 = false) {
  // Raised before sending and lowered once by each answer. With two requests out the count is 2:
  // the first answer brings it to 1 and its record is ignored, the second brings it to 0 and its
  // record is taken.
  ++t->pendingAnswers;
  const Grid start = t->startGrid();
  const std::string name = req->APIName;
  auto settle = [start] {
    TreeInfo* now = TreeProxy::Instance().GetTree(start);
    // Gives the tree only when this was the last answer awaited, and null when others are out or
    // the tree has gone.
    return now && --now->pendingAnswers == 0 ? now : nullptr;
  };
  req->Do(
      [settle, member, onSuccess](const std::any& ack) {
        TreeInfo* now = settle();
        if (const auto* a = std::any_cast<Ack>(&ack); a && now && (a->*member)) now->tree = *(a->*member);
        // Runs on success even when the answer's record was passed over, so a harvest is still
        // reported while another request is out.
        if (onSuccess) onSuccess();
      },
      [settle, name, silent20157](int code, const std::string& msg) {
        // Called for its countdown alone. Without it a refusal would leave the count above 0 and
        // later records of this tree would be ignored.
        settle();
        engine::Log::Warning(name + " refused: " + std::to_string(code) + " " + msg);
        // The flag mutes just the toast for this one code; the warning above is still logged.
        if (!(silent20157 && code == 20157)) MapFeedback::Toast("error_" + std::to_string(code));
      });
}
}  // namespace

// Follows HarvestCrop's order, depot first, but the tree stays on the map and its record goes on.
std::string HarvestTree(TreeCtrller* c) {
  if (!DataManager::Available()) return "not in the own town";
  TreeInfo* t = c ? c->tree() : nullptr;
  if (!t) return "no tree there";
  if (t->GetStatus() != TreeStatus::Mature) return "error_30404";
  const auto* row = t->config.get();
  if (!row) return "no fruit tree row";
  EntityData fruit(t->tree.fruit, t->tree.fruitCount);
  std::vector<EntityData> gain{fruit};
  const Grid start = t->startGrid();
  EntityParam param = GainFrom(start);
  if (!EntityManager::Instance().Checks(gain, param)) return "storage full";
  EntityManager::Instance().Do(gain, param);
  // Worked out before Harvest, which may change the fruit count: 5 experience a fruit and 3 fruits
  // give 15.
  const int exp = row->exp * t->tree.fruitCount;
  TreeProxy::Instance().Harvest(start);
  if (exp > 0) UserDataManager::Instance().AddUserExp(exp, false, true, true);
  SendTreeRequest(t, MakeRequest<TreeHarvestFruitReq>(UserId(), start, Layer(t), FarmNow()),
                  &TreeHarvestFruitAck::tree, [] { Report(kCollectTree, 2); });
  MapFeedback::Play(Sound::Sound_Plant_Cut);
  // Called once the record has changed, as in the other tree actions here, so the controller works
  // from the new state.
  c->onTime();
  engine::Notices::Publish("Tree.Scissor");
  return "";
}

std::string SpeedUpTree(TreeCtrller* c) {
  if (!DataManager::Available()) return "not in the own town";
  TreeInfo* t = c ? c->tree() : nullptr;
  if (!t) return "no tree there";
  const TreeStatus s = t->GetStatus();
  if (s == TreeStatus::Mature || s == TreeStatus::DieAway || t->RemainingProgressTime() <= 0) return "nothing grows";
  const int cost = t->AccelerateCost();
  if (Diamonds() < cost) {
    DataHooks::OpenDiamondStore();
    return "not enough diamonds";
  }
  const Grid start = t->startGrid();
  // Serves the refusal as harvestTime does for a crop: the growing time is restored only if it is
  // still the one the speed-up left.
  const std::int32_t before = t->tree.grownTime;
  TreeProxy::Instance().PayForSpeedUp(start);
  const std::int32_t ended = t->tree.grownTime;
  auto req = MakeRequest<TreeSpeedUpReq>(UserId(), start, Layer(t), cost, FarmNow());
  // Has to be set before SendRefusable, which sends the request straight away.
  req->bImmediate = true;
  // As for a crop: a refusal gives the diamonds back and the tree its growing time.
  SendRefusable(req, cost, [start, before, ended] {
    TreeInfo* now = TreeProxy::Instance().GetTree(start);
    if (!now || now->tree.grownTime != ended) return;
    now->tree.grownTime = before;
    if (TreeCtrller* tc = OwnTown() ? TreeAt(start) : nullptr) tc->onTime();
  });
  MapFeedback::Play(Sound::Sound_SpeedUp);
  if (cost > 0) UserDataManager::Instance().AddCurrency(ItemType::Gem, -cost, false);
  c->onTime();
  return "";
}

// Asks for help with a tree in the DieAway state. The tree is marked as asked before the request
// leaves, so a second tap is stopped by the check on that mark.
std::string CallForHelp(TreeCtrller* c) {
  if (!DataManager::Available()) return "not in the own town";
  TreeInfo* t = c ? c->tree() : nullptr;
  if (!t) return "no tree there";
  if (t->GetStatus() != TreeStatus::DieAway) return "error_30406";
  if (t->tree.reviveCount < 1 || t->IsMarkAsRequestSent() || t->IsTreeReviveUserValid()) return "error_20157";
  const Grid start = t->startGrid();
  TreeProxy::Instance().MarkAsRequestSent(start);
  // The final true keeps a server refusal with 20157 off the screen, the same code this function
  // returns itself when asking is not possible.
  SendTreeRequest(t, MakeRequest<TreeRequireReviveReq>(UserId(), start, Layer(t)), &TreeRequireReviveAck::tree,
                  {}, true);
  TreeProxy::Instance().RobotAutoHelp();
  c->onTime();
  return "";
}

// The stored count holds for the day of its last watering; on another day, or without a record,
// the answer is 0.
int WateringsToday() {
  const auto& a = UserDataManager::Instance().personalInfo.assistantInfo;
  if (!a) return 0;
  // The count is of the server's day (its midnight with the time-zone offset).
  const std::int64_t tz = ServerTime::Instance().timezoneOffset();
  // Numbers days from local midnight. With an offset of 28800, second 57599 falls in day 0 and
  // 57600 in day 1. Division cuts towards zero, so a negative remainder takes one more off: a sum
  // of -1 gives day -1, not 0.
  const auto day = [tz](std::int64_t s) { return (s + tz) / 86400 - ((s + tz) % 86400 < 0 ? 1 : 0); };
  return day(a->theLastTime) == day(FarmNow()) ? a->count : 0;
}

std::string WaterTree(TreeCtrller* c) {
  if (DataManager::Available()) return "error_30409";  // only a visitor waters
  TreeInfo* t = c ? c->tree() : nullptr;
  if (!t) return "no tree there";
  if (!t->IsMarkAsRequestSent()) return "error_30407";
  const auto* game = Bellmeadow::Config::ConfigManager::Instance()->Find<Bellmeadow::Config::Bm_gameConfig>();
  // Without a config row the limit is 0, so watering is refused.
  const int limit = game ? game->helpTimeDailyLimit : 0;
  const int done = WateringsToday();
  if (done >= limit) return "shrubs_hint_helpLimit";
  auto& mine = UserDataManager::Instance().personalInfo.assistantInfo;
  // Counted before the request is sent and not taken back on refusal. With a limit of 5 and 4
  // done, this one is let through and stored as 5, and the next is refused.
  mine = AssistantInfo{done + 1, static_cast<std::int32_t>(FarmNow())};
  const Grid start = t->startGrid();
  const int owner = t->tree.userId;
  // The tree belongs to the visited town, so the change goes to the neighbour's records and not
  // the player's own.
  TreeProxy::Neighbor().ReviveWithWater(start);
  const auto& me = UserDataManager::Instance().user;
  auto req = MakeRequest<TreeHelpReviveReq>(me ? me->userId : UserId(), owner, start, Layer(t));
  req->bImmediate = true;
  // Every outcome is handled here: a refused watering shows no message and is not repeated.
  req->Do([](const std::any&) {},
          [](int code, const std::string& msg) {
            engine::Log::Warning("tree.helpRevive refused: " + std::to_string(code) + " " + msg);
          });
  MapFeedback::Play(Sound::Sound_Plant_Water);
  c->onTime();
  return "";
}

std::string ThankReviver(TreeCtrller* c) {
  if (!DataManager::Available()) return "not in the own town";
  TreeInfo* t = c ? c->tree() : nullptr;
  if (!t) return "no tree there";
  // The validity test comes first because reviveUser is read right after it. A friend already
  // thanked is refused, so each revival is thanked once.
  if (!t->IsTreeReviveUserValid() || t->tree.reviveUser->isSend != 0) return "error_30410";
  t->tree.reviveUser->isSend = 1;
  const auto& me = UserDataManager::Instance().user;
  SendFarmRequest(MakeRequest<TreeThanksHelpReq>(me ? me->userId : UserId(), t->startGrid(), Layer(t)));
  return "";
}

// Removes a DieAway tree in exchange for axes and gives its gift. A non-empty result can also mean
// that the axe purchase has been opened and clearing will follow.
std::string ClearTree(TreeCtrller* c) {
  if (!DataManager::Available()) return "not in the own town";
  TreeInfo* t = c ? c->tree() : nullptr;
  if (!t || !t->config) return "no tree there";
  if (t->GetStatus() != TreeStatus::DieAway) return "error_30406";
  const auto* row = t->config.get();
  const EntityData axe(row->removeItemId, row->removeItemQuantity);
  // Just the shortfall is bought: needing 3 and owning 1 asks for 2.
  if (const int owned = ItemProxy::Instance().GetItemCount(axe.itemDefId); owned < axe.count()) {
    // A missing axe is offered for diamonds; once bought the tree is cleared.
    const Grid at = t->startGrid();
    auto buy = std::make_shared<BuyMaterial>();
    // Keeps the cell instead of the controller, which may be gone when the purchase ends, and
    // starts over so that all the checks run again.
    buy->SetCallBacks([at](const Values&) { ClearTree(TreeAt(at)); }, nullptr);
    buy->OpenBuyMaterialWindow({axe.itemDefId, axe.count() - owned}, 0);
    return "buying the axe";
  }
  // A revived tree's friend is thanked before the tree goes.
  if (ThanksLetter* letter = c->Letter(); letter && letter->object().IsActiveInHierarchy()) letter->OnMouseUp();
  // The gift's depot room is checked first: failing changes nothing.
  std::vector<EntityData> all{axe, EntityData(row->giftId, row->giftQuantity)};
  // Axe and gift are in one list, so a single check covers both before either is applied.
  EntityParam param;
  param.WithoutAnim();
  if (!EntityManager::Instance().Checks(all, param)) return "not enough axes or no room for the gift";
  EntityManager::Instance().Do(all, param);
  if (row->giftExp > 0) UserDataManager::Instance().AddUserExp(row->giftExp, false, true, true);
  const Grid start = t->startGrid();
  const int layer = Layer(t);
  SendFarmRequest(MakeRequest<TreeClearDropReq>(UserId(), start, layer));
  t->isRemoved = true;
  // Taken from the controller before RemoveThing, after which c is not touched. The thing leaves
  // the map before its building record and tree record are deleted, so it does not stand there
  // without them.
  BuildingInfo* info = c->Item.buidlingInfo;
  ConstructionManager::Instance().Remove(start, layer);
  if (MapCtrller::I) MapCtrller::I->RemoveThing(c);
  if (info) BuildingProxy::Instance().DelBuildingInfo(info);
  TreeProxy::Instance().Remove(start);
  MapFeedback::Play(Sound::Sound_Plant_Cut);
  GuideHooks::Report("Tree.Scissor", {std::any(start)});
  return "";
}
}  // namespace Farm
