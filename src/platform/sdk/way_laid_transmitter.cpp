#include "src/platform/sdk/way_laid_transmitter.h"

#include <ctime>
#include <memory>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reset.h"
#include "engine/core/routine.h"
#include "engine/core/semantics.h"
#include "engine/core/time.h"
#include "engine/net/fetch.h"
#include "engine/sdk/platform_services.h"
#include "src/app/funnel.h"
#include "src/app/launch_settings.h"
#include "src/app/update/update_state.h"
#include "src/config/app_const.h"
#include "src/config/rizora_ziz.h"
#include "src/data/data_manager.h"
#include "src/data/user_data_manager.h"
#include "src/platform/sdk/vn_events_logger.h"

namespace {

using Json = engine::json::Json;

WayLaidTransmitter::Transport& TheTransport() {
  static WayLaidTransmitter::Transport transport;
  static bool hooked = [] {
    engine::AddResetHook([] { transport = nullptr; });
    return true;
  }();
  (void)hooked;
  return transport;
}

// "yyyy-MM-dd HH:mm:ss" of UTC seconds.
std::string UtcText(std::int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

std::string ShownResourceVersion() {
  if (!app::UpdateStateManager::IsOpen()) return {};
  const auto& launch = app::LaunchSettings::Current();
  return app::UpdateStateManager::ShowResourceVersion(app::UpdateStateManager::ResourceVersion().value_or(""),
                                                      launch.apkVersion, launch.bundleVersionCode);
}

engine::Routine AwaitTransfer(std::shared_ptr<engine::net::Fetch> fetch) {
  auto done = [fetch] { return fetch->isDone(); };
  co_await engine::Until(done);
  // The answer and any error are not used: the funnel log never retries.
}

}  // namespace

analyte::analyte(int step, const std::string& act) {
  const std::int64_t now = engine::Time::WallUtcSeconds();
  filter = RizoraZiz::ConstString("WaylaidFilter");
  time = static_cast<std::int32_t>(now);
  channel = RizoraZiz::ConstString("WaylaidChannel");
  level = RizoraZiz::ConstValue("WaylaidLevel");

  std::int32_t gameId = 0;
  if (engine::TryParseInt(AppConst::gameId(), gameId)) message.game_id = gameId;
  message.area_id = RizoraZiz::ConstValue("WaylaidArea_id");
  message.uid = VNEventsLogger::Get_Device_ID();
  message.time = UtcText(now);
  const auto& profile = UserDataManager::Instance();
  message.coin = profile.user ? profile.user->token : 0;
  message.cash = profile.userPayment ? profile.userPayment->money : 0;
  message.level = profile.user ? profile.user->level : 1;
  message.rtime = engine::Prefs::IsOpen() && engine::Prefs::HasKey("BellmeadowInstalled")
                      ? engine::Prefs::GetString("BellmeadowInstalled")
                      : UtcText(now);
  message.token.clear();  // never the session token
  message.ip = engine::sdk::DeviceIds::NetworkAddress();
  message.act = act;
  message.tid = act == "activate" ? std::string() : ShownResourceVersion();
  message.item = std::to_string(step);
}

std::string analyte::Message::ToJson() const {
  Json j = Json::object();
  j["game_id"] = game_id;
  j["area_id"] = area_id;
  j["uid"] = uid;
  j["time"] = time;
  j["cash"] = cash;
  j["coin"] = coin;
  j["level"] = level;
  j["rtime"] = rtime;
  j["token"] = std::string();  // the record never carries the session token
  j["ip"] = ip;
  j["tid"] = tid;
  j["item"] = item;
  j["value"] = value;
  j["value2"] = value2;
  j["act"] = act;
  j["uuid"] = "";
  return j.dump();
}

std::string analyte::ToJson() const {
  Json j = Json::object();
  j["filter"] = filter;
  j["time"] = time;
  j["channel"] = channel;
  j["level"] = level;
  j["message"] = message.ToJson();
  return j.dump();
}

std::string WayLaidTransmitter::Secret(const std::string& json) {
  return engine::Files::Md5Hex(json + RizoraZiz::ConstString("WaylaidMD5Suffix"));
}

std::string WayLaidTransmitter::Body(const std::string& json, const std::string& secret) {
  Json j = Json::object();
  j["content"] = json;
  j["secret"] = secret;
  return j.dump();
}

void WayLaidTransmitter::Post(const analyte& record) {
  if (!AppConst::WaylaidLogEnable() || DataManager::IsGameLoggedIn) return;
  lastJson_ = record.ToJson();
  lastSecret_ = Secret(lastJson_);
  const std::string url = RizoraZiz::ParameterizeString("WAYLAID_HOST");
  const std::string body = Body(lastJson_, lastSecret_);
  if (auto& transport = TheTransport()) {
    transport(url, body, headers_);
    return;
  }
  if (url.empty()) {
    engine::Log::Debug("funnel log: no WAYLAID_HOST set; step " + record.message.item + " not sent");
    return;
  }
  engine::net::Headers headers(headers_.begin(), headers_.end());
  engine::StartRoutine(this, AwaitTransfer(engine::net::Fetch::PostRaw(url, body, headers)));
}

void WayLaidTransmitter::SetTransport(Transport transport) { TheTransport() = std::move(transport); }

void WayLaidTransmitter::InstallAsFunnelPoster() {
  app::Funnel::SetPoster([](int step, const std::string& action) {
    if (!engine::App::HasCurrent()) return;
    WayLaidTransmitter::Instance()->Post(analyte(step, action));
  });
}
