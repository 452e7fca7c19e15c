// The client-run activities of the caller:
//
// - "activity.getActivityLibInfo" [user]: the switches of the activity library, from
//   server/activity_switches.json and the event rows: {activityId text: {activityId, starting,
//   ending, status}}; a switch whose id has no event row is left out.
// - "activity.signed" [user, second]: the daily sign-in, once per game day (ServerDay). The
//   day signed is the daily bonus row of indexId (signed count mod rows) + 1, granted through the
//   depot check; answers the new record {userId, currSignedCount, totalSignedCount, signedTime}.
// - "activity.getLoginInfo" [user, activity id, second]: the seven-day gift's progress, started
//   at the first call: {day (days reached, at most 7), lastLoginTime (its start), rewardDays
//   (claim order -> day)}.
// - "activity.getLoginRewards" [user, 1, day]: claims a reached day of the running seven-day gift
//   once (a first claim starts the gift as "activity.getLoginInfo" does); its rewards are granted
//   past the depots' limits, as the client adds them.
//
// "game.init" carries "activitySignedInfo" ({user id text: the sign-in record}, {} before the
// first sign-in) and "noticeList" (NoticeList). The clock is the server's, which follows the
// client's in fast mode.
#include <cstdint>
#include <string>
#include <variant>

#include "server/api/catalogue.h"
#include "server/api/event_content.h"
#include "server/api/events.h"
#include "server/api/order_grants.h"
#include "server/api/params.h"
#include "server/api/server_day.h"
#include "server/store/events.h"
#include "server/store/profile.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// The activities window's feature (Bm_game_system_unlockConfig).
constexpr int kActivitiesFeature = 17000036;

Json SignedJson(std::int64_t userId, const store::SignInRecord& r) {
  return Json{{"userId", userId},
              {"currSignedCount", r.currSignedCount},
              {"totalSignedCount", r.totalSignedCount},
              {"signedTime", r.signedTime}};
}

Message ActivityLibrary(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  Json out = Json::object();
  for (const auto& [id, status] : content.events().switches())
    if (const EventRow* row = content.events().Event(id))
      out[std::to_string(id)] =
          Json{{"activityId", id}, {"starting", row->starting}, {"ending", row->ending}, {"status", status}};
  return Message::Map(std::move(out));
}

Message SignIn(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::Player& player = std::get<store::Player>(caller);
  // The daily sign-in is a page of the activities window, which the player's level opens.
  if (player.level < content.map().FeatureLevel(kActivitiesFeature))
    return Refuse(codes::kActivityLocked, "the player's level has not opened the activities");
  const auto& rows = content.events().dailyBonus();
  if (rows.empty()) return Refuse(codes::kNoSignInDays, "the daily bonus table has no rows");
  store::SignInRecord record = store::LoadSignIn(c.tx(), c.userId()).value_or(store::SignInRecord{});
  if (record.signedTime > 0 && ServerDay(player, record.signedTime) == ServerDay(player, c.gmt()))
    return Refuse(codes::kSignedToday, "signed in today already");
  const std::int64_t dayIndex = (record.currSignedCount < 0 ? 0 : record.currSignedCount) %
                                    static_cast<std::int64_t>(rows.size()) + 1;
  const DailyBonus* day = nullptr;
  for (const DailyBonus& r : rows)
    if (r.indexId == dayIndex) day = &r;
  if (!day) return Refuse(codes::kNoSignInDays, "the daily bonus table has no day " + std::to_string(dayIndex));
  if (auto refusal = GrantAll(c, content, player, Json{{day->bonusId, day->bonusCount}})) return *refusal;
  record.currSignedCount = dayIndex;
  record.totalSignedCount += 1;
  record.signedTime = c.gmt();
  store::SaveSignIn(c.tx(), c.userId(), record);
  store::SavePlayer(c.tx(), player);
  return Message::Ok(SignedJson(c.userId(), record));
}

// The seven-day gift's row when it may be asked for: it is the event's row, switched on, and the
// player's level has opened it.
std::variant<const EventRow*, Message> SevenDayRow(const GameContent& content, std::int64_t activityId,
                                                   const store::Player& player) {
  const EventRow* row = content.events().Event(activityId);
  if (!row || row->type != EventContent::kSevenDayType || content.events().Status(activityId) == 0)
    return Refuse(codes::kNoSuchActivity, "no seven-day gift " + std::to_string(activityId) + " runs");
  if (player.level < row->triggerLv) return Refuse(codes::kActivityLocked, "the player's level has not opened it");
  return row;
}

std::int64_t DaysReached(const store::Player& player, const store::SevenDayRecord& r, std::int64_t now) {
  const std::int64_t days = ServerDay(player, now) - ServerDay(player, r.startTime) + 1;
  return days < 1 ? 1 : (days > EventContent::kSevenDays ? EventContent::kSevenDays : days);
}

Json SevenDayJson(const store::Player& player, const store::SevenDayRecord& r, std::int64_t now) {
  Json claims = Json::object();
  for (std::size_t i = 0; i < r.claimedDays.size(); ++i) claims[std::to_string(i)] = r.claimedDays[i];
  return Json{{"day", DaysReached(player, r, now)}, {"lastLoginTime", r.startTime}, {"rewardDays", std::move(claims)}};
}

// The player's record of the seven-day gift, begun now when it has none yet.
std::optional<store::SevenDayRecord> SevenDayStarted(Context& c, std::int64_t activityId) {
  std::optional<store::SevenDayRecord> record = store::LoadSevenDay(c.tx(), c.userId(), activityId);
  if (record) return record;
  store::StartSevenDay(c.tx(), c.userId(), activityId, c.gmt());
  return store::LoadSevenDay(c.tx(), c.userId(), activityId);
}

Message LoginInfo(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto activityId = IntParam(c, 1);
  if (!activityId) return BadParameter("parameter 2 is not an activity id");
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  const store::Player& player = std::get<store::Player>(caller);
  auto row = SevenDayRow(content, *activityId, player);
  if (auto* refusal = std::get_if<Message>(&row)) return *refusal;
  return Message::Ok(SevenDayJson(player, *SevenDayStarted(c, *activityId), c.gmt()));
}

Message LoginRewards(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto kind = IntParam(c, 1);
  auto day = IntParam(c, 2);
  if (!kind || *kind != EventContent::kSevenDayType) return BadParameter("parameter 2 is not the seven-day gift (1)");
  if (!day || *day < 1 || *day > EventContent::kSevenDays) return BadParameter("parameter 3 is not a day 1-7");
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::Player& player = std::get<store::Player>(caller);
  const EventRow* seven = content.events().SevenDay();
  if (!seven) return Refuse(codes::kNoSuchActivity, "no seven-day gift");
  auto row = SevenDayRow(content, seven->indexId, player);
  if (auto* refusal = std::get_if<Message>(&row)) return *refusal;
  // The client starts the gift by itself at the level-up that reaches its trigger level and asks
  // for its progress only at the next game entry: a claim before that starts it now.
  std::optional<store::SevenDayRecord> record = SevenDayStarted(c, seven->indexId);
  if (!record || c.gmt() >= record->startTime + EventContent::kSevenDaySeconds)
    return Refuse(codes::kLoginGiftNotRunning, "the seven-day gift does not run for the player");
  if (*day > DaysReached(player, *record, c.gmt()))
    return Refuse(codes::kLoginDayNotReached, "day " + std::to_string(*day) + " is not reached");
  for (std::int64_t d : record->claimedDays)
    if (d == *day) return Refuse(codes::kLoginDayClaimed, "day " + std::to_string(*day) + " was claimed");
  Json rewards = Json::object();
  for (const auto& [entity, count] : content.events().LoginDay(seven->eventId, *day)) rewards[entity] = count;
  if (auto refusal = GrantAll(c, content, player, rewards, 1, DepotRule::kPastLimit)) return *refusal;
  store::AddSevenDayClaim(c.tx(), c.userId(), seven->indexId, *day);
  store::SavePlayer(c.tx(), player);
  record->claimedDays.push_back(*day);
  return Message::Ok(SevenDayJson(player, *record, c.gmt()));
}

}  // namespace

Json ActivitySignedInfo(store::Transaction& tx, std::int64_t userId) {
  Json out = Json::object();
  if (auto r = store::LoadSignIn(tx, userId)) out[std::to_string(userId)] = SignedJson(userId, *r);
  return out;
}

Json NoticeList(store::Transaction& tx, std::int64_t userId, std::int64_t now, const GameContent& content) {
  const std::int64_t language = store::LoadLanguage(tx, userId).value_or(1);
  Json list = Json::object();
  for (const Json& n : content.profile().notices()) {
    const std::int64_t lang = n.value("language", std::int64_t{0});
    const std::int64_t end = n["endTime"].get<std::int64_t>();
    if (n["isValid"].get<std::int64_t>() != 1 || n["startTime"].get<std::int64_t>() > now || (end != 0 && now >= end) ||
        (lang != 0 && lang != language))
      continue;
    list[std::to_string(n["noticeId"].get<std::int64_t>())] = n;
  }
  return list;
}

void RegisterActivityApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("activity.getActivityLibInfo", Access::kSession, [content](Context& c) { return ActivityLibrary(c, *content); });
  api.Register("activity.signed", Access::kSession, [content](Context& c) { return SignIn(c, *content); });
  api.Register("activity.getLoginInfo", Access::kSession, [content](Context& c) { return LoginInfo(c, *content); });
  api.Register("activity.getLoginRewards", Access::kSession, [content](Context& c) { return LoginRewards(c, *content); });
}

}  // namespace server
