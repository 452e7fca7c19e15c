/*
 * Keeps the player's social data: friend, fan and following lists, Facebook friends, footsteps,
 * the search result and help marks. Answers are read into local values first and moved into the
 * members afterwards, with the three lists sorted on the way in by InitFriendData. The queries
 * combine these stores and hand out pointers into them, so a result should be used before the next
 * update replaces the data. InstallFriendProxy registers the proxy and connects the SDK hooks that
 * feed the Facebook part.
 */
#include "src/social/friend_proxy.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/data/data_manager.h"
#include "src/data/vo.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/quests/mission_info.h"

namespace Vo {

// A linear scan, as the entries are kept in display order and not by key. The pointer refers to
// the stored entry and lasts no longer than it.
const FriendInfo* FriendMap::Find(const std::string& key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

// A known key has its record replaced in place and keeps its position; a new key goes to the end.
// Keys therefore stay unique as long as entries are added through here.
void FriendMap::Put(std::string key, FriendInfo info) {
  for (Entry& e : entries_)
    if (e.first == key) {
      e.second = std::move(info);
      return;
    }
  entries_.emplace_back(std::move(key), std::move(info));
}

bool ReadFriendInfo(const engine::json::Json& j, FriendInfo& out) {
  if (!j.is_object()) return false;
  return bool(engine::json::FromJson(j, out));
}

// All or nothing: one unreadable record fails the whole map and leaves out untouched. An empty
// object is a valid, empty map.
bool ReadFriendMap(const engine::json::Json& j, FriendMap& out) {
  if (!j.is_object()) return false;
  FriendMap read;
  for (auto it = j.begin(); it != j.end(); ++it) {
    FriendInfo info;
    if (!ReadFriendInfo(it.value(), info)) return false;
    read.Put(it.key(), std::move(info));
  }
  out = std::move(read);
  return true;
}

bool ReadFriends(const engine::json::Json& j, Friends& out) {
  if (!j.is_object()) return false;
  Friends read;
  // A list that is missing or null counts as read and leaves its slot empty; only a list that is
  // present but malformed makes the whole record fail.
  auto member = [&j](const char* name, std::optional<FriendMap>& slot) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    FriendMap map;
    if (!ReadFriendMap(*it, map)) return false;
    slot = std::move(map);
    return true;
  };
  if (!member("friendsInfoList", read.friendsInfoList) || !member("fansInfoList", read.fansInfoList) ||
      !member("followingInfoList", read.followingInfoList))
    return false;
  if (auto it = j.find("friendsCount"); it != j.end() && it->is_number_integer()) read.friendsCount = it->get<int>();
  out = std::move(read);
  return true;
}

// The base record must be readable, but the extra members are optional: one that is missing or of
// another type leaves the value already in out.
bool ReadSocialInfo(const engine::json::Json& j, FriendGetUserSocialInfoAck& out, bool fromWire) {
  if (!ReadFriendInfo(j, out)) return false;
  auto integer = [&j](const char* name, std::int32_t& slot) {
    if (auto it = j.find(name); it != j.end() && it->is_number_integer()) slot = it->get<std::int32_t>();
  };
  auto text = [&j](const char* name, std::string& slot) {
    if (auto it = j.find(name); it != j.end() && it->is_string()) slot = it->get<std::string>();
  };
  integer("plantCnt", out.plantCnt);
  integer("golds", out.golds);
  integer("diamonds", out.diamonds);
  text("facebookId", out.facebookId);
  text("facebookName", out.facebookName);
  text("facebookHeadImgUrl", out.facebookHeadImgUrl);
  // Ids from the wire carry one extra character at each end. A five-character "[123]" becomes
  // "123" through substr(1, 3); anything shorter than two characters becomes empty. Doing this
  // twice would eat real digits, hence the fromWire flag.
  if (fromWire) out.facebookId = out.facebookId.size() >= 2 ? out.facebookId.substr(1, out.facebookId.size() - 2) : "";
  return true;
}

}  // namespace Vo

namespace {

// Highest level first; equal levels keep the answer's order.
void LevelOrder(std::optional<Vo::FriendMap>& map) {
  // An absent list becomes an empty map, so after InitFriendData all three optionals hold a value.
  if (!map) {
    map.emplace();
    return;
  }
  auto& entries = map->entries();
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Vo::FriendMap::Entry& a, const Vo::FriendMap::Entry& b) {
                     return a.second.userLevel > b.second.userLevel;
                   });
}

// The whole text must be a number in range: "12" passes, while "12a", " 12" and the empty string
// fail. On "12a" out has already been set to 12, so it may be used only when the result is true.
bool ParseId(const std::string& text, std::int32_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

FriendProxy::FriendProxy() {
  using Bellmeadow::Config::Bm_gameConfig;
  using Bellmeadow::Config::ConfigManager;
  // Without a config manager or its row, the limits stay as the members were initialized.
  if (const Bm_gameConfig* row = ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_gameConfig>() : nullptr) {
    friendsLimit = row->friendsLimit;
    followingLimit = row->followingLimit;
    fansLimit = row->fansLimit;
  }
  // Gives the proxy three empty maps before any payload has arrived.
  InitFriendData({});
}

// Each part of the payload falls back on its own: an unreadable friends record leaves empty lists,
// and the code and robot records are still read.
void FriendProxy::Init(const GameInitAck& ack) {
  Vo::Friends friends;
  if (!Vo::ReadFriends(ack.friends, friends)) engine::Log::Warning("FriendProxy: the payload's friends record is unreadable");
  InitFriendData(std::move(friends));
  // selfCodeData is replaced in either case, so a code from an earlier Init does not survive a
  // payload without one.
  Vo::FriendCode code;
  if (ack.friendCode.is_object() && engine::json::FromJson(ack.friendCode, code)) selfCodeData = code;
  else selfCodeData = {};
  // The own id stands even when the payload carries no code record.
  if (selfCodeData.userId == 0 && ack.profile && mode() == GameMode::Self) selfCodeData.userId = ack.profile->userId;
  Vo::FriendInfo robot;
  if (!Vo::ReadFriendInfo(ack.globalRobotInfo, robot)) {
    engine::Log::Warning("FriendProxy: the payload names no robot friend");
    // Drops whatever the failed read may have left in the record.
    robot = {};
  }
  robotInfo = robot;
}

// A bad answer returns false and keeps both the old lists and the help marks.
bool FriendProxy::UpdateFriendData(const Json& value) {
  Vo::Friends friends;
  auto it = value.is_object() ? value.find("friendsInfo") : value.end();
  if (!value.is_object() || it == value.end() || !Vo::ReadFriends(*it, friends)) {
    engine::Log::Warning("FriendProxy: a friend list answer without a readable friendsInfo");
    return false;
  }
  InitFriendData(std::move(friends));
  // UpdateOhterUserHelpInfos only adds marks, so this is where the earlier ones go. Marks for the
  // new list have to be added after this call.
  helpMarks.clear();
  return true;
}

// Sorting happens before the lists are stored, so code that walks them, such as GetAllFriendInfos,
// gets level order without sorting again.
void FriendProxy::InitFriendData(Vo::Friends value) {
  LevelOrder(value.fansInfoList);
  LevelOrder(value.friendsInfoList);
  LevelOrder(value.followingInfoList);
  friendData = std::move(value);
}

// Both lists are read before either member changes, so helped and visited users always come from
// the same answer.
bool FriendProxy::ExplainFootstepsData(const Json& value) {
  Vo::FriendMap helped, visited;
  if (!value.is_object() || !value.contains("helpedUserList") || !value.contains("visitedUserList") ||
      !Vo::ReadFriendMap(value["helpedUserList"], helped) || !Vo::ReadFriendMap(value["visitedUserList"], visited)) {
    engine::Log::Warning("FriendProxy: a footsteps answer without both lists");
    return false;
  }
  helpedList = std::move(helped);
  visitedList = std::move(visited);
  return true;
}

// The stored result is replaced even when the answer is unreadable, so an earlier search cannot
// show through. Status and info are read independently; either may be absent.
void FriendProxy::ExplainSearchResultData(const Json& value) {
  Vo::SearchResultInfo read;
  if (value.is_object()) {
    if (auto it = value.find("status"); it != value.end() && it->is_number_integer()) read.status = it->get<int>();
    Vo::FriendInfo info;
    if (auto it = value.find("info"); it != value.end() && Vo::ReadFriendInfo(*it, info)) read.info = info;
  }
  searchResultData = std::move(read);
}

// Only a non-empty object under a numeric key sets a mark: {"17": {"a": 1}, "18": {}} marks 17
// alone. An empty object does not remove an existing mark.
void FriendProxy::UpdateOhterUserHelpInfos(const Json& value) {
  if (!value.is_object()) return;
  for (auto it = value.begin(); it != value.end(); ++it) {
    std::int32_t id = 0;
    if (it.value().is_object() && !it.value().empty() && ParseId(it.key(), id)) helpMarks.insert(id);
  }
}

// Unreadable ids are skipped. If none is left the list is reset, which GetFBFriendIds treats as
// having no Facebook friends.
void FriendProxy::updateFBFriendsUserIds(const std::vector<std::string>& userIds) {
  std::vector<std::int32_t> ids;
  for (const std::string& text : userIds) {
    std::int32_t id = 0;
    if (ParseId(text, id)) ids.push_back(id);
  }
  if (ids.empty()) FBFriendsList.reset();
  else FBFriendsList = std::move(ids);
}

void FriendProxy::updateFBFriendData(const Json& value) {
  FBFriendDetailDataDict.clear();
  if (value.is_object())
    for (auto it = value.begin(); it != value.end(); ++it) {
      Vo::FriendGetUserSocialInfoAck rec;
      // The social wrapper hands the records already read (ids without their outer characters).
      if (std::int32_t id = 0; ParseId(it.key(), id) && Vo::ReadSocialInfo(it.value(), rec, false))
        FBFriendDetailDataDict[id] = std::move(rec);
    }
  // Sent after the refill, and also when the dictionary ended up empty, so a listener that asks
  // for the count sees the current records.
  MissionConditionManager::BroadcastCondition(MissionConditionType::FriendCount, 2.0f);
}

// The old record is cleared first, so a null or non-object argument leaves a blank one.
void FriendProxy::SetFBSelfInfo(const Json* self) {
  FBSelfInfo = {};
  if (self && self->is_object()) Vo::ReadSocialInfo(*self, FBSelfInfo, false);
}

std::vector<std::pair<std::string, const Vo::FriendInfo*>> FriendProxy::GetAllFriendInfos() const {
  std::vector<std::pair<std::string, const Vo::FriendInfo*>> out;
  // The list always opens with this entry, whose info is null; callers must check the pointer
  // before reading a row.
  out.emplace_back("fb", nullptr);
  auto listed = [&out](const std::string& key) {
    return std::any_of(out.begin(), out.end(), [&key](const auto& e) { return e.first == key; });
  };
  // Facebook records go in first and win over the friend list: a player with id 7 in both appears
  // once, with the Facebook record.
  for (const Vo::FriendGetUserSocialInfoAck* rec : GetFBFriendDatas(false)) {
    std::string key = std::to_string(rec->userId);
    if (!listed(key)) out.emplace_back(std::move(key), rec);
  }
  for (const auto& [key, info] : GetFriendInfos())
    if (!listed(key)) out.emplace_back(key, &info);
  return out;
}

// Entries "-1" and "-2" head the two groups and have null info. A user in both lists appears only
// under the first: helped 5, 6 and visited 6, 9 give -1, 5, 6, -2, 9.
std::vector<std::pair<std::string, const Vo::FriendInfo*>> FriendProxy::GetFootstepsInfos() const {
  std::vector<std::pair<std::string, const Vo::FriendInfo*>> out;
  if (!helpedList.empty()) {
    out.emplace_back("-1", nullptr);
    for (const auto& [key, info] : helpedList) out.emplace_back(key, &info);
  }
  if (!visitedList.empty()) {
    out.emplace_back("-2", nullptr);
    for (const auto& [key, info] : visitedList)
      if (!helpedList.Has(key)) out.emplace_back(key, &info);
  }
  return out;
}

// The first list holding the id decides which record is returned: following, then friends, then
// fans.
const Vo::FriendInfo* FriendProxy::GetFriendInfo(const std::string& userId) const {
  if (const Vo::FriendInfo* f = GetFollowInfos().Find(userId)) return f;
  if (const Vo::FriendInfo* f = GetFriendInfos().Find(userId)) return f;
  return GetFansInfos().Find(userId);
}

// Counts distinct numeric ids, so a player known from both sources counts once: Facebook records 3
// and 7 with friends "7" and "9" make 3. Facebook ids without a record are not counted.
int FriendProxy::allFriendCount() const {
  std::set<std::int32_t> ids;
  for (const Vo::FriendGetUserSocialInfoAck* rec : GetFBFriendDatas(false)) ids.insert(rec->userId);
  for (const auto& [key, info] : GetFriendInfos()) {
    std::int32_t id = 0;
    if (ParseId(key, id)) ids.insert(id);
  }
  return int(ids.size());
}

std::vector<std::int32_t> FriendProxy::GetFBFriendIds(bool hasSelf) const {
  // Without a Facebook list the result is empty even when hasSelf is set.
  if (!FBFriendsList || FBFriendsList->empty()) return {};
  std::vector<std::int32_t> ids = *FBFriendsList;
  if (hasSelf) ids.push_back(FBSelfInfo.userId);
  // Players with a record first, higher levels first; ties keep the stored order.
  auto key = [this](std::int32_t id) {
    auto it = FBFriendDetailDataDict.find(id);
    // Compared in descending order, these pairs put level 9 (1, 9) before level 5 (1, 5), and both
    // before a player without a record (0, 0).
    return it == FBFriendDetailDataDict.end() ? std::pair{0, 0} : std::pair{1, it->second.userLevel};
  };
  std::stable_sort(ids.begin(), ids.end(), [&key](std::int32_t a, std::int32_t b) { return key(a) > key(b); });
  return ids;
}

// Ids without a record are dropped, so the result can be shorter than GetFBFriendIds. The own
// entry points to FBSelfInfo, not to the dictionary.
std::vector<const Vo::FriendGetUserSocialInfoAck*> FriendProxy::GetFBFriendDatas(bool hasSelf) const {
  std::vector<const Vo::FriendGetUserSocialInfoAck*> out;
  for (std::int32_t id : GetFBFriendIds(hasSelf)) {
    if (hasSelf && id == FBSelfInfo.userId) {
      out.push_back(&FBSelfInfo);
      continue;
    }
    if (auto it = FBFriendDetailDataDict.find(id); it != FBFriendDetailDataDict.end()) out.push_back(&it->second);
  }
  return out;
}

// Following is tested first, so a fan whom the player also follows is reported as Follow.
FriendState FriendProxy::GetFriendState(int userId) const {
  if (IsFollowing(userId)) return FriendState::Follow;
  if (GetFansInfos().Has(std::to_string(userId))) return FriendState::Fans;
  return FriendState::None;
}

// The friends list counts too, so a player found only there is also being followed.
bool FriendProxy::IsFollowing(int userId) const {
  const std::string key = std::to_string(userId);
  return GetFollowInfos().Has(key) || GetFriendInfos().Has(key);
}

// A fan counts as new while isNew is 0, here and in IsNewFans; any other value means not new.
bool FriendProxy::IsHasNewFans() const {
  for (const auto& [key, info] : GetFansInfos())
    if (info.isNew == 0) return true;
  return false;
}

bool FriendProxy::IsNewFans(int userId) const {
  const Vo::FriendInfo* fan = GetFansInfos().Find(std::to_string(userId));
  return fan && fan->isNew == 0;
}

// The own id never needs help, even if a mark was stored for it.
bool FriendProxy::IsNeedHelp(int userId) const { return userId != AppData::USER_ID && helpMarks.contains(userId); }

void InstallFriendProxy() {
  DataManager::RegisterProxy("FriendProxy", [](GameMode m) -> IProxy* { return &FriendProxy::Same(m); });
  RIDIRHelp::Hooks& sdk = RIDIRHelp::hooks();
  // The hooks capture nothing and ask for Instance() on each call, so the data goes to whichever
  // proxy that returns at that moment.
  sdk.setFBSelfInfo = [](const engine::json::Json* self) { FriendProxy::Instance().SetFBSelfInfo(self); };
  sdk.updateFBFriendsUserIds = [](const std::vector<std::string>& ids) { FriendProxy::Instance().updateFBFriendsUserIds(ids); };
  sdk.updateFBFriendData = [](const engine::json::Json& data) { FriendProxy::Instance().updateFBFriendData(data); };
}
