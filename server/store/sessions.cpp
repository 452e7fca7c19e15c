/*
 * Opens, finds and ends login sessions, and keeps the answers to their numbered packages, both
 * keyed by the token's digest. NewToken hands out the raw token, and the functions that take one
 * hash it through BindDigest before it reaches SQL. AddSession leaves older sessions alone, so a
 * login calls EndSessionsOf before it; the reverse order would delete the new session too. An
 * answer is stored whole by SaveAnswer, or stored as pending and completed by FinishAnswer.
 */
#include "server/store/sessions.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

#include "server/wire/codec.h"

namespace server::store {
namespace {

// SHA-256 with the algorithm looked up once and a context of the thread's own: the one-call form
// looks the algorithm up in OpenSSL's provider store at every call.
void Sha256(std::string_view text, unsigned char (&digest)[SHA256_DIGEST_LENGTH]) {
  // Fetched once for the process and shared by its threads. If the fetch fails the pointer stays
  // null, and every call takes the one-call form below.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  struct FreeContext {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
  };
  // A context holds the state of one digest in progress, so threads cannot share it.
  // EVP_DigestInit_ex2 starts it afresh on each call, and it is freed when the thread ends.
  thread_local const std::unique_ptr<EVP_MD_CTX, FreeContext> ctx(EVP_MD_CTX_new());
  unsigned int size = 0;
  if (md && ctx && EVP_DigestInit_ex2(ctx.get(), md, nullptr) == 1 &&
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) == 1 && EVP_DigestFinal_ex(ctx.get(), digest, &size) == 1 &&
      size == SHA256_DIGEST_LENGTH)
    return;
  // Reached when any step above failed. It writes the whole digest anew, and if it fails too the
  // throw keeps the caller from using an unfilled buffer.
  if (!SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest))
    throw StoreError("no SHA-256 of a token");
}

// A package looks its token up several times in a row (session, stored answer, saved answer):
// the thread keeps the last digest it made.
const std::string& Digest(std::string_view token) {
  // The returned reference points into this thread's cache, and the next call with a different
  // token overwrites it.
  thread_local std::string lastToken, lastDigest;
  // An empty digest means nothing is cached yet. Without that test an empty token would match the
  // initial lastToken and get an empty digest. Sha256 may throw, so both strings are set only
  // after it succeeds.
  if (lastDigest.empty() || token != lastToken) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    Sha256(token, digest);
    lastToken.assign(token);
    lastDigest.assign(reinterpret_cast<const char*>(digest), sizeof digest);
  }
  return lastDigest;
}

Statement& BindDigest(Statement& stmt, int index, std::string_view token) { return stmt.BindBlob(index, Digest(token)); }

}  // namespace

std::string NewToken() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("no random bytes for a token");
  return wire::HexEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

void AddSession(Transaction& tx, std::string_view token, std::int64_t userId, std::int64_t expiresAt) {
  Statement stmt = tx.Prepare("INSERT INTO sessions (token_digest, user_id, expires_at) VALUES (?1, ?2, ?3)");
  BindDigest(stmt, 1, token).Bind(2, userId).Bind(3, expiresAt).Run();
}

// The stored answers of ended sessions go with them: nobody can present those tokens again.
void EndSessionsOf(Transaction& tx, std::int64_t userId) {
  // Answers go first because the subquery finds them through the session rows. With the sessions
  // deleted first it would match nothing and the answers would stay behind.
  tx.Prepare("DELETE FROM answers WHERE token_digest IN (SELECT token_digest FROM sessions WHERE user_id = ?1)")
      .Bind(1, userId)
      .Run();
  tx.Prepare("DELETE FROM sessions WHERE user_id = ?1").Bind(1, userId).Run();
}

std::optional<SessionInfo> FindSession(Transaction& tx, std::string_view token) {
  Statement stmt = tx.Prepare("SELECT user_id, expires_at FROM sessions WHERE token_digest = ?1");
  BindDigest(stmt, 1, token);
  if (!stmt.Step()) return std::nullopt;
  return SessionInfo{stmt.Int(0), stmt.Int(1)};
}

std::optional<std::int64_t> SessionUser(Transaction& tx, std::string_view token, std::int64_t now) {
  auto session = FindSession(tx, token);
  // An expired session gives the same result as an unknown token, and its row is left in place.
  // Callers that must tell the two apart use FindSession.
  if (!session || session->ExpiredAt(now)) return std::nullopt;
  return session->userId;
}

std::optional<StoredAnswer> FindAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex) {
  Statement stmt = tx.Prepare("SELECT code, msg FROM answers WHERE token_digest = ?1 AND pkg_index = ?2");
  BindDigest(stmt, 1, token).Bind(2, pkgIndex);
  if (!stmt.Step()) return std::nullopt;
  return StoredAnswer{int(stmt.Int(0)), stmt.Text(1)};
}

bool AnswerForgotten(Transaction& tx, std::string_view token, std::int64_t pkgIndex) {
  Statement stmt = tx.Prepare("SELECT 1 FROM answers WHERE token_digest = ?1 AND pkg_index >= ?2 LIMIT 1");
  // For package 10 this looks for an answer at index 266 or later, the first whose saving deletes
  // index 10. Near the top of the range the sum would overflow, so it is held at the largest
  // 64-bit value, which kNoExpiry happens to be.
  BindDigest(stmt, 1, token).Bind(2, pkgIndex > kNoExpiry - kKeptAnswers ? kNoExpiry : pkgIndex + kKeptAnswers);
  return stmt.Step();
}

void SaveAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex, const StoredAnswer& answer) {
  Statement stmt = tx.Prepare("INSERT INTO answers (token_digest, pkg_index, code, msg) VALUES (?1, ?2, ?3, ?4)");
  BindDigest(stmt, 1, token).Bind(2, pkgIndex).Bind(3, std::int64_t(answer.code)).BindUncopied(4, answer.msg).Run();
  // This close to the smallest 64-bit value the subtraction below would overflow, and no index
  // lies far enough back to drop.
  if (pkgIndex < std::numeric_limits<std::int64_t>::min() + kKeptAnswers) return;
  Statement old = tx.Prepare("DELETE FROM answers WHERE token_digest = ?1 AND pkg_index <= ?2");
  // Saving index 300 deletes 44 and below, which leaves at most the 256 indexes from 45 to 300.
  BindDigest(old, 1, token).Bind(2, pkgIndex - kKeptAnswers).Run();
}

bool FinishAnswer(Transaction& tx, std::string_view token, std::int64_t pkgIndex, const StoredAnswer& answer) {
  // The test on code lets just one copy finish the answer: its update replaces the pending code,
  // so a later copy matches no row. This holds as long as the new code is not kAnswerPending
  // itself.
  Statement stmt =
      tx.Prepare("UPDATE answers SET code = ?3, msg = ?4 WHERE token_digest = ?1 AND pkg_index = ?2 AND code = ?5");
  BindDigest(stmt, 1, token).Bind(2, pkgIndex).Bind(3, std::int64_t(answer.code)).BindUncopied(4, answer.msg);
  stmt.Bind(5, std::int64_t{kAnswerPending}).Run();
  return tx.Changes() > 0;
}

}  // namespace server::store
