// The guild's records as the server sends them and the client's models of them: a guild
// (COCInfo), a member (COCMemberInfo), an application (COCRequestedMemberInfo) and an invitation
// (COCInviteInfo). Names are decoded ("\u" escapes) and trimmed of their double quotes once, when
// a model is filled; the windows escape markup when they print them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/reflect.h"
#include "src/config/rows/Bm_coc_orderConfig.h"
#include "src/guild/coc_big_order_model.h"
#include "src/ui/widgets/coc_info.h"

namespace Vo {

struct Coc {
  using Json = engine::json::Json;
  std::int32_t cocId = 0;
  Json name;  // any JSON value; read through its text form
  std::int32_t logoId = 0, countryId = 0, level = 0, exp = 0, joinType = 0, joinLevelRequire = 0;
  std::string bulletin;
  std::int32_t createTime = 0, memberCount = 0, chairmanUserId = 0;
  Json viceChairmanUserIdList;  // JSON text of an integer array, or null
  std::int32_t lastTime = 0, bigOrderType = 0, cycleId = 0, bigOrderId = 0;
  Json bigOrderList;
  std::int32_t points = 0;
};

struct CocMember {
  std::int32_t cocId = 0, userId = 0;
  std::string name;
  std::int32_t level = 0, joinTime = 0, totalMissionNum = 0;
  std::map<std::string, std::int32_t> missions;
  std::int32_t giftSumNum = 0, askNum = 0, cdType = 0, cd = 0;
  std::map<std::string, std::string> donors;
  std::int32_t giftItemId = 0, giftNum = 0, userIcon = 0, points = 0;
  std::map<std::string, std::int32_t> pointsAchievementList;
  // Offers by group id, each an object whose values are offer ids; JSON keeps the server's order.
  engine::json::Json cocPointsRankingList, userPointsRankingList;
  std::int32_t isFreeRefreshPointsRanking = 0, lastLoginTime = 0;
};

struct CocRequested {
  std::int32_t userId = 0;
  std::string townName;
  std::int32_t level = 0, reqTime = 0;
};

struct CocInvite {
  std::int32_t cocId = 0;
  std::string cocName;
  std::int32_t userId = 0;
  std::string userName;
};

BM_FIELDS(Coc, cocId, name, logoId, countryId, level, exp, joinType, joinLevelRequire, bulletin, createTime,
          memberCount, chairmanUserId, viceChairmanUserIdList, lastTime, bigOrderType, cycleId, bigOrderId,
          bigOrderList, points)
BM_FIELDS(CocMember, cocId, userId, name, level, joinTime, totalMissionNum, missions, giftSumNum, askNum, cdType,
          cd, donors, giftItemId, giftNum, userIcon, points, pointsAchievementList, cocPointsRankingList,
          userPointsRankingList, isFreeRefreshPointsRanking, lastLoginTime)
BM_FIELDS(CocRequested, userId, townName, level, reqTime)
BM_FIELDS(CocInvite, cocId, cocName, userId, userName)

}  // namespace Vo

enum class COCMemberRight : int { None = 0, Chairman = 1, ViceChairman = 2, Member = 3 };
enum class COCMemberOP : int { Confirm = 0, Refuse = 1, Visit = 2, Set_Chairman = 3, Set_ViceChairman = 4, Set_Member = 5, Remove = 6 };
enum class COCJoinType : int { Everyone = 1, Request = 2, Invite = 3 };

// The outcome of every guild call (the server's return id mapped per call, coc_net_status.h).
enum class COCNetStatus : int {
  None = 0, Success, Cancel, AlreadyInCOC, COCNameDuplicate, PersonalRequestUpperLimit, COCRequestUpperLimit,
  LevelLowerLimit, AlreadyJoinCOCImme, MemberUpperLimit, OPPermissionDenied, NotInCOC, NotInSameCOC, OPNotInSameCOC,
  ViceChairmanUpperLimit, AlreadyViceChairman, NotFindCOC, COCNotExists, CanNotAskGift, GiftCountError,
  NoInviteForYou, NoRequested, BigOrderNotBegin, NotInBigOrder, BigOrderSubmitTooMuch, BigOrderSubmitTypeError,
  COCDataError, BigOrderPersonalNotReached, AlreadyGotBonus, OtherPlayerGifting, CanntEnterCOCWithin,
  PlayerCancelRequest, AlreadyRequestCOC, GiftRequestIsExpired, CanntRequestCOC, CanntEnterCOCVisit
};
inline constexpr int kCOCNetStatusCount = 36;

// Lower-case names of the enumerations as the text keys use them ("coc_member_right_" + name).
std::string ToLowerName(COCMemberRight right);
std::string ToLowerName(COCMemberOP op);
std::string ToLowerName(COCJoinType type);
// The status's enumeration name ("None", "Success", ...).
std::string StatusName(COCNetStatus status);

// Server text as a model shows it: the "\u" escapes decoded, the server's wrapping quotes taken
// off its ends (quotes typed inside or at the ends stay).
std::string DecodeCOCName(const std::string& text);
std::string TrimQuotes(const std::string& text);

// The level view of a guild: this level's and the next level's thresholds.
class COCLevelUpInfo {
 public:
  void Init(int cocLevel);
  int currLevel() const { return m_CurrLevel; }
  int currLevelReachExp() const { return m_CurrLevelReachExp; }
  int nextLevel() const { return m_NextLevel; }
  int nextLevelReachExp() const { return m_NextLevelReachExp; }

 private:
  int m_CurrLevel = 0, m_CurrLevelReachExp = 0, m_NextLevel = 0, m_NextLevelReachExp = 0;
};

class COCInfo;

// A member's gift phase: may ask, an ask is open, the cool-down before the next ask runs.
enum class COCClaimPhase : int { None = 0, Idle = 1, ClaimCD = 2, WaitNextClaimCD = 3 };
// Which timer a member record's `cd` started.
enum class COCClaimCDType : int { ClaimCD = 1, NextClaimCD = 2 };

class COCMemberInfo {
 public:
  void Init(const Vo::CocMember& cocMember, COCInfo* cocInfo);
  // A member made from an application to the guild cocId.
  void Init(int cocId, const Vo::CocRequested& requested, COCInfo* cocInfo);
  COCInfo* cocInfo() const { return m_COCInfo; }
  const Vo::CocMember* cocMember() const { return m_CocMember ? &*m_CocMember : nullptr; }
  int userId() const { return m_CocMember ? m_CocMember->userId : -1; }
  int cocId() const { return m_CocMember ? m_CocMember->cocId : -1; }
  const std::string& townName() const { return m_COCMemberName; }
  int userLevel() const { return m_CocMember ? m_CocMember->level : 0; }
  int headIcon() const { return m_CocMember ? m_CocMember->userIcon : 0; }
  int joinTime() const { return m_CocMember ? m_CocMember->joinTime : -1; }
  void setJoinTime(int t) {
    if (m_CocMember) m_CocMember->joinTime = t;
  }
  COCMemberRight memberRight() const;
  int totalFinishedMissionCount() const { return m_CocMember ? m_CocMember->totalMissionNum : 0; }
  int lastLoginTime() const { return m_CocMember ? m_CocMember->lastLoginTime : 0; }

  // Gifts (coc_gift_info.cpp): the record's ask and waiting units; times are server seconds.
  int giftItemDefId() const { return m_CocMember ? m_CocMember->giftItemId : -1; }
  int leftAskGiftNum() const { return m_CocMember ? m_CocMember->askNum : 0; }
  int leftGiftNum() const { return m_CocMember ? m_CocMember->giftNum : 0; }
  int giftSumNum() const { return m_CocMember ? m_CocMember->giftSumNum : 0; }
  std::vector<std::string> donors() const;
  std::int64_t askGiftEndTime() const;
  std::int64_t askGiftCDEndTime() const;
  std::int64_t leftAskGiftTime() const;
  std::int64_t leftAskGiftCDTime() const;
  COCClaimPhase claimPhase() const;
  // Local updates after an accepted call, until the next fetch replaces the record.
  void Claim(int itemDefId, int count);
  void ClaimFinish();
  void GetGift(int count);
  void MinusAskNum(int count);
  void AddGiftSumNum(int count);

  // Big order: the cycle's points and the three reward lists, rebuilt from the record.
  void InitBigOrderBaseBonus();
  void InitBigOrderExBonus();
  int bigOrderPoints() const { return m_CocMember ? m_CocMember->points : 0; }
  void AddBigOrderPoints(int points);
  std::vector<COCBigOrderPersonalBonusInfoPtr>& listPersonalBonusInfo() { return m_ListPersonalBonusInfo; }
  const std::vector<std::shared_ptr<COCBigOrderBaseBonusInfo>>& listBaseBonusInfo() const { return m_ListBaseBonusInfo; }
  const std::vector<std::shared_ptr<COCBigOrderExBonusInfo>>& listExBonusInfo() const { return m_ListExBonusInfo; }
  int validBaseBonusInfoCount() const;
  int validExBonusInfoCount() const;
  static int maxBaseBonusInfoCount();
  static int maxExBonusInfoCount();
  bool CanAcceptBonus() const { return validBaseBonusInfoCount() + validExBonusInfoCount() > 0; }
  COCBigOrderPersonalBonusInfo* GetPersonalBonusInfo(int indexId) const;
  bool IsGotScoreRewards(int indexId) const;
  // The claimed ranking rewards leave the record: both offer maps go, the groups are rebuilt.
  void ClearRankingOffers();

 private:
  void InitPersonalBonus();
  std::vector<COCBigOrderPersonalBonusInfoPtr> m_ListPersonalBonusInfo;
  std::vector<std::shared_ptr<COCBigOrderBaseBonusInfo>> m_ListBaseBonusInfo;
  std::vector<std::shared_ptr<COCBigOrderExBonusInfo>> m_ListExBonusInfo;
  std::optional<Vo::CocMember> m_CocMember;
  COCInfo* m_COCInfo = nullptr;
  std::string m_COCMemberName;
};
using COCMemberInfoPtr = std::shared_ptr<COCMemberInfo>;

class COCRequestedMemberInfo {
 public:
  void Init(const Vo::CocRequested& r) { m_CocRequested = r; }
  const Vo::CocRequested* cocRequested() const { return m_CocRequested ? &*m_CocRequested : nullptr; }
  int userId() const { return m_CocRequested ? m_CocRequested->userId : -1; }
  int level() const { return m_CocRequested ? m_CocRequested->level : 0; }
  std::string townName() const { return m_CocRequested ? m_CocRequested->townName : ""; }
  int requestTime() const { return m_CocRequested ? m_CocRequested->reqTime : 0; }

 private:
  std::optional<Vo::CocRequested> m_CocRequested;
};
using COCRequestedMemberInfoPtr = std::shared_ptr<COCRequestedMemberInfo>;

class COCInviteInfo {
 public:
  void Init(const Vo::CocInvite& invite) { m_CocInvite = invite; }
  int COCId() const { return m_CocInvite ? m_CocInvite->cocId : -1; }
  std::string COCName() const { return m_CocInvite ? TrimQuotes(m_CocInvite->cocName) : ""; }
  int InviterId() const { return m_CocInvite ? m_CocInvite->userId : -1; }
  std::string InviterName() const { return m_CocInvite ? m_CocInvite->userName : ""; }

 private:
  std::optional<Vo::CocInvite> m_CocInvite;
};
using COCInviteInfoPtr = std::shared_ptr<COCInviteInfo>;

// One guild. Accessors give fixed defaults without a record.
class COCInfo {
 public:
  // Expires with the model: an answer that outlives it leaves it alone.
  std::weak_ptr<int> AliveToken() const { return m_Alive; }
  static constexpr int InvalidLastQuitTime = -1;
  static constexpr int RequestMemberExpiredTime = 86400;
  static constexpr int NewMemberTime = 172800;
  // The completion of a member operation: (status, lastQuitTime).
  using OPCallback = std::function<void(COCNetStatus, int)>;
  using OPFunc = std::function<void(int userId, const std::string& username, COCMemberRight oldRight, OPCallback)>;

  COCInfo() = default;
  COCInfo(const COCInfo&) = delete;
  COCInfo& operator=(const COCInfo&) = delete;

  const Vo::Coc* coc() const { return m_Coc ? &*m_Coc : nullptr; }
  int cocId() const { return m_Coc ? m_Coc->cocId : 0; }
  const std::string& cocName() const { return m_COCName; }
  int cocLevel() const { return m_Coc ? m_Coc->level : -1; }
  int cocExp() const { return m_Coc ? m_Coc->exp : 0; }
  int cocCreateTime() const { return m_Coc ? m_Coc->createTime : 0; }
  int cocCountryId() const { return m_Coc ? m_Coc->countryId : 0; }
  int cocLogo() const { return m_Coc ? m_Coc->logoId : 0; }
  COCJoinType cocJoinType() const { return m_Coc ? static_cast<COCJoinType>(m_Coc->joinType) : COCJoinType::Everyone; }
  int cocJoinLevelLimit() const { return m_Coc ? m_Coc->joinLevelRequire : 0; }
  int cocMemberCount() const;
  int cocMemberUpperLimit() const;
  const COCLevelUpInfo& cocLevelUpInfo() const { return m_LevelUpInfo; }
  const std::vector<COCMemberInfoPtr>& listMember() const { return m_ListMember; }
  const std::vector<int>& listViceChairman() const { return m_ListViceChairmanUserId; }
  // The applications younger than RequestMemberExpiredTime by the server clock.
  std::vector<COCRequestedMemberInfoPtr> listRequestedMember() const;
  const std::vector<COCRequestedMemberInfoPtr>& allRequestedMember() const { return m_ListRequestedMember; }
  int sortIndex() const { return m_SortIndex; }
  void setSortIndex(int i) { m_SortIndex = i; }
  // What a guild card shows.
  COCCard card() const;

  COCMemberInfo* GetCOCMemberInfo(int userId) const;
  // The member model shared: windows that keep one across a refetch keep it alive.
  COCMemberInfoPtr GetCOCMemberInfoPtr(int userId) const;
  bool IsInCOC(int userId) const { return GetCOCMemberInfo(userId) != nullptr; }
  COCMemberRight GetCOCMemeberRight(int userId) const;
  COCRequestedMemberInfo* GetCOCRequestedMemberInfo(int userId) const;

  void ChangeLogo(int newLogo);
  void ChangeJoinType(COCJoinType newJoinType);
  void ChangeJoinLevelLimit(int joinLevelLimit);
  void ChangeCountry(int country);
  // Adds guild experience (capped at the int maximum) and raises the level through the table.
  void AddExp(int exp);

  void Init(const std::optional<Vo::Coc>& coc, const std::vector<Vo::CocMember>* members,
            const std::vector<Vo::CocRequested>* requested);
  void CopyFrom(const COCInfo& other);
  void InitCoc(const std::optional<Vo::Coc>& coc);
  void InitMember(const std::vector<Vo::CocMember>* members);
  void InitMember(const std::vector<COCMemberInfoPtr>* members);
  void InitRequestedMember(const std::vector<Vo::CocRequested>* requested);
  void InitRequestedMember(const std::vector<COCRequestedMemberInfoPtr>* requested);

  void JoinMember(const COCMemberInfoPtr& member);
  COCNetStatus JoinMember(int userId);
  void RefreshMember(const Vo::CocMember& member);

  // One member operation: the permission matrix first, then its handler.
  void DoCOCMemberOP(int userId, const std::string& username, COCMemberOP op, OPCallback callback);

  // Big order: the current order's row and conditions (rebuilt whenever the record is set) and
  // the cycle's points.
  int bigOrderId() const { return m_Coc ? m_Coc->bigOrderId : -1; }
  std::string bigOrderTitle() const;
  std::string bigOrderText() const;
  std::string bigOrderResource() const { return m_BigOrderConfig ? m_BigOrderConfig->icon : ""; }
  int cocExpRewardsByBigOrder() const { return m_BigOrderConfig ? m_BigOrderConfig->cocExp : 0; }
  int bigOrderScoreRewards() const { return m_BigOrderConfig ? m_BigOrderConfig->score : 0; }
  int bigOrderScore() const { return m_Coc ? m_Coc->points : 0; }
  void AddBigOrderScore(int points);
  const std::vector<COCBigOrderRequestInfoPtr>& bigOrderConditionList() const { return m_ListBigOrderCondition; }
  int leftNoCompleteConditionCount() const;
  void __InitBigOrderCondition();
  // The members with points, highest first, with dense ranks (equal points share one).
  std::vector<std::pair<int, COCMemberInfo*>> listBigOrderLeaderboard() const;
  int GetMemberBigOrderRank(int userId) const;

 private:
  void SortListMember();
  void CheckRequestedListByMemberList();
  void BuildOPFuncs();
  void RemoveRequested(int userId);
  void RemoveVice(int userId);
  void Confirm(int userId, COCMemberRight, OPCallback cb);
  void Refuse(int userId, COCMemberRight, OPCallback cb);
  void Visit(int userId, COCMemberRight, OPCallback cb);
  void SetChairman(int userId, const std::string& username, COCMemberRight old, OPCallback cb);
  void SetViceChairman(int userId, COCMemberRight old, OPCallback cb);
  void SetMember(int userId, COCMemberRight old, OPCallback cb);
  void KickoffMember(int userId, COCMemberRight, OPCallback cb);

  std::optional<Vo::Coc> m_Coc;
  std::optional<Bellmeadow::Config::Bm_coc_orderConfig> m_BigOrderConfig;
  std::vector<COCBigOrderRequestInfoPtr> m_ListBigOrderCondition;
  COCLevelUpInfo m_LevelUpInfo;
  std::vector<int> m_ListViceChairmanUserId;
  std::vector<COCMemberInfoPtr> m_ListMember;
  std::vector<COCRequestedMemberInfoPtr> m_ListRequestedMember;
  std::string m_COCName;
  int m_SortIndex = -1;
  std::map<COCMemberOP, OPFunc> m_DicOPFunc;
  // Answers of calls sent for this model check it is still alive.
  std::shared_ptr<int> m_Alive = std::make_shared<int>(0);
};
using COCInfoPtr = std::shared_ptr<COCInfo>;
