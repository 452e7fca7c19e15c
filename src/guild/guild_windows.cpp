/*
 * Gives the component registry a name for each guild component class, so that templates can refer
 * to the classes by name. The names must therefore stay equal to those in the templates.
 */
#include "src/guild/guild_windows.h"

#include "engine/assets/component_registry.h"
#include "src/guild/coc_home_ui.h"
#include "src/guild/coc_mission_ui.h"
#include "src/guild/coc_shop_ui.h"
#include "src/guild/purchase_items_ui.h"
#include "src/guild/coc_no_coc_ui.h"
#include "src/guild/coc_settings_ui.h"
#include "src/guild/coc_ui.h"

void InstallGuildWindows() {
  auto& r = engine::assets::ComponentRegistry::Global();
  // COCUI is registered first and stands for the whole set: once it is found, a further call
  // returns without registering anything twice.
  if (r.Find("COCUI")) return;
  // Member exposes a field under a name of its own, so renaming the field in C++ leaves the name
  // string to be kept as it is.
  r.Register<COCUI>("COCUI").Member("CloseListeners", &COCUI::CloseListeners);
  r.Register<COCNoCOCUI>("COCNoCOCUI").Member("CloseListeners", &COCNoCOCUI::CloseListeners);
  r.Register<COCSettingsUI>("COCSettingsUI").Member("CloseListeners", &COCSettingsUI::CloseListeners);
  r.Register<COCHomeUI>("COCHomeUI");
  r.Register<COCHomeInfoUI>("COCHomeInfoUI");
  r.Register<COCMemberOPUI>("COCMemberOPUI").Member("m_MinBGHalfHeight", &COCMemberOPUI::m_MinBGHalfHeight);
  r.Register<COCSearchUI>("COCSearchUI");
  r.Register<CocMissionUI>("CocMissionUI");
  r.Register<COCShopUI>("COCShopUI");
  r.Register<PurchaseItemsUI>("PurchaseItemsUI").Member("CloseListeners", &PurchaseItemsUI::CloseListeners);
  r.Register<COCJoinUI>("COCJoinUI");
  r.Register<COCCreateUI>("COCCreateUI");
  r.Register<UISelectWithArrowCOCJoinType>("UISelectWithArrowCOCJoinType")
      .Member("m_BtnMinus", &UISelectWithArrowCOCJoinType::m_BtnMinus)
      .Member("m_BtnAdd", &UISelectWithArrowCOCJoinType::m_BtnAdd)
      .Member("m_ColliderMinus", &UISelectWithArrowCOCJoinType::m_ColliderMinus)
      .Member("m_ColliderAdd", &UISelectWithArrowCOCJoinType::m_ColliderAdd);
}
