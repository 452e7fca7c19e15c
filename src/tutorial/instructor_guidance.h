// The instructor on the town map: the guide character and its speech box, and the pointing
// arrow, placed on a cell, a placed thing or a named object of the buildings layer; a trigger on
// the pointed thing ends the step.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/world/text_mesh.h"
#include "src/core/grid.h"
#include "src/tutorial/guide_types.h"

class QuillScalingAnimator;

class InstructorGuidance : public engine::Component, public GuideReceiver {
 public:
  float DurationForMessageBox = 0.8f;
  engine::Ref<engine::Object> Player, Arrow, Box;
  engine::Ref<engine::world::TextMesh> Msg;
  // The speech box's sprite, sized to the text, and the animator that pops the box.
  engine::Ref<engine::Object> BoxSprite;
  engine::Ref<QuillScalingAnimator> ScalingAnimator;
  const GuideRow* current = nullptr;
  engine::Vec3 originMsgPos, originBoxPos;

  void Bind();
  // The instructor draws as one unit over the town (a sorting group of order 1).
  void Start() override;
  // Shows the row; again: a further try to place it on a thing not standing yet.
  void Detonate(const GuideRow* row, engine::Transform* unambiguous, bool again = false);
  // Frames the instructor waits for a pointed thing that was placed but does not stand yet.
  static constexpr int kPlaceTries = 30;
  // Places the character (isArrow false) or the arrow and returns the thing it points at.
  engine::Transform* SetPosition(engine::Object* go, bool isArrow, const GuideRow* row, engine::Transform* unambiguous);
  void addTrigger(const GuideRow* row, engine::Object* thing);
  void GotoNext();
  void ShowText();
  void Close();
  void OnDestroy() override;
  void RefreshStickyArrow();
  void CheckDone() {}
  void ReceiveGuideCall(const std::string& method, const std::vector<int>& parameters) override;
  // The cell the arrow and the character stand at, for the console ({-1, -1} when hidden).
  engine::Vec3 arrowPosition() const;
  engine::Vec3 characterPosition() const;
  bool arrowShown() const;
  bool characterShown() const;
  bool boxShown() const;
  // The speech box's sprite size in world units, and whether the character's skeleton plays and
  // is mirrored, for the console.
  engine::Vec2 boxSize() const;
  // The point the speech box stands over (its position less its height over the speaker).
  engine::Vec3 boxAnchor() const;
  // Whether the text stands inside the box's sprite, and the box clear of the arrow and of what
  // the arrow points at (the middle of its drawn bounds).
  bool textInBox() const;
  bool boxClearOfArrow() const;
  bool boxClearOfTarget() const;
  bool hasArrowTarget() const { return arrowTarget_.get() != nullptr; }
  std::string characterAnimation() const;
  std::string_view TypeName() const override { return "InstructorGuidance"; }

 private:
  // The character as a 1 x 1 thing of the town's depth order at its cell, at the guide's
  // priority; hidden, it leaves the order.
  void SortCharacterAt(Grid cell);
  void UnsortCharacter();
  void PlaceBox();
  bool sorted_ = false;
  engine::Ref<engine::Object> stickyGo_;
  const GuideRow* stickyGuide_ = nullptr;
  TransformRef stickyUnambiguous_;
  TransformRef arrowTarget_;
  int textTicket_ = 0;
  int placeTries_ = 0;
};
