/*
 * Loads the activity tables and the switch document into memory, then serves lookups on them. An
 * absent table or document leaves its part empty, while a present one of the wrong shape throws.
 * Rows keep their table order, which decides the result wherever a lookup takes the first match.
 * Nothing changes after loading.
 */
#include "server/api/event_content.h"

#include "server/api/content_reader.h"
#include "server/api/game_content.h"

namespace server {

namespace {
// The same constants serve the name lists and the lookups in FromJson, so the names announced and
// the names read cannot drift apart.
constexpr const char* kEventTable = "Bm_game_eventConfig";
constexpr const char* kDailyTable = "Bm_game_daily_bonusConfig";
constexpr const char* kAttendanceTable = "Bm_game_event_attendanceConfig";
constexpr const char* kSwitchDocument = "activity_switches";
}  // namespace

const std::vector<std::string>& EventContent::TableNames() {
  static const std::vector<std::string> kNames = {kEventTable, kDailyTable, kAttendanceTable};
  return kNames;
}

const std::vector<std::string>& EventContent::DocumentNames() {
  static const std::vector<std::string> kNames = {kSwitchDocument};
  return kNames;
}

EventContent EventContent::FromJson(const MapContent::Tables& tables, const MapContent::Tables& docs) {
  EventContent out;
  const wire::Json& events = content::Rows(tables, kEventTable);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string w = content::At(kEventTable, i);
    const wire::Json& r = events[i];
    EventRow row;
    row.indexId = content::Int(r, "indexId", w, 1);
    row.type = content::Int(r, "type", w);
    row.eventId = content::Text(r, "eventId", w);
    row.triggerLv = content::IntOr(r, "triggerLv", w, 0);
    row.starting = content::IntOr(r, "starting", w, 0);
    row.ending = content::IntOr(r, "ending", w, 0);
    row.duration = content::IntOr(r, "duration", w, 0);
    out.events_.push_back(row);
  }
  const wire::Json& daily = content::Rows(tables, kDailyTable);
  for (std::size_t i = 0; i < daily.size(); ++i) {
    const std::string w = content::At(kDailyTable, i);
    DailyBonus d{content::Int(daily[i], "indexId", w, 1), content::Text(daily[i], "bonusId", w),
                 content::Int(daily[i], "bonusCount", w, 1)};
    out.daily_.push_back(d);
  }
  const wire::Json& attendance = content::Rows(tables, kAttendanceTable);
  for (std::size_t i = 0; i < attendance.size(); ++i) {
    const std::string w = content::At(kAttendanceTable, i);
    const std::string text = content::Text(attendance[i], "bonus", w);
    // The bonus column is a text holding JSON. Unparsable text gives a discarded value, which is
    // no array and so is refused by the next line.
    wire::Json days = wire::Json::parse(text, nullptr, false);
    if (!days.is_array()) throw ContentError(w + ".bonus is not a JSON list");
    // Rows sharing an eventId add to one list: after a first row with 7 days, the second row's
    // first entry becomes day 8.
    auto& list = out.loginDays_[content::Text(attendance[i], "eventId", w)];
    for (std::size_t d = 0; d < days.size(); ++d) {
      if (!days[d].is_object()) throw ContentError(w + ".bonus[" + std::to_string(d) + "] is not an object");
      std::vector<std::pair<std::string, std::int64_t>> rewards;
      for (auto it = days[d].begin(); it != days[d].end(); ++it) {
        // Counts must be whole and at least 1, but unlike content::Int this sets no 32-bit
        // ceiling.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 1)
          throw ContentError(w + ".bonus[" + std::to_string(d) + "]." + it.key() + " is not a count");
        rewards.emplace_back(it.key(), it->get<std::int64_t>());
      }
      // A day with no rewards is still stored, as an empty list, because a day's position here is
      // its number.
      list.push_back(std::move(rewards));
    }
  }
  // The document may be absent, which leaves every status at 0, but once present it must have an
  // "activities" list.
  if (auto it = docs.find(kSwitchDocument); it != docs.end()) {
    const std::string w = std::string(kSwitchDocument) + ".json";
    const wire::Json& list = content::List(it->second, "activities", w);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string wi = content::At(w + ".activities", i);
      // Plain assignment, so the last entry wins when an activityId is repeated.
      out.switches_[content::Int(list[i], "activityId", wi, 1)] = content::Int(list[i], "status", wi);
    }
  }
  return out;
}

// Linear search in table order: the first row with the id wins, and null means there is none.
const EventRow* EventContent::Event(std::int64_t indexId) const {
  for (const EventRow& r : events_)
    if (r.indexId == indexId) return &r;
  return nullptr;
}

const EventRow* EventContent::SevenDay() const {
  for (const EventRow& r : events_)
    if (r.type == kSevenDayType) return &r;
  return nullptr;
}

std::vector<std::pair<std::string, std::int64_t>> EventContent::LoginDay(const std::string& eventId,
                                                                        std::int64_t day) const {
  auto it = loginDays_.find(eventId);
  // Days count from 1, so day 3 reads index 2. The bounds are tested before the subtraction, since
  // day 0 would otherwise wrap to a huge index.
  if (it == loginDays_.end() || day < 1 || day > static_cast<std::int64_t>(it->second.size())) return {};
  return it->second[static_cast<std::size_t>(day - 1)];
}

// An activity listed with status 0 and one not listed at all look the same to the caller;
// switches() tells them apart.
std::int64_t EventContent::Status(std::int64_t activityId) const {
  auto it = switches_.find(activityId);
  return it == switches_.end() ? 0 : it->second;
}

}  // namespace server
