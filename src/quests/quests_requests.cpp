/*
 * Builds the server calls: a constructor hands its route name and a JSON array of arguments to the
 * base class, then sets the sending flags. The array is positional, so the order of its elements
 * is part of the protocol.
 */
#include "src/quests/quests_requests.h"

namespace {
constexpr int kAirTicketId = 13000001;
}

// Sets no flags itself; StoryDetailPanel sets both on the request before it sends it.
GetMissionVoReq::GetMissionVoReq(int u, int m, std::int64_t t) : Request("story.getMissionVo", Json::array({u, m, t})) {}

FinishAchievementReq::FinishAchievementReq(int u, int m, std::int64_t t)
    : Request("story.finishAchievement", Json::array({u, m, t})) {
  bImmediate = true;
  bNeedLoading = true;
}

StoryGetTicketInfoReq::StoryGetTicketInfoReq(int u, std::int64_t t) : Request("StoryGetTicketInfo", Json::array({u, t})) {
  bNeedLoading = true;
}

// The caller picks the wait indicator: the ticket picker passes false, the quick buy true.
BuyPlaneTicketReq::BuyPlaneTicketReq(int u, int n, std::int64_t t, bool wait)
    : Request("story.buyPlaneTicket", Json::array({u, kAirTicketId, n, t})) {
  bImmediate = true;
  bNeedLoading = wait;
}

StoryOpenReq::StoryOpenReq(engine::Object* go, int u, int s, std::int64_t t)
    : BtnRequest(go, "story.open", Json::array({u, s, t})) {
  bImmediate = true;
  bNeedLoading = true;
}

SkipMissionConditionReq::SkipMissionConditionReq(engine::Object* b, int u, int m, int c, std::int64_t t)
    : BtnRequest(b, "story.skipMissionCondition", Json::array({u, m, c, t})) {
  bImmediate = true;
  bNeedLoading = true;
}

FinishMissionReq::FinishMissionReq(engine::Object* b, int u, int s, int m, std::int64_t t)
    : BtnRequest(b, "story.finishMission", Json::array({u, s, m, t})) {
  bImmediate = true;
}
