/*
 * Wires the client-run events into the game by filling hooks and registering windows, pages and a
 * proxy, and adds two console commands that show and drive them. InstallEvents keeps the
 * town-entry, map-tap and login-clear handlers it finds and calls them from its own, so it joins
 * those chains instead of cutting them. At run time a town entry calls Init, the activity
 * library's answer comes in through its own hook, and a login clear calls Dispose. ActivityText
 * builds the state text for both commands, so a check sees just what a person reads.
 */
#include "src/events/events_setup.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/console/console.h"
#include "src/data/data_manager.h"
#include "src/events/activity_manager.h"
#include "src/events/activity_npc.h"
#include "src/events/activity_proxy.h"
#include "src/events/activity_windows.h"
#include "src/events/icon_item_data_wrap.h"
#include "src/events/notice_page.h"
#include "src/events/sign_in_page.h"
#include "src/events/sign_in_panel.h"
#include "src/hud/main_groups.h"
#include "src/map/map_ctrller.h"
#include "src/core/feature_events.h"
#include "src/core/messenger.h"
#include "src/core/server_time.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"

namespace {

// The names end up in the text that `expectactivity` searches, so renaming one changes what such
// checks match. A value outside the list falls through to "?".
std::string ActivityTypeName(ActivityType t) {
  switch (t) {
    case ActivityType::Signin: return "Signin";
    case ActivityType::Notice: return "Notice";
    case ActivityType::Activity: return "Activity";
    case ActivityType::RechargeRewards: return "RechargeRewards";
    case ActivityType::ValuePack: return "ValuePack";
    case ActivityType::FirstRechargePack: return "FirstRechargePack";
  }
  return "?";
}

// The client-run events as the `activity` command prints them: switches, seven-day gift, NPCs.
std::string ActivityText() {
  ActivityManager& m = ActivityManager::Instance();
  std::string out = "activity: switches ";
  // Without switch data the part reads "none"; otherwise each entry prints as id=status, so an id
  // "a" with status 1 gives "a=1 ".
  if (!m.gmData) out += "none";
  else
    for (const auto& [id, gm] : *m.gmData) out += id + "=" + std::to_string(gm.status) + " ";
  out += "; seven-day ";
  if (const auto& s = m.GetSignData()) {
    out += "day " + std::to_string(s->day) + " claimed";
    // Days count from 1 and only the claimed ones are listed: on day 3 with days 1 and 2 claimed
    // the part reads "day 3 claimed 1 2".
    for (int d = 1; d <= ActivityManager::SignDayCount; ++d)
      if (m.IsSigned(d)) out += " " + std::to_string(d);
  } else {
    out += "none";
  }
  out += "; npcs";
  // An event without an NPC gives null and adds nothing, so with neither on the map the part is
  // just "npcs".
  for (GEType t : {GEType::Sign, GEType::LevelGiftPack})
    if (ActivityNPC* npc = m.GetNPC(t))
      out += std::string(" ") + (t == GEType::Sign ? "sign" : "pack") + " at " +
             std::to_string(npc->cell.x) + "," + std::to_string(npc->cell.y) +
             (npc->bubbleShown() ? " bubble" : "");
  out += "; sign-in hint " + std::string(ActivityProxy::Instance().loginHintState() ? "on" : "off");
  // The activities window's tabs as the model holds them (a red dot marked "*").
  out += "; tabs";
  const ActivityList& tabs = ActivityProxy::Instance().Activies();
  for (const ActivityDataPtr& t : tabs)
    out += " " + ActivityTypeName(t->Type) + "/" + std::to_string(t->Id) + (t->IsHint ? "*" : "");
  out += ", " + std::to_string(tabs.size()) + " in all";
  return out;
}

}  // namespace

void InstallEventsLevelUp() {
  // The level change itself comes before the main screen empties the pop-up queue for the
  // level-up window, which would drop the events' pop-ups; the window's close comes after.
  UserLevelUpRewardUI::OnUserLevelUpActivities = [] {
    // The mode is read when the level changes, not when the hook is installed, so a level change
    // outside the own town starts no events.
    if (DataManager::Mode() == GameMode::Self) ActivityManager::Instance().OnUserLevelUp();
  };
}

void InstallEvents() {
  DataManager::RegisterProxy("ActivityProxy", [](GameMode m) -> IProxy* { return &ActivityProxy::Same(m); });
  InstallSignInPanel();
  InstallSignInPage();
  InstallNoticePage();
  InstallIconItemDataWrap();
  InstallActivityWindows();
  InstallActivityNPC();
  // Held by reference because the assignments below must land in DataManager's own hooks; a copy
  // would leave them without effect.
  auto& hooks = DataManager::hooks();
  // Every town entry starts the client-run events again; the own town's answer of the activity
  // library (sent with the entry) switches them on.
  hooks.afterProxies = [previous = hooks.afterProxies](const GameInitAck& ack, GameMode mode) {
    // The handler found at install time runs first, so whatever it prepares for this entry is in
    // place before Init. It is captured by copy, so a second InstallEvents would nest this lambda
    // in itself and run Init twice per entry.
    if (previous) previous(ack, mode);
    ActivityManager::Instance().Init();
  };
  InstallEventsLevelUp();
  MainScreenHooks::Get().openLevelGiftPack = [] { ActivityManager::Instance().OpenActivityPanel(GEType::LevelGiftPack); };
  hooks.activityLibrary = [](const engine::json::Json& answer) { ActivityManager::Instance().OnGetGMDataSuccess(answer); };
  // The event NPCs stand on the map without being map things: a tap on an NPC's cell is its tap.
  MapCtrller::walkerTap = [tap = MapCtrller::walkerTap](const Grid& cell) {
    // The first NPC standing on exactly the tapped cell takes the tap, so if both stood on one
    // cell the sign NPC would get it.
    for (GEType t : {GEType::Sign, GEType::LevelGiftPack})
      if (ActivityNPC* npc = ActivityManager::Instance().GetNPC(t); npc && npc->cell.x == cell.x && npc->cell.y == cell.y) {
        npc->OnTap();
        return true;
      }
    // A tap that hits no event NPC goes on to the handler set earlier; with none set the result is
    // false.
    return tap && tap(cell);
  };
  hooks.clearForLogin = [previous = hooks.clearForLogin] {
    // Dropping this call would silently skip the clearing that other parts hooked in before.
    if (previous) previous();
    ActivityManager::Instance().Dispose();
  };
}

void RegisterEventsCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register("activity",
                   "activity [tabs | open | seven | dialog | tap sign|pack] — the client-run events (switches, seven-day gift, "
                   "NPCs), the activities window's tabs; opens the activities window, the seven-day window or its "
                   "dialogue; taps an event's NPC",
                   [](const Args& a) {
                     ActivityManager& m = ActivityManager::Instance();
                     // The command's own name is argument 0, so `activity tap pack` has size 3 and
                     // a bare `activity` size 1. Every branch tests the size before it reads an
                     // index.
                     if (a.size() == 3 && a[1] == "tap") {
                       const GEType type = a[2] == "pack" ? GEType::LevelGiftPack : GEType::Sign;
                       ActivityNPC* npc = m.GetNPC(type);
                       if (!npc) return Result::Fail("activity: no NPC of " + a[2]);
                       npc->OnTap();
                       return Result::Ok("activity: tapped the " + a[2] + " NPC");
                     }
                     if (a.size() == 2 && a[1] == "open") {
                       // A broadcast gives nothing back, so the reply can only say that the window
                       // was asked for.
                       Messenger::Broadcast(SignInEvent::OpenSignInPanel);
                       return Result::Ok("activity: asked for the activities window");
                     }
                     if (a.size() == 2 && (a[1] == "seven" || a[1] == "dialog")) {
                       // The dialogue branch below dereferences signConfig, so this test has to
                       // stay ahead of it.
                       if (!m.signConfig) return Result::Fail("activity: no seven-day gift in the event table");
                       // Not running yet: the window shows the gift as if it started now.
                       if (!m.signActivatedTime) m.signActivatedTime = ServerTime::Instance().ServerSecond();
                       if (a[1] == "seven") m.OpenActivityPanel(GEType::Sign);
                       else UIModule::Instance().GetWindow("ActivityDialog").SetPanelMode(PanelMode::PopUp, true, false).Open({*m.signConfig});
                       return Result::Ok("activity: opened the seven-day gift's " + std::string(a[1] == "seven" ? "window" : "dialogue"));
                     }
                     if (a.size() == 2 && a[1] == "tabs") {
                       std::string out = "activity tabs:";
                       for (const ActivityDataPtr& t : ActivityProxy::Instance().Activies())
                         out += " " + ActivityTypeName(t->Type) + "/" + std::to_string(t->Id) + (t->IsHint ? "*" : "");
                       return Result::Ok(out);
                     }
                     if (a.size() != 1) return Result::Fail("usage: activity [tabs | open | seven | dialog | tap sign|pack]");
                     return Result::Ok(ActivityText());
                   });
  // Looks for a plain, case-sensitive substring in the text as it stands at the call. An empty
  // TEXT fails on purpose, because find would locate it in any text and the check would prove
  // nothing.
  console.Register("expectactivity", "expectactivity TEXT — fails unless the `activity` text holds TEXT", [](const Args& a) {
    const std::string want = engine::console::RestOf(a, 1), have = ActivityText();
    if (want.empty() || have.find(want) == std::string::npos)
      return Result::Fail("expectactivity: \"" + want + "\" not in: " + have);
    return Result::Ok();
  });
}
