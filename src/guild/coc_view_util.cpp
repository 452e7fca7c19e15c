/*
 * Looks up texts and child objects for the guild views. The setters do nothing when the object or
 * its component is missing, so callers need no checks of their own, and a pattern that can't be
 * formatted comes back as it is. COCListeners records each subscription it makes so that RemoveAll
 * can undo the same ones.
 */
#include "src/guild/coc_view_util.h"

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/ui/ui_components.h"
#include "src/ui/ui_text.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/ui/window/ui_assets.h"

namespace COCView {

std::string Text(const std::string& key) { return UIText::GetTextByConfigId(key); }

std::string Format(const std::string& key, const std::string& arg0) {
  const std::string pattern = Text(key);
  try {
    return engine::Format(pattern, arg0);
  } catch (const engine::FormatError&) {
    // A text whose placeholders don't fit is shown raw instead of throwing into the view code.
    return pattern;
  }
}

std::string Format(const std::string& key, const std::string& arg0, const std::string& arg1) {
  return FormatPattern(Text(key), arg0, arg1);
}

std::string FormatPattern(const std::string& pattern, const std::string& arg0, const std::string& arg1) {
  try {
    return engine::Format(pattern, arg0, arg1);
  } catch (const engine::FormatError&) {
    return pattern;
  }
}

void SetText(engine::Object* root, const std::string& path, const std::string& text) {
  // An empty path means the root itself; a null root ends as null and the call does nothing.
  engine::Object* o = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  if (auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr) l->SetText(text);
}

void SetName(engine::Object* root, const std::string& path, const std::string& name) {
  engine::Object* o = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  if (auto* l = o ? o->GetComponent<engine::ui::Label>() : nullptr) l->SetRawText(name);
}

void SetSprite(engine::Object* root, const std::string& path, const std::string& sprite) {
  engine::Object* o = root ? (path.empty() ? root : root->Find(path)) : nullptr;
  if (auto* s = o ? o->GetComponent<engine::ui::Sprite>() : nullptr) s->SetSpriteName(sprite);
}

void SetActive(engine::Object* root, const std::string& path, bool on) {
  if (engine::Object* o = root ? root->Find(path) : nullptr) o->SetActive(on);
}

std::vector<engine::Object*> ResizeRows(engine::Object* grid, const std::string& rowTemplate, int count) {
  return Utility::ResizeByTemplatePath(grid, rowTemplate, count);
}

}  // namespace COCView

void COCListeners::Add(const std::string& name, CallbackDelegate handler) {
  Messenger::AddListener(name, handler);
  // Must come after AddListener, since the move leaves the handler unfit for further use.
  m_List.emplace_back(name, std::move(handler));
}

void COCListeners::RemoveAll() {
  // Also runs from the destructor, where an escaping exception would end the program, so a failed
  // removal is swallowed and the remaining names still get their turn.
  for (const auto& [name, handler] : m_List) {
    if (!Messenger::HasEvent(name)) continue;
    try {
      Messenger::RemoveListener(name, handler);
    } catch (const std::exception&) {
    }
  }
  m_List.clear();
}
