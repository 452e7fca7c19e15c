// The API registry: one handler per API name. A handler runs inside its package's transaction
// and answers one message (code and data). The caller is always the session's user, taken from
// the package's token, never from a parameter.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "server/store/transaction.h"
#include "server/wire/answer.h"

namespace server {

using wire::Json;
using wire::Message;

class StopSignal;

// What a request leaves for the later requests of its package, by name (as the units of an item
// bought for a placement in the same package). A refused request's notes go with its changes.
using PackageNotes = std::map<std::string, std::int64_t, std::less<>>;

enum class Access {
  kPublic,     // runs without a session; userId() is then 0
  kLogin,      // opens a session: runs without one, and a package of these only ignores its token
  kSession,    // needs the token of a session
  kDeveloper,  // needs a session and a server in developer mode
};

class Context {
 public:
  Context(const std::string& api, const Json& params, std::int64_t userId, bool developerMode, std::int64_t gmt,
          store::Transaction& tx, const StopSignal& stop, PackageNotes& notes)
      : api_(api),
        params_(params),
        userId_(userId),
        developerMode_(developerMode),
        gmt_(gmt),
        tx_(tx),
        stop_(stop),
        notes_(notes) {}

  const std::string& api() const { return api_; }
  const Json& params() const { return params_; }  // the positional parameters, a JSON array
  std::int64_t userId() const { return userId_; }  // 0 without a session
  bool developerMode() const { return developerMode_; }
  std::int64_t gmt() const { return gmt_; }        // the server second of this package
  store::Transaction& tx() const { return tx_; }
  PackageNotes& notes() const { return notes_; }

  // Holds the answer back on purpose (tests of client time-outs); ends early when the server stops.
  void Delay(std::chrono::milliseconds duration) const;

 private:
  const std::string& api_;
  const Json& params_;
  std::int64_t userId_;
  bool developerMode_;
  std::int64_t gmt_;
  store::Transaction& tx_;
  const StopSignal& stop_;
  PackageNotes& notes_;
};

// A handler may throw: the whole package is then rolled back and answered as a server error.
using Handler = std::function<Message(Context&)>;

// kReadOnly: the handler only reads the store. A package of such requests runs on a read
// connection beside the other packages, and only its answer is written (PackageRunner).
// kWritesThenReads: the handler makes the request's checks and writes (a refusal is its answer),
// and `answer` then builds the message from the state they left, reading only. When the request
// is its package's last, the answer is built on a read connection after the writes committed, so
// a large answer does not hold the writer (PackageRunner); otherwise both run in the package's
// transaction one after the other.
enum class Effect { kWrites, kReadOnly, kWritesThenReads };

class Api {
 public:
  struct Entry {
    Access access = Access::kSession;
    Handler handler;
    Effect effect = Effect::kWrites;
    Handler answer;  // kWritesThenReads only
    // Whether its message is built by `answer` after its writes.
    bool AnswersAfterWrites() const { return effect == Effect::kWritesThenReads && answer; }
  };

  // A later registration of the same name replaces the earlier one; an entry already found stays
  // alive with its caller.
  void Register(const std::string& name, Access access, Handler handler, Effect effect = Effect::kWrites);
  // An Effect::kWritesThenReads entry: `writes` checks and writes, `answer` reads and answers.
  void Register(const std::string& name, Access access, Handler writes, Handler answer);
  // Shared, not copied: a request costs no copy of the handler. Null for an unknown name.
  std::shared_ptr<const Entry> Find(const std::string& name) const;

  // The payment vendor's server-to-server notices, served on their own path (never a package's
  // API): the posted fields and the server second, run in a transaction of their own; the answer
  // is the body sent back.
  using VendorHandler =
      std::function<Json(const std::map<std::string, std::string>& fields, store::Transaction& tx, std::int64_t gmt)>;
  void SetVendorHandler(VendorHandler handler);
  VendorHandler vendorHandler() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Entry>, std::less<>> entries_;
  VendorHandler vendor_;
};

// Lets a server stop cut delays short.
class StopSignal {
 public:
  void Stop();
  void Reset();
  // Waits for the duration or until Stop; true when stopped.
  bool WaitFor(std::chrono::milliseconds duration) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable cv_;
  bool stopped_ = false;
};

}  // namespace server
