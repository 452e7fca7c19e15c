/*
 * Stores guilds and the ties between guilds and players: memberships, applications, invitations
 * and departures. Guild rows pass through one column list, one reader and one binder, which have
 * to stay in step. The functions are single steps that do not call on one another's tables, apart
 * from DeleteGuild and ListGuilds; moving a player into a guild, for instance, takes separate
 * calls to add the member and clear applications or invitations. Expiry is not stored: callers
 * pass the oldest time that still counts.
 */
#include "server/store/guild.h"

#include <nlohmann/json.hpp>

#include "server/store/statement.h"

namespace server::store {
namespace {

// ReadGuild depends on this column order. The alias g lets ListGuilds refer to the outer guild
// from inside its subqueries, and the trailing space is needed before the appended WHERE.
constexpr const char* kGuildColumns =
    "SELECT g.coc_id, g.name, g.logo_id, g.country_id, g.level, g.exp, g.join_type, g.join_level, g.bulletin, "
    "g.create_time, g.chairman, g.vice, g.last_time FROM coc_guilds g ";

// Entries that are not integers are dropped, and text that is not a JSON array gives no ids, so a
// damaged vice column does not stop the guild from loading.
std::vector<std::int64_t> ParseIds(const std::string& text) {
  std::vector<std::int64_t> out;
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_array())
    for (const auto& v : parsed)
      if (v.is_number_integer()) out.push_back(v.get<std::int64_t>());
  return out;
}

Guild ReadGuild(const Statement& s) {
  Guild g;
  g.cocId = s.Int(0);
  g.name = s.Text(1);
  g.logoId = s.Int(2);
  g.countryId = s.Int(3);
  g.level = s.Int(4);
  g.exp = s.Int(5);
  g.joinType = s.Int(6);
  g.joinLevelRequire = s.Int(7);
  g.bulletin = s.Text(8);
  g.createTime = s.Int(9);
  g.chairmanUserId = s.Int(10);
  g.viceChairmen = ParseIds(s.Text(11));
  g.lastTime = s.Int(12);
  return g;
}

// Binds parameters 2 to 13 and leaves 1, the id, to the caller, because InsertGuild may need a
// null there while SaveGuild needs the real id. Both statements must keep this numbering. It
// returns the statement so that Run can be chained.
Statement& BindGuild(Statement& s, const Guild& g) {
  return s.Bind(2, g.name)
      .Bind(3, g.logoId)
      .Bind(4, g.countryId)
      .Bind(5, g.level)
      .Bind(6, g.exp)
      .Bind(7, g.joinType)
      .Bind(8, g.joinLevelRequire)
      .Bind(9, g.bulletin)
      .Bind(10, g.createTime)
      .Bind(11, g.chairmanUserId)
      .Bind(12, nlohmann::json(g.viceChairmen).dump())
      .Bind(13, g.lastTime);
}

}  // namespace

void CreateGuildTables(Transaction& tx) {
  // AUTOINCREMENT keeps SQLite from giving a deleted guild's id to a new one. NOCASE on the name
  // column applies to its UNIQUE rule and also to the plain comparison in GuildNameTaken.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_guilds (coc_id INTEGER PRIMARY KEY AUTOINCREMENT, "
      "name TEXT NOT NULL UNIQUE COLLATE NOCASE, logo_id INTEGER NOT NULL, country_id INTEGER NOT NULL, "
      "level INTEGER NOT NULL, exp INTEGER NOT NULL, join_type INTEGER NOT NULL, join_level INTEGER NOT NULL, "
      "bulletin TEXT NOT NULL, create_time INTEGER NOT NULL, chairman INTEGER NOT NULL, vice TEXT NOT NULL, "
      "last_time INTEGER NOT NULL)");
  // user_id as the whole key is what limits a player to one guild.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_members (user_id INTEGER PRIMARY KEY, coc_id INTEGER NOT NULL, "
      "join_time INTEGER NOT NULL)");
  tx.Exec("CREATE INDEX IF NOT EXISTS coc_members_guild ON coc_members (coc_id)");
  // Keyed by player and guild together, so a player can apply to several guilds but has one
  // application to each; invitations follow the same pattern.
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_requests (user_id INTEGER NOT NULL, coc_id INTEGER NOT NULL, "
      "req_time INTEGER NOT NULL, PRIMARY KEY (user_id, coc_id))");
  tx.Exec("CREATE INDEX IF NOT EXISTS coc_requests_guild ON coc_requests (coc_id)");
  tx.Exec(
      "CREATE TABLE IF NOT EXISTS coc_invites (user_id INTEGER NOT NULL, coc_id INTEGER NOT NULL, "
      "inviter_id INTEGER NOT NULL, time INTEGER NOT NULL, PRIMARY KEY (user_id, coc_id))");
  tx.Exec("CREATE INDEX IF NOT EXISTS coc_invites_guild ON coc_invites (coc_id)");
  tx.Exec("CREATE TABLE IF NOT EXISTS coc_departures (user_id INTEGER PRIMARY KEY, quit_time INTEGER NOT NULL)");
}

std::optional<Guild> LoadGuild(Transaction& tx, std::int64_t cocId) {
  Statement s = tx.Prepare(std::string(kGuildColumns) + "WHERE g.coc_id = ?1");
  s.Bind(1, cocId);
  if (!s.Step()) return std::nullopt;
  return ReadGuild(s);
}

// The guild's own row counts too: for a guild named Rose, a change to ROSE is reported as taken.
bool GuildNameTaken(Transaction& tx, const std::string& name) {
  Statement s = tx.Prepare("SELECT 1 FROM coc_guilds WHERE name = ?1");
  s.Bind(1, name);
  return s.Step();
}

std::int64_t InsertGuild(Transaction& tx, const Guild& guild) {
  Statement s = tx.Prepare(
      "INSERT INTO coc_guilds (coc_id, name, logo_id, country_id, level, exp, join_type, join_level, bulletin, "
      "create_time, chairman, vice, last_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
  // A null in an INTEGER PRIMARY KEY column makes SQLite choose the id. Zero and negative ids take
  // that path; only a positive one is kept.
  if (guild.cocId > 0) s.Bind(1, guild.cocId);
  else s.BindNull(1);
  BindGuild(s, guild).Run();
  // Read straight after the insert, since a later insert would change it.
  return tx.LastInsertId();
}

// An id without a row updates nothing. The whole record is written, so a caller should start from
// a loaded Guild to avoid overwriting columns with defaults.
void SaveGuild(Transaction& tx, const Guild& guild) {
  Statement s = tx.Prepare(
      "UPDATE coc_guilds SET name = ?2, logo_id = ?3, country_id = ?4, level = ?5, exp = ?6, join_type = ?7, "
      "join_level = ?8, bulletin = ?9, create_time = ?10, chairman = ?11, vice = ?12, last_time = ?13 "
      "WHERE coc_id = ?1");
  s.Bind(1, guild.cocId);
  BindGuild(s, guild).Run();
}

void DeleteGuild(Transaction& tx, std::int64_t cocId) {
  // The tables have no foreign keys, so each one is cleared by its own statement; the caller's
  // transaction holds the four together. Departures belong to players and stay, and none is
  // recorded here for the members removed.
  for (const char* sql : {"DELETE FROM coc_guilds WHERE coc_id = ?1", "DELETE FROM coc_members WHERE coc_id = ?1",
                          "DELETE FROM coc_requests WHERE coc_id = ?1", "DELETE FROM coc_invites WHERE coc_id = ?1"})
    tx.Prepare(sql).Bind(1, cocId).Run();
}

// Offset and limit apply after the filters. With offset 20 and limit 10 the caller gets the 21st
// to 30th guilds that pass, so an application made between two pages shifts the later ones by one.
// With since at 1000, an application from second 1000 hides its guild and one from 999 does not.
std::vector<Guild> ListGuilds(Transaction& tx, std::int64_t exceptId, std::int64_t userId, std::int64_t since,
                              std::int64_t offset, std::int64_t limit) {
  Statement s = tx.Prepare(
      std::string(kGuildColumns) +
      "WHERE g.coc_id != ?1 AND EXISTS (SELECT 1 FROM coc_members m WHERE m.coc_id = g.coc_id) "
      "AND g.coc_id NOT IN (SELECT r.coc_id FROM coc_requests r WHERE r.user_id = ?2 AND r.req_time >= ?3) "
      "ORDER BY g.coc_id LIMIT ?4 OFFSET ?5");
  // Limit is bound before offset, the reverse of the parameter order, to match ?4 and ?5.
  s.Bind(1, exceptId).Bind(2, userId).Bind(3, since).Bind(4, limit).Bind(5, offset);
  std::vector<Guild> out;
  while (s.Step()) out.push_back(ReadGuild(s));
  return out;
}

// nullopt means the player is in no guild.
std::optional<GuildMember> MemberOf(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare("SELECT user_id, coc_id, join_time FROM coc_members WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return GuildMember{s.Int(0), s.Int(1), s.Int(2)};
}

// The user id settles equal join times, so the order is the same on each call.
std::vector<GuildMember> Members(Transaction& tx, std::int64_t cocId) {
  Statement s =
      tx.Prepare("SELECT user_id, coc_id, join_time FROM coc_members WHERE coc_id = ?1 ORDER BY join_time, user_id");
  s.Bind(1, cocId);
  std::vector<GuildMember> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Int(2)});
  return out;
}

std::int64_t MemberCount(Transaction& tx, std::int64_t cocId) {
  Statement s = tx.Prepare("SELECT COUNT(*) FROM coc_members WHERE coc_id = ?1");
  s.Bind(1, cocId);
  return s.Step() ? s.Int(0) : 0;
}

// A plain insert without a conflict clause: a player who still has a membership row violates the
// primary key, so RemoveMember has to come first when changing guilds.
void AddMember(Transaction& tx, const GuildMember& m) {
  tx.Prepare("INSERT INTO coc_members (user_id, coc_id, join_time) VALUES (?1, ?2, ?3)")
      .Bind(1, m.userId)
      .Bind(2, m.cocId)
      .Bind(3, m.joinTime)
      .Run();
}

// Touches the membership row only. The chairman and vice ids in the guild record, and the
// departure time, are separate writes through SaveGuild and SaveDeparture.
void RemoveMember(Transaction& tx, std::int64_t userId) {
  tx.Prepare("DELETE FROM coc_members WHERE user_id = ?1").Bind(1, userId).Run();
}

// The guild's side of applications, oldest first; one made exactly at since is still included.
std::vector<GuildRequest> RequestsFor(Transaction& tx, std::int64_t cocId, std::int64_t since) {
  Statement s = tx.Prepare(
      "SELECT user_id, coc_id, req_time FROM coc_requests WHERE coc_id = ?1 AND req_time >= ?2 "
      "ORDER BY req_time, user_id");
  s.Bind(1, cocId).Bind(2, since);
  std::vector<GuildRequest> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Int(2)});
  return out;
}

// The player's side of the same table, ordered by guild id instead of time.
std::vector<GuildRequest> RequestsOf(Transaction& tx, std::int64_t userId, std::int64_t since) {
  Statement s = tx.Prepare(
      "SELECT user_id, coc_id, req_time FROM coc_requests WHERE user_id = ?1 AND req_time >= ?2 "
      "ORDER BY coc_id");
  s.Bind(1, userId).Bind(2, since);
  std::vector<GuildRequest> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Int(2)});
  return out;
}

// Takes no since, so it also returns an application that RequestsFor would leave out as expired;
// reqTime in the result lets the caller decide.
std::optional<GuildRequest> FindRequest(Transaction& tx, std::int64_t userId, std::int64_t cocId) {
  Statement s = tx.Prepare("SELECT user_id, coc_id, req_time FROM coc_requests WHERE user_id = ?1 AND coc_id = ?2");
  s.Bind(1, userId).Bind(2, cocId);
  if (!s.Step()) return std::nullopt;
  return GuildRequest{s.Int(0), s.Int(1), s.Int(2)};
}

// Applying again to the same guild renews the time of the existing row, which makes an expired
// application count again.
void SaveRequest(Transaction& tx, const GuildRequest& r) {
  tx.Prepare(
        "INSERT INTO coc_requests (user_id, coc_id, req_time) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (user_id, coc_id) DO UPDATE SET req_time = ?3")
      .Bind(1, r.userId)
      .Bind(2, r.cocId)
      .Bind(3, r.reqTime)
      .Run();
}

void DeleteRequest(Transaction& tx, std::int64_t userId, std::int64_t cocId) {
  tx.Prepare("DELETE FROM coc_requests WHERE user_id = ?1 AND coc_id = ?2").Bind(1, userId).Bind(2, cocId).Run();
}

// Clears the player's applications to every guild at once, expired ones included.
void DeleteRequestsOf(Transaction& tx, std::int64_t userId) {
  tx.Prepare("DELETE FROM coc_requests WHERE user_id = ?1").Bind(1, userId).Run();
}

// Unlike the application lists there is no time limit here; invitations stay until they are
// deleted.
std::vector<GuildInvite> InvitesOf(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare(
      "SELECT user_id, coc_id, inviter_id, time FROM coc_invites WHERE user_id = ?1 ORDER BY time, coc_id");
  s.Bind(1, userId);
  std::vector<GuildInvite> out;
  while (s.Step()) out.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3)});
  return out;
}

std::optional<GuildInvite> FindInvite(Transaction& tx, std::int64_t userId, std::int64_t cocId) {
  Statement s =
      tx.Prepare("SELECT user_id, coc_id, inviter_id, time FROM coc_invites WHERE user_id = ?1 AND coc_id = ?2");
  s.Bind(1, userId).Bind(2, cocId);
  if (!s.Step()) return std::nullopt;
  return GuildInvite{s.Int(0), s.Int(1), s.Int(2), s.Int(3)};
}

// A second invitation to the same guild replaces the inviter and the time, so only the latest
// inviter is known.
void SaveInvite(Transaction& tx, const GuildInvite& i) {
  tx.Prepare(
        "INSERT INTO coc_invites (user_id, coc_id, inviter_id, time) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (user_id, coc_id) DO UPDATE SET inviter_id = ?3, time = ?4")
      .Bind(1, i.userId)
      .Bind(2, i.cocId)
      .Bind(3, i.inviterId)
      .Bind(4, i.time)
      .Run();
}

void DeleteInvite(Transaction& tx, std::int64_t userId, std::int64_t cocId) {
  tx.Prepare("DELETE FROM coc_invites WHERE user_id = ?1 AND coc_id = ?2").Bind(1, userId).Bind(2, cocId).Run();
}

void DeleteInvitesOf(Transaction& tx, std::int64_t userId) {
  tx.Prepare("DELETE FROM coc_invites WHERE user_id = ?1").Bind(1, userId).Run();
}

// nullopt means no departure is on record, which keeps it apart from a stored time of 0.
std::optional<std::int64_t> LastDeparture(Transaction& tx, std::int64_t userId) {
  Statement s = tx.Prepare("SELECT quit_time FROM coc_departures WHERE user_id = ?1");
  s.Bind(1, userId);
  if (!s.Step()) return std::nullopt;
  return s.Int(0);
}

// One row per player: a new departure overwrites the earlier one, whichever guild was left.
void SaveDeparture(Transaction& tx, std::int64_t userId, std::int64_t time) {
  tx.Prepare(
        "INSERT INTO coc_departures (user_id, quit_time) VALUES (?1, ?2) "
        "ON CONFLICT (user_id) DO UPDATE SET quit_time = ?2")
      .Bind(1, userId)
      .Bind(2, time)
      .Run();
}

}  // namespace server::store
