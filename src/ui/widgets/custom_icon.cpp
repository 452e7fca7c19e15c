/*
 * Draws an item cell from stored fields: each property setter saves its value and calls
 * UpdateIcon, which sets every part but the empty mark and the level background. Those two are
 * switched by SetIsEmpty, which works on the children directly and stores nothing. Awake fills the
 * child slots and the listener, so SetOnClick has no effect before it has run.
 */
#include "src/ui/widgets/custom_icon.h"

#include "engine/ui/label.h"
#include "src/ui/widgets/button_states.h"

namespace {

void Show(const engine::Ref<engine::Object>& o, bool on) {
  if (engine::Object* go = o.get()) go->SetActive(on);
}

void Text(const engine::Ref<engine::Object>& o, const std::string& text) {
  if (engine::Object* go = o.get())
    if (auto* l = go->GetComponent<engine::ui::Label>()) l->SetText(text);
}

}  // namespace

void CustomIcon::Awake() {
  auto find = [this](engine::Ref<engine::Object>& slot, const char* name) {
    if (!slot) slot = engine::Ref<engine::Object>(object().Find(name));
  };
  find(Icon, "Icon");
  find(Count, "Count");
  find(Bkground, "Bkground");
  find(ItemName, "ItemName");
  find(Empty, "Empty");
  find(LvBg, "LvBg");
  mEventLsner = engine::Ref<engine::ui::EventListener>(object().GetComponent<engine::ui::EventListener>());
  // Draws what was set while the slots were still empty.
  UpdateIcon();
}

void CustomIcon::SetSpriteName(const std::string& spriteName, CustomIconSimpleAlign type) {
  mspriteName = spriteName;
  mAlignType = type;
  UpdateIcon();
}

void CustomIcon::SetNeedBkground(bool on) {
  mneedBkground = on;
  UpdateIcon();
}

void CustomIcon::SetCountString(const std::string& text) {
  mcountString = text;
  UpdateIcon();
}

void CustomIcon::SetItemName(const std::string& text) {
  mitemName = text;
  UpdateIcon();
}

void CustomIcon::SetGray(bool gray) {
  mbGray = gray;
  UpdateIcon();
}

void CustomIcon::SetActive(bool active) {
  mbActive = active;
  UpdateIcon();
}

bool CustomIcon::isEmpty() const {
  // activeInHierarchy also needs the parents active, so a hidden cell reports not empty even with
  // its mark on.
  engine::Object* e = Empty.get();
  return e && e->activeInHierarchy();
}

// Call this after the property setters: a later UpdateIcon shows the icon and texts again if their
// strings are set.
void CustomIcon::SetIsEmpty(bool empty) {
  if (!Empty) return;
  Show(Empty, empty);
  Show(Icon, !empty);
  Show(Count, !empty);
  Show(ItemName, !empty);
  Show(LvBg, !empty);
}

void CustomIcon::SetOnClick(std::function<void(engine::Object*)> handler) {
  engine::ui::EventListener* l = mEventLsner.get();
  if (!l) return;
  if (handler) {
    // Only the newest id is kept: after adding A and then B, an empty handler removes B and a
    // second one changes nothing.
    mOnClickId = l->onClick.Add(std::move(handler));
  } else if (mOnClickId != 0) {
    l->onClick.Remove(mOnClickId);
    mOnClickId = 0;
  }
}

void CustomIcon::UpdateIcon() {
  object().SetActive(mbActive);
  Show(Count, !mcountString.empty() && mbActive);
  Text(Count, mcountString);
  Show(ItemName, !mitemName.empty() && mbActive);
  Text(ItemName, mitemName);
  Show(Bkground, mneedBkground && mbActive);
  if (engine::Object* icon = Icon.get()) {
    icon->SetActive(!mspriteName.empty() && mbActive);
    auto* sprite = icon->GetComponent<engine::ui::Sprite>();
    if (sprite && !mspriteName.empty()) {
      sprite->SetSpriteName(mspriteName);
      ResizeSprite(sprite);
    }
    SpriteX::SetGray(sprite, mbGray);
  }
}

void CustomIcon::ResizeSprite(engine::ui::Sprite* sprite) {
  if (!sprite || sprite->type != engine::ui::Sprite::Type::Simple) return;
  switch (mAlignType) {
    case CustomIconSimpleAlign::MakePerfect: sprite->MakePixelPerfect(); break;
    case CustomIconSimpleAlign::Fit: {
      const auto* data = sprite->GetAtlasSprite();
      // Both sides must exceed: with a 64x64 source, 100x100 shrinks to natural size, while 65x65
      // and 100x60 stay.
      if (data && sprite->width() > data->sourceWidth() + 1 && sprite->height() > data->sourceHeight() + 1) sprite->MakePixelPerfect();
      break;
    }
    case CustomIconSimpleAlign::None: break;
  }
}
