/*
 * Runs the gacha screens: the wheel panel, the two reward windows with their timed effects, and a
 * guidance dialog. A draw button locks the panel and broadcasts the request; the registered
 * interfaces then start the spin and supply the prize, whose position tells the wheel where to
 * stop. The wheel's stop handler sets a deadline, and Update opens the reward window once it has
 * passed. Closing that window broadcasts where the cells stand on the screen, and the panel stays
 * locked until AfterTackRewrad or DrawEnd is called, or it is closed or reopened.
 */
#include "src/events/gacha_windows.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/sprite.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/entity.h"
#include "src/data/item_ids.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/speaking_character.h"
#include "src/ui/fx/sprk_typewriter_effect.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"

namespace {
constexpr const char* kOneBtn = "CenterAnchor/BtnGroups/BtnOneTimes";
constexpr const char* kMoreBtn = "CenterAnchor/BtnGroups/BtnMoreTimes";
constexpr const char* kHelpBtn = "CenterAnchor/BtnGroups/BtnHelp";
constexpr const char* kCloseBtn = "CenterAnchor/CloseBtn";
constexpr const char* kSpecialIcon = "CenterAnchor/BestReardContainer/MiddleContainer/Icon";

std::string GachaItemPath(int k) { return "CenterAnchor/TurnTable/Item" + std::to_string(k); }

void SetButtonOn(engine::Object* root, const std::string& path, bool on) {
  engine::Object* o = root->Find(path);
  if (!o) return;
  if (auto* b = o->GetComponent<engine::ui::Button>()) b->SetIsEnabled(on);
}

void SetSprite(engine::Object* root, const std::string& path, const std::string& name) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(name);
}

// A widget that answers presses: a click area of its own size.
engine::Object* Pressable(engine::Object* o) {
  if (auto* w = o ? o->GetComponent<engine::ui::Widget>() : nullptr) w->EnsureCollider();
  return o;
}

// Gives null for a missing argument and for one of another type, as the pointer form of any_cast
// does not throw. The type must match exactly: an int is not found as a float. The pointer leads
// into the argument list, so callers copy what they keep.
template <class T>
const T* ArgAt(const Values& a, std::size_t i) {
  return i < a.size() ? std::any_cast<T>(&a[i]) : nullptr;
}

// The float as C# writes it by default: the shortest text that reads back the same value.
std::string ShortFloat(float v) {
  for (int digits = 1; digits <= 9; ++digits) {
    std::ostringstream s;
    s.precision(digits);
    s << v;
    if (std::stof(s.str()) == v) return s.str();
  }
  // Nine significant digits read back any ordinary float, so this is left for values such as NaN,
  // which does not equal itself.
  return std::to_string(v);
}
}  // namespace

std::string GachaEntityIcon(const std::string& entityId) { return ID::IIcon(EntityBehaviourUtil::ItemDefId(entityId)); }

void FillGachaRewardCell(engine::Object* cell, const GachaRewardInfo& reward) {
  SetSprite(cell, "RewardIcon", GachaEntityIcon(reward.entityId));
  // Pressed, the prize's icon tells what the item is.
  if (engine::Object* icon = cell ? cell->Find("RewardIcon") : nullptr)
    UITipHelper::Instance().SetItemTip(icon, EntityBehaviourUtil::ItemDefId(reward.entityId));
  SetLabelText(cell, "RewardCount", "x" + std::to_string(reward.count));
  // Both marks are set on every fill, so a reused cell loses the mark of its previous prize; a
  // Normal prize shows neither.
  SetPathActive(cell, "Special", reward.type == GachaRewardInfo::RewardType::Special);
  SetPathActive(cell, "First", reward.type == GachaRewardInfo::RewardType::First);
}

// ---- GachaPanel ----

void GachaPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object& root = object();
  OnClick(this, root.Find(kOneBtn), [](GachaPanel* w) {
    if (w->m_isDrawing) return;
    // The lock comes before the broadcast. If a handler ends the draw while the broadcast is still
    // running, its unlock then stands; in the other order the panel would be locked again after
    // it.
    w->SetDrawing(true);
    Messenger::Broadcast(GachaEvent::DrawOne);
  });
  OnClick(this, root.Find(kMoreBtn), [](GachaPanel* w) {
    if (w->m_isDrawing) return;
    w->SetDrawing(true);
    Messenger::Broadcast(GachaEvent::DrawMore);
  });
  OnClick(this, root.Find(kCloseBtn), [](GachaPanel* w) {
    if (!w->m_isDrawing) UIModule::Instance().CloseWindow("GachaPanel");
  });
  OnClick(this, root.Find(kHelpBtn), [](GachaPanel* w) {
    if (!w->m_isDrawing && GlobalBubble::I) GlobalBubble::I->ShowHelpDialog(UIText::GetTextByConfigId("wheel_txt_help"));
  });
  SetLabelText(&root, "CenterAnchor/Title", UIText::GetTextByConfigId("wheel_txt_title"));
  SetLabelText(&root, std::string(kOneBtn) + "/Label", UIText::GetTextByConfigId("wheel_txt_once"));
  SetLabelText(&root, std::string(kMoreBtn) + "/Label", UIText::GetTextByConfigId("wheel_txt_ten"));
  SetLabelText(&root, std::string(kHelpBtn) + "/Label", "?");
  // The press listeners sit on child objects, so they hold a Ref and test it before use. They read
  // the item id at the time of the press, so the ids OnOpen stores later are the ones shown.
  engine::Ref<GachaPanel> self(this);
  for (int k = 0; k < kWheelItems; ++k)
    if (engine::Object* item = Pressable(root.Find(GachaItemPath(k))))
      engine::ui::EventListener::Get(item)->onPress.Add([self, k](engine::Object* go, bool down) {
        if (GachaPanel* w = self.get()) w->OnItemPress(go, w->m_ItemIds[std::size_t(k)], down);
      });
  if (engine::Object* icon = Pressable(root.Find(kSpecialIcon)))
    engine::ui::EventListener::Get(icon)->onPress.Add([self](engine::Object* go, bool down) {
      if (GachaPanel* w = self.get()) w->OnItemPress(go, w->m_SpecailItemId, down);
    });
  m_Wheel.OnTrunStopHandle = [this] { OnTrunStop(); };
  // Shared by both draws. The time scale has to be set before Play, which reads it, and
  // m_isMoreDraw later decides which reward window opens.
  auto spin = [this](bool more) {
    m_isMoreDraw = more;
    m_Wheel.timeScale = more ? 2.0f : 1.0f;
    m_Wheel.Play();
    if (engine::Object* button = object().Find(more ? kMoreBtn : kOneBtn); button && EFX::Exists())
      EFX::Instance()->Attach(FX::FX_choujiang_anniu_A01, &button->transform(), engine::Vec3{}, 0.58f, {1, 1, 1});
    SoundFX::Instance()->PlayFx(Sound::Lottery_PlateSpin);
  };
  RegisterInterface("StartDrawOneTimes", [spin](const Values&) { spin(false); });
  RegisterInterface("StartDrawMoreTimes", [spin](const Values&) { spin(true); });
  // Without a valid prize the wheel gets no Stop and keeps turning in its middle phase. The prize
  // is copied, as the window that shows it opens well after this call.
  RegisterInterface("SetDrawOneReward", [this](const Values& a) {
    const auto* r = ArgAt<GachaRewardInfo>(a, 0);
    if (!r) return;
    m_Reward = *r;
    StopOn(r->position);
  });
  RegisterInterface("SetDrawMoreReward", [this](const Values& a) {
    const auto* list = ArgAt<std::vector<GachaRewardInfo>>(a, 0);
    if (!list || list->empty()) return;
    m_Rewards = *list;
    // A single spin stands for the whole list, so the wheel stops on the last prize.
    StopOn(list->back().position);
  });
  RegisterInterface("UpdateOneDrawInfo", [this](const Values& a) {
    if (const int* n = ArgAt<int>(a, 0)) UpdateFreeTimes(*n);
    if (const auto* c = ArgAt<GachaCostInfo>(a, 1)) UpdateOneCost(*c);
  });
  RegisterInterface("AfterTackRewrad", [this](const Values&) {
    SetDrawing(false);
    // The wheel stays where it stopped until the next spin.
    m_Wheel.Rest();
    UpdateRewordCount(GachaProxy::Instance().GetLimitItemCount(m_SpecailEntityId), m_SpecialMax);
  });
  RegisterInterface("DrawEnd", [this](const Values&) { EndDraw(); });
}

// Arguments by position: 0 prizes, 1 free draws, 2 rate of the special prize, 3 number won, 4 its
// maximum, 5 end time in server seconds, 6 and 7 the costs of one and of more draws, 8 the special
// prize's entity id. Missing numbers count as 0, while missing prizes or costs leave what the
// panel already shows.
void GachaPanel::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  engine::Object& root = object();
  const int* special = ArgAt<int>(args, 4);
  m_SpecialMax = special ? *special : 0;
  const auto* entity = ArgAt<std::string>(args, 8);
  m_SpecailEntityId = entity ? *entity : "";
  const float* rate = ArgAt<float>(args, 2);
  SetLabelText(&root, "CenterAnchor/BestReardContainer/MiddleContainer/PropertyNum", ShortFloat((rate ? *rate : 0) * 100) + "%");
  // Prizes beyond the wheel's items are dropped, and with fewer the remaining items keep their
  // previous icon and id.
  if (const auto* prizes = ArgAt<std::vector<GachaPrizeInfo>>(args, 0))
    for (std::size_t k = 0; k < prizes->size() && k < std::size_t(kWheelItems); ++k) {
      m_ItemIds[k] = (*prizes)[k].itemId;
      SetSprite(&root, GachaItemPath(int(k)) + "/Icon", ID::IIcon((*prizes)[k].itemId));
    }
  const int* free = ArgAt<int>(args, 1);
  UpdateFreeTimes(free ? *free : 0);
  const int* end = ArgAt<int>(args, 5);
  m_LeftTime = (end ? *end : 0) - ServerTime::Instance().ServerSecond();
  // The -1 makes the first Update only note the current second, because the label is written just
  // below. With 90 seconds left, 90 shows now and 89 at the next change of second. A missing or
  // past end time starts no countdown.
  lastSecond_ = -1;
  if (m_LeftTime > 0) SetCutdownLabel();
  const int* won = ArgAt<int>(args, 3);
  UpdateRewordCount(won ? *won : 0, m_SpecialMax);
  if (const auto* c = ArgAt<GachaCostInfo>(args, 6)) UpdateOneCost(*c);
  if (const auto* c = ArgAt<GachaCostInfo>(args, 7))
    SetLabelText(&root, "CenterAnchor/Cost/MoreCost/MoreTimesCost", std::to_string(c->count));
  // An id shorter than 11 characters is not parsed. The special item id then becomes 0, which
  // OnItemPress ignores, so its icon answers no press.
  const int specialItem = m_SpecailEntityId.size() >= 11 ? EntityBehaviourUtil::ItemDefId(m_SpecailEntityId) : -1;
  m_SpecailItemId = std::max(specialItem, 0);
  SetSprite(&root, kSpecialIcon, ID::IIcon(specialItem));
  SetDrawing(false);
}

void GachaPanel::onClose() {
  UIBasePanel::onClose();
  SetDrawing(false);
  // Reset skips the stop handler, and clearing finishAt_ cancels a deadline already set, so no
  // reward window opens from a closed panel.
  m_Wheel.Reset();
  finishAt_ = 0;
  Messenger::Broadcast(GachaEvent::CloseGachaPanel);
  m_LeftTime = 0;
}

void GachaPanel::Update() {
  if (m_Wheel.spinning()) m_Wheel.Update(engine::Time::deltaTime());
  if (finishAt_ > 0 && engine::Time::time() >= finishAt_) OpenRewardWindow();
  if (engine::Object* table = object().Find("CenterAnchor/TurnTable")) {
    auto e = table->transform().localEulerAngles();
    // The comparison uses the angle wrapped to [0, 360). The raw angle can be whole turns away
    // from the table's and would force a write on every frame. The x and y angles are kept.
    if (std::fabs(e.z - m_Wheel.GetRotation()) > 1e-3f) table->transform().SetLocalEulerAngles({e.x, e.y, m_Wheel.GetRotation()});
  }
  // The countdown once a second; the last text shown is that of one second.
  const int second = int(engine::Time::time());
  if (m_LeftTime > 0 && second != lastSecond_) {
    if (lastSecond_ >= 0) SetCutdownLabel();
    lastSecond_ = second;
  }
}

void GachaPanel::SetCutdownLabel() {
  // The label shows the value before it is lowered, so each call uses up one second and must come
  // once per second.
  SetLabelText(&object(), "CenterAnchor/BestReardContainer/Cutdown", TimeStringFormat::Format(int(m_LeftTime), 1));
  --m_LeftTime;
}

void GachaPanel::SetDrawing(bool on) {
  // The flag guards the click handlers and the item tips, while the loop below disables the
  // buttons themselves; the two must change together.
  m_isDrawing = on;
  engine::Object& root = object();
  for (const char* path : {kOneBtn, kMoreBtn, kHelpBtn, kCloseBtn}) SetButtonOn(&root, path, !on);
}

void GachaPanel::UpdateFreeTimes(int times) {
  engine::Object& root = object();
  SetPathActive(&root, "CenterAnchor/Cost/OneCost", times < 1);
  SetPathActive(&root, "CenterAnchor/Cost/FreeTip", times >= 1);
  if (times >= 1) {
    std::string t = UIText::GetTextByConfigId("wheel_txt_free");
    // Replaces the first placeholder, three characters long, with the count. A text without one is
    // shown unchanged.
    auto at = t.find("{0}");
    if (at != std::string::npos) t.replace(at, 3, std::to_string(times));
    SetLabelText(&root, "CenterAnchor/Cost/FreeTip", t);
  }
}

void GachaPanel::UpdateOneCost(const GachaCostInfo& cost) {
  SetSprite(&object(), "CenterAnchor/Cost/OneCost/OneTimesCostIcon", cost.entityId.empty() ? "" : GachaEntityIcon(cost.entityId));
  SetLabelText(&object(), "CenterAnchor/Cost/OneCost/OneTimesCost", std::to_string(cost.count));
}

void GachaPanel::UpdateRewordCount(int current, int max) {
  SetLabelText(&object(), "CenterAnchor/BestReardContainer/RewardCount", std::to_string(current) + "/" + std::to_string(max));
}

void GachaPanel::StopOn(int position) {
  // Positions count from 1 in the wheel's order; one beyond the wheel names no item.
  if (position < 1 || position > kWheelItems) {
    engine::Log::Warning("GachaPanel: prize position " + std::to_string(position) + " is not on the wheel; ignored");
    // The wheel is stopped on the first sector even so, since without a Stop its middle phase
    // would never end and no reward window would open.
    m_Wheel.Stop(m_Slots[0].fromDegree, m_Slots[0].toDegree);
    return;
  }
  // With sectors as AsignSlotDegree lays them out, position 3 is slot 2, from -100 to -60, and the
  // wheel comes to rest at -80, reported as 280.
  const GachaTurnTableSlot& s = m_Slots[std::size_t(position - 1)];
  m_Wheel.Stop(s.fromDegree, s.toDegree);
}

void GachaPanel::OnItemPress(engine::Object* item, int itemId, bool down) {
  if (!item || itemId <= 0 || m_isDrawing) return;
  if (down) UITipHelper::Instance().ShowItemTip(item, itemId);
  else UITipHelper::Instance().HideTip(item, false, true);
}

void GachaPanel::OnTrunStop() {
  // The prize is hit: a flash over the wheel's pointer, sized to the screen's UI scale.
  if (EFX::Exists()) {
    engine::Object* top = &object();
    while (top->parent()) top = top->parent();
    const float s = 144.0f * top->transform().localScale().x;
    EFX::Instance()->Attach(FX::FX_choujiang_zhongjiang_A01, &transform(), engine::Vec3{-163.4f, 146, 0}, 1, {s, s, s});
  }
  SoundFX::Instance()->PlayFx(Sound::Lottery_PlateStop);
  // This runs inside the wheel's own Update, before its end phase is left, so the window is only
  // scheduled here. Update opens it 1.1 seconds later, after the flash has had time to show.
  finishAt_ = engine::Time::time() + 1.1f;
}

void GachaPanel::OpenRewardWindow() {
  // Cleared first, so that Update opens the window once per stop. A single draw without a stored
  // prize opens none.
  finishAt_ = 0;
  SoundFX::Instance()->PlayFx(Sound::Lottery_AwardMenuPop);
  if (m_isMoreDraw)
    UIModule::Instance().GetWindow("GachaMoreRewardPanel").SetPanelMode(PanelMode::Cover, true, true)
        .SetIsBackgroundClickToClose(false).Open({m_Rewards});
  else if (m_Reward)
    UIModule::Instance().GetWindow("GachaOneRewardPanel").SetPanelMode(PanelMode::Cover, true, true).Open({*m_Reward});
}

void GachaPanel::EndDraw() {
  SetDrawing(false);
  // A draw the server refused ends with the wheel at rest, so the window never stays locked.
  m_Wheel.Reset();
}

// ---- reward windows ----

void GachaOneRewardPanel::InitPanel() {
  UIBasePanel::InitPanel();
  SetLabelText(&object(), "CenterAnchor/Title", UIText::GetTextByConfigId("wheel_txt_reward"));
  OnClick(this, object().Find("CenterAnchor/CloseBtn"), [](GachaOneRewardPanel* w) { w->Close(); });
}

void GachaOneRewardPanel::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  const float now = engine::Time::time();
  // The old schedule has to go before cells and title are added, as the window can be opened again
  // with effects still pending.
  effects_.Clear();
  engine::Object* cell = object().Find("CenterAnchor/RewardItem");
  if (const auto* r = ArgAt<GachaRewardInfo>(args, 0)) {
    FillGachaRewardCell(cell, *r);
    effects_.AddCell(cell, 0, r->type, now);
  }
  effects_.StartTitle(&object(), {-149, 156, 0}, {182, 153, 0}, 1, now);
}

void GachaOneRewardPanel::Update() { effects_.Update(engine::Time::time()); }

namespace {
// Where a prize's flight starts: its cell on the screen (the screen's middle without a camera).
std::pair<float, float> CellOnScreen(engine::Object* cell) {
  engine::ui::Camera* cam = cell ? engine::ui::Camera::FindCameraForLayer(cell->layer()) : nullptr;
  // The camera of the cell's own layer comes first, and the current camera stands in when that
  // layer has none.
  if (!cam) cam = engine::ui::Camera::currentCamera;
  if (!cell || !cam) return {640.0f, 360.0f};
  const engine::Vec3 p = cam->ScreenPosition(*cell);
  return {p.x, p.y};
}
}  // namespace

void GachaOneRewardPanel::onClose() {
  UIBasePanel::onClose();
  // Sent on every close, whichever way the window was closed, with the cell's position read at
  // that moment.
  Messenger::Broadcast(GachaEvent::TackeOne, {CellOnScreen(object().Find("CenterAnchor/RewardItem")), true});
}

void GachaMoreRewardPanel::InitPanel() {
  UIBasePanel::InitPanel();
  SetLabelText(&object(), "CenterAnchor/Title", UIText::GetTextByConfigId("wheel_txt_reward"));
  OnClick(this, object().Find("CenterAnchor"), [](GachaMoreRewardPanel* w) { w->OnTabClick(); });
  OnClick(this, object().Find("CenterAnchor/CloseBtn"), [](GachaMoreRewardPanel* w) { w->Close(); });
}

void GachaMoreRewardPanel::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  const auto* list = ArgAt<std::vector<GachaRewardInfo>>(args, 0);
  const float now = engine::Time::time();
  effects_.Clear();
  for (int k = 0; k < kCells; ++k) {
    engine::Object* cell = object().Find("CenterAnchor/Rewards/Cell" + std::to_string(k));
    const bool has = list && std::size_t(k) < list->size();
    // Cells without a prize are hidden, so a short list leaves none from an earlier opening on
    // view.
    if (cell) cell->SetActive(has);
    if (has) {
      FillGachaRewardCell(cell, (*list)[std::size_t(k)]);
      // The index staggers the effects by a third of a second: cell 0 is due after 0.33 seconds
      // and cell 2 after 1 second. Normal prizes keep their place in the count but get no effect.
      effects_.AddCell(cell, k, (*list)[std::size_t(k)].type, now);
    }
  }
  if (list && list->size() > std::size_t(kCells))
    engine::Log::Warning("GachaMoreRewardPanel: more prizes than cells; the rest are not shown");
  // The title below is due at the same moment, so a tap closes the window only once the title's
  // time has come.
  revealEnd_ = now + kRevealSeconds;
  effects_.StartTitle(&object(), {-182, 193, 0}, {167, 195, 0}, kRevealSeconds, now);
}

void GachaMoreRewardPanel::Update() { effects_.Update(engine::Time::time()); }

bool GachaMoreRewardPanel::revealing() const { return engine::Time::time() < revealEnd_; }

void GachaMoreRewardPanel::OnTabClick() {
  if (revealing()) {
    // A tap during the reveal ends it with every cell's effect and the title shown at once.
    revealEnd_ = 0;
    effects_.ShowNow(engine::Time::time());
    return;
  }
  Close();
}

void GachaMoreRewardPanel::onClose() {
  UIBasePanel::onClose();
  std::vector<std::pair<float, float>> at;
  // Every cell gets an entry, even a hidden or missing one, so the position at index k belongs to
  // prize k. Prizes beyond the last cell have no entry.
  for (int k = 0; k < kCells; ++k) at.push_back(CellOnScreen(object().Find("CenterAnchor/Rewards/Cell" + std::to_string(k))));
  Messenger::Broadcast(GachaEvent::TackeMore, {at, true});
}

// ---- reward effects ----

void GachaRewardEffects::Clear() {
  cells_.clear();
  window_ = nullptr;
  titleAt_ = 0;
  shown_.clear();
}

void GachaRewardEffects::AddCell(engine::Object* cell, int index, GachaRewardInfo::RewardType type, float now) {
  if (!cell || type == GachaRewardInfo::RewardType::Normal) return;
  // The cell is held by Ref because it may be destroyed before its effect is due; Step tests for
  // that.
  cells_.push_back({engine::Ref<engine::Object>(cell), type, now + float(index + 1) / 3.0f});
}

void GachaRewardEffects::StartTitle(engine::Object* window, engine::Vec3 left, engine::Vec3 right, float wait, float now) {
  window_ = engine::Ref<engine::Object>(window);
  left_ = left;
  right_ = right;
  // A value above 0 means that the title is still to come; Title and Clear set it back to 0.
  titleAt_ = now + wait;
}

void GachaRewardEffects::Attach(engine::Object* host, FX fx, engine::Vec3 offset, float lifetime, float scale, float turn) {
  if (!host) return;
  // The name is recorded before the check for EFX, so shown_ lists the effects that were due even
  // where nothing can draw them.
  shown_.emplace_back(FXIds::Name(fx));
  if (!EFX::Exists()) return;
  EFX::Instance()->Attach(fx, &host->transform(), engine::Quat::Euler({0, 0, turn}), offset, lifetime, {scale, scale, scale});
}

// Stage 0 waits for its time, 1 has shown the burst and waits for the lasting effects, and 2 is
// finished. A First prize goes from 0 to 2 with one effect. A Special one due at 10.3 shows its
// burst then and the rest at 10.5. The all flag skips only the first wait, and a destroyed cell is
// finished at once.
void GachaRewardEffects::Step(Cell& c, float now, bool all) {
  engine::Object* cell = c.cell.get();
  if (!cell) {
    c.stage = 2;
    return;
  }
  if (c.stage == 0 && (all || now >= c.dueAt)) {
    if (c.type == GachaRewardInfo::RewardType::First) {
      Attach(cell, FX::FX_choujiang_jiangpin_di_A01, {}, 0, 0.5f);
      c.stage = 2;
      return;
    }
    Attach(cell, FX::FX_choujiang_jiangpin_gao_B01, {}, 1, 0.5f);
    c.stage = 1;
    c.dueAt = now + 0.2f;
  }
  if (c.stage == 1 && now >= c.dueAt) {
    Attach(cell, FX::FX_choujiang_jiangpin_gao_A02, {}, 0, 0.5f);
    Attach(cell, FX::FX_choujiang_jiangpin_gao_A01, {}, 0, 0.5f);
    SoundFX::Instance()->PlayFx(Sound::Lottery_SpecialShow);
    c.stage = 2;
  }
}

void GachaRewardEffects::Title() {
  // Cleared before the window is looked up, so the title is tried once, even if the window is
  // gone.
  titleAt_ = 0;
  engine::Object* w = window_.get();
  if (!w) return;
  Attach(w, FX::FX_choujiang_qingzhu_A01, left_, 0.56f, 0.5f);
  Attach(w, FX::FX_choujiang_qingzhu_A01, right_, 0.56f, 0.5f, 180);
  SoundFX::Instance()->PlayFx(Sound::Lottery_EndingShow);
}

void GachaRewardEffects::Update(float now) {
  for (Cell& c : cells_)
    if (c.stage < 2) Step(c, now, false);
  if (titleAt_ > 0 && now >= titleAt_) Title();
}

void GachaRewardEffects::ShowNow(float now) {
  // A special prize's burst comes at once; its lasting effects keep their own short step.
  for (Cell& c : cells_)
    if (c.stage == 0) Step(c, now, true);
  if (titleAt_ > 0) Title();
}

// ---- guidance ----

void GachaGuidanceDialog::InitPanel() {
  UIBasePanel::InitPanel();
  OnClick(this, object().Find("Bkgnd"), [](GachaGuidanceDialog* w) { w->onClickHandler(); });
}

void GachaGuidanceDialog::OnOpen(const Values& args) {
  UIBasePanel::OnOpen(args);
  const auto* lines = ArgAt<std::vector<std::string>>(args, 0);
  _msgArr = lines ? *lines : std::vector<std::string>{};
  const bool* type = ArgAt<bool>(args, 2);
  // Typing is on by default; only a bool argument of false turns it off.
  m_NeedTypeEffect = args.size() < 3 || !type || *type;
  _index = 0;
  sayNext();
}

void GachaGuidanceDialog::sayNext() {
  SetPathActive(&object(), "Bkgnd/Arrow", !m_NeedTypeEffect);
  const std::string text = std::size_t(_index) < _msgArr.size() ? UIText::GetTextByConfigId(_msgArr[std::size_t(_index)]) : "";
  engine::Object* msg = object().Find("Bkgnd/Msg");
  // The old effect is destroyed at once, so it is gone before the label gets its new text and a
  // fresh effect is added to the same object.
  if (auto* old = msg ? msg->GetComponent<SprkTypewriterEffect>() : nullptr) engine::DestroyImmediate(old);
  SetLabelText(&object(), "Bkgnd/Msg", text);
  // Reset before the early returns below: where no effect starts, no finish callback would clear
  // the flag, and onClickHandler would ignore clicks for good.
  typing_ = false;
  if (!m_NeedTypeEffect || !msg) return;
  // Written letter by letter (a letter is a code point, whatever its bytes); the arrow comes
  // with the last one.
  if (text.empty()) return SetPathActive(&object(), "Bkgnd/Arrow", true);
  auto* typing = msg->AddComponent<SprkTypewriterEffect>();
  // Started before the finish callback is added: a restart finishes the effect's enabling run.
  typing->ResetToBeginning();
  engine::Ref<GachaGuidanceDialog> self(this);
  typing->onFinished.Add([self] {
    if (GachaGuidanceDialog* d = self.get()) {
      d->typing_ = false;
      SetPathActive(&d->object(), "Bkgnd/Arrow", true);
      SpeakingCharacter::Idle(d->object().Find("Bkgnd/Character"));
    }
  });
  typing_ = true;
  SpeakingCharacter::Speak(object().Find("Bkgnd/Character"));
}

void GachaGuidanceDialog::onClickHandler() {
  // Without the typing effect a click closes the dialog whatever the index, so only the first line
  // is shown.
  if (!m_NeedTypeEffect || _msgArr.empty()) return Close();
  if (typing_) return;  // the line is still being written
  // Adding 1 to the index avoids subtracting from the unsigned size. With three lines, index 1
  // moves on to 2, and a click at index 2 closes the dialog.
  if (std::size_t(_index) + 1 < _msgArr.size()) {
    ++_index;
    sayNext();
    return;
  }
  Close();
}
