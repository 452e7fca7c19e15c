/*
 * Drives the travel centre with its trip rows, the detail window with a trip's path, and the
 * mission window with its conditions. A window tells the next one its subject through
 * CurrentStoryID and CurrentMissionID in StoryProxy, so these are set before the next window
 * opens. Server answers go into the proxies first and the windows draw from there; a closing
 * window broadcasts an event so that the one below redraws. The path helpers pass over objects
 * they cannot find, so a prefab without some part shows less instead of failing.
 */
#include "src/quests/story_windows.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/tweens.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/core/defer.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/core/timer_wrap.h"
#include "src/data/data_hooks.h"
#include "src/data/entity_manager.h"
#include "src/data/feature_proxy.h"
#include "src/data/item_proxy.h"
#include "src/data/user_data_manager.h"
#include "src/map/map_feedback.h"
#include "src/quests/quests_requests.h"
#include "src/ui/dialogs/dialog_param.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/text_format.h"
#include "src/ui/widgets/widget_data.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

using Bellmeadow::Config::Bm_task_conditionConfig;
using Bellmeadow::Config::Bm_taskConfig;
using Bellmeadow::Config::ConfigManager;

namespace {
// The travel centre's trip row, a special-rewards block and one of its icons.
constexpr const char* kRowTemplate = "views/StoryPanelRow.prefab";
constexpr const char* kBlockTemplate = "views/StorySpecialRewardBlock.prefab";
constexpr const char* kIconTemplate = "views/StorySpecialRewardIcon.prefab";
std::string Txt(const std::string& id) { return ConfigManager::Instance()->GetLanguageTxt(id); }
// A null root gives null, so a lookup can be built on one that failed, as Celebrate does with its
// effect object.
engine::Object* At(engine::Object* root, const std::string& path) { return root ? root->Find(path) : nullptr; }
void Write(engine::Object* root, const std::string& path, const std::string& text) {
  if (engine::Object* o = At(root, path))
    if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetText(text);
}
void Active(engine::Object* root, const std::string& path, bool on) {
  if (engine::Object* o = At(root, path)) o->SetActive(on);
}
// An object without an EventListener is passed over without a message, so the prefab has to bring
// the component along.
void OnTap(engine::Object* root, const std::string& path, std::function<void()> fn) {
  if (engine::Object* o = At(root, path))
    if (auto* l = o->GetComponent<engine::ui::EventListener>()) l->onClick.Set([fn](engine::Object*) { fn(); });
}
void Picture(engine::Object* root, const std::string& path, const std::string& sprite) {
  if (engine::Object* o = At(root, path))
    if (auto* s = o->GetComponent<engine::ui::Sprite>()) s->SetSpriteName(sprite);
}
std::int64_t ServerNow() { return ServerTime::Instance().ServerSecond(); }
// Without a payment record the balance counts as 0, and a purchase with a price above 0 then leads
// to the store.
int Diamonds() {
  const auto& pay = UserDataManager::Instance().userPayment;
  return pay ? pay->money : 0;
}
// The pointer form of any_cast gives null for a value of another type instead of throwing, so
// callers test the result.
const engine::json::Json* JsonOf(const std::any& ack) { return std::any_cast<engine::json::Json>(&ack); }
const Bm_taskConfig* TaskRow(int id) {
  return ConfigManager::Instance()->Find<Bm_taskConfig>([id](const Bm_taskConfig& r) { return r.taskId == id; });
}
// Missions of a trip in position order ("0" first).
std::vector<int> Positions(const Vo::Story& s) {
  // The map orders its keys as text, which puts "10" before "2"; the positions are therefore
  // sorted as numbers.
  std::vector<std::pair<int, int>> ordered;
  for (const auto& [k, id] : s.missions) ordered.emplace_back(std::atoi(k.c_str()), id);
  std::sort(ordered.begin(), ordered.end());
  std::vector<int> ids;
  for (auto& [p, id] : ordered) ids.push_back(id);
  return ids;
}
// Leaves out "random", which a reward cell can draw as a mystery but which names no concrete item,
// and amounts of 0 or less.
std::vector<EntityData> DropEntities(const std::map<std::string, std::int32_t>& drop) {
  std::vector<EntityData> list;
  for (const auto& [id, n] : drop)
    if (id != "random" && n > 0) list.emplace_back(id, n);
  return list;
}
// Adds the drop to the client's own data. A drop of nothing but "random" or zero amounts comes out
// empty, and EntityManager is then not called.
void Apply(const std::map<std::string, std::int32_t>& drop) {
  std::vector<EntityData> list = DropEntities(drop);
  EntityParam param;
  param.AddAnyWay();
  if (!list.empty()) EntityManager::Instance().Do(list, param);
}
void FillCell(engine::Object* cell, const std::string& entityId, int amount) {
  if (!cell) return;
  const int def = EntityBehaviourUtil::ItemDefId(entityId);
  // The item's icon as every reward shows it (currencies have no item row).
  const StoryRules::RewardCell c = StoryRules::CellFor(entityId, amount, WidgetData::Get().ItemIcon(def), def);
  cell->SetActive(true);
  cell->SetName(entityId);
  Picture(cell, "Icon", c.sprite);
  Active(cell, "BG", c.debrisBg);
  Write(cell, "CountTxt", c.count);
}
constexpr const char* kStoryPanel = "StoryPanel";
// The collection set of the travel rewards, opened by the travel centre's guide button.
constexpr int kTravelSuitId = 16900003;
constexpr const char* kDetail = "StoryDetailPanel";
constexpr const char* kMission = "StoryMissionPanel";
// A depth of 0 means that no depth is set here; the mission window passes 25.
void OpenCover(const char* name, int depth = 0) {
  auto p = UIModule::Instance().GetWindow(name).SetPanelMode(PanelMode::Cover, true, true);
  if (depth) p.SetPanelDepth(depth);
  p.Open();
}
}  // namespace

// ---- StoryInfoUI ----

void StoryInfoUI::Bind(engine::Object* card) {
  card_ = card;
  // Mask and close button both go through OnClose, so both are blocked while a trip request is
  // waiting for its answer.
  OnTap(card, "Mask", [this] { OnClose(); });
  OnTap(card, "Card/CloseBtn", [this] { OnClose(); });
  OnTap(card, "Card/GoBtn", [this] { OnGoBtnClick(); });
}

void StoryInfoUI::OnOpen() {
  engine::Object* c = card();
  StoryProxy& story = StoryProxy::Instance();
  const auto* row = story.GetCurrentStoryConfig();
  if (!c || !row) return;
  // Taken once at the opening. OnGoBtnClick tests this copy, so the ticket use shown on the card
  // and the one applied later agree even if the trip's state changes while the card is open.
  storyState = int(story.GetStoryState(row->storyId));
  const bool free = storyState == int(StoryState::Available);
  Write(c, "Card/TitleTxt", engine::Format(Txt("travel_txt_bourn"), Txt(row->title)));
  // 129600 seconds are 36 hours and read "1.5"; "%g" drops trailing zeros, so 86400 seconds read
  // "1".
  const float days = float((free ? row->freeTime : row->openingTime) / 3600) / 24.0f;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(days));
  Write(c, "Card/TimeTxt", engine::Format(Txt("travel_txt_days"), buf));
  Write(c, "Card/UseCountTxt", engine::Format(Txt("travel_txt_useTicket"), free ? "0" : "1"));
  Write(c, "Card/GoBtn/Label", Txt("travel_go"));
  c->SetActive(true);
  isCanClose = true;
}

void StoryInfoUI::OnClose() {
  if (!isCanClose) return;
  if (engine::Object* c = card()) c->SetActive(false);
}

void StoryInfoUI::OnGoBtnClick() {
  StoryProxy& story = StoryProxy::Instance();
  const auto* row = story.GetCurrentStoryConfig();
  if (!row) return;
  if (storyState != int(StoryState::Available) && story.AirTicketCount() < 1) {
    MapFeedback::Toast("travel_hint_ticketnoEnough");
    return;
  }
  // Locks the card until the answer or the failure arrives; both callbacks release it.
  isCanClose = false;
  // Carried into the callback, so the answer takes a ticket on the terms the request was sent
  // under.
  const bool paid = storyState != int(StoryState::Available);
  SendQuest<StoryOpenReq>(
      [this, paid](const std::any& ack) {
        // Released first, because OnClose at the end of this callback returns at once while the
        // card is locked.
        isCanClose = true;
        StoryAtk atk;
        const auto* json = JsonOf(ack);
        if (!json || !engine::json::FromJson(*json, atk)) {
          // The server started the trip (and took its ticket) but the answer does not read: the
          // ticket count is read back from the server; the trip shows after the next login.
          engine::Log::Warning("story.open: the answer is no trip; the tickets are read again");
          SendQuest<StoryGetTicketInfoReq>(
              [](const std::any& info) {
                Vo::ModuleProfileInfo entry;
                if (const auto* j = JsonOf(info); j && engine::json::FromJson(*j, entry))
                  StoryProxy::Instance().SyncTickets(entry);
              },
              nullptr, AppData::USER_ID, ServerNow());
          OnClose();
          return;
        }
        StoryProxy& s = StoryProxy::Instance();
        // The old models go before the new records come in. UpdateStoryData adds the new trip's
        // models and listeners, and a later clearing would take those away too.
        s.ClearStoryInfoDic();
        s.UpdateStoryData(atk);
        // The first trip is free, so the local count drops by one just for a paid one.
        if (paid) s.SetAirTicketCount(s.AirTicketCount() - 1);
        if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_Plane);
        // The detail window reads the trip's record while opening, so the record has to be in
        // StoryProxy by this point.
        OpenCover(kDetail);
        OnClose();
      },
      [this](int code, const std::string& msg) {
        // After a failure the card stays open and unlocked, so the player can try again.
        isCanClose = true;
        MapFeedback::ToastMessage(msg.empty() ? "error_" + std::to_string(code) : msg);
      },
      At(card(), "Card/GoBtn"), AppData::USER_ID, row->storyId, ServerNow());
}

// ---- BuyTicketUI ----

void BuyTicketUI::Bind(engine::Object* p) {
  root_ = p;
  OnTap(p, "Mask", [this] { OnClose(); });
  OnTap(p, "Card/CloseBtn", [this] { OnClose(); });
  OnTap(p, "Card/AddBtn", [this] {
    picker.Add();
    Refresh();
  });
  OnTap(p, "Card/SubtractBtn", [this] {
    picker.Subtract();
    Refresh();
  });
  OnTap(p, "Card/BuyBtn", [this] {
    // Short of diamonds: the store's diamond page, nothing sent.
    if (Diamonds() < picker.Charge()) {
      DataHooks::OpenDiamondStore();
      return;
    }
    // Kept by value, since the plus and minus buttons can change the picker while the request is
    // out. Three tickets at a cost of 10.9 charge 3 x 10 = 30.
    const int charge = picker.Charge();
    SendQuest<BuyPlaneTicketReq>(
        [this, charge](const std::any& ack) {
          // The answer carries the new ticket total under "0". An answer of another shape leaves
          // the count as it was.
          const auto* json = JsonOf(ack);
          if (json && json->is_object() && json->contains("0") && (*json)["0"].is_number_integer())
            StoryProxy::Instance().SetAirTicketCount((*json)["0"].get<int>());
          EntityParam param;
          EntityManager::Instance().ChangeDiamond(-charge, param);
          OnClose();
        },
        [](int code, const std::string& msg) { MapFeedback::ToastMessage(msg.empty() ? "error_" + std::to_string(code) : msg); },
        AppData::USER_ID, picker.n, ServerNow(), false);
  });
}

void BuyTicketUI::OnOpen() {
  StoryProxy& s = StoryProxy::Instance();
  // Filled by position, so the values follow the order of Picker's fields: the amount to buy, the
  // tickets held, the limit and the cost.
  picker = {1, s.AirTicketCount(), s.ticketLimit, s.QuickBuyCost()};
  if (engine::Object* r = root_.get()) r->SetActive(true);
  Refresh();
}

void BuyTicketUI::OnClose() {
  if (engine::Object* r = root_.get()) r->SetActive(false);
}

// With 8 tickets held and a limit of 10, n can rise to 2: n + held is then 10, CanAdd turns false
// and the plus goes grey, while the minus becomes usable.
void BuyTicketUI::Refresh() {
  engine::Object* r = root_.get();
  Write(r, "Card/CountTxt", std::to_string(picker.n));
  // Mended: the line shows what the purchase charges (n x the truncated price).
  Write(r, "Card/TitleTxt", engine::Format(Txt("travel_buyTicket"), std::to_string(picker.Charge())));
  // Greyed, never hidden: the minus at one ticket; the plus once a press has reached the limit (at
  // the opening it stays normal, and a press then changes nothing).
  if (engine::Object* add = At(r, "Card/AddBtn")) GameObjectExtends::SetButtonClickable(add, picker.n < 2 || picker.CanAdd());
  if (engine::Object* sub = At(r, "Card/SubtractBtn")) GameObjectExtends::SetButtonClickable(sub, picker.CanSubtract());
}

// ---- SpecialRewardsUI ----

void SpecialRewardsUI::Bind(engine::Object* panel) {
  root_ = panel;
  // The three ways out share OnClose, since it has tips and blocks to clear away that plain hiding
  // would leave behind.
  for (const char* b : {"Mask", "Card/CloseBtn", "Card/DoneBtn"}) OnTap(panel, b, [this] { OnClose(); });
}

void SpecialRewardsUI::OnOpen() {
  engine::Object* r = root_.get();
  if (!r) return;
  engine::Object* table = At(r, "Card/Table");
  // The blocks are built anew at each opening because the trips on record can have changed; old
  // ones left in the table would appear twice.
  DestroyBlocks();
  StoryProxy& s = StoryProxy::Instance();
  int blocks = 0;
  // A block per trip on record, in table order, with an icon per reward it puts on show.
  if (s.StoryConfigList && table)
    for (const auto& row : *s.StoryConfigList) {
      // A record is enough here, so expired and completed trips get a block as well as running
      // ones.
      if (!s.IsStoryOpen(row.storyId)) continue;
      engine::Object* b = UIAssets::MakeNow(kBlockTemplate, table);
      if (!b) break;
      ++blocks;
      b->SetName(std::to_string(row.storyId));
      Write(b, "MissionNameTxt", Txt(row.title));
      engine::Object* items = At(b, "Items");
      for (const int id : row.rewardsForShows) {
        engine::Object* icon = items ? UIAssets::MakeNow(kIconTemplate, items) : nullptr;
        if (!icon) break;
        icon->SetName(std::to_string(id));
        if (engine::Object* pic = At(icon, "Icon"))
          if (auto* sprite = pic->GetComponent<engine::ui::Sprite>()) sprite->SetSpriteName(WidgetData::Get().ItemIcon(id));
        // The press handler asks this reference for the icon and does nothing when it gives null,
        // rather than holding a plain pointer to an object that DestroyBlocks removes.
        engine::Ref<engine::Object> iconRef(icon);
        engine::ui::EventListener::Get(icon)->onPress.Set([this, iconRef, id](engine::Object*, bool pressed) {
          if (engine::Object* o = iconRef.get()) OnRewardItemPress(o, id, pressed);
        });
      }
      // The background grows with the lines of icons while its width stays: 3 rewards give a
      // height of 139, 6 give 269 and 9 give 396.
      if (auto* bg = b->GetComponent<engine::ui::Sprite>())
        bg->SetDimensions(bg->width(), StoryRules::BlockHeight(int(row.rewardsForShows.size())));
      if (auto* grid = items ? items->GetComponent<engine::ui::Grid>() : nullptr) grid->Reposition();
    }
  Active(r, "Card/TipsTxt", blocks == 0);
  Write(r, "Card/TipsTxt", Txt("travel_rewards_none"));
  Write(r, "Card/DoneBtn/Label", Txt("travel_rewards_done"));
  r->SetActive(true);
  // Laid out last, when the blocks have their final heights and the window is active.
  if (auto* t = table ? table->GetComponent<engine::ui::Table>() : nullptr) t->Reposition();
}

void SpecialRewardsUI::DestroyBlocks() {
  engine::Object* table = At(root_.get(), "Card/Table");
  if (!table) return;
  // The children are copied out first, because destroying one changes the list being walked.
  std::vector<engine::Object*> blocks;
  for (const auto& c : table->children()) blocks.push_back(c.get());
  for (engine::Object* b : blocks) engine::DestroyImmediate(b);
}

// While an icon is held its item's tip shows, and the close button takes no tap meanwhile.
void SpecialRewardsUI::OnRewardItemPress(engine::Object* icon, int itemDefId, bool pressed) {
  if (engine::Object* close = At(root_.get(), "Card/CloseBtn"))
    if (auto* box = close->GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(!pressed);
  if (pressed) UITipHelper::Instance().ShowItemTip(icon, itemDefId);
  else UITipHelper::Instance().HideTip(icon, false, true);
}

void SpecialRewardsUI::OnClose() {
  // An icon held now loses its block below and never hears its release: its tip goes and the
  // close button takes taps again.
  if (engine::Object* close = At(root_.get(), "Card/CloseBtn"))
    if (auto* box = close->GetComponent<engine::ui::BoxCollider>()) box->SetEnabled(true);
  UITipHelper::Instance().HideAllTips();
  if (engine::Object* r = root_.get()) r->SetActive(false);
  DestroyBlocks();
}

// ---- TouristCenterUI ----

void TouristCenterUI::Bind(engine::Object* list, StoryInfoUI* info, BuyTicketUI* buy, SpecialRewardsUI* rewards) {
  // The three parts are borrowed, not owned. They are members of the same StoryPanel as this
  // object, so they live as long as it does.
  root_ = list;
  info_ = info;
  buy_ = buy;
  rewards_ = rewards;
  OnTap(list, "RewardBtn", [this] {
    if (rewards_) rewards_->OnOpen();
  });
  OnTap(list, "BuyBtn", [this] {
    if (StoryProxy::Instance().AirTicketCount() < StoryProxy::Instance().ticketLimit) buy_->OnOpen();
    else MapFeedback::ToastMessage("max count");
  });
  // The guide button opens the collections at the travel set; help is not written yet.
  OnTap(list, "GuideBtn", [] {
    if (FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000029, -1))
      UIModule::Instance()
          .GetWindow("CollectorPanel")
          .SetPanelMode(PanelMode::Cover, true, true)
          .Open({std::any(kTravelSuitId)});
    else
      MapFeedback::ToastMessage("Not Available");
  });
  OnTap(list, "HelpBtn", [] { MapFeedback::ToastMessage("comming soon ~~~"); });
}

// Asks the server for the tickets and meanwhile draws from what StoryProxy holds. The answer does
// not touch the window itself: SyncTickets changes the count and starts the countdown, and the two
// callbacks set below bring that to the labels.
void TouristCenterUI::Open() {
  StoryProxy& s = StoryProxy::Instance();
  SendQuest<StoryGetTicketInfoReq>(
      [](const std::any& ack) {
        Vo::ModuleProfileInfo info;
        if (const auto* json = JsonOf(ack); json && engine::json::FromJson(*json, info)) StoryProxy::Instance().SyncTickets(info);
      },
      nullptr, AppData::USER_ID, ServerNow());
  // Open can run again without a Close in between; the flag keeps UpdateContent from being
  // registered twice.
  if (!listening_) {
    Messenger::AddListener(StoryEvent::UpdateStoryPanel, CallbackDelegate::Bind(this, &TouristCenterUI::UpdateContent));
    listening_ = true;
  }
  // The entry is keyed by this object, so a repeated Open overwrites it and Close can erase it
  // without touching other listeners.
  s.AirTicketChangeAction[this] = [this] { OnAirTicketChange(); };
  s.onRechargeTick = [this](int, const std::string& text) { Write(root_.get(), "TimeTxt", text); };
  FillRows();
  // The list opens at its first trip.
  if (engine::Object* scroll = At(root_.get(), "List/Scroll"))
    if (auto* sv = scroll->GetComponent<engine::ui::ScrollView>()) {
      // The rows have just been filled, so the old bounds are dropped before the position is
      // worked out from them.
      sv->InvalidateBounds();
      sv->ResetPosition();
    }
  OnAirTicketChange();
}

// Can run twice for one opening, from the close button and again from OnDestroy: the flag guards
// the listener, and erasing an absent key does nothing.
void TouristCenterUI::Close() {
  if (listening_)
    Messenger::RemoveListener(StoryEvent::UpdateStoryPanel, CallbackDelegate::Bind(this, &TouristCenterUI::UpdateContent));
  listening_ = false;
  StoryProxy::Instance().AirTicketChangeAction.erase(this);
  StoryProxy::Instance().onRechargeTick = nullptr;
}

// 3 tickets of 10 read "3/10" and fill the bar to 0.3. A limit of 0 gives an empty bar instead of
// a division by zero.
void TouristCenterUI::OnAirTicketChange() {
  StoryProxy& s = StoryProxy::Instance();
  Write(root_.get(), "CountInfoTxt", std::to_string(s.AirTicketCount()) + "/" + std::to_string(s.ticketLimit));
  if (engine::Object* slider = At(root_.get(), "TicketSlider"))
    if (auto* bar = slider->GetComponent<engine::ui::ProgressBar>())
      bar->Set(s.ticketLimit > 0 ? float(s.AirTicketCount()) / float(s.ticketLimit) : 0.0f, true);
  SetBuyBtnState();
}

// The buy button is normal below the limit and greyed (not pressable) at it.
void TouristCenterUI::SetBuyBtnState() {
  StoryProxy& s = StoryProxy::Instance();
  if (engine::Object* btn = At(root_.get(), "BuyBtn"))
    GameObjectExtends::SetButtonClickable(btn, s.AirTicketCount() < s.ticketLimit);
}

void TouristCenterUI::FillRows() {
  StoryProxy& s = StoryProxy::Instance();
  engine::Object* grid = At(root_.get(), "List/Scroll/Grid");
  if (!grid) return;
  // A row per trip row of the table, in table order, made from the row template the first time
  // and named after its trip; rows of trips the table no longer holds go.
  std::vector<engine::Object*> stale;
  // Starts as the full list of rows present. A row the table still names is taken out as it is
  // reached, and what remains at the end is destroyed.
  for (const auto& c : grid->children()) stale.push_back(c.get());
  int place = 0;
  if (s.StoryConfigList)
    for (const auto& row : *s.StoryConfigList) {
      const std::string name = std::to_string(row.storyId);
      // Rows are found again by their trip's name, so the tap handler is set once, when the row is
      // made. It captures the id by value because row is just a reference into the table.
      engine::Object* r = grid->Find(name);
      if (!r) {
        r = UIAssets::MakeNow(kRowTemplate, grid);
        if (!r) break;
        r->SetName(name);
        OnTap(r, "", [this, id = row.storyId] { OnMissionItemClick(id); });
      }
      std::erase(stale, r);
      // A row made later than the others would otherwise stand outside the table's order, so its
      // place is set on each fill.
      r->transform().SetSiblingIndex(place++);
      Write(r, "CityNameTxt", Txt(row.title));
      Picture(r, "MissionImg", row.resource);
      const StoryState state = s.GetStoryState(row.storyId);
      const Vo::Story* rec = s.GetStoryData(row.storyId);
      Active(r, "NewImg", state == StoryState::Available);
      Active(r, "LockImg", state == StoryState::Locked);
      // Marks a first run: the trip is underway and has not been completed before.
      Active(r, "FreeImg", state == StoryState::Underway && rec && rec->completeTimes == 0);
      Active(r, "BowknotImg", state == StoryState::Available);
      Active(r, "TimeIcon", state == StoryState::Underway || state == StoryState::Completed);
      // The row's background and progress plate by state; an expired row keeps its plate shown
      // or hidden as it was.
      switch (state) {
        case StoryState::Available:
          Picture(r, "InfoImg", "story_bg_new");
          Active(r, "ProgressImg", false);
          break;
        case StoryState::Locked:
          Picture(r, "InfoImg", "story_bg_underway");
          Active(r, "ProgressImg", false);
          break;
        case StoryState::Expired:
          Picture(r, "InfoImg", "story_bg_complete");
          Picture(r, "ProgressImg", "story_bg_complete2");
          break;
        case StoryState::Underway:
          Picture(r, "InfoImg", "story_bg_underway");
          Picture(r, "ProgressImg", "story_bg_underway2");
          Active(r, "ProgressImg", true);
          break;
        case StoryState::Completed:
          Picture(r, "InfoImg", "story_bg_complete");
          Picture(r, "ProgressImg", "story_bg_complete2");
          Active(r, "ProgressImg", true);
          break;
      }
      // Both texts start empty and are written in every state, which clears what a reused row
      // showed before. A locked trip, for example, ends up with neither progress nor time.
      std::string progress, left;
      if (state == StoryState::Expired) progress = Txt("travel_hint_overdue");
      if (state == StoryState::Underway && rec) {
        progress = StoryRules::ProgressText(int(row.randomTasks.size()), int(rec->missions.size()));
        // The two extra seconds match the timer below. With an end time of 1000 and a clock at 940
        // it runs 62 seconds and ends at 1002, when GetStoryState gives Expired. Ending exactly at
        // 1000 it would still find the trip underway, as the end time must lie before the present.
        left = TimeStringFormat::Format(int(rec->storyEndTime - ServerNow()) + 2, TimeStringFormat::Mode_Simple2);
      }
      if (state == StoryState::Completed) {
        progress = "100%";
        left = Txt("flowershop_sale_button");
      }
      Write(r, "ProgressTxt", progress);
      Write(r, "LeftTimeTxt", left);
      // An underway trip's row counts down every second; its end fills the rows again, which
      // then show the trip expired.
      const std::string timer = RowTimerName(row.storyId);
      // Stopped in every state, not just before a restart: a trip that has been completed since
      // the last fill would otherwise have its text overwritten by the old countdown.
      TimerWrap::Instance().DestroyTimer(timer);
      if (state == StoryState::Underway && rec) {
        // Close leaves the row timers running, so the callbacks ask for the row before they act: a
        // missing row means there is nothing left to draw or refill.
        engine::Ref<engine::Object> rowRef(r);
        TimerWrap::Instance().ListenToTimer(
            timer, TimerWrap::UpdateDelegate([rowRef](int, const std::string& text, const Values*) {
              if (engine::Object* o = rowRef.get()) Write(o, "LeftTimeTxt", text);
            }),
            TimerWrap::EndDelegate([this, rowRef](const Values*) {
              if (rowRef.get()) FillRows();
            }),
            std::max(0, int(rec->storyEndTime - ServerNow()) + 2), true, 1);
      }
    }
  // Removed before the grid is laid out, so that rows on their way out take up no place.
  for (engine::Object* r : stale) engine::DestroyImmediate(r);
  if (auto* g = grid->GetComponent<engine::ui::Grid>()) g->Reposition();
}

void TouristCenterUI::OnMissionItemClick(int storyId) {
  StoryProxy& s = StoryProxy::Instance();
  const auto* row = s.GetStoryConfig(storyId);
  if (!row) return;
  switch (s.GetStoryState(storyId)) {
    case StoryState::Available:
      s.CurrentStoryID = storyId;
      info_->OnOpen();
      break;
    case StoryState::Locked: {
      // A trip whose unlock level lies above GetMaxLevel() gets no message at all.
      if (row->unlockLv > UserDataManager::Instance().GetMaxLevel()) break;
      // The earlier trip is looked at before the level, so a player who lacks both is told about
      // the trip first. A preStory of -1 means there is none, and the level hint is then the one
      // shown.
      const Vo::Story* pre = s.GetStoryData(row->preStory);
      if (row->preStory != -1 && (!pre || pre->completeTimes <= 0)) {
        const auto* preRow = s.GetStoryConfig(row->preStory);
        MapFeedback::Toast("travel_hint_nextLimit", preRow ? Txt(preRow->title) : "");
      } else {
        MapFeedback::Toast("extensions_unlockLevel", std::to_string(row->unlockLv));
      }
      break;
    }
    case StoryState::Expired:
    case StoryState::Completed:
      // Set before ToTravel, because the info card and the quick buy both work on the current trip
      // and take no id.
      s.CurrentStoryID = storyId;
      ToTravel();
      break;
    case StoryState::Underway:
      s.CurrentStoryID = storyId;
      OpenCover(kDetail);
      break;
  }
}

// Leads to the info card either directly or after the purchase of one ticket. The ticket is not
// used up here; that happens when the server has accepted the go button's request.
void TouristCenterUI::ToTravel() {
  StoryProxy& s = StoryProxy::Instance();
  if (s.AirTicketCount() != 0) {
    info_->OnOpen();
    return;
  }
  // Without a ticket the trip again asks to buy one; its confirm is the quick buy.
  GlobalBubble* bubble = GlobalBubble::I.get();
  if (!bubble) {
    engine::Log::Info("StoryPanel: no dialog to offer a ticket");
    return;
  }
  DialogParam p;
  p.msg = engine::Format(Txt("travel_hint_ticketnoEnough") + "\n" + Txt("travel_buyTicket"), s.QuickBuyCost());
  p.hasTopRightCloseBtn = false;
  p.hasCancelBtn = true;
  p.canCloseWhenClickBlankArea = true;
  p.replaceConfirmTxtKey = "common_button_buy";
  p.onConfirm = [this] { BuyTicket(); };
  bubble->ShowDialog(p);
}

void TouristCenterUI::BuyTicket() {
  StoryProxy& s = StoryProxy::Instance();
  // Read once, so the balance check and the later charge use the same amount.
  const int price = s.TicketPrice();
  if (Diamonds() < price) {
    // The quick buy runs from a dialog's button: the store comes a few frames after it closed.
    Defer::Frames(3, [] { DataHooks::OpenDiamondStore(); });
    return;
  }
  // Mended: the diamonds are taken once the server accepts, not before.
  SendQuest<BuyPlaneTicketReq>(
      [this, price](const std::any&) {
        EntityParam param;
        EntityManager::Instance().ChangeDiamond(-price, param);
        // The offer is made at a count of 0, so one bought ticket makes 1. The count is set before
        // the card opens, whose go button tests it.
        StoryProxy::Instance().SetAirTicketCount(1);
        info_->OnOpen();
      },
      [](int code, const std::string& msg) { MapFeedback::ToastMessage(msg.empty() ? "error_" + std::to_string(code) : msg); },
      AppData::USER_ID, 1, ServerNow(), true);
}

// ---- StoryPanel ----

void StoryPanel::InitPanel() {
  UIBasePanel::InitPanel();
  storyInfoUI.Bind(object().Find("StoryInfoUI"));
  buyTicketUI.Bind(object().Find("BuyTicketUI"));
  specialRewardsUI.Bind(object().Find("SpecialRewardsUI"));
  touristCenterUI.Bind(object().Find("CenterAnchor"), &storyInfoUI, &buyTicketUI, &specialRewardsUI);
  // The travel centre's listeners are taken off before the window is closed.
  OnTap(&object(), "CenterAnchor/CloseBtn", [this] {
    touristCenterUI.Close();
    UIModule::Instance().CloseWindow(kStoryPanel);
  });
}

void StoryPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  Write(&object(), "CenterAnchor/Title", Txt("travel_title"));
  Write(&object(), "CenterAnchor/BuyBtn/Label", Txt("travel_buy"));
  Write(&object(), "BuyTicketUI/Card/BuyBtn/Label", Txt("travel_buy"));
  // Hidden directly and not through OnClose, which would refuse while a trip request has the card
  // locked.
  if (engine::Object* c = storyInfoUI.card()) c->SetActive(false);
  buyTicketUI.OnClose();
  specialRewardsUI.OnClose();
  Write(&object(), "CenterAnchor/RewardBtn/Label", Txt("story_rewards"));
  Write(&object(), "CenterAnchor/GuideBtn/Label", Txt("collect_title"));
  Write(&object(), "CenterAnchor/HelpBtn/Label", "?");
  touristCenterUI.Open();
}

void StoryPanel::onClose() {
  UIBasePanel::onClose();
  buyTicketUI.OnClose();
  specialRewardsUI.OnClose();
  storyInfoUI.OnClose();
}

void StoryPanel::OnDestroy() {
  // The messenger and StoryProxy hold callbacks into this window's parts. They are removed here so
  // that neither calls into a destroyed object.
  touristCenterUI.Close();
  UIBasePanel::OnDestroy();
}

// ---- StoryDetailPanel ----

void StoryDetailPanel::InitPanel() {
  UIBasePanel::InitPanel();
  // Every stop gets a handler, whatever its present state; OnStopTap works out at the tap whether
  // the stop is the current one.
  for (int i = 0; i < MISSION_COUNT; ++i) OnTap(&object(), "CenterAnchor/Path/Stop" + std::to_string(i), [this, i] { OnStopTap(i); });
  OnTap(&object(), "CenterAnchor/CloseBtn", [this] {
    if (canClose) UIModule::Instance().CloseWindow(kDetail);
  });
  // The page buttons just leave a request. Update carries it out step by step through the pager,
  // which clears it at the end of the way.
  OnTap(&object(), "CenterAnchor/RightBtn", [this] { pager.toRight = true; });
  OnTap(&object(), "CenterAnchor/LeftBtn", [this] { pager.toLeft = true; });
  // A drag let go settles on the nearer page.
  if (engine::Object* path = At(&object(), "CenterAnchor/Path"))
    if (auto* view = path->GetComponent<engine::ui::ScrollView>()) view->onDragFinished.Add([this] { pager.autoMove = true; });
  // Registered once for the window's life; it acts only while the window is open.
  engine::Ref<StoryDetailPanel> self(this);
  // The list is static and can outlive the window, so the handler holds a reference it can test
  // and not a plain pointer.
  UserLevelUpRewardUI::OnPop.push_back([self] {
    if (StoryDetailPanel* p = self.get(); p && p->listening_) Active(&p->object(), "CenterAnchor/Celebration", false);
  });
}

// Sets the flag and the button's collider together. The flag does more than guard the button:
// RefreshMissionItems reads it to see whether a celebration may start.
void StoryDetailPanel::SetCanClose(bool on) {
  canClose = on;
  if (engine::Object* b = At(&object(), "CenterAnchor/CloseBtn"))
    if (auto* c = b->GetComponent<engine::ui::BoxCollider>()) c->SetEnabled(on);
}

// Shows the banner at once and leaves two delayed steps behind: the shine effect after
// kShineAfter, and after kRewardAfter the hiding of the banner and the reward. Both hold a
// reference to the window, since it may be gone by then.
void StoryDetailPanel::Celebrate() {
  engine::Object* fx = At(&object(), "CenterAnchor/Celebration");
  if (fx) fx->SetActive(true);
  Write(fx, "Effect/Label", Txt("travel_txt_complete"));
  if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_CopySuccess);
  if (engine::Object* e = At(fx, "Effect"))
    if (auto* tween = e->GetComponent<engine::ui::TweenScale>()) {
      // Rewound first, because the tween may still stand at its end from an earlier celebration.
      tween->ResetToBeginning();
      tween->PlayForward();
    }
  engine::Ref<StoryDetailPanel> self(this);
  Defer::Seconds(kShineAfter, [self] {
    StoryDetailPanel* p = self.get();
    engine::Object* host = p ? At(&p->object(), "CenterAnchor/Celebration") : nullptr;
    // The banner may have been hidden in the meantime by a level-up window, and the effect is then
    // left out.
    if (host && host->activeInHierarchy())
      EFX::Instance()->Attach(FX::EF_wenzishanguangA01, &host->transform(), {-174, 0, 0}, 1, {0.6f, 0.6f, 0.6f});
  });
  Defer::Seconds(kRewardAfter, [self] {
    if (StoryDetailPanel* p = self.get()) {
      Active(&p->object(), "CenterAnchor/Celebration", false);
      // The reward does not depend on the banner still being visible. SendReward also unlocks the
      // close button, so it has to run for the window to be closable again.
      p->SendReward();
    }
  });
}

void StoryDetailPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  if (!listening_) {
    Messenger::AddListener(StoryEvent::RefreshMissionItem, CallbackDelegate::Bind(this, &StoryDetailPanel::Refresh));
    listening_ = true;
  }
  isTimeOut = false;
  // Has to come before RefreshMissionItems, which starts the celebration for a trip without
  // missions left just when closing is allowed.
  SetCanClose(true);
  Active(&object(), "CenterAnchor/Celebration", false);
  StoryProxy& s = StoryProxy::Instance();
  // Copied, so the redraws and the delayed reward stay with the trip the window was opened for,
  // even if the proxy's current trip changes.
  currentStoryID = s.CurrentStoryID;
  const auto* row = s.GetStoryConfig(currentStoryID);
  Write(&object(), "CenterAnchor/Title", row ? Txt(row->title) : "");
  if (const Vo::Story* rec = s.GetStoryData(currentStoryID)) {
    engine::Ref<StoryDetailPanel> self(this);
    TimerWrap::Instance().DestroyTimer(timerName);
    // Runs two seconds past the trip's end, as the travel centre's rows do. When it ends,
    // isTimeOut makes OnStopTap answer with a hint instead of opening the mission.
    TimerWrap::Instance().ListenToTimer(
        timerName, TimerWrap::UpdateDelegate([self](int, const std::string& text, const Values*) {
          if (StoryDetailPanel* p = self.get()) Write(&p->object(), "CenterAnchor/TimeTxt", text);
        }),
        TimerWrap::EndDelegate([self](const Values*) {
          if (StoryDetailPanel* p = self.get()) {
            Write(&p->object(), "CenterAnchor/TimeTxt", Txt("common_hint_timeover"));
            p->isTimeOut = true;
          }
        }),
        std::max(0, int(rec->storyEndTime - ServerNow()) + 2), true, 1);
    // The trip's final reward.
    auto it = rec->drop.find("0");
    int k = 0;
    if (it != rec->drop.end())
      for (const auto& [id, n] : it->second) FillCell(At(&object(), "CenterAnchor/Rewards/Cell" + std::to_string(k++)), id, n);
    // Goes on from the first cell that was not filled and stops at the first number that does not
    // exist.
    for (;; ++k) {
      engine::Object* cell = At(&object(), "CenterAnchor/Rewards/Cell" + std::to_string(k));
      if (!cell) break;
      cell->SetActive(false);
    }
  }
  RefreshMissionItems();
  // The path opens on its first page; a trip longer than a page can be paged and dragged.
  pager.Open(row ? int(row->randomTasks.size()) : 0);
  // 5 missions fit on one page and switch off scrolling, bar and buttons; 6 turn them on.
  pages_ = StoryRules::Pages(row ? int(row->randomTasks.size()) : 0);
  if (engine::Object* path = At(&object(), "CenterAnchor/Path"))
    if (auto* view = path->GetComponent<engine::ui::ScrollView>()) view->SetEnabled(pages_);
  Active(&object(), "CenterAnchor/PathBar", pages_);
  // Put back explicitly, because the view keeps the position it had when the window was last used.
  SetPage(0);
  ShowPageButtons();
}

void StoryDetailPanel::SetPage(float value) {
  // The view moves its content (its clip region stays in place) and then sets its bar: the bar
  // reaches the view only once the view has started.
  if (engine::Object* path = At(&object(), "CenterAnchor/Path"))
    if (auto* view = path->GetComponent<engine::ui::ScrollView>()) {
      view->SetDragAmount(value, 0, false);
      view->UpdateScrollbars();
    }
}

void StoryDetailPanel::ShowPageButtons() {
  Active(&object(), "CenterAnchor/RightBtn", pager.rightShown);
  Active(&object(), "CenterAnchor/LeftBtn", pager.leftShown);
}

void StoryDetailPanel::Update() {
  if (!listening_ || !pages_) return;
  // A drag moves the bar's value; the pager goes on from there.
  engine::Object* bar = At(&object(), "CenterAnchor/PathBar");
  auto* scroll = bar ? bar->GetComponent<engine::ui::ScrollBar>() : nullptr;
  // The value is taken from the bar each frame, so a drag by the player becomes the pager's
  // starting point and is not overwritten by an older value.
  if (scroll) pager.value = scroll->value();
  const float before = pager.value;
  pager.Frame();
  // The view is moved just when the pager changed something; writing the value back in every frame
  // would work against a drag.
  if (pager.value != before) SetPage(pager.value);
  // Covers a drag that reaches an end by itself: Frame switches the buttons just when its own step
  // arrives there.
  pager.SetButtons();
  ShowPageButtons();
}

// The path clips through a panel with a depth of its own, which does not follow the window's by
// itself. A base of 40 puts it at 42; a negative base leaves it where it was.
void StoryDetailPanel::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  // The path's own clipping panel draws above the window's background.
  if (baseDepth < 0) return;
  if (engine::Object* path = At(&object(), "CenterAnchor/Path"))
    if (auto* panel = path->GetComponent<engine::ui::Panel>()) panel->SetDepth(baseDepth + 2);
}

void StoryDetailPanel::onClose() {
  UIBasePanel::onClose();
  pager.toRight = pager.toLeft = false;
  // Tells the travel centre that trip records may have changed while this window was open.
  Messenger::Broadcast(StoryEvent::UpdateStoryPanel);
  TimerWrap::Instance().DestroyTimer(timerName);
  if (listening_) Messenger::RemoveListener(StoryEvent::RefreshMissionItem, CallbackDelegate::Bind(this, &StoryDetailPanel::Refresh));
  listening_ = false;
}

void StoryDetailPanel::RefreshMissionItems() {
  StoryProxy& s = StoryProxy::Instance();
  const Vo::Story* rec = s.GetStoryData(currentStoryID);
  const auto* row = s.GetStoryConfig(currentStoryID);
  if (!rec || !row) return;
  // The total comes from the table and the rest from the record; the stops and the progress follow
  // from these two numbers alone.
  const int total = int(row->randomTasks.size()), left = int(rec->missions.size());
  // The trip's own background; its path's pictures are named after its title.
  if (engine::Object* backgrounds = At(&object(), "CenterAnchor/Backgrounds"))
    for (const auto& bg : backgrounds->children()) bg->SetActive(bg->name() == row->title);
  for (int i = 0; i < MISSION_COUNT; ++i) {
    engine::Object* stop = At(&object(), "CenterAnchor/Path/Stop" + std::to_string(i));
    if (!stop) continue;
    StoryRules::Stop st = StoryRules::StopAt(i, total, left);
    stop->SetActive(st.kind != StoryRules::Stop::Hidden);
    Active(stop, "State1", st.kind == StoryRules::Stop::ToCome);
    Active(stop, "State2", st.kind == StoryRules::Stop::Current);
    Active(stop, "State3", st.kind == StoryRules::Stop::Done);
    Picture(stop, "State1/BG", row->title + "_iclose");
    Picture(stop, "State2", row->title + "_chapter");
    Picture(stop, "State2/BG", row->title + "_ichapter");
    Picture(stop, "State3/BG", row->title + "_icomplete");
    // The line to the next stop: coloured behind the player, grey ahead; none after the last.
    const bool last = i + 1 >= total;
    Active(stop, "LinePointColor", !last && st.kind == StoryRules::Stop::Done);
    Active(stop, "LinePointGray", !last && st.kind != StoryRules::Stop::Done);
    Write(stop, "NumTxt", std::to_string(i + 1));
  }
  // The talk text of the current mission: its dialogue on a first run.
  const auto missions = s.GetMissionList(currentStoryID);
  if (!missions.empty())
    if (const auto* task = TaskRow(missions.front().missionId)) {
      // The dialogue is used until the trip has been completed once, and "-1" marks a task without
      // one. With a completeTimes of 1 the plain text is shown.
      const std::string key = rec->completeTimes < 1 && task->dialogue != "-1" ? task->dialogue : task->text;
      Write(&object(), "CenterAnchor/TalkTxt", Txt(key));
    }
  // canClose also tells that no celebration is running. It is switched off first thing below, so a
  // further refresh during the celebration neither counts the completion again nor starts a second
  // reward.
  if (rec->missions.empty() && canClose) {
    // The last mission is done: a short celebration, then the final reward.
    SetCanClose(false);
    s.UpdateStoryCompleteTimes();
    Celebrate();
  }
}

// Fetches the current mission afresh from the server and opens its window from the answer. Stops
// that are done or still to come do not react.
void StoryDetailPanel::OnStopTap(int i) {
  StoryProxy& s = StoryProxy::Instance();
  const Vo::Story* rec = s.GetStoryData(currentStoryID);
  const auto* row = s.GetStoryConfig(currentStoryID);
  if (!rec || !row) return;
  if (StoryRules::StopAt(i, int(row->randomTasks.size()), int(rec->missions.size())).kind != StoryRules::Stop::Current)
    return;
  if (isTimeOut) {
    MapFeedback::Toast("travel_hint_overdue");
    return;
  }
  if (UIModule::Instance().IsOpen(kMission)) return;
  const auto ids = Positions(*rec);
  if (ids.empty()) return;
  // The lowest position is the mission to do now. It is stored before the request because the
  // mission window looks its record up by this id.
  s.CurrentMissionID = ids.front();
  // Made by hand, since SendQuest sends at once and the two flags have to be set before Do.
  auto req = MakeRequest<GetMissionVoReq>(AppData::USER_ID, s.CurrentMissionID, ServerNow());
  req->bImmediate = true;
  req->bNeedLoading = true;
  req->Do(
      [](const std::any& ack) {
        // Tested again in the answer, because another answer may have opened the window while this
        // one was under way.
        if (UIModule::Instance().IsOpen(kMission)) return;
        const auto* json = JsonOf(ack);
        auto vo = json ? Vo::MissionVoOf(*json) : std::nullopt;
        if (!vo) return;
        // Both stores get the record and the tracker is refreshed before the window opens, as the
        // window reads its counts once while opening.
        StoryProxy::Instance().UpdateMissionData(*vo);
        MissionProxy::Instance().AddMissionData(*vo);
        MissionConditionManager::RefreshConditionData(vo->missionId);
        OpenCover(kMission, 25);
      },
      [](int, const std::string& msg) { MapFeedback::ToastMessage("finish fail， " + msg); });
}

// Sends nothing to the server: it applies the trip's drop "0" to the client's data. The close
// button is freed even if there is no record or drop, since the celebration locked it.
void StoryDetailPanel::SendReward() {
  if (const Vo::Story* rec = StoryProxy::Instance().GetStoryData(currentStoryID)) {
    auto it = rec->drop.find("0");
    if (it != rec->drop.end()) Apply(it->second);
  }
  SetCanClose(true);
}

// ---- StoryMissionPanel ----

void StoryMissionPanel::ConditionItemUI::InitUI() {
  const int id = conditionID;
  if (const auto* row = ConfigManager::Instance()->Find<Bm_task_conditionConfig>(
          [id](const Bm_task_conditionConfig& r) { return r.conditionId == id; }))
    tcConfig = *row;
  engine::Object* o = slot.get();
  if (!o) return;
  o->SetActive(true);
  Picture(o, "Icon", "i" + tcConfig.icon);
  Write(o, "CountInfoTxt", std::to_string(conditionCount) + "/" + std::to_string(tcConfig.count));
  Write(o, "DescribeTxt", Utility::GetFormatConditionText(Txt(tcConfig.text), &tcConfig));
  Write(o, "BuyBtn/Txt", std::to_string(tcConfig.gemForSkipping));
  // A count above the target is complete too: 7 of 5 passes like 5 of 5.
  isComplete = conditionCount >= tcConfig.count;
  Write(o, "GoBtn/Label", Txt("story_mission_go"));
  // The go button needs an open condition, a guide id other than "-1" and a jump function that has
  // been set. The buy button below needs an open condition and a skip price other than -1, so both
  // can show at once.
  Active(o, "GoBtn", !isComplete && tcConfig.guideId != "-1" && StoryMissionPanel::jump);
  Active(o, "BuyBtn", !isComplete && tcConfig.gemForSkipping != -1);
  Active(o, "CompleteImg", isComplete);
}

void StoryMissionPanel::InitPanel() {
  UIBasePanel::InitPanel();
  OnTap(&object(), "CenterAnchor/CloseBtn", [this] {
    if (isCanClose) UIModule::Instance().CloseWindow(kMission);
  });
  OnTap(&object(), "CenterAnchor/FinishBtn", [this] { OnFinish(); });
  // Slots are numbered from 0 without gaps; the first missing number ends the loop. The handlers
  // hold the slot's index and not a condition, because the condition list is rebuilt at each
  // opening.
  for (std::size_t i = 0;; ++i) {
    engine::Object* slot = At(&object(), "CenterAnchor/Conditions/Cond" + std::to_string(i));
    if (!slot) break;
    OnTap(slot, "BuyBtn", [this, i] { OnSkip(i); });
    OnTap(slot, "GoBtn", [this, i] {
      if (i >= conditionItemUIList.size() || !jump) return;
      // A content of "0128920001" gives item 28920001, and one shorter than eight characters gives
      // 0.
      const auto& c = conditionItemUIList[i].tcConfig;
      // The item is the content's last eight digits; 99999999 (any) takes the first value.
      int item = c.content.size() >= 8 ? std::atoi(c.content.substr(c.content.size() - 8).c_str()) : 0;
      if (item == 99999999 && !c.values.empty()) item = c.values.front();
      jump(std::atoi(c.guideId.c_str()), item);
    });
  }
}

void StoryMissionPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const Vo::Mission* vo = StoryProxy::Instance().GetCurrentMissionData();
  // Emptied before the record is looked at, so that a window without a record does not keep the
  // previous mission's conditions.
  conditionItemUIList.clear();
  int slots = 0;
  while (At(&object(), "CenterAnchor/Conditions/Cond" + std::to_string(slots))) ++slots;
  if (vo) {
    const auto* task = TaskRow(vo->missionId);
    Write(&object(), "CenterAnchor/Title", task ? Txt(task->title) : "");
    // The conditions in the row's order, as many as there are slots (mended: more ran past them).
    std::vector<std::pair<int, int>> rows;
    if (task)
      for (int cid : task->conditionIds) {
        // A condition the record does not mention counts as not begun, with a progress of 0.
        auto it = vo->conditionsProgress.find(std::to_string(cid));
        rows.emplace_back(cid, it == vo->conditionsProgress.end() ? 0 : it->second);
      }
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (int(i) >= slots) {
        engine::Log::Info("StoryMissionPanel: condition " + std::to_string(rows[i].first) + " has no slot");
        continue;
      }
      ConditionItemUI row;
      row.slot = At(&object(), "CenterAnchor/Conditions/Cond" + std::to_string(i));
      row.conditionID = rows[i].first;
      row.conditionCount = rows[i].second;
      row.InitUI();
      // Conditions go in from slot 0 upwards without gaps, so an index into this list is also the
      // slot's number. OnSkip and the go handler depend on that.
      conditionItemUIList.push_back(row);
    }
    int k = 0;
    // At most wcCount rewards are drawn; further ones get no cell but are still granted by
    // OnFinish.
    for (const auto& [id, n] : vo->drop)
      if (k < wcCount) FillCell(At(&object(), "CenterAnchor/Rewards/Cell" + std::to_string(k++)), id, n);
    for (;; ++k) {
      engine::Object* cell = At(&object(), "CenterAnchor/Rewards/Cell" + std::to_string(k));
      if (!cell) break;
      cell->SetActive(false);
    }
  }
  // Hides the slots no condition has claimed, which is the whole row of them when there is no
  // record.
  for (int i = int(conditionItemUIList.size()); i < slots; ++i)
    Active(&object(), "CenterAnchor/Conditions/Cond" + std::to_string(i), false);
  Write(&object(), "CenterAnchor/FinishBtn/Label", Txt("story_mission_finish"));
  SetFinishBtnState();
  isCanClose = true;
}

// The event makes the detail window redraw. After OnFinish the trip's record has already moved on
// by then, so the redraw shows the next stop, or starts the celebration if none is left.
void StoryMissionPanel::onClose() {
  UIBasePanel::onClose();
  Messenger::Broadcast(StoryEvent::RefreshMissionItem);
}

// all_of is true for an empty list, so a mission without conditions shows the finish button at
// once.
void StoryMissionPanel::SetFinishBtnState() {
  bool all = std::all_of(conditionItemUIList.begin(), conditionItemUIList.end(), [](const auto& c) { return c.isComplete; });
  Active(&object(), "CenterAnchor/FinishBtn", all);
}

// Pays diamonds to complete one condition. The price is read before sending and captured, so the
// amount checked is the amount taken.
void StoryMissionPanel::OnSkip(std::size_t i) {
  if (i >= conditionItemUIList.size()) return;
  const ConditionItemUI& row = conditionItemUIList[i];
  const int price = row.tcConfig.gemForSkipping;
  if (price < 0) return;
  if (Diamonds() < price) {
    DataHooks::OpenDiamondStore();
    return;
  }
  // The window may be closed while the request is out. The charge and the stores are handled in
  // any case; just the drawing needs the window.
  engine::Ref<StoryMissionPanel> self(this);
  const int missionId = StoryProxy::Instance().CurrentMissionID;
  // Mended: the diamonds are taken once the server accepts the skip.
  SendQuest<SkipMissionConditionReq>(
      [self, i, price](const std::any& ack) {
        EntityParam param;
        EntityManager::Instance().ChangeDiamond(-price, param);
        if (const auto* json = JsonOf(ack))
          if (auto vo = Vo::MissionVoOf(*json)) {
            StoryProxy::Instance().UpdateMissionData(*vo);
            MissionProxy::Instance().AddMissionData(*vo);
            MissionConditionManager::RefreshConditionData(vo->missionId);
          }
        StoryMissionPanel* p = self.get();
        // The list may have been rebuilt since the tap, so the index is checked again before it is
        // used.
        if (!p || i >= p->conditionItemUIList.size()) return;
        ConditionItemUI& r = p->conditionItemUIList[i];
        r.isComplete = true;
        engine::Object* o = r.slot.get();
        Active(o, "GoBtn", false);
        Active(o, "BuyBtn", false);
        Active(o, "CompleteImg", true);
        // Shows the target as reached, such as "5/5", without reading the new count from the
        // answer.
        Write(o, "CountInfoTxt", std::to_string(r.tcConfig.count) + "/" + std::to_string(r.tcConfig.count));
        p->SetFinishBtnState();
      },
      [](int, const std::string& msg) { MapFeedback::ToastMessage("skip fail， " + msg); },
      At(row.slot.get(), "BuyBtn"), AppData::USER_ID, missionId, row.conditionID, ServerNow());
}

void StoryMissionPanel::OnFinish() {
  // The flag also marks a finish request on its way, so a second tap sends nothing.
  if (!isCanClose) return;
  const Vo::Mission* vo = StoryProxy::Instance().GetCurrentMissionData();
  if (!vo) return;
  // Copied, since an update can replace the record before the answer grants these rewards.
  const auto drop = vo->drop;
  // Rewards that would not fit: the check shows the depot-full tip and nothing is sent.
  if (!EntityManager::Instance().Checks(DropEntities(drop), EntityParam())) return;
  isCanClose = false;
  engine::Ref<StoryMissionPanel> self(this);
  StoryProxy& s = StoryProxy::Instance();
  SendQuest<FinishMissionReq>(
      [self, drop](const std::any& ack) {
        StoryProxy& story = StoryProxy::Instance();
        // The records in the answer are stored before the trip moves on, so the next mission's
        // data is there when the detail window redraws.
        if (const auto* json = JsonOf(ack); json && json->is_object() && json->contains("missionVoList"))
          for (const auto& [key, vo] : MissionProxy::ReadMissions((*json)["missionVoList"], "missionVoList"))
            story.UpdateMissionData(vo);
        if (Vo::Story* rec = story.GetCurrentStoryData()) {
          auto ids = Positions(*rec);
          // The finished mission leaves the tracker before its id drops out of the record. The
          // others then move up one place: "0": 11, "1": 12, "2": 13 becomes "0": 12, "1": 13. The
          // last mission leaves the map empty, which is the sign for the celebration.
          if (!ids.empty()) MissionConditionManager::RemoveConditionListener(ids.front());
          rec->missions.clear();
          for (std::size_t k = 1; k < ids.size(); ++k) rec->missions[std::to_string(k - 1)] = ids[k];
        }
        Apply(drop);
        // Reports the finished mission to conditions that count such missions, after its rewards
        // have been applied.
        MissionConditionManager::BroadcastCondition(MissionConditionType::FinishStoryCount, 2);
        if (StoryMissionPanel* p = self.get()) p->isCanClose = true;
        UIModule::Instance().CloseWindow(kMission);
      },
      [self](int, const std::string& msg) {
        // Unlocks the window after a failure, so the player can close it or tap finish again.
        if (StoryMissionPanel* p = self.get()) p->isCanClose = true;
        MapFeedback::ToastMessage("finish fail， " + msg);
      },
      At(&object(), "CenterAnchor/FinishBtn"), AppData::USER_ID, s.CurrentStoryID, s.CurrentMissionID, ServerNow());
}

void RegisterStoryWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // One name stands for the three: a second call finds it and returns before registering them
  // again.
  if (r.Find("StoryPanel")) return;
  r.Register<StoryPanel>("StoryPanel").Member("CloseListeners", &StoryPanel::CloseListeners);
  r.Register<StoryDetailPanel>("StoryDetailPanel").Member("CloseListeners", &StoryDetailPanel::CloseListeners);
  r.Register<StoryMissionPanel>("StoryMissionPanel").Member("CloseListeners", &StoryMissionPanel::CloseListeners);
}
