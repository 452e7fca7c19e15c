/*
 * Joins the game's separately built rooms into one running client and gives the console its
 * commands. InstallRoad calls each room's installer and fills hook tables with small functions,
 * through which the main screen, tutorial, login flow and others reach rooms they do not link.
 * Those functions look up their proxies and controllers when called, so most return null, false or
 * nothing while the object they need is absent. A frame hook then creates the overlay and opens
 * the login window on its notice. RegisterRoadCommands adds the commands, several of which share
 * SessionState or the event check used for waiting scripts.
 */
#include "app/bellmeadow/road.h"

#include <algorithm>
#include <memory>
#include <set>

#include "app/bellmeadow/seams.h"
#include "app/bellmeadow/social_bars.h"
#include "engine/core/app.h"
#include "engine/core/notice.h"
#include "engine/sdk/sdk_console.h"
#include "engine/ui/camera.h"
#include "engine/ui/panel.h"
#include "engine/ui/root.h"
#include "engine/core/time.h"
#include "src/production/production_handlers.h"
#include "src/shop/building/flower_shop_ctrller.h"
#include "src/shop/shop_setup.h"
#include "src/shop/collections/collections_setup.h"
#include "src/shop/collections/collector_proxy.h"
#include "src/shop/little_shop/flower_little_shop_hire_npc.h"
#include "src/shop/little_shop/little_shop_setup.h"
#include "src/events/gacha_party_setup.h"
#include "src/shop/recharge/recharge_panel.h"
#include "src/events/events_setup.h"
#include "src/events/activity_proxy.h"
#include "src/events/sign_in_handler.h"
#include "src/shop/shoppers/npc_manager2.h"
#include "src/shop/shoppers/npc_talk_ui.h"
#include "src/app/game_main.h"
#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/core/request_queue_manager.h"
#include "src/core/string_x.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/buildings/building_commands.h"
#include "src/config/resource_loader.h"
#include "src/buildings/shop_commands.h"
#include "src/map/map_commands.h"
#include "src/app/game_version_manager.h"
#include "src/hud/credits_panel.h"
#include "src/hud/game_main_ui.h"
#include "src/hud/hud_commands.h"
#include "src/hud/main_groups.h"
#include "src/orders/board/order_proxy.h"
#include "src/orders/board/track.h"
#include "src/orders/order_handler.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/orders/train/train_ctrller.h"
#include "src/hud/jump_center.h"
#include "src/quests/quests_setup.h"
#include "src/quests/story_proxy.h"
#include "src/quests/story_windows.h"
#include "src/hud/user_depot_info_main_ui.h"
#include "src/social/game_bubble.h"
#include "src/social/social_commands.h"
#include "src/social/social_setup.h"
#include "src/hud/profile_editors.h"
#include "src/hud/ruvu.h"
#include "src/hud/setting_panel.h"
#include "src/hud/test_screens.h"
#include "src/farm/farm_setup.h"
#include "src/farm/farm_windows.h"
#include "src/market/market_setup.h"
#include "src/market/trading_system_ui.h"
#include "src/rankings/rankings_setup.h"
#include "src/rankings/rank_journal_setup.h"
#include "src/shop/little_shop/flower_little_shop_hire_npc.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"
#include "src/guild/guild_setup.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_setup.h"
#include "src/platform/facebook_binding_panel.h"
#include "src/platform/login_flow.h"
#include "src/platform/visit_init_req.h"
#include "src/platform/platform_setup.h"
#include "src/platform/sdk/ridir_help.h"
#include "src/platform/sdk/way_laid_transmitter.h"
#include "src/platform/statistics_save_log_req.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/tutorial/tutorial_setup.h"
#include "src/platform/sdk/vn_events_logger.h"
#include "src/social/friend_proxy.h"
#include "src/events/gacha_party_map.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/farm/farm_actions.h"
#include "src/data/item_proxy.h"
#include "src/buildings/depot_proxy.h"
#include "src/shop/stands/flower_stand_controller.h"
#include "src/core/game_events.h"

namespace bellmeadow {
namespace {

// The UI root every window and the overlay hang under; it lives for the whole run.
engine::Object* MakeUiRoot() {
  // A root that already exists is reused, so a second call does not build another one.
  if (engine::Object* found = engine::ui::Root::FindRootObject()) return found;
  engine::Object* root = engine::Object::Create("UI Root");
  root->SetTag("GuiRoot");
  root->SetLayer(5);
  root->AddComponent<engine::ui::Root>()->manualHeight = 640;
  root->AddComponent<engine::ui::Panel>();
  engine::Object::Create("Camera", root)->AddComponent<engine::ui::Camera>();
  // Without this the root would go with the scene it was created in, and the windows hanging under
  // it as well.
  engine::KeepAcrossScenes(root);
  return root;
}

}  // namespace

// Meant to run once at start: it adds a frame hook on each call and assigns the hook slots anew.
// The hooks hold no proxy pointers; they fetch them when they run.
void InstallRoad() {
  SetUpPlatform();
  InstallSeams();
  InstallTownMap();
  InstallProfileEditors();
  InstallSettingPanel();
  InstallCreditsPanel();
  InstallGameMainUI();
  // The main screen's order and train hints read the order rooms.
  MainScreenHooks::Get().orderHint = [] {
    OrderProxy& orders = OrderProxy::Instance();
    // One order whose materials are complete is enough for the hint. Without a board the search is
    // skipped and the reward flags below decide.
    if (OrderBoardInfo* board = orders.GetBoardById(16020001, false))
      for (const NormalOrderPtr& order : board->orders)
        if (order && order->isMaterialFull()) return true;
    // A truck reward counts when it has arrived and was earned in this session's play, both flags
    // together; a reward waiting since login counts by itself.
    return (orders.IsTrackRewardArrive && orders.IsGamingGetOrderReward) || orders.IsInitGameWaitClickReward;
  };
  MainScreenHooks::Get().trainHint = [] {
    // A train earns the hint when it stands waiting for its load and at least one carriage is ok
    // but not yet complete. A train in another state, or without a carriage list, does not.
    auto qualifies = [](int boardId) {
      TrainOrderPtr train = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(boardId, false);
      if (!train || !train->carbinInfo || train->trainState() != TrainState::ArrivingWaitingLoad) return false;
      for (const auto& carbin : *train->carbinInfo)
        if (carbin && carbin->isOk() && !carbin->isComplete()) return true;
      return false;
    };
    // Either of the two train boards is enough; the second is not looked at when the first
    // qualifies.
    return qualifies(16020002) || qualifies(16020003);
  };
  // The order button collects the truck's reward through the order handler.
  MainScreenHooks& mainScreen = MainScreenHooks::Get();
  mainScreen.loginRewardWaits = [] { return OrderProxy::Instance().IsInitGameWaitClickReward; };
  mainScreen.rewardArrived = [] {
    const OrderProxy& orders = OrderProxy::Instance();
    return orders.IsTrackRewardArrive && orders.IsGamingGetOrderReward;
  };
  // The activities button's red dot and the notices it loads come from the events room.
  mainScreen.signInHint = [] { return SignInHandler::HintState(); };
  mainScreen.noticesLoaded = [](const engine::json::Json& list) { ActivityProxy::Instance().UpdateNoticeData(list); };
  mainScreen.rewardOrderKept = [] { return OrderProxy::Instance().GamingOrderReward != nullptr; };
  mainScreen.openOrderBoard = [](int boardId) {
    // The handler may not exist yet, in which case the click does nothing.
    if (OrderHandler::I) OrderHandler::I->OpenPanel(boardId);
  };
  // Gives a borrowed pointer into the current truck, or null without one. It is looked up on each
  // call, so a caller should ask again rather than keep it.
  mainScreen.truck = []() -> const engine::Transform* {
    TrackCtrller* truck = TrackProxy::Instance().truck.get();
    return truck ? &truck->transform() : nullptr;
  };
  // Hands out the address of the proxy's own flag, not a copy, so a write through the pointer
  // changes what the proxy sees.
  mainScreen.trackRewardFlag = [] { return &OrderProxy::Instance().canTrackRewardRequest; };
  mainScreen.sendTruckReward = [] {
    if (OrderHandler::I) OrderHandler::I->HarvestOrderReward();
  };
  InstallJumpCenter();
  InstallDepotInfoMainUI();
  InstallRUVU();
  InstallTestScreens();
  // The console's flower-shop flags mark the shop's open cells that things placed inside cover.
  RUVU::hooks().shopFlags = [](bool) {
    MapCtrller* map = MapCtrller::I;
    if (!map) return;
    // Stays empty when there is no flower shop, and the refresh below still runs with that empty
    // list.
    std::vector<Grid> covered;
    if (auto info = GetFlowerShopThingInfo(); info && info->flowerShop) {
      std::vector<Grid> door, open, closed;
      // Fills three lists, of which only the open cells are used here.
      info->flowerShop->GetDoorAndOpenCloseGrids(door, open, closed);
      for (const Grid& g : open) {
        auto same = [&g](const Grid& c) { return c.x == g.x && c.y == g.y; };
        // An open cell is marked when it is not among the valid ones and not already in the list.
        // With open cells (1,1), (2,1), (2,1) and valid cell (1,1), the result is (2,1) once.
        if (std::none_of(info->validGrids.begin(), info->validGrids.end(), same) &&
            std::none_of(covered.begin(), covered.end(), same))
          covered.push_back(g);
      }
    }
    map->RefreshFlag(covered);
  };
  // The notification poll's answer also checks pending payments and, quietly, the version.
  BubbleHooks::Get().checkOrders = [] { RIDIRHelp::Instance().CheckOrder(); };
  BubbleHooks::Get().checkVersion = [] { app::GameVersionManager::Instance().CheckVersion({}, true); };
  InstallProduction();
  InstallFlowerShop();
  InstallLittleShop();
  InstallRechargePanel();
  InstallCollections();
  // The collection button's red dot follows the completable items, the handbook's the flowers
  // the new-flower window listed since the handbook was last closed.
  mainScreen.collectorHint = [] {
    CollectorProxy& collector = CollectorProxy::Instance();
    // Has to come before the flag is read, since the hint is asked for at moments when the proxy
    // may not have processed its latest data.
    collector.ProcessingData();
    return collector.IsShowCollectorRed;
  };
  mainScreen.handbookHint = [] { return HandbookProxy::Instance().IsShowRed(); };
  // The account-link button: hidden on a linked account or when the player chose to hide it; its
  // dot shows from a fresh login until the link window opens. The link window's toggle re-checks it.
  mainScreen.accountBound = [] { return RIDIRHelp::Instance().IsBinding(SDKAccountType::Facebook); };
  mainScreen.bindingButtonDisabled = [] { return FacebookBindingPanel::DisableBingingButton(); };
  mainScreen.bindingHint = [] { return FacebookBindingPanel::ShowBindingHit; };
  // The link window does not know the main screen, so its toggle is passed on as a message that
  // makes the buttons check their visibility again.
  FacebookBindingPanel::CheckMainButtons = [] { Messenger::Broadcast(GameMainUIEvent::RefreshBtnsVisible); };
  mainScreen.migrationShown = [] { return ActivityProxy::Instance().IsShowMigrationCode(); };
  // The call on the left returns the panel's callback slot by reference, and the function is
  // stored in it. The panel can then report new flowers without knowing the handbook.
  TheNewFlowerPanel::AddFlowerToNewFlowerList() = [](int id) { HandbookProxy::Instance().AddFlowerToNewFlowerList(id); };
  InstallEvents();
  InstallFarm();
  InstallRankings();
  InstallMarket();
  InstallGuild();
  InstallQuests();
  InstallSocial();
  InstallSocialBars();
  InstallTutorial();
  InstallGachaParty();
  // What the tutorial's scenes and validators read of the rooms it does not link.
  TutorialScenes& scenes = TutorialScenes::Get();
  scenes.truck = []() -> engine::Object* {
    TrackCtrller* truck = TrackProxy::Instance().truck.get();
    return truck ? &truck->object() : nullptr;
  };
  // Without a truck this returns null and `done` is not called, so the caller must go on by itself
  // when it gets null.
  scenes.playTruckEntrance = [](std::function<void()> done) -> engine::Object* {
    TrackCtrller* truck = TrackProxy::Instance().truck.get();
    return truck ? truck->PlayEntranceAnimation(std::move(done)) : nullptr;
  };
  scenes.train = [](int trainType) -> engine::Object* {
    TrainCtrller* train = TrainCtrllerProxy::GetTrain(trainType);
    return train ? &train->object() : nullptr;
  };
  scenes.playTrainEntrance = [](int trainType, std::function<void()> done) {
    TrainCtrllerProxy::PlayTrainEntranceAnimation(trainType, std::move(done));
  };
  // One entry for each carriage, in the list's order, with a null carriage counted as not
  // complete: complete, null, incomplete gives true, false, false. Without a train order the list
  // is empty.
  scenes.trainCarriages = [] {
    std::vector<bool> complete;
    TrainOrderPtr orders = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(16020002, true);
    if (orders && orders->carbinInfo)
      for (const auto& c : *orders->carbinInfo) complete.push_back(c && c->isComplete());
    return complete;
  };
  scenes.robotId = [] { return static_cast<int>(FriendProxy::Instance().RobotFriendUID()); };
  scenes.logTutorialComplete = [] { VNEventsLogger::LogTutorialComplete(); };
  scenes.gachaCarCheck = [] { GachaCarProxy::Instance().CheckGuidance(); };
  scenes.ripenAll = [] { return Farm::FreeSpeedUpAll(); };
  scenes.ownershipLimit = [](int id) { return ItemProxy::Automatic().GetRealTimeOwnLimit(id); };
  scenes.itemCount = [](int id) { return ItemProxy::Automatic().GetItemCount(id); };
  // Builds the purchase by hand and asks the shopper manager to carry it out at once. `done`
  // travels inside the sale as its buy callback. The result tells whether a shopper was obtained,
  // not whether the purchase is finished.
  scenes.fakeShopper = [](Grid cell, int standDefId, int flowerDefId, std::function<void()> done) {
    FlowerReadyBuyData sale;
    sale.flowerStandDefId = standDefId;
    sale.grid = cell;
    sale.selItemDefId = flowerDefId;
    sale.buyCallback = std::move(done);
    return NPCManager2::Instance()->ForceNPCQuickBuy(sale, Grid(46, 74), true, true, false) != nullptr;
  };
  // Keeps two cases apart: -1 means the building is not found in the town, 0 that it stands there
  // but has no depot or an empty one. The depot type is the id without its last four digits, so
  // 12340007 gives 1234.
  scenes.depotItemCount = [](int buildingDefId) {
    if (!BeginnerGuidance::FindThingCtrller(buildingDefId)) return -1;
    DepotInfo* depot = DepotProxy::Instance().GetDepotByDepotType(buildingDefId / 10000);
    return depot ? depot->itemsAmount() : 0;
  };
  // There is one slot, so a new listener replaces the previous one and an empty function removes
  // it.
  scenes.setStallRefreshListener = [](std::function<void()> f) { TradingSystemShopUI::OnUIRefreshed = std::move(f); };
  scenes.stallAdAvailable = [] { return TradingSystemShopUI::OpenAdBtnAvailable(); };
  scenes.partnerEnter = [](std::vector<Grid> path, std::function<void()> done) {
    // While a partner is already under way the request is refused, and `path` and `done` are
    // dropped without a call.
    if (FlowerLittleShopHireNPC::started()) return false;
    FlowerLittleShopHireNPC::ForceNPCEnterTown(std::move(path), std::move(done));
    // Asked again after the request, because the entry call itself gives no result here; true
    // means that the partner has really started.
    return FlowerLittleShopHireNPC::started();
  };
  scenes.partner = []() -> engine::Object* {
    FlowerLittleShopHireNPC* npc = FlowerLittleShopHireNPC::Npc();
    return npc ? &npc->object() : nullptr;
  };
  scenes.hasEmptyFlowerStand = [] {
    MapCtrller* map = MapCtrller::I;
    if (!map) return false;
    // Things without a transform, and those that carry no flower stand controller, are passed
    // over.
    for (ThingOnMap* t : map->All())
      if (auto* stand = t->Trans.get() ? t->Trans.get()->GetComponent<FlowerStandController>() : nullptr)
        if (stand->object().activeInHierarchy() &&
            stand->__GetCurrentState() == FlowerStandController::FlowerStandState::Idle)
          return true;
    return false;
  };
  StoryMissionPanel::jump = [](int guideId, int itemId) {
    // Set before the jump, so that the jump already finds the flag when it runs.
    JumpCenter::Instance().scaleThingFactoryIcon = true;
    JumpCenter::Instance().GoGoGo(guideId, itemId);
  };
  // `done` is handed on to the generator instead of being called here, so the login flow continues
  // when the background reports that it is finished.
  LoginFlow::hooks().generateMap = [](LoginFlow::Done done) { GenerateTownBackground(std::move(done)); };
  LoginFlow::hooks().loadShoppers = [](LoginFlow::Done done) { NPCManager2::Instance()->LoadAllNPCPrefabAsync(std::move(done)); };
  WayLaidTransmitter::InstallAsFunnelPoster();
  RIDIRHelp::hooks().saveLog = [](const std::string& act, const std::string& tid, const std::string& item,
                                  const std::string& value) { StatisticsSaveLogReq::Send(act, tid, item, value); };

  // The module host announces the login window once it is ready; open the real one then. The
  // overlay is created with the first frame, when the UI root exists.
  auto seen = std::make_shared<int>(0);
  // Held by shared pointer, like the counter above, because the frame hook goes on using both
  // after InstallRoad has returned.
  auto overlayMade = std::make_shared<bool>(false);
  engine::App::Current().AddFrameHook([seen, overlayMade] {
    if (!*overlayMade) {
      *overlayMade = true;
      GlobalBubble::Create(MakeUiRoot());
    }
    // The count is a running total, so it is compared with the last one seen. If it goes from 0 to
    // 2 between two frames, the window opens once; a later return to login raises it again and
    // opens the window again, without repeating the effects' setup.
    int opened = engine::Notices::Count(app::GameFramework::kLoginOpenedNotice);
    if (opened > *seen) {
      // The launch has read its settings by now; the effects' services and managers need them.
      if (*seen == 0) InstallFxAfterLaunch();
      *seen = opened;
      LoginFlow::OpenLoginWindow();
    }
  });
}

namespace {
// "at login", or "in the game as user N, level L, town "T"".
std::string SessionState() {
  // Existence is tested first, so that merely printing the state does not call Instance() on a
  // manager that is not there.
  const GameInitAck* shown = DataManager::Exists() ? DataManager::Instance()->current() : nullptr;
  // Both are needed: the login flag, and a loaded payload for the fields read below.
  if (!DataManager::IsGameLoggedIn || !shown) return "at login";
  const auto& user = UserDataManager::Instance().user;
  // The own town shows the local profile's name (a rename applies at once); a visited town its payload's.
  const bool own = shown->profile && shown->profile->userId == AppData::USER_ID;
  // The two sources differ in form: the payload's town name goes through WipeQuotationMark first,
  // the profile's name is used as it is.
  const std::string town = own ? UserDataManager::Instance().personalInfo.nickName : StringX::WipeQuotationMark(shown->townName);
  // The level is shown as 0 while the user record is still missing.
  std::string state = "in the game as user " + std::to_string(AppData::USER_ID) + ", level " +
                      std::to_string(user ? user->level : 0);
  // A visited town names its owner before the town.
  if (DataManager::Mode() == GameMode::Other) {
    const auto& owner = UserDataManager::Neighbor().user;
    state += ", visiting user " + std::to_string(owner ? owner->userId : 0) + " of level " +
             std::to_string(owner ? owner->level : 0);
  } else if (DataManager::Instance()->visitPending()) {
    // Reached only outside a visit, so a pending visit is named while the player's previous town
    // is still the one shown.
    state += ", on the way to a visit";
  }
  // A visit reads, for example: in the game as user 7, level 3, visiting user 9 of level 5, town
  // "Elm". Scripts compare this text exactly, so a change of wording breaks their `session`
  // checks.
  return state + ", town \"" + town + "\"";
}
}  // namespace

// The frame number is added here and not in SessionState, because it changes constantly and would
// make the comparison in `session STATE` fail.
std::string SessionLine() {
  return "session: " + SessionState() + " (frame " + std::to_string(engine::Time::frameCount()) + ")";
}

namespace {
// The event names `until` waits for: the notices the launch and the overlay publish, the feature
// events (each goes out through the messenger, which publishes it), and any other messenger event
// something listens to or that was already published.
bool IsPublishedEvent(const std::string& name) {
  // Built on the first call and kept for the rest of the run, so the later checks are plain
  // lookups.
  static const std::set<std::string> kNames = [] {
    std::set<std::string> names{app::GameFramework::kLoginOpenedNotice, "GlobalBubble.ShowDialog",
                                DataManager::Event_User_Initial};
    for (const EventMemberList* list :
         {&DepotEvent::Members(), &OrderEvent::Members(), &BuildingWorkmenEvent::Members(), &BuyMaterialEvent::Members(),
          &TrainOrderEvent::Members(), &MapEvent::Members(), &GameEnterEvent::Members(), &MailEvent::Members(),
          &MsgBoardEvent::Members(), &ConfirmEvent::Members(), &RankBuildingEvent::Members(), &SignInEvent::Members(),
          &LikeEvent::Members(), &CocMissionEvent::Members(), &AchievementEvent::Members(), &MineEvent::Members(),
          &RechargePanelEvent::Members(), &GachaEvent::Members(), &PartyEvent::Members(), &StoryEvent::Members(),
          &TradingSystemEvent::Members(),
          &RankJournalEvent::Members(),
          &FlowerLittleShopEvent::Members(),
          &GuideEvent::Members(),
          &COCEvent::Members()})
      for (const EventMember& m : *list) names.insert(m.value);
    names.insert(FriendEvent::AddFriend);
    return names;
  }();
  static const char* const kPrefixes[] = {"Launch.", "Funnel."};
  if (kNames.count(name) || name == "Map.TownReady" || name == NPCTalkUI::kShownNotice) return true;
  if (name.rfind("FlowerLittleShopHireNPC.", 0) == 0 || name == "FlowerLittleShop.Refreshed") return true;
  // The prefix alone is not a name: "Launch." is refused, while "Launch." followed by at least one
  // character is accepted, whether or not such an event exists.
  for (const char* p : kPrefixes)
    if (name.rfind(p, 0) == 0 && name.size() > std::string_view(p).size()) return true;
  // The last resort depends on the moment: a name refused now can be accepted later, once
  // something listens to it or it has been published.
  return Messenger::HasEvent(name) || engine::Notices::Count(name) > 0;
}
}  // namespace

void RegisterRoadCommands(engine::console::Console& console) {
  engine::sdk::RegisterConsoleCommands(console);
  RegisterMapCommands(console);
  RegisterBuildingCommands(console);
  RegisterShopCommands(console);
  RegisterFlowerShopCommands(console);
  RegisterCollectionCommands(console);
  RegisterLittleShopCommands(console);
  RegisterFarmCommands(console);
  RegisterRankingsCommands(console);
  RegisterMarketCommands(console);
  RegisterEventsCommands(console);
  RegisterQuestsCommands(console);
  RegisterHudCommands(console);
  RegisterSocialCommands(console);
  RegisterTutorialCommands(console);
  RegisterRankJournalCommands(console);
  RegisterGachaPartyCommands(console);
  // Gives the console the name check above, so that a mistyped event can be told from one that is
  // still to come.
  console.SetEventCheck(IsPublishedEvent);
  // Scripts that end or restart the program wait here until the server has answered everything.
  console.Register("settle",
                   "settle [SECONDS] — runs frames until no request waits to be sent or for its answer (default 60 s)",
                   [](const engine::console::Args& a) {
                     double limit = 60;
                     if (a.size() > 2 || (a.size() == 2 && !engine::console::ParseNumber(a[1], limit)))
                       return engine::console::Result::Fail("usage: settle [SECONDS]");
                     // Fixed when the command starts and measured in real time, so the limit does
                     // not stretch or shrink with fast mode's simulated clock.
                     const double deadline = engine::Time::realtimeSinceStartupAsDouble() + limit;
                     engine::console::Result r;
                     // Despite its name, this turns true when the wait is over: there is no queue
                     // manager at all, or nothing is queued and no request is current. Both parts
                     // are needed, since a request that was sent has left the queue but may lack
                     // its answer.
                     r.pending = [] {
                       if (!RequestQueueManager::Exists()) return true;
                       auto* q = RequestQueueManager::Instance();
                       return q->allRequests().empty() && !q->current();
                     };
                     // An empty text means there is still time; a text ends the wait as a failure
                     // with that reason. The deadline is captured by value because the command's
                     // own frame is gone by then.
                     r.timedOut = [deadline, limit] {
                       if (engine::Time::realtimeSinceStartupAsDouble() < deadline) return std::string();
                       return "settle: requests still unanswered after " + std::to_string(static_cast<int>(limit)) + " s";
                     };
                     return r;
                   });
  console.Register("visit",
                   "visit USERID [TRIGGER] [refused] — visits that player's town as a visit button does (TRIGGER 0 "
                   "console, 1 friends, 2 guild, 3 market, 4 rankings, 5 rank journal; default 0); `until Map.TownReady` "
                   "waits for it; a trailing `refused` expects the visit to be refused at once (the own town)",
                   [](engine::console::Args a) {
                     using engine::console::Result;
                     // Looked for only after a user id, so `visit refused` remains a usage error.
                     // The word is then removed, which is why the arguments are taken by value:
                     // `visit 5 refused` goes on as `visit 5` with the default trigger.
                     const bool expectRefused = a.size() > 2 && a.back() == "refused";
                     if (expectRefused) a.pop_back();
                     int id = 0, trigger = VisitInitReq::Trigger_GM;
                     // The size is tested before a[1] and a[2] are read, and the trigger's range
                     // last, when a given one has been parsed.
                     if (a.size() < 2 || a.size() > 3 || !engine::console::ParseInt(a[1], id) ||
                         (a.size() == 3 && !engine::console::ParseInt(a[2], trigger)) ||
                         trigger < VisitInitReq::Trigger_GM || trigger > VisitInitReq::Trigger_DB)
                       return Result::Fail("usage: visit USERID [TRIGGER 0-5]");
                     // Existence comes first, since the later parts and the code below call
                     // Instance().
                     if (!DataManager::Exists() || !DataManager::IsGameLoggedIn || !DataManager::Instance()->current())
                       return Result::Fail("visit: not in the game");
                     if (id == DataManager::Instance()->ownUserId()) {
                       // EnterVisit does nothing for the own town: no loading screen, no request.
                       DataManager::Instance()->EnterVisit(id, trigger);
                       const std::string why = "visit: user " + a[1] + " is the player's own town";
                       // The same refusal is a success or a failure depending on whether the
                       // script expected it.
                       return expectRefused ? Result::Ok(why + " (refused, as expected)") : Result::Fail(why);
                     }
                     // Checked before the visit is started, so a wrong expectation fails without
                     // leaving the current town.
                     if (expectRefused) return Result::Fail("visit: user " + a[1] + " is not refused at once");
                     DataManager::Instance()->EnterVisit(id, trigger);
                     // Reports that the visit was asked for, not that the town is shown; a script
                     // still has to wait for the town.
                     return Result::Ok("visit: asked for the town of user " + std::to_string(id) + " (trigger " +
                                       std::to_string(trigger) + ")");
                   });
  // The pool's size kept by `loaders mark`, for `loaders unchanged`.
  auto markedLoaders = std::make_shared<int>(-1);
  // The mark starts at -1, meaning that nothing was kept yet, and lives as long as this handler,
  // so one mark serves later `unchanged` checks until the next `mark`.
  console.Register("loaders",
                   "loaders [list | mark | unchanged | queued N] — prints how many shared loaders are pooled and how "
                   "many were released and wait for the disposal pass (`list`: each pooled one); `mark` keeps the "
                   "pooled count, `unchanged` fails unless it is the kept one, `queued N` unless N wait",
                   [markedLoaders](const engine::console::Args& a) {
                     using engine::console::Result;
                     using KavelEngine::KAbstractResourceLoader;
                     // Both counts are taken before the subcommand is looked at, so the printed
                     // text and the comparison below use the same numbers.
                     const int pooled = KAbstractResourceLoader::PooledCount();
                     const int queued = KAbstractResourceLoader::QueuedCount();
                     std::string said = "loaders: " + std::to_string(pooled) + " pooled, " + std::to_string(queued) +
                                        " waiting for the disposal pass";
                     const std::string usage = "usage: loaders [list | mark | unchanged | queued N]";
                     int n = 0;
                     if (a.size() == 1) return Result::Ok(said);
                     if (a.size() == 2 && a[1] == "list") {
                       for (const std::string& l : KAbstractResourceLoader::PooledList()) said += "\n  " + l;
                       return Result::Ok(said);
                     }
                     if (a.size() == 2 && a[1] == "mark") {
                       *markedLoaders = pooled;
                       return Result::Ok(said + " (kept)");
                     }
                     if (a.size() == 2 && a[1] == "unchanged") {
                       // Without this check a forgotten `mark` would show up as a misleading "not
                       // the -1 kept".
                       if (*markedLoaders < 0) return Result::Fail("loaders: nothing kept by `loaders mark`");
                       if (pooled != *markedLoaders)
                         return Result::Fail(said + ", not the " + std::to_string(*markedLoaders) + " kept");
                       return Result::Ok(said + " (as kept)");
                     }
                     if (a.size() == 3 && a[1] == "queued" && engine::console::ParseInt(a[2], n)) {
                       // With 3 loaders waiting, `loaders queued 3` succeeds and `loaders queued
                       // 0` fails, printing the actual counts.
                       if (queued != n) return Result::Fail(said + ", not " + a[2] + " waiting");
                       return Result::Ok(said);
                     }
                     return Result::Fail(usage);
                   });
  console.Register("relogin",
                   "relogin — the session ends as an expired login's does: back to the login window, which logs "
                   "in again and loads what the server kept",
                   [](const engine::console::Args& a) {
                     using engine::console::Result;
                     if (a.size() != 1) return Result::Fail("usage: relogin");
                     // There has to be an entered game to leave; at the login window the command
                     // fails instead of ending a session that does not exist.
                     if (!DataManager::Exists() || !DataManager::IsGameLoggedIn)
                       return Result::Fail("relogin: not in the game");
                     DataManager::Instance()->ReturnBackToLogin("", "", false);
                     return Result::Ok(std::string("relogin: back to login"));
                   });
  console.Register("session",
                   "session [STATE] — prints whether the game is entered, as whom, and the frame; with STATE "
                   "(e.g. in the game as user 1, level 1, town \\\"Bellmeadow\\\") fails unless that is the session",
                   [](const engine::console::Args& a) {
                     // Without a state to compare, the command cannot fail and just prints the
                     // line.
                     if (a.size() < 2) return engine::console::Result::Ok(SessionLine());
                     const std::string wanted = engine::console::RestOf(a, 1), state = SessionState();
                     // The comparison is exact and covers the whole state: `session at login`
                     // passes at the login window, while a part such as `session in the game`
                     // fails even in the game.
                     if (state != wanted) return engine::console::Result::Fail("session: " + state + ", not " + wanted);
                     return engine::console::Result::Ok(SessionLine());
                   });
}

}  // namespace bellmeadow
