// The guild task events: each one becomes its server call ("story.*CocMission" and
// "story.getMissionVo"), whose answer rebuilds the task store and redraws the task tab and the
// main screen's tracker. Refused takes and finishes refetch the day's list silently.
#pragma once

#include <string>

#include "engine/core/json.h"
#include "src/core/base_cs_event_handler.h"

struct CocRefMissionAck;

class CocMissionHandler : public BaseCSEventHandler {
 public:
  CocMissionHandler();
  void handler(const std::string& eventType, const Values& param) override;

  // The answer steps (tests drive them with recorded answers).
  static void DailyRefreshMission(const engine::json::Json& answer);
  static void ManualRefreshMission(const engine::json::Json& answer);
  static void TakeMission();
  static void GiveUpMission();
  static void FinishMission();
  static void GetMissionVo(const engine::json::Json& answer);
  static CocRefMissionAck ReadRefAck(const engine::json::Json& answer);
  // Applies a refresh answer: the member record, the rebuild, the redraws.
  static void RefreshMissions(const CocRefMissionAck& ack);
  static void RefreshMissionsAndTracker();
  // Retries made of a daily refresh answer without records (one at most).
  static inline int dailyRetries = 0;
};
