/*
 * Turns item amounts, from JSON text or from the three item slots of an upgrade row, into lists of
 * EntityData.
 */
#include "src/data/data_utility.h"

std::vector<EntityData> DataUtility::ConvertToEntityList(const std::string& dicEntity) {
  std::vector<EntityData> list;
  if (dicEntity.empty()) return list;
  auto parsed = engine::json::ParseJson(dicEntity);
  if (!parsed || !parsed.value.is_object()) throw DataConversionError("entity map is not a JSON object");
  for (const auto& [id, value] : parsed.value.items()) {
    // One amount such as 2.5 or "3" throws and discards the entries already built.
    if (!value.is_number_integer()) throw DataConversionError(id + ": expected int");
    list.emplace_back(id, value.get<int>());
  }
  return list;
}

std::vector<EntityData> DataUtility::ConvertToEntityList(const Bellmeadow::Config::Bm_building_upgradeConfig* row) {
  std::vector<EntityData> list;
  if (!row) return list;
  auto slot = [&](const std::string& id, int count) {
    // An empty id or "-1" marks an unused slot; a count of 0 is still listed.
    if (!id.empty() && id != "-1") list.emplace_back(id, count);
  };
  slot(row->upgradeItemId_1, row->upgradeItemCount_1);
  slot(row->upgradeItemId_2, row->upgradeItemCount_2);
  slot(row->upgradeItemId_3, row->upgradeItemCount_3);
  return list;
}
