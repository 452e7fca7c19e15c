/*
 * Starts the push SDK and schedules at most one local notification for later the same day. Init
 * leads into CheckLocalNotification, which reads the first push row through the cached table,
 * draws a text with the shared random source and works out the seconds left until the push time.
 * Whatever is missing or too late ends the attempt quietly or with a warning. A separate small
 * record is kept as JSON in the preferences.
 */
#include "src/platform/sdk/morrow_notification.h"

#include <cstdio>
#include <ctime>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "engine/sdk/platform_services.h"
#include "src/config/config_manager.h"

namespace {

using Bellmeadow::Config::Bm_game_pushConfig;
using Bellmeadow::Config::ConfigManager;

// Seconds since midnight of a time of day "H:mm" or "H:mm:ss"; false for anything else.
bool ParseTimeOfDay(const std::string& text, int& seconds) {
  int h = 0, m = 0, s = 0, used = 0;
  // The first %n notes where the minutes end, the second where the seconds end, and neither counts
  // in n. "8:30" gives n = 2 and used = 4; "8:30:15" gives 3 and 7.
  const int n = std::sscanf(text.c_str(), " %d:%d%n:%d%n", &h, &m, &used, &s, &used);
  if (n < 2) return false;
  // Only blanks may follow the part read. "8:30:" stops with used = 4, so the leftover colon makes
  // it fail.
  for (std::size_t i = static_cast<std::size_t>(used); i < text.size(); ++i)
    if (text[i] != ' ') return false;
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
  // "8:30:15" becomes 28800 + 1800 + 15 = 30615. The output is written only on success.
  seconds = h * 3600 + m * 60 + s;
  return true;
}

}  // namespace

// One generator for the whole run, seeded on first use; the reference lets a caller reseed it.
std::mt19937& MorrowNotification::Random() {
  static std::mt19937 rng{std::random_device{}()};
  return rng;
}

// Copies the table once and serves that copy afterwards, so later changes to the table are not
// seen here. A table that is present but empty is cached too.
const std::vector<Bm_game_pushConfig>& MorrowNotification::PushList() {
  if (!m_PushList) {
    auto rows = ConfigManager::Instance()->FindTable<Bm_game_pushConfig>();
    if (!rows) {
      static const std::vector<Bm_game_pushConfig> kNone;
      return kNone;  // the tables are not loaded yet: ask again next time
    }
    m_PushList = *rows;
  }
  return *m_PushList;
}

// Hands out a copy of the first row; later rows are not used for scheduling.
std::optional<Bm_game_pushConfig> MorrowNotification::GetPushConfig() {
  const auto& rows = PushList();
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

// The object takes the same name that StartPush receives, so both must keep using goName.
void MorrowNotification::Init() {
  object().SetName(goName);
  engine::sdk::PushSdk::StartPush(goName);
  CheckLocalNotification();
}

void MorrowNotification::CheckLocalNotification() {
  auto row = GetPushConfig();
  if (!row) return;
  int pushSecondOfDay = 0;
  if (!ParseTimeOfDay(row->pushTime, pushSecondOfDay)) {
    engine::Log::Warning("local notification: push time \"" + row->pushTime + "\" is no time of day; none scheduled");
    return;
  }
  // Must stay ahead of the draw: with no texts, size() - 1 would wrap round to a huge upper bound.
  if (row->txtIds.empty()) return;
  std::uniform_int_distribution<std::size_t> pick(0, row->txtIds.size() - 1);
  const std::size_t index = pick(Random());
  auto* config = ConfigManager::Instance();
  const std::string content = config->GetLanguageTxt(row->txtIds[index]);
  std::string title;
  // Titles pair with texts by index. With three texts and two titles, index 2 is sent with an
  // empty title.
  if (index < row->pushTitleIds.size()) {
    title = config->GetLanguageTxt(row->pushTitleIds[index]);
  } else {
    engine::Log::Warning("local notification: no title for text " + std::to_string(index) + "; sent without one");
  }

  // Today's push moment in local time, compared with the local now.
  const std::int64_t localNow = engine::Time::WallUtcSeconds() + engine::Time::LocalOffsetSeconds();
  // The double remainder keeps the time of day within 0 to 86399 even for a negative clock. For
  // localNow = 100000 it is 13600, so the day starts at 86400.
  const std::int64_t dayStart = localNow - ((localNow % 86400) + 86400) % 86400;
  // Continuing with a push time of 30600: 86400 + 30600 - 100000 = 17000 seconds. The result never
  // exceeds 86399, so the cast to int below loses nothing.
  const std::int64_t delay = dayStart + pushSecondOfDay - localNow;
  if (delay <= 0) return;  // today's moment has passed
  engine::sdk::PushSdk::AddLocalNotification(0, content, title, 0, static_cast<int>(delay), "");
}

// Reads into a second record, so a text that fails halfway cannot leave mixed values: the
// untouched defaults are returned instead.
NotificationData NotificationData::GetData() {
  NotificationData data;
  const std::string text = engine::Prefs::GetString(Key);
  if (text.empty()) return data;
  auto parsed = engine::json::ParseJson(text);
  NotificationData read;
  if (parsed && parsed.value.is_object() && engine::json::FromJson(parsed.value, read)) return read;
  engine::Log::Warning("NotificationDataKey holds no readable record; defaults used");
  return data;
}

void NotificationData::SetData(const NotificationData& data) {
  engine::Prefs::SetString(Key, engine::json::ToJson(data).dump());
}

void NotificationData::Clear() { engine::Prefs::DeleteKey(Key); }
