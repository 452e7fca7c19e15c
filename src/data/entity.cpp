/*
 * Packs a behaviour, a module and an item number into one digit string and unpacks it again to
 * build entity records. The EntityData constructor reads the three parts from the id and fetches
 * the item's record through ItemProxy; the stock, collection and last-flower checks work from that
 * record and the installed DataHooks.
 */
#include "src/data/entity.h"

#include <cstdio>

#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"

namespace {
// A sign or other non-digit gives the fallback for the whole text. The 64-bit step catches a value
// above INT32_MAX before it is narrowed.
int ParseOr(const std::string& text, int fallback) {
  if (text.empty()) return fallback;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fallback;
    long long next = static_cast<long long>(v) * 10 + (c - '0');
    if (next > INT32_MAX) return fallback;
    v = static_cast<int>(next);
  }
  return v;
}
}  // namespace

std::string EntityBehaviourUtil::GenerateEntityId(EntityBehaviourType a, EntityBehaviourModuleType m, int itemDefId) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%03d%02d%08d", static_cast<int>(a), static_cast<int>(m), itemDefId);
  return buf;
}

// Parts are cut from the right, so the behaviour in front may vary in length: 0120110000001 gives
// item 10000001, module 1 and behaviour 12. Ids under 11 characters give -1 here and for the item,
// but 0 for the module.
int EntityBehaviourUtil::BehaviourType(const std::string& id) {
  return id.size() < 11 ? -1 : ParseOr(id.substr(0, id.size() - 10), 0);
}
int EntityBehaviourUtil::ModuleType(const std::string& id) {
  return id.size() < 11 ? 0 : ParseOr(id.substr(id.size() - 10, 2), 0);
}
int EntityBehaviourUtil::ItemDefId(const std::string& id) {
  return id.size() < 11 ? -1 : ParseOr(id.substr(id.size() - 8), 0);
}

EntityData EntityBehaviourUtil::GenerateDiamondEntity(int count, EntityBehaviourType t) {
  return EntityData(GenerateEntityId(t, EntityBehaviourModuleType::Diamond, 10000001), count);
}

EntityData::EntityData(std::string tentityId, int tbaseCount) : entityId(std::move(tentityId)), baseCount(tbaseCount) {
  itemDefId = EntityBehaviourUtil::ItemDefId(entityId);
  behaviourType = static_cast<EntityBehaviourType>(EntityBehaviourUtil::BehaviourType(entityId));
  moduleType = static_cast<EntityBehaviourModuleType>(EntityBehaviourUtil::ModuleType(entityId));
  itemInfo = ItemProxy::Automatic().GetItemInfo(itemDefId);
}

EntityData::EntityData(EntityBehaviourType t, int defId, int num)
    : EntityData(EntityBehaviourUtil::GenerateEntityId(t, EntityBehaviourModuleType::Item, defId), num) {
  // Set again because the id text cannot carry every number: -1 is written as -0000001, which
  // reads back as 0.
  itemDefId = defId;
  itemInfo = ItemProxy::Automatic().GetItemInfo(itemDefId);
}

int EntityData::currCount() const { return itemInfo ? itemInfo->itemCount() : 0; }
bool EntityData::bOk() const { return EntityManager::Instance().Check(*this, EntityParam()); }
bool EntityData::isunLockCollect() const {
  auto& collected = DataHooks::Get().isCollected;
  return isCollect() && collected && collected(itemDefId);
}

bool EntityData::isCanUseCollect() const { return isCollect() && isunLockCollect() && bOk(); }

bool EntityData::isCollect() const {
  if (!itemInfo || !itemInfo->itemDef) return false;
  const auto& req = itemInfo->itemDef->collectionRequests;
  return !req.empty() && req[0].count > 0;
}

EntityAnimParam::EntityAnimParam(bool isAnim, bool isHideCount) : hasAnim(isAnim), hideCount(isHideCount) {
  if (auto& p = DataHooks::Get().pointerPosition) animStartPos = p();
}

// True when the entity spends exactly the whole stock of a type 4001 or 4002 item that no crop
// grows: with 5 held, a count of 5 passes and 4 does not. Without the cropGrows hook the item
// counts as not growing.
bool EntityBehaviourUtil::ConsumeLastFlower(const EntityData* d) {
  if (!d || !d->itemInfo || !d->itemInfo->itemDef) return false;
  if (d->behaviourType != EntityBehaviourType::Consume && d->behaviourType != EntityBehaviourType::Reduce) return false;
  if (d->moduleType != EntityBehaviourModuleType::Item) return false;
  if (d->count() != d->currCount()) return false;
  int type = d->itemInfo->itemDef->type;
  if (type != 4001 && type != 4002) return false;
  auto& grows = DataHooks::Get().cropGrows;
  return !(grows && grows(d->itemDefId));
}
