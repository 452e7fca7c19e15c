// The main screen's poll for pending notifications ("game.bubble" [user id]): unread mail, guild
// gifts and invitations, leaving the guild, the fruit trees' thank-you mail, a sale at the
// market stall and new guild chat. The mail handler sends it every `mailUpdateInterval` seconds
// after the login. A flag counts only when it is exactly 1; a member that is not an integer is
// ignored.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/core/request.h"
#include "src/social/mail_proxy.h"

// What other rooms do with a bubble answer (each may be empty): the guild facade, the own fruit
// trees, the platform's pending payment check and the quiet version check.
struct BubbleHooks {
  std::function<void(const std::map<std::string, int>&)> guild, trees;
  std::function<void()> checkOrders, checkVersion;
  static BubbleHooks& Get();
};

class GameBubble : public Request {
 public:
  GameBubble();
  void Sucess(const Json& message) override;
  // The answer's integer members by name.
  static std::map<std::string, int> Flags(const Json& message);
};
