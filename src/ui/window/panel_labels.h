// A window's texts and parts by path under a root: a missing root, object or label changes
// nothing.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"

inline engine::ui::Label* LabelAt(engine::Object* root, const std::string& path) {
  engine::Object* o = root ? root->Find(path) : nullptr;
  return o ? o->GetComponent<engine::ui::Label>() : nullptr;
}
inline void SetLabelText(engine::Object* root, const std::string& path, const std::string& text) {
  if (auto* l = LabelAt(root, path)) l->SetText(text);
}
// Names and messages from players or the server are shown as they are, never as markup.
inline void SetLabelRawText(engine::Object* root, const std::string& path, const std::string& text) {
  if (auto* l = LabelAt(root, path)) l->SetRawText(text);
}
inline void SetPathActive(engine::Object* root, const std::string& path, bool on) {
  if (engine::Object* o = root ? root->Find(path) : nullptr) o->SetActive(on);
}
