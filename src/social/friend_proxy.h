// The friends model: the three follow maps (mutual friends, fans, following), the own id and
// friend code, the robot friend, the social-network friends with their game data, the footsteps
// (who helped, who visited), the last code search and the help marks. Every reader uses the
// own-town instance; the visited-town one is filled on a visit and read by nothing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/core/game_events.h"  // FriendEvent
#include "src/core/iproxy.h"
#include "src/core/proxy.h"

namespace Vo {

struct FriendInfo {
  std::int32_t userId = 0;
  std::int32_t userLevel = 0;
  std::string townName;  // arrives in double quotes
  std::int32_t headImgId = 0;
  std::int32_t isNew = 0;  // fans only: 0 = not seen yet
};

// A social-network friend's game record.
struct FriendGetUserSocialInfoAck : FriendInfo {
  std::int32_t plantCnt = 0, golds = 0, diamonds = 0;
  std::string facebookId, facebookName, facebookHeadImgUrl;
};

struct FriendCode {
  std::int32_t userId = 0;
  std::string friendCode;
};

// A map of players keyed by the decimal user id, in a kept order (level order after InitFriendData).
class FriendMap {
 public:
  using Entry = std::pair<std::string, FriendInfo>;
  const FriendInfo* Find(const std::string& key) const;
  bool Has(const std::string& key) const { return Find(key) != nullptr; }
  void Put(std::string key, FriendInfo info);  // appends, or replaces in place
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::vector<Entry>& entries() { return entries_; }

 private:
  std::vector<Entry> entries_;
};

struct Friends {
  std::optional<FriendMap> friendsInfoList, fansInfoList, followingInfoList;
  std::int32_t friendsCount = 0;
};

struct SearchResultInfo {
  std::int32_t status = 0;  // 100 = found
  std::optional<FriendInfo> info;
};

// Readers that tolerate what the wire sends: an absent member keeps the default; a member of
// the wrong type is an error (false).
bool ReadFriendInfo(const engine::json::Json& j, FriendInfo& out);
bool ReadFriendMap(const engine::json::Json& j, FriendMap& out);
bool ReadFriends(const engine::json::Json& j, Friends& out);
// A social record as the server sends it: `facebookId` loses its first and last character.
bool ReadSocialInfo(const engine::json::Json& j, FriendGetUserSocialInfoAck& out, bool fromWire);

BM_FIELDS(FriendInfo, userId, userLevel, townName, headImgId, isNew)
BM_FIELDS(FriendCode, userId, friendCode)

}  // namespace Vo

// The relation states and friends-window tabs.
enum class FriendState : int { None = 0, Friend = 1, Fans = 2, Follow = 3, Footsteps = 4, Search = 5 };

class FriendProxy : public Proxy<FriendProxy>, public IProxy {
 public:
  using Json = engine::json::Json;
  using FriendMap = Vo::FriendMap;

  FriendProxy();
  void NewOrClear() override {}
  void Init(const GameInitAck& ack) override;

  // The "friend.getUserFriends" answer: the "friendsInfo" record replaces the maps and every help
  // mark goes. False (nothing changes) when the answer holds no readable "friendsInfo".
  bool UpdateFriendData(const Json& value);
  void InitFriendData(Vo::Friends value);
  // "friend.getStrangerList": false (nothing changes) without both members.
  bool ExplainFootstepsData(const Json& value);
  void ExplainSearchResultData(const Json& value);
  // "game.getInteraction": a user whose object has a member is marked.
  void UpdateOhterUserHelpInfos(const Json& value);
  void updateFBFriendsUserIds(const std::vector<std::string>& userIds);
  void updateFBFriendData(const Json& value);
  void SetFBSelfInfo(const Json* self);

  std::int32_t SelfID() const { return selfCodeData.userId; }
  const std::string& SelfFriendCode() const { return selfCodeData.friendCode; }
  std::int32_t RobotFriendUID() const { return robotInfo.userId; }
  const FriendMap& GetFriendInfos() const { return *friendData.friendsInfoList; }
  const FriendMap& GetFansInfos() const { return *friendData.fansInfoList; }
  const FriendMap& GetFollowInfos() const { return *friendData.followingInfoList; }
  // The Friend tab: "fb" (no record), the social friends, then the mutual friends not yet listed.
  std::vector<std::pair<std::string, const Vo::FriendInfo*>> GetAllFriendInfos() const;
  // The Footsteps tab: "-1" and the helpers, "-2" and the visitors not yet listed.
  std::vector<std::pair<std::string, const Vo::FriendInfo*>> GetFootstepsInfos() const;
  const Vo::FriendInfo* GetFriendInfo(const std::string& userId) const;
  const Vo::FriendInfo* searchFriendInfo() const { return searchResultData.info ? &*searchResultData.info : nullptr; }
  std::int32_t SearchResultCode() const { return searchResultData.status; }
  int friendCount() const { return int(GetFriendInfos().size()); }
  int allFriendCount() const;
  std::vector<std::int32_t> GetFBFriendIds(bool hasSelf) const;
  std::vector<const Vo::FriendGetUserSocialInfoAck*> GetFBFriendDatas(bool hasSelf) const;

  FriendState GetFriendState(int userId) const;
  bool IsFollowing(int userId) const;
  bool IsHasNewFans() const;
  bool IsNewFans(int userId) const;
  bool IsNeedHelp(int userId) const;

  int MaxFriendCount() const { return friendsLimit; }
  bool IsMaxFriendCount() const { return int(GetFriendInfos().size()) >= friendsLimit; }
  bool MaxFollowingCount() const { return int(GetFollowInfos().size()) >= followingLimit; }
  bool MaxFansCount() const { return int(GetFansInfos().size()) >= fansLimit; }

  Vo::Friends friendData;
  Vo::FriendCode selfCodeData;
  Vo::FriendInfo robotInfo;
  int friendsLimit = 0, followingLimit = 0, fansLimit = 0;
  std::optional<std::vector<std::int32_t>> FBFriendsList;  // in list order; absent when none
  std::map<std::int32_t, Vo::FriendGetUserSocialInfoAck> FBFriendDetailDataDict;
  Vo::FriendGetUserSocialInfoAck FBSelfInfo;
  FriendMap helpedList, visitedList;
  Vo::SearchResultInfo searchResultData;
  std::set<std::int32_t> helpMarks;
};

// Registers the "FriendProxy" slot and hands the social wrapper its friend hooks.
void InstallFriendProxy();
