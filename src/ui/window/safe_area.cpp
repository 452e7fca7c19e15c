/*
 * Compares the device model with two fixed strings and, on a match, lets each adapter's Start
 * shift its anchor, move its object or resize its panel or widget.
 */
#include "src/ui/window/safe_area.h"

#include "engine/core/device.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

bool IsIphoneX() {
  const std::string& model = engine::Device::deviceModel();
  return model == "iPhone10,6" || model == "iPhone10,3";
}

void IPhoneXUIAnchor::Start() {
  // Clears an offset set on the template, so on other devices the anchor starts with none.
  pixelOffset = {0, 0};
  if (IsIphoneX()) {
    float w = static_cast<float>(widthEdgeSize), h = static_cast<float>(heightEdgeSize);
    // Offsets point inwards: with the default sizes, BottomRight gives {-132, 43} and TopRight
    // {-132, 0}. The top sides get no vertical shift.
    switch (side) {
      case Side::BottomLeft: pixelOffset = {w, h}; break;
      case Side::Left:
      case Side::TopLeft: pixelOffset = {w, 0}; break;
      case Side::TopRight:
      case Side::Right: pixelOffset = {-w, 0}; break;
      case Side::BottomRight: pixelOffset = {-w, h}; break;
      case Side::Bottom: pixelOffset = {0, h}; break;
      case Side::Top:
      case Side::Center: break;
    }
  }
  // Called once pixelOffset is final, so the base class starts with the offset for this side.
  engine::ui::Anchor::Start();
  if (onStart) onStart();
}

void IPhoneXUIOffset::Start() {
  if (IsIphoneX()) transform().SetLocalPosition(transform().localPosition() + m_Offset);
}

void IPhoneXUISize::Start() {
  if (IsIphoneX()) Apply();
}

void IPhoneXUISize::Apply() {
  if (m_PanelClip) {
    auto* panel = GetComponent<engine::ui::Panel>();
    // Without a soft-clipped panel nothing changes; the widget is not tried instead.
    if (!panel || panel->clipping != engine::ui::Panel::Clipping::SoftClip) return;
    engine::ui::Vec4 r = panel->baseClipRegion();
    panel->SetBaseClipRegion({r.x, r.y, static_cast<float>(m_Width), static_cast<float>(m_Height)});
    panel->SetClipOffset(m_ClipOffset);
    engine::Vec3 p = transform().localPosition();
    // The object moves along with the clip: an offset of {10, 20} places it at {10, -20} and keeps
    // its z.
    transform().SetLocalPosition({m_ClipOffset.x, -m_ClipOffset.y, p.z});
    return;
  }
  if (auto* widget = GetComponent<engine::ui::Widget>()) widget->SetDimensions(m_Width, m_Height);
}
