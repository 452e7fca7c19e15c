// What the collection windows share: texts, children by path, icons, colours, toasts, opening a
// cover window and binding a click.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "src/data/user_data_manager.h"
#include "src/shop/collections/collector_proxy.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/ui/window/ui_module.h"

namespace collection_ui {
std::string Text(const std::string& id);
engine::Object* At(engine::Object* root, const std::string& path);
void Show(engine::Object* root, const std::string& path, bool on);
void Label(engine::Object* root, const std::string& path, const std::string& text);
engine::ui::Sprite* SpriteAt(engine::Object* root, const std::string& path);
// Sets the sprite; a positive scale scales its object.
void Icon(engine::Object* root, const std::string& path, const std::string& sprite, float scale = 0);
void Tint(engine::Object* root, const std::string& path, const std::string& color);
void Toast(const std::string& text);
void OpenCover(const std::string& window);
int OwnLevel();
std::string NameOf(int itemDefId);
engine::assets::TemplatePtr Load(UIBasePanel& panel, const std::string& path);
void Click(engine::Object* button, std::function<void()> action);
// A copy of a cell template under the parent, or null (logged).
engine::Object* Make(const engine::assets::TemplatePtr& t, engine::Object* parent);
// The window's inner panels with their template depths, and setting them above the window's own
// panel by those offsets (the window manager moves only the root's depth).
std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>> InnerPanels(engine::Object& window);
void LiftPanels(engine::Object& window, const std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>>& panels);
// Destroys every child of the object at the path.
void DestroyChildren(engine::Object* root, const std::string& path);
}  // namespace collection_ui
