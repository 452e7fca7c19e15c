/*
 * Holds callers back until a version check says that nothing changed. Requests queue their
 * callbacks, GameManager performs the check, and OnResult either releases the queue or shows a box
 * whose only button quits the app. The flag m_IsChecking is cleared by a same-version result or by
 * Init, and so is the queue.
 */
#include "src/app/game_version_manager.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "src/app/game_manager.h"
#include "src/app/launch_settings.h"
#include "src/app/update/update_state.h"

namespace app {

void GameVersionManager::CheckVersion(Callback callback, bool quietCheck, const void* identity) {
  if (callback) {
    if (identity) {
      // The old entry is erased and the new one appended, so a repeated request moves to the end:
      // waiters A, B and a new A become B, A.
      std::erase_if(m_SameVersionCallback, [identity](const Waiter& w) { return w.identity == identity; });
    }
    m_SameVersionCallback.push_back({std::move(callback), identity});
  }
  if (m_IsChecking) return;
  // Has to be set before GameManager is asked: with updateMode off the answer comes inside that
  // call, and setting the flag afterwards would leave it on.
  m_IsChecking = true;
  if (!UpdateStateManager::IsOpen()) UpdateStateManager::Open(LaunchSettings::Current().downloadFolder);
  if (!UpdateStateManager::InitResourceVersion()) {
    const auto& st = LaunchSettings::Current();
    UpdateStateManager::InitVersionState(st.apkVersion, st.isSmallPackage);
    UpdateStateManager::SetUpdateState(EnumUpdateState::UpdateEnd);
  }
  GameManager::Instance()->CheckVersion([this](ResourceVersionState state) { OnResult(state); }, quietCheck);
}

void GameVersionManager::CheckVersion(std::string_view versionFileText, Callback /*callback*/) {
  const auto& st = LaunchSettings::Current();
  auto pick = PickChannel(versionFileText, st.channel);
  if (!pick.ok()) {
    engine::Log::Error("version file: " + pick.error);
    return;
  }
  // The recorded resource version is preferred; without an open state or a recorded version, the
  // shipped one is compared.
  std::string local = UpdateStateManager::IsOpen() ? UpdateStateManager::ResourceVersion().value_or(st.apkVersion)
                                                   : st.apkVersion;
  bool forced = UpdateStateManager::IsOpen() && UpdateStateManager::CheckForceUpdate();
  ServerVersionInfo info(pick.entry, st.appVersion, local, forced, st.apkVersion);
  // Read before info is moved away. The entry must then be stored before OnResult, which takes the
  // package address from it.
  ResourceVersionState state = info.GetResourceState();
  GameManager::Instance()->SetVersionInfo(std::move(info));
  OnResult(state);
}

void GameVersionManager::Init() {
  m_SameVersionCallback.clear();
  m_IsChecking = false;
}

void GameVersionManager::OnResult(ResourceVersionState state) {
  auto* gm = GameManager::Instance();
  switch (state) {
    case ResourceVersionState::SameVersion: {
      m_IsChecking = false;
      // The flag is cleared and the queue taken out before the callbacks run, so one that requests
      // a new check starts it properly and is not called again in this loop.
      auto waiting = std::move(m_SameVersionCallback);
      m_SameVersionCallback.clear();
      for (auto& w : waiting) w.callback();
      return;
    }
    case ResourceVersionState::BigVersion: {
      gm->SetProgress("", 1);
      std::string address = gm->VersionInfo() ? gm->VersionInfo()->GetPackageUpdateUrl() : std::string();
      gm->ShowDialog({NotiConst::APK_FORCE_UPDATE_TIP, false, [gm, address] {
                        gm->OpenUrl(address);
                        gm->QuitApp(true);
                      }, {}});
      return;
    }
    case ResourceVersionState::SmallVersion:
      gm->SetProgress("", 1);
      gm->ShowDialog({NotiConst::FORCE_RESTART_UPDATE_RES_TIP, false, [gm] { gm->QuitApp(); }, {}});
      return;
    case ResourceVersionState::ChannelError:
      gm->SetProgress("", 1);
      gm->ShowDialog(
          {engine::Format(NotiConst::CHANNEL_ERROR, LaunchSettings::Current().channel), false, [gm] { gm->QuitApp(); }, {}});
      return;
    case ResourceVersionState::PlatformError:
      return;
  }
}

}  // namespace app
