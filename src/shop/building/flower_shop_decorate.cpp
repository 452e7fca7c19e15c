// Decorate mode of the flower shop: painting walls and floors cell after cell and placing doors,
// wall decorations, furniture and carpets, each change a sprite swap on a piece with its undo
// step, then the commit through the buildings shop's committer or the roll-back.
#include <algorithm>
#include <map>

#include "src/config/config_manager.h"
#include "src/config/rows/Bm_buildingConfig.h"
#include "src/core/request_queue_manager.h"
#include "src/data/item_proxy.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"

using Bellmeadow::Config::Bm_buildingConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
std::string CellKey(const Grid& g) { return std::to_string(g.x) + "x" + std::to_string(g.y); }
std::string SlotKey(const Grid& g, int slot) { return CellKey(g) + "/" + std::to_string(slot); }
// The piece slot an item paints: its building row's layer - 1, else by its decoration type.
int SlotOf(int itemDefId) {
  auto* cm = ConfigManager::Instance();
  const Bm_buildingConfig* row =
      cm ? cm->Find<Bm_buildingConfig>([itemDefId](const auto& r) { return r.buildingDefId == itemDefId; }) : nullptr;
  const int layer = row ? row->layer : FlowerShopCtrller::GetLayer(itemDefId / 10000);
  return layer - 1;
}
}  // namespace

FlowerShopCommitter& FlowerShopCommitter::Get() {
  static FlowerShopCommitter c;
  return c;
}

bool FlowerShopCtrller::InFloorRect(const Grid& c) const {
  return c.x >= Pivot.x - MySizeX && c.x <= Pivot.x - 1 && c.y >= Pivot.y - MySizeY && c.y <= Pivot.y - 1;
}

FlowerShopDeco* FlowerShopCtrller::PieceAt(const Grid& c) const {
  auto it = things.find(CellKey(c));
  if (it == things.end() || !it->second.Deco) return nullptr;
  return it->second.Deco->GetComponent<FlowerShopDeco>();
}

FlowerShopCtrller::UndoStep FlowerShopCtrller::Undo(const std::string& key, const std::string& previous) {
  engine::Ref<FlowerShopCtrller> self(this);
  return [self, key, previous] {
    FlowerShopCtrller* s = self.get();
    if (!s) return;
    auto it = s->tempStore.find(key);
    if (it != s->tempStore.end()) {
      if (FlowerShopDeco* d = s->PieceAt(it->second.Start)) d->ShowSlot(std::stoi(key.substr(key.find('/') + 1)), previous);
      s->tempStore.erase(it);
      std::erase(s->tempOrder, key);
    }
  };
}

bool FlowerShopCtrller::CanContinueDecorate(const Grid& cell, int itemDefId) const {
  if (getTempDecorateTimes() < MaxDecorateTimes) return true;
  if (!InFloorRect(cell) || !PieceAt(cell)) return false;
  return tempStore.count(SlotKey(cell, SlotOf(itemDefId))) != 0;
}

FlowerShopCtrller::UndoStep FlowerShopCtrller::DecorateContinually(const Grid& cell, int itemDefId) {
  decorationItem = itemDefId;
  if (itemDefId <= 0 || !CanContinueDecorate(cell, itemDefId)) return {};
  const int sub = itemDefId / 10000;
  if (sub == 2001) return PutOrChangeWall(cell, itemDefId, sub, false);
  if (sub == 2002) return PutOrChangeFloor(cell, itemDefId, sub);
  return {};
}

FlowerShopCtrller::UndoStep FlowerShopCtrller::DecorateOnce(const Grid& cell, int itemDefId) {
  decorationItem = itemDefId;
  if (itemDefId <= 0) return {};
  const int sub = itemDefId / 10000;
  if (sub == 2302) return PutOrChangeWall(cell, itemDefId, sub, false);
  if (sub == 2301) return PutOrChangeWall(cell, itemDefId, sub, true);
  if (sub == 2303 || sub == 2304) return PutOrChangeFloor(cell, itemDefId, sub);
  return {};
}

FlowerShopCtrller::UndoStep FlowerShopCtrller::PutOrChangeFloor(const Grid& cell, int itemDefId, int type) {
  FlowerShopDeco* d = PieceAt(cell);
  if (!InFloorRect(cell) || !d) return {};
  const int slot = SlotOf(itemDefId);
  if (slot < 0 || slot > 2) return {};
  const std::string key = SlotKey(cell, slot), now = d->Sprites[static_cast<std::size_t>(slot)];
  if (auto it = tempStore.find(key); it != tempStore.end()) {
    // Painting a changed cell again reverts it.
    d->ShowSlot(slot, it->second.SpriteId);
    tempStore.erase(it);
    std::erase(tempOrder, key);
    return [] {};
  }
  const std::string name = std::to_string(itemDefId);
  if (now == name) return {};
  tempStore[key] = DecoStoreInfo{cell, cell, itemDefId, GetLayer(type), now};
  tempOrder.push_back(key);
  d->ShowSlot(slot, name);
  return Undo(key, now);
}

FlowerShopCtrller::UndoStep FlowerShopCtrller::PutOrChangeWall(const Grid& cell, int itemDefId, int type, bool door) {
  if (Pivot.x - cell.x >= MySizeX || Pivot.y - cell.y >= MySizeY) return {};
  FlowerShopDeco* d = PieceAt(cell);
  if (!d) return {};
  // Walls are told by their cells (the wall lists) where the phone tests the piece's outline.
  if (!door && std::none_of(wallGrids.begin(), wallGrids.end(), [&](const Grid& w) { return w.x == cell.x && w.y == cell.y; }))
    return {};
  const int slot = SlotOf(itemDefId);
  if (slot < 0 || slot > 2) return {};
  const std::string key = SlotKey(cell, slot), now = d->Sprites[static_cast<std::size_t>(slot)];
  std::string name = std::to_string(itemDefId);
  if (!door && type == 2001) name += EstimateWallType(&cell) == WallType::Right ? "r" : "l";
  UndoStep step;
  if (name != now && !tempStore.count(key)) {
    tempStore[key] = DecoStoreInfo{cell, cell, itemDefId, GetLayer(type), now};
    tempOrder.push_back(key);
    step = Undo(key, now);
  }
  d->ShowSlot(slot, name);
  return step;
}

void FlowerShopCtrller::HightLight(int type) {
  for (auto& [key, rec] : things) {
    if (!rec.Open || !rec.Deco) continue;
    FlowerShopDeco* d = rec.Deco->GetComponent<FlowerShopDeco>();
    if (!d) continue;
    switch (type) {
      case 2001: case 2302: d->SetSlotGray(0, true); break;
      case 2301: d->SetSlotGray(0, true), d->SetSlotGray(1, true); break;
      case 2002: case 2303: case 2304: d->SetSlotGray(1, true); break;
      default: d->SetSlotGray(0, false), d->SetSlotGray(1, false); break;
    }
  }
}

bool FlowerShopCtrller::Commit() {
  HightLight(0);
  FlowerShopCommitter& c = FlowerShopCommitter::Get();
  // Every missing item is bought before anything is sent: a failed purchase sends nothing.
  std::map<int, int> uses;
  for (const std::string& k : tempOrder) ++uses[tempStore.at(k).ItemDefId];
  for (const auto& [item, n] : uses) {
    const int missing = n - ItemProxy::Instance().GetItemCount(item);
    if (missing <= 0) continue;
    if (!c.buyMissing || !c.buyMissing(item, missing)) {
      if (GlobalBubble* b = GlobalBubble::I.get()) b->ShowDialog(UIText::GetTextByConfigId("common_hint_txt3"));
      RollBack();
      return false;
    }
  }
  for (const std::string& k : tempOrder) {
    const DecoStoreInfo& v = tempStore.at(k);
    if (c.sendChange) c.sendChange(v);
    auto rec = things.find(CellKey(v.Start));
    const int slot = SlotOf(v.ItemDefId);
    if (rec != things.end() && slot >= 0 && slot <= 2) rec->second.DefIds[static_cast<std::size_t>(slot)] = v.ItemDefId;
  }
  tempStore.clear();
  tempOrder.clear();
  ManipulateIndoorBuildingsInShop(true, -1);
  RequestQueueManager::Instance()->Send();
  return true;
}

void FlowerShopCtrller::RollBack() {
  for (const std::string& k : tempOrder) {
    const DecoStoreInfo& v = tempStore.at(k);
    if (FlowerShopDeco* d = PieceAt(v.Start)) d->ShowSlot(std::stoi(k.substr(k.find('/') + 1)), v.SpriteId);
  }
  tempStore.clear();
  tempOrder.clear();
  HightLight(0);
  ManipulateIndoorBuildingsInShop(true, -1);
}
