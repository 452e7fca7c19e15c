// The frame loop and the engine context: scenes, time, routines, delayed calls, destroys.
//
// One frame: input -> Start pass -> Update -> routines -> LateUpdate -> delayed calls
//            -> end-of-frame routines -> end-of-frame destroys -> scene load.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"

namespace engine {

class Scene {
 public:
  friend void KeepAcrossScenes(Object*);
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  // The first root (by order) with that name; paths "a/b" go below it. Skips destroyed objects.
  Object* Find(std::string_view path) const;
  Object* FindWithTag(std::string_view tag) const;

 private:
  friend class Object;
  friend class Transform;
  friend class App;
  std::string name_;
  std::vector<std::unique_ptr<Object>> roots_;
};

// Finds an active object by path from any root of the loaded scenes ("UI Root/Panel/Button").
Object* FindObject(std::string_view path);
Object* FindObjectWithTag(std::string_view tag);
// Moves a root object to the persistent scene (kept across scene loads).
void KeepAcrossScenes(Object* root);

// The frame loop. One instance is current at a time (engine::testing::World or the program).
class App {
 public:
  enum class Mode { RealTime, Fast };

  explicit App(std::shared_ptr<Clock> clock, Mode mode = Mode::Fast);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App& Current();
  static bool HasCurrent();

  // Runs one frame. In fast mode the clock (a TestClock) advances by 1/targetFrameRate first.
  // dt (fast mode only) overrides the frame length.
  void Frame(double dt = -1);
  // Runs frames until Quit() or the predicate (if any) says stop.
  void Run(const std::function<bool()>& stop = nullptr);
  void Quit();
  bool quitting() const { return quit_; }

  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  Mode mode() const { return mode_; }

  // Sends OnApplicationPause/OnApplicationFocus; game time stops while paused.
  void Pause();
  void Resume();
  bool paused() const { return paused_; }
  // Pause, let `seconds` of real time pass (test clock: jump), resume.
  void Background(double seconds);

  // Called once per frame at the start (input, network polls). Returns an id for removal.
  int AddFrameHook(std::function<void()> hook);
  void RemoveFrameHook(int id);
  // Called whenever a frame ends (after destroys): the console checks its waits here.
  int AddEndOfFrameHook(std::function<void()> hook);
  void RemoveEndOfFrameHook(int id);
  // Runs fn after the delay in seconds of game time, in the delayed-call phase.
  void CallLater(float seconds, std::function<void()> fn, const Component* owner = nullptr);

  // Scenes. The active scene holds new roots; the persistent scene survives loads.
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  // Registers how a named scene is built; LoadScene swaps at the end of the frame.
  void RegisterScene(const std::string& name, std::function<void()> build);
  void LoadScene(const std::string& name);
  void LoadSceneNow(const std::string& name);

  Clock& clock() { return *clock_; }
  std::shared_ptr<Clock> sharedClock() { return clock_; }

  // Frame time (read through engine::Time).
  struct TimeState {
    int frameCount = 0;
    double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
    double timeScale = 1, maximumDeltaTime = 1.0 / 3.0;
    double startReal = 0, lastReal = 0;
  };
  TimeState& timeState() { return time_; }

  // Internal to the engine core.
  struct Internals;
  Internals& internals() { return *in_; }

 private:
  void AdvanceTime(double dt);
  void RunStarts();
  void RunUpdates(bool late);
  static void CollectUpdates(Object& o, std::vector<Ref<Component>>& updates, std::vector<Ref<Component>>& lates);
  void RunDelayed();
  void FlushDestroys();
  void ForEachLiveComponent(const std::function<void(Component&)>& fn);
  void SendToAll(const std::function<void(Component&)>& fn);

  std::shared_ptr<Clock> clock_;
  Mode mode_;
  int targetFrameRate_ = 30;
  bool quit_ = false;
  bool paused_ = false;
  TimeState time_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Internals> in_;
  App* previous_ = nullptr;
};

}  // namespace engine
