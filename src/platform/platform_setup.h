// What the running game needs of this room at start-up: the request pipeline's host, the login
// windows' components, and the session owner's steps that reach the request queue and the login
// window (holding and releasing the queue, the return to login).
#pragma once

#include "engine/assets/component_registry.h"

// Adds LoginPanel, LoginPanelNoSDK and ReportBugPanel to a registry.
void RegisterPlatformComponents(engine::assets::ComponentRegistry& registry);

// Installs the host, the components (in the global registry) and the session owner's hooks.
void SetUpPlatform();

// The return to login: with forcePopDialog a dialog explains the error first; then the login
// window opens in pop-up mode without mask.
void OpenLoginAfterError(const std::string& errorCode, const std::string& overrideMsg, bool forcePopDialog);
// The dialog text of a forced return to login.
std::string ReturnToLoginText(const std::string& errorCode, const std::string& overrideMsg);
