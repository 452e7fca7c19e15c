// The app's two scenes: "Boot" with the ResolutionManager, which sizes the screen and loads
// "Main", whose one object carries GameMain.
#pragma once

namespace engine {
class App;
}

namespace app {

inline constexpr const char* kBootScene = "Boot";
inline constexpr const char* kMainScene = "Main";

// Registers both scenes; the program then loads kBootScene.
void RegisterStartScenes(engine::App& app);

}  // namespace app
