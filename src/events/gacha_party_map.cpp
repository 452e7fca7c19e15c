/*
 * Puts two objects on the town map and runs them: the gacha car with its first drive-in, and the
 * party object, whose picture and bubble follow the party's state. GachaCarProxy decides about the
 * car: Init loads it, CheckGuidance starts the introduction, and Tick removes it when its closing
 * time comes. PartyCtrller redraws itself from PartyProxy, which calls back into RefreshMap. Loads
 * and delays finish later, when the map or the object may be gone, so their callbacks test a
 * reference before they touch anything.
 */
#include "src/events/gacha_party_map.h"

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/world/clickable_item.h"
#include "engine/world/mixed_sprite.h"
#include "src/config/app_data.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Bm_gameConfig.h"
#include "src/core/feature_events.h"
#include "src/core/defer.h"
#include "src/core/guide_hooks.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/events/gacha_proxy.h"
#include "src/events/party_proxy.h"
#include "src/map/map_focus.h"
#include "src/map/map_geometry.h"
#include "src/platform/statistics_save_log_req.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/widgets/player_input.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"

namespace {
std::int64_t MapNow() { return ServerTime::Instance().ServerSecond(); }

// Loads a thing template onto the Building layer with its controller; done gets it (or null).
template <class C>
void LoadMapThing(const std::string& name, std::function<void(C*)> done) {
  // Each way out of this function and of its callback ends in done, so a caller can undo its own
  // state on null, as GachaCarProxy::Init does with m_NeedGuidance.
  MapCtrller* map = MapCtrller::I;
  if (!map) return done(nullptr);
  const std::string path = "Thing/" + name + ".prefab" + UIAssets::BundleExt();
  // Noted before the load and compared after it. If it was 4 at the start and is 5 when the
  // template arrives, the map is no longer the one the thing was meant for, and nothing is made.
  const int generation = map->generation;
  UIAssets::Load(path, [path, generation, done](UITemplateResult r) {
    MapCtrller* map = MapCtrller::I;
    if (!map || map->generation != generation) return done(nullptr);
    if (!r || !*r) {
      engine::Log::Warning("map thing " + path + " not loaded");
      return done(nullptr);
    }
    // Without that layer the thing hangs directly under the map's own object.
    engine::Object* layer = map->object().Find("layer_Building");
    auto made = engine::assets::Instantiate(**r, layer ? layer : &map->object(), engine::assets::ComponentRegistry::Global(),
                                            UIAssets::NestedSource());
    if (!made) {
      engine::Log::Warning("map thing " + path + " not made: " + made.error());
      return done(nullptr);
    }
    C* c = (*made)->template GetComponent<C>();
    // A template may bring its controller already; adding one only when it is missing avoids a
    // second controller on the same object.
    if (!c) c = (*made)->template AddComponent<C>();
    done(c);
  });
}

// Keeps the current z, so a caller that needs another depth sets it afterwards, as
// GeneratePartyCtrller does with ReDepth.
void PlaceAt(ThingCtrller& t, const Grid& cell) {
  const engine::Vec2 a = MapMath::Grid2WorldPosition(cell);
  t.object().transform().SetLocalPosition({a.x, a.y, t.object().transform().localPosition().z});
}

// Every click area under the object raises the thing's click.
template <class C>
void BindClicks(C* self) {
  // The click handlers capture this reference instead of the bare pointer, so a click that comes
  // after the controller is gone does nothing.
  engine::Ref<C> ref(self);
  for (const auto& child : self->object().children())
    if (auto* item = child->template GetComponent<engine::world::ClickableItem>())
      item->OnClick.Add(std::string(self->TypeName()), [ref] {
        if (C* c = ref.get()) c->OnClicked();
      });
}
}  // namespace

// ---- the gacha car ----

void GachaCarCtrller::OnEnable() {
  ThingCtrller::OnEnable();
  BindClicks(this);
}

std::string GachaCarCtrller::OnClicked() {
  // During the entrance the car takes no clicks, from the start of FirstAppear until EndMove; the
  // empty text says that nothing was opened.
  if (m_IsMoving) return {};
  Messenger::Broadcast(GachaEvent::OpenGachaPanel);
  return "opens the gacha";
}

void GachaCarCtrller::OnDestroy() {
  // If the car goes in the middle of its entrance, the player's input would stay disabled and the
  // camera attached without this call.
  EndEntrance();
  ThingCtrller::OnDestroy();
}

void GachaCarCtrller::StartMove() {
  m_IsMoving = true;
  // The truck's loop plays on the car's own audio source, which its template does not bring.
  if (!object().GetComponent<engine::audio::AudioSource>()) object().AddComponent<engine::audio::AudioSource>();
  SoundFX::Instance()->PlayLoop(Sound::Sound_Truck, &object());
  animation = "move";
}

// Ends the drive but not the entrance: m_Entering stays set and the input stays locked until
// EndEntrance runs kAfterDriveSeconds later.
void GachaCarCtrller::EndMove() {
  m_IsMoving = false;
  SoundFX::Instance()->PauseLoop(&object());
  animation = "stop";
  CheckTip();
}

void GachaCarCtrller::EndEntrance() {
  // Makes repeated calls harmless: the first one clears the flag, so OnDestroy after a finished
  // entrance does not touch camera or input again.
  if (!m_Entering) return;
  m_Entering = false;
  m_IsMoving = false;
  if (engine::world::CameraFocus* f = Focus::I()) f->Deattach();
  Utility::EnablePlayerInput(kInputOwner);
}

// Plays the entrance in steps: lock the input, clear the screen, put the car on its start cell,
// move the camera there, wait kFocusSeconds, drive to the parking cell, wait kAfterDriveSeconds,
// release everything and call arrived. The later steps go through self, so if the car is destroyed
// on the way the chain stops and arrived is not called.
void GachaCarCtrller::FirstAppear(std::function<void()> arrived) {
  animation = "move";
  m_Entering = m_IsMoving = true;
  Utility::DisablePlayerInput(kInputOwner);
  UIModule::Instance().CloseAllWindows(true);
  if (UIAnimationHelper::Exists()) UIAnimationHelper::Instance()->ClearAll(false);
  PlaceAt(*this, MoveStartGrid());
  if (engine::world::CameraFocus* f = Focus::I()) f->FocusCameraOnTransform(Focus::MoveMode::Sin, &transform());
  engine::Ref<GachaCarCtrller> self(this);
  Defer::Seconds(kFocusSeconds, [self, arrived] {
    GachaCarCtrller* car = self.get();
    if (!car) return;
    Defer::Frames(1, [self] {
      // The entrance may have ended during the frame in between, and attaching then would leave
      // the camera tied to the car.
      GachaCarCtrller* c = self.get();
      if (c && c->m_Entering)
        if (engine::world::CameraFocus* f = Focus::I()) f->Attach(&c->transform());
    });
    // The route is a member because its address goes to the mover below; a local would be gone
    // when this lambda returns.
    car->listRoadGo = {PathFindingNode(MoveStartGrid(), car->parking, PathFindingType::TYPE_LINE_X, true)};
    // The drive runs on game time at the car's own depth.
    for (engine::Vec3& p : car->listRoadGo.front().nodes) p.z = car->transform().localPosition().z;
    PathFinding* mover = PathFinding::CheckPathFinding(&car->object());
    // Set before the path starts, so that even a very short drive finds its end handler.
    mover->EndMove = [self, arrived] {
      GachaCarCtrller* c = self.get();
      if (!c) return;
      c->EndMove();
      if (engine::world::CameraFocus* f = Focus::I()) f->Deattach();
      Defer::Seconds(kAfterDriveSeconds, [self, arrived] {
        GachaCarCtrller* c = self.get();
        if (!c) return;
        c->EndEntrance();
        // All windows were closed at the start of the entrance, so the main screen has to come
        // back before arrived opens a dialogue.
        UIModule::Instance().GetWindow("GameMainUI").SetPanelMode(PanelMode::Cover, false, false).Open();
        if (arrived) arrived();
      });
    };
    PathFinding::PathFindAccordingTo(&car->object(), &car->listRoadGo, TrackMoveSpeed, VoidDelegate{car, [self] {
                                       if (GachaCarCtrller* c = self.get()) c->StartMove();
                                     }},
                                     false);
  });
}

void GachaCarCtrller::CheckTip() {
  GachaProxy& p = GachaProxy::Instance();
  // Until the player has joined, the bubble is left as it stands. CheckGuidance records the
  // joining before the drive-in, so the check in EndMove can show it.
  if (!GachaProxy::IsJoinActivity(AppData::USER_ID, p.GetActiveActivityId())) return;
  tipShown_ = p.HaveFreeTimes(MapNow());
  if (engine::Object* state = object().Find("state")) state->SetActive(tipShown_);
}

GachaCarProxy& GachaCarProxy::Instance() {
  static GachaCarProxy proxy;
  return proxy;
}

void GachaCarProxy::Init() {
  m_NeedGuidance = false;
  // No car is made in another player's town, and one that already stands is kept instead of being
  // loaded again.
  if (DataManager::Mode() == GameMode::Other || m_Car.get()) return;
  GachaProxy& p = GachaProxy::Instance();
  const std::int64_t now = MapNow();
  if (!p.HaveActivity(now)) return;
  const auto* row = p.GetActiveActivityConfig();
  const auto& user = UserDataManager::Instance().user;
  // The start counts and the end does not: with 100 and 200, the car comes at 199 but no longer at
  // 200. The position needs two numbers because they are read as the cell's x and y below.
  if (!row || now < row->starting || now >= row->ending || row->npcPositions.size() < 2) return;
  if (!user || !p.MatchActivity(user->level, 0)) return;
  if (!p.GetActivity(0)) p.JoinActivity(p.GetActiveActivityId(), now);
  // Set before the load begins, so CheckGuidance can tell a car still on its way from no car at
  // all, and so a load that fails at once can clear it again.
  m_NeedGuidance = true;
  const Grid parking(row->npcPositions[0], row->npcPositions[1]);
  const int ending = row->ending;
  LoadMapThing<GachaCarCtrller>(std::to_string(GachaCarCtrller::kCarItemId), [this, parking, ending](GachaCarCtrller* car) {
    if (!car) {
      m_NeedGuidance = false;
      return;
    }
    car->Item.itemDefId = GachaCarCtrller::kCarItemId;
    car->parking = parking;
    PlaceAt(*car, parking);
    m_Car = car;
    car->CheckTip();
    // The car leaves at the end of the gacha, once.
    const std::int64_t left = ending - MapNow();
    // An m_WillCloseAt of 0 stands for no closing time. An end further away than
    // MaxCheckWillCloseDuration sets none.
    if (left > 0 && left <= MaxCheckWillCloseDuration && m_WillCloseAt == 0) m_WillCloseAt = ending;
  });
}

void GachaCarProxy::Clean() {
  // With the time back at 0 Tick has nothing to do, and clearing m_NeedGuidance below ends the
  // repeated CheckGuidance calls.
  m_WillCloseAt = 0;
  if (GachaCarCtrller* car = m_Car.get()) engine::Destroy(&car->object());
  m_Car.reset();
  m_NeedGuidance = false;
}

void GachaCarProxy::CheckGuidance() {
  if (!m_NeedGuidance) return;
  GachaProxy& p = GachaProxy::Instance();
  const int activity = p.GetActiveActivityId();
  if (GachaProxy::IsJoinActivity(AppData::USER_ID, activity)) {
    m_NeedGuidance = false;
    return;
  }
  // The car's picture still loads: look again shortly (a failed load clears the need).
  if (!m_Car.get()) {
    // Repeats every 0.1 seconds until the car stands or the need is cleared: a load that takes
    // 0.35 seconds is found by the fourth retry.
    Defer::Seconds(0.1f, [] { GachaCarProxy::Instance().CheckGuidance(); });
    return;
  }
  m_NeedGuidance = false;
  // A tutorial step running at the car's arrival skips the introduction for good.
  GachaProxy::SetJoinActivity(AppData::USER_ID, activity);
  if (GuideHooks::HasCurrentGuide()) return;
  // The car drives in first; its introduction follows its arrival.
  m_Car->FirstAppear([activity] {
    // Looked up by the id captured at the start, so the dialogue belongs to the gacha the car came
    // for even if another became active during the drive.
    const auto* row = GachaProxy::Instance().GetActivityConfig(activity);
    if (!row || row->npcDialogues.empty()) return;
    if (auto& lock = GuideHooks::Get().setDisableMapControl) lock(2);
    UIModule::Instance().GetWindow("GachaGuidanceDialog").SetPanelMode(PanelMode::PopUp, true, true).Open(
        {row->npcDialogues, row->npcId});
  });
}

void GachaCarProxy::Tick(std::int64_t now) {
  // With a closing time of 200, a call at 199 does nothing and the call at 200 removes the car;
  // the time is then 0, so later calls stop here.
  if (m_WillCloseAt == 0 || now < m_WillCloseAt) return;
  m_WillCloseAt = 0;
  Clean();
}

void GachaCarProxy::CheckCarTip() {
  if (GachaCarCtrller* car = m_Car.get()) car->CheckTip();
}

// ---- the party object ----

void PartyCtrller::ReDepth(const Grid&) { StandAtZ(kFixedZ); }

void PartyCtrller::OnEnable() {
  ThingCtrller::OnEnable();
  BindClicks(this);
  if (DataManager::Mode() != GameMode::Other) {
    engine::Ref<PartyCtrller> self(this);
    // Takes out the listener of an earlier enable first; once levelListener_ is overwritten, the
    // old one could no longer be named for removal.
    UserDataManager::Instance().OnUserLevelChangedCallback.Remove(levelListener_);
    levelListener_ = Delegate<const UserLevelChangedData&>([self](const UserLevelChangedData& d) {
      PartyProxy& pp = PartyProxy::Automatic();
      // With an unlock level of 8, reaching 8 starts the listening, and so does any later level
      // while there is still no current party.
      if (self.get() && d.newLevel >= PartyProxy::getUnlockLv() && !pp.curActivityParty()) pp.PartyListeningStart();
    });
    UserDataManager::Instance().OnUserLevelChangedCallback.Add(levelListener_);
  }
  RefreshMap();
  engine::Ref<PartyCtrller> self(this);
  // The proxy may hold this callback longer than the object lives, so it goes through self; Clear
  // empties it.
  PartyProxy::Automatic().OnRefreshCallMap = [self] {
    if (PartyCtrller* c = self.get()) c->RefreshMap();
  };
}

void PartyCtrller::OnDisable() {
  UserDataManager::Instance().OnUserLevelChangedCallback.Remove(levelListener_);
  ThingCtrller::OnDisable();
}

void PartyCtrller::RefreshMap() {
  PartyProxy& pp = PartyProxy::Automatic();
  if (DataManager::Mode() == GameMode::Other) {
    const auto res = pp.getResources();
    // Two of the pictures need the bubble higher; any other, or none at all, takes the lower
    // height.
    bubbleHeight = res && (*res == "3001_4" || *res == "3001_5") ? 8.2f : 5.28f;
    // All four conditions must hold, and only in another player's town. With 5 of 5 places taken
    // the bubble stays hidden, whatever the rest says.
    bubbleShown = !pp.IsInFriends() && pp.joinPeople() < pp.joinPeopleMax() && pp.IsOpen && pp.isReceiveReward();
  } else {
    bubbleShown = false;
  }
  if (engine::Object* bubble = object().Find("qipao")) {
    auto p = bubble->transform().localPosition();
    bubble->transform().SetLocalPosition({p.x, bubbleHeight, p.z});
    bubble->SetActive(bubbleShown);
  }
  ChangeState(pp.getResources().value_or(""));
}

void PartyCtrller::ChangeState(const std::string& stateRes) {
  PartyProxy& pp = PartyProxy::Automatic();
  // Being closed wins over the picture passed in, so RefreshMap may hand over an empty name and
  // still get the not-open picture.
  const bool closed = pp.townLevel() < PartyProxy::getUnlockLv() || stateRes.empty() || !pp.IsOpen;
  curPartyRes = closed ? ResNotOpenName : stateRes;
  if (auto* sprite = object().GetComponent<engine::world::MixedSprite>()) sprite->SetSprite(curPartyRes);
}

bool PartyCtrller::PlayDefaultClickSound() const { return DataManager::Available(); }

std::string PartyCtrller::OnClicked() {
  PartyProxy& pp = PartyProxy::Automatic();
  if (pp.townLevel() < PartyProxy::getUnlockLv()) {
    if (GlobalBubble::I) {
      std::string text = UIText::GetTextByConfigId("Construction_Unlock_Level");
      // Each placeholder is replaced at its first place only, and a text without it stays as it
      // is. The second search starts from the beginning again, so a translation may put the two in
      // either order.
      auto at = text.find("{0}");
      if (at != std::string::npos) text.replace(at, 3, UIText::GetTextByConfigId("party_theme_1"));
      at = text.find("{1}");
      if (at != std::string::npos) text.replace(at, 3, std::to_string(PartyProxy::getUnlockLv()));
      GlobalBubble::I->ShowMessage(text);
    }
    return "locked";
  }
  // Comes before the state is read, so the choice below rests on the state after the listening has
  // started.
  pp.PartyListeningStart();
  const PartyState s = pp.curPartyState();
  if (DataManager::Mode() == GameMode::Other) {
    // A visitor gets in only in these two states; in any other the click opens nothing and returns
    // the empty text.
    if (s != PartyState::SyncingData && s != PartyState::InviteFriends) return {};
  } else {
    pp.GetMissionVo();
  }
  // The party's usage log, only from the own town once its data is loaded.
  if (DataManager::Available()) StatisticsSaveLogReq::Send("userorbit", "Module:Party|action:click_icon|", "", "");
  UIModule::Instance().GetWindow("PartyPanel").Open();
  return "opens the party";
}

void PartyCtrller::GeneratePartyCtrller() {
  // Runs even when the object already stands; only the loading below is skipped then.
  PartyProxy::Automatic().PartyListeningStart();
  if (ms_PartyCtrller.get()) return;
  LoadMapThing<PartyCtrller>(ResName, [](PartyCtrller* c) {
    if (!c) return;
    c->Item.itemDefId = kItemId;
    ms_PartyCtrller = c;
    auto* cm = Bellmeadow::Config::ConfigManager::Instance();
    const auto* row = cm ? cm->Find<Bellmeadow::Config::Bm_gameConfig>() : nullptr;
    if (row && row->partyPositions.size() >= 2 && row->partySizes.size() >= 2) {
      c->m_StartGrid = Grid(row->partyPositions[0], row->partyPositions[1]);
      // The end cell is part of the area, hence the minus one: position 10,20 with size 3,2 covers
      // 10,20 to 12,21.
      c->m_EndGrid = Grid(row->partyPositions[0] + row->partySizes[0] - 1, row->partyPositions[1] + row->partySizes[1] - 1);
    }
    PlaceAt(*c, c->m_StartGrid);
    // Has to follow PlaceAt, which moves the object in x and y but keeps the z it was made with.
    c->ReDepth(c->m_StartGrid);
    c->RefreshMap();
  });
}

void PartyCtrller::Clear() {
  if (PartyCtrller* c = ms_PartyCtrller.get()) engine::Destroy(&c->object());
  // Reset together with the destruction, so the next GeneratePartyCtrller does not take the old
  // object for a standing one.
  ms_PartyCtrller.reset();
  PartyProxy::Automatic().PartyListeningStop();
  PartyProxy::Automatic().OnRefreshCallMap = nullptr;
}
