/*
 * Turns guild member records into gift phases and ordered lists. A record stores only the second a
 * phase began and its type; end times come from adding the configured duration, and phases are
 * worked out against the server clock on each call. Claim opens an ask, ClaimFinish starts the
 * wait for the next one, and claimPhase reads the result. Init builds the shared member objects,
 * and CopyFrom passes the same objects to another model.
 */
#include "src/guild/coc_gift_info.h"

#include <algorithm>

#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/core/server_time.h"
#include "src/data/user_data_manager.h"

using Bellmeadow::Config::Bm_gameConfig;
using Bellmeadow::Config::ConfigManager;

namespace {

std::shared_ptr<const Bm_gameConfig> GiftSettings() {
  return ConfigManager::Exists() ? ConfigManager::Instance()->FindRow<Bm_gameConfig>() : nullptr;
}

std::int64_t GiftNow() { return ServerTime::Instance().ServerSecond(); }

}  // namespace

// ---- COCMemberInfo: gifts ----------------------------------------------------------------------

std::vector<std::string> COCMemberInfo::donors() const {
  std::vector<std::string> out;
  if (!m_CocMember) return out;
  for (const auto& [key, name] : m_CocMember->donors) out.push_back(name);
  return out;
}

std::int64_t COCMemberInfo::askGiftEndTime() const {
  // Any other cdType gives end time 0, so the time left is far below zero and counts as over. With
  // cd 1000 and a stay time of 600 the end is 1600, and at second 1500 there are 100 left.
  if (!m_CocMember || m_CocMember->cdType != int(COCClaimCDType::ClaimCD)) return 0;
  auto row = GiftSettings();
  return std::int64_t(m_CocMember->cd) + (row ? row->donationStayTime : 0);
}

std::int64_t COCMemberInfo::askGiftCDEndTime() const {
  if (!m_CocMember || m_CocMember->cdType != int(COCClaimCDType::NextClaimCD)) return 0;
  auto row = GiftSettings();
  return std::int64_t(m_CocMember->cd) + (row ? row->donationCd : 0);
}

std::int64_t COCMemberInfo::leftAskGiftTime() const { return askGiftEndTime() - GiftNow(); }
std::int64_t COCMemberInfo::leftAskGiftCDTime() const { return askGiftCDEndTime() - GiftNow(); }

COCClaimPhase COCMemberInfo::claimPhase() const {
  if (!m_CocMember) return COCClaimPhase::None;
  // An ask is open only while units and time both remain; at exactly 0 seconds left it is closed.
  if (leftAskGiftNum() >= 1 && leftAskGiftTime() > 0) return COCClaimPhase::ClaimCD;
  return leftAskGiftCDTime() > 0 ? COCClaimPhase::WaitNextClaimCD : COCClaimPhase::Idle;
}

void COCMemberInfo::Claim(int itemDefId, int count) {
  if (!m_CocMember) return;
  m_CocMember->giftItemId = itemDefId;
  m_CocMember->askNum = count;
  m_CocMember->cdType = int(COCClaimCDType::ClaimCD);
  m_CocMember->cd = int(GiftNow());
}

void COCMemberInfo::ClaimFinish() {
  if (!m_CocMember) return;
  m_CocMember->cdType = int(COCClaimCDType::NextClaimCD);
  m_CocMember->cd = int(GiftNow());
}

void COCMemberInfo::GetGift(int count) {
  // Stops at zero: 2 waiting units less 5 gives 0.
  if (m_CocMember) m_CocMember->giftNum = std::max(m_CocMember->giftNum - count, 0);
}

void COCMemberInfo::MinusAskNum(int count) {
  if (m_CocMember) m_CocMember->askNum = std::max(m_CocMember->askNum - count, 0);
}

void COCMemberInfo::AddGiftSumNum(int count) {
  if (m_CocMember) m_CocMember->giftSumNum += count;
}

// ---- COCGiftInfo -------------------------------------------------------------------------------

void COCGiftInfo::Init(const std::vector<Vo::CocMember>* cocMember) {
  // Leaves before anything is changed, so the earlier model stays whole.
  if (!UserDataManager::Instance().user) return;
  m_GameConfig = GiftSettings();
  m_MyMemberInfo.reset();
  std::vector<COCMemberInfoPtr> list;
  if (cocMember)
    for (const Vo::CocMember& record : *cocMember) {
      auto member = std::make_shared<COCMemberInfo>();
      member->Init(record, nullptr);
      if (member->userId() == AppData::USER_ID) m_MyMemberInfo = member;
      list.push_back(std::move(member));
    }
  m_IsRequestingClaim = false;
  m_IsRequestingGift.clear();
  m_ListMemberGift = std::move(list);
  if (m_MyMemberInfo) {
    // Erasing first keeps the own member from appearing twice: A, me, B becomes me, A, B.
    std::erase(m_ListMemberGift, m_MyMemberInfo);
    m_ListMemberGift.insert(m_ListMemberGift.begin(), m_MyMemberInfo);
  }
}

void COCGiftInfo::CopyFrom(const COCGiftInfo* dst) {
  if (!dst) return;
  // The marks of calls in flight are not copied, so a refresh during a request leaves them
  // standing.
  m_GameConfig = dst->m_GameConfig;
  m_ListMemberGift = dst->m_ListMemberGift;
  m_MyMemberInfo = dst->m_MyMemberInfo;
}

std::vector<COCMemberInfoPtr> COCGiftInfo::listMemberGift() const {
  std::vector<COCMemberInfoPtr> out;
  for (const COCMemberInfoPtr& m : m_ListMemberGift)
    if (m == m_MyMemberInfo || (m->leftAskGiftNum() >= 1 && m->leftAskGiftTime() >= 1)) out.push_back(m);
  return out;
}

std::vector<COCMemberInfoPtr> COCGiftInfo::giftLeaderboard() const {
  std::vector<COCMemberInfoPtr> out;
  for (const COCMemberInfoPtr& m : m_ListMemberGift)
    if (m->giftSumNum() >= 1) out.push_back(m);
  // Ties keep list order: sums 5, 9, 5, 2 give 9, then both fives as they stood.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->giftSumNum() > b->giftSumNum(); });
  if (out.size() > 3) out.resize(3);
  return out;
}

bool COCGiftInfo::GetIsRequestingGift(int userId) const {
  // Looks up without inserting; a user id with no mark reads as false.
  auto it = m_IsRequestingGift.find(userId);
  return it != m_IsRequestingGift.end() && it->second;
}
