// The tutorial's footprints of the caller:
//
// "game.guide" [user id, group, step]: stores the footprint once, after those stored before it;
// a pair the step table has no row of is refused (30920). A pair stored already is answered as
// done and stored no second time. "game.init" lists the footprints in "guideVo" in the order they
// arrived. Answers {}.
//
// The free ripening of the tutorial ("plant.freeSpeedUp", farm_api.cpp) asks the footprints
// whether the player stands on a ripening step (GuideContent::AtRipeningStep).
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "server/api/catalogue.h"
#include "server/api/guide.h"
#include "server/api/guide_content.h"
#include "server/api/params.h"
#include "server/store/guide.h"
#include "server/wire/codes.h"

namespace server {
namespace {

Message GuideFootprintApi(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto group = IntParam(c, 1);
  auto step = IntParam(c, 2);
  if (!group) return BadParameter("parameter 2 is not a group");
  if (!step) return BadParameter("parameter 3 is not a step");
  if (!content.guide().HasStep(GuideStep{*group, *step}))
    return Refuse(codes::kNoSuchGuideStep,
                  "the tutorial has no step " + std::to_string(*step) + " in group " + std::to_string(*group));
  auto caller = LoadCaller(c);
  if (auto* refusal = std::get_if<Message>(&caller)) return *refusal;
  store::AddGuideFootprint(c.tx(), c.userId(), *group, *step);
  return Message::Ok(Json::object());
}

}  // namespace

Json GuideVo(store::Transaction& tx, std::int64_t userId) {
  Json guides = Json::object();
  for (const store::GuideFootprint& f : store::LoadGuideFootprints(tx, userId))
    guides[std::to_string(f.seq)] = std::to_string(f.group) + "_" + std::to_string(f.step);
  return Json{{"userId", userId}, {"guides", std::move(guides)}};
}

void RegisterGuideApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("game.guide", Access::kSession, [content](Context& c) { return GuideFootprintApi(c, *content); });
}

}  // namespace server
