/*
 * Sends the local account values and checks the server's answer against them. The values are read
 * at packing, but the answer is compared with the account as it stands on arrival, so a change in
 * between shows as a difference.
 */
#include "src/core/sync.h"

#include "src/core/api_name_const.h"
#include "src/core/messenger.h"

Sync::Sync() : Request(APINameConst::Sync) {}

void Sync::OnLazyPack() {
  ServerLinkHost& host = ServerLink::host();
  AccountValues a = host.Account();
  // The array carries no names, so the order alone tells the values apart.
  SetParams(Json::array({host.UserId(), a.level, a.exp, a.token, a.money}));
}

void Sync::Sucess(const Json& message) {
  Request::Sucess(message);
  // Every member must be there: a check against a default would report agreement falsely.
  if (!message.is_object()) throw AckConversionError("game.sync answer is not an object");
  for (const char* member : {"level", "exp", "token", "money"})
    if (!message.contains(member)) throw AckConversionError(std::string("game.sync answer lacks ") + member);
  SyncAck ack = ReadAck<SyncAck>(message);
  SyncProxy::Instance().Tick(ack.level, ack.exp, ack.token, ack.money);
}

void SyncProxy::Tick(int level, int exp, int coin, int gem) {
  AccountAttribute server{level, exp, coin, gem};
  // One copy serves all four comparisons, so a listener that changes the account cannot affect the
  // later ones.
  AccountValues local = ServerLink::host().Account();
  Messenger::Broadcast(server.LevelEquals(local) ? LEVEL_UNANIMOUS : LEVEL_DIFFERENT);
  Messenger::Broadcast(server.ExpEquals(local) ? EXP_UNANIMOUS : EXP_DIFFERENT);
  Messenger::Broadcast(server.CoinEquals(local) ? COIN_UNANIMOUS : COIN_DIFFERENT);
  Messenger::Broadcast(server.GemEquals(local) ? GEM_UNANIMOUS : GEM_DIFFERENT);
}
