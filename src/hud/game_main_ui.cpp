/*
 * Runs the main screen's buttons: which are shown, where their red dots stand and what a tap does.
 * InitPanel builds the corner groups and OnEnable subscribes to data and messages. OnOpen then
 * lays the screen out either for a visit, with little more than the way back, or for the player's
 * own town. Later level, guild and item changes come in through the delegates made in the
 * constructor and refresh only what they touch. Answers from other features come through
 * MainScreenHooks, where an unset hook has a default. Widgets are found by object name at each
 * use.
 */
#include "src/hud/game_main_ui.h"

#include <map>

#include "engine/assets/component_registry.h"
#include "engine/core/format.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/tweens.h"
#include "src/config/rizora_ziz.h"
#include "src/data/data_manager.h"
#include "src/data/item_ids.h"
#include "src/buildings/hint_manager.h"
#include "engine/world/touch_camera.h"
#include "src/map/map_ctrller.h"
#include "src/map/map_focus.h"
#include "src/hud/user_depot_info_main_ui.h"
#include "src/hud/user_info_main_ui.h"
#include "src/hud/visit_bars.h"
#include "src/ui/fx/efx.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/hud/screen_point.h"
#include "src/ui/window/open_panel_manager.h"
#include "src/ui/window/ui_module.h"

namespace {

constexpr int kMainOrderBoard = 16020001;

// An unset hook counts as "no", so callers need no null check of their own.
bool Ask(const std::function<bool()>& f) { return f && f(); }

// Dropped silently while no bubble exists. The void result lets a click handler write "return
// Toast(...)" as its refusal.
void Toast(const char* textId) {
  if (GlobalBubble::I) GlobalBubble::I->ShowMessage(UIText::GetTextByConfigId(textId));
}

// Asks the Automatic() proxy. The friends button is the exception and asks Instance(), both when
// shown and when tapped.
bool Unlocked(FeatureCategory c) { return FeatureProxy::Automatic().IsAvailable(c); }

// Level 0 stands for a user that is not loaded yet.
int ShownLevel() {
  const UserDataManager& u = UserDataManager::Automatic();
  return u.user ? u.user->level : 0;
}

void OpenPopUp(const char* name, bool mask, const Values& args = {}) {
  UIModule::Instance().GetWindow(name).SetPanelMode(PanelMode::PopUp, mask, true).Open(args);
}

}  // namespace

// Built once on first use, so the returned reference stays valid for later calls.
const std::string& GameMainUI::CharacterSet() {
  static const std::string set = std::string("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") +
                                 "!@#$%^&*()-_+=~`[]{}|\\:;\"'<>,.?/ ";
  return set;
}

// The comparison is strict: with an offset of 10 the button first shows at level 11.
bool GameMainUI::OrderButtonShown(int level, bool featureUnlocked, std::int32_t offset) {
  // A missing type define reads as the smallest integer: then only the feature counts.
  return featureUnlocked && level > offset;
}

// The delegates are made once and kept, because removing a listener needs the same delegate that
// was added.
GameMainUI::GameMainUI() {
  refresh_ = CallbackDelegate::Bind(this, &GameMainUI::OnRefreshBtns);
  factory_ = CallbackDelegate::Bind(this, &GameMainUI::OnFactoryActive);
  chat_ = CallbackDelegate::Bind(this, &GameMainUI::OnChatBubble);
  guild_ = CallbackDelegate::Bind(this, &GameMainUI::OnGuildChanged);
  mapClick_ = CallbackDelegate::Bind(this, &GameMainUI::OnMapClick);
  ownItem_ = Delegate<const UserItemChangedData&>::Bind(this, &GameMainUI::OnOwnItem);
  shownItem_ = Delegate<const UserItemChangedData&>::Bind(this, &GameMainUI::OnShownItem);
  level_ = Delegate<const UserLevelChangedData&>::Bind(this, &GameMainUI::OnLevel);
}

// The delegates hold a plain pointer to this window, so none may stay registered after it.
// OnDisable leaves the factory, chat and map click listeners in place, and they end here. The
// loops try each delegate on each event instead of tracking which pair was added.
GameMainUI::~GameMainUI() {
  for (const std::string& e : {GameMainUIEvent::RefreshBtnsVisible, GameMainUIEvent::SetThingFactoryUIActive,
                               std::string("MsgBOardEvent::ChatBubbleState"), std::string("cocevent_joincoc"),
                               std::string("cocevent_quitcoc"), std::string("MapEvent::MAP_CLICK")})
    for (const CallbackDelegate* d : {&refresh_, &factory_, &chat_, &guild_, &mapClick_})
      if (Messenger::HasEvent(e)) Messenger::RemoveListener(e, *d);
  // Both users' data are cleared rather than asking Automatic() again, whose answer may have
  // changed since the callbacks were added.
  for (UserDataManager* u : {&UserDataManager::Instance(), &UserDataManager::Neighbor()}) {
    u->OnItemChangedCallback.Remove(ownItem_);
    u->OnItemChangedCallback.Remove(shownItem_);
    u->OnUserLevelChangedCallback.Remove(level_);
  }
}

void GameMainUI::Awake() {
  // Lets the static EndTextEditing reach the window without being handed one.
  self = engine::Ref<GameMainUI>(this);
  if (engine::Object* gm = Named("SetttingBtn")) gm->SetActive(RizoraZiz::ParameterizeBool("GmEnable"));
  // The build shop's hint manager switches the build button's dot itself when it clears an
  // item's new mark.
  engine::Ref<GameMainUI> ref(this);
  // The callback is stored in a singleton, so it holds a Ref and does nothing once the window is
  // gone.
  HintManager::Instance().EntranceHint = [ref](bool shown) {
    if (GameMainUI* w = ref.get()) w->Show("HintIcon", shown);
  };
  // Reward requests start out allowed. This writes through TrackFlag, so it also sets a flag
  // supplied by the hook.
  set_canTrackRewardRequest(true);
}

// Searches the window's tree for the first object of that name, leaving out the window itself, and
// returns null if there is none. Nothing is cached: widgets added later are found, but each call
// walks the tree again. Names must be unique, or the first match hides the others. An aliased
// field is looked up only under its alias.
engine::Object* GameMainUI::Named(const std::string& field) const {
  // The order, train and mail buttons are the bottom-right group's, found there by these names.
  static const std::map<std::string, std::string> kAliases = {
      {"BtnOrder", "OrderButton"}, {"BtnTrain", "TrainButton"}, {"m_BtnMail", "MailButton"}};
  auto alias = kAliases.find(field);
  const std::string& name = alias == kAliases.end() ? field : alias->second;
  engine::Object* found = nullptr;
  object().Walk([&](engine::Object& o) {
    if (found) return false;
    if (&o != &object() && o.name() == name) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

// A missing widget is ignored, so a renamed object in the prefab shows no error here; its button
// just stops reacting to the rules.
void GameMainUI::Show(const char* name, bool on) {
  if (engine::Object* o = Named(name)) o->SetActive(on);
}

void GameMainUI::Bind(const char* name, void (GameMainUI::*click)()) {
  engine::Object* o = Named(name);
  if (!o) return;
  engine::Ref<GameMainUI> ref(this);
  // Set replaces the previous handler, so binding again at each opening does not make one tap fire
  // twice.
  engine::ui::EventListener::Get(o)->onClick.Set([ref, click](engine::Object*) {
    if (GameMainUI* w = ref.get()) (w->*click)();
  });
}

void GameMainUI::RepositionGrid(const char* name) {
  if (engine::Object* o = Named(name))
    if (auto* g = o->GetComponent<engine::ui::Grid>()) g->Reposition();
}

// Sets up what lasts for the window's life. The two corner groups made here are used by OnOpen and
// OnFactoryActive, which both check that they exist.
void GameMainUI::InitPanel() {
  UIBasePanel::InitPanel();
  Messenger::AddListener("MapEvent::MAP_CLICK", mapClick_);
  BottomRightUI = std::make_unique<MainBottomRightUI>(Named("BottomRightAnchor"));
  TopRightUI = std::make_unique<MainTopRightUI>(Named("TopRightAnchor"), Named("ActivityButton"));
  // The set contains square brackets, which label text also uses for colour codes such as "[-]",
  // so it goes in as raw text.
  if (engine::Object* label = Named("TextLabel"))
    if (auto* l = label->GetComponent<engine::ui::Label>()) l->SetRawText(CharacterSet());
  // The named entries let other code reach these methods with a plain value list, so each method
  // must check or ignore its arguments itself.
  RegisterInterface("RefreshHint", [this](const Values& a) { RefreshHint(a); });
  RegisterInterface("RefreshCocMissionTracker", [this](const Values& a) { RefreshCocMissionTracker(a); });
  RegisterInterface("DisplayLevelGiftPackInfo", [this](const Values& a) { DisplayLevelGiftPackInfo(a); });
}

// Own and shown data may be the same object. The two item delegates are separate, so removing one
// leaves the other registered. Removing before adding keeps a repeated enable from doubling them.
void GameMainUI::OnEnable() {
  UserDataManager& own = UserDataManager::Instance();
  UserDataManager& shown = UserDataManager::Automatic();
  own.OnItemChangedCallback.Remove(ownItem_);
  own.OnItemChangedCallback.Add(ownItem_);
  shown.OnItemChangedCallback.Remove(shownItem_);
  shown.OnItemChangedCallback.Add(shownItem_);
  // Needs no removal first, since OnDisable takes it off again.
  Messenger::AddListener(GameMainUIEvent::RefreshBtnsVisible, refresh_);
  // These two stay registered while the window is disabled: removed first so they are never doubled.
  for (const std::string& e : {GameMainUIEvent::SetThingFactoryUIActive, std::string("MsgBOardEvent::ChatBubbleState")}) {
    const CallbackDelegate& d = e == GameMainUIEvent::SetThingFactoryUIActive ? factory_ : chat_;
    if (Messenger::HasEvent(e)) Messenger::RemoveListener(e, d);
    Messenger::AddListener(e, d);
  }
}

// Ends the item, level, guild and refresh subscriptions. The level and guild ones are added in
// OnOpen, not in OnEnable, so enabling alone does not bring them back.
void GameMainUI::OnDisable() {
  for (UserDataManager* u : {&UserDataManager::Instance(), &UserDataManager::Neighbor()}) {
    u->OnItemChangedCallback.Remove(ownItem_);
    u->OnItemChangedCallback.Remove(shownItem_);
    u->OnUserLevelChangedCallback.Remove(level_);
  }
  for (const char* e : {"cocevent_joincoc", "cocevent_quitcoc"})
    if (Messenger::HasEvent(e)) Messenger::RemoveListener(e, guild_);
  if (Messenger::HasEvent(GameMainUIEvent::RefreshBtnsVisible))
    Messenger::RemoveListener(GameMainUIEvent::RefreshBtnsVisible, refresh_);
}

// Brings the whole screen in line with the current game mode. Both branches set the buttons they
// care about explicitly, because the same window is opened again after a visit and still carries
// the other mode's state. Each branch broadcasts the load message only after its buttons are set.
void GameMainUI::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  // Multi-touch is switched on again here in case it was left off.
  if (MapCtrller::I)
    if (auto* touch = MapCtrller::I->touch(); touch && !touch->multiTouch()) touch->SetMultiTouch(true);
  const GameMode mode = DataManager::Mode();
  engine::Object* topObject = Named("Top");
  if (topObject)
    if (auto* top = topObject->GetComponent<MainTopUI>()) top->Set(mode);
  if (engine::Object* b = Named("Bottom"))
    if (auto* bottom = b->GetComponent<MainBottomUI>()) bottom->Set(mode, UserDataManager::Instance().personalInfo);
  if (BottomRightUI) BottomRightUI->Set(mode);
  if (TopRightUI) TopRightUI->Set(mode);
  Show("MsgBoardBtnHint", false);
  // On a visit the home buttons go away and only the back button is bound anew.
  if (mode == GameMode::Other) {
    for (const char* n : {"PlayerIconBtn", "entranceBtn", "BtnOrder", "BtnTrain", "MsgBoardBtn", "MsgCollectorBtn",
                          "HandbookBtn", "ActivityBtn", "PartyBtn", "btnFB", "BtnMigration"})
      Show(n, false);
    if (topObject) topObject->SetActive(false);
    Show("backBtn", true);
    Bind("backBtn", &GameMainUI::OnBack);
    Messenger::Broadcast("GameEnterEvent_GameMainUILoadSuccess");
  } else {
    if (BottomRightUI) BottomRightUI->UpdateMailRed();
    if (topObject) topObject->SetActive(true);
    Show("PlayerIconBtn", true);
    Bind("PlayerIconBtn", &GameMainUI::OnPlayerIcon);
    Show("backBtn", false);
    // Hidden at each opening until DisplayLevelGiftPackInfo is called with true.
    Show("ActivityBtn", false);
    Bind("entranceBtn", &GameMainUI::OnEntrance);
    CheckBtnsVisible();
    UserDataManager& shown = UserDataManager::Automatic();
    // Removed first, so opening again does not run the level step twice for one change.
    shown.OnUserLevelChangedCallback.Remove(level_);
    shown.OnUserLevelChangedCallback.Add(level_);
    // Other components hear the guild events too (the gift house, the big-order board): only this window's own
    // subscription is replaced, so it is never doubled and never left out.
    for (const char* e : {"cocevent_joincoc", "cocevent_quitcoc"}) {
      if (Messenger::HasEvent(e)) Messenger::RemoveListener(e, guild_);
      Messenger::AddListener(e, guild_);
    }
    Bind("BtnFriends", &GameMainUI::OnFriends);
    Bind("BtnOrder", &GameMainUI::OnOrder);
    Bind("BtnTrain", &GameMainUI::OnTrain);
    Bind("BtnMessage", &GameMainUI::OnMessage);
    Bind("MsgCollectorBtn", &GameMainUI::OnCollector);
    Bind("HandbookBtn", &GameMainUI::OnHandbook);
    Bind("PartyBtn", &GameMainUI::OnParty);
    Bind("MsgBoardBtn", &GameMainUI::OnMsgBoard);
    Bind("BtnMigration", &GameMainUI::OnMigration);
    Bind("ActivityBtn", &GameMainUI::OnLevelGiftPack);
    // These two handlers use nothing of the window, so they skip Bind and its Ref.
    if (engine::Object* gm = Named("SetttingBtn"))
      engine::ui::EventListener::Get(gm)->onClick.Set([](engine::Object*) { UIModule::Instance().GetWindow("RUVU").Open(); });
    if (engine::Object* fb = Named("btnFB"))
      engine::ui::EventListener::Get(fb)->onClick.Set(
          [](engine::Object*) { UIModule::Instance().GetWindow("FacebookBindingPanel").Open(); });
    LevelStep();
    Show("entranceBtn", true);
    Messenger::Broadcast("GameEnterEvent_GameMainUILoadSuccess");
  }
  // The friends button's row is laid out last, after either branch has shown or hidden its
  // neighbours.
  if (engine::Object* friends = Named("BtnFriends"))
    if (engine::Transform* parent = friends->transform().parent())
      if (auto* g = parent->object().GetComponent<engine::ui::Grid>()) g->Reposition();
}

// The items' hints are updated before RefreshHint, which may read the hint manager's answer for
// the entrance dot.
void GameMainUI::LevelStep() {
  CheckBtnsVisible();
  HintManager::Instance().AutoUpdateItemsHint();
  RefreshHint();
}

void GameMainUI::OnLevel(const UserLevelChangedData&) { LevelStep(); }

// Decides the visibility of the feature buttons from unlocks, guild membership and hooks. The grid
// is laid out after the changes so hidden buttons leave no stale positions. It is safe to call
// repeatedly, as it only sets states and binds nothing.
void GameMainUI::CheckBtnsVisible() {
  const MainScreenHooks& h = MainScreenHooks::Get();
  const int ownLevel = UserDataManager::Instance().user ? UserDataManager::Instance().user->level : 0;
  // -1 means no guild, and an unset hook reads the same way.
  const int guild = h.guildId ? h.guildId() : -1;
  Show("MsgBoardBtn", Unlocked(FeatureCategory::SYS_ID_17000035) && guild != -1);
  // The chat dot starts off and waits for the next chat bubble message.
  Show("MsgBoardBtnHint", false);
  RepositionGrid("m_GridBottomRightBtns");
  Show("MsgCollectorBtn", Unlocked(FeatureCategory::SYS_ID_17000029));
  Show("MsgCollectorBtnHint", Ask(h.collectorHint));
  RepositionGrid("m_GridBottomRightBtns");
  Show("BtnFriends", FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000033));
  RepositionGrid("m_GridBottomRightBtns");
  Show("m_BtnMail", Unlocked(FeatureCategory::SYS_ID_17000034));
  RepositionGrid("m_GridBottomRightBtns");
  // The level is the player's own, while the unlock comes from the Automatic() proxy.
  Show("BtnOrder", OrderButtonShown(ownLevel, Unlocked(FeatureCategory::SYS_ID_17000013),
                                    RizoraZiz::ConstValue("MainUI_Order_Icon_Show_Level_Offset")));
  RepositionGrid("m_GridBottomRightBtns");
  Show("BtnTrain", Unlocked(FeatureCategory::SYS_ID_17000014));
  RepositionGrid("m_GridBottomRightBtns");
  Show("HandbookBtn", Unlocked(FeatureCategory::SYS_ID_17000039));
  Show("HandbookBtnHint", Ask(h.handbookHint));
  RepositionGrid("m_GridBottomRightBtns");
  Show("PartyBtn", Ask(h.partyAvailable));
  RepositionLeftUIGrid();
  // Shown only when the account is not bound and the button is not disabled. With neither hook set
  // both answers are "no", so the button shows.
  const bool fb = !Ask(h.accountBound) && !Ask(h.bindingButtonDisabled);
  Show("btnFB", fb);
  // The dot is looked up inside the button, since Named("Hint") would take the first object of
  // that name in the whole window.
  if (fb)
    if (engine::Object* b = Named("btnFB"))
      if (engine::Object* hint = b->Find("Hint")) hint->SetActive(Ask(h.bindingHint));
  Show("BtnMigration", Ask(h.migrationShown));
  if (engine::Object* b = Named("btnFB"))
    if (engine::Transform* parent = b->transform().parent())
      if (auto* g = parent->object().GetComponent<engine::ui::Grid>()) g->Reposition();
}

// A set hook replaces the hint manager's answer entirely; the two are not combined.
void GameMainUI::RefreshHint(const Values&) {
  const auto& hint = MainScreenHooks::Get().entranceHint;
  Show("HintIcon", hint ? hint() : HintManager::Instance().IsEntranceHint());
}

void GameMainUI::RepositionLeftUIGrid() { RepositionGrid("m_LeftUIGrid"); }

void GameMainUI::RefreshCocMissionTracker(const Values&) {
  engine::Object* o = Named("CMissionTracker");
  auto* tracker = o ? o->GetComponent<CocMissionTracker>() : nullptr;
  if (!tracker) return;
  tracker->RefreshUI();
  // The tracker may change size or visibility when refreshed, so the left column is laid out
  // again.
  RepositionLeftUIGrid();
}

// Expects exactly two values, a bool for the button and a std::string for its time text; any other
// number of values changes nothing. A first value of another type hides the button, and a second
// one of another type, a plain char pointer included, leaves the old text.
void GameMainUI::DisplayLevelGiftPackInfo(const Values& args) {
  if (args.size() != 2) return;
  const bool* on = std::any_cast<bool>(&args[0]);
  Show("ActivityBtn", on && *on);
  if (engine::Object* o = Named("ActivityLPTipTime"))
    if (auto* l = o->GetComponent<engine::ui::Label>()) {
      if (const std::string* s = std::any_cast<std::string>(&args[1])) l->SetText(*s);
    }
  RepositionLeftUIGrid();
}

// The flag may live outside the window. The hook is asked each time, and the window's own member
// serves when there is no hook or it returns null. The result is never null.
bool* GameMainUI::TrackFlag() {
  const auto& where = MainScreenHooks::Get().trackRewardFlag;
  bool* flag = where ? where() : nullptr;
  return flag ? flag : &trackReward_;
}
// The cast is needed only because TrackFlag hands out a writable pointer; nothing is changed here.
bool GameMainUI::canTrackRewardRequest() const { return *const_cast<GameMainUI*>(this)->TrackFlag(); }
void GameMainUI::set_canTrackRewardRequest(bool v) { *TrackFlag() = v; }

// The outer panel sits two below the given depth and the inner one exactly on it: a base of 100
// gives 98 and 100. Anything placed between them must use 99.
void GameMainUI::OnCalcDepth(int baseDepth) {
  UIBasePanel::OnCalcDepth(baseDepth);
  if (auto* p = object().GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth - 2);
  if (engine::Object* inner = Named("m_PanelUI"))
    if (auto* p = inner->GetComponent<engine::ui::Panel>()) p->SetDepth(baseDepth);
}

// Callable at any time: without a window, a label or an input it does nothing.
void GameMainUI::EndTextEditing() {
  GameMainUI* ui = self.get();
  engine::Object* label = ui ? ui->Named("TextLabel") : nullptr;
  if (auto* input = label ? label->GetComponent<engine::ui::Input>() : nullptr) input->RemoveFocus();
}

void GameMainUI::onClose() {
  UIBasePanel::onClose();
  if (engine::Object* label = Named("TextLabel"))
    if (auto* l = label->GetComponent<engine::ui::Label>()) l->SetText("");
}

// The value is inverted: true, for an open factory window, hides the bottom right group, and false
// brings it back.
void GameMainUI::OnFactoryActive(const std::string&, const Values& args) {
  if (BottomRightUI)
    if (engine::Object* go = BottomRightUI->gameObject.get()) go->SetActive(!FirstBool(args));
}

// No dot while the board is open, since the player is already looking at the messages.
void GameMainUI::OnChatBubble(const std::string&, const Values& args) {
  Show("MsgBoardBtnHint", !UIModule::Instance().IsOpen("MsgBoardPanel") && FirstBool(args));
}

void GameMainUI::OnGuildChanged(const std::string&, const Values&) {
  const MainScreenHooks& h = MainScreenHooks::Get();
  Show("MsgBoardBtn", Unlocked(FeatureCategory::SYS_ID_17000035) && h.guildId && h.guildId() != -1);
  // The button comes or goes in the row: the others move up or make room.
  RepositionGrid("m_GridBottomRightBtns");
}

// Celebrates a gain with an icon flying to the build button, then has the train button's hint
// checked. An item that dropped to zero ends here at once and sends no message either.
void GameMainUI::OnOwnItem(const UserItemChangedData& d) {
  if (d.newCount == 0) return;
  if (ID::CheckIsDecorate(d.itemDefId) || d.itemDefId == 21030001) {
    // A negative animation count skips the flight, but the message below still goes out.
    if (d.animData.count >= 0 && UIAnimationHelper::Exists()) {
      const engine::Vec2 to = HudScreenPoint(Named("entranceBtn"));
      engine::Ref<GameMainUI> ref(this);
      // The icon shows the difference, so going from 3 to 5 flies a 2.
      UIAnimationHelper::Instance()->MoveItem(
          d.itemDefId, d.newCount - d.oldCount, {d.animData.startPos.x, d.animData.startPos.y}, to,
          [ref](int, int) {
            // The window may have closed during the flight, so it and its button are looked up
            // again.
            GameMainUI* w = ref.get();
            engine::Object* e = w ? w->Named("entranceBtn") : nullptr;
            if (auto* t = e ? e->GetComponent<engine::ui::TweenScale>() : nullptr) {
              // Rewound first, so the tween plays in full even if an earlier item already ran it.
              t->ResetToBeginning();
              t->PlayForward();
            }
          },
          true, [](engine::Object* icon) {
            if (icon && EFX::Exists()) EFX::Instance()->Attach(FX::EF_jingyanhuoqu, &icon->transform(), engine::Vec3{});
          });
    }
  }
  Messenger::Broadcast("TrainButtonRedHint");
}

void GameMainUI::OnShownItem(const UserItemChangedData&) {
  Show("MsgCollectorBtnHint", Ask(MainScreenHooks::Get().collectorHint));
}

// ---- clicks ----

void GameMainUI::OnEntrance() {
  OpenPanelManager::Instance().CloseTopWindow(true);
  OpenPopUp("ThingFactoryUI", false);
}

void GameMainUI::OnPlayerIcon() { OpenPopUp("SettingPanel", true); }

// Either opens the order board or turns to the reward truck. With no login reward and no arrived
// reward, the board opens and the method ends. Otherwise the camera moves to the truck, and a
// request follows only if the flag allows it and a login reward or a kept order exists. An arrived
// reward without a kept order therefore moves the camera and sends nothing.
void GameMainUI::OnOrder() {
  if (!Unlocked(FeatureCategory::SYS_ID_17000013)) return Toast("main_not_available");
  const MainScreenHooks& h = MainScreenHooks::Get();
  if (!Ask(h.loginRewardWaits)) {
    OpenPanelManager::Instance().CloseTopWindow(true);
    if (!Ask(h.rewardArrived)) {
      // The hook takes precedence; the panel opened by name is the fallback and gets the same
      // board id.
      if (h.openOrderBoard) h.openOrderBoard(kMainOrderBoard);
      else UIModule::Instance().GetWindow("OrderPanel").Open({kMainOrderBoard});
      return;
    }
  }
  // A reward waits at the truck: the camera goes there even while a request is in flight.
  if (const engine::Transform* truck = h.truck ? h.truck() : nullptr)
    if (engine::world::CameraFocus* f = Focus::I()) f->FocusCameraOnTransform(engine::world::CameraFocus::MoveMode::Sin, truck);
  // The flag is only read here; lowering it during a request is left to the code that sends it.
  if (!canTrackRewardRequest()) return;
  if (!Ask(h.loginRewardWaits) && !Ask(h.rewardOrderKept)) return;
  if (h.sendTruckReward) h.sendTruckReward();
}

void GameMainUI::OnTrain() {
  if (!Unlocked(FeatureCategory::SYS_ID_17000014)) return Toast("main_not_available");
  // Opening the station is up to whoever listens, as this window knows no panel for it.
  Messenger::Broadcast("TrainOrderEvent::OpenTrainStation");
}

// Checks only the guild, not the unlock, which already decides whether the button is shown.
void GameMainUI::OnMsgBoard() {
  const auto& guildId = MainScreenHooks::Get().guildId;
  if (!guildId || guildId() == -1) return Toast("main_join_guild");
  Messenger::Broadcast("MsgBoardEvent::OpenMsgBoardPanel");
  // Clears the dot through OnChatBubble. The odd spelling of the event matches the one OnEnable
  // registers, and the two must stay alike.
  Messenger::Broadcast("MsgBOardEvent::ChatBubbleState", {false});
}

void GameMainUI::OnCollector() {
  if (!Unlocked(FeatureCategory::SYS_ID_17000029)) return Toast("main_not_available");
  OpenPopUp("CollectorPanel", true);
}

void GameMainUI::OnHandbook() {
  if (!Unlocked(FeatureCategory::SYS_ID_17000039)) return Toast("main_not_available");
  OpenPopUp("HandbookPanel", true);
}

// While locked the tap is ignored without a message, unlike the other locked buttons.
void GameMainUI::OnFriends() {
  if (!FeatureProxy::Instance().IsAvailable(FeatureCategory::SYS_ID_17000033)) return;
  OpenPanelManager::Instance().CloseTopWindow(false);
  OpenPopUp("FriendSysUI", true);
}

void GameMainUI::OnMessage() { Toast("main_coming_soon"); }

void GameMainUI::OnMigration() {
  // The button's state is refreshed at the tap, but the panel opens whatever the answer is.
  Show("BtnMigration", Ask(MainScreenHooks::Get().migrationShown));
  OpenPopUp("MigrationPanel", true);
}

void GameMainUI::OnLevelGiftPack() {
  if (const auto& open = MainScreenHooks::Get().openLevelGiftPack) open();
}

// An unset hook gives level 0, which bars nobody. With an unlock level of 12, a player at 11 gets
// the message naming 12, and one at 12 gets the panel.
void GameMainUI::OnParty() {
  const auto& unlock = MainScreenHooks::Get().partyUnlockLevel;
  const int lv = unlock ? unlock() : 0;
  if (ShownLevel() < lv) {
    if (GlobalBubble::I)
      GlobalBubble::I->ShowMessage(engine::Format(UIText::GetTextByConfigId("extensions_unlockLevel"), lv));
    return;
  }
  UIModule::Instance().GetWindow("PartyPanel").Open();
}

void GameMainUI::OnBack() {
  // A set hook takes over the whole exit, and ExitVisit is then not called. The camera's focus
  // ends either way, so it does not hold on to its target from the visit.
  if (auto& exit = MainScreenHooks::Get().exitVisit) exit();
  else if (DataManager::Exists()) DataManager::Instance()->ExitVisit();
  if (engine::world::CameraFocus* f = Focus::I()) f->StopFocus();
}

void OpenMainScreen() {
  UIModule::Instance().GetWindow("GameMainUI").SetPanelMode(PanelMode::Cover, false, false).Open();
}

// The guard covers only the component registrations. The lines after it run at each call and
// simply assign the same hooks again.
void InstallGameMainUI() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("GameMainUI")) {
    r.Register<GameMainUI>("GameMainUI").Member("CloseListeners", &GameMainUI::CloseListeners);
    r.Register<UserInfoMainUI>("UserInfoMainUI");
    r.Register<MainTopUI>("MainTopUI").Member("Top", &MainTopUI::Top);
    r.Register<MainBottomUI>("MainBottomUI").Member("Bottom", &MainBottomUI::Bottom);
  }
  InstallVisitBars();
  // The window nests the depot fill pop-up.
  InstallDepotInfoMainUI();
  // The data layer opens the screen and ends its text editing through these hooks, so it needs no
  // knowledge of this window.
  DataManager::hooks().openMainScreen = OpenMainScreen;
  DataManager::hooks().endMainScreenEditing = GameMainUI::EndTextEditing;
}
