// "statistics.saveLog" ([user id, act, [tid, item, value]]: one row of the statistics log).
#include "server/api/catalogue.h"
#include "server/api/params.h"
#include "server/store/player_items.h"

namespace server {
namespace {

Message SaveLog(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto act = TextParam(c, 1);
  const Json* fields = ParamOf(c, 2);
  if (!act) return BadParameter("parameter 2 is not a text");
  if (!fields || !fields->is_array() || fields->size() != 3) return BadParameter("parameter 3 is not [tid, item, value]");
  for (const Json& f : *fields)
    if (!f.is_string()) return BadParameter("parameter 3 holds a value that is not a text");
  store::AddLog(c.tx(), c.userId(), c.gmt(),
                {*act, (*fields)[0].get<std::string>(), (*fields)[1].get<std::string>(), (*fields)[2].get<std::string>()});
  return Message::Ok();
}

}  // namespace

void RegisterStatisticsApis(Api& api, const GameApiOptions&) {
  api.Register("statistics.saveLog", Access::kSession, [](Context& c) { return SaveLog(c); });
}

}  // namespace server
