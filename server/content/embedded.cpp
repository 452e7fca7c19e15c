/*
 * Builds a game server with its content root and starts it, or throws. The game content is loaded
 * and the APIs registered before the server is built on them, and the robot friend is put in the
 * store before requests can arrive.
 */
#include "server/content/embedded.h"

#include <stdexcept>

#include "server/api/catalogue.h"
#include "server/api/robot.h"

namespace server::content {

Embedded::Embedded(const std::string& dbPath, const std::string& contentRoot, const std::string& gameContent,
                   const std::string& sdkKey, const Clock* clock)
    : content_(std::make_shared<ContentRoot>(contentRoot)) {
  GameApiOptions apis;
  apis.content = GameContent::Load(gameContent);
  apis.sdkKey = sdkKey;
  RegisterGameApis(api_, apis);
  ServerOptions options;
  options.dbPath = dbPath;
  options.content = content_;
  game_ = std::make_unique<GameServer>(options, api_, clock ? *clock : clock_);
  gameContent_ = apis.content;
  EnsureRobotFriend(game_->store(), *apis.content, (clock ? *clock : clock_).NowSeconds());
  std::string error;
  // A throw here skips the destructor, but the members already built are still destroyed.
  if (!game_->Start(&error)) throw std::runtime_error(error);
}

Embedded::~Embedded() { game_.reset(); }

std::string Embedded::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }

}  // namespace server::content
