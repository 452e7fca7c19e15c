// The state check "game.sync": appended to every package while logged in and in the own town
// (setting "GameSyncEnable" 1). It sends the client's level, experience, coins and diamonds; the
// answer's values are compared with the local ones and each comparison is broadcast. Nothing
// local is changed.
#pragma once

#include <string>

#include "engine/core/reflect.h"
#include "src/core/request.h"
#include "src/core/server_link_host.h"
#include "src/core/singleton.h"

// The server's four values.
struct AccountAttribute {
  int Level = 0;
  int Exp = 0;
  int Coin = 0;
  int Gem = 0;

  // True only when the local records exist and hold the same value.
  bool LevelEquals(const AccountValues& local) const { return local.hasProfile && local.level == Level; }
  bool ExpEquals(const AccountValues& local) const { return local.hasProfile && local.exp == Exp; }
  bool CoinEquals(const AccountValues& local) const { return local.hasProfile && local.token == Coin; }
  bool GemEquals(const AccountValues& local) const { return local.hasPayment && local.money == Gem; }
};

// The answer's members read as integers.
struct SyncAck {
  int level = 0;
  int exp = 0;
  int token = 0;
  int money = 0;
};
BM_FIELDS(SyncAck, level, exp, token, money)

class Sync : public Request {
 public:
  Sync();
  // Parameters at packing: user id, level, exp, coins, diamonds of the own town.
  void OnLazyPack() override;
  void Sucess(const Json& message) override;
};

class SyncProxy : public SingletonProvider<SyncProxy> {
 public:
  static inline const std::string LEVEL_UNANIMOUS = "LEVEL_UNANIMOUS";
  static inline const std::string LEVEL_DIFFERENT = "LEVEL_DIFFERENT";
  static inline const std::string EXP_UNANIMOUS = "EXP_UNANIMOUS";
  static inline const std::string EXP_DIFFERENT = "EXP_DIFFERENT";
  static inline const std::string COIN_UNANIMOUS = "COIN_UNANIMOUS";
  static inline const std::string COIN_DIFFERENT = "COIN_DIFFERENT";
  static inline const std::string GEM_UNANIMOUS = "GEM_UNANIMOUS";
  static inline const std::string GEM_DIFFERENT = "GEM_DIFFERENT";

  // Broadcasts level, exp, coin and gem results in this order, without arguments.
  void Tick(int level, int exp, int coin, int gem);
};
