// "ground.townExtend" [user id, block id]: unlocks one land block of the caller's town. The
// block must exist and be locked, one of its prerequisite blocks must be unlocked (or it names
// none that exists), and the player must reach its level (the level of its row, raised to the
// level of the feature of its kind). The price is the cost row of the next unlock's ordinal
// (the blocks unlocked so far + 1); without such a row the unlock is free. Answers the block and
// the first cost's amount. A refusal changes nothing.
#include "server/api/catalogue.h"
#include "server/api/costs.h"
#include "server/api/missions.h"
#include "server/api/params.h"
#include "server/api/town_records.h"
#include "server/api/town_rules.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/wire/codes.h"

namespace server {
namespace {

Message Extend(Context& c, const GameContent& content) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto blockId = IntParam(c, 1);
  if (!blockId) return BadParameter("parameter 2 is not a block id");
  const Block* block = content.map().BlockById(int(*blockId));
  if (!block) return Message::Fail(codes::kUnknownBlock, "no block " + std::to_string(*blockId));
  auto player = store::LoadPlayer(c.tx(), c.userId());
  if (!player) return Message::Fail(codes::kVisitTargetUnavailable, "the session's user has no town");
  TownLand land = LoadLand(c.tx(), content, c.userId(), player->level);
  if (land.Unlocked(block->blockId)) return Message::Fail(codes::kBlockUnlocked, "the block is unlocked already");
  if (!land.PrerequisitesMet(*block)) return Message::Fail(codes::kPrerequisiteLocked, "no prerequisite is unlocked");
  if (player->level < block->needLevel) return Message::Fail(codes::kLevelTooLow, "the level is too low");
  const std::vector<Cost>& cost = content.map().UnlockCost(land.UnlockedCount() + 1);
  if (int code = CheckFunds(c.tx(), *player, cost)) return Message::Fail(code, "the unlock costs more than is held");
  Charge(c.tx(), content, *player, cost, c.gmt());
  std::vector<int> unlocked = land.unlocked();
  unlocked.push_back(block->blockId);
  store::SetInfo(c.tx(), c.userId(), {kBlockInfoType, BlockListText(unlocked), c.gmt()});
  CountCondition(c, content, kExpandHome, block->blockId, 1);
  return Message::Ok(Json{{"blockId", block->blockId}, {"unlockItemNum1", cost.empty() ? 0 : cost.front().amount}});
}

}  // namespace

void RegisterGroundApis(Api& api, const GameApiOptions& options) {
  auto content = options.content;
  api.Register("ground.townExtend", Access::kSession, [content](Context& c) { return Extend(c, *content); });
}

}  // namespace server
