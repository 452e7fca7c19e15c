/*
 * Ties component type names to C++ classes and their member names to fields in a component
 * registry. WidgetComponentRegistry is the entry point: it runs UiComponentRegistry, adds the
 * widgets to the global registry if they are not there yet, and returns that registry.
 * RegisterWidgetComponents does the adding and can also be given another registry.
 */
#include "src/ui/widgets/widget_components.h"

#include "src/ui/reconnect.h"
#include "src/ui/ui_components.h"
#include "src/ui/widgets/custom_button.h"
#include "src/ui/widgets/custom_icon.h"
#include "src/ui/widgets/custom_num_editor.h"
#include "src/ui/widgets/easy_flip_paper.h"
#include "src/ui/widgets/global_bubble.h"
#include "src/ui/widgets/progress_pointer_position_y.h"
#include "src/ui/widgets/ui_select_with_arrow.h"
#include "src/ui/widgets/ui_slide_gesture.h"
#include "src/ui/widgets/vertical_toggle.h"

void RegisterWidgetComponents(engine::assets::ComponentRegistry& r) {
  // Reconnect may already be in the registry, so it is looked up first. The entries below have no
  // such check, and a second call on the same registry would register them again.
  if (!r.Find("Reconnect"))
    r.Register<Reconnect>("Reconnect")
        .Member("ReconnectBtn", &Reconnect::ReconnectBtn)
        .Member("Title", &Reconnect::Title)
        .Member("Content", &Reconnect::Content)
        .Member("BtnLabel", &Reconnect::BtnLabel);
  // This name doubles as the marker that WidgetComponentRegistry looks for, so renaming or
  // dropping the entry means changing that test too.
  r.Register<GlobalBubble>("GlobalBubble")
      .Member("MsgLabel", &GlobalBubble::MsgLabel)
      .Member("Dialog", &GlobalBubble::Dialog)
      .Member("Reconnect", &GlobalBubble::Reconnect)
      .Member("waitGo", &GlobalBubble::waitGo)
      .Member("dialogHelp", &GlobalBubble::dialogHelp);
  r.Register<CustomButton>("CustomButton")
      .Member("Icon", &CustomButton::Icon)
      .Member("Count", &CustomButton::Count)
      .Member("Name", &CustomButton::Name)
      .Member("exId", &CustomButton::exId)
      .Member("buttonState", &CustomButton::buttonState);
  r.Register<CustomIcon>("CustomIcon")
      .Member("Icon", &CustomIcon::Icon)
      .Member("Count", &CustomIcon::Count)
      .Member("Bkground", &CustomIcon::Bkground)
      .Member("ItemName", &CustomIcon::ItemName)
      .Member("Empty", &CustomIcon::Empty)
      .Member("LvBg", &CustomIcon::LvBg);
  r.Register<CustomNumEditor>("CustomNumEditor")
      .Member("MinValue", &CustomNumEditor::MinValue)
      .Member("MaxValue", &CustomNumEditor::MaxValue)
      .Member("Speed", &CustomNumEditor::Speed)
      .Member("Value", &CustomNumEditor::Value);
  // weight is bound along with the references, but VerticalToggle::Set overwrites it with its own
  // argument.
  r.Register<VerticalToggle>("VerticalToggle")
      .Member("Tgl", &VerticalToggle::Tgl)
      .Member("Bg", &VerticalToggle::Bg)
      .Member("NormalIcon", &VerticalToggle::NormalIcon)
      .Member("NormalHint", &VerticalToggle::NormalHint)
      .Member("TabName", &VerticalToggle::TabName)
      .Member("weight", &VerticalToggle::weight);
  r.Register<ProgressPointerPositionY>("ProgressPointerPositionY").Member("pointer", &ProgressPointerPositionY::pointer);
  r.Register<UISelectWithArrowInt>("UISelectWithArrowInt")
      .Member("m_BtnMinus", &UISelectWithArrowInt::m_BtnMinus)
      .Member("m_BtnAdd", &UISelectWithArrowInt::m_BtnAdd)
      .Member("m_ColliderMinus", &UISelectWithArrowInt::m_ColliderMinus)
      .Member("m_ColliderAdd", &UISelectWithArrowInt::m_ColliderAdd)
      .Member("m_LongPressDelay", &UISelectWithArrowInt::m_LongPressDelay);
  // The name matches what TypeName() returns for the class. No members are bound, as the slide
  // state is set at run time by presses and updates.
  r.Register<UISlideGesture>("UISlideGesture");
  // The range is not bound either: it starts at 0 on both axes, which leaves offsets undivided
  // until SetRange is called.
  r.Register<UINormalizedSlideGesture>("UINormalizedSlideGesture");
  r.Register<EasyFlip::EasyPaper>("EasyPaper");
  r.Register<EasyFlip::EasyFlipPaper>("EasyFlipPaper")
      .Member("m_FlipSpeed", &EasyFlip::EasyFlipPaper::m_FlipSpeed)
      .Member("m_FlipDeltaTime", &EasyFlip::EasyFlipPaper::m_FlipDeltaTime);
}

const engine::assets::ComponentRegistry& WidgetComponentRegistry() {
  // Called for its effect, with the result dropped. Running it first lets the Reconnect lookup see
  // whatever it has put in the global registry.
  UiComponentRegistry();
  auto& global = engine::assets::ComponentRegistry::Global();
  // One widget stands for the whole set, so later calls skip the registration.
  if (!global.Find("GlobalBubble")) RegisterWidgetComponents(global);
  return global;
}
