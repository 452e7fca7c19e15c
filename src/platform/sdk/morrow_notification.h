// Local notifications: on every login the push SDK is started and one notification is scheduled
// for today's push time of the first push row, its text and title drawn at random (same index).
// A push time that does not parse, is already past, or has no text schedules nothing and never
// stops the login.
#pragma once

#include <optional>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "src/config/rows/Bm_game_pushConfig.h"
#include "engine/core/reflect.h"
#include "src/core/singleton.h"

class MorrowNotification : public SingleInstance<MorrowNotification> {
 public:
  static constexpr const char* goName = "TollyNotification";

  void Init();
  const std::vector<Bellmeadow::Config::Bm_game_pushConfig>& PushList();
  std::optional<Bellmeadow::Config::Bm_game_pushConfig> GetPushConfig();

  // The random source of the text index (tests fix it).
  static std::mt19937& Random();

 private:
  void CheckLocalNotification();
  std::optional<std::vector<Bellmeadow::Config::Bm_game_pushConfig>> m_PushList;
};

// A small stored record for notification bookkeeping (preference "NotificationDataKey").
struct NotificationData {
  std::int32_t latestDay = 0;
  bool bNoticed = false;
  static constexpr const char* Key = "NotificationDataKey";
  static NotificationData GetData();
  static void SetData(const NotificationData& data);
  static void Clear();
};
BM_FIELDS(NotificationData, latestDay, bNoticed)
