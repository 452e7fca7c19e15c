#include "src/rankings/rank_building_handler.h"

#include <algorithm>
#include <any>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/request.h"
#include "src/data/entity_manager.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/rankings/rankings_hooks.h"
#include "src/ui/window/ui_module.h"

RankBuildingHandler* RankBuildingHandler::I = nullptr;

RankBuildingHandler::RankBuildingHandler() {
  RegistEvent<RankBuildingEvent>();
  I = this;
}

RankBuildingHandler::~RankBuildingHandler() {
  // Cleared only by the current instance, so destroying an older handler does not disconnect a
  // newer one.
  if (I == this) I = nullptr;
}

void RankBuildingHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == RankBuildingEvent::OpenRankPanel) {
    // Remembered until the next award answer, where GetAllRewardSuccess uses it up. A bubble
    // refresh ends in the same method without setting it, and so leaves a closed window closed.
    bOpenRankPanel = true;
    GetServerInfo();
  } else if (eventType == RankBuildingEvent::SwitchBookMark) {
    UIModule::Instance().CallInterface(kPanel, "UpdateBookMarket", param);
  } else if (eventType == RankBuildingEvent::GetReward) {
    if (!param.empty())
      if (auto* r = std::any_cast<RankRewardInfoPtr>(&param[0])) Claim(*r);
  } else if (eventType == RankBuildingEvent::UpdateBubble) {
    UpdateBubble();
  }
}

std::vector<int> RankBuildingHandler::GetRankIDs(const std::vector<int>& nextoneIds) {
  std::vector<int> out;
  for (int id : nextoneIds)
    if (id != RankListProxy::FacebookRankListID) out.push_back(id);
  return out;
}

// The test runs one way: with 1, 2 and 3 fetched, a running composition of 1 and 2 is no
// difference, while 1 and 4 is one. Before the first fetch RankIds is empty, so a running list of
// any id counts as different.
bool RankBuildingHandler::bDifferentRanks() const {
  for (int id : RankingHooks::RunningComposition())
    if (std::find(RankIds.begin(), RankIds.end(), id) == RankIds.end()) return true;
  return false;
}

Values RankBuildingHandler::PanelArgs() const {
  return {RankListProxy::Automatic().BuildingRankList(), facebookFriends.value_or(FriendList{})};
}

void RankBuildingHandler::GetServerInfo() {
  RankListProxy& proxy = RankListProxy::Automatic();
  // Must be worked out before RankIds takes the new composition below; afterwards the two would
  // match and the lists of the old period would never be deleted.
  const bool different = bDifferentRanks();
  SendFackBookFriend();
  const std::vector<int> composition = RankingHooks::RunningComposition();
  const std::vector<int> serverLists = GetRankIDs(composition);
  // The friends list is left out here because it is not requested from the server. TryOpenPanel
  // and UpdateRankData do nothing while the proxy holds fewer building lists than this.
  needServerRankCount = static_cast<int>(serverLists.size());
  if (different)
    for (int id : RankIds) proxy.DeleteInvalidRank(id);
  for (int id : serverLists) {
    auto r = MakeRequest<Request>("journal.getCurrentRank", Json::array({AppData::USER_ID, id}));
    r->bNeedLoading = true;
    r->Do([](const std::any& ack) {
      if (I)
        if (const auto* j = std::any_cast<Json>(&ack)) I->GetRankSuccess(*j);
    }, nullptr);
  }
  RankIds = composition;
  proxy.Reset();
  for (int id : composition)
    if (RankListInfo* list = proxy.GetBuildingRank(id, true)) list->AddMyRewards(nullptr, true, false);
  // Asked for after the rank lists, because GetRewardSuccess looks up the player's own rank in the
  // rows that GetRankSuccess stores.
  auto rewards = MakeRequest<Request>("journal.allDemandCurrentRankAward",
                                      Json::array({AppData::USER_ID, Json(serverLists)}));
  rewards->bImmediate = true;
  rewards->bNeedLoading = true;
  rewards->Do([](const std::any& ack) {
    if (I)
      if (const auto* j = std::any_cast<Json>(&ack)) I->GetAllRewardSuccess(*j);
  }, nullptr);
}

void RankBuildingHandler::GetRankSuccess(const Json& value) {
  std::optional<CurrentRankInfo> info = ReadCurrentRankInfo(value);
  // An answer without a list, or keyed by no list id, holds nothing to take in.
  if (!info || info->currRankList.empty()) {
    engine::Log::Warning("journal.getCurrentRank: the answer names no list");
    return;
  }
  // Each request names a single list, so only the first list of the answer is read.
  const auto& [listKey, entries] = info->currRankList.front();
  const std::optional<int> listId = [&listKey = listKey]() -> std::optional<int> {
    try {
      std::size_t used = 0;
      const int v = std::stoi(listKey, &used);
      // The whole key has to be a number: "12" gives list 12, while "12a" stops after two of three
      // characters and is refused.
      return used == listKey.size() ? std::optional<int>(v) : std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }();
  if (!listId) {
    engine::Log::Warning("journal.getCurrentRank: the list key " + listKey + " is no number");
    return;
  }
  std::vector<RankUserInfoPtr> users;
  for (const auto& [rankKey, entry] : entries) {
    RankUserInfoPtr user = ReadRankUserInfo(entry);
    try {
      user->rank = std::stoi(rankKey);
    } catch (const std::exception&) {
      user->rank = 0;  // a key that is no number: unranked
    }
    users.push_back(std::move(user));
  }
  RankListProxy& proxy = RankListProxy::Automatic();
  if (RankListInfo* list = proxy.GetBuildingRank(*listId, true)) list->InitListRTRankUserInfo(&users);
  proxy.UpdateRandRefreshTime(*listId, info->rankInfo.nextRefTime);
  UpdateRankData();
}

void RankBuildingHandler::GetAllRewardSuccess(const Json& value) {
  // The window opens before the awards are read, so an answer without readable awards still shows
  // the rankings. The updates at the end then bring the rewards into the open window. The flag is
  // cleared first, so one request opens it once.
  if (bOpenRankPanel) {
    bOpenRankPanel = false;
    TryOpenPanel();
  }
  std::optional<std::vector<Vo::CurrentRankAward>> awards = ReadCurrentRankAwards(value);
  if (!awards) return;
  for (const Vo::CurrentRankAward& vo : *awards) GetRewardSuccess(vo);
  UpdateHaveReward(nullptr);
  UpdateRankData();
}

// Rebuilds the earned rewards of one list. With the player at rank 12 and awards {"3": "1", "4":
// "0"}, bands 3 and 4 both get rank 12, band 3 is marked as claimed and band 4 stays open.
void RankBuildingHandler::GetRewardSuccess(const Vo::CurrentRankAward& vo) {
  RankListInfo* list = RankListProxy::Automatic().GetBuildingRank(vo.rankId, true);
  if (!list) return;
  // Stays 0 when the stored rows hold no entry of the player with a rank of 1 or more.
  int myRank = 0;
  for (const RankUserInfoPtr& u : list->listRTRankUserInfo())
    if (u->userId == AppData::USER_ID && u->rank >= 1) {
      myRank = u->rank;
      break;
    }
  std::vector<RankRewardInfoPtr> collected;
  for (const auto& [key, claimed] : vo.currRankAward) {
    int bandId = 0;
    try {
      bandId = std::stoi(key);
    } catch (const std::exception&) {
    }
    auto reward = std::make_shared<RankRewardInfo>(bandId, myRank, *list);
    // The window and its rows read every earned reward's band.
    if (!reward->RewardConfig) {
      engine::Log::Warning("journal.allDemandCurrentRankAward: list " + std::to_string(vo.rankId) +
                           " has no reward band " + key);
      continue;
    }
    reward->HaveGetReward = claimed == "1";
    collected.push_back(std::move(reward));
  }
  list->AddMyRewards(&collected, true, false);
  UpdateRankData();
}

void RankBuildingHandler::TryOpenPanel() {
  if (static_cast<int>(RankListProxy::Automatic().BuildingRankList().size()) < needServerRankCount) return;
  UIModule& ui = UIModule::Instance();
  // When the window is already open it only gets new data. The end of the window's own countdown
  // relies on this: it sends the open event again to refresh the lists in place.
  if (!ui.IsOpen(kPanel)) ui.GetWindow(kPanel).SetPanelMode(PanelMode::PopUp, true, true).Open(PanelArgs());
  else ui.CallInterface(kPanel, "UpdateData", PanelArgs());
}

void RankBuildingHandler::UpdateRankData() {
  if (static_cast<int>(RankListProxy::Automatic().BuildingRankList().size()) < needServerRankCount) return;
  if (UIModule::Instance().IsOpen(kPanel)) UIModule::Instance().CallInterface(kPanel, "UpdateData", PanelArgs());
}

void RankBuildingHandler::Claim(const RankRewardInfoPtr& rinfo) {
  if (!rinfo || !rinfo->RewardConfig || !rinfo->RewardConfig->config() || !rinfo->RewardConfig->rankConfig) return;
  // The running lists have changed since the fetch, so the reward on show may belong to a past
  // period. The window closes and no claim is sent.
  if (bDifferentRanks()) {
    UIModule::Instance().CloseWindow(kPanel);
    return;
  }
  // Made anew: the band outlives the item records its entity was made with (every payload load
  // replaces them).
  const EntityData& kept = rinfo->RewardConfig->currRewardEntity;
  const EntityData reward(kept.entityId, kept.count());
  // Checked before the server is asked, so a reward that fails the local check is not marked as
  // claimed there.
  if (!EntityManager::Instance().Check(reward, EntityParam())) return;
  const RankRewardConfig& band = *rinfo->RewardConfig;
  auto r = MakeRequest<Request>(
      "journal.getCurrentRankAward", Json::array({AppData::USER_ID, band.rankConfig->listId, band.config()->rankRewardId}));
  r->bNeedLoading = true;
  // Granted on the server's yes only: a refused claim must not leave the reward in the depots.
  r->Do(
      [rinfo, reward](const std::any&) {
        // The grant does not depend on the handler: the reward is captured by value, and only the
        // refresh at the end needs I.
        EntityParam param;
        param.ConditionParam.addAnyWay = true;
        EntityManager::Instance().Do(reward, param);
        // Set before the refresh, because the window leaves out rewards with this flag when it
        // rebuilds its rows.
        rinfo->HaveGetReward = true;
        if (I) I->UpdateHaveReward(rinfo);
      },
      [](int, const std::string&) {
        // The row's button comes back with the refreshed rows.
        if (I) I->UpdateHaveReward(nullptr);
      });
}

// Recomputes the reward state, then tells the building and the open window. A null rinfo redraws
// the rows without a scroll target; a claimed one lets the window scroll to its neighbour.
void RankBuildingHandler::UpdateHaveReward(const RankRewardInfoPtr& rinfo) {
  RankListProxy& proxy = RankListProxy::Automatic();
  proxy.UpdateHaveReward();
  Messenger::Broadcast(RankBuildingEvent::UpdateRewardState, {proxy.HaveReward});
  if (UIModule::Instance().IsOpen(kPanel))
    UIModule::Instance().CallInterface(kPanel, "UpdateRewardHint", {proxy.BuildingRankList(), rinfo});
}

void RankBuildingHandler::UpdateBubble() {
  // In other modes no request goes out, and the bubble follows from what the proxy already holds.
  if (RankListProxy::Automatic().mode() != GameMode::Self) {
    UpdateHaveReward(nullptr);
    return;
  }
  auto r = MakeRequest<Request>(
      "journal.allDemandCurrentRankAward",
      Json::array({AppData::USER_ID, Json(GetRankIDs(RankingHooks::RunningComposition()))}));
  r->Do([](const std::any& ack) {
    if (I)
      if (const auto* j = std::any_cast<Json>(&ack)) I->GetAllRewardSuccess(*j);
  }, nullptr);
}

void RankBuildingHandler::SendFackBookFriend() {
  if (!facebookFriends) facebookFriends.emplace();
  // Emptied before the request, so until the answer comes PanelArgs passes no friends rather than
  // those of the last fetch.
  facebookFriends->clear();
  RIDIRHelp::Instance().FB_UpdateFriendList([] {
    if (I) I->ReceiveFackBookFriend();
  });
}

void RankBuildingHandler::ReceiveFackBookFriend() {
  FriendList friends;
  // The records are copied, so the window's rows do not depend on the proxy keeping its own.
  for (const Vo::FriendGetUserSocialInfoAck* f : FriendProxy::Instance().GetFBFriendDatas(true))
    if (f) friends.push_back(*f);
  facebookFriends = std::move(friends);
  UpdateRankData();
}
