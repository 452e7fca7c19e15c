// "game.init" (the caller's town), "visit.init" (what another player may see of a town) and
// "game.sync" (the caller's level, experience, coins and diamonds as the server holds them).
#include <memory>

#include "server/api/catalogue.h"
#include "server/api/journal_periods.h"
#include "server/api/store_api.h"
#include "server/api/missions.h"
#include "server/api/order_api.h"
#include "server/api/params.h"
#include "server/api/social.h"
#include "server/api/town_payload.h"
#include "server/store/players.h"
#include "server/store/social.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// The writes of "game.init": the order slots filled, the first achievements opened, the notice
// counted, the friend code and store records made, the journal's closed issues frozen (the
// payload reads them).
Message InitWrites(Context& c, const GameContent& content, OrderDice& dice) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  // The player's level stays as it is through these writes: one read serves them all.
  const auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  FillOpenSlots(c.tx(), content, dice, *player, c.gmt());
  OpenFirstAchievements(c.tx(), content, c.userId(), c.gmt());
  CountCondition(c, content, kNoticeCount, 0, 1);
  EnsureFriendCode(c.tx(), c.userId());
  PrepareStoreRecords(c, content, *player);
  FreezeDueIssues(c.tx(), content, c.gmt());
  return Message::Ok();
}

Message InitAnswer(Context& c, const GameContent& content) {
  auto payload = TownPayload(c.tx(), c.userId(), Viewer::kOwner, &content, c.gmt());
  if (!payload) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  return Message::Ok(std::move(*payload));
}

// A visit writes: it counts the visitor's visit missions and leaves a footstep in the town.
Message VisitWrites(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto other = IntParam(c, 1);
  if (!other) return BadParameter("parameter 2 is not a user id");
  if (!IntParam(c, 2)) return BadParameter("parameter 3 is not a visit trigger");
  if (*other == c.userId()) return Message::Fail(codes::kVisitOwnTown, "that is the caller's own town");
  if (!store::LoadPlayer(c.tx(), *other)) return Message::Fail(codes::kVisitTargetUnavailable, "that player has no town");
  FreezeDueIssues(c.tx(), content, c.gmt());
  CountCondition(c, content, kVisitFriend, 0, 1);
  store::SaveFootstep(c.tx(), *other, c.userId(), store::Footstep::kVisit, c.gmt());
  return Message::Ok();
}

Message VisitAnswer(Context& c, const GameContent& content) {
  auto other = IntParam(c, 1);
  if (!other) return BadParameter("parameter 2 is not a user id");
  auto payload = TownPayload(c.tx(), *other, Viewer::kVisitor, &content, c.gmt());
  if (!payload) return Message::Fail(codes::kVisitTargetUnavailable, "that player has no town");
  return Message::Ok(std::move(*payload));
}

// The client's own four values (parameters 2 to 5) are only compared by the client.
Message Sync(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  return Message::Ok(Json{{"level", player->level}, {"exp", player->exp}, {"token", player->token}, {"money", player->money}});
}

}  // namespace

void RegisterTownApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  auto dice = std::make_shared<OrderDice>(options.randomSeed);
  // A whole town as the answer: built after the writes, beside the writer (PackageRunner).
  api.Register("game.init", Access::kSession, [content, dice](Context& c) { return InitWrites(c, *content, *dice); },
               [content](Context& c) { return InitAnswer(c, *content); });
  api.Register("visit.init", Access::kSession, [content](Context& c) { return VisitWrites(c, *content); },
               [content](Context& c) { return VisitAnswer(c, *content); });
  api.Register("game.sync", Access::kSession, [](Context& c) { return Sync(c); }, Effect::kReadOnly);
}

}  // namespace server
