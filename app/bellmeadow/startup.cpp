#include "app/bellmeadow/startup.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/sdk/account_sdk.h"
#include "server/content/embedded.h"
#include "server/content/publish.h"
#include "server/sdk_token.h"
#include "server/wire/package.h"
#include "src/app/launch_settings.h"
#include "src/config/app_const.h"
#include "src/config/app_engine.h"
#include "src/config/file_manager.h"

namespace bellmeadow {
namespace {

constexpr const char* kSdkKeyFile = "sdk_token.key";

// The content server's address becomes "AppConfigs" [Update] CDN_HOST, which the launch reads.
bool PointContentHostAt(const std::string& url, std::string& error) {
  if (url.find_first_of("\r\n") != std::string::npos) {
    error = "the content address holds a line break";
    return false;
  }
  if (!KavelEngine::AppEngine::MergeOverride("[Update]\nCDN_HOST = " + url + "\n", &error)) return false;
  app::LaunchSettings::Current().webUrl = AppConst::WebUrl();
  return true;
}

}  // namespace

std::unique_ptr<server::content::Embedded> PrepareLaunch(const Options& options, std::string& error,
                                                         const server::Clock* serverClock) {
  auto& s = app::LaunchSettings::Current();
  s.ReadAppConst();
  const std::string data = engine::Files::DataFolder();
  s.downloadFolder = Kavel::Util::DownloadFolder();
  s.shippedFolder = engine::Files::InstallFolder();
  if (!engine::Files::Exists(s.shippedFolder + "/version.txt")) {
    std::string list = server::content::FileListOf(s.shippedFolder, &error);
    if (!error.empty() || !engine::Files::WriteAtomic(s.shippedFolder + "/version.txt", list, &error)) return nullptr;
  }
  // The account SDK stand-in signs its login tokens with the key the game server checks them
  // with; an external server is given the same file (bellmeadow-server --sdk-key-file).
  auto sdkKey = server::LoadOrCreateSdkKey(data + "/" + kSdkKeyFile, &error);
  if (!sdkKey) return nullptr;
  engine::sdk::AccountSdk::SetTokenKey(*sdkKey);
  if (!options.contentUrl.empty()) {
    PointContentHostAt(options.contentUrl, error);
    return nullptr;
  }
  std::unique_ptr<server::content::Embedded> servers;
  try {
    // The game server's tables and starting town ship with the client's tree.
    servers = std::make_unique<server::content::Embedded>(data + "/game.db", data + "/cdn",
                                                          s.shippedFolder + "/" + server::content::kShippedGameContent,
                                                          *sdkKey, serverClock);
  } catch (const std::exception& e) {
    error = std::string("cannot start the embedded servers: ") + e.what();
    return nullptr;
  }
  // The payment stand-in tells the game server of paid orders on the vendor route, priced by the
  // catalogue the game server sells from.
  std::map<std::string, std::string> amounts;
  {
    const std::string pays = s.shippedFolder + "/" + server::content::kShippedGameContent + "/tables/Bm_game_payConfig.json";
    if (auto text = engine::Files::ReadFile(pays)) {
      auto parsed = engine::json::ParseJson(*text);
      if (parsed && parsed.value.is_array())
        for (const auto& row : parsed.value)
          if (row.is_object() && row.contains("productId") && row["productId"].is_string() && row.contains("price") &&
              row["price"].is_number()) {
            char price[32];
            std::snprintf(price, sizeof price, "%.2f", row["price"].get<double>());
            amounts[row["productId"].get<std::string>()] = price;
          }
    }
  }
  engine::sdk::AccountSdk::SetVendorNotice(servers->baseUrl() + server::wire::kVendorPayPath, std::move(amounts));
  server::content::PublishOptions publish;
  publish.version = s.apkVersion;
  publish.channel = s.channel;
  publish.servers = {servers->requestUrl()};
  if (!server::content::Publish(s.shippedFolder, data + "/cdn", publish, &error)) return nullptr;
  if (!PointContentHostAt(servers->contentUrl(), error)) return nullptr;
  return servers;
}

}  // namespace bellmeadow
