/*
 * Runs both sides of liking: putting up a gift for likers and liking a visited town.
 * LikeHandler::handler turns the events that the windows send into window calls, requests or calls
 * of the static methods. The own record is LikeProxy::Instance() and the visited town's is
 * LikeProxy::Neighbor(); they must not be mixed up, since both have the same fields. LikeOther
 * counts the like and sends the request, and LikeOtherBack takes the answer, refreshes the visited
 * record, and hands out the gift and coins.
 */
#include "src/social/like_handler.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/core/log.h"
#include "src/buildings/depot_proxy.h"
#include "src/config/app_data.h"
#include "src/config/rizora_ziz.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/social/like_proxy.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {

constexpr const char* kCollectionCoins = "721818000002";

std::string ItemGain(int itemDefId) {
  return EntityBehaviourUtil::GenerateEntityId(EntityBehaviourType::Gain, EntityBehaviourModuleType::Item, itemDefId);
}

int OwnLevel() {
  const auto& user = UserDataManager::Instance().user;
  return user ? user->level : 0;
}

void Dialog(const char* textId) {
  if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowDialog(UIText::GetTextByConfigId(textId));
}

// A missing argument and one of another type both read as 0. The cast needs the exact stored type,
// so a long put into the event gives 0 too.
int IntArg(const Values& param, std::size_t i) {
  if (i >= param.size()) return 0;
  if (auto* v = std::any_cast<int>(&param[i])) return *v;
  if (auto* v = std::any_cast<std::int32_t>(&param[i])) return *v;
  return 0;
}

}  // namespace

LikeReq::LikeReq(int userId, int other) : Request("upvote.click", Json::array({userId, other})), otherUserId(other) {
  bImmediate = true;
  bNeedLoading = true;
}

LikeHandler::LikeHandler() { RegistEvent<LikeEvent>(); }

void LikeHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == LikeEvent::OpenPutGiftPanel) {
    // The window is opened twice: at once from the local record with serverBack false, which shows
    // the loading text and keeps its button off, then again with the server's numbers once an
    // object answer has refreshed the record.
    OpenLikePutGiftPanel(false);
    auto info = MakeRequest<Request>("upvote.getInfo", Json::array({AppData::USER_ID}));
    info->bImmediate = true;
    info->Do(
        [](const std::any& ack) {
          const Json* m = std::any_cast<Json>(&ack);
          if (!m || !m->is_object()) return;
          auto field = [m](const char* name) {
            auto it = m->find(name);
            return it != m->end() && it->is_number_integer() ? it->get<std::int32_t>() : 0;
          };
          // A field that is absent or not an integer counts as 0, so an answer without
          // upvoteRewardItemId leaves no gift up and canChangeGift() becomes true.
          LikeProxy::Instance().Refresh(field("upvoteRewardItemId"), field("upvoteRewardCount"),
                                        field("upvoteTotalRewardCount"), field("upvoteTotalCount"));
          OpenLikePutGiftPanel(true);
        },
        ServiceFail{});
  } else if (eventType == LikeEvent::OpenSelectGiftPanel) {
    UIModule::Instance()
        .GetWindow(WindowName::LikeSelectGiftPanel)
        .SetPanelMode(PanelMode::Cover, true, true)
        .Open({DepotInfo::FLOWER_DEPOT, GetItemList(DepotInfo::FLOWER_DEPOT)});
  } else if (eventType == LikeEvent::SwitchDepot) {
    const int type = IntArg(param, 0);
    UIModule::Instance().CallInterface(WindowName::LikeSelectGiftPanel, "UpdateTab", {type, GetItemList(type)});
  } else if (eventType == LikeEvent::SelectItem) {
    UIModule::Instance().CallInterface(WindowName::LikeSelectGiftPanel, "UpdateSelect", param);
  } else if (eventType == LikeEvent::PutInItem) {
    PutInItem(IntArg(param, 0), IntArg(param, 1));
  } else if (eventType == LikeEvent::LikeOther) {
    // The pressed object is optional. Without a third argument of exactly this type an empty
    // reference goes on, and the bonus coins then get no start position.
    const auto* button = param.size() >= 3 ? std::any_cast<engine::Ref<engine::Object>>(&param[2]) : nullptr;
    LikeOther(IntArg(param, 0), IntArg(param, 1), button ? *button : engine::Ref<engine::Object>());
  }
}

void LikeHandler::OpenLikePutGiftPanel(bool serverBack) {
  const LikeProxy& own = LikeProxy::Instance();
  UIModule::Instance()
      .GetWindow(WindowName::LikePutGiftPanel)
      .SetPanelMode(PanelMode::Cover, true, true)
      .Open({own.currGiftItemId, own.currGiftItemNum, own.allSendGiftNum, serverBack});
}

std::vector<ItemInfo*> LikeHandler::GetItemList(int depotType) {
  std::vector<ItemInfo*> out;
  DepotInfo* depot = DepotProxy::Automatic().GetDepotByDepotType(depotType);
  if (!depot) return out;
  const int level = OwnLevel();
  for (ItemInfo* item : depot->containItemsByLevel(level)) {
    // At own level 7 an item with unlockLv 7 stays and one with 8 is dropped; an item without an
    // itemDef skips the level test. The result holds the depot's own pointers and no copies.
    if (!item || item->itemCount() < 1 || (item->itemDef && item->itemDef->unlockLv > level)) continue;
    // An item of no collection counts as collected (the hook's own rule).
    const auto& collected = DataHooks::Get().isCollected;
    if (collected && !collected(item->itemDefId)) continue;
    out.push_back(item);
  }
  return out;
}

void LikeHandler::PutInItem(int itemDefId, int count) {
  // The own gift changes only once the units are consumed: a declined or failed consume leaves
  // the gift that is up.
  EntityParam consume([itemDefId, count] {
    // Runs as the consume's callback, so the item id and count are captured by value. Refresh
    // overwrites the whole record, hence the five unchanged values are passed back in.
    LikeProxy& own = LikeProxy::Instance();
    own.Refresh(itemDefId, count, own.allSendGiftNum, own.sum_total, own.sum_period, own.sum_day, own.last_like_time);
    auto req = MakeRequest<Request>("upvote.addReward", Json::array({AppData::USER_ID, itemDefId, count}));
    req->Do(ServiceSuccess{}, ServiceFail{});
    UIModule::Instance().CloseWindow(WindowName::LikeSelectGiftPanel);
    Messenger::Broadcast(ConfirmEvent::OpenConfirmPanel, {UIText::GetTextByConfigId("like_hint_giftSucceed")});
  });
  EntityManager::Instance().Do(EntityData(EntityBehaviourType::Consume, itemDefId, count), consume);
}

void LikeHandler::LikeOther(int ownId, int visitedId, engine::Ref<engine::Object> button) {
  // Counting before the request goes out makes CanILikeOther refuse a second like of this town
  // even while the answer is pending.
  LikeProxy::Instance().MeLikeOther(visitedId);
  auto req = MakeRequest<LikeReq>(ownId, visitedId);
  req->Do([button](const std::any& ack) {
        if (const Json* m = std::any_cast<Json>(&ack)) LikeOtherBack(*m, button);
      },
      ServiceFail{});
}

int LikeHandler::BonusCoins() {
  const std::int32_t bonus = RizoraZiz::ConstValue("LikeCurrencyBonusCount");
  // The smallest int32 marks a missing setting and is caught before the clamp, so that it gets its
  // own log line. A setting of 3 gives 3, and one of -2 gives 0.
  if (bonus == std::numeric_limits<std::int32_t>::min()) {
    engine::Log::Warning("LikeHandler: no LikeCurrencyBonusCount setting; a like gives no coins");
    return 0;
  }
  return std::max(bonus, 0);
}

void LikeHandler::LikeOtherBack(const Json& answer, const engine::Ref<engine::Object>& button) {
  if (!answer.is_object()) return;
  auto field = [&answer](const char* name) {
    auto it = answer.find(name);
    return it != answer.end() && it->is_number_integer() ? it->get<std::int32_t>() : 0;
  };
  const int awardId = field("awardId");
  LikeProxy& visited = LikeProxy::Neighbor();
  visited.Refresh(awardId, field("upvoteRewardCount"), visited.allSendGiftNum, field("upvoteSum"), visited.sum_period,
                  visited.sum_day, visited.last_like_time);
  // An awardId below 1 means that there was no gift, an item that unlocks above the own level is
  // only hinted at, and anything else is granted as one unit. At level 5 an item with unlockLv 6
  // shows the hint and adds nothing.
  if (awardId < 1) {
    Dialog("like_hint_empty");
  } else if (ItemInfo* item = ItemProxy::Automatic().GetItemInfo(awardId);
             item && item->itemDef && item->itemDef->unlockLv > OwnLevel()) {
    Dialog("like_hint_nolevelGift");
  } else {
    // The gift goes to the own data, also during the visit, past the depot's limit.
    EntityParam add;
    add.AddAnyWay();
    EntityManager::Instance().Do(EntityData(ItemGain(awardId), 1), add);
    if (GlobalBubble* bubble = GlobalBubble::I.get())
      bubble->ShowCommonRewardDialog(std::vector<std::pair<std::string, int>>{{ItemGain(awardId), 1}},
                                     UIText::GetTextByConfigId("common_title_hint"),
                                     UIText::GetTextByConfigId("setting_txt13"));
  }
  // The bonus does not depend on the gift: it is also paid when the town had none or the item was
  // locked.
  if (const int bonus = BonusCoins(); bonus > 0) {
    EntityParam add;
    add.AddAnyWay();
    if (engine::Object* from = button.get()) {
      const engine::Vec3 p = from->transform().position();
      add.SpecifyPos(p.x, p.y, p.z);
    }
    EntityManager::Instance().Do(EntityData(kCollectionCoins, bonus), add);
  }
  // Comes last, so that listeners find the Neighbor() record already refreshed.
  Messenger::Broadcast(LikeEvent::LikeUpdate);
}
