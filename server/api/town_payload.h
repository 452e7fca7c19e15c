// The state of one town as the answer of "game.init" and "visit.init": the 51 members in the
// client's order, from the store. Members of features the server does not keep yet are empty
// maps or empty records. With the game content the map lists (cells, placed things, depots and
// store purchase counts) and the production members are filled in.
//
// The owner gets everything. A visitor gets the same members, but only what another player may
// see is filled in: the town on the map, the town name, level and head icon, the land blocks, the
// achievement entries, the guild, the global robot and the trains (a visitor may load a carriage its owner asked help for). Everything else (the migration code, mail, items, balances,
// purchases, friends, missions, trips, tickets, settings) is sent empty, as is any member not named public.
#pragma once

#include <cstdint>
#include <optional>

#include "server/api/game_content.h"
#include "server/store/transaction.h"
#include "server/wire/package.h"

namespace server {

enum class Viewer { kOwner, kVisitor };

// The owner's payload cut down to what a visitor may see: the same members in the same order, the
// town on the map, its public profile entries and the records its bars show; the rest empty.
wire::Json VisitorView(wire::Json own);

// Nothing when the user has no player record. A visitor's town is VisitorView of the owner's,
// made without reading what it leaves empty.
// `now` is the server second the answer is for (it decides which of the day's counts still hold).
std::optional<wire::Json> TownPayload(store::Transaction& tx, std::int64_t userId, Viewer viewer = Viewer::kOwner,
                                      const GameContent* content = nullptr, std::int64_t now = 0);

}  // namespace server
