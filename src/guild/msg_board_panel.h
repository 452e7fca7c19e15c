// "MsgBoardPanel", the guild chat board: the guild's logo and name, the board's messages (oldest
// at the top) with their senders' help marks, an input with a send button and a sender menu
// (visit the sender's town; write a friend a mail). While
// open it asks for new messages every kPollSeconds. A message is held back when the last one
// from this window went out less than `messageCocInterval` seconds ago, measured on the
// monotonic clock, so a change of the device's clock neither blocks nor frees a send.
#pragma once

#include <string>

#include "src/ui/window/ui_base_panel.h"

class MsgBoardPanel : public UIBasePanel {
 public:
  static constexpr const char* kRowTemplate = "Views/MsgBoardMessageItem.prefab";
  static constexpr const char* kInput = "Bkgnd/MessageInput";
  static constexpr const char* kSend = "Bkgnd/btnSend";
  static constexpr const char* kGrid = "Bkgnd/CoceralMessageView/Scroll/Grid";
  static constexpr const char* kScroll = "Bkgnd/CoceralMessageView/Scroll";
  static constexpr const char* kTip = "Bkgnd/TipView";
  static constexpr const char* kVisitBtn = "Bkgnd/TipView/BtnGrid/VisitBtn";
  static constexpr const char* kMailBtn = "Bkgnd/TipView/BtnGrid/MailBtn";
  // The mail window opens this long after the board starts closing.
  static constexpr float kMailDelay = 0.25f;
  static constexpr double kPollSeconds = 5;

  // The check of one send: "" when it may go, else "toast:KEY" or "dialog:KEY". `sinceLast` is
  // the seconds since the last send (negative: none yet). A text the banned-word mask changes is
  // refused and its masked form left in `masked`, for the input to show and a second tap to send.
  static std::string CheckSend(const std::string& text, double sinceLast, int interval, int messageBit,
                               std::string* masked = nullptr);
  // A message's age as the row shows it ("1m15s ago"; "" for none).
  static std::string AgeText(std::int64_t seconds);

  void InitPanel() override;
  void OnOpen(const Values& param) override;
  void onClose() override;
  void Update() override;
  void OnSendCocChat();
  void RefreshAllItems();
  void ShowTipView(engine::Object* row);
  void HideTipView();
  void OnVisit();
  void OnSendMail();
  // Asks "game.getInteraction" for the board's senders and shows the help marks it brings.
  void UpdateRedState();
  int selectId() const { return mSelectId; }
  std::string_view TypeName() const override { return "MsgBoardPanel"; }

 private:
  void UpdateSendBtnState();
  void ShowRedMarks();
  int mSelectId = -1;
  double m_LastSendTime = -1;  // monotonic seconds of the last send; -1: none yet
  double m_NextPoll = 0;
  bool m_Open = false;
  int mLastChatId = 0;
};

// Registers the board's component and fills MsgBoardHooks.
void InstallMsgBoardPanel();
