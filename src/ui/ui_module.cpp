/*
 * Keeps the open windows in one list keyed by name: Open adds or replaces an entry, and IsOpen and
 * CloseWindow search the same list.
 */
#include "src/ui/ui_module.h"

#include <algorithm>

#include "engine/core/log.h"

namespace {
auto FindByName(std::vector<PanelParam>& list, const std::string& name) {
  return std::find_if(list.begin(), list.end(), [&](const PanelParam& p) { return p.name() == name; });
}
}  // namespace

bool UIModule::IsOpen(const std::string& name) const {
  return std::any_of(open_.begin(), open_.end(), [&](const PanelParam& p) { return p.name() == name; });
}

void UIModule::CloseWindow(const std::string& name) {
  auto it = FindByName(open_, name);
  if (it != open_.end()) open_.erase(it);
}

void UIModule::Open(const PanelParam& param) {
  engine::Log::Debug("UIModule: open " + param.name());
  auto it = FindByName(open_, param.name());
  // A window opened again keeps its place in the list and only takes the new param.
  if (it != open_.end()) *it = param;
  else open_.push_back(param);
}
