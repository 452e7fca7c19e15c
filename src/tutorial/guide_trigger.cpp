/*
 * Turns messages sent to a widget or map thing into reports to the tutorial. Awake binds message
 * names to handlers, and each handler checks its Enable flag and the target before going through
 * Report, which calls the receiver and then has a trigger destroyed. SetTarget must have been
 * called for a report to go out. Messages can also come in through SendGuideMessage, which calls
 * the handlers directly.
 */
#include "src/tutorial/guide_trigger.h"

#include "src/tutorial/beginner_guidance.h"

void GuideTrigger::SetTarget(GuideReceiver* receiver, engine::Component* component) {
  Target = receiver;
  TargetComponent = engine::Ref<engine::Component>(component);
}

void GuideTrigger::Awake() {
  RegisterMessage("OnClick", &GuideTrigger::OnClick);
  RegisterMessage("OnStart", std::function<void(const std::any&)>([this](const std::any& a) { OnStart(a); }));
  RegisterMessage("OnEnd", std::function<void(const std::any&)>([this](const std::any& a) { OnEnd(a); }));
  RegisterMessage("BackTrack", std::function<void(const std::any&)>([this](const std::any& a) { BackTrack(a); }));
  RegisterMessage("OnSelect", std::function<void(const std::any&)>([this](const std::any& a) { OnSelect(a); }));
  RegisterMessage("OnClickThing", &GuideTrigger::OnClickThing);
  RegisterMessage("OnWaitThing", &GuideTrigger::OnWaitThing);
  RegisterMessage("OnDownThing", &GuideTrigger::OnDownThing);
  RegisterMessage("OnUpThing", &GuideTrigger::OnUpThing);
  RegisterMessage("OnPositionChangedThing", &GuideTrigger::OnPositionChangedThing);
}

GuideTrigger* GuideTrigger::On(engine::Object* object) {
  if (!object) return nullptr;
  // Removed triggers stay on the object for a while, so a new trigger can sit beside an old one;
  // the first one not removed is returned.
  for (auto* t : object->GetComponents<GuideTrigger>())
    if (!t->Removed) return t;
  return nullptr;
}

GuideTrigger* GuideTrigger::Passed(const std::any& a) {
  // std::any_cast matches the exact stored type, so a GuideTrigger* and a engine::Component* need
  // separate tests. Any other pointer type, even to a derived class, yields null.
  if (const auto* t = std::any_cast<GuideTrigger*>(&a)) return *t;
  if (const auto* c = std::any_cast<engine::Component*>(&a)) return dynamic_cast<GuideTrigger*>(*c);
  return nullptr;
}

void GuideTrigger::Report(GuideTrigger* toDestroy) {
  engine::Ref<GuideTrigger> self(this);
  // The receiver's code may destroy components, so the trigger to remove is held weakly and looked
  // up again after the call. The same goes for the tutorial itself, hence the Exists test that
  // follows.
  engine::Ref<GuideTrigger> destroy(toDestroy);
  if (HasTarget()) Target->ReceiveGuideCall(MethodName, Parameters);
  if (!BeginnerGuidance::Exists()) return;
  if (GuideTrigger* d = destroy.get()) BeginnerGuidance::Instance()->DestroyTrigger(d);
}

void GuideTrigger::OnClick() {
  if (!EnableClick) return;
  // A click is the one message that removes a trigger without a live target; the other handlers
  // just ignore it.
  if (!HasTarget()) return BeginnerGuidance::Exists() ? BeginnerGuidance::Instance()->DestroyTrigger(this) : void();
  Report(this);
}
void GuideTrigger::OnStart(const std::any& trigger) {
  if (!EnableStart) return;
  GuideTrigger* passed = Passed(trigger);
  // The report carries this trigger's method and parameters, but the trigger handed over for
  // removal is the one passed in the message.
  if (HasTarget() && passed) Report(passed);
}
void GuideTrigger::OnEnd(const std::any& trigger) {
  if (!EnableEnd) return;
  GuideTrigger* passed = Passed(trigger);
  if (HasTarget() && passed) Report(passed);
}
void GuideTrigger::BackTrack(const std::any& trigger) {
  if (!EnableBackTrack) return;
  GuideTrigger* passed = Passed(trigger);
  if (HasTarget() && passed) Report(passed);
}
void GuideTrigger::OnSelect(const std::any&) {
  // Either flag is enough, and the selected value is not looked at, so selecting and deselecting
  // both report.
  if (!EnableOnSelect && !EnableOnDeselect) return;
  if (HasTarget()) Report(this);
}
void GuideTrigger::OnClickThing() {
  if (EnableClickThing && HasTarget()) Report(this);
}
void GuideTrigger::OnWaitThing() {
  if (EnableWaitThing && HasTarget()) Report(this);
}
void GuideTrigger::OnDownThing() {
  if (EnableDownThing && HasTarget()) Report(this);
}
void GuideTrigger::OnUpThing() {
  if (EnableUpThing && HasTarget()) Report(this);
}
void GuideTrigger::OnPositionChangedThing() {
  if (EnablePositionChangedThing && HasTarget()) Report(this);
}

void SendGuideMessage(engine::Object* object, const std::string& message) {
  if (!object) return;
  std::vector<engine::Ref<GuideTrigger>> triggers;
  // The triggers are gathered as weak references first, since a report can remove triggers,
  // including later ones in this list. Those already destroyed are then skipped.
  for (auto* t : object->GetComponents<GuideTrigger>()) triggers.emplace_back(t);
  for (auto& r : triggers) {
    GuideTrigger* t = r.get();
    if (!t) continue;
    if (message == "OnClickThing") t->OnClickThing();
    else if (message == "OnWaitThing") t->OnWaitThing();
    else if (message == "OnDownThing") t->OnDownThing();
    else if (message == "OnUpThing") t->OnUpThing();
    else if (message == "OnPositionChangedThing") t->OnPositionChangedThing();
  }
}
