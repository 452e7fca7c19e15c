// The component the tutorial puts on a widget or a map thing: on the player's action it enables
// for, it reports to its receiver by method name with its step's group and step, then asks the
// tutorial to remove it (which removes every trigger of that step).
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/tutorial/guide_types.h"

class GuideTrigger : public engine::Component {
 public:
  GuideReceiver* Target = nullptr;
  engine::Ref<engine::Component> TargetComponent;  // the receiver's component, to see it destroyed
  std::string MethodName;
  std::vector<int> Parameters;
  bool EnableClick = false, EnableStart = false, EnableEnd = false, EnableClickThing = false, EnableWaitThing = false,
       EnableBackTrack = false, EnableOnSelect = false, EnableOnDeselect = false, EnableDownThing = false,
       EnableUpThing = false, EnablePositionChangedThing = false;

  void SetTarget(GuideReceiver* receiver, engine::Component* component);
  bool HasTarget() const { return !Removed && Target && TargetComponent.get(); }
  // Set when the tutorial removes it: it reports nothing more until it is gone at the frame's end.
  bool Removed = false;
  // The live trigger on an object (one being removed does not count), or null.
  static GuideTrigger* On(engine::Object* object);

  void Awake() override;
  std::string_view TypeName() const override { return "GuideTrigger"; }

  // The messages, as the toolkit and the map send them.
  void OnClick();
  void OnStart(const std::any& trigger);
  void OnEnd(const std::any& trigger);
  void BackTrack(const std::any& trigger);
  void OnSelect(const std::any& selected);
  void OnClickThing();
  void OnWaitThing();
  void OnDownThing();
  void OnUpThing();
  void OnPositionChangedThing();

  // The trigger a message carries (the list cell's trigger a drag came from), or null.
  static GuideTrigger* Passed(const std::any& a);

 private:
  void Report(GuideTrigger* toDestroy);
};

// Sends a tutorial message to every trigger on an object (map things and depots call it).
void SendGuideMessage(engine::Object* object, const std::string& message);
