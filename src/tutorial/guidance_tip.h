// The highlight tip: a bubble with an arrow and a text beside the widget a step waits for, and,
// when the step names a widget to cut out, a screen mask whose collider is a frame with a hole
// over that widget (taps inside reach it, taps beside it reach nothing) with the widget lifted
// above the mask.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/label.h"
#include "engine/ui/mesh_collider.h"
#include "engine/ui/panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "src/tutorial/guide_types.h"

class GuidanceTip : public engine::Component {
 public:
  float TipLableOffset = 42;
  engine::Ref<engine::ui::Label> TipLabel;
  engine::Ref<engine::ui::Sprite> Arrow, Mask;
  engine::Ref<engine::Object> Root;
  engine::Ref<engine::ui::Panel> lastPanel;
  engine::Ref<engine::ui::DragScrollView> dragItem;
  bool dragItemDragable = false;

  void Bind();
  void Set(const GuideRow* row, engine::Transform* target);
  void updateRect(const GuideRow* row, engine::Transform* target);
  void adjustTransformLayer(engine::Transform* t, int l);
  struct Mesh {
    std::vector<engine::Vec3> vertices;
    std::vector<int> indices;
  };
  static Mesh createMesh(engine::Vec2 p, float w, float h, float vW, float vH);
  static void createVerts(std::vector<engine::Vec3>& verts, int i, float z, float w, float h, engine::Vec2 p, float vW,
                          float vH);
  void createMiddleLayerAndMask(engine::Transform* fretwork);
  void UpdateDepth();
  static int NextPanelDepth(const std::string& layerName);
  void Reset();
  engine::ui::MeshCollider* collider() const;
  void OnDisable() override;
  // A tip beside its target keeps to the target's place: a grid it shares with the target lays
  // out the tip as a cell too, one past the last card.
  void LateUpdate() override;
  std::string_view TypeName() const override { return "GuidanceTip"; }

 private:
  void AimArrow(bool flipped);

  // The arrow as the template draws it beside the bubble, pointing sideways.
  std::string sideArrow_;
  int sideArrowW_ = 0, sideArrowH_ = 0;
  float sideArrowX_ = 0, sideArrowY_ = 0;
  TransformRef pendingLift_;
  TransformRef follow_;  // the target the tip stands on, as its sibling
  int liftTicket_ = 0;
};
