/*
 * Answers the request pipeline's questions about overlay, session, account, settings and texts by
 * forwarding them to the game's own managers. Install hands one shared object to ServerLink, and
 * calls then arrive through the ServerLinkHost interface. The object has no fields of its own:
 * values are read from their source at each call, so a changed token or user id shows in the next
 * one. Several sources may not exist yet, and those methods then use the base class, a default or
 * an empty result.
 */
#include "src/platform/platform_server_link_host.h"

#include "src/data/data_hooks.h"

#include <charconv>

#include "src/app/game_manager.h"
#include "src/config/app_const.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/config_manager_ext.h"
#include "src/config/rizora_ziz.h"
#include "src/config/rows/Bm_errorcodeConfig.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/platform/network_behaviour_recorder.h"
#include "src/platform/report_bug_panel.h"
#include "src/platform/sdk/vn_events_logger.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// Only the exact text "1" turns this on; "true" or "01" count as off.
bool SdkLoginSetting() { return RizoraZiz::ParameterizeString("sdkLogin") == "1"; }
}  // namespace

void PlatformServerLinkHost::Install() {
  // A function static is built on the first call and lasts until the program ends, so the pointer
  // given to ServerLink stays valid. A second Install passes the same object again.
  static PlatformServerLinkHost host;
  ServerLink::SetHost(&host);
  WindowName::SetSdkLoginSource(&SdkLoginSetting);
}

// Until the overlay exists, this method, Wait and Continue use the base class versions, so the
// three should keep testing the same condition.
bool PlatformServerLinkHost::IsLoading() { return GlobalBubble::I ? GlobalBubble::I->IsLoading() : ServerLinkHost::IsLoading(); }

void PlatformServerLinkHost::Wait() {
  if (GlobalBubble::I) GlobalBubble::I->Wait();
  else ServerLinkHost::Wait();
}

void PlatformServerLinkHost::Continue() {
  if (GlobalBubble::I) GlobalBubble::I->Continue();
  else ServerLinkHost::Continue();
}

void PlatformServerLinkHost::ShowDialog(const std::string& text, std::function<void()> onClose) {
  if (!GlobalBubble::I) return;
  DialogParam p;
  p.msg = text;
  // Closing and confirming get the same action, so the caller's step follows whichever way the
  // player leaves the dialog. Without an overlay the method has returned above and the action is
  // not run.
  p.onClose = onClose;
  p.onConfirm = onClose;
  GlobalBubble::I->ShowDialog(p);
}

void PlatformServerLinkHost::ShowReconnect() {
  if (GlobalBubble::I) GlobalBubble::I->ShowReconnect();
}

bool PlatformServerLinkHost::Available() { return DataManager::Available(); }
bool PlatformServerLinkHost::IsGameLoggedIn() { return DataManager::IsGameLoggedIn; }

void PlatformServerLinkHost::ReturnBackToLogin(const std::string& code, const std::string& msg, bool force) {
  DataManager::Instance()->ReturnBackToLogin(code, msg, force);
}

void PlatformServerLinkHost::AccountOnOtherDevicesAndShowNewGameDialog() {
  DataManager::Instance()->AccountOnOtherDevicesAndShowNewGameDialog();
}

void PlatformServerLinkHost::ClearAllThingsForLogin() { DataManager::Instance()->ClearAllThingsForLogin(); }

void PlatformServerLinkHost::OpenReportBugPanel() { ReportBugPanel::OpenForHelp(); }

void PlatformServerLinkHost::BeRemovedFromGuild() {
  // The window is closed before the hook runs, so the hook's code finds it already closing or
  // gone.
  if (UIModule::Instance().IsOpen(WindowName::COCUI)) UIModule::Instance().CloseWindow(WindowName::COCUI);
  if (auto& removed = DataHooks::Get().removedFromGuild) removed();
}

AccountValues PlatformServerLinkHost::Account() {
  const auto& u = UserDataManager::Instance();
  // Fields whose source is absent keep the defaults of AccountValues. The two flags let the caller
  // tell a real zero from data that has not arrived.
  AccountValues v;
  v.hasProfile = u.user.has_value();
  v.hasPayment = u.userPayment.has_value();
  if (u.user) {
    v.level = u.user->level;
    v.exp = u.user->exp;
    v.token = u.user->token;
  }
  if (u.userPayment) v.money = u.userPayment->money;
  return v;
}

std::string PlatformServerLinkHost::RequestUrl() {
  // The launch's version entry names the game server; before it is read, the settings do.
  if (app::GameManager::Exists()) {
    const auto& info = app::GameManager::Instance()->VersionInfo();
    // An entry with an empty address is treated like no entry and falls through to the settings.
    if (info && !info->GetServerUrl().empty()) return info->GetServerUrl();
  }
  return AppConst::requestURL();
}

std::string PlatformServerLinkHost::Token() { return AppData::TOKEN; }
std::string PlatformServerLinkHost::VnId() { return AppData::vnId; }
std::string PlatformServerLinkHost::ServerBranch() { return AppData::PHP_VER; }
long long PlatformServerLinkHost::UserId() { return AppData::USER_ID; }
bool PlatformServerLinkHost::PhonomaniaMode() { return AppConst::PhonomaniaMode; }

// Asks three sources in a fixed order: constants, parameters, then connection strings. The first
// that has the key wins, so a constant hides a parameter of the same name. kMissing is the marker
// for "not there" and cannot serve as a real value in the first two.
int PlatformServerLinkHost::IntSetting(const std::string& key) {
  std::int32_t v = RizoraZiz::ConstValue(key);
  if (v != RizoraZiz::kMissing) return v;
  v = RizoraZiz::ParameterizeInt(key);
  if (v != RizoraZiz::kMissing) return v;
  std::string text = RizoraZiz::ConnectionString(key);
  int parsed = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be a number that fits an int: "42" gives 42, while "42ms" stops at the "m"
  // before the end and counts as missing. from_chars also refuses a leading blank or plus sign.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return kMissingInt;
  return parsed;
}

bool PlatformServerLinkHost::BoolParameter(const std::string& key) { return RizoraZiz::ParameterizeBool(key); }

// Searches by errorcodeId, not by indexId. No table and no matching row both give nullopt, so the
// caller cannot tell them apart.
std::optional<ErrorCodeRow> PlatformServerLinkHost::FindErrorCode(int code) {
  using Bellmeadow::Config::Bm_errorcodeConfig;
  using Bellmeadow::Config::ConfigManager;
  if (!ConfigManager::Exists()) return std::nullopt;
  const auto* row =
      ConfigManager::Instance()->Find<Bm_errorcodeConfig>([code](const Bm_errorcodeConfig& r) { return r.errorcodeId == code; });
  if (!row) return std::nullopt;
  return ErrorCodeRow{row->indexId, row->errorcodeId, row->typeId, row->desId};
}

// Before the configuration is there, the id itself is returned, so a dialog still has something to
// show.
std::string PlatformServerLinkHost::Text(const std::string& textId) {
  using Bellmeadow::Config::ConfigManager;
  // Through the extension, so a stored backslash-n reads as a line break in dialogs.
  return ConfigManager::Exists() ? Bellmeadow::Config::ConfigManagerExt::GetTextByConfigId(textId) : textId;
}

void PlatformServerLinkHost::SetGray(engine::Object& button) { GameObjectExtends::SetGray(&button); }
void PlatformServerLinkHost::SetNormal(engine::Object& button) { GameObjectExtends::SetNormal(&button); }

void PlatformServerLinkHost::RecordGetUrl(const std::string& url) { NetworkBehaviourRecorder::Record(url); }

// SetUpPlatform gives the loading screen the same call, so both take the id from one source.
std::string PlatformServerLinkHost::DeviceId() { return VNEventsLogger::Get_Device_ID(); }
