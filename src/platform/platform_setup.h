// What the running game needs of this room at start-up: the request pipeline's host, the login
// windows' components, and the session owner's steps that reach the request queue and the login
// window (holding and releasing the queue, the return to login).
#pragma once

#include <string>

#include "engine/assets/component_registry.h"
#include "src/core/game_mode.h"
#include "src/data/data_manager.h"
#include "src/data/vo.h"

// Adds the login windows, the help window and the migration screens to a registry.
void RegisterPlatformComponents(engine::assets::ComponentRegistry& registry);

// Installs the data side's hooks this room answers: the attribution logger's level-up event.
// A hook another room has installed stays.
void InstallPlatformDataHooks();

// Installs the host, the components (in the global registry) and the session owner's hooks
// (those another room has installed stay).
void SetUpPlatform();

// The activity manager's first step at an own-town entry, until its room provides the manager:
// "activity.getActivityLibInfo" with the user id, held with the queue until the town is entered;
// its answer goes to DataManager::hooks().activityLibrary.
void FetchActivityLibrary(const GameInitAck& ack, GameMode mode);

// The return to login: with forcePopDialog a dialog explains the error first; then the login
// window opens in pop-up mode without mask.
void OpenLoginAfterError(const std::string& errorCode, const std::string& overrideMsg, bool forcePopDialog);

// The session owner's screens: the login window, the loading screen (filled over the given time,
// or at once without a loading panel; closed keeping its background), the account-in-use dialog
// and the platform account's logout. Hooks another room has installed stay.
void InstallSessionScreens(DataManager::Hooks& hooks);
