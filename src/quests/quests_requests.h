// The server calls of missions, story trips and achievements. Each keeps its parameters in the
// order sent; the answers are read by their callers.
#pragma once

#include <cstdint>

#include "engine/core/object.h"
#include "src/core/btn_request.h"
#include "src/core/request.h"

// "story.getMissionVo": user id, mission id, server second.
class GetMissionVoReq : public Request {
 public:
  GetMissionVoReq(int userId, int missionId, std::int64_t reqTime);
};
// "story.finishAchievement": immediate, with the wait indicator.
class FinishAchievementReq : public Request {
 public:
  FinishAchievementReq(int userId, int missionId, std::int64_t reqTime);
};
// "StoryGetTicketInfo": with the wait indicator.
class StoryGetTicketInfoReq : public Request {
 public:
  StoryGetTicketInfoReq(int userId, std::int64_t reqTime);
};
// "story.buyPlaneTicket": user id, 13000001, count, server second; immediate.
class BuyPlaneTicketReq : public Request {
 public:
  BuyPlaneTicketReq(int userId, int count, std::int64_t reqTime, bool waitIndicator);
};
// "story.open": a button request on the go button, immediate, with the wait indicator.
class StoryOpenReq : public BtnRequest {
 public:
  StoryOpenReq(engine::Object* goBtn, int userId, int storyId, std::int64_t reqTime);
};
// "story.skipMissionCondition": a button request, immediate, with the wait indicator.
class SkipMissionConditionReq : public BtnRequest {
 public:
  SkipMissionConditionReq(engine::Object* btn, int userId, int missionId, int conditionId, std::int64_t reqTime);
};
// "story.finishMission": a button request on the finish button, immediate.
class FinishMissionReq : public BtnRequest {
 public:
  FinishMissionReq(engine::Object* btn, int userId, int storyId, int missionId, std::int64_t reqTime);
};

// Sends a request owned by a shared pointer; a null failure callback leaves the failure to the
// central error handling.
template <class R, class... A>
std::shared_ptr<R> SendQuest(ServiceSuccess ok, ServiceFail fail, A&&... args) {
  auto r = std::make_shared<R>(std::forward<A>(args)...);
  r->Do(std::move(ok), std::move(fail));
  return r;
}
