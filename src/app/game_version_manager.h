// The in-game version re-check: after the login answer and after every bubble answer the version
// file is read again; the game goes on only while it shows the same app and resources, and ends
// with a dialog otherwise. One check runs at a time; requests made meanwhile only add their
// callbacks, which run together when a check ends with the same version.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "src/app/update/version_info.h"
#include "src/core/singleton.h"

namespace app {

class GameVersionManager : public SingletonSimple<GameVersionManager> {
 public:
  using Callback = std::function<void()>;

  // Requests a re-check. `identity` names the callback: one with the same identity that is already
  // waiting is replaced, so each waiter is held once (null: always added).
  void CheckVersion(Callback callback, bool quietCheck, const void* identity = nullptr);
  // Handles a version file's text directly, without fetching; the callback is not registered.
  void CheckVersion(std::string_view versionFileText, Callback callback);
  // Clears the waiting callbacks and the running flag.
  void Init();

  bool isChecking() const { return m_IsChecking; }
  std::size_t waiting() const { return m_SameVersionCallback.size(); }

 private:
  void OnResult(ResourceVersionState state);

  struct Waiter {
    Callback callback;
    const void* identity = nullptr;
  };
  std::vector<Waiter> m_SameVersionCallback;
  bool m_IsChecking = false;
};

}  // namespace app
