// The gateway of the guild membership calls: one send operation per call, each a request of the
// family "coc" with the player's user id first, immediate, whose receive step maps the answer's
// "status" through the call's table and builds the models. The layer shows nothing itself.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/request.h"
#include "src/core/singleton.h"
#include "src/guild/coc_gift_info.h"
#include "src/guild/coc_model.h"
#include "src/guild/coc_net_status.h"
#include "src/guild/random_shop_info.h"

namespace coc_net {
// The answer message of a success callback; null when it is not one.
Json AnswerOf(const std::any& ack);
// An immediate request of `api` whose parameters are the player's user id, then `params`.
RequestPtr MakeRequest(const char* api, Json params, bool needLoading);
}  // namespace coc_net

class COCNetHelper : public SingletonProvider<COCNetHelper> {
 public:
  using StatusCallback = std::function<void(COCNetStatus)>;
  using StatusTimeCallback = std::function<void(COCNetStatus, int lastQuitTime)>;
  using InfoCallback = std::function<void(COCNetStatus, COCInfoPtr)>;
  using RecommendCallback =
      std::function<void(COCNetStatus, int count, std::vector<COCInfoPtr>, std::vector<int> requestedIds)>;
  using IdsCallback = std::function<void(COCNetStatus, std::vector<int>)>;
  using CreateCallback = std::function<void(COCNetStatus, int cocId, int lastQuitTime)>;
  using InviteListCallback = std::function<void(std::vector<COCInviteInfoPtr>)>;

  void SendCOCCheck(std::function<void()> callback = {}, ServiceFail failed = {});
  void SendMemberList(InfoCallback callback, ServiceFail failed = {}, bool needLoading = true);
  void SendRecommendedList(int index, int row, RecommendCallback callback);
  void SendRequestedList(IdsCallback callback);
  void SendRequest(int cocId, StatusTimeCallback callback);
  void SendJoin(int cocId, StatusTimeCallback callback);
  void SendCancelRequest(int cocId, StatusCallback callback);
  void SendSearch(int cocId, InfoCallback callback);
  void SendCreate(const std::string& cocName, CreateCallback callback, ServiceFail2 failCallback = {});
  void SendExit(StatusCallback callback, ServiceFail2 failCallback = {});
  void SendDissolution(StatusCallback callback, ServiceFail2 failCallback = {});
  void SendSaveOperate(int logoId, int typeId, int levelLimit, int nationalityId, StatusCallback callback,
                       ServiceFail2 failCallback = {});
  void SendRefuse(int otherUserId, StatusCallback callback);
  void SendConfirm(int otherUserId, StatusTimeCallback callback);
  void SendCOCAuthorizeChairman(int otherUserId, StatusCallback callback);
  void SendCOCAuthorizeViceChairman(int otherUserId, StatusCallback callback);
  void SendCOCAuthorizeMember(int otherUserId, StatusCallback callback);
  void SendCOCRemove(int otherUserId, StatusCallback callback);
  void SendCOCInvite(int otherUserId, StatusTimeCallback callback);
  void SendCOCGetInviteList(InviteListCallback callback, ServiceFail failed = {}, bool needLoading = false);
  void SendCOCConfirmInvite(int cocId, StatusCallback callback);
  void SendCOCCancelInvite(int cocId, StatusCallback callback);

  // Gifts and the guild shop (coc_gift_net.cpp). A gift ask or donation refused with 20013
  // (another player changes the record) is handled and reported as OtherPlayerGifting.
  using GiftListCallback = std::function<void(COCNetStatus, COCGiftInfoPtr)>;
  using ShopCallback = std::function<void(COCNetStatus, RandomShopInfoPtr)>;
  using ShopResetCallback = std::function<void(COCNetStatus, std::optional<Vo::RandomShop>)>;
  void SendCOCGiftGetIntegratedInfoList(GiftListCallback callback, ServiceFail failed = {}, bool showLoading = false);
  void SendCOCGiftAsk(int itemId, StatusCallback callback);
  void SendCOCGiftGift(int otherUserId, int giftNum, StatusCallback callback);
  // The answer's count is the units the server granted (none when the answer has no count).
  using GiftReceiveCallback = std::function<void(COCNetStatus, std::optional<int> granted)>;
  void SendCOCGiftReceive(GiftReceiveCallback callback, ServiceFail2 failCallback = {});
  void SendGetCocRandomShopList(ShopCallback callback);
  void SendBuyCocRandomShop(int goodsId, StatusCallback callback, ServiceFail2 failCallback);
  void SendResetCocRandomShopCount(ShopResetCallback callback, ServiceFail2 failedCallback);
  // The gift answers: the list's success is AlreadyInCOC (server status 2) with its model.
  static COCGiftInfoPtr ReadGiftList(const Json& answer, COCNetStatus& status);
  static COCNetStatus ReadGiftStatus(std::string_view api, const Json& answer);
  // The shop answers: 1 Success (with the shelf), 17 NotInCOC, anything else None.
  static RandomShopInfoPtr ReadShopList(const Json& answer, COCNetStatus& status);
  static std::optional<Vo::RandomShop> ReadShopReset(const Json& answer, COCNetStatus& status);
  static COCNetStatus ReadShopStatus(const Json& answer);

  // The big order's calls; none changes a model, the callers apply the results.
  using BigOrderCallback = std::function<void(COCNetStatus, COCInfoPtr, COCBigOrderInfoPtr)>;
  using MemberCallback = std::function<void(COCNetStatus, COCMemberInfoPtr)>;
  void SendCOCBigOrder(BigOrderCallback callback, ServiceFail failed = {}, bool needLoading = false);
  void SendCOCBigOrderSubmit(int requestId, int count, StatusCallback callback, ServiceFail2 failCallback = {});
  void SendCOCBigOrderReceiveAchievementAward(int indexId, StatusCallback callback, ServiceFail2 failCallback = {});
  void SendCOCBigOrderReceivePointsRankingAward(const std::vector<int>& cocIndexIdArr,
                                                const std::vector<int>& userIndexArr, StatusCallback callback);
  void SendCOCBigOrderRefreshReq(MemberCallback callback);
  void SendCOCFlushBigOrderReq(StatusCallback callback);

  // The status dialog; lastQuitTime shows the wait left of the 24 hours after it. A NotInCOC
  // leaves the guild locally at once; okCallback runs when the dialog is dismissed.
  static void ShowNetStatusInfo(COCNetStatus status, std::function<void()> okCallback = {},
                                std::optional<int> lastQuitTime = std::nullopt);

  // The receive steps, on the answer message (null or of the wrong shape: the defaults).
  static COCNetStatus ReadStatus(COCCall call, const Json& answer);
  static int ReadInt(const Json& answer, const char* key, int fallback);
  static COCInfoPtr ReadMemberList(const Json& answer, COCNetStatus& status);
  static COCInfoPtr ReadSearch(const Json& answer, COCNetStatus& status);
  static void ReadRecommendedList(const Json& answer, COCNetStatus& status, int& count, std::vector<COCInfoPtr>& list,
                                  std::vector<int>& requestedIds);
  static std::vector<int> ReadRequestedList(const Json& answer, COCNetStatus& status);
  static std::vector<COCInviteInfoPtr> ReadInviteList(const Json& answer);
  // "coc.bigOrder": on Success the own guild with its members and the cycle with its guilds.
  static void ReadBigOrder(const Json& answer, COCNetStatus& status, COCInfoPtr& cocInfo, COCBigOrderInfoPtr& bigOrder);
  // "coc.bigOrderRefresh": the player's refreshed member model on Success when the record is theirs.
  static COCMemberInfoPtr ReadBigOrderRefresh(const Json& answer, COCNetStatus& status);
  // A guild model from one record alone.
  static COCInfoPtr FromRecord(const Json& record);
};
