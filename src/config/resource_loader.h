// The base of every loader: at most one live loader per loader type and path, shared by
// reference count; completion once, with callbacks in registration order (a late callback runs
// at once); a loader released by its last user is queued and disposed by the next disposal pass
// (driven once per frame through CheckGcCollect, every GcIntervalTime seconds of game time),
// unless requested again before, which revives it with its result.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace KavelEngine {

// The read side of anything that completes later.
class IAsyncObject {
 public:
  virtual ~IAsyncObject() = default;
  virtual std::shared_ptr<void> AsyncResult() const = 0;
  virtual bool IsCompleted() const = 0;
  virtual bool IsError() const = 0;
  virtual std::string AsyncMessage() const = 0;
  virtual bool IsSuccess() const = 0;
};

// A disposable object whose disposal does nothing.
class KObject {
 public:
  virtual ~KObject() = default;
  virtual void Dispose() {}
};

// The outcome of a coroutine step: whether it went well, and what it hands on.
struct CCoroutineState {
  bool IsOk = true;
  std::shared_ptr<void> Param;
};

class KAbstractResourceLoader : public IAsyncObject, public std::enable_shared_from_this<KAbstractResourceLoader> {
 public:
  using LoaderDelgate = std::function<void(bool isOk, const std::shared_ptr<void>& result)>;
  static constexpr float LoaderDisposeTime = 0;

  virtual ~KAbstractResourceLoader() = default;

  // Gets or creates the loader of type T for `url`, takes a reference and registers `callback`.
  template <class T>
  static std::shared_ptr<T> AutoNew(const std::string& url, LoaderDelgate callback = {}, bool forceCreateNew = false,
                                    const std::vector<std::string>& initArgs = {}) {
    auto& byUrl = Pool()[typeid(T)];
    std::shared_ptr<KAbstractResourceLoader> loader;
    if (!forceCreateNew) {
      if (auto it = byUrl.find(url); it != byUrl.end()) loader = it->second;
    }
    if (!loader) {
      loader = std::make_shared<T>();
      if (!forceCreateNew) byUrl[url] = loader;
      loader->IsForceNew = forceCreateNew;
      loader->type_ = typeid(T);
      loader->Init(url, initArgs);
    }
    loader->Acquire();
    loader->AddCallback(std::move(callback));
    return std::static_pointer_cast<T>(loader);
  }

  template <class T>
  static int GetCount() {
    auto it = Pool().find(typeid(T));
    return it == Pool().end() ? 0 : static_cast<int>(it->second.size());
  }
  template <class T>
  static int GetRefCount(const std::string& url) {
    auto it = Pool().find(typeid(T));
    if (it == Pool().end()) return 0;
    auto l = it->second.find(url);
    return l == it->second.end() ? 0 : l->second->RefCount;
  }

  static float GcIntervalTime();
  static void CheckGcCollect();
  // Disposes every loader released by its last user; how many.
  static int DoGarbageCollect();
  static void ForceDisposeAll();
  // For the console: the loaders in the pool, and those released and waiting for the next pass.
  static int PooledCount();
  static int QueuedCount();
  // Each pooled loader as "PATH (COUNT users)", in path order within each loader type.
  static std::vector<std::string> PooledList();

  void AddCallback(LoaderDelgate callback);
  virtual void Release();
  void Release(bool now);
  void Dispose();
  // Does nothing once the quit hook ran.
  void ForceDispose();
  // The quit hook: the app is ending, so forced disposal no longer frees anything.
  void OnApplicationQuit() { isQuitApplication_ = true; }

  std::shared_ptr<void> AsyncResult() const override { return ResultObject; }
  bool IsCompleted() const override { return isCompleted_; }
  bool IsError() const override { return isError_; }
  std::string AsyncMessage() const override { return {}; }
  bool IsSuccess() const override { return !isError_ && ResultObject && !IsReadyDisposed; }
  float FinishUsedTime() const { return isCompleted_ ? FinishTiming - InitTiming : -1; }
  virtual float Progress() const { return progress_; }
  void SetProgress(float progress) { progress_ = progress; }
  const std::string& Desc() const { return desc_; }
  void SetDesc(std::string desc);

  std::shared_ptr<void> ResultObject;
  bool IsReadyDisposed = false;
  float InitTiming = -1;
  float FinishTiming = -1;
  int RefCount = 0;
  std::string Url;
  std::vector<std::function<void()>> DisposeEvent;
  std::vector<std::function<void(const std::string&)>> SetDescEvent;

 protected:
  // Derived loaders call the base first, then start loading (finishing at once when synchronous).
  virtual void Init(const std::string& url, const std::vector<std::string>& args);
  // Called exactly once by a derived loader, with its result or null.
  virtual void OnFinish(std::shared_ptr<void> result);
  virtual void Revive() { IsReadyDisposed = false; }
  virtual void OnReadyDisposed() {}
  virtual void DoDispose() {}

  bool IsForceNew = false;
  bool IsBeenReleaseNow = false;
  float progress_ = 0;

 private:
  using PoolMap = std::map<std::type_index, std::map<std::string, std::shared_ptr<KAbstractResourceLoader>>>;
  static PoolMap& Pool();
  void Acquire();

  std::vector<LoaderDelgate> afterFinishedCallbacks_;
  bool isCompleted_ = false;
  bool isError_ = false;
  bool isQuitApplication_ = false;
  std::type_index type_ = typeid(void);
  std::string desc_;
};

}  // namespace KavelEngine
