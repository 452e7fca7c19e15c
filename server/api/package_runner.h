// Runs one package: its requests in order inside one store transaction.
//
// - A token that names no session fails the whole package with kTokenInvalid, an expired one
//   with kTokenExpired. A package of login requests only ignores its token.
// - A (token, pkgIndex) already answered is answered again from the store, with the current
//   "gmt", without running anything: a resend of a package whose answer was lost.
// - A request that fails (non-zero code) has its own changes undone; the others stand.
// - A handler that throws, or a store failure, undoes the whole package and answers kServerError.
// - The answer is stored in the same transaction as the package's changes, so either both are
//   kept or neither is, and it is sent only after that transaction's group has committed
//   (store::Store::RunPackage); a group that fails to commit answers kServerError to each of its
//   packages.
// - A package whose requests are all read-only runs on a read connection of the committed state,
//   in parallel with the others, and never waits for the writer: its answer is kept in memory
//   (the last kReadAnswers of them) so that a resend replays it. Running such a package again
//   (after a restart, or once its answer has been dropped) changes nothing either.
// - A package whose last request is Effect::kWritesThenReads ("game.init", "visit.init": a whole
//   town as the answer) runs its writes in the writer's transaction and stores its answer as
//   store::kAnswerPending with the messages before the last; once that group has committed, the
//   last message is built on a read connection (one snapshot: the package's own writes and no
//   half of any other's), and a short second write stores the whole answer before it leaves. A
//   copy that finds the answer pending does not run again: it builds the last message itself
//   (after a restart, the first copy's was never sent), and the first copy to store its answer
//   gives it to the others. An answer that cannot be built read-only is built in the writer.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/api/api.h"
#include "server/clock.h"
#include "server/store/sessions.h"
#include "server/store/store.h"
#include "server/wire/package.h"

namespace server {

class PackageRunner {
 public:
  PackageRunner(store::Store& store, const Api& api, const Clock& clock, bool developerMode, const StopSignal& stop)
      : store_(store), api_(api), clock_(clock), developerMode_(developerMode), stop_(stop) {}
  const Api& api() const { return api_; }

  wire::Answer Run(const wire::Package& package);

  // The answer to a package that failed as a whole, with the reason as "msg".
  wire::Answer Failure(int code, const std::string& text) const;

 private:
  // `defer`: a kWritesThenReads request makes only its writes, and `deferred` tells whether they
  // succeeded and its message is left to BuildDeferred.
  Message RunRequest(const wire::RequestEntry& request, std::optional<std::int64_t> user, store::Transaction& tx,
                     std::int64_t gmt, PackageNotes& notes, bool defer = false, bool* deferred = nullptr);
  // A package whose last message is built after its writes committed.
  struct Deferred {
    Json messages;  // those before the last
    std::int64_t user = 0;
    PackageNotes notes;
  };
  struct Outcome {
    wire::Answer answer;
    bool ran = false;  // the requests ran (not refused, replayed or failed as a whole)
    std::optional<Deferred> deferred = std::nullopt;  // the last message is still to be built
  };
  // The package's checks and requests in tx; `save` stores the answer for a resend there too.
  Outcome RunIn(const wire::Package& package, store::Transaction& tx, std::int64_t gmt, bool save);
  // A package of read-only requests: true when all of them are (Effect::kReadOnly).
  bool ReadOnly(const wire::Package& package) const;
  // The answers of read-only packages by (token, package index), for their resends.
  class ReadAnswers {
   public:
    static constexpr std::size_t kReadAnswers = 65536;
    std::optional<store::StoredAnswer> Find(const std::string& token, std::int64_t pkgIndex) const;
    // Keeps `answer` unless a copy of the package kept one first, which is then returned.
    std::optional<store::StoredAnswer> Keep(const std::string& token, std::int64_t pkgIndex, store::StoredAnswer answer);

   private:
    static std::string Key(const std::string& token, std::int64_t pkgIndex) {
      return token + '#' + std::to_string(pkgIndex);
    }
    mutable std::mutex mutex_;
    std::unordered_map<std::string, store::StoredAnswer> answers_;
    std::deque<std::string> order_;  // oldest first
  };
  // The last message of a deferred package, on a read connection, and the whole answer stored in
  // place of the pending one (or the answer another copy stored first).
  wire::Answer FinishDeferred(const wire::Package& package, const Deferred& deferred, std::int64_t gmt);
  // Whether the package's last request is Effect::kWritesThenReads.
  bool DefersLast(const wire::Package& package) const;
  bool OnlyLogins(const wire::Package& package) const;
  wire::Answer ServerError(const wire::Package& package, std::size_t failed, std::int64_t gmt) const;

  store::Store& store_;
  const Api& api_;
  const Clock& clock_;
  bool developerMode_;
  const StopSignal& stop_;
  ReadAnswers readAnswers_;
};

}  // namespace server
