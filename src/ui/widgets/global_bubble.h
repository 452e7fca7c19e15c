// The app-wide overlay: toasts, the message box, the help box, the reconnect panel, the common
// reward dialog and the network wait indicator. One component on a persistent object of the UI
// root; every caller reaches it through GlobalBubble::I.
//
// The network wait blocks player input at once (as the owner "GlobalBubble.Wait", so it never
// releases what another feature blocked) and shows the spinner `waitGo` only when the exchange
// takes longer than 1.5 times the mean of the last 21 wait durations, capped by the setting
// "Network_maxTryTime" (seconds).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/font.h"
#include "engine/ui/label.h"
#include "src/ui/dialogs/dialog_box.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/lists/reward_entry.h"

class GlobalBubble : public engine::Component {
 public:
  // The input-blocking owner of the network wait.
  static constexpr const char* kWaitOwner = "GlobalBubble.Wait";
  static constexpr float kFirstSample = 0.35f;
  static constexpr std::size_t kMaxSamples = 21;

  engine::Ref<engine::ui::Label> MsgLabel;
  engine::Ref<DialogBox> Dialog;
  engine::Ref<engine::Object> Reconnect;
  engine::Ref<engine::Object> waitGo;
  engine::Ref<DialogHelp> dialogHelp;

  // The instance: set when the component is created, none once it is destroyed.
  static engine::Ref<GlobalBubble> I;
  // The overlay template's path and the start-up step that makes the overlay under the UI root
  // (logged and none when the template is missing or broken).
  static constexpr const char* kTemplatePath = "widgets/GlobalBubble.prefab";
  static GlobalBubble* Create(engine::Object* uiRoot);

  bool IsWaiting = false;
  std::deque<float> timeElapsed{kFirstSample};
  float waitTimePoint = 0;
  float continueTimePoint = 0;

  // The font family of the toast label, for other texts that must match it (every label is
  // measured and drawn with the configured family).
  const std::string& WidgetFont() const { return engine::ui::font::Family(); }

  // Toasts. Without a position the toast rises from the last pointer position (screen pixels).
  void ShowMessage(const std::string& msg);
  void ShowMessage(const std::string& msg, engine::Vec2 screenPos);
  // Toasts "extensions_unlockLevel" with the feature's unlock level (-1 without an unlock row),
  // read through WidgetData (src/ui/widgets/widget_data.h).
  void ShowFeatureLockMessage(int featureCategory);

  // The message box; dropped while the reconnect panel is shown.
  void ShowDialog(const DialogParam& param);
  void ShowDialog(std::shared_ptr<DialogParam> param);
  void ShowDialog(const std::string& msg);
  void CloseDialog();

  void ShowHelpDialog(const std::string& content);
  // Plays the default click sound first when the button has no click sound of its own.
  void ShowHelpDialog(engine::Object* button, const std::string& content);
  void HideHelpDialog();

  // Closes every window but "GameMainUI", the message box and the help box; shows the panel.
  void ShowReconnect();
  void TryToCloseReconnectPop();
  bool IsReconnectShown() const;

  // Opens "CommonRewardDialog" as a pop-up with mask, closing on a map click. Rewards given as
  // (entity id, count) pairs name their item by the id's last eight digits (-1 for an id
  // shorter than 11 characters).
  void ShowCommonRewardDialog(const std::vector<std::pair<std::string, int>>& rewardInfos,
                              const std::string& title, const std::string& content);
  void ShowCommonRewardDialog(const std::vector<RewardEntry>& rewards, const std::string& title,
                              const std::string& content);
  void HideCommonRewardDialog();

  // Network wait. A Wait while one is open keeps the running one; a Continue without an open
  // wait is ignored (it would record a sample measured from an old wait).
  void Wait();
  void Continue();
  // True while the spinner is shown in the hierarchy.
  bool IsLoading() const;
  // The spinner delay the next Wait would use, in seconds.
  float WaitDelay() const;

  void Awake() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "GlobalBubble"; }

 private:
  engine::Routine DelayRoutine(float delay);
  engine::Routine ClearRoutine();

  engine::RoutineHandle delayRoutine_;
  engine::RoutineHandle clearRoutine_;
};
