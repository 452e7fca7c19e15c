/*
 * Makes the UI components available to the asset system by name, so that JSON data can set their
 * fields and one component can be copied to another. Enum names are registered first, then each
 * component with its fields; members are bound directly where a plain write is enough, and setters
 * or lambdas are used where a write needs more. Fields shared by widgets, bars and tweens come
 * from templates applied to each concrete type. The copy functions carry state that goes through
 * setters or raw parsing, and leave out the fields bound with Member.
 */
#include "engine/ui/register.h"

#include "engine/ui/anchor.h"
#include "engine/ui/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/click_counter.h"
#include "engine/ui/drag_drop.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/grid.h"
#include "engine/ui/input.h"
#include "engine/ui/label.h"
#include "engine/ui/overlay.h"
#include "engine/ui/panel.h"
#include "engine/ui/list_count.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/recycler.h"
#include "engine/ui/root.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sound.h"
#include "engine/ui/sprite.h"
#include "engine/ui/texture.h"
#include "engine/ui/toggle.h"
#include "engine/ui/tweens.h"
#include "engine/ui/typewriter.h"

namespace engine::ui {

using assets::ComponentRegistry;
using assets::Error;
using assets::FieldContext;
using assets::FieldValue;
using assets::Json;
using assets::Status;

namespace {

// A template because each component has its own builder type, while the setters belong to the
// Widget base. It adds no copy function: each widget type attaches its own, which calls CopyWidget
// before copying anything else.
template <class T>
void WidgetFields(assets::ComponentTypeBuilder<T>& b) {
  // All but the last of these go through setters, so a loaded value takes the same path as one set
  // from code.
  b.Field("width", &Widget::SetWidth)
      .Field("height", &Widget::SetHeight)
      .Field("pivot", &Widget::SetRawPivot)
      .Field("depth", &Widget::SetDepth)
      .Field("color", &Widget::SetColor)
      .Field("alpha", &Widget::SetAlpha)
      .Member("autoResizeBoxCollider", &Widget::autoResizeBoxCollider);
}

// The rectangle, depth, colour and material every widget keeps; a copy shares the material (the
// first animator to change it makes its own).
void CopyWidget(const Widget& from, Widget& to) {
  // The raw pivot setter is the one the "pivot" field uses too, so loading and copying treat the
  // pivot alike. It is set before the size.
  to.SetRawPivot(from.pivot());
  to.SetDimensions(from.width(), from.height());
  to.SetDepth(from.depth());
  to.SetColor(from.color());
  to.SetMaterial(from.material());
}

// Adds what the Tween base holds to a concrete tween's builder. The end values are left to the
// caller, since from and to are members of each concrete type.
template <class T>
void TweenFields(assets::ComponentTypeBuilder<T>& b) {
  b.Member("method", &Tween::method)
      .Member("style", &Tween::style)
      .Member("ignoreTimeScale", &Tween::ignoreTimeScale)
      .Member("steeperCurves", &Tween::steeperCurves)
      .Member("delay", &Tween::delay)
      .Member("duration", &Tween::duration)
      .Member("tweenGroup", &Tween::tweenGroup)
      // [[time, value, inTangent, outTangent], ...]
      .RawField("animationCurve", [](T& t, const Json& j, const FieldContext&) -> Status {
        // Errors return before the tween is touched: keys are gathered in a local list and handed
        // over only when the whole array has been read, so a bad key leaves the old curve in
        // place.
        if (!j.is_array()) return Error{"expected an array of keys [time, value, in, out]"};
        std::vector<Keyframe> keys;
        for (const Json& k : j) {
          // Time and value are required and the tangents optional: [0, 1] is a full key, [0, 1, 2]
          // adds the in tangent, and a fifth number is refused.
          if (!k.is_array() || k.size() < 2 || k.size() > 4) return Error{"a key is [time, value(, in, out)]"};
          Keyframe key;
          // Maps a position in the JSON key to its field. The size check above keeps the index
          // within these four entries, and tangents that are left out stay as Keyframe's
          // construction set them.
          float* parts[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
          for (std::size_t i = 0; i < k.size(); ++i) {
            // Checked before the conversion, which would throw on a string or null.
            if (!k[i].is_number()) return Error{"a key holds numbers"};
            *parts[i] = k[i].get<float>();
          }
          keys.push_back(key);
        }
        // An empty array passes the checks and gives a curve without keys.
        t.animationCurve = Curve(std::move(keys));
        return {};
      })
      .Copy([](const T& from, T& to, const assets::CopyContext&) { to.animationCurve = from.animationCurve; });
}

// Used for the progress bar, slider and scroll bar, whose shared members all live in ProgressBar.
template <class T>
void BarFields(assets::ComponentTypeBuilder<T>& b) {
  // The value is set with notify false in both the field and the copy function, so loading or
  // copying a bar does not fire onChange. The field needs a lambda because Set takes that second
  // argument.
  b.Member("foregroundWidget", &ProgressBar::foregroundWidget)
      .Member("backgroundWidget", &ProgressBar::backgroundWidget)
      .Member("thumb", &ProgressBar::thumb)
      .Member("fillDirection", &ProgressBar::fillDirection)
      .Member("numberOfSteps", &ProgressBar::numberOfSteps)
      .template Field<float>("value", [](T& bar, float v) { bar.Set(v, false); })
      .Copy([](const T& from, T& to, const assets::CopyContext&) { to.Set(from.value(), false); });
}

// Ties the spelling used in data to each enumerator. The strings are separate from the C++ names,
// so renaming an enumerator in code leaves existing data readable, while changing a string here
// does not. A new enumerator has no name in data until it is added to its list.
void Enums(ComponentRegistry& r) {
  r.RegisterEnum<Pivot>({{"TopLeft", Pivot::TopLeft}, {"Top", Pivot::Top}, {"TopRight", Pivot::TopRight},
                         {"Left", Pivot::Left}, {"Center", Pivot::Center}, {"Right", Pivot::Right},
                         {"BottomLeft", Pivot::BottomLeft}, {"Bottom", Pivot::Bottom},
                         {"BottomRight", Pivot::BottomRight}});
  // Read by the sprite's "spriteType" field.
  r.RegisterEnum<Sprite::Type>({{"Simple", Sprite::Type::Simple}, {"Sliced", Sprite::Type::Sliced},
                                {"Tiled", Sprite::Type::Tiled}, {"Filled", Sprite::Type::Filled}});
  r.RegisterEnum<Sprite::FillDirection>({{"Horizontal", Sprite::FillDirection::Horizontal},
                                         {"Vertical", Sprite::FillDirection::Vertical},
                                         {"Radial90", Sprite::FillDirection::Radial90},
                                         {"Radial180", Sprite::FillDirection::Radial180},
                                         {"Radial360", Sprite::FillDirection::Radial360}});
  r.RegisterEnum<Sprite::Flip>({{"Nothing", Sprite::Flip::Nothing}, {"Horizontally", Sprite::Flip::Horizontally},
                                {"Vertically", Sprite::Flip::Vertically}, {"Both", Sprite::Flip::Both}});
  r.RegisterEnum<Label::Overflow>({{"ShrinkContent", Label::Overflow::ShrinkContent},
                                   {"ClampContent", Label::Overflow::ClampContent},
                                   {"ResizeFreely", Label::Overflow::ResizeFreely},
                                   {"ResizeHeight", Label::Overflow::ResizeHeight}});
  r.RegisterEnum<Label::Alignment>({{"Automatic", Label::Alignment::Automatic}, {"Left", Label::Alignment::Left},
                                    {"Center", Label::Alignment::Center}, {"Right", Label::Alignment::Right},
                                    {"Justified", Label::Alignment::Justified}});
  r.RegisterEnum<Label::Effect>({{"None", Label::Effect::None}, {"Shadow", Label::Effect::Shadow},
                                 {"Outline", Label::Effect::Outline}, {"Outline8", Label::Effect::Outline8}});
  r.RegisterEnum<Texture::AspectRatio>({{"Free", Texture::AspectRatio::Free},
                                        {"BasedOnWidth", Texture::AspectRatio::BasedOnWidth},
                                        {"BasedOnHeight", Texture::AspectRatio::BasedOnHeight}});
  r.RegisterEnum<Panel::Clipping>({{"None", Panel::Clipping::None}, {"SoftClip", Panel::Clipping::SoftClip},
                                   {"ConstrainButDontClip", Panel::Clipping::ConstrainButDontClip}});
  // A different type from Sprite::FillDirection, although both components call their field
  // "fillDirection". Names are registered per C++ type, so "LeftToRight" belongs to bars and
  // "Horizontal" to sprites.
  r.RegisterEnum<ProgressBar::FillDirection>({{"LeftToRight", ProgressBar::FillDirection::LeftToRight},
                                              {"RightToLeft", ProgressBar::FillDirection::RightToLeft},
                                              {"BottomToTop", ProgressBar::FillDirection::BottomToTop},
                                              {"TopToBottom", ProgressBar::FillDirection::TopToBottom}});
  // A Recycler under a scroll view needs Horizontal or Vertical here; with Unrestricted its lookup
  // fails and it collects no lines.
  r.RegisterEnum<ScrollView::Movement>({{"Horizontal", ScrollView::Movement::Horizontal},
                                        {"Vertical", ScrollView::Movement::Vertical},
                                        {"Unrestricted", ScrollView::Movement::Unrestricted}});
  r.RegisterEnum<ScrollView::DragEffect>({{"None", ScrollView::DragEffect::None},
                                          {"Momentum", ScrollView::DragEffect::Momentum},
                                          {"MomentumAndSpring", ScrollView::DragEffect::MomentumAndSpring}});
  r.RegisterEnum<Grid::Arrangement>({{"Horizontal", Grid::Arrangement::Horizontal}, {"Vertical", Grid::Arrangement::Vertical}});
  r.RegisterEnum<Grid::Sorting>({{"None", Grid::Sorting::None}, {"Alphabetic", Grid::Sorting::Alphabetic},
                                 {"Horizontal", Grid::Sorting::Horizontal}, {"Vertical", Grid::Sorting::Vertical},
                                 {"Custom", Grid::Sorting::Custom}});
  r.RegisterEnum<Table::Direction>({{"Down", Table::Direction::Down}, {"Up", Table::Direction::Up}});
  // The same five names as Grid::Sorting, but a separate type, so it needs its own list. A sorting
  // mode added to one does not appear in the other.
  r.RegisterEnum<Table::Sorting>({{"None", Table::Sorting::None}, {"Alphabetic", Table::Sorting::Alphabetic},
                                  {"Horizontal", Table::Sorting::Horizontal}, {"Vertical", Table::Sorting::Vertical},
                                  {"Custom", Table::Sorting::Custom}});
  r.RegisterEnum<DragDropItem::Restriction>({{"None", DragDropItem::Restriction::None},
                                             {"Horizontal", DragDropItem::Restriction::Horizontal},
                                             {"Vertical", DragDropItem::Restriction::Vertical}});
  // These are the same nine positions as Pivot under a type of their own, so a name added to one
  // list has to be added to the other if both should accept it.
  r.RegisterEnum<Anchor::Side>({{"BottomLeft", Anchor::Side::BottomLeft}, {"Left", Anchor::Side::Left},
                                {"TopLeft", Anchor::Side::TopLeft}, {"Top", Anchor::Side::Top},
                                {"TopRight", Anchor::Side::TopRight}, {"Right", Anchor::Side::Right},
                                {"BottomRight", Anchor::Side::BottomRight}, {"Bottom", Anchor::Side::Bottom},
                                {"Center", Anchor::Side::Center}});
  r.RegisterEnum<PlaySound::Trigger>({{"OnClick", PlaySound::Trigger::OnClick},
                                      {"OnMouseOver", PlaySound::Trigger::OnMouseOver},
                                      {"OnMouseOut", PlaySound::Trigger::OnMouseOut},
                                      {"OnPress", PlaySound::Trigger::OnPress},
                                      {"OnRelease", PlaySound::Trigger::OnRelease},
                                      {"Custom", PlaySound::Trigger::Custom},
                                      {"OnEnable", PlaySound::Trigger::OnEnable},
                                      {"OnDisable", PlaySound::Trigger::OnDisable}});
  // Style and Method serve every tween registered below, through the fields that TweenFields adds.
  r.RegisterEnum<Tween::Style>({{"Once", Tween::Style::Once}, {"Loop", Tween::Style::Loop}, {"PingPong", Tween::Style::PingPong}});
  r.RegisterEnum<Tween::Method>({{"Linear", Tween::Method::Linear}, {"EaseIn", Tween::Method::EaseIn},
                                 {"EaseOut", Tween::Method::EaseOut}, {"EaseInOut", Tween::Method::EaseInOut},
                                 {"BounceIn", Tween::Method::BounceIn}, {"BounceOut", Tween::Method::BounceOut}});
}

// Reads exactly n numbers into out, which must have room for them; a shorter or longer array is an
// error. On failure out may be partly written: [1, 2, "x", 4] stores 1 and 2 before failing, so
// callers must check the status before using the values. The text in what describes the expected
// shape and completes the error message.
Status ReadNumbers(const Json& j, float* out, std::size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) return Error{std::string("expected ") + what};
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return Error{std::string("expected ") + what};
    out[i] = j[i].get<float>();
  }
  return {};
}

}  // namespace

// The strings given here are the names that data uses, so changing one breaks data written with
// the old name. Where a shared template adds fields, the builder is kept in a variable so that the
// type's own fields can follow on the same builder.
void RegisterComponents(ComponentRegistry& r) {
  // Done first, so the names are in place before any component with a field of these types is
  // declared.
  Enums(r);

  r.Register<Root>("Root").Member("manualHeight", &Root::manualHeight);
  r.Register<Camera>("Camera")
      .Member("orthographicSize", &Camera::orthographicSize)
      .Member("eventReceiverMask", &Camera::eventReceiverMask)
      .Member("depth", &Camera::depth);
  r.Register<BoxCollider>("BoxCollider").Member("center", &BoxCollider::center).Member("size", &BoxCollider::size);

  r.Register<Overlay>("Overlay").Member("offScreen", &Overlay::offScreen).Member("scrolls", &Overlay::scrolls);
  r.Register<ListCount>("ListCount").Member("count", &ListCount::count);

  // The builder is kept because its copy function is attached further down, after the sprite's.
  auto widget = r.Register<Widget>("Widget");
  WidgetFields(widget);

  auto sprite = r.Register<Sprite>("Sprite");
  WidgetFields(sprite);
  // Atlas, sprite name and fill amount have setters; the remaining sprite fields are plain members
  // and so do not appear in the copy function.
  sprite.Field("atlas", &Sprite::SetAtlas)
      .Field("spriteName", &Sprite::SetSpriteName)
      .Member("spriteType", &Sprite::type)  // "type" names the component
      .Member("fillDirection", &Sprite::fillDirection)
      .Member("invert", &Sprite::invert)
      .Member("flip", &Sprite::flip)
      .Field("fillAmount", &Sprite::SetFillAmount)
      .Copy([](const Sprite& from, Sprite& to, const assets::CopyContext&) {
        CopyWidget(from, to);
        // The atlas goes first, so the sprite name is set on a sprite that already has the atlas
        // it was used with.
        to.SetAtlas(from.atlasName());
        to.SetSpriteName(from.spriteName());
        to.SetFillAmount(from.fillAmount());
      });
  // A plain widget has nothing beyond the shared state, so CopyWidget is its whole copy function.
  widget.Copy([](const Widget& from, Widget& to, const assets::CopyContext&) { CopyWidget(from, to); });

  auto label = r.Register<Label>("Label");
  WidgetFields(label);
  // Setters written as lambdas have their value type spelled out. The two spacings share one
  // setter, so each field passes the other's current value back: loading spacingX 2 and then
  // spacingY 5 ends with (2, 5), and the order does not matter.
  label.Field<std::string>("text", [](Label& l, std::string s) { l.SetText(s); })
      .Field("supportEncoding", &Label::SetSupportEncoding)
      .Field("fontSize", &Label::SetFontSize)
      .Field("overflowMethod", &Label::SetOverflowMethod)
      .Field("maxLineCount", &Label::SetMaxLineCount)
      .Field<int>("spacingX", [](Label& l, int v) { l.SetSpacing(v, l.spacingY()); })
      .Field<int>("spacingY", [](Label& l, int v) { l.SetSpacing(l.spacingX(), v); })
      .Member("alignment", &Label::alignment)
      .Member("effectStyle", &Label::effectStyle)
      .Member("effectColor", &Label::effectColor)
      .Copy([](const Label& from, Label& to, const assets::CopyContext&) {
        CopyWidget(from, to);
        to.SetSupportEncoding(from.supportEncoding());
        to.SetFontSize(from.fontSize());
        to.SetOverflowMethod(from.overflowMethod());
        to.SetMaxLineCount(from.maxLineCount());
        to.SetSpacing(from.spacingX(), from.spacingY());
        // The text comes last, when the encoding, font size, overflow, line limit and spacing it
        // is laid out with are already copied.
        to.SetText(from.text());
      });

  auto texture = r.Register<Texture>("Texture");
  WidgetFields(texture);
  // "name", or {"name", "width", "height"}.
  texture.RawField("texture", [](Texture& t, const Json& j, const FieldContext&) -> Status {
    // An explicit null removes the texture, which differs from leaving the field out of the data.
    if (j.is_null()) {
      t.ClearTexture();
      return {};
    }
    // The short form gives only a name, with 0 for both width and height.
    if (j.is_string()) {
      t.SetTexture({j.get<std::string>(), 0, 0});
      return {};
    }
    // The order of these tests matters: indexing a const JSON object by a missing key is
    // undefined, so contains must come before the lookup.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      return Error{"expected a texture name or {\"name\", \"width\", \"height\"}"};
    TextureInfo info{j["name"].get<std::string>(), 0, 0};
    // Checked here because value() below would throw on a string and cut 64.5 down to 64 without
    // an error.
    if (j.contains("width") && !j["width"].is_number_integer()) return Error{"texture width is an integer"};
    if (j.contains("height") && !j["height"].is_number_integer()) return Error{"texture height is an integer"};
    // A missing size becomes 0, as in the short form: a width of 64 with no height gives 64 and 0.
    info.width = j.value("width", 0);
    info.height = j.value("height", 0);
    // Reached only when every check has passed, so malformed data leaves the current texture
    // alone.
    t.SetTexture(std::move(info));
    return {};
  });
  texture.Member("keepAspectRatio", &Texture::keepAspectRatio).Copy([](const Texture& from, Texture& to, const assets::CopyContext&) {
    CopyWidget(from, to);
    // The texture is read only when there is one; without it the target's texture is not touched.
    // The UV rectangle is copied either way, although no data field here sets it.
    if (from.hasTexture()) to.SetTexture(from.mainTexture());
    to.SetUvRect(from.uvRect());
  });

  r.Register<Panel>("Panel")
      .Field("depth", &Panel::SetDepth)
      .Field("alpha", &Panel::SetAlpha)
      .Member("clipping", &Panel::clipping)
      .Member("clipSoftness", &Panel::clipSoftness)
      .Field("clipOffset", &Panel::SetClipOffset)
      .Member("sortingLayerName", &Panel::sortingLayerName)
      .Member("sortingOrder", &Panel::sortingOrder)
      // [centre x, centre y, width, height]
      .RawField("baseClipRegion", [](Panel& p, const Json& j, const FieldContext&) -> Status {
        float v[4];
        Status s = ReadNumbers(j, v, 4, "[x, y, width, height]");
        // Applied only on success, since a failed read can leave part of v unset. [0, 0, 300, 400]
        // is a region 300 wide and 400 high centred on the origin.
        if (s) p.SetBaseClipRegion({v[0], v[1], v[2], v[3]});
        return s;
      })
      .Copy([](const Panel& from, Panel& to, const assets::CopyContext&) {
        // Clipping mode, softness and sorting settings are bound as members above, so only the
        // values with setters are repeated here.
        to.SetDepth(from.depth());
        to.SetAlpha(from.alpha());
        to.SetBaseClipRegion(from.baseClipRegion());
        to.SetClipOffset(from.clipOffset());
      });

  r.Register<Button>("Button")
      .Member("tweenTarget", &Button::tweenTarget)
      .Member("hover", &Button::hover)
      .Member("pressed", &Button::pressed)
      .Member("disabledColor", &Button::disabledColor)
      .Field("defaultColor", &Button::SetDefaultColor)
      .Field("isEnabled", &Button::SetIsEnabled)
      .Copy([](const Button& from, Button& to, const assets::CopyContext&) {
        // The default colour is set before the enabled state, so SetIsEnabled runs on a button
        // that already has the copied colour.
        to.SetDefaultColor(from.defaultColor());
        to.SetIsEnabled(from.isEnabled());
      });
  // Its hover and pressed are members of ButtonScale, separate from the Button fields of the same
  // names. All three fields are plain members, so no copy function is given.
  r.Register<ButtonScale>("ButtonScale")
      .Member("tweenTarget", &ButtonScale::tweenTarget)
      .Member("hover", &ButtonScale::hover)
      .Member("pressed", &ButtonScale::pressed);
  // Data can give the starting state through startsActive; no field here sets the current state.
  r.Register<Toggle>("Toggle")
      .Member("group", &Toggle::group)
      .Member("startsActive", &Toggle::startsActive)
      .Member("optionCanBeNone", &Toggle::optionCanBeNone)
      .Member("activeSprite", &Toggle::activeSprite)
      .Member("instantTween", &Toggle::instantTween);
  // Registered without fields, so data can name the component but has nothing to set on it.
  r.Register<EventListener>("EventListener");
  r.Register<EventTrigger>("EventTrigger");
  // Loading and copying both pass false as SetValue's second argument, so the text takes the same
  // path either way.
  r.Register<Input>("Input")
      .Member("label", &Input::label)
      .Member("defaultText", &Input::defaultText)
      .Member("characterLimit", &Input::characterLimit)
      .Field<std::string>("value", [](Input& i, std::string v) { i.SetValue(v, false); })
      .Copy([](const Input& from, Input& to, const assets::CopyContext&) { to.SetValue(from.value(), false); });

  // Slider and ScrollBar inherit from ProgressBar, but the shared fields are added to each of the
  // three builders, as each component is registered under its own name.
  auto bar = r.Register<ProgressBar>("ProgressBar");
  BarFields(bar);
  auto slider = r.Register<Slider>("Slider");
  BarFields(slider);
  auto scrollBar = r.Register<ScrollBar>("ScrollBar");
  BarFields(scrollBar);
  // This copy function sets the value as well as the bar size, so it is complete without the one
  // BarFields attached.
  scrollBar.Field("barSize", &ScrollBar::SetBarSize).Copy([](const ScrollBar& from, ScrollBar& to, const assets::CopyContext&) {
    to.Set(from.value(), false);
    to.SetBarSize(from.barSize());
  });

  // With a Recycler beneath the view, restrictWithinPanel is only a starting value: each full wrap
  // pass overwrites it, according to whether a move was refused.
  r.Register<ScrollView>("ScrollView")
      .Member("movement", &ScrollView::movement)
      .Member("dragEffect", &ScrollView::dragEffect)
      .Member("restrictWithinPanel", &ScrollView::restrictWithinPanel)
      .Member("disableDragIfFits", &ScrollView::disableDragIfFits)
      .Member("iOSDragEmulation", &ScrollView::iOSDragEmulation)
      .Member("momentumAmount", &ScrollView::momentumAmount)
      .Member("dampenStrength", &ScrollView::dampenStrength)
      .Member("contentPivot", &ScrollView::contentPivot)
      .Member("horizontalScrollBar", &ScrollView::horizontalScrollBar)
      .Member("verticalScrollBar", &ScrollView::verticalScrollBar);
  r.Register<DragScrollView>("DragScrollView").Member("scrollView", &DragScrollView::scrollView);
  r.Register<SpringPosition>("SpringPosition").Member("target", &SpringPosition::target).Member("strength", &SpringPosition::strength);
  r.Register<SpringPanel>("SpringPanel").Member("target", &SpringPanel::target).Member("strength", &SpringPanel::strength);

  r.Register<Grid>("Grid")
      .Member("arrangement", &Grid::arrangement)
      .Member("sorting", &Grid::sorting)
      .Member("pivot", &Grid::pivot)
      .Member("maxPerLine", &Grid::maxPerLine)
      .Member("cellWidth", &Grid::cellWidth)
      .Member("cellHeight", &Grid::cellHeight)
      .Member("hideInactive", &Grid::hideInactive)
      .Member("keepWithinPanel", &Grid::keepWithinPanel);
  r.Register<Table>("Table")
      .Member("columns", &Table::columns)
      .Member("direction", &Table::direction)
      .Member("sorting", &Table::sorting)
      .Member("pivot", &Table::pivot)
      .Member("cellAlignment", &Table::cellAlignment)
      .Member("hideInactive", &Table::hideInactive)
      .Member("keepWithinPanel", &Table::keepWithinPanel)
      .Member("padding", &Table::padding);
  r.Register<CenterOnChild>("CenterOnChild").Member("springStrength", &CenterOnChild::springStrength);
  // The onInitializeItem callback has no field, so code must assign it; until then lines are still
  // moved and culled but not reported. Equal bounds, as in the defaults of 0 and 0, mean no limit.
  // A vertical list of 20 rows starting at the top uses minIndex -19 and maxIndex 0, because its
  // real indexes go down from 0.
  r.Register<Recycler>("Recycler")
      .Member("itemSize", &Recycler::itemSize)
      .Member("cullContent", &Recycler::cullContent)
      .Member("minIndex", &Recycler::minIndex)
      .Member("maxIndex", &Recycler::maxIndex)
      .Member("hideInactive", &Recycler::hideInactive);

  r.Register<DragDropItem>("DragDropItem")
      .Member("restriction", &DragDropItem::restriction)
      .Member("cloneOnDrag", &DragDropItem::cloneOnDrag)
      .Member("interactable", &DragDropItem::interactable);
  r.Register<DragDropContainer>("DragDropContainer").Member("reparentTarget", &DragDropContainer::reparentTarget);
  r.Register<DragDropRoot>("DragDropRoot");

  r.Register<Anchor>("Anchor")
      .Member("side", &Anchor::side)
      .Member("relativeOffset", &Anchor::relativeOffset)
      .Member("pixelOffset", &Anchor::pixelOffset)
      .Member("container", &Anchor::container)
      .Member("useSafeArea", &Anchor::useSafeArea)
      .Member("runOnlyOnce", &Anchor::runOnlyOnce);
  r.Register<PlaySound>("PlaySound")
      .Member("audioClip", &PlaySound::audioClip)
      .Member("trigger", &PlaySound::trigger)
      .Member("volume", &PlaySound::volume)
      .Member("pitch", &PlaySound::pitch);
  r.Register<Typewriter>("Typewriter")
      .Member("charsPerSecond", &Typewriter::charsPerSecond)
      .Member("delayOnStart", &Typewriter::delayOnStart);
  r.Register<ClickCounter>("ClickCounter")
      .Member("target", &ClickCounter::target)
      .Member("format", &ClickCounter::format)
      .Member("count", &ClickCounter::count);

  // Each tween below is built the same way: register the type, add the shared fields, then bind
  // its own from and to. Only the position tween has a further field, worldSpace. The copy
  // function added by TweenFields covers just the curve, the one tween field that is parsed by
  // hand.
  auto tp = r.Register<TweenPosition>("TweenPosition");
  TweenFields(tp);
  tp.Member("from", &TweenPosition::from).Member("to", &TweenPosition::to).Member("worldSpace", &TweenPosition::worldSpace);
  auto ts = r.Register<TweenScale>("TweenScale");
  TweenFields(ts);
  ts.Member("from", &TweenScale::from).Member("to", &TweenScale::to);
  auto tr = r.Register<TweenRotation>("TweenRotation");
  TweenFields(tr);
  tr.Member("from", &TweenRotation::from).Member("to", &TweenRotation::to);
  auto ta = r.Register<TweenAlpha>("TweenAlpha");
  TweenFields(ta);
  ta.Member("from", &TweenAlpha::from).Member("to", &TweenAlpha::to);
  auto tc = r.Register<TweenColor>("TweenColor");
  TweenFields(tc);
  tc.Member("from", &TweenColor::from).Member("to", &TweenColor::to);
  auto tw = r.Register<TweenWidth>("TweenWidth");
  TweenFields(tw);
  tw.Member("from", &TweenWidth::from).Member("to", &TweenWidth::to);
  auto th = r.Register<TweenHeight>("TweenHeight");
  TweenFields(th);
  th.Member("from", &TweenHeight::from).Member("to", &TweenHeight::to);
}

}  // namespace engine::ui
