/*
 * Wraps the table rows and server records of workshops and the flower workbench in common
 * interfaces, and picks the wrapper or handler that fits an id, a record or a producer. The config
 * factories ask the workshop table first and the workbench table second, and give null when
 * neither has the id. A recipe builds its material and product lists on first request and keeps
 * them; BuildingProduce copies the materials and the icon out of its recipe when constructed, so
 * it needs a non-null one. A workshop record carries its own products, while a workbench record
 * finds them through its recipe.
 */
#include "src/production/workmen_types.h"

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/production/workmen_proxy.h"
#include "src/production/building_workmen_handler.h"
#include "src/production/mine.h"

using namespace Bellmeadow::Config;

namespace {
// Without a user the level is 0, so a recipe locked at level 1 or higher counts as locked.
int PlayerLevel() {
  const auto& u = UserDataManager::Automatic().user;
  return u ? u->level : 0;
}
// An unused id column holds either an empty text or "-1"; both must be skipped or the lists would
// gain entities without an item.
bool RealId(const std::string& id) { return !id.empty() && id != "-1"; }
}  // namespace

// The level travels as the entity's amount, which is why isUnlock and unlockLevel read it back
// with count().
EntityData LevelCondition(int level) {
  return EntityManager::GenerateEntity(level, EntityBehaviourType::ReachLevel, EntityBehaviourModuleType::None, 1);
}

EntityData DiamondCost(int amount) { return EntityBehaviourUtil::GenerateDiamondEntity(amount, EntityBehaviourType::Consume); }

std::vector<EntityData> EntitiesOf(const std::map<std::string, std::int32_t>& produce) {
  std::vector<EntityData> out;
  for (const auto& [id, n] : produce) out.emplace_back(id, n);
  return out;
}

// ---- workshop recipe ----
int BuildingWorkmenProductConfig::exp() const {
  // With exp 5, an upper amount of 3 gives 15, and an upper amount of 0 still gives 5 instead of
  // wiping out the experience.
  const int times = config.productLimitHigher_1 < 1 ? 1 : config.productLimitHigher_1;
  return config.exp * times;
}

const std::vector<EntityData>& BuildingWorkmenProductConfig::needMaterial() {
  // The optional, not the list's emptiness, marks the work as done, so a recipe without materials
  // is also scanned only once. The returned reference lives as long as this config.
  if (!mneedMaterial) {
    mneedMaterial.emplace();
    // Pairs each id column with its count by pointer, which avoids copying eight strings. A gap
    // between columns is harmless because every pair is tested on its own.
    const std::pair<const std::string*, int> cols[] = {
        {&config.requireId_1, config.requireCount_1}, {&config.requireId_2, config.requireCount_2},
        {&config.requireId_3, config.requireCount_3}, {&config.requireId_4, config.requireCount_4},
        {&config.requireId_5, config.requireCount_5}, {&config.requireId_6, config.requireCount_6},
        {&config.requireId_7, config.requireCount_7}, {&config.requireId_8, config.requireCount_8}};
    for (const auto& [id, n] : cols)
      if (RealId(*id)) mneedMaterial->emplace_back(*id, n);
  }
  return *mneedMaterial;
}

// Lists the product with amount 1, unlike iconEntity, which carries the row's upper amount; the
// two are not interchangeable.
const std::vector<EntityData>& BuildingWorkmenProductConfig::produces() {
  if (!mproduces) {
    mproduces.emplace();
    if (RealId(config.productId_1)) mproduces->emplace_back(config.productId_1, 1);
  }
  return *mproduces;
}

// The id is not tested here, so a row without a product still yields an entity, whereas produces()
// gives an empty list.
EntityData BuildingWorkmenProductConfig::iconEntity() const {
  return EntityData(config.productId_1, config.productLimitHigher_1);
}

// Amounts come from the server's record and can differ from what the recipe row would give.
std::vector<EntityData> BuildingWorkmenProductServerInfo::produces() const { return EntitiesOf(mproduceInfo->produce); }

// ---- workbench recipe ----
int FlowerTableProductConfig::exp() const {
  // With exp 4, a productCount of 3 gives 12, and a productCount of 0 gives 4.
  return config.productCount >= 1 ? config.exp * config.productCount : config.exp;
}

// Returns copies of the rows, so the result does not depend on the table staying loaded.
std::vector<Bm_flower_partConfig> FlowerTableProductConfig::GetNeedParts(const std::vector<int>& requireParts) {
  std::vector<Bm_flower_partConfig> out;
  for (int id : requireParts) {
    if (id <= 0) continue;
    if (const auto* row = ConfigManager::Instance()->Find<Bm_flower_partConfig>(
            [id](const Bm_flower_partConfig& r) { return r.flowerArrangementPartId == id; }))
      out.push_back(*row);
  }
  return out;
}

// One entity per part found, with no merging: two parts that use 2 and 3 of the same flower give
// two entries, not one of 5.
std::vector<EntityData> FlowerTableProductConfig::GetNeedMaterialEntitys(const std::vector<int>& requireParts) {
  std::vector<EntityData> out;
  for (const auto& part : GetNeedParts(requireParts))
    out.push_back(EntityManager::GenerateEntity(part.flowerCount, EntityBehaviourType::Consume,
                                                EntityBehaviourModuleType::Item, part.flowerId));
  return out;
}

namespace {
// Both cached lists walk the columns through this one helper, which keeps parts and materials in
// the same order.
template <class F>
void EachColumn(const Bm_flower_arrangementConfig& c, F f) {
  for (const auto* col : {&c.flowerRequirement_1s, &c.flowerRequirement_2s, &c.flowerRequirement_3s,
                          &c.flowerRequirement_4s, &c.flowerRequirement_5s, &c.flowerRequirement_6s,
                          &c.flowerRequirement_7s, &c.flowerRequirement_8s})
    f(*col);
}
}  // namespace

const std::vector<Bm_flower_partConfig>& FlowerTableProductConfig::needParts() {
  if (!mneedParts) {
    mneedParts.emplace();
    EachColumn(config, [this](const std::vector<int>& col) {
      // The rows belong to a temporary list made for this column, so moving them out takes nothing
      // from the table.
      for (auto& p : GetNeedParts(col)) mneedParts->push_back(std::move(p));
    });
  }
  return *mneedParts;
}

const std::vector<EntityData>& FlowerTableProductConfig::needMaterial() {
  if (!mneedMaterial) {
    mneedMaterial.emplace();
    EachColumn(config, [this](const std::vector<int>& col) {
      for (auto& e : GetNeedMaterialEntitys(col)) mneedMaterial->push_back(std::move(e));
    });
  }
  return *mneedMaterial;
}

EntityData FlowerTableProductConfig::iconEntity() const {
  return EntityManager::GenerateEntity(config.productCount, EntityBehaviourType::Gain, EntityBehaviourModuleType::Item,
                                       config.itemDefId);
}

const std::vector<EntityData>& FlowerTableProductConfig::produces() {
  // The single product is the icon entity itself, so icon and product always agree in item and
  // amount here.
  if (!mproduces) mproduces.emplace(std::vector<EntityData>{iconEntity()});
  return *mproduces;
}

// The record names only the arrangement, so the products are looked up in the tables. The config
// dies at the end of this function; returning by value copies its list in time. An arrangement
// without a row gives an empty list.
std::vector<EntityData> FlowerTableProductServerInfo::produces() const {
  auto cfg = WorkmenUtility::GetProductConfig(mproduceInfo->flowerArrangementId);
  if (!cfg) return {};
  return cfg->produces();
}

// ---- BuildingProduce ----
BuildingProduce::BuildingProduce(std::unique_ptr<IWorkmenProductConfig> tconfig, std::optional<EntityData> tdata,
                                 int producecount)
    : config(std::move(tconfig)),
      checkLockEntity(std::move(tdata)),
      ProduceCount(producecount),
      needMaterial(config->needMaterial()),
      iconEntity(config->iconEntity()) {}

// The bound is inclusive: a condition of 12 is closed at level 11 and open at 12.
bool BuildingProduce::isUnlock() const { return !checkLockEntity || PlayerLevel() >= checkLockEntity->count(); }

ItemInfo* BuildingProduce::itemInfo() const { return ItemProxy::Automatic().GetItemInfo(iconEntity.itemDefId); }

// ---- factories ----
std::unique_ptr<IWorkmenConfig> WorkmenUtility::GetWorkmenConfig(int id) {
  auto* cm = ConfigManager::Instance();
  if (auto r = cm->FindRow<Bm_building_workmenConfig>([id](const auto& row) { return row.workmenId == id; }))
    return std::make_unique<BuildingWorkmenConfig>(std::move(r));
  if (auto r = cm->FindRow<Bm_flower_workbenchConfig>([id](const auto& row) { return row.flowerWorkbenchId == id; }))
    return std::make_unique<FlowerTableWorkmenConfig>(std::move(r));
  return nullptr;
}

// An id present in both tables resolves to the workshop recipe, so new recipe ids must not overlap
// between them.
std::unique_ptr<IWorkmenProductConfig> WorkmenUtility::GetProductConfig(int id) {
  auto* cm = ConfigManager::Instance();
  if (auto r = cm->FindRow<Bm_building_produceConfig>([id](const auto& row) { return row.produceId == id; }))
    return std::make_unique<BuildingWorkmenProductConfig>(std::move(r));
  if (auto r = cm->FindRow<Bm_flower_arrangementConfig>([id](const auto& row) { return row.flowerArrangementId == id; }))
    return std::make_unique<FlowerTableProductConfig>(std::move(r));
  return nullptr;
}

std::unique_ptr<IWorkmenProductServerInfo> WorkmenUtility::GetProductServerInfo(const std::any& v) {
  // The pointer form of any_cast gives null on a mismatch instead of throwing, which lets the
  // types be tried in turn. The match is exact: a shared_ptr to a const record would not be
  // recognised.
  if (auto* b = std::any_cast<std::shared_ptr<Vo::BuildingProduceInfo>>(&v)) return GetProductServerInfo(*b);
  if (auto* f = std::any_cast<std::shared_ptr<Vo::FlowerProduceInfo>>(&v)) return GetProductServerInfo(*f);
  return nullptr;
}

// Refusing a null record here matters because the wrapper reads its record without checking it.
std::unique_ptr<IWorkmenProductServerInfo> WorkmenUtility::GetProductServerInfo(const std::shared_ptr<Vo::BuildingProduceInfo>& r) {
  return r ? std::make_unique<BuildingWorkmenProductServerInfo>(r) : nullptr;
}

std::unique_ptr<IWorkmenProductServerInfo> WorkmenUtility::GetProductServerInfo(const std::shared_ptr<Vo::FlowerProduceInfo>& r) {
  return r ? std::make_unique<FlowerTableProductServerInfo>(r) : nullptr;
}

// The handlers are built on the first call and live until the process ends, so tables they hold
// outlast a single parse and are shared by all callers. Callers must not delete them.
IWorkmenServerDataHandler* WorkmenUtility::GetServerDataHandler(int type) {
  static BuildingWorkmenServerDataHandler workshops;
  static FlowerTableServerDataHandler workbench;
  static MineServerDataHandler mine;
  switch (type) {
    case BuildingWorkmen:
      return &workshops;
    case FlowerMakeTable:
      return &workbench;
    case Mine:
      return &mine;
    default:
      return nullptr;
  }
}

// The kind is told by the type of the config object, so a producer without a config belongs to
// neither kind.
bool WorkmenHandlerFactory::isWorkmen(const BuildingWorkmenInfo* w) {
  return w && w->config && dynamic_cast<const BuildingWorkmenConfig*>(w->config.get());
}

bool WorkmenHandlerFactory::isFlowerTable(const BuildingWorkmenInfo* w) {
  return w && w->config && dynamic_cast<const FlowerTableWorkmenConfig*>(w->config.get());
}

// A null result is normal for a producer that is neither workshop nor workbench, and callers have
// to expect it.
IWorkmenEventHander* WorkmenHandlerFactory::GetHandler(const BuildingWorkmenInfo* w) {
  static BuildingHandler workshops;
  static FlowerTableHandler workbench;
  if (isWorkmen(w)) return &workshops;
  if (isFlowerTable(w)) return &workbench;
  return nullptr;
}
