/*
 * Keeps the sorted tabs of the activities window and decides which exist and which carry a hint.
 * Init reads the login payload; the recharge, value pack and first-charge parsers each clear their
 * own type of tab and build it again from config tables, event records or hooks, so they can be
 * repeated. Parsing notices empties the list except for the sign-in tab, so it has to run before
 * the other parsers. ActivityManager reads and adds event records through activityList().
 */
#include "src/events/activity_proxy.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/string_x.h"
#include "src/data/entity_manager.h"
#include "src/data/user_data_manager.h"
#include "src/ui/ui_text.h"

using Bellmeadow::Config::Bm_game_daily_bonusConfig;
using Bellmeadow::Config::Bm_game_event_rechargeConfig;
using Bellmeadow::Config::Bm_game_eventConfig;
using Bellmeadow::Config::Bm_gameConfig;
using Bellmeadow::Config::ConfigManager;

namespace {

// The function-local static is built at first use, so it is ready even for code running during
// static initialization.
ActivityHooks& ActivityHookSlot() {
  static ActivityHooks h;
  return h;
}
// The initializer runs once at program start and registers a reset hook that empties the slot, so
// no callback outlives a reset.
const bool kActivityHooksHooked = [] {
  engine::AddResetHook([] { ActivityHookSlot() = ActivityHooks{}; });
  return true;
}();

// A hook that is not set counts as a "no".
bool AskHook(const std::function<bool()>& f) { return f && f(); }
std::int64_t Now() { return ServerTime::Instance().ServerSecond(); }
int OwnLevel() {
  const auto& user = UserDataManager::Instance().user;
  return user ? user->level : 0;
}

}  // namespace

ActivityHooks& ActivityHooks::Get() { return ActivityHookSlot(); }

bool SignInData::bCanSign() const { return EntityManager::Instance().Check(bonous, EntityParam{}); }

std::string ActivityData::IconPath() const {
  switch (Type) {
    case ActivityType::Signin: return "activity_icon2";
    case ActivityType::Notice: return "activity_icon1";
    case ActivityType::Activity: return "activity_icon3";
    case ActivityType::RechargeRewards: return "activity_qian";
    case ActivityType::ValuePack: return "value_pack";
    case ActivityType::FirstRechargePack: return "main_button_activity_2";
  }
  // Reached by types without a case above.
  return "activity_icon";
}

// Sorts by type number, then by Id; tabs equal in both keep their order. The Ids given by the
// parsers thus set the order within a type.
void ActivityProxy::Sort() {
  std::stable_sort(activies_.begin(), activies_.end(), [](const ActivityDataPtr& a, const ActivityDataPtr& b) {
    if (a->Type != b->Type) return static_cast<int>(a->Type) < static_cast<int>(b->Type);
    return a->Id < b->Id;
  });
}

void ActivityProxy::SetActivies(ActivityList list) {
  activies_ = std::move(list);
  // Nulls must go before the sort, whose comparison dereferences each tab.
  activies_.erase(std::remove(activies_.begin(), activies_.end(), nullptr), activies_.end());
  Sort();
  OnUpdate();
}

void ActivityProxy::NewOrClear() { activies_.clear(); }

// Event records, the value pack time, entry 116 and the unique code are taken only in mode Self,
// while the tabs are built in any mode.
void ActivityProxy::Init(const GameInitAck& ack) {
  if (mode() == GameMode::Self) {
    activityList_.clear();
    // Remembers that a list came at all, even an empty one; ActivityManager starts the gift pack
    // flow only then.
    hasActivityList_ = ack.activityList.is_object();
    if (hasActivityList_)
      for (auto it = ack.activityList.begin(); it != ack.activityList.end(); ++it) {
        auto record = std::make_shared<ActivityVoLP>();
        if (engine::json::FromJson(it.value(), *record)) activityList_[it.key()] = record;
        else engine::Log::Warning("ActivityProxy: activity record " + it.key() + " is not a record");
      }
    // The first entry with the right id and a numeric time wins. With none the time stays empty,
    // which IsValuePackExpire treats like a time already reached.
    valuePackExpire_.reset();
    if (ack.valuePackList.is_object())
      for (const auto& v : ack.valuePackList)
        if (v.is_object() && v.value("valuePackId", std::string()) == kValuePackId && v.contains("expireTime") &&
            v["expireTime"].is_number()) {
          valuePackExpire_ = v["expireTime"].get<std::int64_t>();
          break;
        }
    const Vo::ModuleProfileInfo* entry = nullptr;
    if (auto it = ack.profileInfoList.find("116"); it != ack.profileInfoList.end()) entry = &it->second;
    // A missing entry stays distinct from an empty text, because IsShowMigrationCode asks only
    // whether it exists.
    entry116_ = entry ? std::optional<std::string>(entry->info) : std::nullopt;
    uniqueCode_ = ack.uniqueCode;
  }
  // Comes before the other tabs are added, because it clears them from the list.
  parseNoticeData(ack.noticeList);
  std::optional<Vo::ActivitySigned> record;
  // Only the first member of the object is read. Without a usable record the sign-in tab is still
  // built, starting at day 1.
  if (ack.activitySignedInfo.is_object() && !ack.activitySignedInfo.empty()) {
    Vo::ActivitySigned r;
    if (engine::json::FromJson(ack.activitySignedInfo.begin().value(), r)) record = r;
    else engine::Log::Warning("ActivityProxy: the sign-in record is not a record");
  }
  if (ActivitySignInDataPtr signIn = BuildSignIn(record, Now())) {
    auto tab = std::make_shared<ActivityData>(ActivityType::Signin);
    tab->Id = 2;
    tab->Title = UIText::GetTextByConfigId("activity_signin");
    tab->PanelName = "Sign in";
    tab->Data = signIn;
    AddActivityData(tab);
  }
  parseRechargeRewardData();
  ParseValuePack();
  parseFirstChargePack();
}

// Rebuilds the tabs that depend on time, level or hooks; notices and sign-in stay as they are.
void ActivityProxy::OnUpdate() {
  parseRechargeRewardData();
  ParseValuePack();
  parseFirstChargePack();
}

void ActivityProxy::UpdateNoticeData(const engine::json::Json& noticeMap) {
  parseNoticeData(noticeMap);
  parseRechargeRewardData();
}

// Holds on to the sign-in tab while the list is cleared. An empty map therefore leaves just that
// tab and no notice hint.
void ActivityProxy::parseNoticeData(const engine::json::Json& noticeMap) {
  ActivityDataPtr signIn;
  for (const ActivityDataPtr& t : activies_)
    if (t->Type == ActivityType::Signin) signIn = t;
  activies_.clear();
  if (signIn) activies_.push_back(signIn);
  noticeHintState = false;
  if (!noticeMap.is_object() || noticeMap.empty()) return;
  std::vector<NoticePtr> notices;
  for (const auto& v : noticeMap) {
    auto n = std::make_shared<Vo::GmSaveNotice>();
    if (engine::json::FromJson(v, *n)) notices.push_back(n);
    else engine::Log::Warning("ActivityProxy: a notice is not a notice record");
  }
  // Two stable sorts, the minor key first: the latest start time leads, and among equal start
  // times the higher `sort` does. Swapping the two would swap the weight of the keys.
  std::stable_sort(notices.begin(), notices.end(), [](const NoticePtr& a, const NoticePtr& b) { return a->sort > b->sort; });
  std::stable_sort(notices.begin(), notices.end(),
                   [](const NoticePtr& a, const NoticePtr& b) { return a->startTime > b->startTime; });
  for (std::size_t i = 0; i < notices.size(); ++i) {
    auto tab = std::make_shared<ActivityData>(ActivityType::Notice);
    // The sorted position becomes the Id, so Sort keeps this order among the notices.
    tab->Id = static_cast<int>(i);
    tab->Title = UIText::GetTextByConfigId("activity_notice");
    tab->PanelName = "Notice";
    tab->Data = notices[i];
    AddActivityData(tab);
    noticeHintState = true;
  }
}

// Picks the block of kSignInDays rows that the signed count falls in and marks its signed days and
// today's. For blocks of 7 and a table of 30 rows, a count of 9 gives the rows 8 to 14, with 8 and
// 9 signed.
ActivitySignInDataPtr ActivityProxy::BuildSignIn(const std::optional<Vo::ActivitySigned>& record, std::int64_t now) {
  auto data = std::make_shared<ActivitySignInData>();
  auto* cm = ConfigManager::Instance();
  auto rows = cm ? cm->FindTable<Bm_game_daily_bonusConfig>() : nullptr;
  const int n = rows ? static_cast<int>(rows->size()) : 0;
  int start = 1, end = kSignInDays, b = 0;
  bool recent = false;
  data->totalSignedDays = record ? record->totalSignedCount : 0;
  // An empty table has no window to wrap; a count beyond it is read modulo the table.
  if (record && record->currSignedCount >= 1 && n > 0) {
    const int s = (record->currSignedCount / kSignInDays) * kSignInDays;
    start = (s + 1) % n;
    end = (s + kSignInDays) % n;
    // Row numbers count from 1, so a remainder of 0 stands for the last row: with 28 rows and a
    // count of 21 the block is 22 to 28.
    if (end == 0) end = n;
    b = record->currSignedCount % n;
    // Counts 86400 seconds from the signing, not up to midnight.
    recent = now - record->signedTime < 86400;
  }
  // Without the table only the total of signed days is filled in.
  if (!rows) return data;
  for (const Bm_game_daily_bonusConfig& row : *rows) {
    if (row.indexId < start || row.indexId > end) continue;
    auto day = std::make_shared<SignInData>(row);
    day->bSigned = row.indexId <= b;
    // Within a day of the last signing, today is the day just signed; after that it is the next.
    // With 9 signed that means 9, then 10.
    day->bToday = row.indexId == (recent ? b : b + 1);
    data->days.push_back(day);
  }
  // Puts the days in order of indexId whatever the order of the table.
  std::stable_sort(data->days.begin(), data->days.end(),
                   [](const SignInDataPtr& x, const SignInDataPtr& y) { return x->config.indexId < y->config.indexId; });
  return data;
}

// Sorting on each add keeps the list ordered for GetActivityData, which returns the first match. A
// null tab is ignored.
void ActivityProxy::AddActivityData(ActivityDataPtr tab) {
  if (!tab) return;
  activies_.push_back(std::move(tab));
  Sort();
}

void ActivityProxy::ClearActivity(ActivityType type) {
  activies_.erase(std::remove_if(activies_.begin(), activies_.end(), [type](const ActivityDataPtr& t) { return t->Type == type; }),
                  activies_.end());
}

// An id of -1 accepts any tab of the type, and the first in sort order is returned.
ActivityDataPtr ActivityProxy::GetActivityData(ActivityType type, int id) const {
  for (const ActivityDataPtr& t : activies_)
    if (t->Type == type && (id == -1 || t->Id == id)) return t;
  return nullptr;
}

// Collects the records of the recharge events open now. A level, start or end limit below 1 means
// no limit, and the start and end seconds themselves still count as open. The records are shared
// with the map, so changes to them are seen there too.
std::vector<ActivityVoLPPtr> ActivityProxy::EnumerateRechargeReward() {
  std::vector<ActivityVoLPPtr> out;
  auto* cm = ConfigManager::Instance();
  auto rows = cm ? cm->FindTable<Bm_game_eventConfig>() : nullptr;
  if (!rows) return out;
  std::map<std::string, ActivityVoLPPtr>& records = Instance().activityList_;
  for (const Bm_game_eventConfig& row : *rows) {
    if (row.type != RechargeRewardsType) continue;
    const std::int64_t now = Now();
    if (row.triggerLv >= 1 && OwnLevel() < row.triggerLv) continue;
    if (row.starting >= 1 && now < row.starting) continue;
    if (row.ending >= 1 && now > row.ending) continue;
    // The subscript inserts a null pointer for a new key, and the reference lets the block below
    // fill it in place, so no null reaches the result.
    ActivityVoLPPtr& record = records[std::to_string(row.indexId)];
    if (!record) {
      record = std::make_shared<ActivityVoLP>();
      record->activityId = row.indexId;
      record->extra = ActivityVoLP::ExtraExt{};
    }
    out.push_back(record);
  }
  return out;
}

// The level must equal the trigger level, so the answer is a row only on the level-up that opens
// the event, and null otherwise.
std::shared_ptr<const Bm_game_eventConfig> ActivityProxy::FindRechargeRewardActivityLevelOpen(int level) {
  auto* cm = ConfigManager::Instance();
  if (!cm) return nullptr;
  for (const ActivityVoLPPtr& record : EnumerateRechargeReward()) {
    auto row = cm->FindRow<Bm_game_eventConfig>([&](const Bm_game_eventConfig& r) { return r.indexId == record->activityId; });
    if (row && row->triggerLv == level) return row;
  }
  return nullptr;
}

void ActivityProxy::parseRechargeRewardData() {
  ClearActivity(ActivityType::RechargeRewards);
  auto* cm = ConfigManager::Instance();
  auto recharge = cm ? cm->FindTable<Bm_game_event_rechargeConfig>() : nullptr;
  // The Ids run on across all events, so the tabs keep the order in which they are built here.
  int counter = 10;
  // Without a ConfigManager the enumeration is empty, so `cm` is not dereferenced as null in the
  // loop.
  for (const ActivityVoLPPtr& record : EnumerateRechargeReward()) {
    auto row = cm->FindRow<Bm_game_eventConfig>([&](const Bm_game_eventConfig& r) { return r.indexId == record->activityId; });
    if (!row || !recharge) continue;
    for (const Bm_game_event_rechargeConfig& r : *recharge) {
      if (r.rechargeId != row->eventId) continue;
      auto tab = std::make_shared<ActivityData>(ActivityType::RechargeRewards);
      tab->Id = counter++;
      tab->UID = std::to_string(record->activityId);
      tab->PanelName = "RechargeRewards";
      tab->Title = UIText::GetTextByConfigId("activity_title_recharge");
      // The row pointer shares ownership of the whole table, so the row stays valid as long as the
      // tab holds it.
      tab->Data = RechargeRewardsTab{record, std::shared_ptr<const Bm_game_event_rechargeConfig>(recharge, &r)};
      // Needs Data and UID, so both are set before this call.
      UpdateHint(*tab);
      AddActivityData(tab);
    }
  }
}

// Splits the stored text at commas and drops empty pieces: "12,,15" gives "12" and "15".
std::vector<std::string> ActivityProxy::rechargeRewardFirstNotifyIds() {
  std::vector<std::string> ids;
  if (!engine::Prefs::HasKey(rechargeRewardFirstNotifyIdsKey)) return ids;
  const std::string text = engine::Prefs::GetString(rechargeRewardFirstNotifyIdsKey);
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further comma the end of the text is taken; `start` then passes the size and the
    // loop ends.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) ids.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return ids;
}

// The ids must be stored before the hints are refreshed, because UpdateHint reads them back from
// the prefs.
void ActivityProxy::setRechargeRewardFirstNotifyIds(const std::vector<std::string>& ids) {
  std::string text;
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + ids[i];
  engine::Prefs::SetString(rechargeRewardFirstNotifyIdsKey, text);
  engine::Prefs::Save();
  // Walks a copy of the list, since UpdateHint broadcasts and a listener may change activies_. The
  // copy holds the same tabs, so the hints still reach them.
  for (const ActivityDataPtr& t : ActivityList(activies_))
    if (t->Type == ActivityType::RechargeRewards) UpdateHint(*t);
}

// A recharge tab is hinted while more steps are reached than claimed, or else until its UID is
// among the stored ids. With steps 5, 10 and 20 and a total of 12, two are reached, so one claim
// still leaves a hint. The broadcast goes out for any type of tab, changed or not.
void ActivityProxy::UpdateHint(ActivityData& tab) {
  if (tab.Type == ActivityType::RechargeRewards) {
    if (const auto* data = std::any_cast<RechargeRewardsTab>(&tab.Data); data && data->record && data->row) {
      const double total = data->record->extra ? data->record->extra->totalPrice : 0;
      const auto reached = std::count_if(data->row->values.begin(), data->row->values.end(), [total](double v) { return v <= total; });
      const std::size_t claimed =
          data->record->extra && data->record->extra->rewards ? data->record->extra->rewards->size() : 0;
      if (reached >= 1 && claimed < static_cast<std::size_t>(reached)) {
        tab.IsHint = true;
      } else {
        const auto ids = rechargeRewardFirstNotifyIds();
        tab.IsHint = std::find(ids.begin(), ids.end(), tab.UID) == ids.end();
      }
    }
  }
  Messenger::Broadcast("SignInEvent::HintChanged");
}

// True when the pack is on sale and its stored time is missing or reached; ParseValuePack builds
// the tab only then.
bool ActivityProxy::IsValuePackExpire() const {
  if (!AskHook(ActivityHooks::Get().valuePackOnSale)) return false;
  // Read from Instance() and not from this object, as Init fills the time only in mode Self.
  const auto& expire = Instance().valuePackExpire_;
  if (!expire) return true;
  return Now() >= *expire;
}

void ActivityProxy::ParseValuePack() {
  // The old tab goes first, so it disappears when one of the conditions below fails.
  ClearActivity(ActivityType::ValuePack);
  if (!IsValuePackExpire()) return;
  const auto& rowHook = ActivityHooks::Get().valuePackRow;
  std::any row = rowHook ? rowHook() : std::any{};
  if (!row.has_value()) return;
  auto tab = std::make_shared<ActivityData>(ActivityType::ValuePack);
  tab->Id = 20;
  tab->UID = kValuePackId;
  tab->PanelName = "ValuePack";
  tab->Title = UIText::GetTextByConfigId("month_button_pack");
  tab->Data = ValuePackTab{std::move(row)};
  tab->IsHint = ValuePackHitState();
  AddActivityData(tab);
}

// Builds the tab only while the hook reports the pack as available, and it then carries a hint
// from the start.
void ActivityProxy::parseFirstChargePack() {
  ClearActivity(ActivityType::FirstRechargePack);
  if (!FirstChargeHitState()) return;
  auto tab = std::make_shared<ActivityData>(ActivityType::FirstRechargePack);
  tab->Id = 0;
  tab->IsHint = true;
  tab->PanelName = "FirstRechargePack";
  tab->Title = UIText::GetTextByConfigId("First_Purchase_title");
  // Stays a null pointer when the config has no row or no packs. The tab is added all the same, so
  // readers of its Data have to check.
  FirstRechargeTab gifts;
  auto* cm = ConfigManager::Instance();
  if (const Bm_gameConfig* row = cm ? cm->Find<Bm_gameConfig>() : nullptr; row && !row->firstPurchasePacks.empty()) {
    gifts = std::make_shared<std::vector<EntityData>>();
    for (const auto& cell : row->firstPurchasePacks) gifts->emplace_back(cell.entityId, cell.count);
  }
  tab->Data = gifts;
  AddActivityData(tab);
}

// True while today's entry in the sign-in tab is unsigned; without the tab, or with other data in
// it, false.
bool ActivityProxy::loginHintState() const {
  ActivityDataPtr tab = GetActivityData(ActivityType::Signin, -1);
  if (!tab) return false;
  const auto* data = std::any_cast<ActivitySignInDataPtr>(&tab->Data);
  if (!data || !*data) return false;
  for (const SignInDataPtr& d : (*data)->days)
    if (d->bToday && !d->bSigned) return true;
  return false;
}

// After the tabs, the open events themselves are asked, so one that has no tab still counts until
// its id is stored.
bool ActivityProxy::rechargeRewardState() {
  for (const ActivityDataPtr& t : activies_)
    if (t->Type == ActivityType::RechargeRewards && t->IsHint) return true;
  const auto ids = rechargeRewardFirstNotifyIds();
  for (const ActivityVoLPPtr& record : EnumerateRechargeReward())
    if (std::find(ids.begin(), ids.end(), std::to_string(record->activityId)) == ids.end()) return true;
  return false;
}

// The condition of IsValuePackExpire with one more hook, so a tab can exist without a hint.
bool ActivityProxy::ValuePackHitState() const {
  if (!AskHook(ActivityHooks::Get().valuePackOnSale)) return false;
  if (!AskHook(ActivityHooks::Get().valuePackShowHit)) return false;
  const auto& expire = Instance().valuePackExpire_;
  return !expire || Now() >= *expire;
}

bool ActivityProxy::FirstChargeHitState() const { return AskHook(ActivityHooks::Get().firstRechargePackAvailable); }

// True for a missing entry, an empty text or the whole number 0, with double quotes removed first.
// "0" in quotes gives true; 12 gives false, and so does 0a, where the number ends before the text
// does.
bool ActivityProxy::IsShowMigrationPanel() const {
  const auto& entry = Instance().entry116_;
  if (!entry) return true;
  std::string text = *entry;
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  if (text.empty()) return true;
  // A text that is not a whole number counts as a code shown already.
  std::size_t used = 0;
  try {
    const long long v = std::stoll(text, &used);
    return used == text.size() && v == 0;
  } catch (const std::exception&) {
    // Reached when the text does not start with a number or the number is out of range.
    return false;
  }
}

// Needs a user of at least UnlockMigrationLevel, a unique code and no entry 116. An entry with
// empty text is enough for false here, though IsShowMigrationPanel answers true for it.
bool ActivityProxy::IsShowMigrationCode() const {
  const ActivityProxy& own = Instance();
  const auto& user = UserDataManager::Automatic().user;
  if (!user || user->level < UnlockMigrationLevel || own.uniqueCode_.empty()) return false;
  return !own.entry116_.has_value();
}
