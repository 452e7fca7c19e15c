// State of the frame loop shared by the engine core's own files. Not for game code.
#pragma once

#include <coroutine>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/routine.h"

namespace engine {

struct RoutineState {
  const Component* host = nullptr;
  Ref<Component> hostRef;
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost suspended coroutine
  Wait wait;
  int waitFrame = 0;        // frame in which the wait began
  bool waitInEndPhase = false;
  bool running = false;
  bool done = false;
  ~RoutineState() {
    if (root) root.destroy();
  }
};

struct DelayedCall {
  double due = 0;
  double repeat = -1;  // >= 0 repeats with that period
  Ref<Component> owner;
  bool hasOwner = false;
  std::string name;  // Invoke name; empty for CallLater
  std::function<void()> fn;
  long seq = 0;
  bool cancelled = false;
};

struct PendingDestroy {
  Ref<Object> object;
  Ref<Component> component;
  double due = 0;
};

struct App::Internals {
  std::vector<std::shared_ptr<RoutineState>> routines;
  RoutineState* current = nullptr;  // the routine being resumed
  bool inEndPhase = false;
  // Routines whose wait is the end of the frame (the end phase walks the list only when one
  // is), and whether one has finished since the list was last swept.
  int endOfFrameWaits = 0;
  bool anyDone = false;

  std::vector<DelayedCall> delayed;
  long delayedSeq = 0;

  std::vector<PendingDestroy> destroys;
  std::vector<Ref<Component>> startQueue;

  std::map<int, std::function<void()>> frameHooks;
  std::map<int, std::function<void()>> endHooks;
  int nextHookId = 1;

  std::map<std::string, std::function<void()>> sceneBuilders;
  std::string pendingScene;

  // The components the Update and the LateUpdate pass visit, in pass order, as of hierarchy
  // version updateListVersion.
  std::shared_ptr<const std::vector<Ref<Component>>> updateList, lateUpdateList;
  unsigned long updateListVersion = 0;
};

// Every change that alters which components an update pass visits, or their order (objects
// created, moved, reordered, (de)activated or destroyed; components added, enabled, disabled,
// started or destroyed), takes a new version, so an unchanged version means an unchanged list.
void HierarchyChanged();
unsigned long HierarchyVersion();
// A change of the hierarchy that alters no update pass's list (a branch without updating
// components shown or hidden): the hierarchy version moves, the update lists' version does not.
void HierarchyChangedOutsideUpdates();
unsigned long UpdateListVersion();
// How many components have found out that their class has no Update (or LateUpdate) of its own.
unsigned long BaseHookMarks();
// A count a display compares with that of the last drawn frame: every change of a world
// renderer's picture or bounds moves it.
unsigned long VisualChanges();
void NoteVisualChange();

// Stops every routine hosted by c (from object deactivation or destruction).
void StopRoutinesOf(const Component* c);
// Cancels Invoke calls owned by c.
void CancelInvokesOf(const Component* c);

}  // namespace engine
