/*
 * Connects the tutorial to the rest of the game. InstallTutorial registers the guidance components
 * and fills the hook tables through which login, level-up, map and windows reach BeginnerGuidance;
 * most hooks ask Exists first, so that a mere question does not create it. A switch given before
 * login waits in PendingSwitch until the guide data arrives. GuideText writes the state report
 * that the console command prints and searches.
 */
#include "src/tutorial/tutorial_setup.h"

#include <iomanip>
#include <sstream>

#include "engine/assets/component_registry.h"
#include "engine/console/console.h"
#include "engine/core/prefs.h"
#include "src/buildings/decoration_ctrllers.h"
#include "src/core/defer.h"
#include "src/core/guide_hooks.h"
#include "src/data/data_manager.h"
#include "src/map/map_geometry.h"
#include "src/hud/ruvu.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guidance.h"
#include "src/tutorial/guidance_tip.h"
#include "src/tutorial/guide_trigger.h"
#include "src/tutorial/instructor_guidance.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/window/popup_proxy.h"

namespace {
// The switch asked for before a login, applied to the name that logs in next.
std::optional<bool>& PendingSwitch() {
  // Empty means that nothing was asked for, which differs from a stored off.
  static std::optional<bool> pending;
  return pending;
}
// While the preferences are closed the request stays pending. Once applied it is cleared, so it
// affects one login and not the ones after it.
void ApplyPendingSwitch() {
  if (!PendingSwitch() || !engine::Prefs::IsOpen()) return;
  RUVU::SetGuidanceEnabled(*PendingSwitch());
  PendingSwitch().reset();
}
void BeginGuide() {
  BeginnerGuidance::Instance();  // the engine exists before the queue may finish at once
  // In this mode the popup queue is skipped and the tutorial starts on the next frame. Otherwise
  // Init is handed to the queue as its callback, and the gacha car check runs after Init, if one
  // is set and the data is available.
  if (DataManager::Mode() == GameMode::Other) {
    Defer::Frames(1, [] { BeginnerGuidance::Instance()->Init(); });
    return;
  }
  PopupProxy::Instance().StartPopUp(Delegate<>([] {
    BeginnerGuidance::Instance()->Init();
    if (auto& car = TutorialScenes::Get().gachaCarCheck; car && DataManager::Available()) car();
  }));
}
}  // namespace

// May be called again: the components are registered once, and the hooks are simply assigned anew.
void InstallTutorial() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // This one name stands for all the registrations in the block, so a component added to the
  // tutorial belongs inside it.
  if (!r.Find("Guidance")) {
    r.Register<Guidance>("Guidance").Member("CloseListeners", &Guidance::CloseListeners);
    r.Register<DialogGuidance>("DialogGuidance");
    r.Register<NarrateGuidance>("NarrateGuidance").Member("Border", &NarrateGuidance::Border).Member("Interval", &NarrateGuidance::Interval);
    r.Register<AnimationGuidance>("AnimationGuidance");
    r.Register<InstructorGuidance>("InstructorGuidance")
        .Member("DurationForMessageBox", &InstructorGuidance::DurationForMessageBox);
    r.Register<GuidanceTip>("GuidanceTip").Member("TipLableOffset", &GuidanceTip::TipLableOffset);
    r.Register<GuideTrigger>("GuideTrigger");
  }
  DataManager::Hooks& h = DataManager::hooks();
  h.guideData = [](const GameInitAck& ack) {
    // Comes before InitData, so that the data is taken in with the switch already as the player
    // asked.
    ApplyPendingSwitch();
    BeginnerGuidance::Instance()->InitData(GuideVo::FromJson(ack.guideVo));
  };
  h.beginGuide = BeginGuide;
  h.hideGuide = [] {
    if (BeginnerGuidance::Exists()) BeginnerGuidance::Instance()->HideGuideUI();
  };
  h.disposeGuide = [] {
    if (BeginnerGuidance::Exists()) BeginnerGuidance::Instance()->Dispose(false);
  };
  // Only switching off acts here. Switching on starts no step by itself; the console command calls
  // TakeATry for that.
  RUVU::hooks().tutorialSwitched = [](bool on) {
    if (!on && BeginnerGuidance::Exists()) {
      BeginnerGuidance::Instance()->Dispose(false);
      // The step shown is refused from now on: its highlight tip goes too, or it would stay on
      // the widget it points at (a cached window shows it again at each opening).
      BeginnerGuidance::Instance()->ResetGTip();
    }
  };
  // Uses Instance without asking Exists, so a level-up can be what creates the tutorial.
  UserLevelUpRewardUI::GuideHandleLevelUp = [] { BeginnerGuidance::Instance()->HandleLevelUp(); };
  UserLevelUpRewardUI::GuideCloseAnyPopUI = [] {
    if (BeginnerGuidance::Exists()) BeginnerGuidance::Instance()->CloseAnyPopUIIfPossible();
  };
  // Indoor decorations stay put while the tutorial's stand steps are open.
  SpecialIndoorDecrorationCtrller::tutorial() = {
      [] { return RUVU::IsGuidanceEnabled(); },
      [] { return !BeginnerGuidance::Exists() || BeginnerGuidance::Instance()->IsFlowerSellRelatedGuideFinished(); }};
  GuideHooks& g = GuideHooks::Get();
  g.msgEvent = [](const std::string& e, const Values& args) {
    if (BeginnerGuidance::Exists()) BeginnerGuidance::Instance()->OnMsgEvent(e, args);
  };
  // Wraps a question to the tutorial with the answer to give while it does not exist. Existence is
  // checked at each call, not when the hook is installed, and the function is captured by value
  // because the hook outlives this scope. The fallbacks leave the game unrestricted: guides count
  // as finished, and nothing is disabled.
  auto engineOr = [](auto f, bool fallback) {
    return [f, fallback] { return BeginnerGuidance::Exists() ? f(*BeginnerGuidance::Instance()) : fallback; };
  };
  g.isEnabled = [] { return RUVU::IsGuidanceEnabled(); };
  g.carRelatedFinished = engineOr([](BeginnerGuidance& b) { return b.IsCarRelatedGuideFinished(); }, true);
  g.flowerSellRelatedFinished = engineOr([](BeginnerGuidance& b) { return b.IsFlowerSellRelatedGuideFinished(); }, true);
  g.disablePlantBehaviour = engineOr([](BeginnerGuidance& b) { return b.DisablePlantBehaviour(); }, false);
  g.hasCurrentGuide = engineOr([](BeginnerGuidance& b) { return b.CurrentGuide() != nullptr; }, false);
  g.disableMapControl = engineOr([](BeginnerGuidance& b) { return b.DisableMapContrl(); }, false);
  g.instructorActive = engineOr([](BeginnerGuidance& b) { return b.IsInstructorGuideActive(); }, false);
  // The pair {0, 0} stands for no current step.
  g.currentGuide = [] {
    const GuideRow* c = BeginnerGuidance::Exists() ? BeginnerGuidance::Instance()->CurrentGuide() : nullptr;
    return c ? std::pair<int, int>{c->guideGroup, c->step} : std::pair<int, int>{0, 0};
  };
  g.currentStepAims = [](const std::string& window, const std::string& targetEnd) {
    return BeginnerGuidance::Exists() && BeginnerGuidance::Instance()->CurrentStepAims(window, targetEnd);
  };
  // Without a tutorial each group counts as completed, in line with the finished questions above,
  // so nothing waits for a guide that will not come.
  g.groupKeyCompleted = [](int group) {
    return BeginnerGuidance::Exists() ? BeginnerGuidance::Instance()->IsGroupKeyCompleted(group) : true;
  };
  g.groupSkipLevel = [](int group) {
    return BeginnerGuidance::Exists() && BeginnerGuidance::Instance()->IsGroupSkipLevel(group);
  };
  g.setDisableMapControl = [](float s) { BeginnerGuidance::Instance()->SetDisableMapContrl(s); };
  g.tellAndTry = [] {
    if (BeginnerGuidance::Exists()) BeginnerGuidance::Instance()->TellAndTry();
  };
  g.refreshStickyArrow = [] {
    if (BeginnerGuidance::Exists()) BeginnerGuidance::Instance()->RefreshStickyArrow();
  };
  g.dragItemDisabled = [](engine::Object* item, const std::function<bool(engine::Object&)>& isKind) {
    if (BeginnerGuidance::Exists()) BeginnerGuidance::Instance()->HelpToDoBackTrack(item, isKind);
  };
}

// The expect form of the command searches this text, so a change of wording or order here can
// break the checks that rely on it. Before the tutorial exists the report is a single line.
std::string GuideText() {
  if (!BeginnerGuidance::Exists()) return "guide: not started";
  BeginnerGuidance& g = *BeginnerGuidance::Instance();
  std::ostringstream out;
  const GuideRow* c = g.CurrentGuide();
  out << "guide: " << (g.IsEnableByGM() ? "on" : "off") << ", progress " << g.GuideGroup() << "_" << g.StepId()
      << ", " << g.history().size() << " footprints" << (g.isFinished() ? ", finished" : "") << "\n";
  if (c) {
    out << "step " << c->guideGroup << "_" << c->step << " type " << c->guideType;
    if (!c->endUIPanel.empty()) out << " window " << c->endUIPanel;
    out << "\n";
  } else {
    out << "step none\n";
  }
  out << "bound";
  auto bound = g.BoundEvents();
  if (bound.empty()) out << " none";
  for (const std::string& e : bound) out << " \"" << e << "\"";
  out << "\ntriggers";
  auto triggers = g.TriggerCounts();
  if (triggers.empty()) out << " none";
  for (const auto& [step, n] : triggers) out << " " << step << ":" << n;
  out << "\n" << g.TargetsText() << "\n";
  InstructorGuidance* i = g.InstructorGuide();
  if (i && i->object().activeSelf()) {
    auto cellOf = [](engine::Vec3 p) {
      // The 0.01 lifts the point off an exact cell position, where rounding could tip it into the
      // neighbouring cell.
      Grid c = MapMath::WorldPosToGrid({p.x, p.y + 0.01f});
      return std::to_string(c.x) + " " + std::to_string(c.y);
    };
    out << "instructor " << (i->characterShown() ? "at " + cellOf(i->characterPosition()) : std::string("hidden"))
        << ", arrow " << (i->arrowShown() ? "at " + cellOf(i->arrowPosition()) : std::string("hidden"))
        << (i->boxShown() ? ", speaking over " + cellOf(i->boxAnchor()) : std::string());
    if (i->characterShown() && !i->characterAnimation().empty()) out << ", playing " << i->characterAnimation();
    // The box is measured only while it shows. Its place against the arrow is added when the arrow
    // shows too, and against the target only when the arrow also points at a thing.
    if (i->boxShown()) {
      const engine::Vec2 b = i->boxSize();
      // One decimal is kept, so a box of 3.04 by 1.26 reads "3.0 x 1.3".
      out << ", box " << std::fixed << std::setprecision(1) << b.x << " x " << b.y
          << (i->textInBox() ? ", text inside" : ", text outside")
          << (!i->arrowShown() ? "" : i->boxClearOfArrow() ? ", clear of the arrow" : ", over the arrow")
          << (!i->arrowShown() || !i->hasArrowTarget() ? ""
              : i->boxClearOfTarget()                  ? ", clear of the target"
                                                       : ", over the target");
    }
  } else {
    out << "instructor hidden";
  }
  return out.str();
}

void RegisterTutorialCommands(engine::console::Console& console) {
  console.Register(
      "guide",
      "guide [off|on|expect TEXT] — the tutorial's step, type, progress, bound entries, triggers, instructor and "
      "arrow; off/on switch the tutorial for the logged-in name (before login: for the name that logs in next); "
      "expect fails unless that text holds TEXT",
      [](const engine::console::Args& a) {
        using engine::console::Result;
        // The first argument is the command's own name, so a size of 1 means it was called bare.
        if (a.size() == 1) return Result::Ok(GuideText());
        if (a.size() > 2 && a[1] == "expect") {
          // All words after "expect" form one text, so it may contain spaces, as in "guide expect
          // step none". On failure the whole report is returned, to show what was there instead.
          // An "expect" with no text falls through to the usage message.
          const std::string wanted = engine::console::RestOf(a, 2), text = GuideText();
          if (text.find(wanted) == std::string::npos) return Result::Fail("guide: no \"" + wanted + "\" in\n" + text);
          return Result::Ok(text);
        }
        if (a.size() != 2 || (a[1] != "off" && a[1] != "on")) return Result::Fail("usage: guide [off|on|expect TEXT]");
        const bool on = a[1] == "on";
        // Without a logged-in name or open preferences there is nowhere to store the switch, so it
        // is kept for the next login; a later request replaces an earlier one.
        if (!DataManager::IsGameLoggedIn || !engine::Prefs::IsOpen()) {
          PendingSwitch() = on;
          return Result::Ok(std::string("guide: ") + (on ? "on" : "off") + " for the next login");
        }
        RUVU::SetGuidanceEnabled(on);
        // Tries for a step right away, so that switching on shows guidance without waiting for
        // another event. It needs an existing tutorial and loaded data.
        if (on && BeginnerGuidance::Exists() && DataManager::Available()) BeginnerGuidance::Instance()->TakeATry(false, {});
        return Result::Ok(std::string("guide: ") + (on ? "on" : "off"));
      });
}
