// The item count picker window "SelectItemCountUI": how many of one owned item to hand over,
// between a minimum and a maximum capped by the owned count. It only reports the choice; the
// caller acts in its callback and closes it with Close(). The mask and close button close it.
#pragma once

#include "engine/ui/label.h"
#include "src/data/select_item_count_data.h"
#include "src/ui/widgets/button_states.h"
#include "src/ui/widgets/ui_select_with_arrow.h"
#include "src/ui/window/ui_base_panel.h"

class SelectItemCountUI : public UIBasePanel {
 public:
  using OpenParam = SelectItemCountData::OpenParam;

  engine::Ref<engine::ui::Label> m_LBTitle, m_LBCount, m_LBBtnSelect;
  engine::Ref<engine::Object> m_GOItem, m_GOBtnClose, m_BtnSelect;
  engine::Ref<UISelectWithArrowInt> m_CountSelectUI;
  engine::Ref<engine::ui::EventListener> m_BtnClose, m_BtnMask;
  SelectItemCountData data;

  // Opens the window in cover mode, without mask, closing on a map click, with [param].
  static void Open(const OpenParam& param);
  // Closes the window only when it is open and is this picker.
  static void Close();

  void InitPanel() override;
  // [OpenParam]; another or no argument counts as no parameter.
  void OnOpen(const Values& param) override;
  void OnChoose();

  std::string_view TypeName() const override { return "SelectItemCountUI"; }

 private:
  void Refresh();
  void RefreshCount();
};
