// The steps both login windows share: the resets when a login window opens, the preload that runs
// between "game.login" and "game.init" (tables, map background, shopper templates, the daily
// notification, each waiting for the one before), the failure dialog of "game.login", and opening
// the login window again. Steps owned by rooms not linked here are hooks; unset ones complete at
// once.
#pragma once

#include <functional>
#include <string>

#include "engine/core/routine.h"

class LoginFlow {
 public:
  using Done = std::function<void()>;
  struct Hooks {
    std::function<void()> clearShoppers;             // NPCManager2.Clear
    std::function<void()> clearEnvironment;          // EnvironmentAnimation.Clear, when it exists
    std::function<void(Done)> generateMap;           // MapCtrller.GenerateMap
    std::function<void(Done)> loadShoppers;          // NPCManager2.LoadAllNPCPrefabAsync
  };
  static Hooks& hooks();

  // Package index back to 0, shoppers and ambient animation cleared, "MailEvent::CancelBubble"
  // and "GameEnterEvent_Reset" broadcast.
  static void ResetOnOpen();

  // The preload, a routine resuming once per frame; each step starts when the one before has
  // called back (in the same frame when it calls back at once). Ends by calling sendInit.
  static engine::Routine PreLoad(Done sendInit);

  // The dialog of a failed "game.login": the message (for -3 the relogin tip), confirm and close
  // run onRelogin, the cancel button reads "train_help" and opens "ReportBugPanel".
  static void ShowLoginFailure(int code, const std::string& msg, Done onRelogin);

  // Opens the login window under its current name in pop-up mode, without mask, closing on a
  // map click (a window that is already open runs its open step again).
  static void OpenLoginWindow();

  // Text lookup through the tables when they are loaded (a stored backslash-n reads as a line break).
  static std::string Text(const std::string& id);

  // The error dialog text of a failed entry: the error table's text for the code (else `msg`),
  // a blank line and "Network_Failed_with_ErrorCode" filled with the code.
  static std::string ErrorWithCode(int code, const std::string& msg);

  // Entries ("game.init") that failed in a row. The SDK's automatic login waits 2, 4, 8 … up to
  // 60 s after them, so a server that keeps refusing is never asked again without a pause.
  static void NoteEntryFailed();
  static void NoteEntered();
  static float AutoLoginDelay();
  static constexpr float kMaxAutoLoginDelay = 60;
};
