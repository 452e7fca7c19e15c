/*
 * Describes UI components to the engine's registry by name, so that templates can create them,
 * fill their fields and copy them. Member ties a name straight to a data member; Field and
 * RawField run a setter, for values that need work first, such as a path that stands for a
 * template. Each component here with such a setter also has a Copy handler to carry the result
 * over. RegisterUiComponents runs the level-up, list, tip and widget groups on one registry, and
 * UiComponentRegistry applies the whole set to the global registry on first use.
 */
#include "src/ui/ui_components.h"

#include "engine/ui/register.h"
#include "src/core/lua_fields_reader.h"
#include "src/ui/dialogs/common_reward_dialog.h"
#include "src/ui/dialogs/confirm_panel.h"
#include "src/ui/dialogs/dialog_box.h"
#include "src/ui/lists/attri_wrap_content.h"
#include "src/ui/lists/auto_language.h"
#include "src/ui/lists/common_rows.h"
#include "src/ui/lists/duplicator.h"
#include "src/ui/lists/scroll_view_arrow.h"
#include "src/ui/lists/ui_play_sound_x.h"
#include "src/ui/lists/custom_view.h"
#include "src/ui/lists/data_wrap_content.h"
#include "src/ui/lists/grid_list.h"
#include "src/ui/lists/page_grid_list.h"
#include "src/ui/lists/ui_auto_change_language.h"
#include "src/ui/lists/wrap_content_variants.h"
#include "src/ui/tips/drag_drop_extend_tip.h"
#include "src/ui/tips/item_info_go_tip_ui.h"
#include "src/ui/tips/item_info_tip_helper.h"
#include "src/ui/tips/item_info_tip_ui.h"
#include "src/ui/tips/ui_item_tooltip_listener.h"
#include "src/ui/window/safe_area.h"
#include "src/ui/window/ui_base_panel.h"
#include "src/ui/window/ui_controller.h"
#include "src/ui/widgets/widget_components.h"
#include "src/ui/level_up/user_level_up_ui.h"
#include "src/ui/pickers/select_depot_item_ui.h"
#include "src/ui/pickers/select_item_count_ui.h"


namespace {
using engine::assets::CopyContext;

// Binds the fields that both level-up windows have under the same names, so T must declare every
// member listed here. The builder comes in by reference, which lets the caller go on adding fields
// of its own afterwards. A field that only one window has must stay out of this list, or the other
// instantiation fails to compile.
template <class T>
void LevelUpMembers(engine::assets::ComponentTypeBuilder<T>& t) {
  // The builder's type depends on T, so Field needs the word template in front of it when its
  // argument is spelled out; otherwise the compiler reads the < as less-than. Member is called
  // without explicit arguments and does not need it.
  t.Member("CloseListeners", &T::CloseListeners)
      .Member("m_LBTitle", &T::m_LBTitle)
      .Member("m_LBLevel", &T::m_LBLevel)
      .Member("m_LBBtnOk", &T::m_LBBtnOk)
      .Member("m_BtnOk", &T::m_BtnOk)
      .Member("m_SVRewards", &T::m_SVRewards)
      .Member("m_SVUnlock", &T::m_SVUnlock)
      .Member("m_GridRewards", &T::m_GridRewards)
      .Member("m_GridUnlock", &T::m_GridUnlock)
      .template Field<std::string>("m_GridRewardsTemplate",
                                   [](T& w, std::string path) { w.SetCellTemplate(w.m_GridRewardsTemplate, path); })
      .template Field<std::string>("m_GridUnlockTemplate",
                                   [](T& w, std::string path) { w.SetCellTemplate(w.m_GridUnlockTemplate, path); })
      .Copy([](const T& from, T& to, const CopyContext&) {
        // The templates are set through SetCellTemplate and not bound as members, so a copied
        // window gets them here, without going through the paths again. A new template field needs
        // both its setter above and a line here.
        to.m_GridRewardsTemplate = from.m_GridRewardsTemplate;
        to.m_GridUnlockTemplate = from.m_GridUnlockTemplate;
      });
}

// Each builder that LevelUpMembers extends is kept in a named variable, because the function takes
// a non-const reference and a temporary would not bind to it.
void RegisterLevelUpAndPickerWindows(engine::assets::ComponentRegistry& r) {
  auto tip = r.Register<UserLevelUpTipUI>("UserLevelUpTipUI");
  LevelUpMembers(tip);
  auto reward = r.Register<UserLevelUpRewardUI>("UserLevelUpRewardUI");
  LevelUpMembers(reward);
  // Only the reward window has these masks and this root, so they are added after the shared
  // fields, on the same builder.
  reward.Member("m_SpriteMask", &UserLevelUpRewardUI::m_SpriteMask)
      .Member("m_ClickMask", &UserLevelUpRewardUI::m_ClickMask)
      .Member("m_GOUIRoot", &UserLevelUpRewardUI::m_GOUIRoot);
  r.Register<SelectItemCountUI>("SelectItemCountUI")
      .Member("CloseListeners", &SelectItemCountUI::CloseListeners)
      .Member("m_LBTitle", &SelectItemCountUI::m_LBTitle)
      .Member("m_LBCount", &SelectItemCountUI::m_LBCount)
      .Member("m_LBBtnSelect", &SelectItemCountUI::m_LBBtnSelect)
      .Member("m_GOItem", &SelectItemCountUI::m_GOItem)
      .Member("m_GOBtnClose", &SelectItemCountUI::m_GOBtnClose)
      .Member("m_BtnSelect", &SelectItemCountUI::m_BtnSelect)
      .Member("m_CountSelectUI", &SelectItemCountUI::m_CountSelectUI)
      .Member("m_BtnClose", &SelectItemCountUI::m_BtnClose)
      .Member("m_BtnMask", &SelectItemCountUI::m_BtnMask);
  // Both cell templates arrive as paths, as in the level-up windows, but the copying is done by a
  // function of the class itself. When a template field is added here, check that
  // CopyCellTemplates carries it too.
  r.Register<SelectDepotItemUI>("SelectDepotItemUI")
      .Member("CloseListeners", &SelectDepotItemUI::CloseListeners)
      .Member("m_LBTitle", &SelectDepotItemUI::m_LBTitle)
      .Member("m_LBStorageEmpty", &SelectDepotItemUI::m_LBStorageEmpty)
      .Member("m_GridTabs", &SelectDepotItemUI::m_GridTabs)
      .Member("m_GridItems", &SelectDepotItemUI::m_GridItems)
      .Member("m_SVItems", &SelectDepotItemUI::m_SVItems)
      .Field<std::string>("m_GridTabsTemplate",
                          [](SelectDepotItemUI& w, std::string path) { w.SetCellTemplate(w.m_GridTabsTemplate, path); })
      .Field<std::string>("m_GridItemsTemplate",
                          [](SelectDepotItemUI& w, std::string path) { w.SetCellTemplate(w.m_GridItemsTemplate, path); })
      .Copy(&SelectDepotItemUI::CopyCellTemplates);
}
}  // namespace

// The quoted names are the keys that template data is matched against, separate from the C++ names
// beside them. Renaming a C++ member only means changing the pointer, while changing a quoted name
// also means changing the templates that use it.
void RegisterUiComponents(engine::assets::ComponentRegistry& r) {
  // Windows that use CloseListeners list it again in their own entries further down; each entry
  // spells out its fields and does not refer to this one.
  r.Register<UIBasePanel>("UIBasePanel").Member("CloseListeners", &UIBasePanel::CloseListeners);
  // The script's fields have no fixed C++ type, so they are read from the raw JSON and not through
  // a typed setter. Their copy also needs the copy context, which the other Copy lambdas here
  // ignore.
  r.Register<LumoUIController>("LumoUIController")
      .Member("luaScriptName", &LumoUIController::luaScriptName)
      .RawField("luaFields", [](LumoUIController& c, const engine::assets::Json& j, const engine::assets::FieldContext& ctx) {
        // The outcome of the read is returned to the registry, unlike the Field setters, which
        // return nothing.
        return ReadLuaFields(c.luaFields, j, ctx);
      })
      .Copy([](const LumoUIController& from, LumoUIController& to, const CopyContext& ctx) { to.luaFields = CopyLuaFields(from.luaFields, ctx); });
  r.Register<ConfirmPanel>("ConfirmPanel").Member("CloseListeners", &ConfirmPanel::CloseListeners);
  r.Register<DialogBox>("DialogBox")
      .Member("X_Offset", &DialogBox::X_Offset)
      .Member("CloseBtn", &DialogBox::CloseBtn)
      .Member("ConfirmBtn", &DialogBox::ConfirmBtn)
      .Member("CancelBtn", &DialogBox::CancelBtn)
      .Member("MaskListener", &DialogBox::MaskListener)
      .Member("Message", &DialogBox::Message)
      .Member("ConfirmBtnTxt", &DialogBox::ConfirmBtnTxt)
      .Member("CancelBtnTxt", &DialogBox::CancelBtnTxt)
      .Member("Mask", &DialogBox::Mask)
      .Member("m_ScrollView", &DialogBox::m_ScrollView);
  // An entry without fields still matters: it makes the type known by name, so a template can put
  // the component on an object even though there is nothing to fill in.
  r.Register<UIAutoChangeLanguage>("UIAutoChangeLanguage");
  RegisterLevelUpAndPickerWindows(r);
  r.Register<DialogHelp>("DialogHelp").Member("content", &DialogHelp::content).Member("btnClose", &DialogHelp::btnClose);
  // Copy returns the builder like the other calls, so it can stand in the middle of the chain; the
  // members after it are bound just the same.
  r.Register<CommonRewardDialog>("CommonRewardDialog")
      .Member("CloseListeners", &CommonRewardDialog::CloseListeners)
      .Field<std::string>("itemGoTemp", [](CommonRewardDialog& d, std::string path) { d.SetItemGoTempPath(path); })
      .Copy([](const CommonRewardDialog& from, CommonRewardDialog& to, const CopyContext&) { to.itemGoTemp = from.itemGoTemp; })
      .Member("okBtn", &CommonRewardDialog::okBtn)
      .Member("closeBtn", &CommonRewardDialog::closeBtn)
      .Member("titleTxt", &CommonRewardDialog::titleTxt)
      .Member("contentTxt", &CommonRewardDialog::contentTxt)
      .Member("sv", &CommonRewardDialog::sv)
      .Member("grid", &CommonRewardDialog::grid);
  // The list and tip groups can also be registered alone. A caller of RegisterUiComponents gets
  // both from here and should not add them to the same registry again.
  RegisterListComponents(r);
  RegisterTipComponents(r);
  RegisterWidgetComponents(r);
  r.Register<IPhoneXEdge>("IPhoneXEdge");
  r.Register<IPhoneXUIAnchor>("IPhoneXUIAnchor")
      .Member("side", &IPhoneXUIAnchor::side)
      .Member("relativeOffset", &IPhoneXUIAnchor::relativeOffset)
      .Member("container", &IPhoneXUIAnchor::container)
      .Member("runOnlyOnce", &IPhoneXUIAnchor::runOnlyOnce)
      .Member("widthEdgeSize", &IPhoneXUIAnchor::widthEdgeSize)
      .Member("heightEdgeSize", &IPhoneXUIAnchor::heightEdgeSize);
  r.Register<IPhoneXUIOffset>("IPhoneXUIOffset").Member("m_Offset", &IPhoneXUIOffset::m_Offset);
  r.Register<IPhoneXUISize>("IPhoneXUISize")
      .Member("m_Width", &IPhoneXUISize::m_Width)
      .Member("m_Height", &IPhoneXUISize::m_Height)
      .Member("m_PanelClip", &IPhoneXUISize::m_PanelClip)
      .Member("m_ClipOffset", &IPhoneXUISize::m_ClipOffset);
}

// Works on whatever registry it is given and does not touch the global one, so a tool can build a
// small registry with just these types. Besides lists and grids it holds the AutoLanguage and
// UIPlaySoundX components.
void RegisterListComponents(engine::assets::ComponentRegistry& r) {
  // Gives the enum's values their template names ahead of AttriWrapContent, which binds its
  // movement member below.
  r.RegisterEnum<AttriWrapContent::Movement>(
      {{"Horizontal", AttriWrapContent::Movement::Horizontal}, {"Vertical", AttriWrapContent::Movement::Vertical}});
  r.Register<DataWrapContentItem>("DataWrapContentItem");
  // ItemPrefab goes through a path setter, so the Copy handler assigns the finished value and the
  // copy does not have to resolve the path again. GridListInstance and CustomView below follow the
  // same pattern.
  r.Register<AttriWrapContent>("AttriWrapContent")
      .Member("CellHeight", &AttriWrapContent::CellHeight)
      .Member("CellWidth", &AttriWrapContent::CellWidth)
      .Member("ColLimit", &AttriWrapContent::ColLimit)
      .Member("RowLimit", &AttriWrapContent::RowLimit)
      .Member("movement", &AttriWrapContent::movement)
      .Field<std::string>("ItemPrefab", [](AttriWrapContent& a, std::string path) { a.SetItemPrefabPath(path); })
      .Copy([](const AttriWrapContent& from, AttriWrapContent& to, const CopyContext&) { to.ItemPrefab = from.ItemPrefab; });
  r.Register<DataWrapAwardItem>("DataWrapAwardItem");
  r.Register<DataWrapCostItem>("DataWrapCostItem");
  r.Register<DataWrapCostItemNoPerfect>("DataWrapCostItemNoPerfect")
      .Member("m_DisableColor", &DataWrapCostItemNoPerfect::m_DisableColor)
      .Member("m_EnableColor", &DataWrapCostItemNoPerfect::m_EnableColor);
  r.Register<MaterialItemDataWrap>("MaterialItemDataWrap");
  r.Register<BuyItemDataWrap>("BuyItemDataWrap");
  r.Register<ConsumeItemDataWrap>("ConsumeItemDataWrap");
  r.Register<DataWrapContent>("DataWrapContent").Member("mWrapContent", &DataWrapContent::mWrapContent);
  r.Register<GridList>("GridList").Member("ChildrenNamePrefix", &GridList::ChildrenNamePrefix);
  r.Register<GridListInstance>("GridListInstance")
      .Member("ChildrenNamePrefix", &GridListInstance::ChildrenNamePrefix)
      .Member("bubbleCount", &GridListInstance::bubbleCount)
      .Member("sortCount", &GridListInstance::sortCount)
      .Field<std::string>("childRen", [](GridListInstance& g, std::string path) { g.SetChildRenPath(path); })
      .Copy([](const GridListInstance& from, GridListInstance& to, const CopyContext&) { to.childRen = from.childRen; });
  r.Register<PageGridList>("PageGridList").Member("m_ArrayButtonAutoHide", &PageGridList::m_ArrayButtonAutoHide);
  r.Register<CustomView>("CustomView")
      .Member("Scrollview", &CustomView::Scrollview)
      .Member("Grid", &CustomView::Grid)
      .Member("ItemCount", &CustomView::ItemCount)
      .Field<std::string>("ItemPrefab", [](CustomView& v, std::string path) { v.SetItemPrefabPath(path); })
      .Copy([](const CustomView& from, CustomView& to, const CopyContext&) { to.ItemPrefab = from.ItemPrefab; });
  r.Register<CustomViewItemUI>("CustomViewItemUI")
      .Member("Icon", &CustomViewItemUI::Icon)
      .Member("Title", &CustomViewItemUI::Title)
      .Member("Num", &CustomViewItemUI::Num)
      .Member("StateGameObjects", &CustomViewItemUI::StateGameObjects)
      .Member("RewardIcons", &CustomViewItemUI::RewardIcons)
      .Member("RewardNums", &CustomViewItemUI::RewardNums);
  r.Register<AutoLanguage>("AutoLanguage")
      .Member("languageKey", &AutoLanguage::languageKey)
      .Member("isEnableTrigger", &AutoLanguage::isEnableTrigger)
      .Member("MakePixelPerfect", &AutoLanguage::MakePixelPerfect);
  // Each name is paired with its enumerator explicitly, so reordering the C++ enum does not
  // disturb the names. A new trigger needs a pair here before templates can name it.
  r.RegisterEnum<UIPlaySoundX::Trigger>({{"OnClick", UIPlaySoundX::Trigger::OnClick},
                                         {"OnMouseOver", UIPlaySoundX::Trigger::OnMouseOver},
                                         {"OnMouseOut", UIPlaySoundX::Trigger::OnMouseOut},
                                         {"OnPress", UIPlaySoundX::Trigger::OnPress},
                                         {"OnRelease", UIPlaySoundX::Trigger::OnRelease},
                                         {"Custom", UIPlaySoundX::Trigger::Custom},
                                         {"OnEnable", UIPlaySoundX::Trigger::OnEnable},
                                         {"OnDisable", UIPlaySoundX::Trigger::OnDisable}});
  // SoundType is written as a number in templates, so it passes through a check before it becomes
  // a Sound; the other fields are bound directly.
  r.Register<UIPlaySoundX>("UIPlaySoundX")
      .Field<int>("SoundType", [](UIPlaySoundX& p, int id) {
        // An id that is not defined is ignored, and SoundType keeps the value it had before.
        // Without the test, the cast would produce a Sound that matches no known entry.
        if (SoundIds::IsDefined(id)) p.SoundType = static_cast<Sound>(id);
      })
      .Member("trigger", &UIPlaySoundX::trigger)
      .Member("volume", &UIPlaySoundX::volume)
      .Member("pitch", &UIPlaySoundX::pitch)
      .Member("isNew", &UIPlaySoundX::isNew)
      .Copy([](const UIPlaySoundX& from, UIPlaySoundX& to, const CopyContext&) { to.SoundType = from.SoundType; });
  // X and Y are read as int and clamped to 0..65535 before they are narrowed to 16 bits: -3
  // becomes 0 and 70000 becomes 65535. A bare cast would wrap instead, turning 70000 into 4464 and
  // -3 into 65533.
  r.Register<Duplicator>("Duplicator")
      .Member("patten", &Duplicator::patten)
      .Member("halfWidth", &Duplicator::halfWidth)
      .Member("halfHeight", &Duplicator::halfHeight)
      .Field<int>("X", [](Duplicator& d, int v) { d.X = static_cast<std::uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); })
      .Field<int>("Y", [](Duplicator& d, int v) { d.Y = static_cast<std::uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v); })
      .Copy([](const Duplicator& from, Duplicator& to, const CopyContext&) {
        // Both values were clamped when they were read, so they are copied as they are.
        to.X = from.X;
        to.Y = from.Y;
      });
  r.Register<ScrollViewArrow>("ScrollViewArrow")
      .Member("arrowLeft", &ScrollViewArrow::arrowLeft)
      .Member("arrowRight", &ScrollViewArrow::arrowRight);
  r.Register<UIWrapContentVoidable>("UIWrapContentVoidable")
      .Member("itemSize", &UIWrapContentVoidable::itemSize)
      .Member("cullContent", &UIWrapContentVoidable::cullContent)
      .Member("minIndex", &UIWrapContentVoidable::minIndex)
      .Member("maxIndex", &UIWrapContentVoidable::maxIndex)
      .Member("hideInactive", &UIWrapContentVoidable::hideInactive);
  // The same five members as UIWrapContentVoidable, listed in full because the two entries are
  // independent. A field added to one has to be added to the other if templates should set it on
  // both.
  r.Register<VUIWrapContent>("VUIWrapContent")
      .Member("itemSize", &VUIWrapContent::itemSize)
      .Member("cullContent", &VUIWrapContent::cullContent)
      .Member("minIndex", &VUIWrapContent::minIndex)
      .Member("maxIndex", &VUIWrapContent::maxIndex)
      .Member("hideInactive", &VUIWrapContent::hideInactive);
}

// Returns the global registry with the engine's and this room's components in it. ShowItemGoTip
// passes it to Instantiate, so the first tip may be what triggers the registration.
const engine::assets::ComponentRegistry& UiComponentRegistry() {
  auto& global = engine::assets::ComponentRegistry::Global();
  static bool done = false;
  if (!done) {
    // Set before the work starts, so a call made from within the registration gets the registry
    // back instead of starting it again.
    done = true;
    // One known name stands for the whole engine set: if Label is there, the toolkit is taken as
    // registered and is not added twice.
    if (!global.Find("Label")) engine::ui::RegisterComponents(global);
    // Start-up may already have run RegisterUiComponents on the global registry. UIBasePanel is
    // the first type that function adds, so finding it means the set is in place.
    if (!global.Find("UIBasePanel")) RegisterUiComponents(global);
  }
  return global;
}

void RegisterTipComponents(engine::assets::ComponentRegistry& r) {
  // Source can be named in templates, but ShowItemTip has no separate branch for it and uses the
  // normal template, as it does for Normal.
  r.RegisterEnum<TipType>(
      {{"Normal", TipType::Normal}, {"Go", TipType::Go}, {"Source", TipType::Source}, {"Count", TipType::Count}});
  // ShowItemTip looks for this component on the tip it gets back and stops before filling anything
  // in when it is absent, so the item templates depend on this entry.
  r.Register<ItemInfoTipUI>("ItemInfoTipUI")
      .Member("m_LBName", &ItemInfoTipUI::m_LBName)
      .Member("m_LBDesc", &ItemInfoTipUI::m_LBDesc)
      .Member("lblCount", &ItemInfoTipUI::lblCount);
  // After making the go tip from its template, ShowItemGoTip looks for the live instance of this
  // type and shows nothing when there is none.
  r.Register<ItemInfoGoTipUI>("ItemInfoGoTipUI")
      .Member("m_LBName", &ItemInfoGoTipUI::m_LBName)
      .Member("m_LBDesc", &ItemInfoGoTipUI::m_LBDesc)
      .Member("icon", &ItemInfoGoTipUI::icon)
      .Member("btnGo", &ItemInfoGoTipUI::btnGo)
      .Member("m_Duration", &ItemInfoGoTipUI::m_Duration);
  // A listener placed by a template is found and reused by SetItemTip, which overwrites the item,
  // type and offset but leaves m_IsShowWhenPressDown as the template set it. The checkUnlock flag
  // is not bound here; SetItemTip sets it from code.
  r.Register<UIItemTooltipListener>("UIItemTooltipListener")
      .Member("itemId", &UIItemTooltipListener::itemId)
      .Member("tipType", &UIItemTooltipListener::tipType)
      .Member("m_IsShowWhenPressDown", &UIItemTooltipListener::m_IsShowWhenPressDown)
      .Member("localScreenOffset", &UIItemTooltipListener::localScreenOffset);
  r.Register<TipsBehaviour>("TipsBehaviour")
      .Member("go", &TipsBehaviour::go)
      .Member("itemDefId", &TipsBehaviour::itemDefId)
      .Member("tipType", &TipsBehaviour::tipType)
      .Member("offset", &TipsBehaviour::offset);
  // This is a component type. The shared parent object of UITipHelper's tips bears the same text
  // as its object name, which is a separate thing.
  r.Register<ItemInfoTipHelper>("ItemInfoTipHelper");
  r.Register<UIDragDropItemExtendTip>("UIDragDropItemExtendTip")
      .Member("restriction", &UIDragDropItemExtendTip::restriction)
      .Member("cloneOnDrag", &UIDragDropItemExtendTip::cloneOnDrag)
      .Member("interactable", &UIDragDropItemExtendTip::interactable)
      .Field<std::string>("TipPrefab", [](UIDragDropItemExtendTip& d, std::string path) { d.SetTipPrefabPath(path); })
      .Copy([](const UIDragDropItemExtendTip& from, UIDragDropItemExtendTip& to, const CopyContext&) { to.TipPrefab = from.TipPrefab; });
  r.Register<UIDragDropContainerExtendTip>("UIDragDropContainerExtendTip")
      .Member("Widget", &UIDragDropContainerExtendTip::Widget)
      .Member("reparentTarget", &UIDragDropContainerExtendTip::reparentTarget);
  r.Register<UIDragDropRoot>("UIDragDropRoot");
}
