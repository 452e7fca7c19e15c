// Adapters that move, resize or hide parts of a window on a notched phone. They sit on template
// objects with their values set there and act once, on the first frame their object is active.
#pragma once

#include <functional>

#include "engine/core/object.h"
#include "engine/ui/anchor.h"

// Whether the device has the notch the adapters make room for.
bool IsIphoneX();

// Hides its object on every device.
class IPhoneXEdge : public engine::Component {
 public:
  void Start() override { object().SetActive(false); }
  std::string_view TypeName() const override { return "IPhoneXEdge"; }
};

// A screen-edge anchor pushed clear of the notch by its side.
class IPhoneXUIAnchor : public engine::ui::Anchor {
 public:
  int widthEdgeSize = 132;
  int heightEdgeSize = 43;
  std::function<void()> onStart;

  static bool IsIphoneX() { return ::IsIphoneX(); }
  void Start() override;
  std::string_view TypeName() const override { return "IPhoneXUIAnchor"; }
};

class IPhoneXUIOffset : public engine::Component {
 public:
  engine::Vec3 m_Offset{};
  void Start() override;
  std::string_view TypeName() const override { return "IPhoneXUIOffset"; }
};

// Resizes a clipping panel (m_PanelClip) or a widget.
class IPhoneXUISize : public engine::Component {
 public:
  int m_Width = 0;
  int m_Height = 0;
  bool m_PanelClip = false;
  engine::Vec2 m_ClipOffset{};
  void Start() override;
  // The change, whatever the device.
  void Apply();
  std::string_view TypeName() const override { return "IPhoneXUISize"; }
};
