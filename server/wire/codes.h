// Result codes the server puts into "code" (package) and into a message's "code" (one request).
// The client's own codes (-2 time-out, -3 empty answer) never come from here.
#pragma once

namespace server::codes {

inline constexpr int kSuccess = 0;
// The token names no session (the client offers to return to login).
inline constexpr int kTokenInvalid = 20010;
// The token's session has expired (the client returns to login).
inline constexpr int kTokenExpired = 20050;
// The package's index lies so far behind the session's newest answered one that its stored
// answer, had it one, is gone (server/store/sessions.h); nothing runs.
inline constexpr int kPackageForgotten = 20051;
// The visited player has no town to show.
inline constexpr int kVisitTargetUnavailable = 20014;
// Visits: the caller asked to visit its own town.
inline constexpr int kVisitOwnTown = 30901;
// Story trips, their missions and the achievements; each refusal changes nothing.
// "story.buyPlaneTicket": the tickets bought would take the count past the limit.
inline constexpr int kTicketLimit = 30902;
// The trip table has no such trip.
inline constexpr int kNoSuchStory = 30903;
// The player's level is below the trip's, or its predecessor was never completed.
inline constexpr int kStoryLocked = 30904;
// A repeated trip needs an airplane ticket and the player has none.
inline constexpr int kNoTicket = 30905;
// The player has no open record of the mission (or it is not of the kind the call finishes).
inline constexpr int kMissionNotOpen = 30906;
// A condition of the mission is below its count.
inline constexpr int kMissionNotMet = 30907;
// The achievement was claimed already.
inline constexpr int kAchievementClaimed = 30908;
// The condition cannot be skipped (its skip price is -1).
inline constexpr int kNotSkippable = 30909;
// The condition has reached its count already: nothing to skip.
inline constexpr int kConditionMet = 30910;
// The mission has no condition of that id.
inline constexpr int kNoSuchCondition = 30911;
// The trip's end has passed by the server's clock.
inline constexpr int kStoryExpired = 30912;
// The mission is not the trip's current one.
inline constexpr int kNotCurrentMission = 30913;
// The tutorial; each refusal changes nothing.
// "game.guide": the step table has no row of that group and step.
inline constexpr int kNoSuchGuideStep = 30920;
// "plant.freeSpeedUp": the player does not stand on a ripening step of the tutorial.
inline constexpr int kNotAtRipeningStep = 30921;
// The request was not executed because another request of its package failed the package.
inline constexpr int kRequestNotExecuted = 10407;
// The package could not be decoded (form, query, base64, zlib, JSON or field rules).
inline constexpr int kMalformedPackage = 10400;
// A developer API was called on a server that does not run in developer mode.
inline constexpr int kDeveloperOnly = 10403;
// No handler is registered under the API name.
inline constexpr int kUnknownApi = 10404;
// The body, the query or an inflated request field is larger than the server accepts.
inline constexpr int kPackageTooLarge = 10413;
// A user id parameter names someone other than the session's user.
inline constexpr int kNotTheCaller = 10401;
// A login was refused: its identity record is incomplete or does not agree with itself.
inline constexpr int kLoginRefused = 10402;
// A parameter is missing, of the wrong type or out of range (a count of 0, a negative amount).
inline constexpr int kBadParameter = 10422;
// Item rules: no such item, not enough owned, not enough diamonds, not for sale.
inline constexpr int kUnknownItem = 30104;
inline constexpr int kItemCountNotEnough = 30105;
inline constexpr int kNotEnoughDiamonds = 30106;
inline constexpr int kNotForSale = 30107;
inline constexpr int kNotEnoughCoins = 30108;
// A gain of an item whose depot is full already (a gain may pass the limit only from below it).
inline constexpr int kDepotFull = 30109;
// A collection piece the player's collection has not registered yet is not for sale.
inline constexpr int kNotCollected = 30110;
// A gain would take a count past what it can hold.
inline constexpr int kAmountTooLarge = 30111;
// Town map rules; each refusal leaves the town as it was.
// The item has no row of a thing a put places (or its row is disabled).
inline constexpr int kNotPlaceable = 30201;
// The end cell or the land block ids sent differ from the ones the server computes.
inline constexpr int kFootprintMismatch = 30202;
// A cell lies outside every land block or on a locked one.
inline constexpr int kLandLocked = 30203;
// A cell lies on a road or rail block.
inline constexpr int kOnRoad = 30204;
// A block under the thing is of another kind than the land the thing stands on.
inline constexpr int kWrongLand = 30205;
// Another thing or an obstacle already covers a cell.
inline constexpr int kCellsTaken = 30206;
// The player's level is below the level the thing, the land or the feature needs.
inline constexpr int kLevelTooLow = 30207;
// As many things of the kind stand in the town as the player's level allows.
inline constexpr int kLimitReached = 30208;
// The caller has no thing starting at that cell on that layer.
inline constexpr int kNothingThere = 30209;
inline constexpr int kNotMovable = 30210;
inline constexpr int kNotRotatable = 30211;
inline constexpr int kNotStorable = 30212;
// The thing's construction or ribbon cutting is not over.
inline constexpr int kNotFinished = 30213;
// No ribbon cutting waits at the thing.
inline constexpr int kNoRibbonDue = 30214;
// The thing has no running step to speed up.
inline constexpr int kNothingToSpeedUp = 30215;
// Land unlocking: no such block, unlocked already, none of its prerequisites unlocked.
inline constexpr int kUnknownBlock = 30301;
inline constexpr int kBlockUnlocked = 30302;
inline constexpr int kPrerequisiteLocked = 30303;
// Farming; each refusal leaves the town as it was.
// A call for help needs a dead tree with revivals left, no open call and no reviver recorded.
inline constexpr int kCannotCallForHelp = 20157;
// The field holds a crop already.
inline constexpr int kFieldSown = 30401;
// The seed grows on the other kind of field.
inline constexpr int kWrongFieldType = 30402;
// The field holds no crop.
inline constexpr int kFieldEmpty = 30403;
// The crop or the fruit is not ripe by the server's clock (or the tree bears none).
inline constexpr int kNotRipe = 30404;
// The crop or the tree is not growing: nothing to speed up.
inline constexpr int kNotGrowing = 30405;
// Only a dead tree is cleared.
inline constexpr int kTreeAlive = 30406;
// The tree's owner has not called for help.
inline constexpr int kNoCallForHelp = 30407;
// The player has watered as many trees today as a day allows.
inline constexpr int kWateringLimit = 30408;
// A player waters other players' trees, not their own.
inline constexpr int kOwnTree = 30409;
// No reviver of the tree waits for thanks.
inline constexpr int kNoThanksDue = 30410;
// Production: workshops, the flower workbench and the mine; each refusal changes nothing.
// The thing at that cell makes nothing (no workshop, workbench or mine row).
inline constexpr int kNotAProducer = 30501;
// The recipe, arrangement or its index is not one the producer offers.
inline constexpr int kUnknownRecipe = 30502;
// No open slot is free.
inline constexpr int kNoIdleSlot = 30503;
// Waiting and working products reach three times the open slots.
inline constexpr int kProductionCeiling = 30504;
// The production record id names nothing of this producer.
inline constexpr int kUnknownProduce = 30505;
// A speed-up of a product that is finished already.
inline constexpr int kProduceFinished = 30506;
// The diamond cost sent matches no price of the seconds left.
inline constexpr int kPriceMismatch = 30507;
// Every slot the producer can have is open.
inline constexpr int kNoSlotToBuy = 30508;
// A harvest before the product's end.
inline constexpr int kProduceNotReady = 30509;
// The part list sent is not the arrangement's.
inline constexpr int kPartsMismatch = 30510;
// The item is no tool of this mine, or the tool has no drop row.
inline constexpr int kUnknownTool = 30511;
// The mine's last drops are not collected yet.
inline constexpr int kDropsWaiting = 30512;
// The mine holds no drops.
inline constexpr int kNothingToCollect = 30513;
// Building steps: the thing has no recycle price; it has no next level, or its step is still
// running or its ribbon waits.
inline constexpr int kNotRecyclable = 20205;
inline constexpr int kCannotUpgrade = 20206;
// Orders: the order board, special buildings' orders and trains; each refusal changes nothing.
// No board has that id, the slot is not on it, or the board takes no such call.
inline constexpr int kUnknownBoard = 30601;
// The slot is not open: the level opens fewer slots, or it is not the special building's current slot (or the building is not in the town).
inline constexpr int kSlotLocked = 30602;
// No order row fits the slot at the player's level.
inline constexpr int kNoOrderFits = 30603;
// The slot holds no order, or another order than the one named.
inline constexpr int kNoSuchOrder = 20351;
// The slot's order is still cooling down.
inline constexpr int kOrderCooling = 30604;
// The slot's last delivery has not been collected.
inline constexpr int kRewardWaiting = 30605;
// No delivered order's reward waits at the slot.
inline constexpr int kNoRewardDue = 30606;
// The delivery's reward is not back yet by the server's clock.
inline constexpr int kTruckNotBack = 30607;
// The order is not cooling down: nothing to skip.
inline constexpr int kNotCooling = 30608;
// The building's orders have no speed-up price.
inline constexpr int kNoSpeedUp = 30609;
// The building has served as many orders today as the day's limit allows.
inline constexpr int kDailyLimit = 30610;
// A limit reset needs the day's limit reached.
inline constexpr int kLimitNotReached = 30611;
// The friendship level is not the one reached, or its rewards were claimed.
inline constexpr int kFriendshipRewardNotDue = 20361;
// The train is not at the station: it has left or its trip has started.
inline constexpr int kTrainGone = 20358;
// The board has no train order of that id any more.
inline constexpr int kTrainOrderChanged = 20366;
// The carriage is loaded already.
inline constexpr int kCarriageLoaded = 20360;
// The train is not unlocked at the player's level.
inline constexpr int kTrainLocked = 30612;
// The train order has no carriage of that id.
inline constexpr int kUnknownCarriage = 30613;
// The trip starts only once every carriage is loaded.
inline constexpr int kTrainNotLoaded = 30614;
// The train's trip has started already.
inline constexpr int kTrainStarted = 30615;
// The train's rewards are not back yet by the server's clock.
inline constexpr int kTrainNotBack = 30616;
// The carriage's returned reward was claimed already.
inline constexpr int kCarriageClaimed = 30617;
// The owner has not asked for help with the carriage.
inline constexpr int kNotAskedForHelp = 30618;
// A player helps other players' trains, not their own.
inline constexpr int kOwnTrain = 30619;
// The train waits for nothing a skip can shorten.
inline constexpr int kNothingToSkip = 30620;
// No train order row fits the board at the player's level.
inline constexpr int kNoTrainFits = 30621;
// Flower stands; each refusal changes nothing.
// "goods.onSell" of a stand that displays no goods waiting to be sold.
inline constexpr int kGoodsNotDisplayed = 20405;
// "goods.getExp" before the sale's end by the server's clock.
inline constexpr int kSaleNotOver = 20411;
// The thing at that cell is no flower stand (or the stand has no shelf row).
inline constexpr int kNotAStand = 30701;
// The stand does not stand wholly on flower-shop land.
inline constexpr int kStandOutsideShop = 30702;
// The stand holds goods already (shelving, storing the stand).
inline constexpr int kStandBusy = 30703;
// The goods have no sell row.
inline constexpr int kNoSellRow = 30704;
// More units than the stand shows.
inline constexpr int kShelfTooSmall = 30705;
// The wrapping or gift is none, or dresses only flowers.
inline constexpr int kNotForTheseGoods = 30706;
// The goods are on sale: they are not taken down.
inline constexpr int kGoodsOnSale = 30707;
// The stand holds no goods, or no sale runs on it.
inline constexpr int kStandEmpty = 30708;
// The register holds no takings.
inline constexpr int kCashierEmpty = 30709;
// The wrapping is bought for ever already.
inline constexpr int kBoughtForEver = 30710;
// The player's settings; each refusal changes nothing.
// "user.updateLanguage": the language table has no such row.
inline constexpr int kNoSuchLanguage = 30801;
// "user.updateHeadImg": the icon table has no such row.
inline constexpr int kNoSuchIcon = 30802;
// "user.updateTownName": the name is empty once trimmed.
inline constexpr int kTownNameEmpty = 30803;
// "user.updateTownName": the name holds a banned word, a control or bidirectional formatting
// character, or is "0".
inline constexpr int kTownNameBlocked = 30804;
// "user.updateTownName": more UTF-8 bytes than a town name may have.
inline constexpr int kTownNameTooLong = 30805;
// "temp.gm": the entity is no gain of coins, diamonds, experience or a defined item.
inline constexpr int kNotAGain = 30806;
// Guilds and their chat board; each refusal changes nothing.
// A guild-scoped call of a player who is in no guild (never joined, left, removed or dissolved).
inline constexpr int kNotInGuild = 21112;
// "coc.create": the name is not percent-encoded UTF-8.
inline constexpr int kGuildNameInvalid = 31000;
// "coc.create": the name is empty once trimmed.
inline constexpr int kGuildNameEmpty = 31001;
// "coc.create": the name is "0", holds a banned word, a control or bidirectional formatting
// character, a quote or a backslash.
inline constexpr int kGuildNameBlocked = 31002;
// "coc.create": more UTF-8 bytes than a guild name may have.
inline constexpr int kGuildNameTooLong = 31003;
// "coc.saveOperate": a logo, join rule, level limit or country outside the tables.
inline constexpr int kGuildSettingInvalid = 31004;
// "coc.invite": no player who can join a guild has that id.
inline constexpr int kGuildPlayerUnknown = 31005;
// "chat.sendCocChat": the text is empty.
inline constexpr int kChatEmpty = 31010;
// "chat.sendCocChat": the text is longer than a message may be.
inline constexpr int kChatTooLong = 31011;
// "chat.sendCocChat": sent sooner after the sender's last message than the interval allows.
inline constexpr int kChatTooSoon = 31012;
// Not answered any more: "chat.sendCocChat" masks banned words instead of refusing them.
inline constexpr int kChatBlocked = 31013;
// "chat.sendCocChat": the text is not percent-encoded UTF-8 or holds a control or bidirectional
// formatting character.
inline constexpr int kChatInvalid = 31014;
// "chat.sendCocSystemChat": system messages are not sent from a player's session.
inline constexpr int kSystemChatRefused = 31015;
// The market; each refusal changes nothing.
// The slot holds no goods (taking down, buying, collecting), or the stall's owner has none there.
inline constexpr int kMarketSlotEmpty = 20455;
// The stall named has no owner with a town.
inline constexpr int kMarketNoStall = 20456;
// The goods were bought by another player meanwhile.
inline constexpr int kMarketBoughtByOther = 20459;
// The slot is not in the state the call needs (collecting goods still on sale).
inline constexpr int kMarketSlotNotInState = 20462;
// Collecting for 0 seconds before the clearing's end by the server's clock.
inline constexpr int kMarketNotCleared = 20463;
// The goods, count or price sent differ from what the slot lists.
inline constexpr int kMarketGoodsNotMatch = 20465;
// Taking down goods another player has bought.
inline constexpr int kMarketSlotSold = 20466;
// The item has no trade row, is not salable, or its row's limits cannot hold a listing.
inline constexpr int kMarketNotSalable = 30940;
// The slot number lies outside the stall's open slots.
inline constexpr int kMarketSlotClosed = 30941;
// The slot holds goods already.
inline constexpr int kMarketSlotBusy = 30942;
// The count or the total price lies outside the item's trade limits.
inline constexpr int kMarketOutOfLimits = 30943;
// A player does not buy from the own stall.
inline constexpr int kMarketOwnStall = 30944;
// Every slot for diamonds is bought, or the ordinal sent is not the next one.
inline constexpr int kMarketNoSlotForSale = 30945;
// An advertisement runs already (putting one up without skipping a cooldown), or none runs
// (closing), or no cooldown runs (skipping it).
inline constexpr int kMarketAdState = 30946;
// The lucky goods are not in the caller's random shop or were bought already.
inline constexpr int kLuckyGoodsGone = 30947;
// The town has no stall building of the trade table.
inline constexpr int kMarketNoStallRow = 30948;
// The buyer's level is below the goods' unlock level.
inline constexpr int kMarketLevelLocked = 30949;
// The little shop and its hired partner; each refusal changes nothing.
// "flowerShop.buyCounter": every slot the table sells for diamonds is bought.
inline constexpr int kLittleShopSlotLimit = 22521;
// The stock has no goods slot at that position.
inline constexpr int kLittleShopNoSuchSlot = 22522;
// The goods of that slot are sold already.
inline constexpr int kLittleShopSoldOut = 22523;
// The partner is neither hired nor on his free trial.
inline constexpr int kPartnerNotHired = 22524;
// The partner rests until his cooldown ends.
inline constexpr int kPartnerResting = 22525;
// The partner brought no batch at that position, or it is bought already.
inline constexpr int kPartnerNoSuchBatch = 22526;
// "flowerShop.partner": batches of the last trip still wait to be bought.
inline constexpr int kPartnerBatchesWaiting = 22527;
// The stock's period has ended by the server's clock: its goods are no longer sold.
inline constexpr int kLittleShopStockEnded = 30960;
// The shop's table row is missing or prices nothing for the step asked.
inline constexpr int kLittleShopNoRow = 30961;
// "flowerShop.employPartnerTime": the partner row offers no hire of that length and kind.
inline constexpr int kPartnerNoSuchOffer = 30962;
// "flowerShop.employPartnerTime": the hire or trial still runs.
inline constexpr int kPartnerStillHired = 30963;
// "flowerShop.partner": the goods are not tradable or not open at the player's level.
inline constexpr int kPartnerGoodsRefused = 30964;
// The player's level has not opened the little shop or the partner.
inline constexpr int kLittleShopLocked = 30965;
// Friends, likes and mail; each refusal changes nothing.
// "upvote.click": a player does not like the own town.
inline constexpr int kLikeOwnTown = 30980;
// "upvote.click": the day's likes are used up.
inline constexpr int kLikeDailyLimit = 30981;
// "upvote.click": that town was liked today already.
inline constexpr int kLikedToday = 30982;
// "upvote.addReward": a gift with units left is up.
inline constexpr int kLikeGiftStillUp = 30983;
// "upvote.addReward": the item is no depot item, or the count is not held.
inline constexpr int kLikeGiftNotHeld = 30984;
// "mail.receiveAnnex", "mail.delete": no such mail of the caller's.
inline constexpr int kMailNotFound = 30985;
// "mail.send": the addressee is no mutual friend.
inline constexpr int kMailNotFriend = 30986;
// "mail.send": the title or the text has more UTF-8 bytes than allowed.
inline constexpr int kMailTooLong = 30987;
// "mail.send": the title or the text holds a banned word.
inline constexpr int kMailBannedWord = 30988;
// "mail.send": the text is empty, no valid percent-encoded UTF-8, or holds a control or
// bidirectional formatting character.
inline constexpr int kMailBadText = 30989;
// Running rankings and current-rank rewards; each refusal changes nothing.
// "journal.getRank": the list has no frozen results for the period yet.
inline constexpr int kRankNoResults = 20851;
// The list id names no ranking the server keeps.
inline constexpr int kRankUnknownList = 31160;
// "journal.getCurrentRankAward": the list pays no such current-rank reward.
inline constexpr int kRankUnknownAward = 31161;
// "journal.getCurrentRankAward": the player's current rank does not reach the reward's band.
inline constexpr int kRankAwardNotEarned = 31162;
// "journal.getCurrentRankAward": the reward was claimed in this period already.
inline constexpr int kRankAwardClaimed = 31163;
// Rank journal; each refusal changes nothing.
// "journal.historyInfo": the issue named is not one the server has closed.
inline constexpr int kJournalUnknownIssue = 31180;
// Guild gifts, tasks and shop; each refusal changes nothing.
// "shop.resetCocRandomShopCount": too few diamonds for the reset.
inline constexpr int kCocShopResetShort = 30500;
// "shop.buyCocRandomShop": the goods are not on the caller's shelf, or sold out.
inline constexpr int kCocGoodsNotOnShelf = 31060;
// "shop.buyCocRandomShop": the goods need a higher player level.
inline constexpr int kCocGoodsLevelTooLow = 31061;
// "shop.buyCocRandomShop": too little of the price's currency.
inline constexpr int kCocGoodsTooDear = 31062;
// "story.takeCocMission": the task is not offered on the caller's list.
inline constexpr int kCocTaskNotOffered = 21113;
// "story.takeCocMission": another guild task is taken already.
inline constexpr int kCocTaskOneAtATime = 21116;
// "story.takeCocMission": no submissions are left today.
inline constexpr int kCocTaskNoSubmissions = 21117;
// "story.manualRefCocMission": submissions are left, or no resets are left today.
inline constexpr int kCocTaskNoReset = 21115;
// "story.finishCocMission": no submissions are left today, or the task is not taken or its
// conditions are not all met.
inline constexpr int kCocTaskNotDone = 21118;
// Activities: the daily sign-in and the seven-day gift; each refusal changes nothing.
// "activity.signed": the player signed in on this game day already.
inline constexpr int kSignedToday = 31100;
// "activity.signed": the daily bonus table has no rows.
inline constexpr int kNoSignInDays = 31101;
// "activity.getLoginInfo", "activity.getLoginRewards": no seven-day gift of that id, or it is
// switched off.
inline constexpr int kNoSuchActivity = 31102;
// "activity.getLoginInfo", "activity.getLoginRewards": the player's level has not opened it.
inline constexpr int kActivityLocked = 31103;
// "activity.getLoginRewards": the gift has not started for the player, or it ended.
inline constexpr int kLoginGiftNotRunning = 31104;
// "activity.getLoginRewards": that day is not reached yet.
inline constexpr int kLoginDayNotReached = 31105;
// "activity.getLoginRewards": that day's rewards were claimed already.
inline constexpr int kLoginDayClaimed = 31106;
// Gacha and party events; each refusal changes nothing.
// The event is not running by the server's clock (before its start or after its end).
inline constexpr int kActivityNotRunning = 22001;
// No gacha or party event of that id, or its draw or party row is missing.
inline constexpr int kActivityNoSuchEvent = 31080;
// The player's level has not reached the event's level.
inline constexpr int kActivityLevelLow = 31081;
// "activity.draw": a free draw without a free draw left, or a free multi-draw.
inline constexpr int kGachaNoFreeDraw = 31082;
// "activity.getPartyInitRewards": the initial rewards were collected already.
inline constexpr int kPartyRewardsTaken = 31083;
// "activity.joinParty": a player does not join the own party.
inline constexpr int kPartyOwnParty = 31084;
// "activity.joinParty": the host and the player are no mutual friends.
inline constexpr int kPartyNotFriend = 31085;
// "activity.joinParty": the player has not visited the host's town.
inline constexpr int kPartyNotVisiting = 31086;
// The party has not begun: no record, or its initial rewards are not collected.
inline constexpr int kPartyNotOpen = 31087;
// "activity.joinParty": the player joined this phase of the host's party already.
inline constexpr int kPartyJoinedAlready = 31088;
// "activity.joinParty": the player joined as many parties as joinLimit allows.
inline constexpr int kPartyJoinLimit = 31089;
// "activity.joinParty": the phase has its friends already (the answer's code, with the party).
inline constexpr int kPartyFull = 31090;
// "activity.finishPartyTask": the mission is no open task of the phase.
inline constexpr int kPartyTaskNotOpen = 31091;
// "activity.finishPartyTask": the mission's conditions are not met on the server.
inline constexpr int kPartyTaskNotMet = 31092;
// "activity.skipPartyFriend": the phase has every friend already.
inline constexpr int kPartyNoFreeSlot = 31093;
// "activity.enterNextPhase": the phase's tasks or friends are not complete.
inline constexpr int kPartyPhaseNotDone = 31094;
// Every phase of the party is done.
inline constexpr int kPartyOver = 31095;
// The store: products, the payment vendor's notices and recharge rewards; each refusal changes
// nothing.
// A vendor notice or a purchase names a product the tables do not sell.
inline constexpr int kUnknownProduct = 31120;
// A vendor notice whose signature, account or amount does not check out.
inline constexpr int kVendorNoticeRefused = 31121;
// "activity.getRechargeRewards": no recharge-reward activity of that id is open for the player.
inline constexpr int kRechargeActivityClosed = 31122;
// "activity.getRechargeRewards": the total paid in the activity has not reached the tier.
inline constexpr int kRechargeTierNotReached = 31123;
// "activity.getRechargeRewards": that tier was claimed already.
inline constexpr int kRechargeTierClaimed = 31124;
// A handler or the store failed; every change of the package was rolled back.
inline constexpr int kServerError = 10500;
// Collections and the flower handbook; each refusal changes nothing.
// The item is no collection item, or no flower of a handbook series.
inline constexpr int kCollectionNoSuchItem = 31140;
// "collection.submit": the request is no item request, or names another item.
inline constexpr int kCollectionWrongRequest = 31141;
// "collection.submit", "collection.submitHandbook": the count is not positive, beyond the stock
// or beyond what is still needed.
inline constexpr int kCollectionBadCount = 31142;
// The item is completed already (a flower: handed in in full).
inline constexpr int kCollectionAlreadyDone = 31143;
// "collection.finishCollection": the progress is not full.
inline constexpr int kCollectionNotFull = 31144;
// "collection.conversion": the text is no map of fragment counts, or asks for fragments that
// are not held beyond what collections still need.
inline constexpr int kCollectionBadConversion = 31145;
// The player's level has not opened the item or its series.
inline constexpr int kCollectionLocked = 31146;

// The flower shop's decorations; each refusal changes nothing.
// A wall decoration does not hang on the shop's wall cells alone.
inline constexpr int kNotOnShopWall = 31260;
// Furniture or a carpet touches the shop's walls, its corner, a door or the cell inside a door.
inline constexpr int kOnShopWall = 31261;

}  // namespace server::codes
