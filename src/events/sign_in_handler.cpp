/*
 * Turns sign-in and login events into changes of the activity model, server requests and window
 * calls. A day to sign arrives through handler, is marked and rewarded in SignIn, and is then
 * settled by SignInSucceeded or SignInFailed once the request is answered. ActivityProxy holds the
 * state shared with the page, above all SignClickWaiting, which SignIn raises and both answers
 * lower. Steps that may change the red dot end in UpdateHintState, which broadcasts the new value.
 */
#include "src/events/sign_in_handler.h"

#include <memory>

#include "src/config/app_data.h"
#include "src/core/feature_events.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_module.h"

namespace {

bool FeatureOpen() { return FeatureProxy::Instance().IsAvailable(static_cast<FeatureCategory>(SignInHandler::kActivityFeature)); }

// The same entity taken back: a gain's id with the consume behaviour.
EntityData TakenBack(const EntityData& gain) {
  std::string id = gain.entityId;
  // Keeps the last ten characters and swaps what stands before them for the Consume number. A
  // 13-character id loses its first 3; if the number has two digits the result is 12 long, and the
  // zero added below makes it 13 again. Ids shorter than 11 characters pass unchanged.
  if (id.size() >= 11) id.replace(0, id.size() - 10, std::to_string(static_cast<int>(EntityBehaviourType::Consume)));
  if (id.size() == 12) id = "0" + id;
  return EntityData(id, gain.baseCount);
}

}  // namespace

SignInHandler::SignInHandler() {
  RegistEvent<SignInEvent>();
  Messenger::AddListener(GameEnterEvent::LoginSuccess, Listener());
  // Only bound here; OnLogin subscribes it, so level changes before a login do not reach this
  // handler.
  level_ = Delegate<const UserLevelChangedData&>::Bind(this, &SignInHandler::UserLevelUp);
}

SignInHandler::~SignInHandler() { UserDataManager::Instance().OnUserLevelChangedCallback.Remove(level_); }

bool SignInHandler::HintState() {
  if (!FeatureOpen()) return false;
  ActivityProxy& p = ActivityProxy::Instance();
  return p.loginHintState() || p.noticeHintState || p.rechargeRewardState() || p.ValuePackHitState() ||
         p.FirstChargeHitState();
}

bool SignInHandler::UpdateHintState() {
  const bool on = HintState();
  Messenger::Broadcast(SignInEvent::UpdateState, {on});
  return on;
}

void SignInHandler::handler(const std::string& eventType, const Values& param) {
  if (eventType == GameEnterEvent::LoginSuccess) return OnLogin();
  if (eventType == SignInEvent::OpenSignInPanel) {
    ActivityProxy& proxy = ActivityProxy::Automatic();
    proxy.OnUpdate();
    UIModule::Instance().GetWindow("SignInPanel").SetPanelMode(PanelMode::PopUp, true, true).Open({proxy.Activies()});
    // Opening the window counts as having seen the notice, so its hint is cleared and the red dot
    // worked out again.
    if (ActivityProxy::Instance().noticeHintState) {
      ActivityProxy::Instance().noticeHintState = false;
      UpdateHintState();
    }
  } else if (eventType == SignInEvent::SwitchTab) {
    UIModule::Instance().CallInterface("SignInPanel", "SwitchTab", param);
  } else if (eventType == SignInEvent::SignIn) {
    if (param.empty()) return;
    // The pointer form of any_cast yields null for another type, so a wrong or empty argument is
    // ignored without throwing.
    if (const auto* day = std::any_cast<SignInDataPtr>(&param[0]); day && *day) SignIn(*day);
  }
}

void SignInHandler::SignIn(const SignInDataPtr& day) {
  if (day->bSigned) return;
  // Marked before the reward is applied, so a second call for the same day stops at the check
  // above. Every path that fails has to clear the mark again.
  day->bSigned = true;
  bool applied = false;
  EntityParam reward([&applied] { applied = true; });
  EntityManager::Instance().Do(day->bonous, reward);
  // If the callback has not run by now, the reward counts as not applied: the mark is undone and
  // no request is sent.
  if (!applied) {
    day->bSigned = false;
    return;
  }
  ActivityProxy::Instance().SignClickWaiting = true;
  auto req = MakeRequest<Request>("activity.signed", Json::array({AppData::USER_ID, ServerTime::Instance().ServerSecond()}));
  req->SetNeedLoading(true);
  req->Do([day](const std::any&) { SignInSucceeded(day); }, [day](int, const std::string&) { SignInFailed(day); });
}

void SignInHandler::SignInSucceeded(const SignInDataPtr& day) {
  ActivityProxy& proxy = ActivityProxy::Instance();
  proxy.SignClickWaiting = false;
  // The rebuild comes before the redraw because it raises totalSignedDays, which the page prints.
  RebuildAfterSignIn(proxy, day);
  UIModule::Instance().CallInterface("SignInPanel", "UpdatePanel");
  UpdateHintState();
}

void SignInHandler::SignInFailed(const SignInDataPtr& day) {
  // A refused sign-in gives nothing: the reward applied at the click is taken back.
  ActivityProxy::Instance().SignClickWaiting = false;
  day->bSigned = false;
  EntityParam back;
  back.WithoutAnim().ConsumeAnyWay();
  EntityManager::Instance().Do(TakenBack(day->bonous), back);
  UpdateHintState();
}

void SignInHandler::RebuildAfterSignIn(ActivityProxy& proxy, const SignInDataPtr& day) {
  ActivityList list;
  for (const ActivityDataPtr& tab : proxy.Activies()) {
    if (tab->Type != ActivityType::Signin) continue;
    if (const auto* data = std::any_cast<ActivitySignInDataPtr>(&tab->Data); data && *data)
      for (SignInDataPtr& d : (*data)->days)
        if (d == day) {
          d->bSigned = true;
          (*data)->totalSignedDays += 1;
        }
    auto fresh = std::make_shared<ActivityData>(ActivityType::Signin);
    fresh->Id = 2;
    fresh->Title = tab->Title;
    fresh->PanelName = "Sign in";
    // The new tab takes over the old payload pointer, so a panel still holding the old tab sees
    // the raised total too.
    fresh->Data = tab->Data;
    list.push_back(fresh);
  }
  proxy.SetActivies(std::move(list));
}

void SignInHandler::OnLogin() {
  UserDataManager& user = UserDataManager::Instance();
  // Removed before it is added, so repeated logins do not stack subscriptions, and a login into
  // another town leaves none.
  user.OnUserLevelChangedCallback.Remove(level_);
  if (DataManager::Mode() == GameMode::Other) return;
  user.OnUserLevelChangedCallback.Add(level_);
  UserLevelChangedData fresh;
  // An old level of -1 lets even level 0 pass the "must have risen" check in UserLevelUp, so each
  // login into the own town broadcasts UpdateActivie.
  fresh.oldLevel = -1;
  fresh.newLevel = user.user ? user.user->level : 0;
  UserLevelUp(fresh);
  if (!UpdateHintState()) return;
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  if (TimeStringFormat::FormatDateTime(static_cast<int>(lastPopTime), 1) ==
      TimeStringFormat::FormatDateTime(static_cast<int>(now), 1))
    return;
  PopupProxy::Instance().AddPopUpEvent("SignInPanel", SignInEvent::OpenSignInPanel, static_cast<int>(PopupPriority::SignInPanel));
  // Stored only when the popup is queued: a login with the red dot off does not use up the day's
  // popup.
  lastPopTime = now;
}

void SignInHandler::UserLevelUp(const UserLevelChangedData& data) {
  if (data.oldLevel >= data.newLevel || DataManager::Mode() == GameMode::Other) return;
  Messenger::Broadcast(SignInEvent::UpdateActivie, {FeatureOpen()});
  // Computed after the broadcast, so the red dot reflects whatever the listeners changed in the
  // model.
  UpdateHintState();
}
