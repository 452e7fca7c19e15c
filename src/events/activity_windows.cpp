/*
 * Runs the two windows of the seven-day gift: a dialogue that types out an event's lines, and a
 * panel with one ItemController per day. In the dialogue, the arrow is the gate between lines:
 * ShowLine hides it, the end of typing shows it, and a click counts only while it is visible.
 * After the last line the event's type goes to ActivityManager. The panel builds its boxes first
 * and then sets their states from ActivityManager's claims and the server's clock. A successful
 * claim is recorded there, its rewards are applied, and an open panel works out its states again
 * through "Refresh".
 */
#include "src/events/activity_windows.h"

#include <algorithm>
#include <ctime>

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/list_count.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/sprite.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_game_event_attendanceConfig.h"
#include "src/core/request.h"
#include "src/core/server_time.h"
#include "src/data/entity_manager.h"
#include "src/data/item_ids.h"
#include "src/events/activity_manager.h"
#include "src/ui/fx/speaking_character.h"
#include "src/ui/fx/sprk_typewriter_effect.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_game_event_attendanceConfig;
using Bellmeadow::Config::Bm_game_eventConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
engine::ui::Label* WindowLabel(engine::Object& root, const std::string& path) {
  engine::Object* o = root.Find(path);
  return o ? o->GetComponent<engine::ui::Label>() : nullptr;
}
// "g": the short date and time of the device's clock.
std::string ShortDateTime(std::int64_t second) {
  // The offset is added first and the sum is then broken down as UTC, which yields local wall
  // time. With an offset of 3600, second 0 prints as 01/01/1970 01:00.
  const std::time_t t = static_cast<std::time_t>(second + engine::Time::LocalOffsetSeconds());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%m/%d/%Y %H:%M", &tm);
  return buf;
}
}  // namespace

// ---- ActivityDialog ----

std::vector<std::string> ActivityDialog::Lines(const Bm_game_eventConfig& row) {
  std::vector<std::string> out;
  if (row.npcDialogues.empty()) return out;
  // Parsing runs with exceptions off, so malformed text ends at the array check below and gives no
  // lines.
  engine::json::Json list = engine::json::Json::parse(row.npcDialogues[0], nullptr, false);
  if (!list.is_array()) return out;
  // Entries that are not strings are dropped without leaving a gap: ["a", 3, "b"] gives two lines,
  // and _index counts only those.
  for (const auto& v : list)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

void ActivityDialog::InitPanel() {
  UIBasePanel::InitPanel();
  // The listeners hold a Ref and test it on each click, so a click that arrives after the dialog
  // is gone does nothing.
  engine::Ref<ActivityDialog> self(this);
  auto advance = [self](engine::Object*) {
    if (ActivityDialog* d = self.get()) d->onClickHandler();
  };
  engine::ui::EventListener::Get(&object())->onClick.Set(advance);
  // The window's full-screen collider (its widget drawn above the mask behind it) takes a tap
  // anywhere; the dialogue box's own collider takes the taps on it, and advances the same way.
  if (engine::Object* box = object().Find("CenterAnchor/Bkgnd")) engine::ui::EventListener::Get(box)->onClick.Set(advance);
}

void ActivityDialog::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // State from an earlier opening is dropped before the parameter is read. Without an event row
  // the list stays empty, ShowLine shows an empty text with the arrow, and the next click closes
  // the window with type 0.
  _config.reset();
  _msgArr.clear();
  _index = 0;
  if (!param.empty())
    if (const auto* row = std::any_cast<Bm_game_eventConfig>(&param[0])) {
      _config = *row;
      _msgArr = Lines(*row);
    }
  ShowLine();
}

void ActivityDialog::ShowArrow(bool on) {
  if (engine::Object* a = object().Find("CenterAnchor/Arrow")) a->SetActive(on);
}

void ActivityDialog::ShowLine() {
  ShowArrow(false);
  engine::Object* msg = object().Find("CenterAnchor/Msg");
  auto* label = msg ? msg->GetComponent<engine::ui::Label>() : nullptr;
  if (!label) return;
  label->SetText("");
  // The previous line's effect goes at once, together with its finish callback, so the label
  // carries one effect at a time.
  if (auto* old = msg->GetComponent<SprkTypewriterEffect>()) engine::DestroyImmediate(old);
  auto* typing = msg->AddComponent<SprkTypewriterEffect>();
  // An empty list leaves _index 0 past the end, which is shown as an empty line instead of being
  // read.
  const std::string key = _index < static_cast<int>(_msgArr.size()) ? _msgArr[static_cast<std::size_t>(_index)] : "";
  label->SetText(key.empty() ? "" : UIText::GetTextByConfigId(key));
  // Started before the finish callback is added: a restart finishes the effect's enabling run,
  // which would show the arrow before the first letter.
  typing->ResetToBeginning();
  // An empty text gets its arrow here, without relying on the finish callback, because a hidden
  // arrow makes onClickHandler ignore every click.
  if (label->text().empty()) ShowArrow(true);
  engine::Ref<ActivityDialog> self(this);
  typing->onFinished.Add([self] {
    if (ActivityDialog* d = self.get()) {
      d->ShowArrow(true);
      SpeakingCharacter::Idle(d->object().Find("CenterAnchor/Character"));
    }
  });
  SpeakingCharacter::Speak(object().Find("CenterAnchor/Character"));
}

void ActivityDialog::onClickHandler() {
  engine::Object* arrow = object().Find("CenterAnchor/Arrow");
  if (!arrow || !arrow->activeSelf()) return;
  // The size is cast to int before 1 is taken off, so an empty list compares 0 < -1 and falls
  // through to closing; unsigned arithmetic would wrap. With three lines, clicks at index 0 and 1
  // advance and the click at index 2 closes.
  if (_index < static_cast<int>(_msgArr.size()) - 1) {
    ++_index;
    ShowLine();
    return;
  }
  // Read before the window closes, so the steps after that need nothing from this object.
  const int type = _config ? _config->type : 0;
  UIModule::Instance().CloseWindow("ActivityDialog");
  ActivityManager::Instance().OpenActivityPanel(static_cast<GEType>(type));
}

// ---- ItemController ----

ItemController::ItemController(engine::Object* view, int day, std::vector<std::pair<std::string, int>> bonus)
    : view_(view), _day(day), _bonus(std::move(bonus)) {
  if (!view) return;
  if (auto* label = WindowLabel(*view, "day")) label->SetText(engine::Format(UIText::GetTextByConfigId("activity_days"), day));
  if (engine::Object* claim = view->Find("button/state2")) {
    auto* self = this;
    engine::ui::EventListener::Get(claim)->onClick.Set([self](engine::Object*) { self->getBonus(); });
  }
  // At most three rewards are drawn, in slots icon1 to icon3. Any beyond the third are still kept
  // in _bonus and granted by getBonus.
  for (std::size_t k = 0; k < _bonus.size() && k < 3; ++k) {
    const std::string slot = "icon" + std::to_string(k + 1);
    const int item = EntityBehaviourUtil::ItemDefId(_bonus[k].first);
    if (engine::Object* icon = view->Find(slot)) {
      icon->SetActive(true);
      if (auto* sprite = icon->GetComponent<engine::ui::Sprite>()) sprite->SetSpriteName(ID::IIcon(item));
      engine::ui::EventListener::Get(icon)->onPress.Set([item](engine::Object* go, bool pressed) {
        if (pressed) UITipHelper::Instance().ShowItemTip(go, item);
        else UITipHelper::Instance().HideTip(go, false, false);
      });
    }
    if (auto* count = WindowLabel(*view, slot + "/count")) count->SetText(std::to_string(_bonus[k].second));
  }
}

void ItemController::SetState(ItemState state) {
  // The state is stored even without a view, since getBonus decides by it. The enum's numbers
  // match the child names: KYL is 2 and shows "button/state2", the child that carries the claim
  // listener.
  state_ = state;
  engine::Object* view = view_.get();
  if (!view) return;
  for (int i = 1; i <= 3; ++i)
    if (engine::Object* s = view->Find("button/state" + std::to_string(i))) s->SetActive(i == static_cast<int>(state));
}

void ItemController::getBonus() {
  if (state_ != ItemState::KYL) return;
  auto req = MakeRequest<Request>("activity.getLoginRewards", engine::json::Json::array({AppData::USER_ID, 1, _day}));
  req->SetImmediate(true);
  req->SetNeedLoading(true);
  engine::Ref<engine::Object> view = view_;
  const int day = _day;
  auto bonus = _bonus;
  // The controller may be rebuilt by the next open before the answer lands: the claim acts on
  // the day it was sent for.
  req->Do([view, day, bonus](const std::any&) {
    // Reported before the refresh below, because updateItemsState asks ActivityManager's IsSigned
    // which days are claimed.
    ActivityManager::Instance().FinishSignOneDay(day);
    for (const auto& [entity, count] : bonus) {
      EntityParam param;
      param.AddAnyWay();
      EntityManager::Instance().Do(EntityData(entity, count), param);
    }
    // The box is switched through its view, without touching the controller. The controller's own
    // state follows with "Refresh" if the panel is open; otherwise the next opening builds new
    // controllers.
    if (engine::Object* v = view.get())
      for (int i = 1; i <= 3; ++i)
        if (engine::Object* s = v->Find("button/state" + std::to_string(i))) s->SetActive(i == static_cast<int>(ItemState::YLG));
    if (UIModule::Instance().IsOpen("ActivitySignPanel")) UIModule::Instance().CallInterface("ActivitySignPanel", "Refresh");
  }, nullptr);
}

void ItemController::GetBonusSucceed() { SetState(ItemState::YLG); }

// ---- ActivitySignPanel ----

std::vector<ItemState> ActivitySignPanel::DayStates(std::int64_t activated, std::int64_t now, const std::vector<int>& claimed) {
  // A claim outranks the date, and a reached day stays open until it is claimed. With 2 days
  // elapsed and day 1 claimed, day 1 is YLG, days 2 and 3 are KYL, and days 4 to 7 are BKL. A
  // negative count leaves every unclaimed day BKL.
  const std::int64_t elapsed = ActivityManager::DaysBetween(activated, now);
  std::vector<ItemState> out;
  for (int d = 1; d <= kDays; ++d) {
    const bool done = std::find(claimed.begin(), claimed.end(), d) != claimed.end();
    out.push_back(done ? ItemState::YLG : (d - 1 <= elapsed ? ItemState::KYL : ItemState::BKL));
  }
  return out;
}

std::vector<std::vector<std::pair<std::string, int>>> ActivitySignPanel::ParseBonus(const std::string& bonus) {
  std::vector<std::vector<std::pair<std::string, int>>> days;
  engine::json::Json list = engine::json::Json::parse(bonus, nullptr, false);
  if (!list.is_array()) return days;
  // The position in the list is the day, so an entry that is not an object still adds an empty
  // reward list: [{"a":5}, null, {"b":1}] keeps "b" on day 3. Counts that are not integers are
  // skipped.
  for (const auto& day : list) {
    std::vector<std::pair<std::string, int>> rewards;
    if (day.is_object())
      for (auto it = day.begin(); it != day.end(); ++it)
        if (it->is_number_integer()) rewards.emplace_back(it.key(), it->get<int>());
    days.push_back(std::move(rewards));
  }
  return days;
}

void ActivitySignPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Ref<ActivitySignPanel> self(this);
  RegisterInterface("Refresh", [self](const Values&) {
    if (ActivitySignPanel* p = self.get()) p->updateItemsState();
  });
  auto bar = [this]() -> engine::ui::ProgressBar* {
    engine::Object* o = object().Find("CenterAnchor/ScrollBar");
    return o ? o->GetComponent<engine::ui::ProgressBar>() : nullptr;
  };
  // The value grows downwards: from 0.2, the down arrow sets 0.6.
  for (const auto& arrowStep : {std::pair<const char*, float>{"CenterAnchor/ArrowUp", -0.4f}, {"CenterAnchor/ArrowDown", 0.4f}})
    if (engine::Object* arrow = object().Find(arrowStep.first))
      engine::ui::EventListener::Get(arrow)->onClick.Set([bar, step = arrowStep.second](engine::Object*) {
        if (auto* b = bar()) b->SetValue(b->value() + step);
      });
  if (auto* b = bar())
    b->onChange.Add([self] {
      if (ActivitySignPanel* p = self.get()) p->onScrollBarChanged();
    });
}

void ActivitySignPanel::onScrollBarChanged() {
  engine::Object* up = object().Find("CenterAnchor/ArrowUp");
  engine::Object* down = object().Find("CenterAnchor/ArrowDown");
  engine::Object* o = object().Find("CenterAnchor/ScrollBar");
  auto* b = o ? o->GetComponent<engine::ui::ProgressBar>() : nullptr;
  // The 0.01 margins let a value that stops just short of an end count as that end: 0.995 hides
  // the down arrow. Without a bar both arrows stay visible.
  if (up) up->SetActive(!b || b->value() > 0.01f);
  if (down) down->SetActive(!b || b->value() < 0.99f);
}

void ActivitySignPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  eventConfig.reset();
  timeActivated = 0;
  // The casts need the exact types. A start second passed as a 64-bit integer would not match int
  // and would leave timeActivated at 0.
  if (param.size() >= 2) {
    if (const auto* row = std::any_cast<Bm_game_eventConfig>(&param[0])) eventConfig = *row;
    if (const auto* t = std::any_cast<int>(&param[1])) timeActivated = *t;
  }
  // The boxes must exist before their states are set, as updateItemsState only walks _items.
  initView();
  updateItemsState();
}

void ActivitySignPanel::initView() {
  _items.clear();
  // The end shown is 604800 seconds after the start, so a start at 1000 ends at 605800.
  if (auto* d = WindowLabel(object(), "CenterAnchor/Duration"))
    d->SetText(engine::Format(UIText::GetTextByConfigId("activity_txt_duration"),
                              ShortDateTime(timeActivated) + " ~ " + ShortDateTime(timeActivated + 7 * 86400)));
  // The title comes from ActivityManager's signConfig, while the rewards below follow the event
  // row given to OnOpen.
  const auto& sign = ActivityManager::Instance().signConfig;
  if (auto* t = WindowLabel(object(), "CenterAnchor/Title")) t->SetText(sign ? UIText::GetTextByConfigId(sign->name) : "");
  if (auto* t = WindowLabel(object(), "CenterAnchor/Description")) t->SetText(UIText::GetTextByConfigId("activity_chat_logingift"));
  std::vector<std::vector<std::pair<std::string, int>>> days;
  // If the event, the config manager or a matching attendance row is missing, days stays empty and
  // the boxes are built without rewards.
  if (eventConfig)
    if (auto* cm = ConfigManager::Instance())
      if (const auto* row = cm->Find<Bm_game_event_attendanceConfig>(
              [this](const auto& r) { return r.eventId == eventConfig->eventId; }))
        days = ParseBonus(row->bonus);
  if (engine::Object* items = object().Find("CenterAnchor/Items")) engine::ui::ListCount::Set(*items, kDays);
  // A controller is added for each day even when its box is not found, so _items[i] is always day
  // i + 1, as in DayStates. A controller without a view skips all drawing.
  for (int i = 0; i < kDays; ++i) {
    engine::Object* box = object().Find("CenterAnchor/Items/Day" + std::to_string(i + 1));
    auto rewards = i < static_cast<int>(days.size()) ? days[static_cast<std::size_t>(i)] : std::vector<std::pair<std::string, int>>{};
    _items.push_back(std::make_shared<ItemController>(box, i + 1, std::move(rewards)));
  }
}

void ActivitySignPanel::updateItemsState() {
  std::vector<int> claimed;
  for (int d = 1; d <= kDays; ++d)
    if (ActivityManager::Instance().IsSigned(d)) claimed.push_back(d);
  // Reached days are counted by the server's clock, so changing the device's clock opens no day.
  const auto states = DayStates(timeActivated, ServerTime::Instance().ServerSecond(), claimed);
  for (std::size_t i = 0; i < _items.size() && i < states.size(); ++i) _items[i]->SetState(states[i]);
}

void InstallActivityWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // A repeated call does nothing. Testing one name is enough here because both windows are
  // registered together.
  if (r.Find("ActivitySignPanel")) return;
  r.Register<ActivitySignPanel>("ActivitySignPanel").Member("CloseListeners", &ActivitySignPanel::CloseListeners);
  r.Register<ActivityDialog>("ActivityDialog").Member("CloseListeners", &ActivityDialog::CloseListeners);
}
