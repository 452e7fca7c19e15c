/*
 * Registers console commands that let a script wait for a time of day and talk to the server
 * directly. wallclock computes the seconds until the wanted time and puts the app in the
 * background for that long. rawcall and rawexpect work as a pair through the shared Last slot: the
 * first puts a fresh RawAnswer there, which its request's callbacks fill, and the second reads it,
 * so a check must come after the answer has arrived.
 */
#include "src/social/social_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/console/console.h"
#include "engine/core/app.h"
#include "engine/core/time.h"
#include "src/config/app_data.h"
#include "src/core/request.h"
#include "src/core/server_time.h"

namespace {

using engine::console::Args;
using engine::console::Result;

// The outcome of one rawcall: code stays 0 unless the request fails, and message stays null on a
// failure or an answer that is no Json.
struct RawAnswer {
  bool done = false;
  int code = 0;
  Json message;
};
std::shared_ptr<RawAnswer>& Last() {
  static std::shared_ptr<RawAnswer> last;
  return last;
}

// The argument as JSON ("$player" is the own user id; a word that reads as no JSON is a text).
Json Argument(const std::string& a) {
  if (a == "$player") return AppData::USER_ID;
  // Parsing without exceptions marks bad input as discarded: 12 becomes a number, [1,2] an array,
  // and hello stays a text.
  Json value = Json::parse(a, nullptr, false);
  return value.is_discarded() ? Json(a) : value;
}

}  // namespace

void RegisterSocialCommands(engine::console::Console& console) {
  // The server's daily limits reset at midnight on the player's wall clock (server seconds plus
  // the player's time-zone offset); a script that must play at a time of day, or on the next
  // day, gets there from whatever hour it starts at.
  console.Register("wallclock",
                   "wallclock HH:MM [device] [within SECONDS] — the app goes to the background until the player's "
                   "wall clock next shows HH:MM (with device: the device's local clock, which the daily local "
                   "notification goes by); with within, only if that comes in at most SECONDS",
                   [](const Args& a) {
                     constexpr std::int64_t kDay = 86400;
                     std::vector<std::string> w(a.begin(), a.end());
                     const bool device = w.size() >= 3 && w[2] == "device";
                     // Removing the word shifts the rest down, so one check serves both forms:
                     // 08:00 device within 600 is then read like 08:00 within 600.
                     if (device) w.erase(w.begin() + 2);
                     int hours = -1, minutes = -1, within = static_cast<int>(kDay);
                     const bool sized = w.size() == 2 || (w.size() == 4 && w[2] == "within" &&
                                                          engine::console::ParseInt(w[3], within) && within >= 0);
                     // A wrong argument count leaves colon at npos, so w[1] is read only when it
                     // exists and both mistakes end in the usage message.
                     const std::size_t colon = sized ? w[1].find(':') : std::string::npos;
                     if (colon == std::string::npos || !engine::console::ParseInt(w[1].substr(0, colon), hours) ||
                         !engine::console::ParseInt(w[1].substr(colon + 1), minutes) || hours < 0 || hours > 23 ||
                         minutes < 0 || minutes > 59)
                       return Result::Fail("usage: wallclock HH:MM [device] [within SECONDS]");
                     const ServerTime& time = ServerTime::Instance();
                     const std::int64_t wall = device ? engine::Time::WallUtcSeconds() + engine::Time::LocalOffsetSeconds()
                                                      : time.ServerSecond() + time.timezoneOffset();
                     // % keeps the sign of its left side, so a day is added before the second %: a
                     // wall time of -3600 gives 82800, that is 23:00.
                     const std::int64_t now = ((wall % kDay) + kDay) % kDay, aim = hours * 3600 + minutes * 60;
                     // The result lies between 1 and 86400. At 23:50 (85800) an aim of 00:10 (600)
                     // gives 600 - 85800 + 86400 = 1200 seconds; a time equal to now means a full
                     // day.
                     const std::int64_t left = aim > now ? aim - now : aim - now + kDay;
                     // The default limit of one day lets every wait through; a wait beyond a given
                     // limit is skipped and the command still succeeds.
                     if (left <= within) engine::App::Current().Background(static_cast<double>(left));
                     return Result::Ok();
                   });
  console.Register("rawcall",
                   "rawcall API ARGS... — sends one request raw through the player's session ($player: the own "
                   "id) and waits for its answer; rawexpect checks it",
                   [](const Args& a) {
                     if (a.size() < 2) return Result::Fail("usage: rawcall API [ARGS...]");
                     Json params = Json::array();
                     for (std::size_t i = 2; i < a.size(); ++i) params.push_back(Argument(a[i]));
                     auto answer = std::make_shared<RawAnswer>();
                     // The slot is replaced before the request goes out, so rawexpect cannot read
                     // the previous call's outcome. The callbacks hold their own shared pointer,
                     // so a late answer fills its own record even after another rawcall took the
                     // slot.
                     Last() = answer;
                     auto req = MakeRequest<Request>(a[1], params);
                     req->bImmediate = true;
                     req->DoWithFailHandle(
                         [answer](const std::any& ack) {
                           answer->done = true;
                           if (const Json* m = std::any_cast<Json>(&ack)) answer->message = *m;
                         },
                         [answer](FailResponse& f) {
                           answer->done = true;
                           answer->code = f.code;
                           f.handle = true;  // a refusal the script expects shows no dialog
                         });
                     Result r = Result::Ok("rawcall: " + a[1] + " " + params.dump());
                     // Turns true with either callback, so a refusal ends the wait too.
                     r.pending = [answer] { return answer->done; };
                     return r;
                   });
  console.Register("rawexpect",
                   "rawexpect code N | rawexpect PATH VALUE — checks the answer of the last rawcall",
                   [](const Args& a) {
                     const auto& last = Last();
                     if (a.size() < 3) return Result::Fail("usage: rawexpect code N | rawexpect PATH VALUE");
                     if (!last || !last->done) return Result::Fail("rawexpect: no answer yet (settle first)");
                     if (a[1] == "code") {
                       const std::string got = std::to_string(last->code);
                       return got == a[2] ? Result::Ok("rawexpect: code " + got)
                                          : Result::Fail("rawexpect: code is " + got + ", not " + a[2]);
                     }
                     const Json* at = &last->message;
                     std::size_t start = 0;
                     const std::string& path = a[1];
                     // Each turn descends one key: a.b looks up a, then b in what a holds. Only
                     // objects are entered, so an array element cannot be addressed.
                     while (start <= path.size()) {
                       const std::size_t dot = path.find('.', start);
                       const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
                       if (!at->is_object() || !at->contains(key)) return Result::Fail("rawexpect: no " + path);
                       at = &(*at)[key];
                       if (dot == std::string::npos) break;
                       start = dot + 1;
                     }
                     const std::string value = engine::console::RestOf(a, 2);
                     // A value that is no JSON can still match a text; 5 matches both the number 5
                     // and the text 5.
                     Json wanted = Json::parse(value, nullptr, false);
                     // A text is compared as written ("1" matches the text "1").
                     const bool same = (at->is_string() && at->get<std::string>() == value) ||
                                       (!wanted.is_discarded() && *at == wanted);
                     return same ? Result::Ok("rawexpect: " + path + " is " + value)
                                 : Result::Fail("rawexpect: " + path + " is " + at->dump() + ", not " + value);
                   });
}
