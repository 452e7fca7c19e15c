/*
 * Sends the guild calls to the server and turns their JSON answers into statuses and guild models.
 * A Send method builds its request through MakeRequest; when the answer comes, AnswerOf unwraps
 * it, a Read method maps the status and builds new models, and the caller's callback gets the
 * result. Calls that need only a status share SendStatus, or SendStatusTime when the last quit
 * time matters too. The Read methods keep no state and take plain JSON, so they work without a
 * request. ShowNetStatusInfo is the separate last step that a caller uses to tell the player about
 * a status.
 */
#include "src/guild/coc_net_helper.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "src/config/app_data.h"
#include "src/core/server_time.h"

namespace coc_net {

// The pointer form of any_cast gives null on a type mismatch instead of throwing. An ack that
// holds no Json thus becomes a JSON null, which the readers below handle like any other
// non-object: status None, empty lists, fallback numbers.
Json AnswerOf(const std::any& ack) {
  if (const Json* j = std::any_cast<Json>(&ack)) return *j;
  return nullptr;
}

// The user id goes first in each parameter list, so callers pass just their own arguments:
// SendSearch(42) passes [42] and the request carries [USER_ID, 42]. Each element of params is
// appended as one element, so an array argument stays nested.
RequestPtr MakeRequest(const char* api, Json params, bool needLoading) {
  Json all = Json::array({AppData::USER_ID});
  for (auto& p : params) all.push_back(std::move(p));
  // The leading :: is needed, because inside coc_net the plain name finds this function and not
  // the global template.
  auto r = ::MakeRequest<Request>(api, std::move(all));
  r->SetImmediate(true);
  r->SetNeedLoading(needLoading);
  return r;
}

}  // namespace coc_net

namespace {

using coc_net::AnswerOf;
using coc_net::MakeRequest;

// The values of a map member in answer order (an absent or wrong member is empty).
std::vector<Json> MapValues(const Json& answer, const char* key) {
  std::vector<Json> out;
  if (!answer.is_object()) return out;
  auto it = answer.find(key);
  if (it == answer.end() || !it->is_object()) return out;
  for (const auto& [k, v] : it->items()) out.push_back(v);
  return out;
}

// Converts one record, or gives nullopt. A value that is not an object is passed over silently,
// while an object that fails to convert is logged. List readers drop just that record, so one bad
// member does not lose the whole guild.
template <class T>
std::optional<T> Read(const Json& record) {
  if (!record.is_object()) return std::nullopt;
  T out{};
  if (auto res = engine::json::FromJson(record, out); !res) {
    engine::Log::Warning(std::string("guild answer record does not convert: ") + res.error);
    return std::nullopt;
  }
  return out;
}

// A missing or non-integer count reads as 0, and the callers that want at least 1 then treat the
// guild as empty and skip it.
int MemberCount(const Json& record) {
  if (!record.is_object()) return 0;
  auto it = record.find("memberCount");
  return it != record.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// One status call: the callback gets the mapped status (and lastQuitTime when asked).
void SendStatus(COCCall call, const char* api, Json params, bool loading, COCNetHelper::StatusCallback cb,
                ServiceFail2 fail2 = {}) {
  RequestPtr r = MakeRequest(api, std::move(params), loading);
  auto onSuccess = [call, cb = std::move(cb)](const std::any& ack) {
    const COCNetStatus s = COCNetHelper::ReadStatus(call, AnswerOf(ack));
    if (cb) cb(s);
  };
  // The two request paths take different handler types. An empty fail2 selects Do with an empty
  // ServiceFail, so a caller that wants the DoWithFailHandle path must pass a handler, even one
  // that does nothing.
  if (fail2) r->DoWithFailHandle(onSuccess, std::move(fail2));
  else r->Do(onSuccess, ServiceFail{});
}

// Like SendStatus, but the callback also gets lastQuitTime. It is read whatever the status is, and
// is -1 (COCInfo::InvalidLastQuitTime) when the answer has none.
void SendStatusTime(COCCall call, const char* api, Json params, bool loading, COCNetHelper::StatusTimeCallback cb) {
  RequestPtr r = MakeRequest(api, std::move(params), loading);
  r->Do([call, cb = std::move(cb)](const std::any& ack) {
    const Json answer = AnswerOf(ack);
    const COCNetStatus s = COCNetHelper::ReadStatus(call, answer);
    const int lastQuit = COCNetHelper::ReadInt(answer, "lastQuitTime", -1);
    if (cb) cb(s, lastQuit);
  }, ServiceFail{});
}

}  // namespace

// The number in "status" is mapped per call, so the call must match the request that was sent.
// None stands for an answer without an integer status.
COCNetStatus COCNetHelper::ReadStatus(COCCall call, const Json& answer) {
  // A cancelled application counts as done whatever the answer holds, even a JSON null, so this
  // test has to come before the checks on the answer.
  if (call == COCCall::CancelRequest) return COCNetStatus::Success;
  if (!answer.is_object()) return COCNetStatus::None;
  auto it = answer.find("status");
  if (it == answer.end() || !it->is_number_integer()) return COCNetStatus::None;
  return MapCOCStatus(call, it->get<int>());
}

// Only a JSON integer is accepted: {"cocId": 5} gives 5, while {"cocId": "5"} or a missing key
// gives the fallback.
int COCNetHelper::ReadInt(const Json& answer, const char* key, int fallback) {
  if (!answer.is_object()) return fallback;
  auto it = answer.find(key);
  return it != answer.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// Builds a guild from its record alone, with no member or application list. Returns null when the
// record does not convert, so callers test the result before using it.
COCInfoPtr COCNetHelper::FromRecord(const Json& record) {
  auto coc = Read<Vo::Coc>(record);
  if (!coc) return nullptr;
  auto info = std::make_shared<COCInfo>();
  info->Init(coc, nullptr, nullptr);
  return info;
}

// Null is returned for any status but Success. On Success the model is always built, even if
// cocInfo is absent or does not convert; Init then gets an empty record, so a non-null result does
// not prove that a guild record came.
COCInfoPtr COCNetHelper::ReadMemberList(const Json& answer, COCNetStatus& status) {
  status = ReadStatus(COCCall::MemberList, answer);
  if (status != COCNetStatus::Success) return nullptr;
  std::vector<Vo::CocMember> members;
  for (const Json& v : MapValues(answer, "memberList"))
    if (auto m = Read<Vo::CocMember>(v)) members.push_back(*m);
  std::vector<Vo::CocRequested> requested;
  for (const Json& v : MapValues(answer, "requestedList"))
    if (auto r = Read<Vo::CocRequested>(v)) requested.push_back(*r);
  std::optional<Vo::Coc> coc = answer.contains("cocInfo") ? Read<Vo::Coc>(answer["cocInfo"]) : std::nullopt;
  auto info = std::make_shared<COCInfo>();
  info->Init(coc, &members, &requested);
  return info;
}

// Success with a null result is possible, when cocInfo is missing or does not convert. Callers
// have to check the pointer as well as the status.
COCInfoPtr COCNetHelper::ReadSearch(const Json& answer, COCNetStatus& status) {
  status = ReadStatus(COCCall::Search, answer);
  if (status != COCNetStatus::Success || !answer.contains("cocInfo")) return nullptr;
  return FromRecord(answer["cocInfo"]);
}

// The lists are filled whatever the status is. list and requestedIds are appended to, so they
// should come in empty, while count is overwritten.
void COCNetHelper::ReadRecommendedList(const Json& answer, COCNetStatus& status, int& count,
                                       std::vector<COCInfoPtr>& list, std::vector<int>& requestedIds) {
  status = ReadStatus(COCCall::RecommendedList, answer);
  const std::vector<Json> recommended = MapValues(answer, "recommendedList");
  // Counted before empty or unreadable guilds are dropped, so count can exceed the list: 20
  // records with 2 empty guilds give count 20 and at most 18 entries.
  count = static_cast<int>(recommended.size());
  for (const Json& v : recommended)
    if (MemberCount(v) >= 1)
      if (COCInfoPtr info = FromRecord(v)) list.push_back(info);
  for (const Json& v : MapValues(answer, "requestedCocList")) {
    if (MemberCount(v) < 1) continue;
    COCInfoPtr info = FromRecord(v);
    if (!info) continue;
    // A guild already applied to may also be recommended. Its earlier entry is removed first, so
    // it shows once, at the front. As each one is put before the last, requested guilds end up in
    // reverse order: recommended 5, 7, 9 with requested 7, 9 gives the list 9, 7, 5 and the ids 7,
    // 9.
    std::erase_if(list, [&info](const COCInfoPtr& c) { return c->cocId() == info->cocId(); });
    list.insert(list.begin(), info);
    requestedIds.push_back(info->cocId());
  }
}

// Reads just memberCount and cocId and does not convert the whole record, so a guild whose other
// fields are malformed still yields its id. A counted record without an integer cocId yields 0.
std::vector<int> COCNetHelper::ReadRequestedList(const Json& answer, COCNetStatus& status) {
  status = ReadStatus(COCCall::RequestedList, answer);
  std::vector<int> ids;
  for (const Json& v : MapValues(answer, "requestedCocList"))
    if (MemberCount(v) >= 1) ids.push_back(ReadInt(v, "cocId", 0));
  return ids;
}

std::vector<COCInviteInfoPtr> COCNetHelper::ReadInviteList(const Json& answer) {
  std::vector<COCInviteInfoPtr> out;
  for (const Json& v : MapValues(answer, "inviteList"))
    if (auto invite = Read<Vo::CocInvite>(v)) {
      auto info = std::make_shared<COCInviteInfo>();
      info->Init(*invite);
      out.push_back(info);
    }
  return out;
}

// On Success both pointers are set, even when their records are missing from the answer; on any
// other status both are null.
void COCNetHelper::ReadBigOrder(const Json& answer, COCNetStatus& status, COCInfoPtr& cocInfo,
                                COCBigOrderInfoPtr& bigOrder) {
  status = ReadStatus(COCCall::BigOrder, answer);
  cocInfo = nullptr;
  bigOrder = nullptr;
  if (status != COCNetStatus::Success) {
    // Callers see just three outcomes: Success, NotInCOC, and None for every other status.
    if (status != COCNetStatus::NotInCOC) status = COCNetStatus::None;
    return;
  }
  std::vector<Vo::CocMember> members;
  for (const Json& v : MapValues(answer, "cocMemberList"))
    if (auto m = Read<Vo::CocMember>(v)) members.push_back(*m);
  std::optional<Vo::Coc> coc = answer.contains("cocInfo") ? Read<Vo::Coc>(answer["cocInfo"]) : std::nullopt;
  cocInfo = std::make_shared<COCInfo>();
  cocInfo->Init(coc, &members, nullptr);
  std::vector<COCInfoPtr> guilds;
  for (const Json& v : MapValues(answer, "cocInfoList"))
    if (COCInfoPtr g = FromRecord(v)) guilds.push_back(g);
  std::optional<Vo::CocBigOrder> record =
      answer.contains("cocBigOrder") ? Read<Vo::CocBigOrder>(answer["cocBigOrder"]) : std::nullopt;
  bigOrder = std::make_shared<COCBigOrderInfo>();
  bigOrder->Init(record, std::move(guilds));
}

// Accepts only the player's own record; one for another user id gives null although status stays
// Success. The member has no guild attached, so cocInfo() on it is null.
COCMemberInfoPtr COCNetHelper::ReadBigOrderRefresh(const Json& answer, COCNetStatus& status) {
  status = ReadStatus(COCCall::BigOrderRefresh, answer);
  if (status != COCNetStatus::Success || !answer.contains("cocMember")) return nullptr;
  auto record = Read<Vo::CocMember>(answer["cocMember"]);
  if (!record || record->userId != AppData::USER_ID) return nullptr;
  auto member = std::make_shared<COCMemberInfo>();
  member->Init(*record, nullptr);
  return member;
}

void COCNetHelper::SendCOCBigOrder(BigOrderCallback callback, ServiceFail failed, bool needLoading) {
  MakeRequest("coc.bigOrder", Json::array(), needLoading)->Do([callback = std::move(callback)](const std::any& ack) {
    // Left without a value here because ReadBigOrder writes the status and both pointers before
    // its first return.
    COCNetStatus s;
    COCInfoPtr info;
    COCBigOrderInfoPtr bigOrder;
    ReadBigOrder(AnswerOf(ack), s, info, bigOrder);
    if (callback) callback(s, info, bigOrder);
  }, std::move(failed));
}

// Without a fail handler this call takes the Do path in SendStatus, unlike the calls below that
// put in an empty handler.
void COCNetHelper::SendCOCBigOrderSubmit(int requestId, int count, StatusCallback cb, ServiceFail2 fail) {
  if (fail) SendStatus(COCCall::BigOrderSubmit, "coc.bigOrderSubmit", Json::array({requestId, count}), true, std::move(cb), std::move(fail));
  else SendStatus(COCCall::BigOrderSubmit, "coc.bigOrderSubmit", Json::array({requestId, count}), true, std::move(cb));
}

void COCNetHelper::SendCOCBigOrderReceiveAchievementAward(int indexId, StatusCallback cb, ServiceFail2 fail) {
  // The empty handler keeps the call on the DoWithFailHandle path when the caller gives none.
  // SendExit, SendDissolution, SendSaveOperate and SendCreate do the same.
  SendStatus(COCCall::BigOrderReceiveAchievementAward, "coc.bigOrderReceiveAchievementAward", Json::array({indexId}),
             false, std::move(cb), fail ? std::move(fail) : ServiceFail2([](FailResponse&) {}));
}

// Each id list travels as one nested array, so ids {1, 2} and {3} are sent as [USER_ID, [1, 2],
// [3]]. An empty list still holds its place as [].
void COCNetHelper::SendCOCBigOrderReceivePointsRankingAward(const std::vector<int>& cocIndexIdArr,
                                                            const std::vector<int>& userIndexArr, StatusCallback cb) {
  SendStatus(COCCall::BigOrderReceivePointsRankingAward, "coc.bigOrderReceivePointsRankingAward",
             Json::array({Json(cocIndexIdArr), Json(userIndexArr)}), true, std::move(cb));
}

void COCNetHelper::SendCOCBigOrderRefreshReq(MemberCallback callback) {
  MakeRequest("coc.bigOrderRefresh", Json::array(), true)->Do([callback = std::move(callback)](const std::any& ack) {
    COCNetStatus s;
    COCMemberInfoPtr member = ReadBigOrderRefresh(AnswerOf(ack), s);
    if (callback) callback(s, member);
  }, ServiceFail{});
}

void COCNetHelper::SendCOCFlushBigOrderReq(StatusCallback callback) {
  // Server time is taken when the request is built, not when the answer arrives.
  const auto now = static_cast<std::int64_t>(ServerTime::Instance().ServerSecond());
  // The answer (a boolean, or an object with a boolean "status") carries nothing the client uses.
  MakeRequest("coc.flushBigOrder", Json::array({now}), false)->Do([callback = std::move(callback)](const std::any&) {
    if (callback) callback(COCNetStatus::Success);
  }, ServiceFail{});
}

// The answer's content is ignored; the callback says only that one came.
void COCNetHelper::SendCOCCheck(std::function<void()> callback, ServiceFail failed) {
  MakeRequest("coc.check", Json::array(), false)->Do([callback = std::move(callback)](const std::any&) {
    if (callback) callback();
  }, std::move(failed));
}

void COCNetHelper::SendMemberList(InfoCallback callback, ServiceFail failed, bool needLoading) {
  MakeRequest("coc.memberList", Json::array(), needLoading)->Do([callback = std::move(callback)](const std::any& ack) {
    COCNetStatus s;
    COCInfoPtr info = ReadMemberList(AnswerOf(ack), s);
    if (callback) callback(s, info);
  }, std::move(failed));
}

void COCNetHelper::SendRecommendedList(int index, int row, RecommendCallback callback) {
  MakeRequest("coc.recommendedList", Json::array({index, row}), true)->Do([callback = std::move(callback)](const std::any& ack) {
    COCNetStatus s;
    int count = 0;
    // Fresh lists for each answer, because ReadRecommendedList appends to what it is given.
    std::vector<COCInfoPtr> list;
    std::vector<int> ids;
    ReadRecommendedList(AnswerOf(ack), s, count, list, ids);
    if (callback) callback(s, count, std::move(list), std::move(ids));
  }, ServiceFail{});
}

void COCNetHelper::SendRequestedList(IdsCallback callback) {
  MakeRequest("coc.requestedList", Json::array(), true)->Do([callback = std::move(callback)](const std::any& ack) {
    COCNetStatus s;
    std::vector<int> ids = ReadRequestedList(AnswerOf(ack), s);
    if (callback) callback(s, std::move(ids));
  }, ServiceFail{});
}

void COCNetHelper::SendRequest(int cocId, StatusTimeCallback cb) {
  SendStatusTime(COCCall::Request, "coc.request", Json::array({cocId}), true, std::move(cb));
}

// Joining and applying are the same server call, so a join's status is mapped as COCCall::Request
// and the callback has to tell the outcomes apart by that status.
void COCNetHelper::SendJoin(int cocId, StatusTimeCallback cb) { SendRequest(cocId, std::move(cb)); }

// Any answer reaches the callback as Success, since ReadStatus does not look at the content for
// this call.
void COCNetHelper::SendCancelRequest(int cocId, StatusCallback cb) {
  SendStatus(COCCall::CancelRequest, "coc.cancelRequest", Json::array({cocId}), true, std::move(cb));
}

void COCNetHelper::SendSearch(int cocId, InfoCallback callback) {
  MakeRequest("coc.search", Json::array({cocId}), false)->Do([callback = std::move(callback)](const std::any& ack) {
    COCNetStatus s;
    COCInfoPtr info = ReadSearch(AnswerOf(ack), s);
    if (callback) callback(s, info);
  }, ServiceFail{});
}

// The callback gets the status, the new guild's id and lastQuitTime. Either number is -1 when the
// answer lacks it, so the status should be checked before the id is used.
void COCNetHelper::SendCreate(const std::string& cocName, CreateCallback callback, ServiceFail2 failCallback) {
  MakeRequest("coc.create", Json::array({cocName}), true)->DoWithFailHandle([callback = std::move(callback)](const std::any& ack) {
    const Json answer = AnswerOf(ack);
    const COCNetStatus s = ReadStatus(COCCall::Create, answer);
    if (callback) callback(s, ReadInt(answer, "cocId", -1), ReadInt(answer, "lastQuitTime", -1));
  }, failCallback ? std::move(failCallback) : ServiceFail2([](FailResponse&) {}));
}

void COCNetHelper::SendExit(StatusCallback cb, ServiceFail2 fail) {
  SendStatus(COCCall::Exit, "coc.exit", Json::array(), false, std::move(cb), fail ? std::move(fail) : ServiceFail2([](FailResponse&) {}));
}

void COCNetHelper::SendDissolution(StatusCallback cb, ServiceFail2 fail) {
  SendStatus(COCCall::Dissolution, "coc.dissolution", Json::array(), false, std::move(cb),
             fail ? std::move(fail) : ServiceFail2([](FailResponse&) {}));
}

void COCNetHelper::SendSaveOperate(int logoId, int typeId, int levelLimit, int nationalityId, StatusCallback cb,
                                   ServiceFail2 fail) {
  SendStatus(COCCall::SaveOperate, "coc.saveOperate", Json::array({logoId, typeId, levelLimit, nationalityId}), true,
             std::move(cb), fail ? std::move(fail) : ServiceFail2([](FailResponse&) {}));
}

void COCNetHelper::SendRefuse(int id, StatusCallback cb) {
  SendStatus(COCCall::Refuse, "coc.refuse", Json::array({id}), true, std::move(cb));
}

// Takes a time callback, unlike SendRefuse, so the caller also gets the lastQuitTime that
// ShowNetStatusInfo can use in its text.
void COCNetHelper::SendConfirm(int id, StatusTimeCallback cb) {
  SendStatusTime(COCCall::Confirm, "coc.confirm", Json::array({id}), true, std::move(cb));
}

void COCNetHelper::SendCOCAuthorizeChairman(int id, StatusCallback cb) {
  SendStatus(COCCall::AuthorizeChairman, "coc.authorizeChairman", Json::array({id}), true, std::move(cb));
}

void COCNetHelper::SendCOCAuthorizeViceChairman(int id, StatusCallback cb) {
  SendStatus(COCCall::AuthorizeViceChairman, "coc.authorizeViceChairman", Json::array({id}), true, std::move(cb));
}

void COCNetHelper::SendCOCAuthorizeMember(int id, StatusCallback cb) {
  SendStatus(COCCall::AuthorizeMember, "coc.authorizeMember", Json::array({id}), true, std::move(cb));
}

void COCNetHelper::SendCOCRemove(int id, StatusCallback cb) {
  SendStatus(COCCall::Remove, "coc.remove", Json::array({id}), true, std::move(cb));
}

void COCNetHelper::SendCOCInvite(int id, StatusTimeCallback cb) {
  SendStatusTime(COCCall::Invite, "coc.invite", Json::array({id}), false, std::move(cb));
}

// No status is read for this call. An answer without a readable inviteList gives the callback an
// empty list, the same as having no invitations.
void COCNetHelper::SendCOCGetInviteList(InviteListCallback callback, ServiceFail failed, bool needLoading) {
  MakeRequest("coc.getInviteList", Json::array(), needLoading)->Do([callback = std::move(callback)](const std::any& ack) {
    if (callback) callback(ReadInviteList(AnswerOf(ack)));
  }, std::move(failed));
}

void COCNetHelper::SendCOCConfirmInvite(int cocId, StatusCallback cb) {
  SendStatus(COCCall::ConfirmInvite, "coc.confirmInvite", Json::array({cocId}), true, std::move(cb));
}

void COCNetHelper::SendCOCCancelInvite(int cocId, StatusCallback cb) {
  SendStatus(COCCall::CancelInvite, "coc.cancelInvite", Json::array({cocId}), false, std::move(cb));
}

// Every status is turned into text and shown, Success included, so callers decide when a message
// is wanted. lastQuitTime matters only to the text, which is worked out against now.
void COCNetHelper::ShowNetStatusInfo(COCNetStatus status, std::function<void()> okCallback, std::optional<int> lastQuitTime) {
  COCStatusHooks& hooks = COCStatusHooks::Get();
  // The hook, when set, replaces the server clock, so the text can be produced for a chosen time.
  const std::int64_t now = hooks.now ? hooks.now() : ServerTime::Instance().ServerSecond();
  const std::string msg = COCStatusText(status, lastQuitTime, now);
  // The guild is left when the status arrives: the dialog may refuse to open (reconnect panel)
  // or be replaced by a later one before it is dismissed, and the model must not wait on it.
  if (status == COCNetStatus::NotInCOC && hooks.leaveCOC) hooks.leaveCOC();
  auto action = [okCallback = std::move(okCallback)] {
    if (okCallback) okCallback();
  };
  // okCallback runs only through the dialog's action. With no showDialog hook it is dropped
  // without being called, so work that must happen in any case does not belong in it.
  if (hooks.showDialog) hooks.showDialog(msg, std::move(action));
}
