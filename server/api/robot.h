// The robot friend as a player of this server. Its identity is the first Bm_game_npc_friendsConfig
// row (fixed user id, name, head icon, level); its town is server/robot_town.json (buildings,
// fields, trees and a market stall), or empty without one. Every player may visit it; nobody logs
// in as it. "game.init" names it in "globalRobotInfo".
#pragma once

#include <cstdint>

#include "server/api/game_content.h"
#include "server/store/store.h"
#include "server/wire/package.h"

namespace server {

// Creates the robot friend's player and town unless the store holds it already; true when it was
// created. Nothing without a robot row. Throws ContentError when the robot's user id lies in the
// ids of players who log in or of seeded players.
bool EnsureRobotFriend(store::Store& store, const GameContent& content, std::int64_t now);

// The robot friend as a FriendInfo record (userId, userLevel, townName in double quotes,
// headImgId, isNew); an empty object without a robot row.
wire::Json GlobalRobotInfo(const GameContent& content);

}  // namespace server
