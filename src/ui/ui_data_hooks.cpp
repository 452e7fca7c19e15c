/*
 * Fills callback slots of the data layer, so that data code can close windows, play sounds, queue
 * animations and show messages without depending on the UI. InstallTownTeardown acts once per run
 * and chains onto what tearDownTown and clearForLogin already hold; the other installers simply
 * replace their slots. The callbacks look up their UI objects when they fire, not when they are
 * installed.
 */
#include "src/ui/ui_data_hooks.h"

#include <functional>
#include <string>

#include "engine/core/app.h"
#include "engine/core/reset.h"
#include "engine/ui/camera.h"
#include "src/data/data_hooks.h"
#include "src/data/data_manager.h"
#include "src/ui/fx/sound_fx.h"
#include "src/ui/fx/ui_animation_helper.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/widgets/sprk_sprites.h"
#include "src/ui/window/popup_proxy.h"
#include "src/ui/window/ui_module.h"

// Does what the leaveScreens handler below does, but clears the animations first.
void TearDownTownUI() {
  if (UIAnimationHelper::Exists()) UIAnimationHelper::Instance()->ClearAll(true);
  UITipHelper::Instance().HideAllTips();
  if (engine::App::HasCurrent()) UIModule::Instance().CloseAllWindows();
  SpriteX::HideOutline();
}

namespace {
bool& HooksInstalled() {
  static bool installed = false;
  // Initialised once, so a single reset hook is added; it clears the flag and lets the next run
  // install again.
  static bool hooked = (engine::AddResetHook([] { installed = false; }), true);
  (void)hooked;
  return installed;
}
}  // namespace

void InstallTownTeardown() {
  // Once per run: a second install would tear the UI down twice.
  if (HooksInstalled()) return;
  HooksInstalled() = true;
  auto& leave = DataManager::hooks().leaveScreens;
  // Filled only when empty, so a handler set earlier stays and is not chained.
  if (!leave)
    leave = [] {
      UITipHelper::Instance().HideAllTips();
      if (engine::App::HasCurrent()) UIModule::Instance().CloseAllWindows();
      SpriteX::HideOutline();
    };
  auto& hook = DataManager::hooks().tearDownTown;
  // Copied before the slot is overwritten: a lambda that read the slot itself would call itself
  // without end.
  std::function<void()> before = hook;
  hook = [before] {
    if (before) before();
    TearDownTownUI();
  };
  DataManager::hooks().releaseUnused = [] { Utility::ReleaseAimlessly(); };
  // The return to login also empties the pop-up queue, so nothing queued in the old session
  // shows in the next one, and pauses the looped sound.
  auto& login = DataManager::hooks().clearForLogin;
  std::function<void()> beforeLogin = login;
  login = [beforeLogin] {
    if (beforeLogin) beforeLogin();
    PopupProxy::Instance().NewOrClear();
    if (SoundFX::Exists()) SoundFX::Instance()->PauseLoop();
  };
}

void InstallSpendSound() {
  DataHooks::Get().spendSound = [] {
    if (SoundFX::Exists()) SoundFX::Instance()->PlayFx(Sound::Sound_Expend);
  };
}

void InstallAnimationQueue() {
  auto& hooks = DataHooks::Get();
  hooks.beginAnimationQueue = [] {
    // Beginning may create the helper, so it waits for a current app; ending only uses one that
    // exists.
    if (engine::App::HasCurrent()) UIAnimationHelper::Instance()->BeginAnimationQueue();
  };
  hooks.endAnimationQueue = [] {
    if (UIAnimationHelper::Exists()) UIAnimationHelper::Instance()->EndAnimationQueue();
  };
}

void InstallToastAndPointer() {
  auto& hooks = DataHooks::Get();
  hooks.showMessage = [](const std::string& text) {
    // Without a live bubble the message is dropped, not queued.
    if (GlobalBubble* bubble = GlobalBubble::I.get()) bubble->ShowMessage(text);
  };
  hooks.pointerPosition = [] {
    const engine::Vec2 p = engine::ui::Camera::lastEventPosition;
    return engine::Vec3{p.x, p.y, 0};
  };
}
