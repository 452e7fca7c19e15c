/*
 * Draws the two train sections of the station window from the order models and turns taps into
 * TrainOrderEvent broadcasts, whose listeners change the order data. A model comes in through
 * OnOpen, Fresh or UpdateCarbin; UpdateTrainInfo chooses the page for the train's state and
 * UpdateCarbinInfo fills the carriage and reward cells. Update then steps the visible page frame
 * by frame, its countdown or its position. The open tip is remembered as a board id and a carriage
 * id, and TipCarbin looks the carriage up again at each use, so a replaced model is not reached
 * through an old pointer.
 */
#include "src/orders/train/train_station_panel.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/core/format.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/sprite.h"
#include "src/buildings/gem_speedup_proxy.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/core/time_string_format.h"
#include "src/data/data_manager.h"
#include "src/data/entity_manager.h"
#include "src/data/item_proxy.h"
#include "src/map/map_feedback.h"
#include "src/orders/orders_map.h"
#include "src/orders/orders_windows.h"
#include "src/orders/train/train_ctrller.h"
#include "src/orders/train/train_order_proxy.h"
#include "src/ui/lists/ui_play_sound_x.h"
#include "src/ui/tips/item_info_go_tip_ui.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/panel_clicks.h"
#include "src/ui/window/panel_labels.h"
#include "src/ui/window/ui_module.h"

namespace {
std::int64_t StationNow() { return ServerTime::Instance().ServerSecond(); }
std::string StationText(const std::string& id) { return UIText::GetTextByConfigId(id); }
bool Visiting() { return DataManager::Mode() == GameMode::Other; }
const char* const kTip = "CenterAnchor/CarbinTip";
const char* const kHeadTip = "CenterAnchor/HeadTip";

// Null for an unknown item and for one without a definition; ShowCarbinTip then falls back to the
// entity's own text.
const Bellmeadow::Config::Module_item_defConfig* DefOf(int itemDefId) {
  const ItemInfo* info = ItemProxy::Instance().GetItemInfo(itemDefId);
  return info && info->itemDef ? &*info->itemDef : nullptr;
}

// The grey sprite goes with the button state, so a disabled button also looks disabled. A missing
// object or component is passed over.
void SetButtonOn(engine::Object* root, const std::string& path, bool on) {
  engine::Object* o = root->Find(path);
  if (!o) return;
  if (auto* b = o->GetComponent<engine::ui::Button>()) b->SetIsEnabled(on);
  if (auto* s = o->GetComponent<engine::ui::Sprite>()) s->SetGrey(!on);
}

// A button under a hidden parent counts as disabled too, so a late tap on a closed tip does
// nothing.
bool Enabled(engine::Object* root, const std::string& path) {
  engine::Object* o = root->Find(path);
  auto* b = o ? o->GetComponent<engine::ui::Button>() : nullptr;
  return b && b->isEnabled() && o->IsActiveInHierarchy();
}

std::string CellPath(const std::string& page, int k) { return page + "/children_" + std::to_string(k); }

// The returned reward of carriage k is entry k - 1 of the train's rewards.
const EntityData* ReturnedReward(const TrainOrderInfo& t, int carbinId) {
  // Carriage ids start at 1. With two rewards, ids 1 and 2 give entries 0 and 1, while 0 and 3
  // give null, as does a train without rewards.
  if (!t.allRewards || carbinId < 1 || carbinId > static_cast<int>(t.allRewards->size())) return nullptr;
  return &(*t.allRewards)[static_cast<std::size_t>(carbinId - 1)];
}
}  // namespace

void TrainStationPanel::InitPanel() {
  UIBasePanel::InitPanel();
  engine::Object* root = &object();
  SetLabelText(root, "CenterAnchor/Title", StationText("train_title"));
  OnClick(this, root->Find("CenterAnchor/CloseBtn"), [](TrainStationPanel*) { UIModule::Instance().CloseWindow("TrainStationPanel"); });
  SetLabelText(root, "CenterAnchor/CloseBtn/Label", StationText("common_button_close"));
  for (Section* s : {&normal, &luxury}) {
    const std::string p = s->path;
    SetLabelText(root, p + "/Name", StationText(s->board == 16020002 ? "train_normal_name" : "train_luxury_name"));
    SetLabelText(root, p + "/Preview/Label1", StationText("train_next"));
    SetLabelText(root, p + "/WaitingReward/Label", StationText("train_rewards"));
    SetLabelText(root, p + "/TrainOrder/Timer/Label", StationText("train_staytime"));
    // The click handlers outlive this loop, so they capture the board id by value and find the
    // section again through SectionOf.
    const int board = s->board;
    for (const char* page : {"/Preview/CustomButton", "/WaitingReward/CustomButton"})
      SetLabelText(root, p + page + "/Label", engine::Format(StationText("train_immediate")));
    // Both pages send the same event. The handler tells from the train's state whether the arrival
    // or the return trip is skipped, so the button need not say which. The model is fetched anew
    // for Fresh, since the event may have changed it.
    for (const char* page : {"/Preview/CustomButton", "/WaitingReward/CustomButton"})
      OnClick(this, root->Find(p + page), [board](TrainStationPanel* w) {
        Messenger::Broadcast(TrainOrderEvent::SkipTrainCoolDown, {TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(board, true)});
        w->Fresh({TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(board, true)});
      });
    for (int k = 1; k <= 3; ++k) {
      OnClick(this, root->Find(CellPath(p + "/TrainOrder", k) + "/Open/Sprite"),
              [board, k](TrainStationPanel* w) { w->ShowCarbinTip(w->SectionOf(board), k); });
      OnClick(this, root->Find(CellPath(p + "/TrainRewards", k) + "/CustomIcon"),
              [board, k](TrainStationPanel* w) { w->ClaimReward(w->SectionOf(board), k); });
    }
    if (engine::Object* head = root->Find(p + "/TrainOrder/TrainHead")) {
      // The press handler is set on the head object rather than through OnClick, so it holds a Ref
      // to the panel and asks it at each press instead of trusting a bare pointer.
      engine::Ref<TrainStationPanel> self(this);
      engine::ui::EventListener::Get(head)->onPress.Set([self, board](engine::Object*, bool down) {
        if (TrainStationPanel* w = self.get()) w->TrainHeadPress(w->SectionOf(board), down);
      });
    }
  }
  OnClick(this, root->Find(std::string(kTip) + "/right/FillButton"), [](TrainStationPanel* w) { w->FillMaterial(); });
  OnClick(this, root->Find(std::string(kTip) + "/right/AskFriend"), [](TrainStationPanel* w) { w->AskFriend(); });
  OnClick(this, root->Find(std::string(kTip) + "/left/go"), [](TrainStationPanel* w) {
    // The carriage is read before the tip is hidden: HideCarbinTip clears the ids TipCarbin works
    // from.
    if (TrainCarbinInfo* c = w->TipCarbin(); c && !c->costEntity.empty()) ItemInfoGoTipUI::Go(c->costEntity.front().itemDefId, false);
    w->HideCarbinTip();
  });
  // A tap on the tip itself closes it.
  OnClick(this, root->Find(std::string(kTip) + "/bg"), [](TrainStationPanel* w) { w->HideCarbinTip(); });
  SetLabelText(root, std::string(kTip) + "/right/FillButton/Label", StationText("train_load"));
  SetLabelText(root, std::string(kTip) + "/right/AskFriend/Label", StationText("train_ask_help"));
  SetLabelText(root, std::string(kTip) + "/left/go/Label", StationText("train_go_source"));
  SetLabelText(root, std::string(kHeadTip) + "/text", StationText("common_rewards_txt"));
  // These names are the window's entry points for callers that reach it through
  // UIModule::CallInterface; the order handler calls "Fresh" and "UpdateCarbin" by these very
  // strings.
  RegisterInterface("Fresh", [this](const Values& p) { Fresh(p); });
  RegisterInterface("UpdateCarbin", [this](const Values& p) { UpdateCarbin(p); });
  RegisterInterface("Refresh", [this](const Values&) {
    auto& proxy = TrainOrderProxy::Automatic();
    Fresh({proxy.GetTrainOrderInfoByBoardId(16020002, true)});
    Fresh({proxy.GetTrainOrderInfoByBoardId(16020003, true)});
  });
}

void TrainStationPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen({});
  auto& proxy = TrainOrderProxy::Automatic();
  // A parameter that is absent, null or of another type is replaced by the proxy's current model
  // for that board.
  auto arg = [&](std::size_t i, int board) {
    const auto* t = param.size() > i ? std::any_cast<TrainOrderPtr>(&param[i]) : nullptr;
    return t && *t ? *t : proxy.GetTrainOrderInfoByBoardId(board, true);
  };
  // This comes before the sections are filled: UpdateCarbinInfo shows the tip again for a
  // remembered carriage, which could be one from the last time the window was open.
  HideCarbinTip();
  SetPathActive(&object(), kHeadTip, false);
  UpdateTrainInfo(normal, arg(0, 16020002), true);
  UpdateTrainInfo(luxury, arg(1, 16020003), true);
  // The pictures start where the trains' window-animation objects stand.
  for (Section* s : {&normal, &luxury}) {
    s->trainAni = engine::Ref<engine::Object>(TrainCtrllerProxy::GetTrainAni(s->board));
    // These are the two pages FollowPicture moves later. Without an animation object they stay
    // where the template has them.
    for (const char* page : {"/TrainOrder", "/TrainRewards"})
      if (engine::Object* o = object().Find(s->path + page); o && s->trainAni.get())
        o->transform().SetLocalPosition(s->trainAni->transform().localPosition());
  }
  UpdateHelp();
  MapFeedback::Play(Sound::UI_ClickTrainOrder);
}

void TrainStationPanel::Fresh(const Values& param) {
  // A call without a usable model is ignored, which leaves the section as it was.
  const auto* t = param.empty() ? nullptr : std::any_cast<TrainOrderPtr>(&param[0]);
  if (!t || !*t) return;
  UpdateTrainInfo(SectionOf((*t)->boardId()), *t);
  UpdateHelp();
}

void TrainStationPanel::UpdateCarbin(const Values& param) {
  // The page is not chosen again here, so a model whose state has changed needs Fresh as well.
  // Null entries are skipped.
  for (const std::any& a : param)
    if (const auto* t = std::any_cast<TrainOrderPtr>(&a); t && *t) UpdateCarbinInfo(SectionOf((*t)->boardId()), *t);
  UpdateHelp();
}

void TrainStationPanel::UpdateTrainInfo(Section& s, const std::shared_ptr<TrainOrderInfo>& info, bool opening) {
  // The model is taken even when the page must wait for a moving train, so the countdown and the
  // carriage tip already work on the new one.
  s.trainInfo = info;
  // While the train drives in or out on the map the section keeps its page; a window opened
  // meanwhile would otherwise show every page of its template at once.
  if (!info || (info->IsMove && !opening)) return;
  engine::Object* root = &object();
  // "/TrainOrder" is not in this list because the loading flag sets it on or off just below.
  for (const char* page : {"/Tips", "/WaitingReward", "/TrainRewards", "/Preview"}) SetPathActive(root, s.path + page, false);
  const TrainState state = info->trainState();
  // RewardComplete shares the loading page: the emptied train still has to drive off, and this
  // page follows its picture.
  const bool loading = state == TrainState::ArrivingWaitingLoad || state == TrainState::ArrivingLoadComplete ||
                       state == TrainState::RewardComplete;
  SetPathActive(root, s.path + "/TrainOrder", loading);
  // The play-time second is never -1, so the next StepCountdown redraws its texts at once, even
  // within the second it last drew.
  s.oldRefreshTime = -1;
  switch (state) {
    case TrainState::UnLock: {
      SetPathActive(root, s.path + "/Tips", true);
      const int level = info->trainItemInfo && info->trainItemInfo->itemDef ? info->trainItemInfo->itemDef->unlockLv : 0;
      SetLabelText(root, s.path + "/Tips/Tips", engine::Format(StationText("extensions_unlockLevel"), std::to_string(level)));
      break;
    }
    case TrainState::Preview: {
      SetPathActive(root, s.path + "/Preview", true);
      const std::vector<EntityData> needs = info->needItems ? *info->needItems : std::vector<EntityData>{};
      // The page has three cells. With two needs, cells 1 and 2 show and cell 3 is hidden; a
      // fourth need would not be drawn.
      for (int k = 1; k <= 3; ++k) {
        const std::string cell = CellPath(s.path + "/Preview/Rewards", k);
        const bool has = k <= static_cast<int>(needs.size());
        SetPathActive(root, cell, has);
        if (!has) continue;
        const EntityData& need = needs[static_cast<std::size_t>(k - 1)];
        SetLabelText(root, cell + "/Label", EntitiesText({need}));
        // A slot with an item clicks with the default sound and shows the item's tip.
        if (engine::Object* label = root->Find(cell + "/Label")) {
          // The page is filled again at each Fresh, so the component is added just once; otherwise
          // they would pile up on the label.
          if (!label->GetComponent<UIPlaySoundX>()) label->AddComponent<UIPlaySoundX>();
          UITipHelper::Instance().SetItemTip(label, need.itemDefId);
        }
      }
      break;
    }
    case TrainState::ArrivingWaitingReward: SetPathActive(root, s.path + "/WaitingReward", true); break;
    case TrainState::Reward: SetPathActive(root, s.path + "/TrainRewards", true); break;
    // The loading states got their page above. A train in Leave shows no page until a later Fresh
    // brings another state.
    default: break;
  }
  UpdateCarbinInfo(s, info, opening);
  // Stepping right away puts the countdown text and the picture's position in place now, without
  // waiting for the next Update.
  StepSection(s);
}

void TrainStationPanel::UpdateCarbinInfo(Section& s, const std::shared_ptr<TrainOrderInfo>& info, bool opening) {
  // Unlike UpdateTrainInfo, this leaves the section's model alone when a moving train makes it
  // return early.
  if (!info || (info->IsMove && !opening)) return;
  s.trainInfo = info;
  // The animation object is fetched at each redraw, so one made after the window opened is picked
  // up.
  s.trainAni = engine::Ref<engine::Object>(TrainCtrllerProxy::GetTrainAni(s.board));
  FillLoadingCells(s);
  FillRewardCells(s);
  // An open tip of this train is redrawn with the new counts. ShowCarbinTip closes it if the
  // carriage has been loaded meanwhile.
  if (TipCarbin() && tipBoard_ == s.board) ShowCarbinTip(s, tipCarbin_);
}

void TrainStationPanel::FillLoadingCells(Section& s) {
  engine::Object* root = &object();
  const auto& t = s.trainInfo;
  for (int k = 1; k <= 3; ++k) {
    const std::string cell = CellPath(s.path + "/TrainOrder", k);
    // An order with fewer than three carriages leaves the remaining cells hidden.
    TrainCarbinInfo* c = t && t->data ? t->Carbin(k) : nullptr;
    SetPathActive(root, cell, c != nullptr);
    if (!c) continue;
    SetPathActive(root, cell + "/Complete", c->isCompleteByMe());
    // Loaded, but not by me: what is left must be a friend's load.
    const bool byFriend = c->isComplete() && !c->isCompleteByMe();
    SetPathActive(root, cell + "/CompleteByFriend", byFriend);
    if (byFriend) {
      // The loaded mark and the helper record are separate maps in the order, so the helper may be
      // absent; the cell then shows icon 0 and no name.
      const Vo::CarbinHelpInfo* helper = c->helpInfo();
      if (engine::Object* icon = root->Find(cell + "/CompleteByFriend/CustomIcon/Icon"))
        if (auto* sp = icon->GetComponent<engine::ui::Sprite>()) sp->SetSpriteName("player_icon_" + std::to_string(helper ? helper->headImage : 0));
      // A friend's name is shown as it is, never as markup.
      SetLabelRawText(root, cell + "/CompleteByFriend/CustomIcon/Name", helper ? helper->userName : "");
    }
    SetPathActive(root, cell + "/Open", !c->isComplete());
    SetPathActive(root, cell + "/Open/FriendSign", c->isAskedFriend());
    if (!c->costEntity.empty()) {
      // A cell has room for one item, so just the first cost entry is shown.
      const EntityData& need = c->costEntity.front();
      SetLabelText(root, cell + "/Open/CustomIcon/Name", EntityName(need));
      // The colour code turns green when the stock suffices: a need of 5 gives "[46ff00]X5[-]", or
      // "[ffffff]X5[-]" while goods are missing.
      SetLabelText(root, cell + "/Open/CustomIcon/Label",
                   std::string("[") + (need.bOk() ? "46ff00" : "ffffff") + "]X" + std::to_string(need.count()) + "[-]");
    } else {
      // The cells are reused from order to order, so the texts of the previous one have to be
      // cleared.
      SetLabelText(root, cell + "/Open/CustomIcon/Name", "");
      SetLabelText(root, cell + "/Open/CustomIcon/Label", "");
    }
  }
}

void TrainStationPanel::FillRewardCells(Section& s) {
  engine::Object* root = &object();
  const auto& t = s.trainInfo;
  for (int k = 1; k <= 3; ++k) {
    const std::string cell = CellPath(s.path + "/TrainRewards", k);
    TrainCarbinInfo* c = t && t->data ? t->Carbin(k) : nullptr;
    SetPathActive(root, cell, c != nullptr);
    if (!c) continue;
    // Null when the train has fewer rewards than carriages. The cell then gets an empty label and
    // takes no taps.
    const EntityData* back = ReturnedReward(*t, k);
    SetPathActive(root, cell + "/OK", c->isClaimedReward());
    SetLabelText(root, cell + "/CustomIcon/Label", back ? EntitiesText({*back}) : "");
    // The reward takes taps while the train stands and the reward waits.
    if (engine::Object* icon = root->Find(cell + "/CustomIcon"))
      if (auto* col = icon->GetComponent<engine::ui::BoxCollider>()) col->SetEnabled(!t->IsMove && !c->isClaimedReward() && back);
  }
}

void TrainStationPanel::Update() {
  StepSection(normal);
  StepSection(luxury);
}

void TrainStationPanel::StepSection(Section& s) {
  engine::Object* root = &object();
  // The page is found by what is active on screen, not by the train's state, since a section keeps
  // its old page while its train is moving.
  auto shown = [&](const char* page) {
    engine::Object* o = root->Find(s.path + page);
    return o && o->IsActiveInHierarchy();
  };
  if (shown("/Preview")) StepCountdown(s, "/Preview", true);
  else if (shown("/TrainOrder")) {
    // For example, leftTime 1000 at second 940 leaves 60. Without data the result is 0, which
    // gives an empty label just like a stay that has run out.
    const std::int64_t left = s.trainInfo && s.trainInfo->data ? s.trainInfo->data->leftTime - StationNow() : 0;
    SetLabelText(root, s.path + "/TrainOrder/Timer/Timer", left < 1 ? "" : TimeStringFormat::Format(static_cast<int>(left), 0));
    FollowPicture(s, "/TrainOrder");
  } else if (shown("/WaitingReward")) StepCountdown(s, "/WaitingReward", false);
  else if (shown("/TrainRewards")) FollowPicture(s, "/TrainRewards");
}

void TrainStationPanel::StepCountdown(Section& s, const std::string& page, bool preview) {
  engine::Object* root = &object();
  const bool own = !Visiting();
  // A visitor sees the countdown but no skip button. This is set each frame, ahead of the
  // once-a-second check.
  SetPathActive(root, s.path + page + "/CustomButton", own);
  // Texts and prices change at most once a second of play time.
  const int second = static_cast<int>(std::floor(engine::Time::time()));
  // With no data yet the second is not stored, so the texts are drawn in the first frame after the
  // data comes.
  if (second == s.oldRefreshTime || !s.trainInfo || !s.trainInfo->data) return;
  s.oldRefreshTime = second;
  const auto& d = *s.trainInfo->data;
  const std::int64_t remaining = (preview ? d.arriveTime : d.rewardBackTime) - StationNow();
  // At zero the page hides itself. StepSection then no longer finds it, and the section waits for
  // the Fresh that follows the train's arrival.
  if (remaining < 1) SetPathActive(root, s.path + page, false);
  SetLabelText(root, s.path + page + "/Timer", TimeStringFormat::Format(static_cast<int>(std::max<std::int64_t>(0, remaining)), 0));
  if (!own) return;
  const SpeedupConfigInfo* tiers = preview ? s.trainInfo->skipTrainArrive : s.trainInfo->skipTrainAward;
  // The price falls with the time left, as far as the tiers say so, and is therefore asked again
  // with each new second. Without tiers it is 0.
  const int price = tiers ? tiers->GetCost(remaining) : 0;
  SetLabelText(root, s.path + page + "/CustomButton/GemNum", std::to_string(std::max(0, price)));
}

void TrainStationPanel::FollowPicture(Section& s, const std::string& page) {
  engine::Object* p = object().Find(s.path + page);
  engine::Object* ani = s.trainAni.get();
  if (!p || !ani) return;
  const engine::Vec3 to = ani->transform().localPosition();
  // The page took over the object's position in the last step, so any difference means the picture
  // moved since then. Once it stands still, the next step finds both equal and stops the wheels
  // and the smoke.
  const bool moving = !(p->transform().localPosition() == to);
  if (moving) p->transform().SetLocalPosition(to);
  // The wheels turn and the smoke shows while the picture slides.
  SetPathActive(p, "chelun", true);
  if (engine::Object* w = p->Find("chelun"))
    if (auto* sp = w->GetComponent<engine::ui::Sprite>()) sp->SetSpriteName(moving ? "train_wheels_turning" : "train_wheels");
  SetPathActive(p, "Fire", moving);
}

void TrainStationPanel::UpdateHelp() {
  TrainStationCtrller* station = TrainStationCtrller::Current.get();
  if (!station) return;
  // A train counts while it stands for loading and its order waits for friends. The station has a
  // single marker, so one such train is enough.
  auto waits = [](const Section& s) {
    return s.trainInfo && s.trainInfo->data && s.trainInfo->isNeedAskFriendByTrain() &&
           s.trainInfo->trainState() == TrainState::ArrivingWaitingLoad;
  };
  station->SetHelp(waits(normal) || waits(luxury));
}

TrainCarbinInfo* TrainStationPanel::TipCarbin() const {
  // Board 0 means that no tip is open.
  if (!tipBoard_) return nullptr;
  // The local order pointer ends with this call, so the returned carriage is good only as long as
  // someone else holds the order. Callers use it at once and do not store it.
  auto t = TrainOrderProxy::Automatic().GetTrainOrderInfoByBoardId(tipBoard_, false);
  return t ? t->Carbin(tipCarbin_) : nullptr;
}

void TrainStationPanel::ShowCarbinTip(Section& s, int carbinId) {
  engine::Object* root = &object();
  TrainCarbinInfo* c = s.trainInfo ? s.trainInfo->Carbin(carbinId) : nullptr;
  // This also serves redraws from UpdateCarbinInfo, so a carriage that was loaded or has vanished
  // closes its own tip.
  if (!c || c->isComplete() || c->costEntity.empty()) return HideCarbinTip();
  // A visitor opens only the carriages the owner asked help for; a gone train opens none.
  if ((Visiting() && !c->isAskedFriend()) || s.trainInfo->trainState() == TrainState::Leave) return;
  // The sound belongs to opening another carriage; a redraw of the same tip stays silent.
  if (tipBoard_ != s.board || tipCarbin_ != carbinId) MapFeedback::Play(Sound::UI_ClickCompartment);
  tipBoard_ = s.board;
  tipCarbin_ = carbinId;
  SetPathActive(root, kTip, true);
  const std::string tip = kTip;
  const EntityData& need = c->costEntity.front();
  // Instance is the player's own set of trains, whereas Automatic follows the town on screen. In a
  // visit the two differ, and the visitor's own train decides here.
  auto own = TrainOrderProxy::Instance().GetTrainOrderInfoByBoardId(s.board, true);
  // In the own town the button works even when goods are missing, because FillMaterial then offers
  // to buy them. A visitor needs the full amount and an unlocked train: with 4 of 5 in stock the
  // owner can press, the visitor cannot.
  const bool canLoad = !c->isComplete() && (!Visiting() || (need.currCount() >= need.count() && own && own->trainState() != TrainState::UnLock));
  SetButtonOn(root, tip + "/right/FillButton", canLoad);
  const bool canAsk = !s.trainInfo->isSetAskedFriendByTrain() && !Visiting();
  SetPathActive(root, tip + "/right/AskFriend", canAsk);
  SetButtonOn(root, tip + "/right/AskFriend", canAsk);
  const std::string held = std::to_string(need.currCount());
  // Holding 3 of 5 gives "[ff0000]3[-][000000]/5[-]"; only the held number turns red.
  SetLabelText(root, tip + "/right/CustomIcon/Label",
               std::string("[") + (need.bOk() ? "000000" : "ff0000") + "]" + held + "[-][000000]/" + std::to_string(need.count()) + "[-]");
  const auto* def = DefOf(need.itemDefId);
  SetLabelText(root, tip + "/lb_name", def ? StationText(def->name) : EntitiesText({need}));
  SetLabelText(root, tip + "/left/lb_desc", def ? StationText(def->description) : "");
  // The building that makes the item; an item nothing makes here shows no source.
  if (engine::Object* src = root->Find(tip + "/left/source_icon")) {
    const std::string source = ItemInfoGoTipUI::GetSourceIcon(need.itemDefId);
    src->SetActive(!source.empty());
    if (auto* sp = src->GetComponent<engine::ui::Sprite>()) sp->SetSpriteName(source);
  }
  SetPathActive(root, tip + "/left/go", !Visiting());
}

void TrainStationPanel::HideCarbinTip() {
  // With the ids at 0, TipCarbin gives null and later redraws do not bring the tip back.
  tipBoard_ = tipCarbin_ = 0;
  SetPathActive(&object(), kTip, false);
}

void TrainStationPanel::FillMaterial() {
  TrainCarbinInfo* c = TipCarbin();
  engine::Object* root = &object();
  // The button is asked for its state again, so a second tap after it was switched off sends
  // nothing.
  if (c && Enabled(root, std::string(kTip) + "/right/FillButton") && c->orderInfo &&
      c->orderInfo->trainState() != TrainState::Leave) {
    if (c->isOk()) {
      SetButtonOn(root, std::string(kTip) + "/right/FillButton", false);
      SetButtonOn(root, std::string(kTip) + "/right/AskFriend", false);
      // The handler reads the carriage from the first value and the bought mark from the third; 0
      // says the goods came from the stock.
      Messenger::Broadcast(TrainOrderEvent::FullFillOneBox, {c, false, 0});
    } else {
      Messenger::Broadcast(TrainOrderEvent::BuyBoxMaterial, {c});
    }
  }
  // The tip closes whatever happened above, also when the press was not accepted.
  HideCarbinTip();
}

void TrainStationPanel::AskFriend() {
  TrainCarbinInfo* c = TipCarbin();
  if (!c || !c->orderInfo || c->orderInfo->isNeedAskFriendByTrain()) return;
  if (c->orderInfo->trainState() == TrainState::Leave) return HideCarbinTip();
  if (!Enabled(&object(), std::string(kTip) + "/right/AskFriend")) return;
  MapFeedback::Play(Sound::Sound_Button_ClickDefault);
  // The button goes off before the event is sent, so a double tap asks just once.
  SetButtonOn(&object(), std::string(kTip) + "/right/AskFriend", false);
  Messenger::Broadcast(TrainOrderEvent::AskFriendHelp, {c});
}

void TrainStationPanel::ClaimReward(Section& s, int carbinId) {
  if (Visiting() || !s.trainInfo) return;
  TrainCarbinInfo* c = s.trainInfo->Carbin(carbinId);
  const EntityData* back = c ? ReturnedReward(*s.trainInfo, carbinId) : nullptr;
  if (!back || c->isClaimedReward() || s.trainInfo->IsMove) return;
  // Room in the depot is checked before anything is marked. When it is full, only the hint is sent
  // and the reward stays claimable.
  EntityParam check;
  check.WithoutAnim();
  if (!EntityManager::Instance().Check(*back, check)) {
    Messenger::Broadcast("DepotEvent::ShowDepotFullTip", {back->itemDefId});
    return;
  }
  // The mark appears with the tap; the handler's refresh then redraws the cell from the order.
  SetPathActive(&object(), CellPath(s.path + "/TrainRewards", carbinId) + "/OK", true);
  Messenger::Broadcast(TrainOrderEvent::ClaimTrainReward, {c});
}

void TrainStationPanel::TrainHeadPress(Section& s, bool pressed) {
  engine::Object* root = &object();
  // Releasing the press hides the tip again, and so does a section without a model.
  SetPathActive(root, kHeadTip, pressed && s.trainInfo);
  if (!pressed || !s.trainInfo) return;
  const std::vector<EntityData> all = s.trainInfo->allRewards ? *s.trainInfo->allRewards : std::vector<EntityData>{};
  for (int k = 1; k <= 3; ++k) {
    const std::string cell = CellPath(std::string(kHeadTip) + "/items", k);
    const bool has = k <= static_cast<int>(all.size());
    SetPathActive(root, cell, has);
    if (has) SetLabelText(root, cell + "/Label", EntitiesText({all[static_cast<std::size_t>(k - 1)]}));
  }
  // The background grows by 0.2 per reward, so three rewards give a width scale of 0.6.
  if (engine::Object* bg = root->Find(std::string(kHeadTip) + "/bg"))
    bg->transform().SetLocalScale({static_cast<float>(all.size()) * 0.2f, 1, 1});
  // Beside the locomotive, 100 units above it.
  if (engine::Object* head = root->Find(s.path + "/TrainOrder/TrainHead"))
    if (engine::Object* tip = root->Find(kHeadTip)) {
      // Head and tip hang under different parents, so the place is copied in world coordinates.
      // The 100 units are added afterwards in the tip's local space and so follow the window's
      // scale.
      engine::Vec3 at = head->transform().position();
      tip->transform().SetPosition(at);
      const engine::Vec3 local = tip->transform().localPosition();
      tip->transform().SetLocalPosition({local.x, local.y + 100, local.z});
    }
}
