/*
 * Holds the helpers the collection and handbook windows share and registers their components under
 * the names templates use. The lookup helpers tolerate a missing object: At returns null and the
 * setters built on it then do nothing, so a template without some child does not stop a window.
 * Load and Make report failures and return null, which callers have to expect. InnerPanels and
 * LiftPanels work as a pair, the first recording depths that the second applies.
 */
#include "src/shop/collections/collection_windows.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "src/ui/ui_components.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/shop/collections/collection_ui.h"
#include "src/ui/widgets/ui_slide_gesture.h"

namespace CollectionUI {

// Owning 5 with 3 remaining starts at 3. Owning exactly the 3 that remain takes the other branch
// and starts at 2, and owning none gives 0 rather than -1.
int PickerStart(int owned, int remaining) { return owned > remaining ? remaining : std::max(owned - 1, 0); }

engine::Color ParseColor(const std::string& text) {
  unsigned r = 255, g = 255, b = 255, a = 255;
  // All four pairs must parse, so "#FF8000FF" gives about (1, 0.5, 0, 1), while the shorter
  // "#FF8000" fails the length test and comes out white.
  if (text.size() == 9 && text[0] == '#' && std::sscanf(text.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4)
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  return engine::Color::White();
}

}  // namespace CollectionUI

namespace collection_ui {

std::string Text(const std::string& id) { return UIText::GetTextByConfigId(id); }

engine::Object* At(engine::Object* root, const std::string& path) { return root ? root->Find(path) : nullptr; }

void Show(engine::Object* root, const std::string& path, bool on) {
  if (engine::Object* o = At(root, path)) o->SetActive(on);
}

void Label(engine::Object* root, const std::string& path, const std::string& text) {
  if (engine::Object* o = At(root, path))
    if (auto* l = o->GetComponent<engine::ui::Label>()) l->SetText(text);
}

engine::ui::Sprite* SpriteAt(engine::Object* root, const std::string& path) {
  // An empty path means the root itself, which lets a caller pass the sprite's own object.
  engine::Object* o = path.empty() ? root : At(root, path);
  return o ? o->GetComponent<engine::ui::Sprite>() : nullptr;
}

void Icon(engine::Object* root, const std::string& path, const std::string& sprite, float scale) {
  engine::Object* o = path.empty() ? root : At(root, path);
  auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr;
  if (!s) return;
  // The scale is set, not multiplied, so repeating a call does not compound it. A later call with
  // scale 0 keeps the scale set earlier, which matters when a cell is reused.
  s->SetSpriteName(sprite);
  // The templates size the icons for their cells; the scale applies on top, as on the phone's art.
  if (scale > 0) o->transform().SetLocalScale({scale, scale, 1});
}

void Tint(engine::Object* root, const std::string& path, const std::string& color) {
  if (auto* s = SpriteAt(root, path)) s->SetColor(CollectionUI::ParseColor(color));
}

void Toast(const std::string& text) {
  if (GlobalBubble::I) GlobalBubble::I->ShowMessage(text);
}

void OpenCover(const std::string& window) {
  UIModule::Instance().GetWindow(window).SetPanelMode(PanelMode::Cover, true, true).Open({});
}

int OwnLevel() {
  const auto& user = UserDataManager::Instance().user;
  // Level 0 stands for a user that is not there yet.
  return user ? user->level : 0;
}

std::string NameOf(int itemDefId) {
  const auto* def = CollectorProxy::ItemDef(itemDefId);
  // An item without a definition falls back to a text id built from its number: 1234 looks up
  // "item_1234_name".
  return Text(def ? def->name : "item_" + std::to_string(itemDefId) + "_name");
}

engine::assets::TemplatePtr Load(UIBasePanel& panel, const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  if (!loaded) {
    panel.Fail("template " + path + ": " + loaded.error());
    return nullptr;
  }
  return *loaded;
}

void Click(engine::Object* button, std::function<void()> action) {
  if (!button) return;
  // The handler owns the action from here on, so whatever the action captures must stay valid for
  // as long as the button can be clicked.
  engine::ui::EventListener::Get(button)->onClick.Set([action = std::move(action)](engine::Object*) { action(); });
}

engine::Object* Make(const engine::assets::TemplatePtr& t, engine::Object* parent) {
  // A null template is accepted, so the result of a failed Load can be passed straight in.
  if (!t) return nullptr;
  auto made = engine::assets::Instantiate(*t, parent, UiComponentRegistry(), UIAssets::NestedSource());
  if (!made) {
    engine::Log::Error("collections: a cell did not instantiate: " + made.error());
    return nullptr;
  }
  return *made;
}

// Records the depths as they are at the moment of the call, and LiftPanels treats them as offsets.
// Call it before the first lift: a panel of depth 2 in a window at 40 moves to 42, but if recorded
// again after that it would be lifted to 82.
std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>> InnerPanels(engine::Object& window) {
  std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>> out;
  auto* own = window.GetComponent<engine::ui::Panel>();
  for (engine::ui::Panel* p : window.GetComponentsInChildren<engine::ui::Panel>(true))
    if (p != own) out.emplace_back(engine::Ref<engine::ui::Panel>(p), p->depth());
  return out;
}

void LiftPanels(engine::Object& window, const std::vector<std::pair<engine::Ref<engine::ui::Panel>, int>>& panels) {
  auto* own = window.GetComponent<engine::ui::Panel>();
  // Each depth is computed from the recorded offset, not from the current depth, so lifting again
  // after the window moves does not accumulate. Without a panel on the window itself the base is
  // 0, and inner panels that no longer exist are skipped.
  const int base = own ? own->depth() : 0;
  for (const auto& [ref, offset] : panels)
    if (engine::ui::Panel* p = ref.get()) p->SetDepth(base + offset);
}

void DestroyChildren(engine::Object* root, const std::string& path) {
  engine::Object* o = At(root, path);
  if (!o) return;
  // The pointers are gathered first so that the loop destroying them does not walk the child list
  // while it may be changing.
  std::vector<engine::Object*> children;
  for (const auto& child : o->children()) children.push_back(child.get());
  for (engine::Object* child : children) engine::Destroy(child);
}

}  // namespace collection_ui

void InstallCollectionWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // This one name stands for the whole set: once it is registered, a further call registers
  // nothing. A component added below is therefore covered by the same check.
  if (r.Find("CollectorPanel")) return;
  // The strings are lookup keys and Member ties a name to a field, so renaming one here means
  // renaming it in the templates that use it.
  r.Register<CollectorItem>("CollectorItem").Member("isCollector", &CollectorItem::isCollector);
  r.Register<CollectorPanel>("CollectorPanel").Member("CloseListeners", &CollectorPanel::CloseListeners);
  r.Register<CollectorItemDetailPanel>("CollectorItemDetailPanel")
      .Member("CloseListeners", &CollectorItemDetailPanel::CloseListeners);
  r.Register<CollectorSuccessPanel>("CollectorSuccessPanel").Member("CloseListeners", &CollectorSuccessPanel::CloseListeners);
  r.Register<HandbookPanel>("HandbookPanel").Member("CloseListeners", &HandbookPanel::CloseListeners);
  r.Register<HandbookItemDetailPanel>("HandbookItemDetailPanel")
      .Member("CloseListeners", &HandbookItemDetailPanel::CloseListeners);
  r.Register<HandbookEasyPaper>("HandbookEasyPaper");
  r.Register<HandbookItemPaper>("HandbookItemPaper").Member("onePageCount", &HandbookItemPaper::onePageCount);
}
