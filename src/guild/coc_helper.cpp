/*
 * Keeps, for each town's facade, one model per guild id plus the id of the town player's own
 * guild, and raises the join and quit events when that id changes. Member-list answers from
 * COCNetHelper run through UpdateMyCOCInfo, which joins or leaves; WouldFetch decides beforehand
 * whether the cache is enough. Windows hold raw pointers into the cache, so known models are
 * refilled in place. Callbacks that come back later find their facade by game mode through Same
 * instead of holding this.
 */
#include "src/guild/coc_helper.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "src/config/app_data.h"
#include "src/core/game_events.h"
#include "src/core/messenger.h"
#include "src/data/vo.h"
#include "src/guild/coc_info_helper.h"
#include "src/guild/coc_net_helper.h"
#include "src/guild/coc_ui.h"

// One set of hooks serves all facades. A hook may be empty, so callers test it before the call.
COCHelperHooks& COCHelperHooks::Get() {
  static COCHelperHooks hooks;
  return hooks;
}

COCHelper::COCHelper()
    // The chat board is a guild window too: left open it would poll a guild the player is no
    // longer in and meet the removal again every few seconds.
    : m_ListInCOCWindowName{"COCUI", "COCSettingsUI", "COCGiftUI", "COCSelectDepotItemUI", "COCBigOrderAdvanceUI",
                            "COCBigOrderUI", "MsgBoardPanel"} {}

// The whole text has to parse: a quoted 123 gives 123, while 12a, an empty text or a number too
// large for int gives -1, the same value as no guild.
int COCHelper::ParseProfileCocId(const std::string* info) {
  if (!info) return -1;
  const std::string text = TrimQuotes(*info);
  int id = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return -1;
  return id;
}

int COCHelper::townUserId() const { return mode() == GameMode::Other ? m_TownUserId : AppData::USER_ID; }

void COCHelper::Init(const GameInitAck& ack) {
  if (!m_IsFunctionOpen) return;
  // Zero lets CheckAndSendCOCCheck send once more in this session; the HasKey test avoids writing
  // a key that was never there.
  if (engine::Prefs::IsOpen() && engine::Prefs::HasKey(CheckKey())) engine::Prefs::SetInt(CheckKey(), 0);
  COCInfoHelper::Instance().Init();
  if (ack.profile) m_TownUserId = ack.profile->userId;
  auto entry = ack.profileInfoList.find("40");
  m_DicCOCInfo.clear();
  // Set before JoinCOC runs below, so a record with the same id counts as no change and a login
  // raises no JoinCOC event.
  m_MyCOCId = ParseProfileCocId(entry == ack.profileInfoList.end() ? nullptr : &entry->second.info);
  if (m_MyCOCId != -1) {
    std::optional<Vo::Coc> coc;
    if (ack.cocInfo.is_object()) {
      Vo::Coc record;
      if (auto res = engine::json::FromJson(ack.cocInfo, record); res) coc = record;
      else engine::Log::Warning(std::string("guild: cocInfo does not convert: ") + res.error);
    }
    auto info = std::make_shared<COCInfo>();
    info->Init(coc, nullptr, nullptr);
    // Without the record the model still names the guild of the profile.
    if (!coc) {
      Vo::Coc bare;
      bare.cocId = m_MyCOCId;
      info->InitCoc(bare);
    }
    JoinCOC(info);
  }
  // Without the old cycle model the next GetBigOrderInfo asks the server even when it is not
  // forced.
  m_BigOrderInfo.reset();
}

// The pointer is borrowed from the map. It outlasts refills, but an Init that empties the map may
// end it.
COCInfo* COCHelper::GetCOCInfo(int cocId) const {
  auto it = m_DicCOCInfo.find(cocId);
  return it == m_DicCOCInfo.end() ? nullptr : it->second.get();
}

COCMemberInfo* COCHelper::myMemberInfo() const {
  COCInfo* info = myCOCInfo();
  return info ? info->GetCOCMemberInfo(townUserId()) : nullptr;
}

bool COCHelper::CanInviteVisited(int visitedUserId, int visitedCocId, bool visitedIsRobot, bool featureOpen,
                                 COCMemberRight ownRight) {
  return visitedUserId >= 1 && visitedCocId == -1 && !visitedIsRobot && featureOpen &&
         (ownRight == COCMemberRight::Chairman || ownRight == COCMemberRight::ViceChairman);
}

COCMemberInfoPtr COCHelper::myMemberInfoPtr() const {
  COCInfo* info = myCOCInfo();
  return info ? info->GetCOCMemberInfoPtr(townUserId()) : nullptr;
}

COCMemberRight COCHelper::myCOCMemberRight() const {
  COCInfo* info = myCOCInfo();
  return info ? info->GetCOCMemeberRight(townUserId()) : COCMemberRight::None;
}

void COCHelper::UpdateCOCInfo(const COCInfoPtr& cocInfo) {
  if (!cocInfo) return;
  auto it = m_DicCOCInfo.find(cocInfo->cocId());
  // Copies into the stored object because views keep raw pointers to it; the caller's own object
  // is then not the cached one. The pointer comparison avoids copying a model onto itself.
  if (it != m_DicCOCInfo.end() && it->second != cocInfo) it->second->CopyFrom(*cocInfo);
  else m_DicCOCInfo[cocInfo->cocId()] = cocInfo;
}

void COCHelper::UpdateMyCOCInfo(const COCInfoPtr& cocInfo) {
  if (!cocInfo) {
    // Leaves only when there was a guild, so repeated empty answers do not close windows and drop
    // tasks again.
    if (m_MyCOCId != -1) LeaveCOC();
  } else {
    JoinCOC(cocInfo);
  }
}

void COCHelper::RaiseIfHeard(const std::string& event) {
  if (Messenger::HasEvent(event)) Messenger::Broadcast(event);
}

void COCHelper::JoinCOC(const COCInfoPtr& cocInfo) {
  if (!cocInfo) return;
  // The model is stored before the id changes and before any event, so a listener finds myCOCInfo
  // filled.
  UpdateCOCInfo(cocInfo);
  const int old = m_MyCOCId;
  m_MyCOCId = cocInfo->cocId();
  // LeaveCOC does not reset m_PrevCocId: leaving guild 7 and joining 7 again keeps the chat, going
  // from 7 to 9 clears it.
  if (m_MyCOCId != m_PrevCocId) {
    m_PrevCocId = m_MyCOCId;
    if (auto& clear = COCHelperHooks::Get().clearChat) clear();
  }
  if (old != m_MyCOCId) RaiseIfHeard(COCEvent::JoinCOC);
  RaiseIfHeard(COCEvent::ClearInvite);
}

void COCHelper::LeaveCOC() {
  const int old = m_MyCOCId;
  // Reset before the windows close and the event goes out, so their handlers already see no guild.
  // The model itself stays in the map, which keeps the windows' pointers valid meanwhile.
  m_MyCOCId = -1;
  COCHelperHooks& hooks = COCHelperHooks::Get();
  for (const std::string& name : m_ListInCOCWindowName)
    if (hooks.isOpen && hooks.isOpen(name) && hooks.closeWindow) hooks.closeWindow(name);
  if (old != -1) RaiseIfHeard(COCEvent::QuitCOC);
  if (hooks.leftGuildTasks) hooks.leftGuildTasks();
}

// With no model, checkMemberCount alone does not fetch. With one, a stated count of 12 against an
// empty member list fetches even without force.
bool COCHelper::WouldFetch(bool force, bool checkMemberCount, bool autoRequest) const {
  COCInfo* cached = myCOCInfo();
  if (!cached) return force || autoRequest;
  if (checkMemberCount && static_cast<int>(cached->listMember().size()) != cached->cocMemberCount()) return true;
  return force;
}

void COCHelper::GetMyCOCInfo(InfoCallback callback, bool force, bool checkMemberCount, bool autoRequest,
                             ServiceFail failed, std::optional<bool> needLoading) {
  if (!WouldFetch(force, checkMemberCount, autoRequest)) {
    // Runs before this call returns, and with null when no guild is cached.
    if (callback) callback(myCOCInfo());
    return;
  }
  // Fetches that overlap share the one in flight (each chat row asks for the guild).
  m_Waiting.emplace_back(std::move(callback), std::move(failed));
  // The caller is already queued here, so the running request answers it too; its own needLoading
  // then has no effect.
  if (m_Fetching) return;
  m_Fetching = true;
  const GameMode m = mode();
  COCNetHelper::Instance().SendMemberList(
      [m](COCNetStatus status, COCInfoPtr info) {
        COCHelper& self = COCHelper::Same(m);
        self.m_Fetching = false;
        // Only NotInCOC means the player has no guild; None (an unmapped id or a malformed
        // answer) keeps the guild.
        if (status == COCNetStatus::Success) self.UpdateMyCOCInfo(info);
        else if (status == COCNetStatus::NotInCOC) self.UpdateMyCOCInfo(nullptr);
        // The flag is cleared and the queue moved out before the callbacks run, so one that calls
        // GetMyCOCInfo again starts a new request and does not grow the list being walked.
        auto waiting = std::move(self.m_Waiting);
        self.m_Waiting.clear();
        for (auto& [cb, fail] : waiting)
          if (cb) cb(self.myCOCInfo());
      },
      [m](int code, const std::string& msg) {
        COCHelper& self = COCHelper::Same(m);
        // A failed request leaves the guild as it was, but must release the flag, or later fetches
        // would queue without ever being sent.
        self.m_Fetching = false;
        auto waiting = std::move(self.m_Waiting);
        self.m_Waiting.clear();
        for (auto& [cb, fail] : waiting)
          if (fail) fail(code, msg);
      },
      needLoading.value_or(true));
}

void COCHelper::OpenCOCUI(std::function<void(bool)> callback) {
  if (!Instance().IsFunctionOpen()) return;
  Automatic().GetMyCOCInfo(
      [callback](COCInfo* info) {
        COCHelperHooks& hooks = COCHelperHooks::Get();
        if (hooks.sessionAvailable && !hooks.sessionAvailable()) return;
        if (hooks.openWindow) {
          if (info) {
            COCUI::OpenParam param;
            param.cocInfo = info;
            param.forceUpdateHomeInfo = false;
            hooks.openWindow("COCUI", Values{std::any(param)});
          }
          else hooks.openWindow("COCNoCOCUI", {});
        }
        // True means the server answered, not that there is a guild: the window for guildless
        // players reports true as well.
        if (callback) callback(true);
      },
      true, true, true,
      [callback](int, const std::string&) {
        if (callback) callback(false);
      });
}

std::string COCHelper::CheckKey() const { return kCheckPrefix + std::to_string(AppData::USER_ID); }

void COCHelper::CheckAndSendCOCCheck() {
  const std::string key = CheckKey();
  if (engine::Prefs::IsOpen() && engine::Prefs::GetInt(key, 0) != 0) return;
  // Marked before sending, so a failed check is not repeated until Init resets the mark.
  if (engine::Prefs::IsOpen()) engine::Prefs::SetInt(key, 1);
  COCNetHelper::Instance().SendCOCCheck();
}

void COCHelper::COCBubbleHandle(const std::map<std::string, int>* data) {
  if (!data || &Automatic() != &Instance()) return;
  auto is1 = [data](const char* key) {
    auto it = data->find(key);
    return it != data->end() && it->second == 1;
  };
  const bool gift = is1("cocGiftBubbleState");
  const bool invite = is1("cocInviteBubbleState");
  auto id = data->find("cocId");
  // Only a reported -1 acts here; a missing cocId or a different guild's id changes nothing.
  if (id != data->end() && id->second == -1 && Instance().myCOCId() != -1) Instance().LeaveCOC();
  if (gift) NewGift();
  if (invite) NewInvite();
}

void COCHelper::NewGift() { RaiseIfHeard(COCEvent::NewGift); }
void COCHelper::NewInvite() { RaiseIfHeard(COCEvent::NewInvite); }

void COCHelper::GetBigOrderInfo(BigOrderCallback callback, bool forceRequest, ServiceFail failed, bool needLoading) {
  const GameMode m = mode();
  if (m_BigOrderInfo && m_BigOrderInfo->cocBigOrder() && !forceRequest) {
    // The cached cycle still goes through GetMyCOCInfo, because the callback also needs the own
    // guild, which may have to be fetched.
    GetMyCOCInfo(
        [m, callback](COCInfo* info) {
          if (callback) callback(COCHelper::Same(m).m_BigOrderInfo.get(), info);
        },
        false, true, true, {}, false);
    return;
  }
  COCNetHelper::Instance().SendCOCBigOrder(
      [m, callback](COCNetStatus status, COCInfoPtr cocInfo, COCBigOrderInfoPtr bigOrder) {
        COCHelper& self = COCHelper::Same(m);
        if (status == COCNetStatus::NotInCOC) {
          self.LeaveCOC();
          if (callback) callback(nullptr, nullptr);
          return;
        }
        if (status != COCNetStatus::Success || !bigOrder) {
          if (callback) callback(nullptr, nullptr);
          return;
        }
        // The views and the building hold the cached object: it is refilled, never replaced.
        if (self.m_BigOrderInfo) {
          std::optional<Vo::CocBigOrder> record;
          if (bigOrder->cocBigOrder()) record = *bigOrder->cocBigOrder();
          self.m_BigOrderInfo->Init(record, bigOrder->listCOCInfo());
        } else {
          self.m_BigOrderInfo = bigOrder;
        }
        self.GetMyCOCInfo(
            [m, cocInfo, callback](COCInfo* own) {
              COCHelper& same = COCHelper::Same(m);
              if (own && cocInfo) {
                // The guild data that came with the cycle is written into the cached model, since
                // cocInfo is a separate object that no view holds.
                own->InitCoc(cocInfo->coc() ? std::optional<Vo::Coc>(*cocInfo->coc()) : std::nullopt);
                own->InitMember(&cocInfo->listMember());
              }
              if (callback) callback(same.m_BigOrderInfo.get(), own);
            },
            false, true, true, {}, false);
      },
      std::move(failed), needLoading);
}
