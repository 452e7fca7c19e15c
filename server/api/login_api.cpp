// "game.login" in its two forms and "game.recoverByUniqueCode".
//
// SDK form: [sdk_id, sdk name, game id, cp game id, device id, SDK login record, token]. The
//   record must be a successful login of the same sdk_id carrying the same token, and the token
//   one the vendor signed for that sdk_id and the record's fb_id that has not expired (see
//   server/sdk_token.h); the player is the one of the identity "sdk:<sdk_id>".
// Developer form: [user name, "dev", game id, cp game id]; only on a server in developer mode.
//   The player is the one of the identity "dev:<user name>".
// A first login creates the player with the starting town (items, user-info entries, the
// things standing on the map and the records of its young trees). Each login ends the player's
// earlier sessions and opens one with a new random token that expires.
#include <optional>
#include <string>
#include <variant>

#include "server/api/catalogue.h"
#include "server/api/new_town.h"
#include "server/api/params.h"
#include "server/sdk_token.h"
#include "server/store/player_items.h"
#include "server/store/players.h"
#include "server/store/sessions.h"
#include "server/store/town.h"
#include "server/wire/codec.h"
#include "server/wire/codes.h"

namespace server {
namespace {

constexpr std::size_t kMaxNameBytes = 64;
constexpr int kUnlockMigrationLevel = 20;

Message Refused(const std::string& why) { return Message::Fail(codes::kLoginRefused, why); }

struct Identity {
  std::string account;
  std::string fbId;
};

// The identity of a login, or the refusal.
std::variant<Identity, Message> ReadIdentity(const Context& c, const std::string& sdkKey) {
  auto marker = TextParam(c, 1);
  if (!marker) return BadParameter("parameter 2 is not a text");
  if (*marker == "dev") {
    if (!c.developerMode()) return Message::Fail(codes::kDeveloperOnly, "developer login refused");
    auto name = TextParam(c, 0);
    if (!name || name->empty() || name->size() > kMaxNameBytes) return BadParameter("the user name is not a name");
    return Identity{"dev:" + *name, ""};
  }
  auto sdkId = TextParam(c, 0);
  auto token = TextParam(c, 6);
  const Json* record = ParamOf(c, 5);
  if (!sdkId || sdkId->empty() || sdkId->size() > kMaxNameBytes) return Refused("no SDK account id");
  if (!token || token->empty()) return Refused("no SDK token");
  if (!record || !record->is_object()) return Refused("no SDK login record");
  auto text = [&](const char* name) {
    auto it = record->find(name);
    return it != record->end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto code = record->find("code");
  if (code == record->end() || !code->is_number_integer() || code->get<std::int64_t>() != 0)
    return Refused("the SDK login record is not a successful login");
  if (text("sdk_id") != *sdkId || text("token") != *token)
    return Refused("the SDK login record does not match the login");
  std::string fbId = text("fb_id");
  if (auto why = CheckSdkToken(sdkKey, *sdkId, fbId, *token, c.gmt())) return Refused(*why);
  return Identity{"sdk:" + *sdkId, fbId};
}

Message Login(Context& c, const GameApiOptions& options) {
  auto identity = ReadIdentity(c, options.sdkKey);
  if (auto* refusal = std::get_if<Message>(&identity)) return *refusal;
  const Identity& id = std::get<Identity>(identity);
  store::Transaction& tx = c.tx();
  bool created = false;
  std::optional<std::int64_t> userId = store::FindAccount(tx, id.account);
  if (!userId) {
    userId = CreateTown(tx, *options.content, options.content->start(), c.gmt());
    store::BindAccount(tx, id.account, *userId);
    created = true;
  }
  auto player = store::LoadPlayer(tx, *userId);
  if (!player) throw store::StoreError("account without a player");
  player->lastLoginTime = c.gmt();
  if (!id.fbId.empty()) player->fbId = id.fbId;
  store::SavePlayer(tx, *player);
  store::EndSessionsOf(tx, *userId);
  std::string token = store::NewToken();
  store::AddSession(tx, token, *userId, c.gmt() + options.sessionSeconds);
  return Message::Ok(Json{{"WEB_HOST", ""},
                          {"CDN_HOST", ""},
                          {"USER_ID", *userId},
                          {"TOKEN", token},
                          {"LANG", "en"},
                          {"PHP_VER", "master"},
                          {"TIME_OFFSET", player->timezoneOffset},
                          {"IS_COMPRESS", options.compress},
                          {"IS_INSTALL", created}});
}

// The statuses the settings window tells apart.
enum RecoverStatus { kRecovered = 0, kCodeUsed = 1, kNoSuchCode = 2, kOwnCode = 3, kCallerMigrated = 4, kTooLow = 5 };

// Moves the caller's login identities to the account of the code; the next login enters it.
Message Recover(Context& c) {
  if (auto refusal = CheckCaller(c)) return *refusal;
  auto typed = TextParam(c, 1);
  if (!typed) return BadParameter("parameter 2 is not a migration code");
  // The client escapes the code as URI data.
  auto code = wire::PercentDecode(*typed, /*plusIsBlank=*/false);
  if (!code) return BadParameter("the migration code has a broken %-escape");
  store::Transaction& tx = c.tx();
  auto status = [](int s) { return Message::Ok(Json{{"status", s}}); };
  auto target = store::FindPlayerByCode(tx, *code);
  if (!target) return status(kNoSuchCode);
  if (*target == c.userId()) return status(kOwnCode);
  auto owner = store::LoadPlayer(tx, *target);
  auto caller = store::LoadPlayer(tx, c.userId());
  if (!owner || !caller) return status(kNoSuchCode);
  if (owner->codeUsed) return status(kCodeUsed);
  if (caller->migrated) return status(kCallerMigrated);
  if (owner->level < kUnlockMigrationLevel) return status(kTooLow);
  store::MoveAccounts(tx, c.userId(), *target);
  owner->codeUsed = true;
  store::SavePlayer(tx, *owner);
  caller->migrated = true;
  store::SavePlayer(tx, *caller);
  return status(kRecovered);
}

}  // namespace

void RegisterLoginApis(Api& api, const GameApiOptions& options) {
  api.Register("game.login", Access::kLogin, [options](Context& c) { return Login(c, options); });
  api.Register("game.recoverByUniqueCode", Access::kSession, [](Context& c) { return Recover(c); });
}

}  // namespace server
