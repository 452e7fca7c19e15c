/*
 * Runs one overlay component that serves toasts, boxes, the reconnect panel and the network wait.
 * Create builds it from its template, and Awake publishes it in I, through which callers reach it.
 * Toasts share a single label, so a new one takes over from the last. Showing the reconnect panel
 * closes both boxes, and ShowDialog checks that panel before it opens anything. Wait and Continue
 * form a pair: Wait blocks input and schedules the spinner, Continue undoes both and stores the
 * measured duration, from which WaitDelay works out the next delay.
 */
#include "src/ui/widgets/global_bubble.h"

#include <algorithm>
#include <numeric>

#include "engine/assets/instantiate.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/semantics.h"
#include "engine/core/time.h"
#include "engine/ui/camera.h"
#include "engine/ui/drag_drop.h"
#include "engine/ui/sound.h"
#include "engine/ui/tweens.h"
#include "src/config/rizora_ziz.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

engine::Ref<GlobalBubble> GlobalBubble::I;

namespace {

// The fade is over after 1.2 seconds, while the text stays set until 4 seconds; by then alpha is
// 0, so emptying the label is not seen.
constexpr float kToastSeconds = 1.2f;
constexpr float kToastClearSeconds = 4;
// The local x range in which a toast may rise from the given position; both bounds still count as
// inside.
constexpr float kToastLeft = -368, kToastRight = 360;
// The highest a toast's middle rises: under the main screen's top bar.
constexpr float kToastTop = 180;
constexpr int kButtonClickDefault = 1;  // Sound_Button_ClickDefault

}  // namespace

GlobalBubble* GlobalBubble::Create(engine::Object* uiRoot) {
  UITemplateResult t = UIAssets::LoadNow(kTemplatePath);
  if (!t) {
    engine::Log::Error(std::string("GlobalBubble: ") + kTemplatePath + ": " + t.error());
    return nullptr;
  }
  auto made = engine::assets::Instantiate(**t, uiRoot, WidgetComponentRegistry(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Error(std::string("GlobalBubble: ") + made.error());
    return nullptr;
  }
  return (*made)->GetComponent<GlobalBubble>();
}

void GlobalBubble::Awake() { I = engine::Ref<GlobalBubble>(this); }

void GlobalBubble::OnDestroy() {
  // A destroyed overlay must not leave input closed for good.
  if (IsWaiting) Utility::EnablePlayerInput(kWaitOwner);
}

// ---- toasts ----

void GlobalBubble::ShowMessage(const std::string& msg) { ShowMessage(msg, engine::ui::Camera::lastEventPosition); }

// An empty message or a missing label leaves a running toast untouched, since the check comes
// before any change.
void GlobalBubble::ShowMessage(const std::string& msg, engine::Vec2 screenPos) {
  engine::ui::Label* label = MsgLabel.get();
  if (msg.empty() || !label) return;
  label->SetText(msg);

  // Without a camera or a parent the screen position is used unconverted as the local one.
  engine::Vec3 local{screenPos.x, screenPos.y, 0};
  engine::Transform* parent = transform().parent();
  const engine::ui::Camera* cam = engine::ui::Camera::FindCameraForLayer(object().layer());
  if (!cam) cam = engine::ui::Camera::main();
  if (cam && parent) local = cam->ScreenToLocal(screenPos, *parent);

  // The toast rises by 150. With local.y 100 the end would be 250, which is 70 above kToastTop, so
  // both points drop by 70: start 30, end 180, and the length of the rise is kept.
  engine::Vec3 start = local, end{local.x, local.y + 150, local.z};
  // Too far to the side, for example at x 400, the toast takes a fixed path on x 0 from -250 to
  // -100. That end lies below kToastTop, so the lowering that follows does not change it.
  if (local.x < kToastLeft || local.x > kToastRight) {
    start = {0, -250, 0};
    end = {0, -100, 0};
  }
  // A toast from near the top rises from lower down instead of over the top bar.
  if (const float over = end.y - kToastTop; over > 0) start.y -= over, end.y -= over;
  engine::Object& go = label->object();
  go.transform().SetLocalPosition(start);
  // The previous toast's fade leaves the shared label partly or fully transparent, so alpha must
  // return to 1 before the new fade starts.
  label->SetAlpha(1);
  engine::ui::TweenPosition::Begin(&go, kToastSeconds, end);
  engine::ui::TweenAlpha::Begin(&go, kToastSeconds, 0);

  // The earlier clear must be stopped first: with toasts at 0 and 3 seconds, it would empty the
  // second one at 4 seconds, only 1 second after it appeared.
  StopRoutine(clearRoutine_);
  clearRoutine_ = StartRoutine(ClearRoutine());
}

engine::Routine GlobalBubble::ClearRoutine() {
  co_await engine::Seconds(kToastClearSeconds);
  if (engine::ui::Label* label = MsgLabel.get()) label->SetText("");
}

// The configured text is a format string that receives the level; if formatting fails, the raw
// text is toasted instead, so the player still sees a message.
void GlobalBubble::ShowFeatureLockMessage(int featureCategory) {
  const int level = WidgetData::Get().FeatureAvailableLevel(featureCategory);
  const std::string text = UIText::GetTextByConfigId("extensions_unlockLevel");
  try {
    ShowMessage(engine::Format(text, level));
  } catch (const engine::FormatError& e) {
    // A broken text in the language table must not take the client down.
    engine::Log::Error(std::string("GlobalBubble: \"extensions_unlockLevel\": ") + e.what());
    ShowMessage(text);
  }
}

// ---- message and help boxes ----

void GlobalBubble::ShowDialog(std::shared_ptr<DialogParam> param) {
  // A null param is dropped here as well, before the box is touched, so a box already open keeps
  // its content.
  if (!param || IsReconnectShown()) return;
  DialogBox* box = Dialog.get();
  if (!box) return;
  box->object().SetActive(true);
  engine::ui::DragDropRoot::DestroyAllClones();
  box->Go(std::move(param));
}

// Copies the param into shared ownership, so the caller's object need not outlive the call.
void GlobalBubble::ShowDialog(const DialogParam& param) { ShowDialog(std::make_shared<DialogParam>(param)); }

// Sets only the text; the other fields of DialogParam keep their defaults.
void GlobalBubble::ShowDialog(const std::string& msg) {
  auto param = std::make_shared<DialogParam>();
  param->msg = msg;
  ShowDialog(std::move(param));
}

void GlobalBubble::CloseDialog() {
  if (DialogBox* box = Dialog.get()) box->object().SetActive(false);
}

void GlobalBubble::ShowHelpDialog(const std::string& content) {
  if (DialogHelp* help = dialogHelp.get()) help->Show(content);
}

void GlobalBubble::ShowHelpDialog(engine::Object* button, const std::string& content) {
  // A null button counts as having no sound of its own, so the default click is played for it too.
  const bool ownSound = button && (button->GetComponent<engine::ui::PlaySound>() ||
                                   WidgetData::Get().HasClickSound(*button));
  if (!ownSound) WidgetData::Get().PlayFx(kButtonClickDefault, 1.0f);
  ShowHelpDialog(content);
}

void GlobalBubble::HideHelpDialog() {
  if (DialogHelp* help = dialogHelp.get()) help->object().SetActive(false);
}

// ---- reconnect panel and reward dialog ----

void GlobalBubble::ShowReconnect() {
  UIModule::Instance().CloseAllWindows(false);
  // The boxes are closed before the panel is activated; from then on IsReconnectShown makes
  // ShowDialog drop new messages until the panel is closed.
  if (Dialog && Dialog->object().activeSelf()) CloseDialog();
  if (dialogHelp && dialogHelp->object().activeSelf()) HideHelpDialog();
  if (engine::Object* panel = Reconnect.get()) panel->SetActive(true);
  engine::ui::DragDropRoot::DestroyAllClones();
}

void GlobalBubble::TryToCloseReconnectPop() {
  engine::Object* panel = Reconnect.get();
  if (panel && panel->activeInHierarchy()) panel->SetActive(false);
}

bool GlobalBubble::IsReconnectShown() const {
  engine::Object* panel = Reconnect.get();
  // Reads the panel's own flag rather than its state in the hierarchy, so an active panel under an
  // inactive parent still counts as shown and holds back ShowDialog.
  return panel && panel->activeSelf();
}

void GlobalBubble::ShowCommonRewardDialog(const std::vector<std::pair<std::string, int>>& rewardInfos,
                                          const std::string& title, const std::string& content) {
  // The window reads its list as RewardEntry values; pairs handed on as they are would read as
  // a missing list and show an empty window.
  std::vector<RewardEntry> rewards;
  for (const auto& [entityId, count] : rewardInfos) {
    std::int32_t id = -1;
    // "10012345678" has 11 characters, and its last eight give 12345678. A short id or a failed
    // parse sets -1 again, whatever the parse may have left in id; the entry is kept with its
    // count either way.
    if (entityId.size() < 11 || !engine::TryParseInt(std::string_view(entityId).substr(entityId.size() - 8), id)) id = -1;
    rewards.push_back({id, count});
  }
  ShowCommonRewardDialog(rewards, title, content);
}

void GlobalBubble::ShowCommonRewardDialog(const std::vector<RewardEntry>& rewards, const std::string& title,
                                          const std::string& content) {
  UIModule::Instance()
      .GetWindow("CommonRewardDialog")
      .SetPanelMode(PanelMode::PopUp, true, true)
      .Open({rewards, title, content});
}

void GlobalBubble::HideCommonRewardDialog() { UIModule::Instance().CloseWindow("CommonRewardDialog"); }

// ---- network wait ----

float GlobalBubble::WaitDelay() const {
  float sum = 0;
  for (float s : timeElapsed) sum += s;
  // With only the first sample of 0.35 the result is 0.525 seconds, and with 0.35 and 0.65 the
  // mean 0.5 gives 0.75, unless the cap is lower. An empty list gives a mean of 0 instead of
  // dividing by zero.
  const float mean = timeElapsed.empty() ? 0 : sum / static_cast<float>(timeElapsed.size());
  const float cap = static_cast<float>(RizoraZiz::ConstValue("Network_maxTryTime"));
  return std::min(cap, 1.5f * mean);
}

void GlobalBubble::Wait() {
  if (IsWaiting) return;
  IsWaiting = true;
  Utility::DisablePlayerInput(kWaitOwner);
  // Continue measures from this point, so the stored duration covers the whole wait, including the
  // time before the spinner appears.
  waitTimePoint = engine::Time::realtimeSinceStartup();
  StopRoutine(delayRoutine_);
  delayRoutine_ = StartRoutine(DelayRoutine(WaitDelay()));
}

// Reaches the spinner only if Continue has not stopped the routine during the delay; a quick
// answer therefore shows none.
engine::Routine GlobalBubble::DelayRoutine(float delay) {
  co_await engine::Seconds(delay);
  engine::ui::DragDropRoot::DestroyAllClones();
  if (engine::Object* spinner = waitGo.get()) spinner->SetActive(true);
}

void GlobalBubble::Continue() {
  // Without an open wait there is nothing to end; a sample here would measure from an old wait
  // (a time-out ends its wait twice: through the queue's disposal and its own handler).
  if (!IsWaiting) return;
  IsWaiting = false;
  Utility::EnablePlayerInput(kWaitOwner);
  continueTimePoint = engine::Time::realtimeSinceStartup();
  // The oldest sample leaves before the new one enters, so the list stays at 21 at most. The
  // preset first sample drops out when the 21st measured wait is added.
  if (timeElapsed.size() >= kMaxSamples) timeElapsed.pop_front();
  timeElapsed.push_back(continueTimePoint - waitTimePoint);
  // The pending delay must be stopped too: hiding the spinner alone would let the routine show it
  // later, with no wait open to hide it again.
  StopRoutine(delayRoutine_);
  delayRoutine_ = {};
  if (engine::Object* spinner = waitGo.get()) spinner->SetActive(false);
}

// Differs from IsWaiting: during the delay a wait is open and input is blocked, but this is still
// false.
bool GlobalBubble::IsLoading() const {
  engine::Object* spinner = waitGo.get();
  return spinner && spinner->activeInHierarchy();
}
