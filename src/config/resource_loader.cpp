/*
 * Shares loaders by reference count and disposes of them in deferred passes. AutoNew finds or
 * creates a loader in the pool and acquires it; the Release that brings the count to zero queues
 * it in Gc().unUsed, and DoGarbageCollect later disposes of what is queued. An Acquire in between
 * takes the loader out of the queue and revives it. Pool and queue both own their loaders and are
 * static state without a lock.
 */
#include "src/config/resource_loader.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/reset.h"
#include "engine/core/time.h"
#include "src/config/k_asset_bundle_file_loader.h"

namespace KavelEngine {

namespace {

struct GcState {
  // Negative until the first pass, which makes the first CheckGcCollect collect at once.
  float lastGcTime = -1;
  // Released by their last user, with the game time of that release, in release order.
  std::vector<std::pair<std::shared_ptr<KAbstractResourceLoader>, float>> unUsed;
};

GcState& Gc() {
  static GcState state;
  return state;
}

}  // namespace

KAbstractResourceLoader::PoolMap& KAbstractResourceLoader::Pool() {
  static PoolMap pool;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // The reset drops pool and queue without calling Dispose, so neither DisposeEvent nor
    // DoDispose runs for these loaders.
    engine::AddResetHook([] {
      pool.clear();
      Gc() = GcState{};
    });
  }
  return pool;
}

int KAbstractResourceLoader::PooledCount() {
  int n = 0;
  for (const auto& [type, loaders] : Pool()) n += static_cast<int>(loaders.size());
  return n;
}

std::vector<std::string> KAbstractResourceLoader::PooledList() {
  std::vector<std::string> list;
  for (const auto& [type, loaders] : Pool())
    for (const auto& [url, loader] : loaders)
      list.push_back(url + " (" + std::to_string(loader ? loader->RefCount : 0) + " users)");
  return list;
}

int KAbstractResourceLoader::QueuedCount() { return static_cast<int>(Gc().unUsed.size()); }

float KAbstractResourceLoader::GcIntervalTime() {
#ifdef NDEBUG
  return 10;
#else
  return 5;
#endif
}

void KAbstractResourceLoader::Init(const std::string& url, const std::vector<std::string>&) {
  // AutoNew acquires and adds the callback after Init, so a loader that finishes inside Init has
  // no callbacks queued yet; AddCallback then runs the callback directly.
  InitTiming = engine::Time::realtimeSinceStartup();
  ResultObject.reset();
  IsReadyDisposed = isError_ = isCompleted_ = false;
  Url = url;
  progress_ = 0;
}

void KAbstractResourceLoader::Acquire() {
  ++RefCount;
  auto& unUsed = Gc().unUsed;
  auto it = std::find_if(unUsed.begin(), unUsed.end(), [&](auto& e) { return e.first.get() == this; });
  if (it != unUsed.end()) {
    unUsed.erase(it);
    Revive();
  }
}

void KAbstractResourceLoader::AddCallback(LoaderDelgate callback) {
  if (!callback) return;
  if (!isCompleted_) {
    afterFinishedCallbacks_.push_back(std::move(callback));
    return;
  }
  callback(ResultObject != nullptr, ResultObject);
}

void KAbstractResourceLoader::OnFinish(std::shared_ptr<void> result) {
  ResultObject = std::move(result);
  // A loader that finishes after its last user left keeps the result for a revival, but reports
  // null to the waiting callbacks and counts as failed.
  std::shared_ptr<void> reported = IsReadyDisposed ? nullptr : ResultObject;
  FinishTiming = engine::Time::realtimeSinceStartup();
  progress_ = 1;
  isError_ = reported == nullptr;
  // Set before the loop, so a callback that adds another one to this loader has it run at once and
  // the vector does not grow meanwhile.
  isCompleted_ = true;
  // A callback that throws leaves itself and the later ones queued.
  while (!afterFinishedCallbacks_.empty()) {
    LoaderDelgate cb = afterFinishedCallbacks_.front();
    cb(IsSuccess(), reported);
    afterFinishedCallbacks_.erase(afterFinishedCallbacks_.begin());
  }
}

void KAbstractResourceLoader::Release() {
  // From 2 the count drops to 1 and nothing else happens; from 1 it reaches 0 and the loader is
  // queued. A surplus call gives -1, put back to 0 so that the next Acquire counts from 1.
  if (--RefCount >= 1) return;
  if (RefCount < 0) RefCount = 0;
  auto& unUsed = Gc().unUsed;
  float now = engine::Time::time();
  // A loader already queued only gets a newer time; a second entry would have it disposed twice in
  // one pass.
  auto it = std::find_if(unUsed.begin(), unUsed.end(), [&](auto& e) { return e.first.get() == this; });
  if (it != unUsed.end()) it->second = now;
  else unUsed.emplace_back(shared_from_this(), now);
  IsReadyDisposed = true;
  OnReadyDisposed();
}

void KAbstractResourceLoader::Release(bool now) {
  if (now) IsBeenReleaseNow = true;
  Release();
  // Empties the whole queue, not just this loader, which is itself spared while it has other
  // users.
  if (now) DoGarbageCollect();
}

void KAbstractResourceLoader::CheckGcCollect() {
  GcState& gc = Gc();
  float now = engine::Time::time();
  // With an interval of 10, a pass at game time 3 is followed by the next at 13 or later.
  if (gc.lastGcTime < 0 || now - gc.lastGcTime >= GcIntervalTime()) {
    DoGarbageCollect();
    gc.lastGcTime = now;
  }
}

int KAbstractResourceLoader::DoGarbageCollect() {
  // The queue is moved out first because a disposal may release further loaders; those join the
  // emptied queue and wait for the next pass instead of disturbing this loop.
  auto scratch = std::move(Gc().unUsed);
  Gc().unUsed.clear();
  for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) {
    try {
      it->first->Dispose();
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("loader disposal failed: ") + e.what());
    }
  }
  return static_cast<int>(scratch.size());
}

void KAbstractResourceLoader::Dispose() {
  // The pool may hold the last reference, and erasing it below would destroy the object before
  // DoDispose runs.
  auto keep = shared_from_this();
  for (auto& e : DisposeEvent) e();
  if (!IsForceNew) {
    auto& pool = Pool();
    if (auto t = pool.find(type_); t != pool.end()) {
      // The pointer is compared because a newer loader may by now be pooled under the same path.
      if (auto l = t->second.find(Url); l != t->second.end() && l->second.get() == this) t->second.erase(l);
    }
  }
  if (isCompleted_) DoDispose();
}

void KAbstractResourceLoader::ForceDispose() {
  if (!isQuitApplication_) Dispose();
}

void KAbstractResourceLoader::ForceDisposeAll() {
  // Collected first, since each Dispose erases from the maps being walked.
  std::vector<std::shared_ptr<KAbstractResourceLoader>> all;
  for (auto& [type, byUrl] : Pool())
    for (auto& [url, loader] : byUrl) all.push_back(loader);
  for (auto& l : all) l->ForceDispose();
  Pool().clear();
  Gc().unUsed.clear();
  // The manifest is read again by the next bundle load.
  KAssetBundleFileLoader::ClearData();
}

void KAbstractResourceLoader::SetDesc(std::string desc) {
  desc_ = std::move(desc);
  for (auto& e : SetDescEvent) e(desc_);
}

}  // namespace KavelEngine
