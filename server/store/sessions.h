// Sessions and stored answers. Tokens are bearer secrets: the database keeps only their
// SHA-256 digests, so a copy of it gives nobody a usable token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/transaction.h"

namespace server::store {

// 32 bytes from the OpenSSL CSPRNG as 64 lower-case hex digits; throws StoreError if it fails.
std::string NewToken();

void AddSession(Transaction& tx, std::string_view token, std::int64_t userId);
// The user of the session the token opened, if any.
std::optional<std::int64_t> SessionUser(Transaction& tx, std::string_view token);

struct StoredAnswer {
  int code = 0;
  std::string msg;  // the "msg" member as JSON text
};

std::optional<StoredAnswer> FindAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex);
void SaveAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex, const StoredAnswer& answer);

}  // namespace server::store
