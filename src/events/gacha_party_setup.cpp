/*
 * Plugs the gacha and the party into the running game and gives the console a text view of both.
 * InstallGachaParty registers the component types and wraps the town and login hooks, so a town
 * build sets up the car and the party object, a teardown removes them and the login clearing
 * empties the draw records; a frame hook then drives both parties and the car by server time.
 * GachaText and PartyText read that same state, and the expect and keep commands search or compare
 * their text, so its wording is part of what those commands test.
 */
#include "src/events/gacha_party_setup.h"

#include <sstream>

#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/console/console.h"
#include "engine/core/app.h"
#include "src/config/config_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/item_proxy.h"
#include "src/events/gacha_handler.h"
#include "src/events/gacha_party_map.h"
#include "src/events/gacha_proxy.h"
#include "src/events/gacha_windows.h"
#include "src/events/party_panel.h"
#include "src/events/party_proxy.h"
#include "src/hud/main_groups.h"
#include "src/ui/window/ui_module.h"

namespace {
// Set on the first install and not reset here. A second run would wrap the town and login hooks
// again and add another frame hook.
bool gGachaPartyInstalled = false;

// Stops after the car line when the active activity has no draw record, so costs and prizes appear
// only with one. Reading is not passive: GetFreeTimes refills the record's free count when a
// refill is due.
std::string GachaText() {
  GachaProxy& p = GachaProxy::Instance();
  std::ostringstream out;
  const std::int64_t now = ServerTime::Instance().ServerSecond();
  if (GachaCarCtrller* car = GachaCarProxy::Instance().car()) {
    out << "car at " << car->parking.x << "," << car->parking.y << (car->moving() ? ", driving in" : "")
        << (car->tipShown() ? ", free draw bubble" : "");
    // The sound is named only while it plays with a clip set.
    const auto* sound = car->object().GetComponent<engine::audio::AudioSource>();
    if (sound && sound->isPlaying() && sound->clip) out << ", sound " << sound->clip->name;
    out << "\n";
  } else
    out << "no car\n";
  if (!p.GetActivity(0)) return out.str() + "no draw record\n";
  const ActivityDraw& d = *p.GetActivity(0);
  out << "gacha " << d.activityId << ": free " << p.GetFreeTimes(now) << ", single " << d.singleCount << ", total "
      << d.totalCount;
  if (auto c = p.GetSingleCost()) out << ", next single " << c->count;
  if (auto c = p.GetMoreCost()) out << ", multi " << c->count;
  // The wins are looked up by the limit's own entity id; "special 1/3" means one won of at most
  // three.
  if (const auto* s = p.GetSpecialLimit()) out << ", special " << p.GetLimitItemCount(s->itemDefId) << "/" << s->limit;
  out << "\n";
  // Without a draw row the whole prizes line is left out, and held() further down then has an
  // empty part for it.
  if (auto prizes = GachaProxy::GetPrizeInfos(p.GetActiveEventId())) {
    out << "prizes held:";
    for (const GachaPrizeInfo& prize : *prizes) out << " " << prize.itemId << "=" << ItemProxy::Instance().GetItemCount(prize.itemId);
    out << "\n";
  }
  return out.str();
}

std::string PartyText() {
  // Automatic follows the town shown, whereas the frame hook ticks Instance and Neighbor one by
  // one.
  PartyProxy& p = PartyProxy::Automatic();
  std::ostringstream out;
  out << "party " << PartyStateName(p.curPartyState()) << (p.isPreview ? ", preview" : "") << (p.IsOpen ? ", open" : "")
      << (p.IsSynced ? ", synced" : "") << ", timers " << p.mTimerList.size() << "\n";
  if (PartyCtrller* c = PartyCtrller::Current())
    out << "object at " << c->m_StartGrid.x << "," << c->m_StartGrid.y << " shows " << c->curPartyRes
        << (c->bubbleShown ? ", join bubble" : "") << "\n";
  if (!p.curActivityParty()) return out.str() + "no record\n";
  const ActivityParty& r = *p.curActivityParty();
  out << "phase " << r.phase << ", status " << r.status << ", tasks " << r.finishTaskIds.size() << "/" << r.taskIds.size()
      << ", friends " << r.friends.size() << "/" << p.joinPeopleMax() << ", joined " << r.joinCount << ", rewards won "
      << r.limitRewards.size() << "\n";
  return out.str();
}
}  // namespace

void InstallGachaParty() {
  if (gGachaPartyInstalled) return;
  gGachaPartyInstalled = true;
  auto& reg = engine::assets::ComponentRegistry::Global();
  reg.Register<GachaCarCtrller>("GachaCarCtrller");
  reg.Register<PartyCtrller>("PartyCtrller");
  reg.Register<GachaPanel>("GachaPanel").Member("CloseListeners", &GachaPanel::CloseListeners);
  reg.Register<GachaOneRewardPanel>("GachaOneRewardPanel").Member("CloseListeners", &GachaOneRewardPanel::CloseListeners);
  reg.Register<GachaMoreRewardPanel>("GachaMoreRewardPanel").Member("CloseListeners", &GachaMoreRewardPanel::CloseListeners);
  reg.Register<GachaGuidanceDialog>("GachaGuidanceDialog").Member("CloseListeners", &GachaGuidanceDialog::CloseListeners);
  reg.Register<PartyPanel>("PartyPanel").Member("CloseListeners", &PartyPanel::CloseListeners);
  reg.Register<partyMainUI>("partyMainUI");
  DataManager::RegisterProxy("PartyProxy", [](GameMode m) -> IProxy* { return &PartyProxy::Same(m); });
  auto& h = DataManager::hooks();
  // Assigned outright, while the build, teardown and login hooks below keep the earlier handler
  // and call it.
  h.ownGacha = [](const GameInitAck& ack) { GachaProxy::Instance().Init(ack); };
  GachaCarTip() = [] { GachaCarProxy::Instance().CheckCarTip(); };
  // The earlier handler is copied before the slot is replaced; calling h.buildTown from inside the
  // new one would call itself without end.
  auto build = h.buildTown;
  h.buildTown = [build](std::function<void()> built) {
    // Passed to the earlier build as its completion, so the car and party steps wait until it
    // reports the town built, and the caller's own callback runs last.
    auto after = [built] {
      GachaCarProxy::Instance().Init();
      PartyCtrller::GeneratePartyCtrller();
      if (built) built();
    };
    if (build) build(after);
    else after();
  };
  auto tearDown = h.tearDownTown;
  // Here the car and the party go first and the earlier teardown follows, the reverse of the
  // build.
  h.tearDownTown = [tearDown] {
    GachaCarProxy::Instance().Clean();
    PartyCtrller::Clear();
    if (tearDown) tearDown();
  };
  auto clear = h.clearForLogin;
  // The active activity has to be emptied before another login's records are read, since InitFrom
  // picks one only while none is set.
  h.clearForLogin = [clear] {
    GachaProxy::Instance().NewOrClear();
    if (clear) clear();
  };
  MainScreenHooks::Get().partyAvailable = [] { return PartyProxy::Automatic().IsAvailable(); };
  // The party's moments and the car's leave follow the server clock, frame by frame.
  if (engine::App::HasCurrent())
    engine::App::Current().AddFrameHook([] {
      // One reading of the clock serves all three ticks, so they judge the same second.
      const std::int64_t now = ServerTime::Instance().ServerSecond();
      PartyProxy::Instance().Tick(now);
      PartyProxy::Neighbor().Tick(now);
      GachaCarProxy::Instance().Tick(now);
    });
}

void RegisterGachaPartyCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("gacha", "gacha — the gacha car, the draw record and the prizes held", [](const Args&) {
    return Result::Ok(GachaText());
  });
  console.Register("party", "party — the party's state, map object and record of the town shown", [](const Args&) {
    return Result::Ok(PartyText());
  });
  // Each expect command fails unless the text holds the expected words.
  for (auto [name, text] : {std::pair{"expectgacha", &GachaText}, std::pair{"expectparty", &PartyText}}) {
    // Named copies, because a lambda cannot capture a structured binding before C++20.
    auto read = text;
    const std::string cmd = name;
    console.Register(cmd, cmd + " TEXT — fails unless the " + (cmd == "expectgacha" ? "gacha" : "party") + " text holds TEXT",
                     [read, cmd](const Args& a) {
                       // An empty TEXT is refused: find would report it at position 0 of any text,
                       // and the check would pass.
                       const std::string want = engine::console::RestOf(a, 1);
                       const std::string have = read();
                       if (want.empty() || have.find(want) == std::string::npos)
                         return Result::Fail(cmd + ": \"" + want + "\" not in:\n" + have);
                       return Result::Ok();
                     });
  }
  // The prizes held and the special prizes won, kept to compare after a new login.
  static std::string kept;
  // Cuts out the part from ", special " to the end of its line and the part from "prizes held:" to
  // the end of the text, and leaves out counters such as the free draws, which may change between
  // logins. A part that is absent becomes empty, so with no record the result is a lone line
  // break.
  auto held = [] {
    const std::string t = GachaText();
    const auto special = t.find(", special "), prizes = t.find("prizes held:");
    return (special == std::string::npos ? "" : t.substr(special, t.find('\n', special) - special)) + "\n" +
           (prizes == std::string::npos ? "" : t.substr(prizes));
  };
  console.Register("gachakeep", "gachakeep — keeps the special prizes won and the prizes held", [held](const Args&) {
    kept = held();
    return Result::Ok();
  });
  console.Register("expectgachakept", "expectgachakept — fails unless the prizes are the ones kept", [held](const Args&) {
    // The kept text starts empty while held() returns at least a line break, so this fails until
    // gachakeep has run.
    const std::string now = held();
    if (now != kept) return Result::Fail("expectgachakept: kept\n" + kept + "now\n" + now);
    return Result::Ok();
  });
  console.Register("eventclock", "eventclock ID start|end [+S] — the app waits in the background until S seconds after "
                   "the moment of that event row", [](const Args& a) {
    // The command word itself is a[0], so three words mean no offset and extra stays 0.
    int id = 0, extra = 0;
    if (a.size() < 3 || a.size() > 4 || !engine::console::ParseInt(a[1], id) || (a[2] != "start" && a[2] != "end") ||
        (a.size() == 4 && !engine::console::ParseInt(a[3], extra)))
      return Result::Fail("usage: eventclock ID start|end [+S]");
    auto* cm = Bellmeadow::Config::ConfigManager::Instance();
    const auto* row = cm ? cm->Find<Bellmeadow::Config::Bm_game_eventConfig>([id](const auto& r) { return r.indexId == id; })
                         : nullptr;
    if (!row) return Result::Fail("eventclock: no event row " + std::to_string(id));
    // With a start of 1000, an offset of 5 and the clock at 900, the moment is 1005 and the wait
    // 105 seconds. A moment equal to the present gives 0 and is accepted.
    const std::int64_t moment = (a[2] == "start" ? row->starting : row->ending) + extra;
    const std::int64_t left = moment - ServerTime::Instance().ServerSecond();
    if (left < 0) return Result::Fail("eventclock: that moment has passed");
    engine::App::Current().Background(double(left));
    return Result::Ok();
  });
}
