/*
 * Builds what the level-up windows show from the records of the gained levels and applies their
 * rewards to the local data. Unlocks and rewards pass through one merging helper, and a start
 * index keeps the two sections of the list apart.
 */
#include "src/data/user_level_up_window_data.h"

#include <algorithm>

#include "engine/core/format.h"
#include "src/config/config_manager_ext.h"
#include "src/data/entity_manager.h"

namespace {

// Looks for the id only from index `from` onward, so entries before it are never joined. An id of
// -1 is dropped. With item 5 already there with count 2, adding 5 with count 3 leaves one entry of
// 5.
void Merge(std::vector<UserLevelUpUnlockItem>& out, std::size_t from, int itemDefId, int count, bool isNew) {
  if (itemDefId == -1) return;
  auto it = std::find_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                         [&](const UserLevelUpUnlockItem& e) { return e.itemDefId == itemDefId; });
  if (it != out.end()) {
    it->count += count;
    it->isNew = it->isNew || isNew;
    return;
  }
  UserLevelUpUnlockItem item;
  item.itemDefId = itemDefId;
  item.count = count;
  item.isNew = isNew;
  // Read before the push, so it equals the entry's position in the list.
  item.sortIndex = static_cast<int>(out.size());
  out.push_back(item);
}

}  // namespace

std::vector<UserLevelUpUnlockItem> UserLevelUpWindowData::GetListUnlock(const std::vector<const UserLevelUpInfo*>& records) {
  std::vector<UserLevelUpUnlockItem> out;
  for (const UserLevelUpInfo* r : records)
    for (const auto& u : r->listUnlcok()) Merge(out, 0, u.itemDefId, u.count, u.isNew);
  // Must be read after the unlocks are in: with 3 of them, rewards search from index 3.
  std::size_t rewardsFrom = out.size();
  for (const UserLevelUpInfo* r : records)
    for (const auto& reward : r->listRewards())
      Merge(out, rewardsFrom, reward.entityData.itemDefId, reward.entityData.count(), reward.isNew);
  return out;
}

std::string UserLevelUpWindowData::CountFormat(int count) { return count >= 1 ? "+" + std::to_string(count) : " "; }

std::string UserLevelUpWindowData::LevelSentence(const std::vector<const UserLevelUpInfo*>& records) {
  if (records.empty()) return "";
  return engine::Format(Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId("levelup_explain"), records.front()->level());
}

void UserLevelUpWindowData::GetRewards(const std::vector<const UserLevelUpInfo*>& records, engine::Vec3 screenPos) {
  if (records.empty()) return;
  EntityParam param;
  param.AddAnyWay().SpecifyPos(screenPos.x, screenPos.y, screenPos.z);
  for (const UserLevelUpInfo* r : records)
    for (const auto& reward : r->listRewards()) EntityManager::Instance().Do(reward.entityData, param);
}
