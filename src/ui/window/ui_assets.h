// Where window, mask and tip templates come from. Asset paths are the game's ("views/Foo.prefab"
// plus the bundle suffix); the loader reads the template from its own bundle below BundleResources
// (the downloaded copy, else the shipped one: "views/foo.prefab.ab" holding "views/Foo.prefab"),
// else, with the suffix stripped, from the install folder's Resources, else from a fallback folder
// that only test programs set (the checkout's templates). The app or a test may point it elsewhere
// (an in-memory set); a loader may complete at once or on a later frame.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/result.h"
#include "engine/assets/template.h"
#include "engine/core/object.h"

using UITemplateResult = engine::assets::Result<engine::assets::TemplatePtr>;
using UIAssetLoader = std::function<void(const std::string& path, std::function<void(UITemplateResult)> done)>;

class UIAssets {
 public:
  static void SetLoader(UIAssetLoader loader);
  // A templates folder read after the install folder's Resources; empty (the program) for none.
  // It outlives engine resets. Returns the folder it replaces.
  static std::string SetFallbackFolder(std::string folder);
  // Calls done exactly once.
  static void Load(const std::string& path, std::function<void(UITemplateResult)> done);
  // Synchronous form of the default reading (nested templates, tips).
  static UITemplateResult LoadNow(const std::string& path);
  // A view template ("views/Row.prefab", without the suffix) made at once under parent with the UI
  // components; null, with a log line, when it cannot be read or made.
  static engine::Object* MakeNow(const std::string& path, engine::Object* parent);
  // Nested templates of a window resolve through the same folders.
  static engine::assets::TemplateSource NestedSource();
  // The bundle suffix: the framework setting "AssetBundleExt".
  static std::string BundleExt();
  // The path without the bundle suffix and with the folder in lower case ("Views/X" -> "views/X").
  static std::string Normalise(const std::string& path);
};
