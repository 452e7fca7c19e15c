// The icon cell: an item sprite with a count, a name, a background, an empty mark and a level
// background, each a child found by name when it is created ("Icon", "Count", "Bkground",
// "ItemName", "Empty", "LvBg") and each optional. Every property write redraws the whole cell.
#pragma once

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/event_listener.h"
#include "engine/ui/sprite.h"

enum class CustomIconSimpleAlign : int { None = 0, MakePerfect = 1, Fit = 2 };

class CustomIcon : public engine::Component {
 public:
  engine::Ref<engine::Object> Icon, Count, Bkground, ItemName, Empty, LvBg;

  void SetSpriteName(const std::string& spriteName, CustomIconSimpleAlign type);
  void SetNeedBkground(bool on);
  void SetCountString(const std::string& text);
  void SetItemName(const std::string& text);
  void SetGray(bool gray);
  void SetActive(bool active);
  // Whether the empty mark shows; writing swaps it with the icon, count, name and level
  // background without a redraw.
  bool isEmpty() const;
  void SetIsEmpty(bool empty);
  // Adds the handler to the cell's click handlers (earlier ones stay); an empty handler removes
  // the one added last.
  void SetOnClick(std::function<void(engine::Object*)> handler);

  void UpdateIcon();
  // Simple sprites only: MakePerfect takes the natural size; Fit takes it only when the widget
  // is larger than the source by more than a pixel each way (small sources are not stretched).
  void ResizeSprite(engine::ui::Sprite* sprite);

  const std::string& spriteName() const { return mspriteName; }
  CustomIconSimpleAlign alignType() const { return mAlignType; }

  void Awake() override;
  std::string_view TypeName() const override { return "CustomIcon"; }

 private:
  std::string mspriteName, mcountString, mitemName;
  CustomIconSimpleAlign mAlignType = CustomIconSimpleAlign::None;
  bool mneedBkground = false;
  bool mbGray = false;
  bool mbActive = true;
  engine::Ref<engine::ui::EventListener> mEventLsner;
  int mOnClickId = 0;
};
