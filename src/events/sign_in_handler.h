// The activities window's handler: opens "SignInPanel" with the model's tabs, forwards tab
// switches to it, signs a day in (the reward first, then "activity.signed"; a refusal takes the
// reward back), pops the window up at most once a local calendar day at a login into the own
// town while its red dot is on, and computes that red dot for the main screen's button.
#pragma once

#include <cstdint>
#include <string>

#include "src/core/base_cs_event_handler.h"
#include "src/data/user_data_manager.h"
#include "src/events/activity_proxy.h"

class SignInHandler : public BaseCSEventHandler {
 public:
  static constexpr int kActivityFeature = 17000036;
  SignInHandler();
  ~SignInHandler() override;
  void handler(const std::string& eventType, const Values& param) override;

  // The red dot of the activities button.
  static bool HintState();
  static bool UpdateHintState();
  void UserLevelUp(const UserLevelChangedData& data);
  void SignIn(const SignInDataPtr& day);
  // The answers of "activity.signed".
  static void SignInSucceeded(const SignInDataPtr& day);
  static void SignInFailed(const SignInDataPtr& day);
  // The rebuild after a confirmed sign-in: only the sign-in tab (the day marked), then the paid
  // tabs re-derived by the model.
  static void RebuildAfterSignIn(ActivityProxy& proxy, const SignInDataPtr& day);

  std::int64_t lastPopTime = 0;

 private:
  void OnLogin();
  Delegate<const UserLevelChangedData&> level_;
};
