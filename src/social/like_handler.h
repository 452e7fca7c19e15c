// The like feature's event handler: subscribes to every LikeEvent name. It opens the gift
// windows, puts up the own gift and likes a visited town.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/core/base_cs_event_handler.h"
#include "src/core/request.h"

class ItemInfo;

// "upvote.click" [own id, visited id], at once with the wait indicator.
class LikeReq : public Request {
 public:
  LikeReq(int userId, int otherUserId);
  int otherUserId = 0;
};

class LikeHandler : public BaseCSEventHandler {
 public:
  LikeHandler();
  void handler(const std::string& eventType, const Values& param) override;
  static void OpenLikePutGiftPanel(bool serverBack);
  // The depot's items that may be put up: held, unlocked at the own level and collected.
  static std::vector<ItemInfo*> GetItemList(int depotType);
  // The like answer: the visited town's record, the gift (or why none) and the bonus coins.
  // The bonus coins fly from the pressed button while it exists.
  static void LikeOtherBack(const Json& answer, const engine::Ref<engine::Object>& button = {});
  // Puts up the own gift: the consume, then (on its success) the local record and the request.
  static void PutInItem(int itemDefId, int count);
  static void LikeOther(int ownId, int visitedId, engine::Ref<engine::Object> button = {});
  // "LikeCurrencyBonusCount"; a missing setting is 0 (and logged).
  static int BonusCoins();
};
