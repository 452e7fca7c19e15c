/*
 * Turns rows of the level and bonus tables into records of what a level brings. InitWithLevel
 * finds both rows for a clamped level and then fills the reward and unlock lists from the bonus
 * row. The proxy builds such records on first request and keeps them in a map, from which the
 * range query takes its pointers.
 */
#include "src/data/user_level_up_proxy.h"

#include <algorithm>
#include <charconv>

#include "src/config/config_manager.h"
#include "src/data/user_data_manager.h"

using namespace Bellmeadow::Config;

namespace {

int MaxLevel() { return UserDataManager::Instance().GetMaxLevel(); }

int CurrentLevel(const UserDataManager& user) { return user.user ? user.user->level : 0; }

// A whole decimal number, or nothing.
std::optional<int> WholeNumber(const std::string& text) {
  int v = 0;
  // The end must be the end of the text, so "12x" gives nothing; from_chars also refuses leading
  // spaces and a plus sign.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

}  // namespace

void UserLevelUpInfo::InitWithLevel(int level) {
  m_Level = level == -1 ? CurrentLevel(UserDataManager::Automatic()) + 1 : level;
  int top = MaxLevel();
  m_Level = std::min(m_Level, top);
  m_IsMaxLevel = m_Level == top;
  auto* config = ConfigManager::Instance();
  m_ExpConfig = config->Find<Module_profile_levelConfig>([&](const auto& r) { return r.level == m_Level; });
  m_BonusConfig = config->Find<Module_profile_levelup_bonusConfig>([&](const auto& r) { return r.level == m_Level; });
  // Both fill steps read m_BonusConfig, so they come after the lookup; without a bonus row the
  // lists end up empty.
  FillRewards();
  FillUnlocks();
}

// At the highest level the clamp returns that same level again.
UserLevelUpInfo UserLevelUpInfo::GetNextUserLevelUpInfo() const {
  UserLevelUpInfo next;
  next.InitWithLevel(m_Level + 1);
  return next;
}

void UserLevelUpInfo::FillRewards() {
  m_ListRewards.clear();
  const auto* row = m_BonusConfig;
  if (!row || row->rewards.empty() || !Module_profile_levelup_bonusConfigExt::NotNullNorEmpty_dropItems(row)) return;
  // The flags of the unlock entries come first in isNews, those of the rewards behind them.
  std::size_t n = std::min(row->unlockResources.size(), row->counts.size());
  for (std::size_t i = 0; i < row->rewards.size(); ++i) {
    const auto& cell = row->rewards[i];
    // An empty entity id ends the list; later cells are not read.
    if (cell.entityID.empty()) break;
    // With 2 unlock entries, reward 0 reads isNews[2]; a flag beyond the list counts as not new.
    bool isNew = n + i < row->isNews.size() && row->isNews[n + i] == 1;
    m_ListRewards.push_back(UserLevelUpRewardItem{EntityData(cell.entityID, cell.value), 0, isNew});
  }
}

void UserLevelUpInfo::FillUnlocks() {
  m_ListUnlock.clear();
  const auto* row = m_BonusConfig;
  if (!row) return;
  // The three lists run in parallel, so the shortest one sets how many entries are read.
  std::size_t m = std::min({row->unlockResources.size(), row->counts.size(), row->isNews.size()});
  for (std::size_t i = 0; i < m; ++i) {
    auto id = WholeNumber(row->unlockResources[i]);
    if (!id || *id == -1) continue;
    UserLevelUpUnlockItem item;
    item.itemDefId = *id;
    item.count = row->counts[i];
    item.isNew = row->isNews[i] == 1;
    m_ListUnlock.push_back(item);
  }
}

const UserLevelUpInfo& UserLevelUpProxy::GetUserLevelUpInfo(int level) {
  // Resolved here against this proxy's own town, because InitWithLevel would take the town shown.
  if (level == -1) level = CurrentLevel(UserDataManager::Same(mode())) + 1;
  // Requests above the top share the top level's record.
  int key = std::min(level, MaxLevel());
  auto it = m_DicUserLevelUpInfo.find(key);
  if (it != m_DicUserLevelUpInfo.end()) return it->second;
  UserLevelUpInfo info;
  info.InitWithLevel(key);
  return m_DicUserLevelUpInfo.emplace(key, std::move(info)).first->second;
}

std::vector<const UserLevelUpInfo*> UserLevelUpProxy::GetRangeUserLevelUpInfo(int newLevel, int oldLevel) {
  if (newLevel == -1) newLevel = CurrentLevel(UserDataManager::Same(mode()));
  int top = std::min(newLevel, MaxLevel());
  int bottom = std::max(oldLevel == -1 ? top - 1 : oldLevel, 1);
  std::vector<const UserLevelUpInfo*> out;
  // From 4 to 7 this gives 7, 6, 5. Level 1 is never included, and an old level at or above the
  // new one gives an empty list. The pointers stay valid as the map grows, since std::map does not
  // move its elements.
  for (int level = top; level > bottom; --level) out.push_back(&GetUserLevelUpInfo(level));
  return out;
}
