/*
 * Keeps a list of decoration pieces that stand on the client before any request is sent for them.
 * Decorate checks a cell, lifts the tile of the same layer and drops the new piece; an undo,
 * RollBack and a stopped Commit take the piece off through Remove and then put the old tile back.
 * Commit walks the list in painting order, pays where stock is missing and sends the requests. A
 * reset empties the list.
 */
#include "src/shop/building/flower_shop_commit.h"

#include <algorithm>

#include "engine/core/reset.h"
#include "src/buildings/construction_manager.h"
#include "src/buildings/flower_shop_cells.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_storeConfig.h"
#include "src/core/server_time.h"
#include "src/data/entity_manager.h"
#include "src/data/item_logs_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/store_real_time_price.h"
#include "src/map/block_proxy.h"
#include "src/map/map_feedback.h"

using namespace Bellmeadow::Config;

namespace {
constexpr std::size_t kMaxPending = 50;  // ThingFactoryUI::MaxDecorateTimes
bool SameCell(const Grid& a, const Grid& b) { return a.x == b.x && a.y == b.y; }
}  // namespace

FlowerShopCommit& FlowerShopCommit::Instance() {
  static FlowerShopCommit c;
  static const bool reset = [] {
    engine::AddResetHook([] { c.pending_.clear(); });
    return true;
  }();
  (void)reset;
  return c;
}

std::function<void()> FlowerShopCommit::Decorate(int defId, const Grid& cell) {
  const int layer = ConstructionManager::GetConstructionLayer(defId);
  if (layer < 1 || pending_.size() >= kMaxPending) return nullptr;
  // A wall goes only on the shop's wall cells; other pieces never on them.
  const auto walls = FlowerShopCells::Get().Walls();
  const bool onWall = std::any_of(walls.begin(), walls.end(), [&](const Grid& w) { return SameCell(w, cell); });
  // The division gives the kind: 20010003 / 10000 is 2001, a wall. The piece is refused when
  // exactly one of "wall cell" and "wall piece" holds.
  if (FlowerShopCells::Get().Present() && onWall != (defId / 10000 == 2001)) return nullptr;
  // Painting over a piece painted in this run repaints it.
  for (std::size_t i = pending_.size(); i-- > 0;)
    if (SameCell(pending_[i].cell, cell) && ConstructionManager::GetConstructionLayer(pending_[i].defId) == layer) {
      if (pending_[i].defId == defId) return nullptr;
      // The older piece goes before the tile lookup below, so that lookup can find the tile it had
      // replaced.
      Undo(i);
      break;
    }
  BuildingInfo* tile = BuildingProxy::Instance().GetBuidlingByGrid(cell, layer);
  if (tile && tile->defId() == defId) return nullptr;
  Piece piece;
  piece.defId = defId;
  piece.cell = cell;
  if (tile) piece.replaced = TakeOffMap(tile);
  piece.state = std::make_shared<DropChangeData::Piece>();
  piece.record = FakeDropThing(defId, cell, piece.state);
  if (!piece.record) {
    if (piece.replaced) PutBackOnMap(*piece.replaced);
    return nullptr;
  }
  pending_.push_back(piece);
  std::shared_ptr<DropChangeData::Piece> state = piece.state;
  // The undo finds its piece by the shared state, because an index shifts when an earlier entry is
  // erased.
  return [this, state] {
    for (std::size_t i = pending_.size(); i-- > 0;)
      if (pending_[i].state == state) Undo(i);
  };
}

void FlowerShopCommit::Remove(Piece& piece) {
  if (!piece.record) return;
  // A piece that doesn't stand yet has nothing to destroy; the flag reaches its drop through the
  // shared state.
  if (!piece.state->standing) {
    piece.state->cancelled = true;
  } else {
    DestroyAndRemoveThing(piece.record);
    BuildingProxy::Instance().DelBuildingInfo(piece.record);
  }
  piece.record = nullptr;
}

void FlowerShopCommit::Undo(std::size_t index) {
  // Copied before the erase, since afterwards the index names another piece or none.
  Piece piece = pending_[index];
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
  Remove(piece);
  if (piece.replaced) PutBackOnMap(*piece.replaced);
}

void FlowerShopCommit::Commit(std::function<void()> callback) {
  // The list is moved out first, so undo functions still held elsewhere find no entry and do
  // nothing.
  std::vector<Piece> list = std::move(pending_);
  pending_.clear();
  ItemProxy& items = ItemProxy::Instance();
  const int user = AppData::USER_ID;
  std::size_t i = 0;
  for (; i < list.size(); ++i) {
    Piece& p = list[i];
    if (!p.record || !p.state->standing) {
      Remove(p);
      if (p.replaced) PutBackOnMap(*p.replaced);
      continue;
    }
    // Stock is read anew for each piece: with one in stock and two alike pending, the first uses
    // it and the second is bought.
    const bool buy = items.GetItemCount(p.defId) < 1;
    const int def = p.defId;
    const auto* row = ConfigManager::Instance()->Find<Module_item_storeConfig>(
        [def](const Module_item_storeConfig& r) { return r.itemDefId == def; });
    std::vector<EntityData> price{EntityData(row ? row->moneyType : std::string(), row ? GetRealTimePrice(row) : 0)};
    EntityParam param;
    param.WithoutAnim();
    if (buy && (!row || row->moneyType.empty() || !EntityManager::Instance().Checks(price, param))) {
      MapFeedback::Toast("common_hint_txt3");
      break;
    }
    // The old tile goes to stock only after the purchase check, since a stop must still be able to
    // put it back.
    if (p.replaced) {
      SendRequest(std::make_shared<BuildingTakeBackReq>(user, p.replaced->start, p.replaced->layer));
      items.AddItem(p.replaced->defId, 1);
    }
    if (buy) {
      EntityManager::Instance().Do(price, param);
      ItemLogsProxy::Instance().AddLog(def, 1);
      SendRequest(std::make_shared<ItemBuyReq>(user, def, 1));
      items.AddItem(def, 1);
    }
    BuildingInfo* info = p.record;
    SendRequest(std::make_shared<BuildingPutReq>(
        user, def, info->startGrid, info->endGrid, BlockProxy::Instance().GetBlockIdsByGrids(info->startGrid, info->endGrid),
        info->building ? info->building->orient : 3, 0, ServerTime::Instance().ServerSecond(), info->buildingConfig));
    items.ReduceItem(def, 1);
  }
  // The pieces after a stop stood on the client only: they go, their tiles come back.
  for (std::size_t j = list.size(); j-- > i;) {
    // The loop runs from the last piece down to index i, so the piece that caused the stop is
    // included. After a full run i equals the size and nothing is taken back.
    Remove(list[j]);
    if (list[j].replaced) PutBackOnMap(*list[j].replaced);
  }
  if (callback) callback();
}

void FlowerShopCommit::RollBack() {
  // Going from the back keeps the remaining indexes valid while Undo erases.
  for (std::size_t i = pending_.size(); i-- > 0;) Undo(i);
}

void FlowerShopCommit::Install() {
  auto& hooks = ThingFactoryRun::Instance().flowerShop;
  hooks.pendingCount = [] { return FlowerShopCommit::Instance().getTempDecorateTimes(); };
  hooks.commit = [] { FlowerShopCommit::Instance().Commit(); };
  hooks.rollBack = [] { FlowerShopCommit::Instance().RollBack(); };
  hooks.decorate = [](int def, const Grid& cell) { return FlowerShopCommit::Instance().Decorate(def, cell); };
}
