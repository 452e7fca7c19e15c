// Guilds: each guild's record, its members (a player belongs to one guild at most), the
// applications to join, the invitations addressed to players and each player's last departure
// from a guild (the 24-hour wait before joining again). Functions work inside the caller's
// transaction; values reach SQL only through Bind.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/transaction.h"

namespace server::store {

struct Guild {
  std::int64_t cocId = 0;
  std::string name;  // decoded UTF-8, without quotes
  std::int64_t logoId = 0, countryId = 0, level = 1, exp = 0, joinType = 1, joinLevelRequire = 0;
  std::string bulletin;
  std::int64_t createTime = 0, chairmanUserId = 0;
  std::vector<std::int64_t> viceChairmen;
  std::int64_t lastTime = 0;
};

struct GuildMember {
  std::int64_t userId = 0;
  std::int64_t cocId = 0;
  std::int64_t joinTime = 0;
};

struct GuildRequest {
  std::int64_t userId = 0;
  std::int64_t cocId = 0;
  std::int64_t reqTime = 0;
};

struct GuildInvite {
  std::int64_t userId = 0;  // the invited player
  std::int64_t cocId = 0;
  std::int64_t inviterId = 0;
  std::int64_t time = 0;
};

void CreateGuildTables(Transaction& tx);

std::optional<Guild> LoadGuild(Transaction& tx, std::int64_t cocId);
// Whether a guild has that name, ASCII letters compared without case.
bool GuildNameTaken(Transaction& tx, const std::string& name);
// Inserts the guild under a new id (or the record's id when it is not 0); returns the id.
std::int64_t InsertGuild(Transaction& tx, const Guild& guild);
// Writes every member but the id.
void SaveGuild(Transaction& tx, const Guild& guild);
// The guild and everything of it: members, applications, invitations.
void DeleteGuild(Transaction& tx, std::int64_t cocId);
// Guilds with at least one member and not `exceptId`, by id, from `offset`, at most `limit`;
// guilds the user applied to since `since` are left out.
std::vector<Guild> ListGuilds(Transaction& tx, std::int64_t exceptId, std::int64_t userId, std::int64_t since,
                              std::int64_t offset, std::int64_t limit);

std::optional<GuildMember> MemberOf(Transaction& tx, std::int64_t userId);
std::vector<GuildMember> Members(Transaction& tx, std::int64_t cocId);  // by join time
std::int64_t MemberCount(Transaction& tx, std::int64_t cocId);
void AddMember(Transaction& tx, const GuildMember& member);
void RemoveMember(Transaction& tx, std::int64_t userId);

// Applications made since `since` (older ones have expired).
std::vector<GuildRequest> RequestsFor(Transaction& tx, std::int64_t cocId, std::int64_t since);
std::vector<GuildRequest> RequestsOf(Transaction& tx, std::int64_t userId, std::int64_t since);
std::optional<GuildRequest> FindRequest(Transaction& tx, std::int64_t userId, std::int64_t cocId);
void SaveRequest(Transaction& tx, const GuildRequest& request);
void DeleteRequest(Transaction& tx, std::int64_t userId, std::int64_t cocId);
void DeleteRequestsOf(Transaction& tx, std::int64_t userId);

std::vector<GuildInvite> InvitesOf(Transaction& tx, std::int64_t userId);
std::optional<GuildInvite> FindInvite(Transaction& tx, std::int64_t userId, std::int64_t cocId);
void SaveInvite(Transaction& tx, const GuildInvite& invite);
void DeleteInvite(Transaction& tx, std::int64_t userId, std::int64_t cocId);
void DeleteInvitesOf(Transaction& tx, std::int64_t userId);

// The server second of the player's last departure from a guild.
std::optional<std::int64_t> LastDeparture(Transaction& tx, std::int64_t userId);
void SaveDeparture(Transaction& tx, std::int64_t userId, std::int64_t time);

}  // namespace server::store
