// The tutorial's views seen from the engine: the main screen, the feature-window steps, the
// instructor on the map, the highlight tip and the pulse animators.
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "src/core/defer.h"
#include "src/data/data_manager.h"
#include "src/tutorial/beginner_guidance.h"
#include "src/tutorial/guidance_tip.h"
#include "src/tutorial/instructor_guidance.h"
#include "src/ui/fx/quill_animators.h"
#include "src/ui/ui_components.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/widget_utiliy.h"
#include "src/ui/window/window_name.h"

namespace {
// A template made under a parent; null (and a log line) when it cannot be loaded.
engine::Object* MakeTemplate(const std::string& path, engine::Object* parent) {
  // Both the load and the instantiation hand back a result that carries an error text. It is
  // logged here, so the loaders and their callbacks have just a null pointer to test.
  auto loaded = UIAssets::LoadNow(path + UIAssets::BundleExt());
  if (!loaded) {
    engine::Log::Warning("tutorial: " + loaded.error());
    return nullptr;
  }
  auto made = engine::assets::Instantiate(**loaded, parent, UiComponentRegistry(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Warning("tutorial: " + made.error());
    return nullptr;
  }
  return *made;
}
}  // namespace

// Returns a reference to a function-local static, so assigning to the result replaces the loader
// for later calls. The default one works synchronously: it builds the template under the map's
// object and calls done before it returns, with null when there is no map or the template fails to
// load.
std::function<void(std::function<void(engine::Object*)>)>& BeginnerGuidance::InstructorLoader() {
  static std::function<void(std::function<void(engine::Object*)>)> loader = [](std::function<void(engine::Object*)> done) {
    MapCtrller* map = MapCtrller::I;
    done(map ? MakeTemplate("BeginnerGuidance/InstructorGuidance.prefab", &map->object()) : nullptr);
  };
  return loader;
}

// Replaceable in the same way as InstructorLoader. The default parents the tip to the UI root and
// likewise calls done before returning.
std::function<void(std::function<void(engine::Object*)>)>& BeginnerGuidance::TipLoader() {
  static std::function<void(std::function<void(engine::Object*)>)> loader = [](std::function<void(engine::Object*)> done) {
    done(MakeTemplate("Views/GuidanceTip.prefab", WidgetUtiliy::GetUIRoot()));
  };
  return loader;
}

InstructorGuidance* BeginnerGuidance::InstructorGuide() const { return instructor_.get(); }
GuidanceTip* BeginnerGuidance::GTip() const { return tip_.get(); }
QuillScalingAnimator* BeginnerGuidance::ScalingAnimator() const { return scaling_.get(); }
QuillWidgetAlphaAnimator* BeginnerGuidance::AlphaAnimator() const { return alpha_.get(); }

void BeginnerGuidance::ShowMainUI() {
  if (!UIModule::Instance().IsOpen(WindowName::sMainPanel))
    UIModule::Instance().GetWindow(WindowName::sMainPanel).SetPanelMode(PanelMode::Cover, false, false).Open();
}

void BeginnerGuidance::HideMainUI() {
  if (UIModule::Instance().IsOpen(WindowName::sMainPanel)) UIModule::Instance().CloseWindow(WindowName::sMainPanel);
}

void BeginnerGuidance::HideGuideUI() {
  ResetGTip();
  if (InstructorGuidance* i = instructor_.get())
    if (i->object().activeSelf()) i->Close();
}

void BeginnerGuidance::SendSimulations(const GuideRow& row, bool selectOnSelect) {
  engine::Transform* root = UIRoot();
  if (!root) return;
  // The list is read in pairs of widget path and message, and an odd last entry is dropped by the
  // i + 1 test. For example {"a/b", "OnClick", "c", "OnSelect#True"} clicks a/b and selects c. A
  // path that finds no widget is skipped without stopping the rest.
  for (std::size_t i = 0; i + 1 < row.endSimulations.size(); i += 2) {
    engine::Transform* child = root->Find(row.endSimulations[i]);
    if (!child) continue;
    const std::string& message = row.endSimulations[i + 1];
    const std::size_t hash = message.find('#');
    const std::string name = hash == std::string::npos ? message : message.substr(0, hash);
    // Only the toolkit's own messages reach widgets from data.
    if (name != "OnClick" && name != "OnSelect") {
      engine::Log::Warning("tutorial: simulation \"" + message + "\" is not sent");
      continue;
    }
    if (name == "OnSelect") {
      // The text after '#' is compared without regard to case, so "OnSelect#True" sends true,
      // while a plain "OnSelect" or any other flag sends false. The value travels as a bool inside
      // the std::any.
      std::string flag = hash == std::string::npos ? "" : message.substr(hash + 1);
      for (char& c : flag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      child->object().SendMessage("OnSelect", std::any(flag == "true"));
      (void)selectOnSelect;
    } else {
      child->object().SendMessage("OnClick");
    }
  }
}

void BeginnerGuidance::popupFunctionalGUI(const GuideRow* row, std::function<void()> additional) {
  engine::Ref<BeginnerGuidance> self(this);
  // The handler keeps the row by pointer, so the row must outlive it, but holds the guidance
  // weakly. Its result tells whether the name given was the main panel, whichever window the row
  // waits for.
  func_PopupFunctionalGUI_ = [self, row](const std::string& name) {
    BeginnerGuidance* g = self.get();
    if (g && name == row->endUIPanel && UIRoot()) {
      SendSimulations(*row, true);
      g->attachEventDelegate(UIRoot(), row);
    }
    return name == WindowName::sMainPanel;
  };
  SetDisableMapContrl(0.4f);
  if (UIModule::Instance().IsOpen(row->endUIPanel)) {
    // For a window that is already open the handler is run right here. It is moved out and the
    // member cleared before the call, so a handler stored while f runs is not wiped afterwards.
    auto f = std::move(func_PopupFunctionalGUI_);
    func_PopupFunctionalGUI_ = nullptr;
    f(row->endUIPanel);
  } else {
    OpenWindow(row->endUIPanel);
  }
  if (additional) additional();
}

void BeginnerGuidance::guiAndInstructor(const GuideRow* row, std::function<void()> additional) {
  // Runs before the window is opened, unlike in popupFunctionalGUI, where the additional step
  // comes last.
  if (additional) additional();
  if (!UIModule::Instance().IsOpen(row->endUIPanel))
    UIModule::Instance().GetWindow(row->endUIPanel).SetPanelMode(PanelMode::PopUp, true, true).Open();
  engine::Ref<BeginnerGuidance> self(this);
  // Once the window is open: its simulations, its handlers, the instructor.
  auto settle = std::make_shared<std::function<void(int)>>();
  *settle = [self, row, settle](int tries) {
    BeginnerGuidance* g = self.get();
    // The wait ends quietly once the guidance is gone or has moved on to another row, so a late
    // window cannot start an outdated step.
    if (!g || g->currentGuide_ != row) return;
    if (!UIModule::Instance().IsOpen(row->endUIPanel)) {
      // Looks again one frame later, with tries counting up from 0. The call with tries at 600
      // schedules nothing more, which is about ten seconds at 60 frames per second.
      if (tries < 600) Defer::Frames(1, [settle, tries] { (*settle)(tries + 1); });
      return;
    }
    // The simulated messages go out before this step's handlers are attached, so they are not
    // taken for the player's own action.
    SendSimulations(*row, false);
    g->attachEventDelegate(UIRoot(), row);
    g->loadInstructorRelated(row, nullptr, {});
    g->ShowMainUI();
  };
  (*settle)(0);
}

// With an instructor present the step is shown at once; with none present and none loading, a load
// starts and shows it on completion. A request that arrives during a load is dropped, and its addi
// does not run. The target is held weakly, because it may be destroyed before the load ends, in
// which case Detonate gets null.
void BeginnerGuidance::loadInstructorRelated(const GuideRow* row, engine::Transform* trans, std::function<void()> addi) {
  engine::Ref<BeginnerGuidance> self(this);
  TransformRef target(trans);
  auto show = [self, row, target, addi] {
    BeginnerGuidance* g = self.get();
    if (!g || !g->instructor_.get()) return;
    // This early return also skips addi, so the callback runs just when the instructor was really
    // shown.
    if (row->guideGroup == 22 && DataManager::Mode() == GameMode::Other) return;
    g->instructor_.get()->Detonate(row, target.get());
    if (addi) addi();
  };
  if (!instructor_.get() && !isLoadingInstructor_) loadInstructorGuidance(row, show);
  else if (instructor_.get()) show();
}

void BeginnerGuidance::loadInstructorGuidance(const GuideRow*, std::function<void()> done) {
  // Set before the loader is called, because the default loader calls back synchronously. Set
  // afterwards, the flag would undo the reset made by a failed load and block later requests.
  isLoadingInstructor_ = true;
  engine::Ref<BeginnerGuidance> self(this);
  InstructorLoader()([self, done](engine::Object* made) {
    BeginnerGuidance* g = self.get();
    if (!g) return;
    if (!made) {
      // A failed load lets the next request load again.
      g->isLoadingInstructor_ = false;
      return;
    }
    made->transform().SetLocalPosition({0, 0, 0});
    auto* i = made->GetComponent<InstructorGuidance>();
    if (!i) i = made->AddComponent<InstructorGuidance>();
    // Bind comes before the reference is stored and before done, so whoever finds instructor_ set
    // gets a bound component.
    i->Bind();
    g->instructor_ = engine::Ref<InstructorGuidance>(i);
    if (done) done();
  });
}

void BeginnerGuidance::ResetAnimators() {
  // An animator without a target is left alone. The reset comes first, while the animator still
  // has the target whose state it changed.
  if (auto* s = scaling_.get())
    if (s->realTarget()) s->ResetToInitialState(), s->SetTarget(nullptr);
  if (auto* a = alpha_.get())
    if (a->realTarget()) a->ResetToInitialState(), a->SetTarget(nullptr);
}

// A null row leaves the tip as it is, while a row with no tip text, positions or fretwork puts it
// away. Otherwise an existing tip is reused and the template is loaded just when there is none.
void BeginnerGuidance::ShowGTip(const GuideRow* row, engine::Transform* target) {
  if (!row) return;
  if (row->tipUiGuide.empty() && row->tipUiPositions.empty() && row->fretwork.empty()) {
    ResetGTip();
    return;
  }
  if (GuidanceTip* t = tip_.get()) {
    t->Set(row, target);
    return;
  }
  // Capturing this directly relies on loadGuidanceTip, which calls done only after checking that
  // the guidance still exists. The target has no such check and so travels as a weak reference.
  loadGuidanceTip(row, [this, row, ref = TransformRef(target)] {
    if (GuidanceTip* t = tip_.get()) t->Set(row, ref.get());
  });
}

void BeginnerGuidance::loadGuidanceTip(const GuideRow*, std::function<void()> done) {
  // A second request during a load returns here and its done is not kept, so the tip appears for
  // the row that started the load.
  if (isLoadingTip_) return;
  isLoadingTip_ = true;
  engine::Ref<BeginnerGuidance> self(this);
  TipLoader()([self, done](engine::Object* made) {
    BeginnerGuidance* g = self.get();
    if (!g) return;
    // Cleared on success and on failure alike, so the tip can be loaded again after a failed load
    // or after the tip object was destroyed.
    g->isLoadingTip_ = false;
    if (!made) return;
    made->transform().SetLocalPosition({0, 0, 0});
    made->transform().SetLocalScale({1, 1, 1});
    auto* t = made->GetComponent<GuidanceTip>();
    if (!t) t = made->AddComponent<GuidanceTip>();
    t->Bind();
    g->tip_ = engine::Ref<GuidanceTip>(t);
    if (done) done();
  });
}

void BeginnerGuidance::ResetGTip() {
  GuidanceTip* t = tip_.get();
  if (!t) return;
  t->Reset();
  // The tip may stand as a sibling of its target. Moving it back under the UI root keeps it from
  // being destroyed with that window, and tip_ stays valid for the next ShowGTip.
  if (engine::Transform* root = UIRoot()) t->object().transform().SetParent(root, true);
  t->object().SetActive(false);
}
