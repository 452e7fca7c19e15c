// The mail event handler: the only code that sends mail requests. It subscribes to every
// MailEvent name and to "GameEnterEvent_LoginSuccess" (after which it polls "game.bubble" every
// `mailUpdateInterval` seconds and loads the friend lists), fetches pages of 30, and drives the
// mail windows through their named interfaces.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/core/base_cs_event_handler.h"
#include "src/social/friend_proxy.h"
#include "src/social/mail_proxy.h"

class MailHandler : public BaseCSEventHandler {
 public:
  MailHandler();
  void handler(const std::string& eventType, const Values& param) override;
  static void StartBubblePoll();
  // Whether the notification poll is registered with the heartbeat.
  static bool BubblePolling();
  // The poll's latest request.
  static inline std::shared_ptr<class GameBubble> latestBubble;
  static inline MailHandler* I = nullptr;
  ~MailHandler() override;

  // The first unread and read pages, unless the mailbox holds them already.
  void LoadFirstPages();
  void GetUnReadMailList();
  void GetReadMailList();
  void UpdateMailPanelData();
  void UpdateReadMailData();
  // The addressees: the mutual friends in map order, without the robot friend.
  static std::vector<Vo::FriendInfo> FriendsInfo();
  // Takes the attachments and moves the mail to the read store; false (nothing changes) when it
  // was read already or its attachments do not fit.
  bool ReadMail(std::int32_t mailId);
  void Reply(std::int32_t mailId);
  void DeleteChecked();
  // False when the addressee is no longer a mutual friend (nothing is sent).
  bool SendMail(std::int32_t toUserId, const std::string& title, const std::string& content);

  bool bInitServerUnReading = false, bInitServerReading = false;

 private:
  void OpenMailPanel(const Values& param);
};
