// The server's return ids of guild calls, each call's mapping of them to COCNetStatus, the
// status texts and the one dialog that shows a status.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "src/guild/coc_model.h"

namespace COCServerReturnID {
inline constexpr int COC_RETURN_ID_SUCCESS = 1, COC_RETURN_ID_JOINED = 2, COC_RETURN_ID_NAME_REPEATED = 3,
                     COC_RETURN_ID_FULL = 4, COC_RETURN_ID_COOL_DOWN = 5, COC_RETURN_ID_PERMISSION_DENIED = 6,
                     COC_RETURN_ID_LOWER_LEVEL = 7, COC_RETURN_ID_NO_INVITE = 8, COC_RETURN_ID_NOT_EXIST = 9,
                     COC_RETURN_ID_SELF_REQ_LIMITED = 10, COC_RETURN_ID_REQUIRED = 11, COC_RETURN_ID_CANCEL_REQ = 12,
                     COC_RETURN_ID_VC_FULL = 13, COC_RETURN_ID_IS_VC = 14, COC_RETURN_ID_COC_REQ_LIMIT = 15,
                     COC_RETURN_ID_COC_JOINED_IN_SELF = 16, COC_RETURN_ID_NO_IN_COC = 17,
                     COC_RETURN_ID_JOINED_IMMEDIATELY = 18, COC_RETURN_ID_NO_IN_SAME_COC = 19,
                     COC_RETURN_ID_CAN_NOT_ASK_GIFT = 20, COC_RETURN_ID_GIFT_COUNT_ERROR = 21,
                     COC_RETURN_ID_GIFT_REQUEST_IS_EXPIRED = 22, COC_RETURN_ID_BIG_ORDER_NOT_BEGIN = 23,
                     COC_RETURN_ID_NO_IN_BIG_ORDER = 24, COC_RETURN_ID_SUBMIT_TOO_MATCH = 25,
                     COC_RETURN_ID_BIG_ORDER_TYPE_ERROR = 26, COC_RETURN_ID_COC_DATE_ERROR = 27,
                     COC_RETURN_ID_PERSONAL_NOT_REACHED = 28, COC_RETURN_ID_ALREADY_GOT_BONUS = 29,
                     COC_RETURN_ID_COC_CAN_NOT_REQUEST = 30;
}

// The membership calls, each with its own mapping of return ids.
enum class COCCall : int {
  Check, MemberList, RecommendedList, RequestedList, Request, CancelRequest, Search, Create, Exit, Dissolution,
  SaveOperate, Refuse, Confirm, AuthorizeChairman, AuthorizeViceChairman, AuthorizeMember, Remove, Invite,
  GetInviteList, ConfirmInvite, CancelInvite,
  BigOrder, BigOrderSubmit, BigOrderReceiveAchievementAward, BigOrderReceivePointsRankingAward, BigOrderRefresh
};

// The call's status for a server return id; None for an id the call does not map.
COCNetStatus MapCOCStatus(COCCall call, int returnId);
// The status's text key; "" for None, Success, Cancel and OPNotInSameCOC.
std::string COCStatusTextKey(COCNetStatus status);
// The dialog text: the key's text (or the status's name), with the wait left of the 24 hours
// after lastQuitTime as {0} when one is given.
std::string COCStatusText(COCNetStatus status, std::optional<int> lastQuitTime, std::int64_t now);

// What the status dialog needs of the rest of the game; the guild room installs it, tests replace it.
struct COCStatusHooks {
  std::function<std::string(const std::string& key)> text;
  std::function<std::int64_t()> now;
  // Shows a message box whose confirm and close run the action; false when it refused to open.
  std::function<bool(const std::string& msg, std::function<void()> action)> showDialog;
  // A message box with confirm and cancel buttons (the chairman transfer).
  std::function<void(const std::string& msg, std::function<void()> onConfirm, std::function<void()> onCancel)> askDialog;
  // The local leave on NotInCOC (COCHelper::Automatic().LeaveCOC()).
  std::function<void()> leaveCOC;
  static COCStatusHooks& Get();
};
