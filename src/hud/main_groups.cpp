/*
 * Switches the main screen's corner groups between the player's own town and a visited one, and
 * keeps their red hints current. The two right-hand groups bind delegates to bus events when
 * constructed and remove them when destroyed. Hint handlers act only while the own town is shown,
 * so an event arriving during a visit leaves the buttons as they were. Answers from other rooms
 * come through the shared MainScreenHooks, where an unset hook counts as nothing pending. The top
 * and bottom groups show their visit bars for a visited town and hide them at home.
 */
#include "src/hud/main_groups.h"


#include "engine/ui/event_listener.h"
#include "src/config/app_data.h"
#include "src/core/string_x.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/hud/game_main_ui.h"
#include "src/hud/user_info_main_ui.h"
#include "src/hud/visit_bars.h"
#include "src/social/game_bubble.h"

namespace {

// Calling an empty std::function throws, so an unset hook is turned into false here.
bool GroupsAsk(const std::function<bool()>& f) { return f && f(); }

bool SelfShown() { return DataManager::Mode() == GameMode::Self; }

void ShowChild(engine::Object* parent, const char* name, bool on) {
  if (!parent) return;
  if (engine::Object* o = parent->Find(name)) o->SetActive(on);
}

}  // namespace

MainScreenHooks& MainScreenHooks::Get() {
  static MainScreenHooks h;
  return h;
}

// The pointer form of any_cast matches the exact type and gives null otherwise, so an int 1 sent
// as the first value reads as false, not true.
bool FirstBool(const Values& args) {
  if (args.empty()) return false;
  if (const bool* b = std::any_cast<bool>(&args[0])) return *b;
  return false;
}

GameNoticeReq::GameNoticeReq(int userId) : Request("game.notice", Json::array({userId})) {
  bImmediate = true;
  bNeedLoading = true;
}

// ---- MainBottomRightUI ----

MainBottomRightUI::MainBottomRightUI(engine::Object* anchor) {
  gameObject = engine::Ref<engine::Object>(anchor);
  if (anchor) {
    MailButton = engine::Ref<engine::Object>(anchor->Find("MailButton"));
    OrderButton = engine::Ref<engine::Object>(anchor->Find("OrderButton"));
    TrainButton = engine::Ref<engine::Object>(anchor->Find("TrainButton"));
  }
  if (engine::Object* mail = MailButton.get())
    engine::ui::EventListener::Get(mail)->onClick.Set([](engine::Object*) { Messenger::Broadcast("MailEvent::OpenMailPanel"); });
  // The delegates are members because the destructor has to hand the same ones back to the bus.
  mail_ = CallbackDelegate::Bind(this, &MainBottomRightUI::UpdateMailState);
  order_ = CallbackDelegate::Bind(this, &MainBottomRightUI::OrderButtonRedHint);
  train_ = CallbackDelegate::Bind(this, &MainBottomRightUI::TrainOrderButtonRedHint);
  Messenger::AddListener("MailEvent::UpdateUnreadMailState", mail_);
  // The bus only reports later changes, so the handler is called directly once to show the state
  // that exists at construction.
  UpdateMailState({}, {!MailProxy::Automatic().unReadList().empty()});
  Messenger::AddListener("ButtonRedHint", order_);
  OrderButtonRedHint({}, {GroupsAsk(MainScreenHooks::Get().orderHint)});
  Messenger::AddListener("TrainButtonRedHint", train_);
  // Empty arguments are enough here, because this handler ignores its payload and asks the train
  // hook itself.
  TrainOrderButtonRedHint({}, {});
}

MainBottomRightUI::~MainBottomRightUI() {
  // Built for the main screen's life; a main screen destroyed (tests, return to login) drops them.
  for (auto& [name, d] : {std::pair<const char*, CallbackDelegate*>{"MailEvent::UpdateUnreadMailState", &mail_},
                          {"ButtonRedHint", &order_}, {"TrainButtonRedHint", &train_}})
    if (Messenger::HasEvent(name)) Messenger::RemoveListener(name, *d);
}

void MainBottomRightUI::ShowHint(engine::Object* button, bool on) { ShowChild(button, "Hint", on); }

// Only the mail button depends on the mode here; a mode other than Other or Self leaves it
// unchanged.
void MainBottomRightUI::Set(GameMode mode) {
  if (engine::Object* mail = MailButton.get()) {
    if (mode == GameMode::Other) mail->SetActive(false);
    else if (mode == GameMode::Self) mail->SetActive(true);
  }
}

void MainBottomRightUI::UpdateMailRed() { UpdateMailState({}, {!MailProxy::Automatic().unReadList().empty()}); }

void MainBottomRightUI::UpdateMailState(const std::string&, const Values& args) {
  if (SelfShown()) ShowHint(MailButton.get(), FirstBool(args));
}

void MainBottomRightUI::OrderButtonRedHint(const std::string&, const Values& args) {
  if (SelfShown()) ShowHint(OrderButton.get(), FirstBool(args));
}

void MainBottomRightUI::TrainOrderButtonRedHint(const std::string&, const Values&) {
  if (SelfShown()) ShowHint(TrainButton.get(), GroupsAsk(MainScreenHooks::Get().trainHint));
}

void MainBottomRightUI::MailButtonClick() { Messenger::Broadcast("MailEvent::OpenMailPanel"); }

// ---- MainTopRightUI ----

MainTopRightUI::MainTopRightUI(engine::Object* anchor, engine::Object* button) {
  TopRightAnchor = engine::Ref<engine::Object>(anchor);
  ActivityButton = engine::Ref<engine::Object>(button);
  if (button)
    engine::ui::EventListener::Get(button)->onClick.Set([this](engine::Object*) { ActivityButtonClick(); });
  state_ = CallbackDelegate::Bind(this, &MainTopRightUI::UpdateActivityState);
  active_ = CallbackDelegate::Bind(this, &MainTopRightUI::UpdateActivite);
  changed_ = CallbackDelegate::Bind(this, &MainTopRightUI::OnHintChanged);
  Messenger::AddListener("SignInEvent::UpdateState", state_);
  Messenger::AddListener("SignInEvent::UpdateActivie", active_);
  Messenger::AddListener("SignInEvent::HintChanged", changed_);
  // Runs after the listeners are added, because the hint reaches this group's own button through
  // the broadcast inside UpdateHint.
  UpdateHint();
}

MainTopRightUI::~MainTopRightUI() {
  for (auto& [name, d] : {std::pair<const char*, CallbackDelegate*>{"SignInEvent::UpdateState", &state_},
                          {"SignInEvent::UpdateActivie", &active_}, {"SignInEvent::HintChanged", &changed_}})
    if (Messenger::HasEvent(name)) Messenger::RemoveListener(name, *d);
}

// The hint needs both a pending sign-in answer and the feature being available. The result travels
// as UpdateState rather than HintChanged; since HintChanged calls back into this method,
// broadcasting that one would loop.
void MainTopRightUI::UpdateHint() {
  const bool on = GroupsAsk(MainScreenHooks::Get().signInHint) &&
                  FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000036);
  Messenger::Broadcast("SignInEvent::UpdateState", {on});
}

void MainTopRightUI::UpdateActivityState(const std::string&, const Values& args) {
  if (SelfShown()) ShowChild(ActivityButton.get(), "Hint", FirstBool(args));
}

// Shows or hides the whole button, not just its hint, then has the main screen lay out its left
// grid again if that screen exists.
void MainTopRightUI::UpdateActivite(const std::string&, const Values& args) {
  if (!SelfShown()) return;
  if (engine::Object* b = ActivityButton.get()) b->SetActive(FirstBool(args));
  if (GameMainUI* main = GameMainUI::self.get()) main->RepositionLeftUIGrid();
}

void MainTopRightUI::Set(GameMode mode) {
  engine::Object* b = ActivityButton.get();
  if (!b) return;
  // Coming home does not simply show the button again: it stays hidden while the feature is
  // unavailable.
  if (mode == GameMode::Other) b->SetActive(false);
  else if (mode == GameMode::Self) b->SetActive(FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000036));
}

void MainTopRightUI::ActivityButtonClick() {
  auto req = MakeRequest<GameNoticeReq>(AppData::USER_ID);
  // The answer opens the activities window whatever it holds; this group may be gone by then.
  req->Do(
      [](const std::any& ack) {
        // The cast gives null when the answer is not Json. The hook runs only for a noticeList
        // that is a non-empty object; an array, an empty object or a missing key skips it, and the
        // window still opens.
        const auto* answer = std::any_cast<Json>(&ack);
        if (auto& loaded = MainScreenHooks::Get().noticesLoaded; loaded && answer && answer->contains("noticeList") &&
                                                                 (*answer)["noticeList"].is_object() &&
                                                                 !(*answer)["noticeList"].empty())
          loaded((*answer)["noticeList"]);
        // Comes after the hook, so the notices are handed over before the window is asked to open.
        Messenger::Broadcast("SignInEvent::OpenSignInPanel");
      },
      ServiceFail{});
}

void MainTopRightUI::GetNoticeSuccess(const Json&) {
  // The activities window reads the notices itself once it lands; it opens in every case.
  Messenger::Broadcast("SignInEvent::OpenSignInPanel");
}

void MainTopRightUI::OnFail(int, const std::string&) { Messenger::Broadcast("SignInEvent::OpenSignInPanel"); }

// ---- MainTopUI, MainBottomUI ----

UserInfoMainUI* MainTopUI::UserInfoMain() const {
  engine::Object* o = object().Find("UserInfoMain");
  return o ? o->GetComponent<UserInfoMainUI>() : nullptr;
}

// The info bar is refreshed in every mode, even when there is no visit bar to set. Any mode except
// Self then shows the visit bar.
void MainTopUI::Set(GameMode mode) {
  if (UserInfoMainUI* bar = UserInfoMain()) bar->RefreshUser(mode);
  engine::Object* top = Top.get();
  if (!top) return;
  if (mode == GameMode::Self) {
    top->SetActive(false);
    return;
  }
  top->SetActive(true);
  if (auto* bar = top->GetComponent<VisitAndLikeTop>()) {
    const UserDataManager& shown = UserDataManager::Automatic();
    // The visited player's id is read from Neighbor(), while the icon, name and level come from
    // Automatic().
    const int visited = UserDataManager::Neighbor().personalInfo.userId;
    const auto& friendState = MainScreenHooks::Get().friendState;
    // The stored name carries quotation marks, which are wiped for display. Missing pieces fall
    // back to an empty name, level 0 and friend state 0.
    bar->SetTop(PlayerUtility::ToPlayerIconStr(shown.personalInfo.playerIconId),
                StringX::WipeQuotationMark(shown.bellmeadowInfo ? shown.bellmeadowInfo->info : std::string()),
                shown.user ? shown.user->level : 0, friendState ? friendState(visited) : 0, AppData::USER_ID, visited);
  }
}

// Unlike the top group, this bar is shown only for Other; modes besides Other and Self leave it as
// it was.
void MainBottomUI::Set(GameMode mode, const PersonalInfo& info) {
  engine::Object* bottom = Bottom.get();
  if (!bottom) return;
  if (mode == GameMode::Other) {
    bottom->SetActive(true);
    if (auto* bar = bottom->GetComponent<VisitAndLikeBottom>()) bar->SetBottom(info);
  } else if (mode == GameMode::Self) {
    bottom->SetActive(false);
  }
}
