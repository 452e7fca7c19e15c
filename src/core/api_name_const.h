// The game server's API names, one constant per use. Names are sent exactly as written here,
// case included ("Transaction.*" begins with a capital letter; "StoryGetTicketInfo" has no family).
#pragma once

#include <string>

// Keeps the request names as static strings, grouped by the word before the dot, and readable
// without an instance of the class. `inline` gives the program a single object per constant
// however many files include the header. The identifiers do not follow the strings by a fixed
// rule: prefixes, verbs and even the family word can differ, so trace a request by its string. One
// string can also stand under several constants, so a string does not always lead back to one of
// them. The strings are built during static initialization, so a static object that reads them
// needs this header included before its own definition.
class APINameConst {
 public:
  // game (10)
  static inline const std::string sGameLogin = "game.login";
  static inline const std::string sGameInit = "game.init";
  // Building items are asked for in the `game` family, not in `building`, so a filter on
  // "building." does not catch this request.
  static inline const std::string GameGetBuildingItems = "game.getBuildingItems";
  // The string has no verb; "Update" exists only in the identifier.
  static inline const std::string UpdateBubble = "game.bubble";
  static inline const std::string GameReceiveGiftCode = "game.receiveGiftCode";
  static inline const std::string GameRecoverByUniqueCode = "game.recoverByUniqueCode";
  static inline const std::string GameGuide = "game.guide";
  static inline const std::string GameGetInteraction = "game.getInteraction";
  static inline const std::string GameNotice = "game.notice";
  // The bare identifier hides the family: the string belongs to `game`.
  static inline const std::string Sync = "game.sync";
  // plant (5)
  static inline const std::string sPlantPutSoil = "plant.putSoil";
  // Family and action are the same word here. `waterPlantPlant` has the same action in another
  // family, so only the part before the dot separates the two.
  static inline const std::string sPlant = "plant.plant";
  static inline const std::string sPlantHarvest = "plant.harvest";
  // The action "payForSpeedUp" also occurs in the `building` and `flower` families. Code that
  // looks at the action alone would mix up the three requests.
  static inline const std::string sPlantPayForSpeedUp = "plant.payForSpeedUp";
  // The free speed-up has its own name beside "plant.payForSpeedUp", so the caller chooses between
  // them by the constant it sends.
  static inline const std::string plantFreeSpeedUp = "plant.freeSpeedUp";
  // waterPlant (3)
  static inline const std::string waterPlantPlant = "waterPlant.plant";
  static inline const std::string waterPlantHarvest = "waterPlant.harvest";
  // Despite its prefix this belongs to `waterPlant`; the speed-ups of the `plant` family are
  // `sPlantPayForSpeedUp` and `plantFreeSpeedUp`.
  static inline const std::string plantSpeedUp = "waterPlant.speedUp";
  // item (5)
  static inline const std::string sUpgradeDepot = "item.upgradeDepot";
  static inline const std::string sItemBuy = "item.buy";
  static inline const std::string sItemSell = "item.sell";
  // "item.buy", "item.quickBuy" and "item.buyToken" are three separate requests, and one constant
  // cannot stand in for another.
  static inline const std::string sItemQuickBuy = "item.quickBuy";
  static inline const std::string ItemBuyToken = "item.buyToken";
  // order (15)
  static inline const std::string OrderFlush = "order.flush";
  static inline const std::string OrderComplete = "order.complete";
  static inline const std::string OrderGetReward = "order.getReward";
  static inline const std::string OrderDoneFirst = "order.doneFirst";
  // The identifier is written with "FL" while the string has "Flush". C++ names are
  // case-sensitive, so callers must use this spelling, and the string must keep its own.
  static inline const std::string OrderManualFLush = "order.manualFlush";
  // The train requests share the `order` family with the ordinary ones, but most of their
  // identifiers do not begin with "Order". Search for "order." in the strings to find both groups.
  static inline const std::string FlushTrainOrder = "order.flushTrainOrder";
  static inline const std::string CommitTrainOrder = "order.commitTrainOrder";
  static inline const std::string GetTrainOrderVo = "order.getTrainOrderVo";
  static inline const std::string HelpCommitTrainOrder = "order.helpCommitTrainOrder";
  static inline const std::string SetNeedHelpOrder = "order.setNeedHelpOrder";
  static inline const std::string StartTrain = "order.startTrain";
  static inline const std::string ClaimTrainReward = "order.claimTrainReward";
  static inline const std::string SkipTrainCooldown = "order.skipTrainCooldown";
  // The string says "skipOrderCooldown", with an "Order" the identifier has only as its prefix.
  // The train counterpart is "order.skipTrainCooldown".
  static inline const std::string OrderSkipCooldown = "order.skipOrderCooldown";
  static inline const std::string OrderGetBuildingFriendshipReward = "order.getBuildingFriendshipReward";
  // building (13)
  static inline const std::string AddSlotProduct = "building.produce";
  // What the identifier calls a slot is a queue in the string. The flower table's counterpart
  // turns the words round: "flower.unlockQueue" against "building.queueUnlock".
  static inline const std::string UnlockWorkmenSlot = "building.queueUnlock";
  // Speeds up production and is distinct from `sBuildingPayForSpeedUp`, which sends
  // "building.payForSpeedUp" in the same family.
  static inline const std::string speedWorkmenSlot = "building.produceUpSpeed";
  // The string speaks of accepting, not harvesting, so a search for "harvest" among the strings
  // finds the plant and tree requests but not this one.
  static inline const std::string HarvestProduct = "building.acceptProduce";
  static inline const std::string sBuildingPut = "building.put";
  static inline const std::string sBuildingBuy = "building.buy";
  // "takeback" is all lower case although the identifier has a capital B; deriving the string from
  // the identifier would give a different name.
  static inline const std::string sBuildingTakeBack = "building.takeback";
  static inline const std::string sBuildingRotate = "building.rotate";
  static inline const std::string sBuildingSell = "building.sell";
  static inline const std::string sBuildingMove = "building.move";
  static inline const std::string sBuildingUpgrade = "building.upgrade";
  static inline const std::string sBuildingCutRibbon = "building.cutRibbon";
  static inline const std::string sBuildingPayForSpeedUp = "building.payForSpeedUp";
  // flower (4)
  static inline const std::string FlowerMake = "flower.make";
  // The identifier names the making of flowers, while the string uses the same action word as the
  // `plant` and `building` families.
  static inline const std::string SpeedFlowerMake = "flower.payForSpeedUp";
  static inline const std::string UnlockFlowerTableSlot = "flower.unlockQueue";
  // Another identifier whose verb differs from its string: harvesting in code is "finish" on the
  // wire.
  static inline const std::string HarvestFlowerTableMake = "flower.finish";
  // mail (6)
  static inline const std::string GetUnreadMail = "mail.getUnreadList";
  static inline const std::string GetReadMail = "mail.getReadList";
  static inline const std::string DeleteMail = "mail.delete";
  static inline const std::string ReadMail = "mail.read";
  // The enclosure of the identifier is the "annex" of the string.
  static inline const std::string ReceiveEnclose = "mail.receiveAnnex";
  static inline const std::string SendMail = "mail.send";
  // chat (3)
  static inline const std::string GetCocChat = "chat.getCocChatList";
  static inline const std::string SendCocChat = "chat.sendCocChat";
  // System messages go out under their own name, so the kind of message is already settled by the
  // choice between this and `SendCocChat`.
  static inline const std::string SendCocSystemChat = "chat.sendCocSystemChat";
  // ground (1)
  static inline const std::string sGroundTownExtend = "ground.townExtend";
  // journal (7)
  static inline const std::string JournerGetRank = "journal.getRank";
  // Identifiers with the prefix "Journer" belong to the `journal` family; the remaining constants
  // of the family carry no such prefix.
  static inline const std::string JournerGetHistory = "journal.getHistory";
  static inline const std::string JournerHistoryInfo = "journal.historyInfo";
  static inline const std::string GetCurrentRank = "journal.getCurrentRank";
  static inline const std::string DemandCurrentRankAward = "journal.demandCurrentRankAward";
  static inline const std::string GetCurrentRankAward = "journal.getCurrentRankAward";
  // Differs from `DemandCurrentRankAward` by the leading "all", and from `GetCurrentRankAward` by
  // its verb too. The three strings end alike, so compare them whole and not by their ending.
  static inline const std::string allDemandCurrentRankAward = "journal.allDemandCurrentRankAward";
  // activity (12)
  static inline const std::string signedIn = "activity.signed";
  // Neither "GM" nor "Data" appears in the string. It is also unrelated by name to `sGM`, which
  // sends "temp.gm".
  static inline const std::string ActivityGetGMData = "activity.getActivityLibInfo";
  // The identifiers say "Sign" where the strings say "Login", here and in the rewards request
  // below. `signedIn` keeps the sign wording in its string, "activity.signed".
  static inline const std::string ActivityGetSignData = "activity.getLoginInfo";
  static inline const std::string ActivityGetSignRewards = "activity.getLoginRewards";
  static inline const std::string activityGetRechargeRewards = "activity.getRechargeRewards";
  static inline const std::string FinishPartyTask = "activity.finishPartyTask";
  static inline const std::string EnterNextPhase = "activity.enterNextPhase";
  static inline const std::string JoinParty = "activity.joinParty";
  static inline const std::string GetPartyInitRewards = "activity.getPartyInitRewards";
  // Not to be confused with `GetParty`, which sends "story.getMissionVo" and so belongs to another
  // family.
  static inline const std::string GetPartyInfo = "activity.getPartyInfo";
  static inline const std::string skipPartyFriend = "activity.skipPartyFriend";
  static inline const std::string ActivityDraw = "activity.draw";
  // visit (1)
  static inline const std::string VistInit = "visit.init";
  // upvote (3)
  static inline const std::string sLike = "upvote.click";
  // Code says "like" and the strings say "upvote" throughout this family.
  static inline const std::string likeAddReward = "upvote.addReward";
  static inline const std::string likeGetInfo = "upvote.getInfo";
  // friend (8)
  static inline const std::string FriendFollow = "friend.follow";
  static inline const std::string FriendSearchWithCode = "friend.searchWithCode";
  // The string has a lower-case "f" in "unfollow", unlike the identifier.
  static inline const std::string FriendUnFollow = "friend.unfollow";
  static inline const std::string FriendremoveFans = "friend.removeFans";
  static inline const std::string FriendGetUserSocialInfo = "friend.getUserSocialInfo";
  static inline const std::string FriendGetFBFriendsInfo = "friend.getFBFriendsInfo";
  static inline const std::string FriendGetUserFriends = "friend.getUserFriends";
  static inline const std::string FriendGetStrangerList = "friend.getStrangerList";
  // tree (8)
  static inline const std::string TreePlant = "tree.plant";
  static inline const std::string TreeHarvestFruit = "tree.harvestFruit";
  static inline const std::string TreeHelpRevive = "tree.helpRevive";
  static inline const std::string TreeClearDrop = "tree.clearDrop";
  static inline const std::string TreeSpeedUp = "tree.speedUp";
  static inline const std::string TreeRequireRevive = "tree.requireRevive";
  static inline const std::string TreeSendThanksMail = "tree.sendThanksMail";
  // Two thanks requests exist side by side: this one and "tree.sendThanksMail". They are separate
  // names, so sending one does not send the other.
  static inline const std::string TreeThanksHelp = "tree.thanksHelp";
  // temp (1)
  static inline const std::string sGM = "temp.gm";
  // Transaction (9)
  static inline const std::string TransactionRefreshList = "Transaction.refreshList";
  static inline const std::string TransactionVisitShop = "Transaction.visitShop";
  static inline const std::string TransactionSpeedMoney = "Transaction.speedMoney";
  static inline const std::string TransactionOpenAdvertise = "Transaction.openAdvertise";
  static inline const std::string TransactionCloseAdvertise = "Transaction.closeAdvertise";
  static inline const std::string TransactionUpperColumn = "Transaction.upperColumn";
  static inline const std::string TransactionDownColumn = "Transaction.downColumn";
  static inline const std::string TransactionBuyItemDefId = "Transaction.buyItemDefId";
  // Buying an item and unlocking a column both begin with "buy" in this family; the rest of the
  // string tells them apart.
  static inline const std::string TransactionBuyUnlockColumn = "Transaction.buyUnlockColumn";
  // coc (27)
  static inline const std::string COCCreate = "coc.create";
  static inline const std::string COCRequest = "coc.request";
  // Confirms on the request side; the invitation side has its own "coc.confirmInvite". The same
  // split holds for "coc.cancelRequest" and "coc.cancelInvite".
  static inline const std::string COCConfirm = "coc.confirm";
  static inline const std::string COCRefuse = "coc.refuse";
  static inline const std::string COCRemove = "coc.remove";
  static inline const std::string COCExit = "coc.exit";
  static inline const std::string COCDissolution = "coc.dissolution";
  // The role is part of the name: chairman, vice chairman and member each have their own request,
  // so a caller picks the constant by the role to be given.
  static inline const std::string COCAuthorizeChairman = "coc.authorizeChairman";
  static inline const std::string COCAuthorizeViceChairman = "coc.authorizeViceChairman";
  static inline const std::string COCAuthorizeMember = "coc.authorizeMember";
  static inline const std::string COCRecommendedList = "coc.recommendedList";
  static inline const std::string COCRequestedList = "coc.requestedList";
  static inline const std::string COCMemberList = "coc.memberList";
  static inline const std::string COCSaveOperate = "coc.saveOperate";
  static inline const std::string COCSearch = "coc.search";
  static inline const std::string COCCancelRequest = "coc.cancelRequest";
  static inline const std::string COCInvite = "coc.invite";
  static inline const std::string COCConfirmInvite = "coc.confirmInvite";
  static inline const std::string COCCancelInvite = "coc.cancelInvite";
  static inline const std::string COCGetInviteList = "coc.getInviteList";
  static inline const std::string COCCheck = "coc.check";
  // This string is a prefix of the submit, award and refresh names that follow. Match it by
  // equality, because a prefix test would also accept "coc.bigOrderSubmit".
  static inline const std::string COCBigOrder = "coc.bigOrder";
  static inline const std::string COCBigOrderSubmit = "coc.bigOrderSubmit";
  static inline const std::string COCBigOrderReceiveAchievementAward = "coc.bigOrderReceiveAchievementAward";
  static inline const std::string COCBigOrderReceivePointsRankingAward = "coc.bigOrderReceivePointsRankingAward";
  static inline const std::string COCBigOrderRefresh = "coc.bigOrderRefresh";
  // A different request from "coc.bigOrderRefresh" above, in spite of the similar wording.
  static inline const std::string COCFlushBigOrder = "coc.flushBigOrder";
  // shop (3)
  static inline const std::string ShopGetCocRandomShopList = "shop.getCocRandomShopList";
  static inline const std::string ShopResetCocRandomShopCount = "shop.resetCocRandomShopCount";
  static inline const std::string ShopBuyCocRandomShop = "shop.buyCocRandomShop";
  // cocGift (4)
  static inline const std::string COCGiftGetIntegratedInfoList = "cocGift.getIntegratedInfoList";
  // `cocGift` is a family of its own. A prefix test for "coc" without the dot would take in these
  // names together with those of `coc`.
  static inline const std::string COCGiftAsk = "cocGift.ask";
  static inline const std::string COCGiftGift = "cocGift.gift";
  static inline const std::string COCGiftReceive = "cocGift.receive";
  // story (14)
  static inline const std::string CocDailyRefMisson = "story.dailyRefCocMission";
  // Identifiers that begin with "Coc" here send names of the `story` family.
  // "story.finishCocMission" and "story.finishMission" are two requests, told apart only by the
  // inner "Coc".
  static inline const std::string CocFinishMission = "story.finishCocMission";
  static inline const std::string CocGiveUpMission = "story.giveUpCocMission";
  static inline const std::string CocManualRefMission = "story.manualRefCocMission";
  static inline const std::string CocTakeMission = "story.takeCocMission";
  // Four constants hold this same string: `CocGetMission`, `StoryGetMissionVo`, `GetAchievement`
  // and `GetParty`. They compare equal, so code that branches on the name cannot tell which was
  // used, and a change to one leaves the other three behind.
  static inline const std::string CocGetMission = "story.getMissionVo";
  static inline const std::string StoryFinishMission = "story.finishMission";
  static inline const std::string StoryBuyPlaneTicket = "story.buyPlaneTicket";
  static inline const std::string StoryGetMissionVo = "story.getMissionVo";
  static inline const std::string StoryOpen = "story.open";
  static inline const std::string StorySkipMissionCondition = "story.skipMissionCondition";
  static inline const std::string GetAchievement = "story.getMissionVo";
  // Finishing an achievement has a name of its own, while `GetAchievement` shares its string with
  // other constants.
  static inline const std::string FinishAchievement = "story.finishAchievement";
  static inline const std::string GetParty = "story.getMissionVo";
  // without a family (1)
  static inline const std::string StoryGetTicketInfo = "StoryGetTicketInfo";
  // goods (9)
  static inline const std::string GoodsOnShelf = "goods.onShelf";
  // "goods.onShelf", "goods.onSell" and "goods.sell" are three distinct names; the counterpart of
  // the first is "goods.offShelf".
  static inline const std::string GoodsOnSell = "goods.onSell";
  static inline const std::string GoodsSell = "goods.sell";
  static inline const std::string GoodsRecycleCashier = "goods.recycleCashier";
  static inline const std::string GoodsSellUpSpeed = "goods.sellUpSpeed";
  static inline const std::string GoodsBuyGift = "goods.buyGift";
  static inline const std::string GoodsBuyWrapper = "goods.buyWrapper";
  static inline const std::string GoodsGetExp = "goods.getExp";
  static inline const std::string GoodsOffShelf = "goods.offShelf";
  // mine (2)
  static inline const std::string StartMine = "mine.burst";
  static inline const std::string ReceiveMine = "mine.receive";
  // payment (1)
  static inline const std::string RiDirPayVerify = "payment.competedVnOrder";
  // user (3)
  static inline const std::string UserUpdateTownName = "user.updateTownName";
  static inline const std::string UserUpdateHeadImg = "user.updateHeadImg";
  static inline const std::string UserUpdateLanguage = "user.updateLanguage";
  // robot (3)
  static inline const std::string RobotAutoWater = "robot.autoWater";
  // The random shop of this family is separate from the "CocRandomShop" requests of the `shop`
  // family.
  static inline const std::string RobotGetRandomShop = "robot.getRandomShop";
  static inline const std::string RobotBuyRandomShop = "robot.buyRandomShop";
  // collection (5)
  static inline const std::string CollectionConversion = "collection.conversion";
  static inline const std::string CollectionFinishSeries = "collection.finishSeries";
  // "Collection" is both family and object here: this finishes a collection, while the line above
  // finishes a series.
  static inline const std::string CollectionFinishCollection = "collection.finishCollection";
  static inline const std::string CollectionSubmit = "collection.submit";
  static inline const std::string CollectionSubmitHandbook = "collection.submitHandbook";
  // flowerShop (8)
  static inline const std::string FlowerShopGetShopInfo = "flowerShop.getShopInfo";
  static inline const std::string FlowerShopGetPartnerInfo = "flowerShop.getPartnerInfo";
  static inline const std::string FlowerShopBuyCounter = "flowerShop.buyCounter";
  static inline const std::string FlowerShopBuyItem = "flowerShop.buyItem";
  static inline const std::string FlowerShopFlushCounter = "flowerShop.flushCounter";
  // The string has no verb. It is also the beginning of "flowerShop.partner", so look for the
  // whole string when searching, as other names of the family contain "Partner" too.
  static inline const std::string FlowerShopPartner = "flowerShop.partner";
  static inline const std::string FlowerShopGetPartnerItem = "flowerShop.getPartnerItem";
  static inline const std::string FlowerShopEmployPartnerTime = "flowerShop.employPartnerTime";
  // magicTree (4)
  static inline const std::string MagicTreeInit = "magicTree.init";
  static inline const std::string MagicTreeHarvest = "magicTree.harvest";
  static inline const std::string MagicTreeHelp = "magicTree.help";
  // Distinct from both "magicTree.harvest" and "magicTree.help", whose words it joins. The `tree`
  // family has its own harvest and help names.
  static inline const std::string MagicTreeHarvestHelp = "magicTree.harvestHelp";
  // statistics (1)
  static inline const std::string StatisticsSaveLog = "statistics.saveLog";
};
