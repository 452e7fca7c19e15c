// Registers the game's API handlers; each family adds its registrations here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/api/api.h"
#include "server/api/game_content.h"

namespace server {

struct GameApiOptions {
  std::shared_ptr<const GameContent> content;  // required
  std::int64_t sessionSeconds = 24 * 60 * 60;  // how long a login's token stays valid
  bool compress = false;                       // the server sends zlib streams (told in IS_COMPRESS)
  std::string sdkKey{};                        // the key SDK tokens are signed with; empty: SDK logins refused
  std::uint64_t randomSeed = 0;                // seeds the rolls of products and mine drops; 0: a random seed
};

// The game's content folder this server was built with (the repository's content/).
std::string DefaultContentFolder();

// With the content of DefaultContentFolder(); throws ContentError when it cannot be read.
void RegisterGameApis(Api& api, const std::string& sdkKey);
void RegisterGameApis(Api& api, const GameApiOptions& options);

// The families.
void RegisterLoginApis(Api& api, const GameApiOptions& options);      // game.login, game.recoverByUniqueCode
void RegisterTownApis(Api& api, const GameApiOptions& options);       // game.init, game.sync, visit.init
void RegisterItemApis(Api& api, const GameApiOptions& options);       // item.quickBuy, item.sell, item.buyToken
void RegisterSocialApis(Api& api, const GameApiOptions& options);     // friend.*, game.getInteraction
void RegisterLikeApis(Api& api, const GameApiOptions& options);       // upvote.click, upvote.addReward
void RegisterMailApis(Api& api, const GameApiOptions& options);       // mail.*
void RegisterStatisticsApis(Api& api, const GameApiOptions& options); // statistics.saveLog
// building.put, building.buy, building.move, building.rotate, building.takeback
void RegisterBuildingApis(Api& api, const GameApiOptions& options);
// building.upgrade, building.cutRibbon, building.payForSpeedUp, building.sell, game.getBuildingItems
void RegisterBuildingStepApis(Api& api, const GameApiOptions& options);
void RegisterGroundApis(Api& api, const GameApiOptions& options);     // ground.townExtend
void RegisterShopApis(Api& api, const GameApiOptions& options);       // item.buy
// plant.putSoil, plant.plant, plant.harvest, plant.payForSpeedUp, plant.freeSpeedUp, tree.plant,
// tree.harvestFruit, tree.speedUp, tree.requireRevive, tree.helpRevive, tree.thanksHelp,
// tree.sendThanksMail, tree.clearDrop, robot.autoWater
void RegisterFarmApis(Api& api, const GameApiOptions& options);
// building.produce, building.produceUpSpeed, building.queueUnlock, building.acceptProduce,
// flower.make, flower.payForSpeedUp, flower.unlockQueue, flower.finish, mine.burst, mine.receive
void RegisterProductionApis(Api& api, const GameApiOptions& options);
// order.flush, order.complete, order.getReward, order.skipOrderCooldown, order.manualFlush,
// order.doneFirst, order.getBuildingFriendshipReward
void RegisterOrderApis(Api& api, const GameApiOptions& options);
// order.flushTrainOrder, order.commitTrainOrder, order.helpCommitTrainOrder, order.setNeedHelpOrder,
// order.startTrain, order.claimTrainReward, order.skipTrainCooldown, order.getTrainOrderVo
void RegisterTrainApis(Api& api, const GameApiOptions& options);
// goods.onShelf, goods.onSell, goods.offShelf, goods.getExp, goods.sellUpSpeed, goods.sell,
// goods.recycleCashier, goods.buyWrapper, goods.buyGift
void RegisterGoodsApis(Api& api, const GameApiOptions& options);
// game.bubble, game.notice, temp.gm, upvote.getInfo, game.receiveGiftCode, user.updateLanguage,
// user.updateTownName, user.updateHeadImg
void RegisterProfileApis(Api& api, const GameApiOptions& options);
// story.getMissionVo, story.finishAchievement, StoryGetTicketInfo, story.buyPlaneTicket, story.open,
// story.skipMissionCondition, story.finishMission
void RegisterStoryApis(Api& api, const GameApiOptions& options);
// coc.check, coc.memberList, coc.recommendedList, coc.requestedList, coc.search, coc.request,
// coc.cancelRequest, coc.create, coc.exit, coc.dissolution, coc.saveOperate, coc.confirm,
// coc.refuse, coc.authorizeChairman, coc.authorizeViceChairman, coc.authorizeMember, coc.remove,
// coc.invite, coc.getInviteList, coc.confirmInvite, coc.cancelInvite
void RegisterCocApis(Api& api, const GameApiOptions& options);
void RegisterBigOrderApis(Api& api, const GameApiOptions& options);  // coc.bigOrder*, coc.flushBigOrder
// chat.getCocChatList, chat.sendCocChat, chat.sendCocSystemChat
void RegisterChatApis(Api& api, const GameApiOptions& options);
// Transaction.visitShop, Transaction.refreshList, Transaction.upperColumn, Transaction.downColumn,
// Transaction.buyItemDefId, Transaction.buyUnlockColumn, Transaction.speedMoney,
// Transaction.openAdvertise, Transaction.closeAdvertise, game.getInteraction, robot.getRandomShop,
// robot.buyRandomShop
void RegisterMarketApis(Api& api, const GameApiOptions& options);
// flowerShop.getShopInfo, flowerShop.buyItem, flowerShop.buyCounter, flowerShop.flushCounter,
// flowerShop.getPartnerInfo, flowerShop.employPartnerTime, flowerShop.partner, flowerShop.getPartnerItem
void RegisterLittleShopApis(Api& api, const GameApiOptions& options);
void RegisterCocGiftApis(Api& api, const GameApiOptions& options);    // cocGift.*
void RegisterCocTaskApis(Api& api, const GameApiOptions& options);    // story.*CocMission
void RegisterCocShopApis(Api& api, const GameApiOptions& options);    // shop.*CocRandomShop*
// activity.draw, activity.getPartyInfo, activity.getPartyInitRewards, activity.joinParty,
// activity.finishPartyTask, activity.skipPartyFriend, activity.enterNextPhase
void RegisterGachaPartyApis(Api& api, const GameApiOptions& options);
void RegisterGuideApis(Api& api, const GameApiOptions& options);     // game.guide
// collection.conversion, collection.submit, collection.finishCollection, collection.submitHandbook
void RegisterCollectionApis(Api& api, const GameApiOptions& options);
// journal.getCurrentRank, journal.allDemandCurrentRankAward, journal.getCurrentRankAward
void RegisterJournalApis(Api& api, const GameApiOptions& options);
// activity.getActivityLibInfo, activity.signed, activity.getLoginInfo, activity.getLoginRewards
void RegisterActivityApis(Api& api, const GameApiOptions& options);
// activity.getRechargeRewards and the payment vendor's notices (not a client API)
void RegisterStoreApis(Api& api, const GameApiOptions& options);

}  // namespace server
