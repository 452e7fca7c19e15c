/*
 * Asks the player to confirm using up the listed items and runs one of two callbacks by the button
 * pressed. The request object stores the ids and callbacks and passes itself to the panel as the
 * opening parameter. The panel fills its cells from that request, and either button closes the
 * window before its callback runs.
 */
#include "src/buildings/consume_material.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "src/data/data_hooks.h"
#include "src/data/item_proxy.h"
#include "src/ui/ui_text.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"
#include "src/ui/window/panel_labels.h"

namespace {
engine::ui::Sprite* Background(engine::Object& root) {
  engine::Object* o = root.Find(ConsumeMaterialPanel::kBackgroundPath);
  return o ? o->GetComponent<engine::ui::Sprite>() : nullptr;
}
}  // namespace

// The request must already be owned by a shared_ptr, since shared_from_this throws otherwise. The
// pointer passed to Open lets the panel share ownership.
void ConsumeMaterial::Consume(const std::vector<int>& itemIds, ConsumeCallBack successCall, ConsumeCallBack failCall) {
  consumeItemIds = itemIds;
  successCallBack = std::move(successCall);
  failCallBack = std::move(failCall);
  UIModule::Instance()
      .GetWindow(WindowName::ConsumeMaterialPanel)
      .SetPanelMode(PanelMode::Cover, true, true)
      .Open({shared_from_this()});
}

void ConsumeMaterialPanel::InitPanel() {
  UIBasePanel::InitPanel();
  RequireChild(kGridPath);
  // The template's placeholder until a list is shown.
  SetLabelText(&object(), "CenterAnchor/Content", "consume last one flower?");
  engine::Ref<ConsumeMaterialPanel> self(this);
  if (engine::Object* ok = RequireChild("CenterAnchor/OkBtn")) {
    SetLabelText(ok, "Name", UIText::GetTextByConfigId("common_button_ok"));
    engine::ui::EventListener::Get(ok)->onClick.Set([self](engine::Object*) {
      if (ConsumeMaterialPanel* p = self.get()) p->confirm();
    });
  }
  if (engine::Object* no = RequireChild("CenterAnchor/CancelBtn")) {
    SetLabelText(no, "Name", UIText::GetTextByConfigId("common_button_cancel"));
    engine::ui::EventListener::Get(no)->onClick.Set([self](engine::Object*) {
      if (ConsumeMaterialPanel* p = self.get()) p->cancel();
    });
  }
  // The width is taken once, before any list has widened the background, so each later size is
  // worked out from the same base and widenings don't add up.
  if (engine::ui::Sprite* bg = Background(object())) m_backgroundWidth = bg->width();
}

void ConsumeMaterialPanel::OnOpen(const Values& param) {
  UIBasePanel::OnOpen(param);
  const auto* c = param.empty() ? nullptr : std::any_cast<std::shared_ptr<ConsumeMaterial>>(&param[0]);
  // Each opening replaces the earlier request, so a panel opened without one can't run old
  // callbacks; its cells are hidden and both buttons just close it.
  consume = c ? *c : nullptr;
  if (!consume) {
    SetPanel({});
    return;
  }
  SetLabelText(&object(), "CenterAnchor/Content", UIText::GetTextByConfigId("common_hint_flowerLast"));
  SetPanel(consume->consumeItemIds);
}

void ConsumeMaterialPanel::SetPanel(const std::vector<int>& list) {
  for (int i = 1; i <= kCells; ++i) {
    engine::Object* cell = object().Find(std::string(kGridPath) + "/children_" + std::to_string(i));
    if (!cell) continue;
    // Cell names count from 1 and the list from 0: with two ids, children_1 shows list[0],
    // children_2 shows list[1], and children_3 to children_6 are hidden.
    const std::size_t at = static_cast<std::size_t>(i - 1);
    cell->SetActive(at < list.size());
    if (at >= list.size()) continue;
    const ItemInfo* item = ItemProxy::Automatic().GetItemInfo(list[at]);
    // An id without an item or definition keeps its cell visible but with a blank name.
    SetLabelText(cell, "Name", item && item->itemDef ? UIText::GetTextByConfigId(item->itemDef->name) : std::string());
  }
  SetBackgroundSize(static_cast<int>(list.size()));
}

void ConsumeMaterialPanel::SetBackgroundSize(int count) {
  if (count < 4) return;
  // Four items give the base width plus 440 - 330 = 110, six give it plus 330.
  if (engine::ui::Sprite* bg = Background(object())) bg->SetWidth(m_backgroundWidth + 110 * count - 330);
}

void ConsumeMaterialPanel::confirm() {
  // The local copy keeps the request and its callbacks alive even if closing the window releases
  // the panel's own pointer. No member is touched after the close.
  auto kept = consume;
  UIModule::Instance().CloseWindow(WindowName::ConsumeMaterialPanel);
  if (kept && kept->successCallBack) kept->successCallBack();
}

void ConsumeMaterialPanel::cancel() {
  auto kept = consume;
  UIModule::Instance().CloseWindow(WindowName::ConsumeMaterialPanel);
  if (kept && kept->failCallBack) kept->failCallBack();
}

void RegisterConsumeMaterial() {
  auto& r = engine::assets::ComponentRegistry::Global();
  if (!r.Find("ConsumeMaterialPanel"))
    r.Register<ConsumeMaterialPanel>("ConsumeMaterialPanel").Member("CloseListeners", &ConsumeMaterialPanel::CloseListeners);
  // The hook is set on every call, outside the registration check. The request made here has no
  // other owner, so after the hook returns it lives only through the pointer given to the window.
  DataHooks::Get().confirmLastFlower = [](const std::vector<int>& ids, std::function<void()> ok, std::function<void()> no) {
    std::make_shared<ConsumeMaterial>()->Consume(ids, std::move(ok), std::move(no));
  };
}
