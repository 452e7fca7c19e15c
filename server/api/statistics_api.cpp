// "statistics.saveLog" ([user id, act, [tid, item, value]]: one row of the statistics log). The
// fields have byte limits (a device summary is the longest the client sends), and the log keeps a
// player's newest store::kLogRowsPerPlayer rows, so no player can grow it without bound.
#include "server/api/catalogue.h"
#include "server/api/params.h"
#include "server/store/player_items.h"

namespace server {
namespace {

constexpr std::size_t kActBytes = 64, kTidBytes = 128, kItemBytes = 2048, kValueBytes = 256;

Message SaveLog(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto act = TextParam(c, 1);
  const Json* fields = ParamOf(c, 2);
  if (!act) return BadParameter("parameter 2 is not a text");
  if (!fields || !fields->is_array() || fields->size() != 3) return BadParameter("parameter 3 is not [tid, item, value]");
  for (const Json& f : *fields)
    if (!f.is_string()) return BadParameter("parameter 3 holds a value that is not a text");
  if (act->size() > kActBytes || (*fields)[0].get_ref<const std::string&>().size() > kTidBytes ||
      (*fields)[1].get_ref<const std::string&>().size() > kItemBytes ||
      (*fields)[2].get_ref<const std::string&>().size() > kValueBytes)
    return BadParameter("a field is longer than the log keeps");
  store::AddLog(c.tx(), c.userId(), c.gmt(),
                {*act, (*fields)[0].get<std::string>(), (*fields)[1].get<std::string>(), (*fields)[2].get<std::string>()});
  return Message::Ok();
}

}  // namespace

void RegisterStatisticsApis(Api& api, const GameApiOptions&) {
  api.Register("statistics.saveLog", Access::kSession, [](Context& c) { return SaveLog(c); });
}

}  // namespace server
