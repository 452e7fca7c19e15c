// The instructor on the town map: the guide character and its speech box, and the pointing
// arrow, placed on a cell, a placed thing or a named object of the buildings layer; a trigger on
// the pointed thing ends the step.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/world/text_mesh.h"
#include "src/tutorial/guide_types.h"

class InstructorGuidance : public engine::Component, public GuideReceiver {
 public:
  float DurationForMessageBox = 0.8f;
  engine::Ref<engine::Object> Player, Arrow, Box;
  engine::Ref<engine::world::TextMesh> Msg;
  const GuideRow* current = nullptr;

  void Bind();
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
  void RefreshStickyArrow();
  void CheckDone() {}
  void ReceiveGuideCall(const std::string& method, const std::vector<int>& parameters) override;
  // The cell the arrow and the character stand at, for the console ({-1, -1} when hidden).
  engine::Vec3 arrowPosition() const;
  engine::Vec3 characterPosition() const;
  bool arrowShown() const;
  bool characterShown() const;
  bool boxShown() const;
  std::string_view TypeName() const override { return "InstructorGuidance"; }

 private:
  engine::Ref<engine::Object> stickyGo_;
  const GuideRow* stickyGuide_ = nullptr;
  TransformRef stickyUnambiguous_;
  int textTicket_ = 0;
  int placeTries_ = 0;
};
