// The ranking building's logic on the event bus (RankBuildingEvent): the one-package fetch of
// the running period's rankings and the player's earned current-rank rewards, opening and
// refreshing "RankBuildingPanel", the claim of one reward, the building's bubble refresh and the
// social-network friends shown for the friends list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "src/core/base_cs_event_handler.h"
#include "src/rankings/rank_list_proxy.h"
#include "src/social/friend_proxy.h"

class RankBuildingHandler : public BaseCSEventHandler {
 public:
  using Json = engine::json::Json;
  using FriendList = std::vector<Vo::FriendGetUserSocialInfoAck>;
  static constexpr const char* kPanel = "RankBuildingPanel";

  RankBuildingHandler();
  ~RankBuildingHandler() override;
  void handler(const std::string& eventType, const Values& param) override;

  // The fetch: one "journal.getCurrentRank" per server list, then "journal.allDemandCurrentRankAward".
  void GetServerInfo();
  void GetRankSuccess(const Json& value);
  void GetAllRewardSuccess(const Json& value);
  void GetRewardSuccess(const Vo::CurrentRankAward& vo);
  void TryOpenPanel();
  void UpdateRankData();
  // Claims the reward; granted locally once the server said yes.
  void Claim(const RankRewardInfoPtr& rinfo);
  void UpdateHaveReward(const RankRewardInfoPtr& rinfo);
  void UpdateBubble();
  void SendFackBookFriend();
  void ReceiveFackBookFriend();

  // The ids without the friends list.
  static std::vector<int> GetRankIDs(const std::vector<int>& nextoneIds);
  // Some id of the running composition is not among those of the last fetch.
  bool bDifferentRanks() const;
  // The window's argument pair: the building's lists and the friends.
  Values PanelArgs() const;

  std::vector<int> RankIds;
  std::optional<FriendList> facebookFriends;
  int needServerRankCount = 0;
  bool bOpenRankPanel = false;

  static RankBuildingHandler* I;
};
