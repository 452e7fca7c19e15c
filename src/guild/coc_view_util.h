// Small helpers the guild windows share: texts by key, labels and sprites by child path, and the
// row grids filled from a row template, and the bus subscriptions a component leaves again.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "src/core/messenger.h"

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


// The bus subscriptions of one guild component, left again when it goes (or when the bus no
// longer holds the name, as at the end of the run).
class COCListeners {
 public:
  COCListeners() = default;
  COCListeners(const COCListeners&) = delete;
  COCListeners& operator=(const COCListeners&) = delete;
  ~COCListeners() { RemoveAll(); }
  void Add(const std::string& name, CallbackDelegate handler);
  void RemoveAll();

 private:
  std::vector<std::pair<std::string, CallbackDelegate>> m_List;
};
