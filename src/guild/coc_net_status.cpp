/*
 * Turns a server return id into a COCNetStatus according to the call it answers, and a status into
 * the text a dialog shows. Both are lookups in constant tables that are built at first use and not
 * changed afterwards. COCStatusText gets its key from COCStatusTextKey and its wording from the
 * installed text hook, so the hooks are the only state here that can change. An id or status
 * without an entry does not fail: it ends as None, an empty key or the status's name.
 */
#include "src/guild/coc_net_status.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/format.h"
#include "src/core/time_string_format.h"

using S = COCNetStatus;

COCStatusHooks& COCStatusHooks::Get() {
  // One instance for the whole program, built on the first call. Its functions start empty, so a
  // caller tests a hook before using it, as COCStatusText does with text.
  static COCStatusHooks hooks;
  return hooks;
}

COCNetStatus MapCOCStatus(COCCall call, int id) {
  using Map = std::map<int, S>;
  // Copied into kMaps for Dissolution, SaveOperate, AuthorizeChairman and AuthorizeMember, so it
  // must be defined before kMaps, and a change here alters all four calls.
  static const Map kOpRights{{1, S::Success}, {6, S::OPPermissionDenied}, {17, S::NotInCOC}};
  // Keyed by call first because the same id can mean different things: 15 is COCRequestUpperLimit
  // for Request but MemberUpperLimit for Confirm, and 17 is NoInviteForYou for ConfirmInvite but
  // NotInCOC elsewhere. RecommendedList and RequestedList have no entry for 1, so that id gives
  // None there.
  static const std::map<COCCall, Map> kMaps{
      {COCCall::MemberList, {{1, S::Success}, {17, S::NotInCOC}}},
      {COCCall::RecommendedList, {{2, S::AlreadyInCOC}, {17, S::NotInCOC}}},
      {COCCall::RequestedList, {{2, S::AlreadyInCOC}, {17, S::NotInCOC}}},
      {COCCall::Request,
       {{1, S::Success}, {2, S::AlreadyInCOC}, {4, S::MemberUpperLimit}, {5, S::CanntEnterCOCWithin},
        {7, S::LevelLowerLimit}, {9, S::COCNotExists}, {10, S::PersonalRequestUpperLimit}, {11, S::AlreadyRequestCOC},
        {15, S::COCRequestUpperLimit}, {18, S::AlreadyJoinCOCImme}, {30, S::CanntRequestCOC}}},
      {COCCall::Search, {{1, S::Success}, {9, S::NotFindCOC}}},
      {COCCall::Create, {{1, S::Success}, {2, S::AlreadyInCOC}, {3, S::COCNameDuplicate}, {5, S::CanntEnterCOCWithin}}},
      {COCCall::Exit, {{1, S::Success}, {17, S::NotInCOC}}},
      {COCCall::Dissolution, kOpRights},
      {COCCall::SaveOperate, kOpRights},
      {COCCall::AuthorizeChairman, kOpRights},
      {COCCall::AuthorizeMember, kOpRights},
      {COCCall::AuthorizeViceChairman,
       {{1, S::Success}, {6, S::OPPermissionDenied}, {13, S::ViceChairmanUpperLimit}, {14, S::AlreadyViceChairman},
        {17, S::NotInCOC}}},
      {COCCall::Remove, {{1, S::Success}, {6, S::OPPermissionDenied}, {17, S::NotInCOC}, {19, S::NotInSameCOC}}},
      {COCCall::Refuse, {{1, S::Success}, {6, S::OPPermissionDenied}}},
      {COCCall::Confirm,
       {{1, S::Success}, {2, S::AlreadyInCOC}, {5, S::CanntEnterCOCWithin}, {6, S::OPPermissionDenied},
        {7, S::LevelLowerLimit}, {12, S::PlayerCancelRequest}, {15, S::MemberUpperLimit}}},
      {COCCall::Invite,
       {{1, S::Success}, {2, S::AlreadyInCOC}, {4, S::MemberUpperLimit}, {5, S::CanntEnterCOCVisit},
        {6, S::OPPermissionDenied}, {7, S::LevelLowerLimit}}},
      {COCCall::ConfirmInvite,
       {{1, S::Success}, {2, S::AlreadyInCOC}, {4, S::MemberUpperLimit}, {9, S::COCNotExists}, {17, S::NoInviteForYou}}},
      {COCCall::CancelInvite, {{1, S::Success}}},
      // The big order's calls share the server's return ids 17 and 23..29, each call a share.
      {COCCall::BigOrder, {{1, S::Success}, {17, S::NotInCOC}}},
      {COCCall::BigOrderSubmit,
       {{1, S::Success}, {9, S::COCNotExists}, {17, S::NotInCOC}, {23, S::BigOrderNotBegin}, {24, S::NotInBigOrder},
        {25, S::BigOrderSubmitTooMuch}, {26, S::BigOrderSubmitTypeError}, {27, S::COCDataError}}},
      {COCCall::BigOrderReceiveAchievementAward,
       {{1, S::Success}, {17, S::NotInCOC}, {23, S::BigOrderNotBegin}, {24, S::NotInBigOrder}, {27, S::COCDataError},
        {28, S::BigOrderPersonalNotReached}, {29, S::AlreadyGotBonus}}},
      {COCCall::BigOrderReceivePointsRankingAward,
       {{1, S::Success}, {17, S::NotInCOC}, {23, S::BigOrderNotBegin}, {24, S::NotInBigOrder}, {27, S::COCDataError}}},
      {COCCall::BigOrderRefresh,
       {{1, S::Success}, {9, S::COCNotExists}, {17, S::NotInCOC}, {23, S::BigOrderNotBegin}, {24, S::NotInBigOrder},
        {27, S::COCDataError}}},
  };
  // A cancelled request counts as Success whatever id came back. This has to precede the lookup,
  // because CancelRequest has no table and would end as None.
  if (call == COCCall::CancelRequest) return S::Success;
  auto m = kMaps.find(call);
  // Reached by Check and GetInviteList, which have no table either.
  if (m == kMaps.end()) return S::None;
  auto it = m->second.find(id);
  // An id is looked up in its own call's table alone: 17 answered to Refuse gives None, although
  // other calls map it.
  return it == m->second.end() ? S::None : it->second;
}

std::string COCStatusTextKey(COCNetStatus status) {
  static const std::map<S, const char*> kKeys{
      {S::AlreadyInCOC, "coc_hint_incoc"},
      {S::COCNameDuplicate, "coc_hint_nameRepetition"},
      {S::PersonalRequestUpperLimit, "coc_hint_upperLimit"},
      {S::COCRequestUpperLimit, "coc_hint_cocupperLimit"},
      {S::LevelLowerLimit, "coc_hint_belowlevel"},
      {S::AlreadyJoinCOCImme, "coc_hint_alreadyJoincoc"},
      {S::MemberUpperLimit, "coc_hint_memberLimit"},
      {S::OPPermissionDenied, "coc_hint_insufficient"},
      {S::NotInCOC, "coc_hint_notcoc"},
      {S::NotInSameCOC, "coc_hint_notsamecoc"},
      {S::ViceChairmanUpperLimit, "coc_hint_vicechairmanLimit"},
      {S::AlreadyViceChairman, "coc_hint_alreadyVicechairman"},
      {S::NotFindCOC, "coc_hint_notFindcoc"},
      {S::COCNotExists, "coc_hint_inexistence"},
      {S::CanNotAskGift, "coc_hint_askGift"},
      {S::GiftCountError, "coc_hint_givewrong"},
      {S::NoInviteForYou, "coc_hint_withoutInvite"},
      {S::NoRequested, "coc_hint_noapplication"},
      {S::BigOrderNotBegin, "coc_hint_ordernotBegin"},
      {S::NotInBigOrder, "coc_hint_notactivity"},
      {S::BigOrderSubmitTooMuch, "coc_hint_submitMuch"},
      {S::BigOrderSubmitTypeError, "coc_hint_typeError"},
      {S::COCDataError, "coc_hint_dataError"},
      {S::BigOrderPersonalNotReached, "coc_hint_personalNotReached"},
      {S::AlreadyGotBonus, "coc_hint_receiveAward"},
      {S::OtherPlayerGifting, "COC_OtherPlayerGifting"},
      {S::CanntEnterCOCWithin, "COC_CanntEnterCOCWithin"},
      {S::PlayerCancelRequest, "COC_PlayerCancelRequest"},
      {S::AlreadyRequestCOC, "COC_AlreadyRequestCOC"},
      {S::GiftRequestIsExpired, "COC_GiftRequestIsExpired"},
      {S::CanntRequestCOC, "coc_txt_noAccept"},
      {S::CanntEnterCOCVisit, "COC_CanntEnterCOCvisit"},
  };
  auto it = kKeys.find(status);
  return it == kKeys.end() ? "" : it->second;
}

std::string COCStatusText(COCNetStatus status, std::optional<int> lastQuitTime, std::int64_t now) {
  const std::string key = COCStatusTextKey(status);
  // A status without a key is shown by its name; the text hook is not asked and a given
  // lastQuitTime is ignored.
  if (key.empty()) return StatusName(status);
  auto& text = COCStatusHooks::Get().text;
  // Without an installed text hook the key itself becomes the message.
  std::string msg = text ? text(key) : key;
  if (!lastQuitTime) return msg;
  // Added up in 64 bits so that a late quit time cannot overflow an int. With a quit at 1000 and
  // now at 4600 the wait is 1000 + 86400 - 4600 = 82800 seconds, or 23 hours; once the day has
  // passed the result is held at 0.
  const std::int64_t wait = std::max<std::int64_t>(static_cast<std::int64_t>(*lastQuitTime) + 86400 - now, 0);
  try {
    return engine::Format(msg, TimeStringFormat::Format(static_cast<int>(wait), 0));
  } catch (const engine::FormatError&) {
    // A text that cannot be formatted is shown as it stands, so a bad translation does not throw
    // into the caller.
    return msg;
  }
}
