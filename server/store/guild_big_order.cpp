/*
 * Keeps big order state in three tables: a single-row clock, one row per guild and one row per
 * member. Each save is an upsert that overwrites the whole row, so callers load a record, change
 * it and save it back. The row keys leave out the cycle, so saving a new cycle replaces the old
 * one and a load returns whichever was saved last. JSON fields travel as text, dumped on save and
 * parsed again on load.
 */
#include "server/store/guild_big_order.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {
namespace {

// The values fill the struct by position, so both queries that feed this must select their columns
// in the field order of GuildBigOrder.
GuildBigOrder GuildBigOrderRow(const Statement& s) {
  return GuildBigOrder{s.Int(0), s.Int(1), s.Int(2), wire::ParseObject(s.Text(3)), s.Int(4), s.Int(5)};
}

}  // namespace

void CreateBigOrderTables(Transaction& tx) {
  // The CHECK allows no id but 1, which together with the primary key limits the table to one row.
  tx.Exec("CREATE TABLE IF NOT EXISTS big_order_clock (id INTEGER PRIMARY KEY CHECK (id = 1), epoch INTEGER NOT NULL)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS guild_big_orders (coc_id INTEGER PRIMARY KEY, cycle_id INTEGER NOT NULL, "
      "order_id INTEGER NOT NULL, conditions TEXT NOT NULL, points INTEGER NOT NULL, orders_done INTEGER NOT NULL)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS member_big_orders (user_id INTEGER PRIMARY KEY, coc_id INTEGER NOT NULL, "
      "cycle_id INTEGER NOT NULL, points INTEGER NOT NULL, achievements TEXT NOT NULL, tier_offers TEXT NOT NULL, "
      "rank_offers TEXT NOT NULL, offered INTEGER NOT NULL, claimed INTEGER NOT NULL)");
}

std::optional<std::int64_t> LoadBigOrderEpoch(Transaction& tx) {
  Statement s = tx.Prepare("SELECT epoch FROM big_order_clock WHERE id = 1");
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

void SaveBigOrderEpoch(Transaction& tx, std::int64_t epoch) {
  // ?1 feeds both the insert and the update, so one Bind serves the first save and the later ones.
  tx.Prepare("INSERT INTO big_order_clock (id, epoch) VALUES (1, ?1) ON CONFLICT (id) DO UPDATE SET epoch = ?1")
      .Bind(1, epoch)
      .Run();
}

std::optional<GuildBigOrder> LoadGuildBigOrder(Transaction& tx, std::int64_t cocId) {
  Statement s = tx.Prepare(
      "SELECT coc_id, cycle_id, order_id, conditions, points, orders_done FROM guild_big_orders WHERE coc_id = ?1");
  s.Bind(1, cocId);
  if (!s.Step()) return std::nullopt;
  return GuildBigOrderRow(s);
}

void SaveGuildBigOrder(Transaction& tx, const GuildBigOrder& o) {
  tx.Prepare(
        "INSERT INTO guild_big_orders (coc_id, cycle_id, order_id, conditions, points, orders_done) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (coc_id) DO UPDATE SET cycle_id = ?2, order_id = ?3, "
        "conditions = ?4, points = ?5, orders_done = ?6")
      .Bind(1, o.cocId)
      .Bind(2, o.cycleId)
      .Bind(3, o.orderId)
      .Bind(4, o.conditions.dump())
      .Bind(5, o.points)
      .Bind(6, o.ordersDone)
      .Run();
}

// The filter leaves out guilds whose row still holds another cycle. The id settles ties: with
// guild 9 at 80 points and guilds 7 and 3 at 50, a limit of 2 gives 9 and then 3.
std::vector<GuildBigOrder> RankGuildBigOrders(Transaction& tx, std::int64_t cycleId, std::int64_t limit) {
  Statement s = tx.Prepare(
      "SELECT coc_id, cycle_id, order_id, conditions, points, orders_done FROM guild_big_orders "
      "WHERE cycle_id = ?1 ORDER BY points DESC, coc_id LIMIT ?2");
  s.Bind(1, cycleId).Bind(2, limit);
  std::vector<GuildBigOrder> out;
  while (s.Step()) out.push_back(GuildBigOrderRow(s));
  return out;
}

// The lookup is by user alone, so the record may name a guild or cycle other than the current one;
// compare cocId and cycleId before relying on it.
std::optional<MemberBigOrder> LoadMemberBigOrder(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare(
      "SELECT user_id, coc_id, cycle_id, points, achievements, tier_offers, rank_offers, offered, claimed "
      "FROM member_big_orders WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  // Filled by position as well; columns 7 and 8 hold flags as integers, and a nonzero value reads
  // as true.
  return MemberBigOrder{s.Int(0),
                        s.Int(1),
                        s.Int(2),
                        s.Int(3),
                        wire::ParseObject(s.Text(4)),
                        wire::ParseObject(s.Text(5)),
                        wire::ParseObject(s.Text(6)),
                        s.Int(7) != 0,
                        s.Int(8) != 0};
}

void SaveMemberBigOrder(Transaction& tx, const MemberBigOrder& m) {
  tx.Prepare(
        "INSERT INTO member_big_orders (user_id, coc_id, cycle_id, points, achievements, tier_offers, rank_offers, "
        "offered, claimed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT (user_id) DO UPDATE SET "
        "coc_id = ?2, cycle_id = ?3, points = ?4, achievements = ?5, tier_offers = ?6, rank_offers = ?7, "
        "offered = ?8, claimed = ?9")
      .Bind(1, m.userId)
      .Bind(2, m.cocId)
      .Bind(3, m.cycleId)
      .Bind(4, m.points)
      .Bind(5, m.achievements.dump())
      .Bind(6, m.tierOffers.dump())
      .Bind(7, m.rankOffers.dump())
      .Bind(8, m.offered ? 1 : 0)
      .Bind(9, m.claimed ? 1 : 0)
      .Run();
}

}  // namespace server::store
