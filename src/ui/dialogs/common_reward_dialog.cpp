/*
 * Fills a reward window by making one grid row per entry from a row template and writing the icon,
 * count and tooltip into it. The template must be in place before InitPanel runs, normally through
 * SetItemGoTempPath; without it the typed OnOpen sets the two texts and stops. The untyped OnOpen
 * only unpacks the window's arguments and forwards them. Closing goes through UIModule by window
 * name.
 */
#include "src/ui/dialogs/common_reward_dialog.h"

#include "engine/core/log.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/list_count.h"
#include "engine/ui/sprite.h"
#include "src/ui/tips/ui_tip_helper.h"
#include "src/ui/widgets/resize_by_template.h"
#include "src/config/config_manager.h"
#include "src/config/rows/Module_item_defConfig.h"
#include "src/ui/window/ui_assets.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

namespace {
// "i" and the item definition's resource id; empty for an id without definition.
std::string IconOf(int itemDefId) {
  using Bellmeadow::Config::Module_item_defConfig;
  const auto* def = Bellmeadow::Config::ConfigManager::Instance()->Find<Module_item_defConfig>(
      [itemDefId](const Module_item_defConfig& r) { return r.itemDefId == itemDefId; });
  return def ? "i" + def->resourceId : std::string();
}

// The cast needs the exact stored type: a title passed as a string literal is held as const char*,
// not std::string, and so yields the fallback.
template <class T>
T ArgOr(const Values& param, std::size_t i, T fallback) {
  if (i >= param.size()) return fallback;
  if (const T* v = std::any_cast<T>(&param[i])) return *v;
  return fallback;
}
}  // namespace

void CommonRewardDialog::SetItemGoTempPath(const std::string& path) {
  auto loaded = UIAssets::LoadNow(path);
  // A failed load returns before the assignment, so a template set earlier stays in use.
  if (!loaded) {
    Fail("row template " + path + ": " + loaded.error());
    return;
  }
  itemGoTemp = *loaded;
}

void CommonRewardDialog::InitPanel() {
  UIBasePanel::InitPanel();
  // The click handlers hold a Ref and resolve it at click time, so a click arriving after the
  // dialog is gone does nothing.
  engine::Ref<CommonRewardDialog> self(this);
  for (auto* button : {okBtn.get(), closeBtn.get()})
    if (button)
      engine::ui::EventListener::Get(button)->onClick.Add([self](engine::Object* go) {
        if (CommonRewardDialog* me = self.get()) me->OnClose(go);
      });
  if (!itemGoTemp) Fail("no row template (itemGoTemp)");
  if (!grid.get()) Fail("no grid");
}

void CommonRewardDialog::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  OnOpen(ArgOr(param, 0, std::vector<RewardEntry>{}), ArgOr(param, 1, std::string()), ArgOr(param, 2, std::string()));
}

void CommonRewardDialog::OnOpen(const std::vector<RewardEntry>& rewards, const std::string& title,
                                const std::string& content) {
  if (auto* t = titleTxt.get()) t->SetText(title);
  if (auto* c = contentTxt.get()) c->SetText(content);
  engine::ui::Grid* g = grid.get();
  if (!g || !itemGoTemp) return;
  auto rows = Utility::ResizeByTemplate(g, *itemGoTemp, static_cast<int>(rewards.size()), true, false);
  if (!rows) return;
  engine::ui::ListCount::Set(g->object(), static_cast<int>(rewards.size()));
  // Bounded by both lists, so a grid that returns fewer rows than there are rewards is not read
  // past its end.
  for (std::size_t i = 0; i < rewards.size() && i < rows->size(); ++i) {
    engine::Transform* row = (*rows)[i];
    const RewardEntry& e = rewards[i];
    if (engine::Transform* icon = row->Find("Icon"))
      if (auto* s = icon->object().GetComponent<engine::ui::Sprite>()) s->SetSpriteName(IconOf(e.itemDefId));
    if (engine::Transform* count = row->Find("Count"))
      if (auto* l = count->object().GetComponent<engine::ui::Label>()) l->SetText(std::to_string(e.count));
    UITipHelper::Instance().SetItemTip(&row->object(), e.itemDefId);
  }
  // The rows are laid out before the scroll view is reset, so the reset works on the new layout
  // and not on the previous list's.
  g->Reposition();
  if (auto* scroll = sv.get()) scroll->ResetPosition();
  object().SetActive(true);
}

void CommonRewardDialog::OnClose(engine::Object*) { UIModule::Instance().CloseWindow(WindowName::CommonRewardDialog); }
