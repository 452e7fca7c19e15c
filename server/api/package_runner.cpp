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

bool PackageRunner::DefersLast(const wire::Package& package) const {
  if (package.requests.empty()) return false;
  auto entry = api_.Find(package.requests.back().api);
  return entry && entry->AnswersAfterWrites();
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
      if (outcome.deferred) return FinishDeferred(package, *outcome.deferred, gmt);
      if (!outcome.ran) return outcome.answer;
      // Its answer is kept for a resend, unless a racing copy of the package kept one first.
      std::string msg = outcome.answer.msg.dump(-1, ' ', false, Json::error_handler_t::replace);
      if (auto first = readAnswers_.Keep(*package.token, *package.pkgIndex, {outcome.answer.code, msg}))
        return wire::Answer{gmt, first->code, Json::parse(first->msg), std::move(first->msg)};
      outcome.answer.msgText = std::move(msg);
      return outcome.answer;
    } else if (store_.RunPackage([&](store::Transaction& tx) { outcome = RunIn(package, tx, gmt, true); })) {
      // The answer leaves only once the group holding the package is on disk.
      if (outcome.deferred) return FinishDeferred(package, *outcome.deferred, gmt);
      return outcome.answer;
    }
  } catch (const std::exception& e) {
    std::cerr << "bellmeadow-server: store: " << e.what() << "\n";
  }
  return ServerError(package, package.requests.size(), gmt);
}

std::optional<store::StoredAnswer> PackageRunner::ReadAnswers::Find(const std::string& token,
                                                                    std::int64_t pkgIndex) const {
  std::lock_guard lock(mutex_);
  auto it = answers_.find(Key(token, pkgIndex));
  if (it == answers_.end()) return std::nullopt;
  return it->second;
}

std::optional<store::StoredAnswer> PackageRunner::ReadAnswers::Keep(const std::string& token, std::int64_t pkgIndex,
                                                                    store::StoredAnswer answer) {
  std::string key = Key(token, pkgIndex);
  std::lock_guard lock(mutex_);
  auto [it, added] = answers_.try_emplace(key, std::move(answer));
  if (!added) return it->second;
  order_.push_back(std::move(key));
  if (order_.size() > kReadAnswers) {
    answers_.erase(order_.front());
    order_.pop_front();
  }
  return std::nullopt;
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
      if (auto stored = store::FindAnswer(tx, *package.token, *package.pkgIndex)) {
        // Its writes are kept (or are in this group): only its last message is left to build.
        if (stored->code == store::kAnswerPending) return {{}, false, Deferred{Json::parse(stored->msg), *user, {}}};
        return {wire::Answer{gmt, stored->code, Json::parse(stored->msg), std::move(stored->msg)}};
      }
      if (auto kept = readAnswers_.Find(*package.token, *package.pkgIndex))
        return {wire::Answer{gmt, kept->code, Json::parse(kept->msg), std::move(kept->msg)}};
      if (store::AnswerForgotten(tx, *package.token, *package.pkgIndex))
        return {Failure(codes::kPackageForgotten, "the package lies too far behind the session's newest")};
    }
    wire::Answer answer{gmt, codes::kSuccess, Json::array()};
    PackageNotes notes;
    const bool defer = session && save && DefersLast(package);
    bool deferred = false;
    for (std::size_t i = 0; i < package.requests.size(); ++i) {
      Message message;
      try {
        message = RunRequest(package.requests[i], user, tx, gmt, notes, defer && i + 1 == package.requests.size(),
                             &deferred);
      } catch (const std::exception& e) {
        std::cerr << "bellmeadow-server: " << package.requests[i].api << ": " << e.what() << "\n";
        throw HandlerFailed{i};
      } catch (...) {
        throw HandlerFailed{i};
      }
      if (!deferred) answer.msg.push_back(wire::MessageJson(std::move(message)));
    }
    if (session && save) {
      // A deferred package's answer is kept pending, with the messages before its last.
      std::string msg = answer.msg.dump(-1, ' ', false, Json::error_handler_t::replace);
      store::SaveAnswer(tx, *package.token, *package.pkgIndex, {deferred ? store::kAnswerPending : answer.code, msg});
      if (!deferred) answer.msgText = std::move(msg);
    }
    tx.Commit();
    if (deferred) return {{}, true, Deferred{std::move(answer.msg), *user, std::move(notes)}};
    return {std::move(answer), true};
  } catch (const HandlerFailed& failed) {
    return {ServerError(package, failed.index, gmt)};
  } catch (const std::exception& e) {
    std::cerr << "bellmeadow-server: store: " << e.what() << "\n";
    return {ServerError(package, package.requests.size(), gmt)};
  }
}

Message PackageRunner::RunRequest(const wire::RequestEntry& request, std::optional<std::int64_t> user,
                                  store::Transaction& tx, std::int64_t gmt, PackageNotes& notes, bool defer,
                                  bool* deferred) {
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
  if (message.code == codes::kSuccess && entry->AnswersAfterWrites()) {
    if (defer) {
      step.Release();
      *deferred = true;
      return message;
    }
    message = entry->answer(context);
  }
  if (message.code == codes::kSuccess) {
    step.Release();
  } else {
    step.Rollback();
    notes = std::move(before);
  }
  return message;
}

wire::Answer PackageRunner::FinishDeferred(const wire::Package& package, const Deferred& deferred, std::int64_t gmt) {
  const wire::RequestEntry& request = package.requests.back();
  auto entry = api_.Find(request.api);
  const bool answers = entry && entry->AnswersAfterWrites();
  auto build = [&](store::Transaction& tx) {
    PackageNotes notes = deferred.notes;
    Context context(request.api, request.params, deferred.user, developerMode_, gmt, tx, stop_, notes);
    return entry->answer(context);
  };
  auto text = [](const Json& messages) { return messages.dump(-1, ' ', false, Json::error_handler_t::replace); };
  Json messages = deferred.messages;
  std::optional<std::string> built;  // the whole "msg" as stored
  if (answers) {
    try {
      Message last;
      store_.RunReadOnly([&](store::Transaction& tx) { last = build(tx); });
      messages.push_back(wire::MessageJson(std::move(last)));
      built = text(messages);
    } catch (...) {
      messages = deferred.messages;  // it wants to write: built in the writer below
    }
  }
  std::optional<store::StoredAnswer> first;
  try {
    store_.RunPackage([&](store::Transaction& tx) {
      auto stored = store::FindAnswer(tx, *package.token, *package.pkgIndex);
      if (stored && stored->code != store::kAnswerPending) {
        first = std::move(stored);  // another copy finished it first
        return;
      }
      if (!built) {
        if (!answers) throw store::StoreError("a pending answer that no request of the package builds");
        store::Transaction::Savepoint step(tx);
        Message last = build(tx);
        step.Release();
        messages.push_back(wire::MessageJson(std::move(last)));
        built = text(messages);
      }
      if (stored) store::FinishAnswer(tx, *package.token, *package.pkgIndex, {codes::kSuccess, *built});
      tx.Commit();
    }, true);  // ahead of the packages that have not run yet
  } catch (const std::exception& e) {
    std::cerr << "bellmeadow-server: " << request.api << ": " << e.what() << "\n";
  } catch (...) {
    std::cerr << "bellmeadow-server: " << request.api << ": the answer could not be built\n";
  }
  if (first) return wire::Answer{gmt, first->code, Json::parse(first->msg), std::move(first->msg)};
  // Also when its storing failed: the package's writes are kept and this is their answer (a
  // resend builds it again).
  if (built) return wire::Answer{gmt, codes::kSuccess, std::move(messages), std::move(*built)};
  messages = deferred.messages;
  messages.push_back(wire::MessageJson(Message::Fail(codes::kServerError, "server error")));
  return wire::Answer{gmt, codes::kServerError, std::move(messages)};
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
