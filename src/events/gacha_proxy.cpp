/*
 * Keeps the player's gacha draw records and joins them with configuration rows to answer for
 * prices, free draws, prize kinds and limits. Records enter through InitFrom at login or
 * CreateActivityDraw on joining, and the draw methods then count on them in place. The first
 * record with a known event row, or else HaveActivity, sets the active activity that id 0 resolves
 * to. Configuration rows are copied into caches on first use and outlast NewOrClear, which empties
 * only the player's part. A missing record or row gives null, nothing or a default value rather
 * than an error.
 */
#include "src/events/gacha_proxy.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "src/config/config_manager.h"
#include "src/data/entity.h"
#include "src/data/vo.h"

using Bellmeadow::Config::ConfigManager;

namespace {
// A number written as text; 0 when the text is no whole number.
int GachaTextInt(const std::string& text) {
  // Longer texts give 0 before strtol sees them. The end pointer rejects partial numbers: "12a"
  // stops at the "a" and gives 0.
  if (text.empty() || text.size() > 10) return 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0' ? int(v) : 0;
}

// All five numbers are required, and one that is missing or not an integer rejects the whole
// record; limitInfo alone may be absent.
std::optional<ActivityDraw> ReadDraw(const engine::json::Json& j) {
  if (!j.is_object()) return std::nullopt;
  // The decay strips the reference from out's type, so get is asked for a plain int or int64 to
  // match the field.
  auto num = [&j](const char* name, auto& out) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) return false;
    out = it->get<std::decay_t<decltype(out)>>();
    return true;
  };
  ActivityDraw d;
  if (!num("activityId", d.activityId) || !num("freeCount", d.freeCount) || !num("lastResetTime", d.lastResetTime) ||
      !num("singleCount", d.singleCount) || !num("totalCount", d.totalCount))
    return std::nullopt;
  // An absent limitInfo stays unset, which differs from an empty map: IncreaseLimitItemsCount
  // counts only where a map exists. Entries that are not integers are skipped without losing the
  // record.
  if (auto it = j.find("limitInfo"); it != j.end() && it->is_object()) {
    std::map<std::string, int> limits;
    for (auto e = it->begin(); e != it->end(); ++e)
      if (e.value().is_number_integer()) limits[e.key()] = e.value().get<int>();
    d.limitInfo = std::move(limits);
  }
  return d;
}
}  // namespace

// The id and the event id are cleared together, since InitFrom and HaveActivity fill them as a
// pair.
void GachaProxy::NewOrClear() {
  m_ActivityDraws.clear();
  m_ActiveActivityId = 0;
  m_ActiveEventId.clear();
}

void GachaProxy::Init(const GameInitAck& ack) { InitFrom(ack.activityDrawList); }

// Only the values are read, as each record carries its own activity id. An empty list leaves the
// present records untouched.
void GachaProxy::InitFrom(const engine::json::Json& list) {
  if (!list.is_object() || list.empty()) return;
  for (const auto& value : list) {
    auto draw = ReadDraw(value);
    if (!draw) {
      engine::Log::Warning("GachaProxy: a draw record does not read; left out");
      continue;
    }
    m_ActivityDraws[draw->activityId] = *draw;
    // The id is claimed first and given back if no event row is found. With records 7 and 8 and a
    // row only for 8, 7 is set, reset to 0, and then 8 stays active; the record of 7 is still
    // stored.
    if (m_ActiveActivityId == 0) m_ActiveActivityId = draw->activityId;
    if (m_ActiveEventId.empty()) {
      if (const EventRow* row = GetActivityConfig(draw->activityId)) m_ActiveEventId = row->eventId;
      else m_ActiveActivityId = 0;
    }
  }
}

const GachaProxy::EventRow* GachaProxy::GetActiveActivity(std::int64_t now) {
  auto* cm = ConfigManager::Instance();
  return cm ? cm->Find<EventRow>([now](const EventRow& r) {
    // The start second belongs to the run and the end second does not: with 100 to 200, second 199
    // is in and 200 is out.
    return r.type == GachaActivityType && r.starting <= now && now < r.ending;
  }) : nullptr;
}

const GachaProxy::EventRow* GachaProxy::GetWillStartActivityConfig(std::int64_t now) {
  auto* cm = ConfigManager::Instance();
  // Strictly later than now, so at its start second a row passes from here to GetActiveActivity.
  return cm ? cm->Find<EventRow>([now](const EventRow& r) { return r.type == GachaActivityType && r.starting > now; })
            : nullptr;
}

// Takes the id as given, so callers resolve 0 first. A row not found is not remembered and is
// searched for again next time.
const GachaProxy::EventRow* GachaProxy::GetActivityConfig(int activityId) {
  if (auto it = m_Activities.find(activityId); it != m_Activities.end()) return &it->second;
  auto* cm = ConfigManager::Instance();
  const EventRow* row = cm ? cm->Find<EventRow>([activityId](const EventRow& r) { return r.indexId == activityId; }) : nullptr;
  if (!row) return nullptr;
  // The pointer leads to the cached copy, and map entries stay in place when others are added.
  return &(m_Activities[activityId] = *row);
}

const GachaProxy::EventRow* GachaProxy::GetActiveActivityConfig() { return GetActivityConfig(m_ActiveActivityId); }

// Unlike GetActivityConfig this remembers misses too, as an empty optional, so the first answer
// for an event id stands from then on.
const GachaProxy::DrawRow* GachaProxy::GetDrawEventConfig(const std::string& eventId) {
  auto it = m_DrawEvents.find(eventId);
  if (it == m_DrawEvents.end()) {
    auto* cm = ConfigManager::Instance();
    const DrawRow* row = cm ? cm->Find<DrawRow>([&eventId](const DrawRow& r) { return r.drawId == eventId; }) : nullptr;
    it = m_DrawEvents.emplace(eventId, row ? std::optional<DrawRow>(*row) : std::nullopt).first;
  }
  return it->second ? &*it->second : nullptr;
}

const GachaProxy::DrawRow* GachaProxy::GetDrawEventOfActivity(int activityId) {
  const EventRow* e = GetActivityConfig(activityId);
  return e ? GetDrawEventConfig(e->eventId) : nullptr;
}

// Reads the configuration directly, past the caches, which lets it be static. Nothing means no
// such row; an empty list means a row without prizes.
std::optional<std::vector<GachaPrizeInfo>> GachaProxy::GetPrizeInfos(const std::string& eventId) {
  auto* cm = ConfigManager::Instance();
  const DrawRow* row = cm ? cm->Find<DrawRow>([&eventId](const DrawRow& r) { return r.drawId == eventId; }) : nullptr;
  if (!row) return std::nullopt;
  std::vector<GachaPrizeInfo> out;
  for (const auto& p : row->prizesResources) out.push_back({p.order, GachaTextInt(p.resource)});
  return out;
}

// The clock matters only while no activity is set. Once one is, the answer stays true until
// NewOrClear, even past the event's end.
bool GachaProxy::HaveActivity(std::int64_t now) {
  if (m_ActiveActivityId != 0) return true;
  const EventRow* row = GetActiveActivity(now);
  if (!row) return false;
  m_ActiveActivityId = row->indexId;
  m_ActiveEventId = row->eventId;
  m_Activities[row->indexId] = *row;
  return true;
}

// The order counts: HaveActivity may first set the active id that the record lookup then uses.
bool GachaProxy::IsInActivity(std::int64_t now) { return HaveActivity(now) && m_ActivityDraws.count(m_ActiveActivityId); }

bool GachaProxy::MatchActivity(int userLevel, int activityId) {
  const EventRow* row = GetActivityConfig(Resolve(activityId));
  return row && userLevel >= row->triggerLv;
}

// Replaces a record already held for this activity and starts it with one free draw. Taking now as
// the last reset keeps GetFreeTimes from refilling within the same interval.
ActivityDraw& GachaProxy::CreateActivityDraw(int activityId, std::int64_t now) {
  ActivityDraw d;
  d.activityId = activityId;
  d.freeCount = 1;
  d.lastResetTime = now;
  return m_ActivityDraws[activityId] = d;
}

// The pointer leads into the stored record, so changes made through it last; NewOrClear ends its
// validity.
ActivityDraw* GachaProxy::GetActivity(int activityId) {
  auto it = m_ActivityDraws.find(Resolve(activityId));
  return it == m_ActivityDraws.end() ? nullptr : &it->second;
}

int GachaProxy::GetSingleCount(int activityId) {
  const ActivityDraw* d = GetActivity(activityId);
  return d ? d->singleCount : 0;
}

// Counts whole intervals since start and compares them. With start 1000 and interval 100, last
// 1190 and now 1205 give 1 and 2, so a refill is due after only 15 seconds; 1205 and 1295 both
// give 2, so none is.
bool GachaProxy::IsReset(std::int64_t last, std::int64_t now, std::int64_t start, std::int64_t interval) {
  if (interval <= 0) return false;
  return (now - start) / interval > (last - start) / interval;
}

int GachaProxy::GetFreeTimes(std::int64_t now, int activityId) {
  ActivityDraw* d = GetActivity(activityId);
  if (!d) return 0;
  const DrawRow* row = GetDrawEventOfActivity(Resolve(activityId));
  if (row && IsReset(d->lastResetTime, now, row->freeResetStartTime, row->freeResetInterval)) {
    // The count is set to the limit, not added to, so unused draws and several missed intervals do
    // not pile up. Moving lastResetTime to now stops the next call from refilling again.
    d->freeCount = row->freeLimit;
    d->lastResetTime = now;
  }
  return d->freeCount;
}

void GachaProxy::ReduceFreeCount(int activityId) {
  // A free draw counts among the draws made, as the server counts it.
  if (ActivityDraw* d = GetActivity(activityId)) {
    // The single count stays as it is, so a free draw does not move the single price towards its
    // next step. Nothing here checks for a draw left; HaveFreeTimes is the test.
    --d->freeCount;
    ++d->totalCount;
  }
}

void GachaProxy::ClearFreeCount(int activityId) {
  if (ActivityDraw* d = GetActivity(activityId)) d->freeCount = 0;
}

void GachaProxy::UpdateDrawCount(int activityId, bool isMulty) {
  ActivityDraw* d = GetActivity(activityId);
  if (!d) return;
  if (isMulty) {
    // A multi draw raises only the total: with multipleTime 10, single 3 and total 5 become 3 and
    // 15. The single price therefore depends on paid single draws alone.
    if (const DrawRow* row = GetDrawEventOfActivity(Resolve(activityId))) d->totalCount += row->multipleTime;
    return;
  }
  ++d->singleCount;
  ++d->totalCount;
}

// Each step holds from its threshold up to just before the next. With thresholds 1 and 5, draw 4
// takes the first price and draw 5 the second.
std::optional<GachaCostInfo> GachaProxy::SinglePrice(const std::string& singleCost, int n) {
  // Parsing without exceptions turns bad text into a value that is no object, which the next line
  // rejects.
  const auto steps = engine::json::Json::parse(singleCost, nullptr, false);
  if (!steps.is_object() || steps.empty()) return std::nullopt;
  // The pointers lead into steps, which must live as long as this list.
  std::vector<std::pair<int, const engine::json::Json*>> t;
  for (auto it = steps.begin(); it != steps.end(); ++it) t.emplace_back(GachaTextInt(it.key()), &it.value());
  const engine::json::Json* taken = nullptr;
  for (std::size_t i = 0; i + 1 < t.size(); ++i)
    if (t[i].first <= n && n < t[i + 1].first) {
      taken = t[i].second;
      break;
    }
  // The last step has no upper bound, so the loop never picks it; this also covers a text with a
  // single step.
  if (!taken) taken = t.back().second;
  if (!taken->is_object() || taken->empty() || !taken->begin().value().is_number_integer()) return std::nullopt;
  return GachaCostInfo{taken->begin().key(), taken->begin().value().get<int>()};
}

std::optional<GachaCostInfo> GachaProxy::GetSingleCost(int activityId) {
  const DrawRow* row = GetDrawEventOfActivity(Resolve(activityId));
  if (!row) return std::nullopt;
  // Asks for the draw to come, hence one more than those made. Without a record the count is 0 and
  // the price is that of draw 1.
  return SinglePrice(row->singleCost, GetSingleCount(activityId) + 1);
}

std::optional<GachaCostInfo> GachaProxy::GetMoreCost(int activityId) {
  const DrawRow* row = GetDrawEventOfActivity(Resolve(activityId));
  if (!row || row->multipleCosts.empty()) return std::nullopt;
  return GachaCostInfo{row->multipleCosts[0].entityId, row->multipleCosts[0].cost};
}

GachaRewardInfo::RewardType GachaProxy::GetRewardType(int itemId, int activityId) {
  const int id = Resolve(activityId);
  // Cached under the resolved id, not 0, so answers do not mix when another activity becomes
  // active.
  auto& cache = m_RewardTypes[id];
  if (auto it = cache.find(itemId); it != cache.end()) return it->second;
  auto type = GachaRewardInfo::RewardType::Normal;
  if (const DrawRow* row = GetDrawEventOfActivity(id)) {
    const std::string text = std::to_string(itemId);
    auto has = [&text](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), text) != v.end(); };
    // Special is tested first, so an item in both lists counts as Special.
    if (has(row->specialPrizes)) type = GachaRewardInfo::RewardType::Special;
    else if (has(row->firstPrizes)) type = GachaRewardInfo::RewardType::First;
  }
  return cache[itemId] = type;
}

const GachaProxy::LimitEntry* GachaProxy::GetSpecialLimit(int activityId) {
  const int id = Resolve(activityId);
  if (auto it = m_SpecialEntities.find(id); it != m_SpecialEntities.end()) return &it->second;
  const DrawRow* row = GetDrawEventOfActivity(id);
  if (!row || row->specialPrizes.empty()) return nullptr;
  // Only the first special prize listed is looked at. A success is cached as a copy; a failure is
  // tried again on the next call.
  const LimitEntry* e = GetLimitItem(GachaTextInt(row->specialPrizes[0]), id);
  if (!e) return nullptr;
  return &(m_SpecialEntities[id] = *e);
}

const GachaProxy::LimitEntry* GachaProxy::GetLimitItem(int itemId, int activityId) {
  const DrawRow* row = GetDrawEventOfActivity(Resolve(activityId));
  if (!row) return nullptr;
  // The rows name entity ids while callers hold item ids, so each entry is converted before
  // comparing.
  for (const LimitEntry& e : row->prizesLimits)
    if (EntityBehaviourUtil::ItemDefId(e.itemDefId) == itemId) return &e;
  return nullptr;
}

int GachaProxy::GetLimitItemCount(const std::string& entityId, int activityId) {
  const ActivityDraw* d = GetActivity(activityId);
  if (!d || !d->limitInfo) return 0;
  auto it = d->limitInfo->find(entityId);
  return it == d->limitInfo->end() ? 0 : it->second;
}

int GachaProxy::GetLimitItemCount(int itemId, int activityId) {
  const ActivityDraw* d = GetActivity(activityId);
  if (!d || !d->limitInfo) return 0;
  // The first key that converts to the item id gives the count; further matches are not added up.
  for (const auto& [key, count] : *d->limitInfo)
    if (EntityBehaviourUtil::ItemDefId(key) == itemId) return count;
  return 0;
}

void GachaProxy::IncreaseLimitItemsCount(const std::string& entityId, int activityId) {
  ActivityDraw* d = GetActivity(activityId);
  // A prize not yet in the map starts at 0, so its first win makes 1.
  if (d && d->limitInfo) ++(*d->limitInfo)[entityId];
}

int GachaProxy::GetActivityEndTime(int activityId) {
  const EventRow* row = GetActivityConfig(Resolve(activityId));
  // An end of 0 stands for no event row.
  return row ? row->ending : 0;
}

namespace {
// User 12 and activity 3 give "activity_12_3"; the underscore keeps them apart from user 1 and
// activity 23.
std::string JoinKey(int userId, int activityId) {
  return "activity_" + std::to_string(userId) + "_" + std::to_string(activityId);
}
}  // namespace

bool GachaProxy::IsJoinActivity(int userId, int activityId) { return engine::Prefs::HasKey(JoinKey(userId, activityId)); }

void GachaProxy::SetJoinActivity(int userId, int activityId) {
  // IsJoinActivity asks only whether the key exists, so the stored 1 carries no meaning.
  engine::Prefs::SetInt(JoinKey(userId, activityId), 1);
  engine::Prefs::Save();
}
