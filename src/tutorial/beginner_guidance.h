// The tutorial engine: the sorted step list, the footprints and the progress, the runner that
// starts, resumes and moves the tutorial, the presentation of each step, the end behaviours
// matched against game events, the triggers it places, and the named validators and actions the
// step table calls. One long-lived component on its own object.
//
// Names the step table calls (validators, actions, trigger receivers) go through fixed tables
// of functions; a name in data that none holds is logged and ignored.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "src/core/guide_progress.h"
#include "src/core/messenger.h"
#include "src/core/singleton.h"
#include "src/core/values.h"
#include "src/map/map_ctrller.h"
#include "src/tutorial/guide_types.h"

class GuideTrigger;
class GuidanceTip;
class InstructorGuidance;
class UIController;
class QuillScalingAnimator;
class QuillWidgetAlphaAnimator;

// What the staged scenes and window steps need of rooms the tutorial does not link; the program
// fills them (road.cpp). An empty entry means the thing does not exist.
struct TutorialScenes {
  std::function<engine::Object*()> truck;
  // Starts the truck's entrance drive; the object of its driving animation (the camera follows it).
  std::function<engine::Object*(std::function<void()> done)> playTruckEntrance;
  std::function<engine::Object*(int trainType)> train;
  std::function<void(int trainType, std::function<void()> done)> playTrainEntrance;
  // A shopper who walks from (46, 74) to the stand sale at cell and buys; false when none came.
  std::function<bool(Grid cell, int standDefId, int flowerDefId, std::function<void()> done)> fakeShopper;
  // The partner walks in along the cells; false when it does not start.
  std::function<bool(std::vector<Grid> path, std::function<void()> done)> partnerEnter;
  std::function<engine::Object*()> partner;
  // The carriages of the normal train's orders: whether each is complete (empty: no orders).
  std::function<std::vector<bool>()> trainCarriages;
  // The robot friend's user id (0: unknown).
  std::function<int()> robotId;
  // The stall view: its one refresh listener, and whether its advertise button is available.
  std::function<void(std::function<void()>)> setStallRefreshListener;
  std::function<bool()> stallAdAvailable;
  // Whether some flower stand is idle (empty).
  std::function<bool()> hasEmptyFlowerStand;
  // Items held in the depot of a building, by its item definition id (-1: no such building).
  std::function<int(int buildingDefId)> depotItemCount;
  // The ownership limit for an item, and the owned count of an item.
  std::function<int(int itemDefId)> ownershipLimit, itemCount;
  // Ripens every unripe crop for free; returns how many.
  std::function<int()> ripenAll;
  // The analytics event of the finished tutorial.
  std::function<void()> logTutorialComplete;
  // The gacha car's introduction check, run in the own town right after the tutorial started
  // (so the car sees the step the tutorial shows).
  std::function<void()> gachaCarCheck;

  static TutorialScenes& Get();
};

class BeginnerGuidance : public SingleInstance<BeginnerGuidance>, public GuideReceiver {
 public:
  static constexpr int FlowerLittleShopHireNPCGroupID = 32;
  static constexpr int CloseAllWindowFlags = 1;
  static constexpr int NoCloseAllWindowFlags = 2;
  static constexpr int Trigger1 = 1, Trigger2 = 2, Trigger3 = 3, Trigger4 = 4;
  static constexpr int kMissing = -2147483648;

  BeginnerGuidance();
  void Awake() override;
  void OnDestroy() override;
  std::string_view TypeName() const override { return "BeginnerGuidance"; }

  // ---- step table and progress ----
  void InitData(const GuideVo& gv);
  static std::vector<GuideProgress> stringArryToListGuideProgress(const std::vector<std::string>* ary);
  // Builds the sorted step list once (from the table, or from the rows given) and patches it.
  void LoadSteps();
  void LoadSteps(std::vector<GuideRow> rows);
  bool StepsLoaded() const { return loaded_; }
  const std::vector<GuideRow>& steps() const { return steps_; }
  // The rows as the table lists them (the sorted list's rows, in the table's own order).
  const std::vector<const GuideRow*>& tableOrder() const { return tableOrder_; }
  std::vector<const GuideRow*> GroupInTableOrder(int group) const;
  const GuideRow* FindStep(int group, int step) const;
  const GuideRow* FindMaxStep(int group) const;
  const GuideRow* FindKeyStep(int group) const;
  int FindKeyStepIndex(int group) const;
  std::vector<const GuideRow*> FindStepsByGroup(int group) const;
  bool HasNextStep(const GuideRow* guide, const GuideRow** next) const;
  bool HasNextStep(const GuideRow* guide) const { return HasNextStep(guide, nullptr); }
  bool GetPrevStep(const GuideRow* guide, const GuideRow** prev) const;
  void NextStep();
  void PrevStep();
  void NextGroup();
  void InitTmpConfig();
  int GuideGroup() const { return progress_.guideGroup; }
  int StepId() const { return progress_.stepId; }
  const GuideProgress& progress() const { return progress_; }
  const std::vector<GuideProgress>& history() const { return history_; }

  // ---- reporting and queries ----
  void TellServer(int g, int s);
  void TellAndTry(const std::vector<int>& args);
  void TellAndTry();
  void mark(int g, int s);
  bool addFootPrintWhenFinishOneStep(const GuideProgress& p);
  bool isSpecifiedGuideFinished(int g, int s) const;
  bool IsCompleted(int group, int step) const { return isSpecifiedGuideFinished(group, step); }
  bool IsCompleted(const GuideRow* guide) const;
  bool IsCompleted(int group) const;
  bool IsGroupKeyCompleted(int group) const;
  bool isAnyGroupTouched(int g) const;
  bool isGuildFinished() const;
  bool isFinished() const;
  static std::string GuideToString(const GuideRow* guide);
  // Footprints sent as "game.guide", in order (the console and tests read it).
  const std::vector<GuideProgress>& sent() const { return sent_; }

  // ---- runner ----
  void Init();
  const GuideRow* TakeATry(bool comeFromLevelup, const std::function<void()>& done);
  const GuideRow* TryAccordingToLevel();
  void levelMeetOrForceByTheEndOfLast(const std::vector<const GuideRow*>& onegroup);
  void handleEnterVisit();
  void judgeFirstOpen(const std::string& uiName);
  void HandleLevelUp();
  void OnUIOpen(UIController* c);
  void OnUIClose(UIController* c);
  void OnUIOpenName(const std::string& name);
  void OnUICloseName(const std::string& name);
  void attachUIOpenEvent();
  void CleanGuide();
  void Dispose(bool isInGamePlay);
  bool IsEnableByGM() const;
  void SetIsEnableByGM(bool on);
  static bool IsEnabled();
  static bool CheckUI();
  static engine::Transform* UIRoot();
  bool IsEnabledMapControl() const;
  void SetIsEnabledMapControl(bool on);
  bool IsInstructorGuideActive() const;
  bool DisableMapContrl() const { return disableMapContrl_; }
  const GuideRow* CurrentGuide() const { return currentGuide_; }
  // Whether the shown step works in that window on a target whose path ends with targetEnd.
  bool CurrentStepAims(const std::string& window, const std::string& targetEnd) const;
  void SetDisableMapContrl(float timeout);
  void CloseAnyPopUIIfPossible();
  bool IsGroupSkipLevel(int group) const;
  // Whether the hired partner waits for the tutorial: switched on, with his group neither done nor
  // skipped for the level.
  bool HoldsPartner() const;
  bool hooksAttached() const { return hooksAttached_; }

  // ---- end behaviours ----
  void OnMsgEvent(const std::string& eventType, const Values& param);
  static bool IsMsgEventName(const std::string& eventName);
  void BindMsgEvent(const std::string& eventFullName);
  void CleanMsgEvent();
  // The event names bound on the bus now.
  std::vector<std::string> BoundEvents() const;
  static void AddEvent(GuideRow& step, const std::string& evt);
  static void TriggerUIEvent(const std::string& uiName, GuideUIEventType eventType, const Values& args = {});
  void attachEventDelegate(engine::Transform* root, const GuideRow* guide);
  void attachEventDelegate(const GuideRow* guide, engine::Object* go, const std::string& eventName,
                           const std::string& methodName);
  void CleanTriggers(const GuideRow* guide);

  // ---- targets and triggers ----
  static engine::Transform* FindTarget(const std::string& path);
  static engine::Transform* FindTarget(engine::Transform* root, const std::string& path);
  static ThingOnMap* FindThingOnMap(int itemDefId);
  static ThingCtrller* FindThingCtrller(int itemDefId);
  void RecordTrigger(GuideTrigger* trigger, const GuideRow* guide);
  void DestroyTrigger(GuideTrigger* trigger);
  // Triggers in place, by step "group_step".
  std::vector<std::pair<std::string, int>> TriggerCounts() const;
  // Steps whose target path was looked up in their window this session: "3_4 found, 13_2 missing";
  // "unmet" lists the rows with a target path not looked up yet.
  std::string TargetsText() const;
  void attachTo(const GuideRow* guide, engine::Object* go, GuideReceiver* receiver, engine::Component* receiverComponent,
                const std::string& methodName);
  void attachEventOntoCar(const GuideRow* guide, std::function<void()> done);
  void attachTriggersOnCar(const GuideRow* guide);
  void attachTriggersOnAllFlowers(const GuideRow* guide);
  void attachTriggersOnFieldsWithoutFlowers(const GuideRow* guide);
  // The pulse follows the first shown widget of the paths while the step is shown.
  void ScaleTarget(engine::Transform* root, const GuideRow* step, std::vector<std::string> paths);
  void LookTo(engine::Transform* t);
  void SetDisableMapDrag(bool b);
  void SetDisableMapDrag(float seconds);
  void RefreshStickyArrow();
  // A dragged item of a kind let go: when none of its kind is left under the drag root, its trigger backtracks.
  void HelpToDoBackTrack(engine::Object* item, const std::function<bool(engine::Object&)>& isKind);
  void GoBackTrack(const std::vector<int>& p);
  static void ShowUIBefore();
  bool IsBackTrack = false;
  bool IsAdBtnAvailable = true;
  bool IsDialogOrPopupAnimDeferred = false;

  // ---- validators, jumps, predicates ----
  // Whether the named validator exists; runs it (throws std::invalid_argument on a bad parameter).
  static bool HasValidator(const std::string& name);
  bool RunValidator(const std::string& name, GuideEventData& data);
  bool HasFlower() const;
  bool HasMaturityFlower() const;
  bool HasEmptyField() const { return FindEmptyField(2101) != nullptr; }
  bool HasEmptyFlowerStand() const;
  bool HasStoreFlower() const;
  bool CanPutBuildingToMap(const GuideEventData& d) const;
  bool IsCarRelatedGuideFinished() const;
  bool IsFlowerSellRelatedGuideFinished() const;
  bool isVisitGuidaFinished() const;
  bool DisablePlantBehaviour() const;
  static ThingOnMap* FindEmptyField(int subType);
  static ThingOnMap* FindEmptyFieldOrField(int subType);
  static bool ThingSubTypeEqual(int a, int b);
  bool HasItem(const std::vector<int>& ids) const;
  void ifThereIsNoBlankFieldJumpTo7_1(const GuideRow* step);
  void ifThereIsHoneyCombSkipGroup10(const GuideRow* step);
  void waitTradingShopUIOpenedAndIfNoEmptySlotJumpTo11_10(const GuideRow* step);
  void ifAdIsDownJumpTo11_9(const GuideRow* step);
  void ifThereIsNoFlowerStandSkipGroup12(const GuideRow* step);
  void doesGatherNeedBackTrack();

  // ---- scripted actions ----
  static bool HasStepAction(const std::string& name);
  static bool HasAction(const std::string& name);
  // Runs a step action by name with the row (false: no such name, logged).
  bool RunStepAction(const std::string& name, const GuideRow* step);
  // Runs an argument-free action by name (false: no such name, logged).
  bool RunAction(const std::string& name);
  void playCarEntranceAnimation(const GuideRow* step);
  void playTrainEntranceAnimation(const GuideRow* step);
  void followFakeNPCUntilPurchased(const GuideRow* step, int flowerId);
  void PlayFlowerLittleShopHireNPC();
  void accelarateUnmature(const GuideRow* step);
  void findFirstEmptyTrainOrderSlot(const GuideRow* step);
  void updateChildFindingWithRobotName(const GuideRow* step);
  void closeBuildingWorkmenIfPossible(const GuideRow* step);
  void deferredDialogOrPopupAnim(const GuideRow* step);
  void thingFactoryUILocateTo(const GuideRow* step);
  void deferredAndLocating(int itemId);
  void UILocating();
  // The scenes staged now (each ends once) and how many completions ran.
  int scenesRunning() const { return scenesRunning_; }
  int scenesEnded() const { return scenesEnded_; }

  // ---- windows and views ----
  void popupFunctionalGUI(const GuideRow* row, std::function<void()> additional);
  void guiAndInstructor(const GuideRow* row, std::function<void()> additional);
  static void SendSimulations(const GuideRow& row, bool selectOnSelect);
  void ShowMainUI();
  void HideMainUI();
  void HideGuideUI();
  void loadInstructorRelated(const GuideRow* row, engine::Transform* trans, std::function<void()> addi);
  void loadInstructorGuidance(const GuideRow* row, std::function<void()> done);
  void ResetAnimators();
  void ShowGTip(const GuideRow* row, engine::Transform* target);
  void loadGuidanceTip(const GuideRow* row, std::function<void()> done);
  void ResetGTip();
  InstructorGuidance* InstructorGuide() const;
  GuidanceTip* GTip() const;
  QuillScalingAnimator* ScalingAnimator() const;
  QuillWidgetAlphaAnimator* AlphaAnimator() const;
  // The instructor's template load, replaceable in tests (done(object or null)).
  static std::function<void(std::function<void(engine::Object*)>)>& InstructorLoader();
  static std::function<void(std::function<void(engine::Object*)>)>& TipLoader();

  // ---- presentation ----
  void ShowGuide(const GuideRow* coming);
  void SetRepeatStep(const GuideRow* rStep);
  void OpenWindow(const std::string& windowName);
  static engine::Transform* FindBuilding(int id);
  int repeatStepCount() const { return repeatStepCount_; }
  float repeatStepTimeout = 45;

  void ReceiveGuideCall(const std::string& method, const std::vector<int>& parameters) override;

  // The step rows' strings as the table gave them, before a format action rewrote them.
  struct ParsedEntry {
    GuideEventData data;
  };

  struct OriginStrings {
    std::string endTargetDisplay, fretwork, endBehaviour;
    std::vector<std::string> endTargets;
  };

 private:
  GuideRow* mutableRow(const GuideRow* row);
  std::shared_ptr<const std::vector<ParsedEntry>> parsedEntries(const GuideRow* guide);
  void runStepActionOf(const GuideRow* row);
  void reportJump(const GuideRow* step, const char* groupKey, const char* stepKey);
  void openGuidance(const Values& args, bool mask);
  void stageScene(float fallback, std::function<void(std::function<void()>)> start, std::function<void()> completion);
  void onWindowOpenedForGuide();
  const OriginStrings& originOf(const GuideRow* row);

  std::vector<GuideRow> steps_;
  const GuideRow* parsedFor_ = nullptr;
  std::string parsedText_;
  std::shared_ptr<const std::vector<ParsedEntry>> parsed_;
  std::vector<const GuideRow*> tableOrder_;
  bool loaded_ = false;
  std::vector<GuideProgress> history_;
  std::vector<GuideProgress> sent_;
  GuideProgress progress_;
  const GuideRow* currentGuide_ = nullptr;
  const GuideRow* repeatStep_ = nullptr;
  int repeatStepCount_ = 0;
  bool disableMapContrl_ = false;
  int mapControlTicket_ = 0;
  std::string waitOpenUIName_;
  std::function<void()> waitOpenUICallback_;
  std::function<bool(const std::string&)> func_GUI_, func_PopupFunctionalGUI_;
  std::map<const GuideRow*, std::vector<engine::Ref<GuideTrigger>>> ambushTriggers_;
  std::map<const GuideRow*, bool> targetFound_;
  // One bus handler per event name of the shown step.
  std::map<std::string, CallbackDelegate> dicBindEvent_;
  std::set<int> loggedRows_;  // rows whose malformed entry was logged
  std::map<int, OriginStrings> origins_;
  engine::Ref<InstructorGuidance> instructor_;
  bool isLoadingInstructor_ = false;
  engine::Ref<GuidanceTip> tip_;
  bool isLoadingTip_ = false;
  engine::Ref<QuillScalingAnimator> scaling_;
  engine::Ref<QuillWidgetAlphaAnimator> alpha_;
  bool hooksAttached_ = false;
  int openHookId_ = 0, closeHookId_ = 0;
  int scenesRunning_ = 0, scenesEnded_ = 0;
  int sceneTicket_ = 0;  // moved by Dispose: the scenes staged before it end without going on
  static TransformRef root_;
};
