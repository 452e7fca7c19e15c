#include "server/api/package_runner.h"

#include <iostream>

#include "server/store/sessions.h"
#include "server/wire/codes.h"

namespace server {
namespace {

// Thrown past the request loop so that the package's transaction is rolled back.
struct HandlerFailed {
  std::size_t index;
};

}  // namespace

bool PackageRunner::OnlyLogins(const wire::Package& package) const {
  for (const auto& request : package.requests) {
    auto entry = api_.Find(request.api);
    if (!entry || entry->access != Access::kLogin) return false;
  }
  return true;
}

wire::Answer PackageRunner::Failure(int code, const std::string& text) const {
  return wire::Answer{clock_.NowSeconds(), code, Json(text)};
}

bool PackageRunner::ReadOnly(const wire::Package& package) const {
  if (!package.token || package.requests.empty()) return false;
  for (const auto& request : package.requests) {
    auto entry = api_.Find(request.api);
    if (!entry || entry->effect != Effect::kReadOnly || entry->access == Access::kLogin) return false;
  }
  return true;
}

wire::Answer PackageRunner::Run(const wire::Package& package) {
  const std::int64_t gmt = clock_.NowSeconds();
  Outcome outcome;
  try {
    if (ReadOnly(package)) {
      // Its requests run on a read connection beside the other packages; a refusal or a replay
      // there is already final, since that connection sees only what is committed.
      store_.RunReadOnly([&](store::Transaction& tx) { outcome = RunIn(package, tx, gmt, false); });
      if (!outcome.ran) return outcome.answer;
      // Only the answer is written, for a resend; the session may have ended and a racing copy
      // of the package may have stored its answer since.
      const std::string msg = outcome.answer.msg.dump(-1, ' ', false, Json::error_handler_t::replace);
      if (store_.RunPackage([&](store::Transaction& tx) { SaveReadAnswer(package, tx, gmt, msg, outcome.answer); }))
        return outcome.answer;
    } else if (store_.RunPackage([&](store::Transaction& tx) { outcome = RunIn(package, tx, gmt, true); })) {
      // The answer leaves only once the group holding the package is on disk.
      return outcome.answer;
    }
  } catch (const std::exception& e) {
    std::cerr << "bellmeadow-server: store: " << e.what() << "\n";
  }
  return ServerError(package, package.requests.size(), gmt);
}

void PackageRunner::SaveReadAnswer(const wire::Package& package, store::Transaction& tx, std::int64_t gmt,
                                   const std::string& msg, wire::Answer& answer) const {
  auto found = store::FindSession(tx, *package.token);
  if (!found) {
    answer = Failure(codes::kTokenInvalid, "token names no session");
  } else if (found->ExpiredAt(gmt)) {
    answer = Failure(codes::kTokenExpired, "session expired");
  } else if (auto stored = store::FindAnswer(tx, *package.token, *package.pkgIndex)) {
    answer = wire::Answer{gmt, stored->code, Json::parse(stored->msg)};
  } else {
    store::SaveAnswer(tx, *package.token, *package.pkgIndex, {answer.code, msg});
    tx.Commit();
  }
}

PackageRunner::Outcome PackageRunner::RunIn(const wire::Package& package, store::Transaction& tx, std::int64_t gmt,
                                            bool save) {
  try {
    std::optional<std::int64_t> user;
    // A login package runs without a session even when it carries the token of an earlier one:
    // that token may have ended, and its stored answers must not be replayed for a package
    // index the login window has counted from 0 again.
    bool session = package.token && !OnlyLogins(package);
    if (session) {
      auto found = store::FindSession(tx, *package.token);
      if (!found) return {Failure(codes::kTokenInvalid, "token names no session")};
      if (found->ExpiredAt(gmt)) return {Failure(codes::kTokenExpired, "session expired")};
      user = found->userId;
      if (auto stored = store::FindAnswer(tx, *package.token, *package.pkgIndex))
        return {wire::Answer{gmt, stored->code, Json::parse(stored->msg)}};
      if (store::AnswerForgotten(tx, *package.token, *package.pkgIndex))
        return {Failure(codes::kPackageForgotten, "the package lies too far behind the session's newest")};
    }
    wire::Answer answer{gmt, codes::kSuccess, Json::array()};
    PackageNotes notes;
    for (std::size_t i = 0; i < package.requests.size(); ++i) {
      Message message;
      try {
        message = RunRequest(package.requests[i], user, tx, gmt, notes);
      } catch (const std::exception& e) {
        std::cerr << "bellmeadow-server: " << package.requests[i].api << ": " << e.what() << "\n";
        throw HandlerFailed{i};
      } catch (...) {
        throw HandlerFailed{i};
      }
      answer.msg.push_back(wire::MessageJson(message));
    }
    if (session && save) {
      std::string msg = answer.msg.dump(-1, ' ', false, Json::error_handler_t::replace);
      store::SaveAnswer(tx, *package.token, *package.pkgIndex, {answer.code, msg});
    }
    tx.Commit();
    return {std::move(answer), true};
  } catch (const HandlerFailed& failed) {
    return {ServerError(package, failed.index, gmt)};
  } catch (const std::exception& e) {
    std::cerr << "bellmeadow-server: store: " << e.what() << "\n";
    return {ServerError(package, package.requests.size(), gmt)};
  }
}

Message PackageRunner::RunRequest(const wire::RequestEntry& request, std::optional<std::int64_t> user,
                                  store::Transaction& tx, std::int64_t gmt, PackageNotes& notes) {
  auto entry = api_.Find(request.api);
  if (!entry) return Message::Fail(codes::kUnknownApi, "unknown API \"" + request.api + "\"");
  bool needsSession = entry->access == Access::kSession || entry->access == Access::kDeveloper;
  if (needsSession && !user) return Message::Fail(codes::kTokenInvalid, "API needs a session");
  if (entry->access == Access::kDeveloper && !developerMode_)
    return Message::Fail(codes::kDeveloperOnly, "developer API refused");
  store::Transaction::Savepoint step(tx);
  std::int64_t caller = entry->access == Access::kLogin ? 0 : user.value_or(0);
  PackageNotes before = notes;
  Context context(request.api, request.params, caller, developerMode_, gmt, tx, stop_, notes);
  Message message = entry->handler(context);
  if (message.code == codes::kSuccess) {
    step.Release();
  } else {
    step.Rollback();
    notes = std::move(before);
  }
  return message;
}

// Every request of the package gets a message: the one that failed kServerError, the others
// kRequestNotExecuted, since none of their changes were kept.
wire::Answer PackageRunner::ServerError(const wire::Package& package, std::size_t failed, std::int64_t gmt) const {
  wire::Answer answer{gmt, codes::kServerError, Json::array()};
  for (std::size_t i = 0; i < package.requests.size(); ++i) {
    answer.msg.push_back(wire::MessageJson(i == failed || failed >= package.requests.size()
                                               ? Message::Fail(codes::kServerError, "server error")
                                               : Message::Fail(codes::kRequestNotExecuted, "request not executed")));
  }
  return answer;
}

}  // namespace server
