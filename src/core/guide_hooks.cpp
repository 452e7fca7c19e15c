/*
 * Passes questions and reports from game features to callbacks kept in one shared set. Each
 * question tests its callback first and otherwise returns a fixed default: the switch, lock and
 * activity questions answer false, the completion questions true. A report is logged before it is
 * passed on, so the log grows even when no callback is installed.
 */
#include "src/core/guide_hooks.h"

#include "engine/core/object.h"

GuideHooks& GuideHooks::Get() {
  static GuideHooks hooks;
  return hooks;
}

std::vector<std::string>& GuideHooks::Reported() {
  static std::vector<std::string> reported;
  return reported;
}

void GuideHooks::Report(const std::string& eventType, const Values& args) {
  Reported().push_back(eventType);
  // Trims in batches: the push that makes 513 entries drops the oldest 256 and leaves 257, so
  // positions a reader remembered no longer fit afterwards.
  if (Reported().size() > 512) Reported().erase(Reported().begin(), Reported().begin() + 256);
  if (auto& f = Get().msgEvent) f(eventType, args);
}

bool GuideHooks::IsEnabled() { return Get().isEnabled ? Get().isEnabled() : false; }
bool GuideHooks::CarRelatedFinished() { return Get().carRelatedFinished ? Get().carRelatedFinished() : true; }
bool GuideHooks::FlowerSellRelatedFinished() {
  return Get().flowerSellRelatedFinished ? Get().flowerSellRelatedFinished() : true;
}
bool GuideHooks::DisablePlantBehaviour() {
  return Get().disablePlantBehaviour ? Get().disablePlantBehaviour() : false;
}
bool GuideHooks::HasCurrentGuide() { return Get().hasCurrentGuide ? Get().hasCurrentGuide() : false; }
bool GuideHooks::DisableMapControl() { return Get().disableMapControl ? Get().disableMapControl() : false; }
bool GuideHooks::InstructorGuideActive() { return Get().instructorActive ? Get().instructorActive() : false; }
bool GuideHooks::CurrentStepAims(const std::string& window, const std::string& targetEnd) {
  return Get().currentStepAims ? Get().currentStepAims(window, targetEnd) : false;
}
bool GuideHooks::GroupKeyCompleted(int group) {
  return Get().groupKeyCompleted ? Get().groupKeyCompleted(group) : true;
}

void GuideHooks::DragItemDisabled(engine::Object* item, const std::function<bool(engine::Object&)>& isKind) {
  if (auto& f = Get().dragItemDisabled) f(item, isKind);
}

void GuideHooks::SendThing(engine::Object* thing, const std::string& message) {
  // Null is accepted, and a thing already being destroyed gets no message.
  if (!thing || thing->destroying()) return;
  engine::DeclareMessage(message);
  thing->SendMessage(message);
}
