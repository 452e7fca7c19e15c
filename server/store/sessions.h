// Sessions and stored answers. Tokens are bearer secrets: the database keeps only their
// SHA-256 digests, so a copy of it gives nobody a usable token. A session ends at its expiry
// second or when its user logs in again (one session per user).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "server/store/transaction.h"

namespace server::store {

inline constexpr std::int64_t kNoExpiry = std::numeric_limits<std::int64_t>::max();

// 32 bytes from the OpenSSL CSPRNG as 64 lower-case hex digits; throws StoreError if it fails.
std::string NewToken();

void AddSession(Transaction& tx, std::string_view token, std::int64_t userId, std::int64_t expiresAt = kNoExpiry);
// Ends every session of the user (a new login replaces them).
void EndSessionsOf(Transaction& tx, std::int64_t userId);

struct SessionInfo {
  std::int64_t userId = 0;
  std::int64_t expiresAt = kNoExpiry;
  bool ExpiredAt(std::int64_t now) const { return now >= expiresAt; }
};
// The session the token opened, if any (expired or not).
std::optional<SessionInfo> FindSession(Transaction& tx, std::string_view token);
// The user of the session the token opened, if it has not expired at `now`.
std::optional<std::int64_t> SessionUser(Transaction& tx, std::string_view token, std::int64_t now);

struct StoredAnswer {
  int code = 0;
  std::string msg;  // the "msg" member as JSON text
};

// A session keeps the answers of its newest kKeptAnswers package indexes: a client resends only
// the packages it still waits for, and a long session's answers do not grow the store without
// bound. A package further back than that cannot be told from a replay whose answer is gone.
inline constexpr std::int64_t kKeptAnswers = 256;
std::optional<StoredAnswer> FindAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex);
// Whether the session holds an answer kKeptAnswers or more indexes past `pkgIndex`: the package's
// own answer, had it one, is gone, so it must not run (again).
bool AnswerForgotten(Transaction& tx, std::string_view token, std::int64_t pkgIndex);
// Stores the answer and drops the session's answers kKeptAnswers or more indexes before it.
void SaveAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex, const StoredAnswer& answer);

// The code of a package whose writes have committed and whose last message is still being built
// (its "msg" holds the messages before that one): a resend must not run it again, and the first
// copy to finish the answer stores it (FinishAnswer) for every later one.
inline constexpr int kAnswerPending = -1;
// Replaces a pending answer; false when there is none (another copy finished it first, or the
// session has ended).
bool FinishAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex, const StoredAnswer& answer);

}  // namespace server::store
