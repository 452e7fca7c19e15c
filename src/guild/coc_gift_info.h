// The guild's gifts as the player sees them: every member's ask, waiting units and donations
// (the gift members of COCMemberInfo), the list the gift window shows, the donation leaderboard
// and the marks of calls in flight. The gift building owns the lasting model and copies each
// fetched one into it; the gift window holds it by reference.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "src/config/rows/Bm_gameConfig.h"
#include "src/guild/coc_model.h"

class COCGiftInfo {
 public:
  static constexpr int minShowMemberCount = 6;

  // Fills the model from the member records (none or empty: an empty model); unchanged while
  // the player's profile is not loaded.
  void Init(const std::vector<Vo::CocMember>* cocMember);
  // Takes over the settings row, the members and the own member of `dst` (nothing for none).
  void CopyFrom(const COCGiftInfo* dst);

  COCMemberInfo* myGiftInfo() const { return m_MyMemberInfo.get(); }
  const std::vector<COCMemberInfoPtr>& allMembers() const { return m_ListMemberGift; }
  // The own member, then every other member with an open ask, in the server's order.
  std::vector<COCMemberInfoPtr> listMemberGift() const;
  // The three largest donors (giftSumNum of 1 or more), largest first.
  std::vector<COCMemberInfoPtr> giftLeaderboard() const;
  int maxClaimItemsCount() const { return m_GameConfig ? m_GameConfig->donationAskLimit : 0; }
  bool isRequestingClaim() const { return m_IsRequestingClaim; }
  void setIsRequestingClaim(bool v) { m_IsRequestingClaim = v; }
  void SetIsRequestingGift(int userId, bool isRequesting) { m_IsRequestingGift[userId] = isRequesting; }
  bool GetIsRequestingGift(int userId) const;

 private:
  std::shared_ptr<const Bellmeadow::Config::Bm_gameConfig> m_GameConfig;
  std::vector<COCMemberInfoPtr> m_ListMemberGift;
  COCMemberInfoPtr m_MyMemberInfo;
  bool m_IsRequestingClaim = false;
  std::map<int, bool> m_IsRequestingGift;
};
using COCGiftInfoPtr = std::shared_ptr<COCGiftInfo>;
