// The tutorial's small types: the step row, its kinds, the login record of footprints, one parsed
// end-behaviour entry, and the receiver a trigger reports to.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/object.h"
#include "src/config/rows/Bm_game_guideConfig.h"
#include "src/core/values.h"

using GuideRow = Bellmeadow::Config::Bm_game_guideConfig;

// A weak reference to a transform (through its object): null once the object is destroyed.
class TransformRef {
 public:
  TransformRef() = default;
  explicit TransformRef(engine::Transform* t) : object_(t ? &t->object() : nullptr) {}
  engine::Transform* get() const {
    engine::Object* o = object_.get();
    return o ? &o->transform() : nullptr;
  }

 private:
  engine::Ref<engine::Object> object_;
};

enum class GuideType : int {
  Dialog = 1,
  Instructor = 2,
  GUI = 3,
  PopupAnim = 4,
  GUIAndInstructor = 5,
  PopupFunctionalGUI = 6,
  Narrate = 7,
  AttachEventOntoCar = 8,
  AttachThingEvent = 9,
  SpecialTreat = 11,
};

enum class GuideUIEventType : int { Open = 0, Load = 1, Close = 2 };
const char* GuideUIEventTypeName(GuideUIEventType t);

// The login payload's tutorial record: footprints "group_step" in the order the answer lists them.
struct GuideVo {
  int userId = 0;
  std::vector<std::pair<std::string, std::string>> guides;
  // Reads {"userId": n, "guides": {...}} (or a bare dictionary); anything else gives no guides.
  static GuideVo FromJson(const engine::json::Json& j);
};

// One parsed message-event entry of a step's endBehaviour.
class GuideEventData {
 public:
  GuideEventData(std::string eventName, std::vector<std::string> parameters, bool isNext,
                 std::optional<std::string> validateMethodName, std::vector<std::string> validateParameters);

  // Throws std::invalid_argument for an entry that does not begin with "$", "!" or "*" ("Not
  // Guide Event Format, " and the text); an action without "." parses but is malformed.
  static GuideEventData Parse(const std::string& eventData);

  const std::string& EventName() const { return eventName_; }
  const std::vector<std::string>& Parameters() const { return parameters_; }
  const std::optional<std::string>& ValidateMethodName() const { return validateMethodName_; }
  const std::vector<std::string>& ValidateParameters() const { return validateParameters_; }
  bool IsNext() const { return isNext_; }
  const std::optional<std::string>& Action() const { return action_; }
  bool Malformed() const { return malformed_; }
  const Values& OriginParameters() const { return originParameters_; }
  void SetOriginParameters(Values v) { originParameters_ = std::move(v); }

 private:
  std::string eventName_;
  std::vector<std::string> parameters_;
  std::optional<std::string> validateMethodName_;
  std::vector<std::string> validateParameters_;
  Values originParameters_;
  bool isNext_ = true;
  std::optional<std::string> action_;
  bool malformed_ = false;
};

// An event parameter as text: integers in decimal, strings as they are; nullopt for anything
// without a text form (a cell, an entity, a null).
std::optional<std::string> GuideParamText(const std::any& a);

// A receiver of a trigger's report by method name; names it does not know are ignored.
class GuideReceiver {
 public:
  virtual ~GuideReceiver() = default;
  virtual void ReceiveGuideCall(const std::string& method, const std::vector<int>& parameters) = 0;
};
