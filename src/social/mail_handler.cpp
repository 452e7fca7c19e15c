#include "src/social/mail_handler.h"

#include <memory>

#include "engine/core/log.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_localsettingConfig.h"
#include "src/core/feature_events.h"
#include "src/core/heart_beat.h"
#include "src/social/game_bubble.h"

namespace {

// The poll: one immediate "game.bubble" without callbacks per interval that passed.
void SendBubble(int, const Values*) {
  auto bubble = std::make_shared<GameBubble>();
  MailHandler::latestBubble = bubble;
  bubble->Do(ServiceSuccess{}, ServiceFail{});
}

}  // namespace

MailHandler::MailHandler() {
  RegistEvent<MailEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
}

void MailHandler::handler(const std::string& eventType, const Values&) {
  if (eventType == GameEnterEvent::LoginSuccess) {
    StartBubblePoll();
    return;
  }
  // Not built yet: "MailPanel" and "MailReadPanel".
  engine::Log::Debug("MailHandler: " + eventType + " has no action yet");
}

void MailHandler::StartBubblePoll() {
  using Bellmeadow::Config::Bm_game_localsettingConfig;
  using Bellmeadow::Config::ConfigManager;
  const Bm_game_localsettingConfig* row =
      ConfigManager::Exists() ? ConfigManager::Instance()->Find<Bm_game_localsettingConfig>() : nullptr;
  if (!row || row->mailUpdateInterval <= 0) {
    engine::Log::Warning("MailHandler: no mailUpdateInterval; the notification poll does not run");
    return;
  }
  // A second login restarts the same entry.
  HeartBeat::Instance()->RegistFunByTime(static_cast<float>(row->mailUpdateInterval), -1, HeartBeatDelegate(&SendBubble));
}
