// Small helpers the guild windows share: texts by key, labels and sprites by child path, and the
// row grids filled from a row template.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace COCView {

std::string Text(const std::string& key);
// The key's text formatted with one argument ({0}); the bare text when it has no place for it.
std::string Format(const std::string& key, const std::string& arg0);
std::string Format(const std::string& key, const std::string& arg0, const std::string& arg1);
// A pattern formatted with two arguments; the bare pattern when it has no place for them.
std::string FormatPattern(const std::string& pattern, const std::string& arg0, const std::string& arg1);
void SetText(engine::Object* root, const std::string& path, const std::string& text);
// Player and guild names: printed as written, never as markup.
void SetName(engine::Object* root, const std::string& path, const std::string& name);
void SetSprite(engine::Object* root, const std::string& path, const std::string& sprite);
void SetActive(engine::Object* root, const std::string& path, bool on);
// The grid at `grid` holds `count` active rows made from the row template at `rowTemplate`
// (a views/ path); the rows in their order. Logged and empty when the template is missing.
std::vector<engine::Object*> ResizeRows(engine::Object* grid, const std::string& rowTemplate, int count);

}  // namespace COCView
