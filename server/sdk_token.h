// Tokens of the account SDK's logins. The vendor signs each login with a key it shares with this
// server; "game.login" accepts an SDK login only with a token that checks out:
//
//   token = "<expiry>.<nonce>.<signature>"
//   expiry     whole seconds since 1970 (decimal) after which the token is refused
//   nonce      32 lower-case hex digits, fresh per login
//   signature  HMAC-SHA256 in lower-case hex, keyed with the shared key, over
//              "bellmeadow-sdk-token\n<sdk_id>\n<fb_id>\n<expiry>\n<nonce>"
//
// The key is a setting of both sides: a file holding at least 64 hex digits (32 bytes), readable
// by its owner only. Neither the key nor its file's content is ever logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

// The key from its file, or nothing with the reason. A missing file is created first with a new
// random key (mode 0600; two processes starting at once agree on one key). A file that others may
// read or write is refused.
std::optional<std::string> LoadOrCreateSdkKey(const std::string& path, std::string* error);

// A new random key of 32 bytes (what a new key file holds).
std::string NewSdkKey();

// A token for the account ids, valid until `expiry` (tests, and vendors built with this server).
std::string SignSdkToken(std::string_view key, std::string_view sdkId, std::string_view fbId, std::int64_t expiry);

// Nothing when the token was signed with the key for these ids and has not expired at `now`;
// otherwise why it is refused (never naming the key).
std::optional<std::string> CheckSdkToken(std::string_view key, std::string_view sdkId, std::string_view fbId,
                                         std::string_view token, std::int64_t now);

}  // namespace server
