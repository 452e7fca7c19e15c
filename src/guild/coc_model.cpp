/*
 * Turns the server's guild records into the client's guild model and carries out member operations
 * on it. COCInfo fills its record first, then members, then requests: sorting members needs the
 * chairman and vice chairman ids, and requests are dropped for people who are already members.
 * DoCOCMemberOP asks the rules whether an operation fits the target's right and then runs its
 * handler. Handlers that ask the server change the model only when the answer arrives, and first
 * check m_Alive, since the guild object may be gone by then. Rights are derived from the ids, not
 * stored per member.
 */
#include "engine/ui/markup.h"
#include "src/core/string_x.h"
#include "src/guild/coc_model.h"

#include <algorithm>
#include <limits>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "src/core/server_time.h"
#include "src/data/item_ids.h"
#include "src/guild/coc_helper.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/ui/dialogs/dialog_box.h"
#include "src/ui/ui_text.h"

namespace {

// A string comes back without JSON quotes and null as empty text; other values come back as their
// JSON form, so the number 12 gives "12".
std::string JsonText(const engine::json::Json& j) {
  if (j.is_null()) return "";
  if (j.is_string()) return j.get<std::string>();
  return j.dump();
}

// The vice chairmen of a record: an integer array as JSON text (or as an array); anything else
// means none, logged.
std::vector<int> ViceList(const engine::json::Json& field) {
  std::vector<int> out;
  // Null and the empty string are the normal forms of "no vice chairmen" and are not logged.
  if (field.is_null() || (field.is_string() && field.get<std::string>().empty())) return out;
  engine::json::Json list = field;
  if (field.is_string()) {
    // Parsing runs with exceptions off: unreadable text gives a value that is no array and ends in
    // the warning below.
    list = engine::json::Json::parse(field.get<std::string>(), nullptr, false);
  }
  if (!list.is_array()) {
    engine::Log::Warning("guild: viceChairmanUserIdList is no integer array: " + JsonText(field));
    return out;
  }
  for (const auto& v : list) {
    if (!v.is_number_integer()) {
      engine::Log::Warning("guild: viceChairmanUserIdList is no integer array: " + JsonText(field));
      // One wrong element voids the whole list: [7, "x"] gives no vice chairmen, not just 7.
      return {};
    }
    out.push_back(v.get<int>());
  }
  return out;
}

}  // namespace

std::string ToLowerName(COCMemberRight right) {
  switch (right) {
    case COCMemberRight::None: return "none";
    case COCMemberRight::Chairman: return "chairman";
    case COCMemberRight::ViceChairman: return "vicechairman";
    case COCMemberRight::Member: return "member";
  }
  // A value without a case above is given as its number.
  return std::to_string(static_cast<int>(right));
}

std::string ToLowerName(COCMemberOP op) {
  switch (op) {
    case COCMemberOP::Confirm: return "confirm";
    case COCMemberOP::Refuse: return "refuse";
    case COCMemberOP::Visit: return "visit";
    case COCMemberOP::Set_Chairman: return "set_chairman";
    case COCMemberOP::Set_ViceChairman: return "set_vicechairman";
    case COCMemberOP::Set_Member: return "set_member";
    case COCMemberOP::Remove: return "remove";
  }
  return std::to_string(static_cast<int>(op));
}

std::string ToLowerName(COCJoinType type) {
  switch (type) {
    case COCJoinType::Everyone: return "everyone";
    case COCJoinType::Request: return "request";
    case COCJoinType::Invite: return "invite";
  }
  return std::to_string(static_cast<int>(type));
}

std::string StatusName(COCNetStatus status) {
  // Indexed by the status value, so the names must stand in the enum's order and a new status
  // needs its name at the same place. A missing name would leave a null entry at the end.
  static const char* const kNames[kCOCNetStatusCount] = {
      "None", "Success", "Cancel", "AlreadyInCOC", "COCNameDuplicate", "PersonalRequestUpperLimit",
      "COCRequestUpperLimit", "LevelLowerLimit", "AlreadyJoinCOCImme", "MemberUpperLimit", "OPPermissionDenied",
      "NotInCOC", "NotInSameCOC", "OPNotInSameCOC", "ViceChairmanUpperLimit", "AlreadyViceChairman", "NotFindCOC",
      "COCNotExists", "CanNotAskGift", "GiftCountError", "NoInviteForYou", "NoRequested", "BigOrderNotBegin",
      "NotInBigOrder", "BigOrderSubmitTooMuch", "BigOrderSubmitTypeError", "COCDataError",
      "BigOrderPersonalNotReached", "AlreadyGotBonus", "OtherPlayerGifting", "CanntEnterCOCWithin",
      "PlayerCancelRequest", "AlreadyRequestCOC", "GiftRequestIsExpired", "CanntRequestCOC", "CanntEnterCOCVisit"};
  const int i = static_cast<int>(status);
  // The range check keeps an unknown code from reading outside the table; it is printed as a
  // number.
  return i >= 0 && i < kCOCNetStatusCount ? kNames[i] : std::to_string(i);
}

std::string TrimQuotes(const std::string& text) { return StringX::WipeQuotationMark(text); }

// The server writes a player's text as typed between one pair of quotes, with nothing escaped:
// taking that pair off is all the decoding there is. A `\u0041` or `\n` in it was typed.
std::string DecodeCOCName(const std::string& text) { return TrimQuotes(text); }

void COCLevelUpInfo::Init(int cocLevel) {
  const COCInfoHelper& rules = COCInfoHelper::Instance();
  m_CurrLevel = cocLevel;
  m_CurrLevelReachExp = rules.GetCOCLevelReachExp(cocLevel);
  // At the top level the next level is the current one: with a maximum of 10, level 9 gives 10 and
  // level 10 gives 10 again, so both experience thresholds are then equal.
  m_NextLevel = std::min(rules.maxCOCLevel(), cocLevel + 1);
  m_NextLevelReachExp = rules.GetCOCLevelReachExp(m_NextLevel);
}

void COCMemberInfo::Init(const Vo::CocMember& cocMember, COCInfo* cocInfo) {
  m_CocMember = cocMember;
  // A plain pointer that memberRight follows later, so a member taken into another guild object
  // has to be initialised again with that guild.
  m_COCInfo = cocInfo;
  InitBigOrderBaseBonus();
  InitBigOrderExBonus();
  m_COCMemberName = DecodeCOCName(cocMember.name);
  InitPersonalBonus();
}

// Builds a member record from a join request; fields the request does not carry keep their
// defaults.
void COCMemberInfo::Init(int cocId, const Vo::CocRequested& requested, COCInfo* cocInfo) {
  Vo::CocMember m;
  m.cocId = cocId;
  m.userId = requested.userId;
  m.name = requested.townName;  // as the server wrote it: the member record takes its quotes off
  m.level = requested.level;
  Init(m, cocInfo);
}

COCMemberRight COCMemberInfo::memberRight() const {
  // Looked up on each call, so a change of chairman or vice chairman shows at once; a member
  // without a guild has no right.
  return m_COCInfo ? m_COCInfo->GetCOCMemeberRight(userId()) : COCMemberRight::None;
}

int COCInfo::cocMemberCount() const {
  // Until the member list is filled, the count from the guild record stands in for it.
  if (!m_ListMember.empty()) return static_cast<int>(m_ListMember.size());
  return m_Coc ? m_Coc->memberCount : 0;
}

int COCInfo::cocMemberUpperLimit() const { return COCInfoHelper::Instance().GetCOCMemberUpperLimit(cocLevel()); }

// Leaves out requests whose age has reached RequestMemberExpiredTime: if that were 100, an age of
// 99 would still be listed and 100 would not. Expired ones are only filtered from the result and
// stay in the stored list.
std::vector<COCRequestedMemberInfoPtr> COCInfo::listRequestedMember() const {
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  std::vector<COCRequestedMemberInfoPtr> out;
  for (const auto& r : m_ListRequestedMember)
    if (now - r->requestTime() <= RequestMemberExpiredTime - 1) out.push_back(r);
  return out;
}

COCCard COCInfo::card() const {
  return COCCard{cocId(), cocName(), cocLevel(), cocCountryId(), cocLogo(), static_cast<int>(cocJoinType()),
                 cocJoinLevelLimit()};
}

// The pointer is borrowed from the list; a caller that keeps the member beyond a rebuild or
// removal needs GetCOCMemberInfoPtr.
COCMemberInfo* COCInfo::GetCOCMemberInfo(int userId) const {
  for (const auto& m : m_ListMember)
    if (m->userId() == userId) return m.get();
  return nullptr;
}

COCMemberInfoPtr COCInfo::GetCOCMemberInfoPtr(int userId) const {
  for (const auto& m : m_ListMember)
    if (m->userId() == userId) return m;
  return nullptr;
}

COCMemberRight COCInfo::GetCOCMemeberRight(int userId) const {
  if (!m_Coc) return COCMemberRight::None;
  // The order decides: a chairman who is also in the vice list counts as chairman. Neither of the
  // first two checks needs the member list, so they also work before it is filled.
  if (userId == m_Coc->chairmanUserId) return COCMemberRight::Chairman;
  if (std::find(m_ListViceChairmanUserId.begin(), m_ListViceChairmanUserId.end(), userId) !=
      m_ListViceChairmanUserId.end())
    return COCMemberRight::ViceChairman;
  return IsInCOC(userId) ? COCMemberRight::Member : COCMemberRight::None;
}

COCRequestedMemberInfo* COCInfo::GetCOCRequestedMemberInfo(int userId) const {
  for (const auto& r : m_ListRequestedMember)
    if (r->userId() == userId) return r.get();
  return nullptr;
}

// This and the next three setters write only the local record; without a record they do nothing.
void COCInfo::ChangeLogo(int v) {
  if (m_Coc) m_Coc->logoId = v;
}
void COCInfo::ChangeJoinType(COCJoinType v) {
  if (m_Coc) m_Coc->joinType = static_cast<int>(v);
}
void COCInfo::ChangeJoinLevelLimit(int v) {
  if (m_Coc) m_Coc->joinLevelRequire = v;
}
void COCInfo::ChangeCountry(int v) {
  if (m_Coc) m_Coc->countryId = v;
}

void COCInfo::AddExp(int exp) {
  if (!m_Coc) return;
  // Added in 64 bits and then clamped, so a huge gain stops at the int limit instead of
  // overflowing.
  const long long sum = static_cast<long long>(m_Coc->exp) + exp;
  m_Coc->exp = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  // Experience is a running total and is not reduced by a level-up, so one gain can pass several
  // levels. At level 3, with thresholds of 100 for level 4 and 250 for level 5, a total of 260
  // ends at level 5. A negative gain lowers the total but never the level.
  const COCInfoHelper& rules = COCInfoHelper::Instance();
  while (m_Coc->level < rules.maxCOCLevel() && m_Coc->exp >= rules.GetCOCLevelReachExp(m_Coc->level + 1)) ++m_Coc->level;
}

void COCInfo::Init(const std::optional<Vo::Coc>& coc, const std::vector<Vo::CocMember>* members,
                   const std::vector<Vo::CocRequested>* requested) {
  if (m_DicOPFunc.empty()) BuildOPFuncs();
  InitCoc(coc);
  InitMember(members);
  InitRequestedMember(requested);
}

void COCInfo::CopyFrom(const COCInfo& other) {
  InitCoc(other.m_Coc);
  // This copies the pointers, not the members; Init below binds those shared objects to this
  // guild.
  m_ListMember = other.m_ListMember;
  for (auto& m : m_ListMember)
    if (const Vo::CocMember* r = m->cocMember()) {
      // Init assigns to the very record that r points to, so it gets a separate copy to read from.
      Vo::CocMember copy = *r;
      m->Init(copy, this);
    }
  m_ListRequestedMember = other.m_ListRequestedMember;
  CheckRequestedListByMemberList();
}

void COCInfo::InitCoc(const std::optional<Vo::Coc>& coc) {
  m_Coc = coc;
  // The name field is JSON and need not be a string; a number is turned into its text.
  m_COCName = coc ? DecodeCOCName(JsonText(coc->name)) : "";
  m_ListViceChairmanUserId.clear();
  if (m_Coc) {
    m_ListViceChairmanUserId = ViceList(m_Coc->viceChairmanUserIdList);
    m_LevelUpInfo.Init(m_Coc->level);
  }
  // The first row whose cocOrderId equals the record's bigOrderId is taken; with no record or no
  // such row the config stays empty.
  m_BigOrderConfig.reset();
  if (m_Coc)
    for (const auto& row : COCBigOrderRows<Bellmeadow::Config::Bm_coc_orderConfig>())
      if (row.cocOrderId == m_Coc->bigOrderId) {
        m_BigOrderConfig = row;
        break;
      }
  __InitBigOrderCondition();
}

void COCInfo::InitMember(const std::vector<Vo::CocMember>* members) {
  m_ListMember.clear();
  // A null list means "not sent": the record's memberCount stays and cocMemberCount falls back to
  // it. An empty list goes on and sets the count to 0.
  if (!members) return;
  for (const auto& r : *members) {
    auto m = std::make_shared<COCMemberInfo>();
    m->Init(r, this);
    m_ListMember.push_back(m);
  }
  // Needs the ids that InitCoc has read from the record, so the record has to be set first.
  SortListMember();
  if (m_Coc) m_Coc->memberCount = static_cast<int>(m_ListMember.size());
  CheckRequestedListByMemberList();
}

// Takes over existing member objects and rebinds them to this guild. The argument must not be
// m_ListMember itself, which is cleared before it is read. Unlike in the overload for records,
// null also sets memberCount to 0.
void COCInfo::InitMember(const std::vector<COCMemberInfoPtr>* members) {
  m_ListMember.clear();
  if (members) m_ListMember = *members;
  for (auto& m : m_ListMember)
    if (const Vo::CocMember* r = m->cocMember()) {
      Vo::CocMember copy = *r;
      m->Init(copy, this);
    }
  SortListMember();
  if (m_Coc) m_Coc->memberCount = static_cast<int>(m_ListMember.size());
  CheckRequestedListByMemberList();
}

void COCInfo::InitRequestedMember(const std::vector<Vo::CocRequested>* requested) {
  m_ListRequestedMember.clear();
  if (requested)
    for (const auto& r : *requested) {
      auto info = std::make_shared<COCRequestedMemberInfo>();
      info->Init(r);
      m_ListRequestedMember.push_back(info);
    }
  // Runs after the list is filled, so someone who is already a member never stays listed as a
  // request.
  CheckRequestedListByMemberList();
}

void COCInfo::InitRequestedMember(const std::vector<COCRequestedMemberInfoPtr>* requested) {
  m_ListRequestedMember.clear();
  if (requested) m_ListRequestedMember = *requested;
  CheckRequestedListByMemberList();
}

// Depends on the current member list, so it has to run again after either list is replaced.
void COCInfo::CheckRequestedListByMemberList() {
  std::erase_if(m_ListRequestedMember, [this](const COCRequestedMemberInfoPtr& r) { return IsInCOC(r->userId()); });
}

void COCInfo::SortListMember() {
  // Rights of listed members: chairman, vice chairman, else member (never None). The key is read
  // without walking the list, which the sort keeps half moved while it runs.
  auto key = [this](const COCMemberInfoPtr& m) {
    // A null entry gets the id -1, so it normally sorts with the plain members instead of being
    // dereferenced.
    const int id = m ? m->userId() : -1;
    if (m_Coc && id == m_Coc->chairmanUserId) return 1;
    if (std::find(m_ListViceChairmanUserId.begin(), m_ListViceChairmanUserId.end(), id) != m_ListViceChairmanUserId.end()) return 2;
    return 3;
  };
  // Being stable, the sort keeps the order within one rank: ids 5, 8, 6, 7 with chairman 8 and
  // vice chairman 6 become 8, 6, 5, 7.
  std::stable_sort(m_ListMember.begin(), m_ListMember.end(),
                   [&key](const COCMemberInfoPtr& a, const COCMemberInfoPtr& b) { return key(a) < key(b); });
}

// Someone already listed is refreshed in place and the count stays; only a new entry raises
// memberCount. The pointer must not be null.
void COCInfo::JoinMember(const COCMemberInfoPtr& member) {
  bool found = false;
  for (auto& m : m_ListMember)
    if (m->userId() == member->userId() && member->cocMember()) {
      m->Init(*member->cocMember(), this);
      found = true;
    }
  if (!found) {
    m_ListMember.push_back(member);
    if (m_Coc) ++m_Coc->memberCount;
  }
  SortListMember();
}

COCNetStatus COCInfo::JoinMember(int userId) {
  auto it = std::find_if(m_ListRequestedMember.begin(), m_ListRequestedMember.end(),
                         [userId](const COCRequestedMemberInfoPtr& r) { return r->userId() == userId; });
  if (it == m_ListRequestedMember.end()) return COCNetStatus::NoRequested;
  // Holds the request itself, because erasing drops the list's pointer and its record is still
  // read below.
  COCRequestedMemberInfoPtr req = *it;
  m_ListRequestedMember.erase(it);
  auto member = std::make_shared<COCMemberInfo>();
  if (req->cocRequested()) member->Init(cocId(), *req->cocRequested(), this);
  // Set after Init, which replaces the whole member record, and taken from the server's clock.
  member->setJoinTime(static_cast<int>(ServerTime::Instance().ServerSecond()));
  JoinMember(member);
  return COCNetStatus::Success;
}

// Writes into the existing member object, so pointers held elsewhere see the new record; an
// unknown user is appended.
void COCInfo::RefreshMember(const Vo::CocMember& record) {
  bool found = false;
  for (auto& m : m_ListMember)
    if (m->userId() == record.userId) {
      m->Init(record, this);
      found = true;
    }
  if (!found) {
    auto m = std::make_shared<COCMemberInfo>();
    m->Init(record, this);
    m_ListMember.push_back(m);
  }
  SortListMember();
}

void COCInfo::RemoveRequested(int userId) {
  auto it = std::find_if(m_ListRequestedMember.begin(), m_ListRequestedMember.end(),
                         [userId](const COCRequestedMemberInfoPtr& r) { return r->userId() == userId; });
  // A user without a request is no error, so a late or repeated answer changes nothing.
  if (it != m_ListRequestedMember.end()) m_ListRequestedMember.erase(it);
}

void COCInfo::RemoveVice(int userId) { std::erase(m_ListViceChairmanUserId, userId); }

// Each entry captures this object, so the table belongs to one COCInfo and CopyFrom leaves it out.
void COCInfo::BuildOPFuncs() {
  m_DicOPFunc[COCMemberOP::Confirm] = [this](int id, const std::string&, COCMemberRight r, OPCallback cb) { Confirm(id, r, std::move(cb)); };
  m_DicOPFunc[COCMemberOP::Refuse] = [this](int id, const std::string&, COCMemberRight r, OPCallback cb) { Refuse(id, r, std::move(cb)); };
  m_DicOPFunc[COCMemberOP::Visit] = [this](int id, const std::string&, COCMemberRight r, OPCallback cb) { Visit(id, r, std::move(cb)); };
  m_DicOPFunc[COCMemberOP::Set_Chairman] = [this](int id, const std::string& n, COCMemberRight r, OPCallback cb) { SetChairman(id, n, r, std::move(cb)); };
  m_DicOPFunc[COCMemberOP::Set_ViceChairman] = [this](int id, const std::string&, COCMemberRight r, OPCallback cb) { SetViceChairman(id, r, std::move(cb)); };
  m_DicOPFunc[COCMemberOP::Set_Member] = [this](int id, const std::string&, COCMemberRight r, OPCallback cb) { SetMember(id, r, std::move(cb)); };
  m_DicOPFunc[COCMemberOP::Remove] = [this](int id, const std::string&, COCMemberRight r, OPCallback cb) { KickoffMember(id, r, std::move(cb)); };
}

void COCInfo::DoCOCMemberOP(int userId, const std::string& username, COCMemberOP op, OPCallback callback) {
  if (m_DicOPFunc.empty()) BuildOPFuncs();
  // Read before anything is sent and handed to the handler, which treats it as the former right
  // when the answer comes.
  const COCMemberRight target = GetCOCMemeberRight(userId);
  COCNetStatus verdict = COCInfoHelper::Instance().DoMemberOPConvert(target, op);
  if (verdict == COCNetStatus::Success) {
    auto it = m_DicOPFunc.find(op);
    if (it != m_DicOPFunc.end()) {
      it->second(userId, username, target, std::move(callback));
      return;
    }
    // An operation the rules allow but the table lacks is reported as denied.
    verdict = COCNetStatus::OPPermissionDenied;
  }
  // Reached only when no handler took the callback, so the caller gets the verdict from one place.
  if (callback) callback(verdict, InvalidLastQuitTime);
}


void COCInfo::Confirm(int userId, COCMemberRight, OPCallback cb) {
  // The answer can come after this object is gone. The weak pointer does not prolong its life; it
  // only tells the callback whether "this" may still be used.
  std::weak_ptr<int> alive = m_Alive;
  COCNetHelper::Instance().SendConfirm(userId, [this, alive, userId, cb](COCNetStatus s, int lastQuit) {
    if (!alive.expired()) {
      // Success turns the request into a member. A withdrawn request, or a player already in a
      // guild, removes it; after any other failure it stays and can be confirmed again.
      if (s == COCNetStatus::Success) JoinMember(userId);
      else if (s == COCNetStatus::PlayerCancelRequest || s == COCNetStatus::AlreadyInCOC) RemoveRequested(userId);
    }
    // Runs even when the guild object is gone, since it does not use it.
    if (cb) cb(s, lastQuit);
  });
}

void COCInfo::Refuse(int userId, COCMemberRight, OPCallback cb) {
  std::weak_ptr<int> alive = m_Alive;
  COCNetHelper::Instance().SendRefuse(userId, [this, alive, userId, cb](COCNetStatus s) {
    // Only a successful refusal takes the request off the list.
    if (!alive.expired() && s == COCNetStatus::Success) RemoveRequested(userId);
    if (cb) cb(s, InvalidLastQuitTime);
  });
}

// Needs no server answer: the callback runs within this call.
void COCInfo::Visit(int userId, COCMemberRight, OPCallback cb) {
  if (!m_Coc) {
    if (cb) cb(COCNetStatus::OPPermissionDenied, InvalidLastQuitTime);
    return;
  }
  if (auto& visit = COCHelperHooks::Get().enterVisit) visit(userId);
  if (cb) cb(COCNetStatus::Success, InvalidLastQuitTime);
}

void COCInfo::SetChairman(int userId, const std::string& username, COCMemberRight old, OPCallback cb) {
  if (!m_Coc) {
    if (cb) cb(COCNetStatus::OPPermissionDenied, InvalidLastQuitTime);
    return;
  }
  std::weak_ptr<int> alive = m_Alive;
  auto send = [this, alive, userId, old, cb] {
    // The dialog may be confirmed long after it opened, so the guild is checked here as well as in
    // the answer; if it is gone, nothing is sent and cb is not called.
    if (alive.expired()) return;
    COCNetHelper::Instance().SendCOCAuthorizeChairman(userId, [this, alive, userId, old, cb](COCNetStatus s) {
      if (!alive.expired() && s == COCNetStatus::Success && m_Coc) {
        // Replacing this id also ends the former chairman's right, as rights follow from the ids.
        // A promoted vice chairman leaves the vice list, so the id does not hold both posts.
        m_Coc->chairmanUserId = userId;
        if (old == COCMemberRight::ViceChairman) RemoveVice(userId);
        SortListMember();
      }
      if (cb) cb(s, InvalidLastQuitTime);
    });
  };
  const auto& texts = COCStatusHooks::Get().text;
  std::string text = texts ? texts("coc_txt_setChairman") : UIText::GetTextByConfigId("coc_txt_setChairman");
  // If the text's format is broken, the assignment never happens and the dialog shows the text
  // unfilled.
  try {
    // The member's town name is another player's text: printed as typed, never as markup nor as
    // the dialog's line breaks.
    text = engine::Format(text, DialogBox::Literal(engine::ui::EscapeMarkup(username)));
  } catch (const engine::FormatError&) {
  }
  // The chairman dialog: confirm sends, cancel reports Cancel.
  if (auto& ask = COCStatusHooks::Get().askDialog) {
    ask(text, send, [cb] {
      if (cb) cb(COCNetStatus::Cancel, InvalidLastQuitTime);
    });
    return;
  }
  // With no dialog hook set there is nobody to ask, and the request goes out at once.
  send();
}

void COCInfo::SetViceChairman(int userId, COCMemberRight old, OPCallback cb) {
  if (!m_Coc) {
    if (cb) cb(COCNetStatus::OPPermissionDenied, InvalidLastQuitTime);
    return;
  }
  std::weak_ptr<int> alive = m_Alive;
  COCNetHelper::Instance().SendCOCAuthorizeViceChairman(userId, [this, alive, userId, old, cb](COCNetStatus s) {
    // The id is added only for a former plain member who is not yet listed, so a second answer
    // cannot enter it twice.
    if (!alive.expired() && s == COCNetStatus::Success && old == COCMemberRight::Member &&
        std::find(m_ListViceChairmanUserId.begin(), m_ListViceChairmanUserId.end(), userId) == m_ListViceChairmanUserId.end()) {
      m_ListViceChairmanUserId.push_back(userId);
      SortListMember();
    }
    if (cb) cb(s, InvalidLastQuitTime);
  });
}

void COCInfo::SetMember(int userId, COCMemberRight old, OPCallback cb) {
  if (!m_Coc) {
    if (cb) cb(COCNetStatus::OPPermissionDenied, InvalidLastQuitTime);
    return;
  }
  std::weak_ptr<int> alive = m_Alive;
  COCNetHelper::Instance().SendCOCAuthorizeMember(userId, [this, alive, userId, old, cb](COCNetStatus s) {
    // Only a former vice chairman has an entry to lose; for other rights the answer is just passed
    // on.
    if (!alive.expired() && s == COCNetStatus::Success && old == COCMemberRight::ViceChairman) {
      RemoveVice(userId);
      SortListMember();
    }
    if (cb) cb(s, InvalidLastQuitTime);
  });
}

void COCInfo::KickoffMember(int userId, COCMemberRight, OPCallback cb) {
  std::weak_ptr<int> alive = m_Alive;
  COCNetHelper::Instance().SendCOCRemove(userId, [this, alive, userId, cb](COCNetStatus s) {
    if (!alive.expired() && s == COCNetStatus::Success) {
      auto it = std::find_if(m_ListMember.begin(), m_ListMember.end(),
                             [userId](const COCMemberInfoPtr& m) { return m->userId() == userId; });
      // The count drops only if the user was really listed, so a repeated answer does not lower it
      // twice.
      if (it != m_ListMember.end()) {
        m_ListMember.erase(it);
        if (m_Coc) --m_Coc->memberCount;
        // The vice list grants its right without looking at membership, so the id must leave it
        // too.
        RemoveVice(userId);
      }
    }
    // Called after the lists have changed, so a view redrawn from here shows the new members.
    if (cb) cb(s, InvalidLastQuitTime);
  });
}
