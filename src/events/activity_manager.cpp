/*
 * Runs the sign-in gift and the level gift pack from config rows, switches, the player's level and
 * stored records. Init picks the sign-in row; OnGetGMDataSuccess then stores the switches and
 * starts both flows, each of which checks its event, places an NPC and starts a one-second timer.
 * The two Has checks also write the start and end times that timers and windows read later, so
 * they must run first. A level-up enters the same path and also queues the window. Expiry, or
 * buying the gift pack, removes the NPC and stops its timer.
 */
#include "src/events/activity_manager.h"

#include <memory>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/skeleton/skeleton_animation_player.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/core/date_time_extend.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/item_ids.h"
#include "src/data/user_data_manager.h"
#include "src/events/activity_npc.h"
#include "src/events/activity_proxy.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_geometry.h"
#include "src/map/simple_depth.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_game_eventConfig;
using Bellmeadow::Config::ConfigManager;

namespace {

std::int64_t ManagerNow() { return ServerTime::Instance().ServerSecond(); }
// Without a user the level counts as 0, which fails a trigger level of 1 or more.
int ManagerLevel() {
  const auto& user = UserDataManager::Instance().user;
  return user ? user->level : 0;
}
// Does nothing while the main window is closed. The gift pack timer repeats the call on its ticks,
// so a window opened later still gets the text.
void ShowOfferButton(bool shown, const std::string& text) {
  if (UIModule::Instance().IsOpen("GameMainUI"))
    UIModule::Instance().CallInterface("GameMainUI", "DisplayLevelGiftPackInfo", {shown, text});
}

}  // namespace

// Both times are cut to midnight first, so 23:59 to 00:01 of the next day counts as 1.
std::int64_t ActivityManager::DaysBetween(std::int64_t from, std::int64_t to) {
  const std::int64_t a = DateTimeExtend::Get0ClockTime(from, false).Ticks();
  const std::int64_t b = DateTimeExtend::Get0ClockTime(to, false).Ticks();
  // 86400 seconds of 10,000,000 ticks each make one day.
  return (b - a) / 864000000000LL;
}

// Clears rows, switches, the sign-in record, NPCs and timers before reading anything, so a
// repeated call starts afresh. The gift pack row stays empty here; HasLevelGiftPackActivity picks
// it.
void ActivityManager::Init() {
  signConfig.reset();
  gmData.reset();
  signData.reset();
  lgpConfig.reset();
  Clear();
  if (signTimer) signTimer->Stop();
  if (lgpTimer) lgpTimer->Stop();
  signTimer = lgpTimer = nullptr;
  ShowOfferButton(false, "");
  // Returning here leaves signConfig empty, which keeps the sign-in request and check off.
  if (!DataManager::Available() && DataManager::Mode() == GameMode::Other) return Dispose();
  if (auto* cm = ConfigManager::Instance())
    if (const auto* row = cm->Find<Bm_game_eventConfig>([](const auto& r) { return r.type == 1; })) signConfig = *row;
}

// Removes NPCs and timers but keeps the rows and records.
void ActivityManager::Dispose() {
  DeleteNPC(GEType::Sign);
  DeleteNPC(GEType::LevelGiftPack);
  if (signTimer) signTimer->Stop();
  if (lgpTimer) lgpTimer->Stop();
  signTimer = lgpTimer = nullptr;
}

void ActivityManager::Clear() {
  // The object may already be gone, so each reference is checked before its object is destroyed.
  for (auto& [type, npc] : _npcs)
    if (ActivityNPC* n = npc.get()) engine::Destroy(&n->object());
  _npcs.clear();
}

// An answer that is no object leaves gmData empty, so both events count as switched off and
// neither flow starts.
void ActivityManager::OnGetGMDataSuccess(const engine::json::Json& answer) {
  gmData.reset();
  if (!answer.is_object()) return;
  std::map<std::string, ActivityVoGM> map;
  for (auto it = answer.begin(); it != answer.end(); ++it) {
    ActivityVoGM gm;
    // A switch that is no record is left out; it switches nothing on.
    if (engine::json::FromJson(it.value(), gm)) map[it.key()] = gm;
    else engine::Log::Warning("ActivityManager: switch " + it.key() + " is not a switch record");
  }
  // Must be set before the two calls below: the gift pack flow checks its switch at once.
  gmData = std::move(map);
  RequestSignData();
  RequestLevelGiftPackData();
}

// A missing map, a missing id and status 0 all mean off. Keys are decimal text, so index 12 is
// looked up as "12".
bool ActivityManager::SwitchedOn(int indexId) const {
  if (!gmData) return false;
  auto it = gmData->find(std::to_string(indexId));
  return it != gmData->end() && it->second.status != 0;
}

void ActivityManager::RequestSignData() {
  if (!signConfig || ManagerLevel() < signConfig->triggerLv) return;
  auto req = MakeRequest<Request>("activity.getLoginInfo",
                                  engine::json::Json::array({AppData::USER_ID, signConfig->indexId, ManagerNow()}));
  req->SetImmediate(true);
  // Goes through Instance() instead of capturing `this`. An answer that does not hold JSON is
  // ignored.
  req->Do([](const std::any& ack) {
    if (const auto* j = std::any_cast<engine::json::Json>(&ack)) ActivityManager::Instance().OnGetSignData(*j);
  }, nullptr);
}

void ActivityManager::OnGetSignData(const engine::json::Json& answer) {
  ActivitySignVo vo;
  if (!answer.is_object() || !engine::json::FromJson(answer, vo)) return;
  // Stored before the check below, because HasSignActivity takes the end time from its
  // lastLoginTime. A negative time keeps the record but places no NPC.
  signData = vo;
  if (signData->lastLoginTime < 0 || !HasSignActivity() || !signConfig) return;
  if (ActivityNPC* npc = CreateNPC(*signConfig, signExpTime)) npc->SetBubbleState(SignHasBubble());
  StartSignTimer();
}

void ActivityManager::RequestLevelGiftPackData() {
  // The list is tested first because HasLevelGiftPackActivity may add a record to it.
  if (!ActivityProxy::Instance().hasActivityList() || !HasLevelGiftPackActivity() || !lgpConfig) return;
  if (ActivityNPC* npc = CreateNPC(*lgpConfig, lgpExpTime)) npc->SetBubbleState(true);
  StartLgpTimer();
}

// Also sets signExpTime and signActivatedTime for its callers. A recorded time of 1000000 gives
// the end 1604800, and from that second on the answer is false.
bool ActivityManager::HasSignActivity() {
  if (!signConfig || ManagerLevel() < signConfig->triggerLv || !SwitchedOn(signConfig->indexId)) return false;
  const std::int64_t now = ManagerNow();
  if (signData && signData->lastLoginTime > 0) {
    signExpTime = signData->lastLoginTime + kSignSeconds;
    if (now >= signExpTime) return false;
    signActivatedTime = signData->lastLoginTime;
    return true;
  }
  // Without a recorded time the seven days are counted from the moment of the call.
  signExpTime = now + kSignSeconds;
  signActivatedTime = now;
  return true;
}

// Picks the row anew on each call, and the last one in table order whose trigger level is reached
// wins. With rows for levels 5, 10 and 15 in that order, level 12 gets the row for 10.
bool ActivityManager::HasLevelGiftPackActivity() {
  lgpConfig.reset();
  if (auto* cm = ConfigManager::Instance())
    if (auto rows = cm->FindTable<Bm_game_eventConfig>())
      for (const auto& r : *rows)
        if (r.type == 2 && r.triggerLv <= ManagerLevel()) lgpConfig = r;
  if (!lgpConfig || !SwitchedOn(lgpConfig->indexId)) return false;
  const std::int64_t now = ManagerNow();
  auto& records = ActivityProxy::Instance().activityList();
  const std::string key = std::to_string(lgpConfig->indexId);
  // An existing record decides alone: a count other than 0, as set by a purchase, or a reached end
  // time closes the offer.
  if (auto it = records.find(key); it != records.end() && it->second) {
    if (it->second->count != 0 || now >= it->second->expireTime) return false;
    lgpExpTime = it->second->expireTime;
    return true;
  }
  // Without a record the offer starts only at exactly the trigger level. The end time one second
  // back makes a running timer close the offer at its next tick.
  if (ManagerLevel() != lgpConfig->triggerLv) {
    lgpExpTime = now - 1;
    return false;
  }
  // The record fixes the end time, so later calls do not start the duration anew. With now at 5000
  // and a duration of 3600 the end stays 8600.
  lgpExpTime = now + lgpConfig->duration;
  auto record = std::make_shared<ActivityVoLP>();
  record->userId = AppData::USER_ID;
  record->activityId = lgpConfig->indexId;
  record->expireTime = static_cast<std::int32_t>(lgpExpTime);
  record->eventId = lgpConfig->eventId;
  records[key] = record;
  return true;
}

// The signed days are the values of the map, not its keys, so the values are searched.
bool ActivityManager::IsSigned(int day) const {
  if (!signData || !signData->rewardDays) return false;
  for (const auto& [order, d] : *signData->rewardDays)
    if (d == day) return true;
  return false;
}

// With `day` 3 and two entries a sign-in is still open; with three it is not.
bool ActivityManager::CanSignin() const {
  return signData && signData->rewardDays && static_cast<int>(signData->rewardDays->size()) < signData->day;
}

// Notes the signed day locally. Without sign-in data a new record is made whose start is now,
// which HasSignActivity then uses for the end time.
void ActivityManager::FinishSignOneDay(int day) {
  if (!signData) {
    ActivitySignVo vo;
    vo.day = day;
    vo.lastLoginTime = static_cast<std::int32_t>(ManagerNow());
    vo.rewardDays = std::map<std::string, std::int32_t>{{"0", day}};
    signData = vo;
    return;
  }
  if (!signData->rewardDays) signData->rewardDays = std::map<std::string, std::int32_t>{{"0", day}};
  else (*signData->rewardDays)[std::to_string(signData->rewardDays->size())] = day;
}

// The day of activation is day 1. Activated on Monday, the count on Wednesday is 3, and the bubble
// shows if any of days 1 to 3 is unsigned, so missed days count too.
bool ActivityManager::SignHasBubble() const {
  const std::int64_t n = DaysBetween(signActivatedTime, ManagerNow()) + 1;
  for (int d = 1; d <= n && d <= SignDayCount; ++d)
    if (!IsSigned(d)) return true;
  return false;
}

void ActivityManager::StartSignTimer() {
  // A timer still running is stopped first, or two would tick side by side.
  if (signTimer) signTimer->Stop();
  signTimer = Timer::Create(1, [](Timer&) { ActivityManager::Instance().onSignTimer(); }, true, false);
}

void ActivityManager::StartLgpTimer() {
  if (lgpTimer) lgpTimer->Stop();
  lgpTimer = Timer::Create(1, [](Timer&) { ActivityManager::Instance().onlgpTimer(); }, true, false);
}

// Once the end time has passed, the NPC, the open window and the timer go together. Until then the
// bubble is worked out anew, so a sign-in or a new day shows at the next tick.
void ActivityManager::onSignTimer() {
  if (signExpTime < ManagerNow()) {
    DeleteNPC(GEType::Sign);
    if (UIModule::Instance().IsOpen("ActivitySignPanel")) UIModule::Instance().CloseWindow("ActivitySignPanel");
    if (signTimer) signTimer->Stop();
    signTimer = nullptr;
    return;
  }
  if (ActivityNPC* npc = GetNPC(GEType::Sign)) npc->SetBubbleState(SignHasBubble());
}

// Closes the offer when less than one second is left, otherwise refreshes the bubble and the
// countdown.
void ActivityManager::onlgpTimer() {
  const std::int64_t remaining = lgpExpTime - ManagerNow();
  if (remaining < 1) {
    DeleteNPC(GEType::LevelGiftPack);
    if (UIModule::Instance().IsOpen("ActivityLevelGiftPackPanel")) UIModule::Instance().CloseWindow("ActivityLevelGiftPackPanel");
    ShowOfferButton(false, "");
    if (lgpTimer) lgpTimer->Stop();
    lgpTimer = nullptr;
    return;
  }
  if (ActivityNPC* npc = GetNPC(GEType::LevelGiftPack)) npc->SetBubbleState(true);
  // Seconds are cut off: 7384 remaining reads "2h 3min", and the last minute reads "0h 0min".
  ShowOfferButton(true, std::to_string(remaining / 3600) + "h " + std::to_string(remaining % 3600 / 60) + "min");
}

// Windows are queued only when the new level equals the trigger level, so later level-ups leave a
// running event's NPC and timer as they are.
void ActivityManager::OnUserLevelUp() {
  const int level = ManagerLevel();
  // The check comes first because it sets the times passed to the window and the timer.
  if (HasSignActivity() && signConfig && level == signConfig->triggerLv) {
    PopupProxy::Instance().AddPopUpPanel("ActivitySignPanel", static_cast<int>(PopupPriority::SevenDayPopup),
                                         {*signConfig, static_cast<int>(signActivatedTime)});
    // The new NPC's bubble starts hidden and is set by the timer's tick.
    CreateNPC(*signConfig, signExpTime);
    StartSignTimer();
  }
  if (HasLevelGiftPackActivity() && lgpConfig && level == lgpConfig->triggerLv) {
    PopupProxy::Instance().AddPopUpPanel("ActivityLevelGiftPackPanel", static_cast<int>(PopupPriority::LevelUpSevenDayPopup),
                                         {*lgpConfig, static_cast<int>(lgpExpTime)});
    CreateNPC(*lgpConfig, lgpExpTime);
    StartLgpTimer();
  }
  ActivityProxy& proxy = ActivityProxy::Instance();
  if (proxy.FindRechargeRewardActivityLevelOpen(level)) proxy.parseRechargeRewardData();
}

// The sign-in window receives its start time, the gift pack window its end time. Without a chosen
// row nothing opens.
void ActivityManager::OpenActivityPanel(GEType type) {
  if (type == GEType::LevelGiftPack && lgpConfig)
    UIModule::Instance().GetWindow("ActivityLevelGiftPackPanel").SetPanelMode(PanelMode::PopUp, true, true).Open(
        {*lgpConfig, static_cast<int>(lgpExpTime)});
  else if (type == GEType::Sign && signConfig)
    UIModule::Instance().GetWindow("ActivitySignPanel").SetPanelMode(PanelMode::PopUp, true, true).Open(
        {*signConfig, static_cast<int>(signActivatedTime)});
}

// Ends the offer at once instead of waiting for the timer. The count of 1 makes
// HasLevelGiftPackActivity answer false from then on; if no record exists, one is made to carry
// it.
void ActivityManager::BuyLevelGiftPackSuccess() {
  if (!lgpConfig) return;
  auto& records = ActivityProxy::Instance().activityList();
  const std::string key = std::to_string(lgpConfig->indexId);
  if (auto it = records.find(key); it != records.end() && it->second) {
    it->second->count = 1;
  } else {
    auto record = std::make_shared<ActivityVoLP>();
    record->userId = AppData::USER_ID;
    record->activityId = lgpConfig->indexId;
    record->count = 1;
    record->expireTime = static_cast<std::int32_t>(lgpExpTime);
    record->eventId = lgpConfig->eventId;
    records[key] = record;
  }
  DeleteNPC(GEType::LevelGiftPack);
  ShowOfferButton(false, "");
  if (lgpTimer) lgpTimer->Stop();
  lgpTimer = nullptr;
}

// Null both when no NPC was placed and when its object is gone.
ActivityNPC* ActivityManager::GetNPC(GEType type) const {
  auto it = _npcs.find(type);
  return it == _npcs.end() ? nullptr : it->second.get();
}

std::string ActivityManager::GetNPCResourceId(GEType type) {
  if (type == GEType::Sign) return ID::NPCResourceId(99010019);
  if (type == GEType::LevelGiftPack) return ID::NPCResourceId(99010018);
  return "";
}

// Replaces the NPC of the same type. The old one goes first, so a failure leaves none. Returns
// null without a map, with fewer than two position numbers, or when the prefab cannot be loaded or
// instantiated, so check the result before use.
ActivityNPC* ActivityManager::CreateNPC(const EventRow& row, std::int64_t) {
  const GEType type = static_cast<GEType>(row.type);
  DeleteNPC(type);
  MapCtrller* map = MapCtrller::I;
  if (!map || row.npcPositions.size() < 2) return nullptr;
  auto loaded = UIAssets::LoadNow("Thing/" + GetNPCResourceId(type) + ".prefab" + UIAssets::BundleExt());
  if (!loaded) {
    engine::Log::Warning("ActivityManager: no NPC: " + loaded.error());
    return nullptr;
  }
  engine::Object* layer = map->object().Find("layer_Building");
  auto made = engine::assets::Instantiate(**loaded, layer ? layer : &map->object(),
                                          UiComponentRegistry(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Warning("ActivityManager: no NPC: " + made.error());
    return nullptr;
  }
  engine::Object* o = *made;
  o->SetName("activity npc " + std::to_string(row.indexId));
  const Grid cell{row.npcPositions[0], row.npcPositions[1]};
  const engine::Vec2 w = MapMath::Grid2WorldPosition(cell);
  // Only x and y come from the cell; z keeps the prefab's value.
  o->transform().SetLocalPosition({w.x, w.y, o->transform().localPosition().z});
  if (auto* player = o->GetComponentInChildren<engine::skeleton::SkeletonAnimationPlayer>(true)) player->Play("idle1", 0);
  ActivityNPC* npc = o->GetComponent<ActivityNPC>();
  // Added only if the prefab does not bring the component itself.
  if (!npc) npc = o->AddComponent<ActivityNPC>();
  npc->type = type;
  npc->cell = cell;
  ConstructionManager::AddSimpleDepthSortableThing<SimpleDepthSortableThing>(o, cell.x, cell.y, 1, 1, false, true,
                                                                             SortableThingPriority::Normal, false);
  _npcs[type] = engine::Ref<ActivityNPC>(npc);
  return npc;
}

// Does nothing when the type has no entry, so expiry, purchase and replacement can all call it.
void ActivityManager::DeleteNPC(GEType type) {
  auto it = _npcs.find(type);
  if (it == _npcs.end()) return;
  if (ActivityNPC* npc = it->second.get()) engine::Destroy(&npc->object());
  _npcs.erase(it);
}
