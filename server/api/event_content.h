// What the game server reads of the client-run activities: the event rows (Bm_game_eventConfig),
// the daily sign-in's bonus rows (Bm_game_daily_bonusConfig, in table order), the seven-day
// gift's days (Bm_game_event_attendanceConfig: per event id a JSON list of {entity id: count})
// and the activity switches (server/activity_switches.json). A row of the wrong shape is a
// ContentError naming the row and member.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/api/map_content.h"

namespace server {

struct EventRow {
  std::int64_t indexId = 0, type = 0, triggerLv = 0, starting = 0, ending = 0, duration = 0;
  std::string eventId;
};

struct DailyBonus {
  std::int64_t indexId = 0;
  std::string bonusId;
  std::int64_t bonusCount = 0;
};

class EventContent {
 public:
  static constexpr std::int64_t kSevenDayType = 1;
  static constexpr std::int64_t kSevenDays = 7;
  static constexpr std::int64_t kSevenDaySeconds = 7 * 86400;

  static EventContent FromJson(const MapContent::Tables& tables, const MapContent::Tables& docs);
  static const std::vector<std::string>& TableNames();
  static const std::vector<std::string>& DocumentNames();

  const std::vector<EventRow>& events() const { return events_; }
  const EventRow* Event(std::int64_t indexId) const;
  // The first event row of the seven-day type, as the client chooses it.
  const EventRow* SevenDay() const;
  const std::vector<DailyBonus>& dailyBonus() const { return daily_; }
  // The rewards of day 1..7 of the seven-day gift of that event id; empty when it has none.
  std::vector<std::pair<std::string, std::int64_t>> LoginDay(const std::string& eventId, std::int64_t day) const;
  // The switch of an activity; 0 for an activity the file does not switch on.
  std::int64_t Status(std::int64_t activityId) const;
  const std::map<std::int64_t, std::int64_t>& switches() const { return switches_; }

 private:
  std::vector<EventRow> events_;
  std::vector<DailyBonus> daily_;
  std::map<std::string, std::vector<std::vector<std::pair<std::string, std::int64_t>>>> loginDays_;
  std::map<std::int64_t, std::int64_t> switches_;
};

}  // namespace server
