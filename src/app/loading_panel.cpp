/*
 * Builds the two launch screens from UI objects made in code and keeps them in step with their
 * models. LoadingPanel shows the state of LoadingScreen, and LaunchDialogPanel shows the box held
 * by GameManager; in both, Awake creates the children and Draw copies the model's current state
 * into them. Draw finds the children by name, so the names in the two methods have to agree.
 * Button taps go back to GameManager, which owns the box and its actions. LaunchScreens::Ensure
 * finds or creates the root and both panels.
 */
#include "src/app/loading_panel.h"

#include "engine/core/app.h"
#include "engine/core/device.h"
#include "engine/core/time.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/root.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "src/app/game_manager.h"
#include "src/app/loading_screen.h"

namespace app {
namespace {

// Windows draw above the loading background; the launch's message box above everything.
constexpr int kLoadingDepth = -100;
constexpr int kDialogDepth = 5000;

engine::Object* Child(engine::Object& parent, const char* name) {
  engine::Transform* t = parent.transform().Find(name);
  return t ? &t->object() : nullptr;
}

// Null both when the child is missing and when it carries no T; SetText accepts that null.
template <class T>
T* Widget(engine::Object& parent, const char* name) {
  engine::Object* o = Child(parent, name);
  return o ? o->GetComponent<T>() : nullptr;
}

engine::ui::Label* AddLabel(engine::Object& parent, const char* name, engine::Vec3 at, int depth) {
  engine::Object* o = engine::Object::Create(name, &parent);
  o->transform().SetLocalPosition(at);
  auto* label = o->AddComponent<engine::ui::Label>();
  label->SetDepth(depth);
  return label;
}

engine::Object* AddButton(engine::Object& parent, const char* name, const char* text, engine::Vec3 at,
                          std::function<void()> onClick) {
  engine::Object* o = engine::Object::Create(name, &parent);
  o->transform().SetLocalPosition(at);
  auto* sprite = o->AddComponent<engine::ui::Sprite>();
  sprite->SetDimensions(200, 70);
  sprite->SetDepth(2);
  // Gives the button its area to hit; the label below is one depth above the sprite, so the text
  // is drawn over it.
  o->AddComponent<engine::ui::BoxCollider>();
  o->AddComponent<engine::ui::Button>()->onClick.Add(std::move(onClick));
  AddLabel(*o, "Label", {}, 3)->SetText(text);
  return o;
}

// Accepts null and acts only on a change, so drawing the same state again leaves the objects
// untouched.
void SetActive(engine::Object* o, bool active) {
  if (o && o->activeSelf() != active) o->SetActive(active);
}

void SetText(engine::ui::Label* label, const std::string& text) {
  if (label && label->text() != text) label->SetText(text);
}

}  // namespace

void LoadingPanel::Awake() {
  engine::Object& o = object();
  // The tag is how Find and Ensure recognise the panel, so without it Ensure would create a second
  // one.
  o.SetTag(kTag);
  o.AddComponent<engine::ui::Panel>()->SetDepth(kLoadingDepth);
  for (const char* name : {"LoadingBkgnd", "Logo"}) {
    auto* t = engine::Object::Create(name, &o)->AddComponent<engine::ui::Texture>();
    if (std::string_view(name) == "LoadingBkgnd") t->SetDimensions(LaunchScreens::kVirtualWidth, LaunchScreens::kVirtualHeight);
    else t->SetDimensions(400, 200);
    // The logo is one depth above the background, which fills the whole virtual screen and would
    // otherwise compete with it for the same place.
    t->SetDepth(std::string_view(name) == "Logo" ? 1 : 0);
  }
  Child(o, "Logo")->transform().SetLocalPosition({0, 120, 0});
  engine::Object* bar = engine::Object::Create("mProgressBar", &o);
  bar->transform().SetLocalPosition({0, -250, 0});
  auto* track = bar->AddComponent<engine::ui::Sprite>();
  track->SetAtlas("Common");
  track->SetSpriteName("bar_bg");
  // Within the narrowest screen (3:2, 960 wide), as the tip and the corner texts are.
  track->SetDimensions(900, 24);
  track->SetDepth(2);
  auto* fill = engine::Object::Create("Foreground", bar)->AddComponent<engine::ui::Sprite>();
  fill->SetAtlas("Common");
  fill->SetSpriteName("bar_fill");
  // The same size as the track and one depth above it, so a full bar covers the track exactly.
  fill->SetDimensions(900, 24);
  fill->type = engine::ui::Sprite::Type::Filled;
  fill->SetDepth(3);
  auto* progress = bar->AddComponent<engine::ui::ProgressBar>();
  progress->foregroundWidget = engine::Ref<engine::ui::Widget>(fill);
  progress->backgroundWidget = engine::Ref<engine::ui::Widget>(track);
  engine::Object* butterfly = engine::Object::Create("mButterfly", &o);
  auto* wings = butterfly->AddComponent<engine::ui::Sprite>();
  wings->SetAtlas("Common");
  wings->SetSpriteName("loading_spinner");
  wings->SetDimensions(60, 60);
  AddLabel(o, "Thumb", {0, -210, 0}, 4);
  AddLabel(o, "Tip", {0, -290, 0}, 4)->SetWidth(900);
  // Half of the 960-wide screen is 480, so positions -400 and 400 lie 80 units inside its edges.
  AddLabel(o, "versionTxt", {-400, -300, 0}, 4);
  AddLabel(o, "deviceCodeTxt", {400, -300, 0}, 4);
  AddLabel(o, "FPS", {-520, 300, 0}, 4)->SetText("");
  // Drawn at once, so a panel created in the middle of the launch starts with the model's current
  // state and not with empty labels.
  Draw();
}

void LoadingPanel::Draw() {
  const LoadingScreen& m = LoadingScreen::Current();
  engine::Object& o = object();
  SetActive(Child(o, "LoadingBkgnd"), m.backgroundShown());
  SetActive(Child(o, "Logo"), m.backgroundShown());
  // The bar, its percent text and the butterfly are shown and hidden together.
  for (const char* name : {"mProgressBar", "Thumb", "mButterfly"}) SetActive(Child(o, name), m.barShown());
  SetActive(Child(o, "Tip"), m.tipShown());
  SetActive(Child(o, "versionTxt"), m.visible());
  SetActive(Child(o, "deviceCodeTxt"), m.visible());
  // While the bar is hidden its parts keep their last values; they are brought up to date by the
  // first Draw that shows them again.
  if (m.barShown()) {
    SetText(Widget<engine::ui::Label>(o, "Thumb"), m.percentText());
    if (auto* bar = Widget<engine::ui::ProgressBar>(o, "mProgressBar"); bar && bar->value() != m.barValue())
      bar->Set(m.barValue(), false);
    // Used without a null test because Awake creates mButterfly before the first Draw; removing or
    // renaming it there would break this line.
    Child(o, "mButterfly")->transform().SetLocalPosition({m.butterflyX(), kButterflyY, 0});
  }
  if (m.tipShown()) SetText(Widget<engine::ui::Label>(o, "Tip"), m.tipText());
  SetText(Widget<engine::ui::Label>(o, "versionTxt"), m.versionText());
  SetText(Widget<engine::ui::Label>(o, "deviceCodeTxt"), LoadingScreen::DeviceIdText());
}

LoadingPanel* LoadingPanel::Find() {
  engine::Object* o = engine::FindObjectWithTag(kTag);
  return o ? o->GetComponent<LoadingPanel>() : nullptr;
}

void LoadingPanel::StartTimedFill(float duration) {
  // An earlier fill would otherwise go on writing its own progress against the new one. This stops
  // every routine of the component, so a routine added here later would be ended too.
  StopAllRoutines();
  StartRoutine(TimedFill(duration));
}

engine::Routine LoadingPanel::TimedFill(float duration) {
  // Single precision, as the frame time is: the step count is what a phone would show.
  float frame = engine::Time::deltaTime();
  // The count is fixed from one frame's time and cut to a whole number: 1 second at 0.25 per frame
  // gives 4 steps, showing 0.25, 0.5, 0.75 and 1. If later frames take longer, so does the fill. A
  // frame time of 0, or a duration shorter than one frame, gives no steps and leaves the bar as it
  // is.
  int steps = frame > 0 ? static_cast<int>(duration / frame) : 0;
  for (int i = 1; i <= steps; ++i) {
    co_await engine::EndOfFrame();
    // Counting from 1 makes the last step i / steps equal exactly 1, so a fill that runs to its
    // end leaves the bar full.
    LoadingScreen::Current().SetBarProgress(static_cast<float>(i) / static_cast<float>(steps));
  }
}

void LaunchDialogPanel::Awake() {
  engine::Object& o = object();
  o.AddComponent<engine::ui::Panel>()->SetDepth(kDialogDepth);
  engine::Object* mask = engine::Object::Create("Mask", &o);
  mask->AddComponent<engine::ui::Sprite>()->SetDimensions(LaunchScreens::kVirtualWidth, LaunchScreens::kVirtualHeight);
  mask->AddComponent<engine::ui::BoxCollider>();  // swallows taps outside the box
  auto* box = engine::Object::Create("Box", &o)->AddComponent<engine::ui::Sprite>();
  box->SetDimensions(700, 400);
  // Above the mask and below the text and the buttons, which start at depth 2.
  box->SetDepth(1);
  AddLabel(o, "Text", {0, 60, 0}, 2)->SetWidth(620);
  // A tap is handled after the frame's routines; the driver's own answer runs the box's action.
  AddButton(o, "BtnConfirm", "OK", {0, -120, 0}, [] {
    if (GameManager::Exists()) GameManager::Instance()->ConfirmDialog();
  });
  AddButton(o, "BtnCancel", "Cancel", {150, -120, 0}, [] {
    if (GameManager::Exists()) GameManager::Instance()->CancelDialog();
  });
  // With no box held yet, this first Draw hides all the children just created, so the mask does
  // not block the screen.
  Draw();
}

void LaunchDialogPanel::Draw() {
  engine::Object& o = object();
  // The test with Exists keeps the panel usable without a driver, which counts as no box to show.
  const std::optional<LaunchDialog>* shown = GameManager::Exists() ? &GameManager::Instance()->dialog() : nullptr;
  bool visible = shown && shown->has_value();
  // Switches the children and leaves the panel object itself active, ready to show the next box.
  for (const auto& child : o.children()) SetActive(child.get(), visible);
  if (!visible) return;
  const LaunchDialog& d = **shown;
  SetText(Widget<engine::ui::Label>(o, "Text"), d.text);
  // Has to follow the loop above, which switches the cancel button on together with the rest.
  SetActive(Child(o, "BtnCancel"), d.hasCancel);
  // Alone, the confirm button is centred. With a cancel button it moves to -150, opposite the
  // other at 150; as both are 200 wide, they span -250 to -50 and 50 to 250, leaving a gap of 100.
  Child(o, "BtnConfirm")->transform().SetLocalPosition({d.hasCancel ? -150.0f : 0.0f, -120, 0});
}

engine::Object* LaunchScreens::UiRoot() {
  // Looks for the tagged root first, then for any UI root, and builds one only when neither
  // exists. A root made here gets the same tag, so the next call finds it, as does
  // GameManager::LoadFinishCallback.
  if (engine::Object* tagged = engine::FindObjectWithTag("GuiRoot")) return tagged;
  if (engine::Object* found = engine::ui::Root::FindRootObject()) return found;
  engine::Object* root = engine::Object::Create("UI Root");
  root->SetTag("GuiRoot");
  root->SetLayer(5);
  root->AddComponent<engine::ui::Root>()->manualHeight = kVirtualHeight;
  root->AddComponent<engine::ui::Panel>();
  engine::Object::Create("Camera", root)->AddComponent<engine::ui::Camera>();
  // Both launch panels hang below this root, so a scene load that destroyed it would take them
  // along.
  engine::KeepAcrossScenes(root);
  return root;
}

void LaunchScreens::Ensure() {
  engine::Object* root = UiRoot();
  // Each panel is created only when it is not found, so calling Ensure again adds no doubles. The
  // loading panel is sought by its tag, the dialog panel by its name under the root.
  if (!engine::FindObjectWithTag(LoadingPanel::kTag))
    engine::Object::Create("LoadingPanel", root)->AddComponent<LoadingPanel>();
  if (!root->transform().Find(LaunchDialogPanel::kName))
    engine::Object::Create(LaunchDialogPanel::kName, root)->AddComponent<LaunchDialogPanel>();
}

}  // namespace app
