/*
 * Turns the server's ranking answers into plain objects and keeps the state of each ranking list.
 * The Read functions are tolerant: a member that is missing or of an unexpected kind leaves the
 * default in place. RankListProxy makes a list on first request, and InitWithListId fills in its
 * config row and reward bands; players and earned rewards come later through the Init and Add
 * methods. The building's list holds raw pointers to objects the proxy's map owns.
 * UpdateHaveReward has to be called after rewards change, since nothing here does it.
 */
#include "src/rankings/rank_list_proxy.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>
#include <string_view>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/data/user_data_manager.h"

using Bellmeadow::Config::ConfigManager;
using engine::json::Json;

namespace {

// An int from a number, or from a decimal text; nothing for anything else.
std::optional<int> RankIntOf(const Json& v) {
  if (v.is_number_integer()) return static_cast<int>(v.get<std::int64_t>());
  if (v.is_number()) return static_cast<int>(v.get<double>());
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    int out = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text has to be a number that fits an int: "12" gives 12, while "12a", " 12" and
    // "+12" give nothing.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
  }
  return std::nullopt;
}

void RankIntMember(const Json& j, const char* name, int& out) {
  if (auto it = j.find(name); it != j.end())
    if (auto v = RankIntOf(*it)) out = *v;
}

// A number is kept as its JSON text, so 1 and "1" both come out as "1"; null, booleans, arrays and
// objects leave `out` alone.
void RankTextMember(const Json& j, const char* name, std::string& out) {
  if (auto it = j.find(name); it != j.end()) {
    if (it->is_string()) out = it->get<std::string>();
    else if (it->is_number()) out = it->dump();
  }
}

}  // namespace

void RankUserInfo::set_facebookId(const std::string& wire) {
  // An id of fewer than two characters has nothing between its quotes.
  m_FacebookId = wire.size() >= 2 ? wire.substr(1, wire.size() - 2) : std::string();
}

std::string RankUserInfo::chamberNameWrapper() const {
  if (chamberName.is_null()) return {};
  if (chamberName.is_string()) return chamberName.get<std::string>();
  return chamberName.dump();
}

RankUserInfoPtr ReadRankUserInfo(const Json& j) {
  auto info = std::make_shared<RankUserInfo>();
  if (!j.is_object()) return info;
  RankIntMember(j, "userId", info->userId);
  RankIntMember(j, "iconId", info->iconId);
  RankTextMember(j, "townName", info->townName);
  RankIntMember(j, "userLv", info->userLv);
  RankIntMember(j, "score", info->score);
  if (auto it = j.find("chamberName"); it != j.end()) info->chamberName = *it;
  RankIntMember(j, "rank", info->rank);
  if (auto it = j.find("hasShare"); it != j.end() && it->is_boolean()) info->hasShare = it->get<bool>();
  if (auto it = j.find("isFackbookFriend"); it != j.end() && it->is_boolean()) info->isFackbookFriend = it->get<bool>();
  std::string fb;
  RankTextMember(j, "facebookId", fb);
  if (j.contains("facebookId")) info->set_facebookId(fb);
  RankTextMember(j, "facebookName", info->facebookName);
  RankTextMember(j, "facebookHeadImgUrl", info->facebookHeadImgUrl);
  return info;
}

std::optional<CurrentRankInfo> ReadCurrentRankInfo(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  CurrentRankInfo out;
  if (auto it = j.find("rankInfo"); it != j.end() && it->is_object()) {
    RankIntMember(*it, "rankId", out.rankInfo.rankId);
    RankIntMember(*it, "startStatTime", out.rankInfo.startStatTime);
    RankTextMember(*it, "endStatTime", out.rankInfo.endStatTime);
    RankIntMember(*it, "currRefTime", out.rankInfo.currRefTime);
    RankIntMember(*it, "nextRefTime", out.rankInfo.nextRefTime);
    RankIntMember(*it, "periods", out.rankInfo.periods);
  }
  if (auto it = j.find("currRankList"); it != j.end() && it->is_object())
    for (auto list = it->begin(); list != it->end(); ++list) {
      std::vector<std::pair<std::string, Json>> entries;
      if (list.value().is_object())
        for (auto e = list.value().begin(); e != list.value().end(); ++e) entries.emplace_back(e.key(), e.value());
      out.currRankList.emplace_back(list.key(), std::move(entries));
    }
  return out;
}

std::optional<std::vector<Vo::CurrentRankAward>> ReadCurrentRankAwards(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  std::vector<Vo::CurrentRankAward> out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!it.value().is_object()) continue;
    Vo::CurrentRankAward award;
    RankIntMember(it.value(), "userId", award.userId);
    RankIntMember(it.value(), "rankId", award.rankId);
    RankIntMember(it.value(), "rankPeriods", award.rankPeriods);
    if (auto m = it.value().find("currRankAward"); m != it.value().end() && m->is_object())
      for (auto e = m->begin(); e != m->end(); ++e) {
        std::string value;
        // RankTextMember stores a mark sent as 1 or "1" alike; a value of another kind becomes an
        // empty text, but its band id is kept.
        RankTextMember(*m, e.key().c_str(), value);
        award.currRankAward.emplace_back(e.key(), value);
      }
    out.push_back(std::move(award));
  }
  return out;
}

void RankListInfo::InitWithListId(int rankListId) {
  // Set before the lookup, so a list without a table row still has its id for GetBuildingRank; its
  // config then stays empty, maxRanking() gives -1 and IsUnlcok() gives false.
  m_ListId = rankListId;
  const auto* row =
      ConfigManager::Instance()->Find<ListRow>([rankListId](const ListRow& r) { return r.listId == rankListId; });
  if (!row) return;
  m_Config = *row;
  m_UpdateTime.startTime = row->updateTime;
  m_RewardsInfo.InitWithRewardType(*row);
}

// Replaces the whole list; null leaves it empty. The argument must not be this list's own vector,
// as that is cleared before it is read.
void RankListInfo::InitListUserInfo(const std::vector<RankUserInfoPtr>* listUserInfo) {
  m_ListUserInfo.clear();
  if (listUserInfo)
    for (const RankUserInfoPtr& u : *listUserInfo)
      if (u) m_ListUserInfo.push_back(u);
  // Null entries are gone by now, so this loop and the comparison can dereference freely. An entry
  // shared by two lists points to the one filled last.
  for (const RankUserInfoPtr& u : m_ListUserInfo) u->rankInfo = this;
  // A total order: the comparison as first described is no strict weak order between entries
  // of equal score where one is unranked, which std::sort may not be handed.
  std::sort(m_ListUserInfo.begin(), m_ListUserInfo.end(), [](const RankUserInfoPtr& a, const RankUserInfoPtr& b) {
    if (a->score != b->score) return a->score > b->score;
    // With equal scores and ranks 2, -1 and 1 the order becomes 1, 2, -1; without this step -1
    // would come first.
    const bool aRanked = a->rank >= 0, bRanked = b->rank >= 0;
    if (aRanked != bRanked) return aRanked;
    if (a->rank != b->rank) return a->rank < b->rank;
    return a->userId < b->userId;
  });
}

void RankListInfo::InitListRTRankUserInfo(const std::vector<RankUserInfoPtr>* listUserInfo) {
  m_ListRTRankUserInfo.clear();
  if (listUserInfo)
    for (const RankUserInfoPtr& u : *listUserInfo)
      if (u) m_ListRTRankUserInfo.push_back(u);
  for (const RankUserInfoPtr& u : m_ListRTRankUserInfo) u->rankInfo = this;
}

void RankListInfo::AddMyRewards(const std::vector<RankRewardInfoPtr>* listRewards, bool bClear, bool bcover) {
  if (bClear) m_myRewards.clear();
  if (!listRewards) return;
  for (const RankRewardInfoPtr& r : *listRewards) {
    // Each entry held has a band, which lets RewardId() tell rewards apart (without one it gives
    // 0) and lets UpdateHaveReward skip a null test.
    if (!r || !r->RewardConfig) continue;
    auto same = std::find_if(m_myRewards.begin(), m_myRewards.end(),
                             [&r](const RankRewardInfoPtr& m) { return m->RewardId() == r->RewardId(); });
    if (same == m_myRewards.end()) {
      m_myRewards.push_back(r);
    } else if (bcover) {
      // With bands 10 and 20 held, a new reward for 10 leaves the order 20, 10.
      m_myRewards.erase(same);
      m_myRewards.push_back(r);
    }
  }
}

bool RankListInfo::IsUnlcok() const {
  if (!m_Config) return false;
  const auto& user = UserDataManager::Automatic().user;
  // With no user loaded the level counts as 0, so a list is open then only if its unlock level is
  // 0 or less.
  return (user ? user->level : 0) >= m_Config->unlockLevel;
}

RankListInfo* RankListProxy::GetRankListInfo(int rankListId) {
  // operator[] adds an empty slot for an unknown id, filled at once below. Each list sits behind a
  // unique_ptr, so the pointers handed out stay valid as the map grows.
  auto& slot = m_DicRankList[rankListId];
  if (!slot) {
    slot = std::make_unique<RankListInfo>();
    slot->InitWithListId(rankListId);
  }
  return slot.get();
}

RankListInfo* RankListProxy::GetBuildingRank(int rankListId, bool bCreateNew) {
  // Matched by the list's own id, so a list without a table row is found too.
  for (RankListInfo* list : m_BuildingRankList)
    if (list->listId() == rankListId) return list;
  if (!bCreateNew) return nullptr;
  RankListInfo* list = GetRankListInfo(rankListId);
  m_BuildingRankList.push_back(list);
  return list;
}

// Takes the pointer out of the building's list; the object stays cached, and GetBuildingRank can
// bring it back with its players and rewards. The erase invalidates iterators, so this must not be
// called from a loop over BuildingRankList().
void RankListProxy::DeleteInvalidRank(int rankId) {
  auto it = std::find_if(m_BuildingRankList.begin(), m_BuildingRankList.end(),
                         [rankId](const RankListInfo* l) { return l->listId() == rankId; });
  if (it != m_BuildingRankList.end()) m_BuildingRankList.erase(it);
}

void RankListProxy::UpdateHaveReward() {
  // Starts from false so that the flag drops once the last reward is claimed. Rewards count just
  // for the lists the building shows.
  HaveReward = false;
  for (const RankListInfo* list : m_BuildingRankList)
    for (const RankRewardInfoPtr& r : list->myRewards())
      if (!r->HaveGetReward) HaveReward = true;
}

int RankListProxy::GetRefreshTime(int key) const {
  auto it = rankRefreshTime.find(key);
  return it == rankRefreshTime.end() ? 0 : it->second;
}
