// The "go" tip: an item's name and description, the icon of the building that produces it and a
// button that follows the item's jump link (the primary link when what it leads to is on the map
// now, else the secondary one). At most one lives, under the UI root; it hides itself after
// m_Duration seconds, on any release of the pointer, or when its target leaves the screen.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

class ItemInfoGoTipUI : public engine::Component {
 public:
  static inline engine::Ref<ItemInfoGoTipUI> instance;
  static inline engine::Ref<ItemInfoGoTipUI> ms_LastTipUI;

  engine::Ref<engine::ui::Label> m_LBName;
  engine::Ref<engine::ui::Label> m_LBDesc;
  engine::Ref<engine::ui::Sprite> icon;
  engine::Ref<engine::Object> btnGo;
  float m_Duration = 3;
  bool m_IsShowWhenPressDown = true;

  int itemDefId() const { return m_ItemDefId; }
  void SetItemDefId(int id) { m_ItemDefId = id; }
  engine::Object* target() const { return m_Target.get(); }
  void SetTarget(engine::Object* t) { m_Target = t; }
  engine::Vec3 posOffset() const { return m_PosOffsest; }
  void SetPosOffset(engine::Vec3 p) { m_PosOffsest = p; }
  bool isShowing() const { return object().activeSelf(); }

  // The icon sprite of the item's source building; empty without a usable link.
  static std::string GetSourceIcon(int itemDefId);
  // Follows the item's jump link, or with isCheck only answers whether it would.
  static bool Go(int itemDefId, bool isCheck);

  void Show();
  void Hide();
  void Button_Go(engine::Object* go);
  void OnTargetPress(engine::Object* go, bool press);
  void OnTargetToolTip(engine::Object* go, bool state);

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "ItemInfoGoTipUI"; }

 private:
  void Place();

  int m_ItemDefId = -1;
  engine::Ref<engine::Object> m_Target;
  engine::Vec3 m_PosOffsest{0, 61, 0};
  float hideAt_ = -1;  // real time of the timed hide, or -1
  bool wasPressed_ = false;
};
