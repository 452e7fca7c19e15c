/*
 * Tests the base class of the loaders with a small loader that finishes inside Init or, for paths
 * starting with "later:", when the test says so. AutoNew shares loaders by type and path and
 * counts references, Release gives one back, and a timed pass disposes of loaders left without
 * any. The fixture hooks that pass into the world's frames, so advancing the clock is what
 * triggers disposal.
 */
#include "src/config/resource_loader.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"

namespace {

using KavelEngine::KAbstractResourceLoader;

// Finishes at once (synchronous) unless its path starts with "later:", then on Complete().
class TestLoader : public KAbstractResourceLoader {
 public:
  // A null result stands for failure; any other pointer counts as success.
  void Complete(bool ok) { OnFinish(ok ? std::make_shared<int>(7) : nullptr); }
  int disposed = 0;

 protected:
  void Init(const std::string& url, const std::vector<std::string>& args) override {
    KAbstractResourceLoader::Init(url, args);
    // rfind with position 0 matches only at the start, so "later:a" waits and "x" completes here.
    if (url.rfind("later:", 0) != 0) Complete(true);
  }
  void DoDispose() override { ++disposed; }
};
// Adds nothing; as a separate type it shows that the same path under another class gets another
// loader.
class OtherLoader : public TestLoader {};

class LoaderTest : public ::testing::Test {
 protected:
  LoaderTest() { world.app().AddFrameHook(&KAbstractResourceLoader::CheckGcCollect); }
  engine::testing::World world;
};

TEST_F(LoaderTest, SharedByTypeAndPathAndCounted) {
  auto a = KAbstractResourceLoader::AutoNew<TestLoader>("x");
  auto b = KAbstractResourceLoader::AutoNew<TestLoader>("x");
  auto c = KAbstractResourceLoader::AutoNew<OtherLoader>("x");
  EXPECT_EQ(a, b);
  EXPECT_NE(static_cast<KAbstractResourceLoader*>(a.get()), static_cast<KAbstractResourceLoader*>(c.get()));
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<TestLoader>("x"), 2);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<TestLoader>("none"), 0);
  EXPECT_EQ(KAbstractResourceLoader::GetCount<TestLoader>(), 1);
}

TEST_F(LoaderTest, CallbacksRunOnceInOrderAndLateOnesAtOnce) {
  std::vector<std::string> calls;
  auto l = KAbstractResourceLoader::AutoNew<TestLoader>("later:a", [&](bool ok, auto&) { calls.push_back(ok ? "1ok" : "1no"); });
  KAbstractResourceLoader::AutoNew<TestLoader>("later:a", [&](bool ok, auto&) { calls.push_back(ok ? "2ok" : "2no"); });
  EXPECT_TRUE(calls.empty());
  l->Complete(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"1ok", "2ok"}));
  // The loader is already finished, so this callback runs inside AutoNew, without a further
  // Complete().
  KAbstractResourceLoader::AutoNew<TestLoader>("later:a", [&](bool ok, auto&) { calls.push_back(ok ? "3ok" : "3no"); });
  EXPECT_EQ(calls.back(), "3ok");
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(LoaderTest, ReleasedLoaderIsRevivedBeforeThePassAndDisposedByIt) {
  world.StepFrames(1);  // the first pass has run
  auto l = KAbstractResourceLoader::AutoNew<TestLoader>("x");
  l->Release();
  // It had finished with a result, but a loader whose last reference is gone no longer reports
  // success until it is taken up again.
  EXPECT_FALSE(l->IsSuccess());
  auto again = KAbstractResourceLoader::AutoNew<TestLoader>("x");
  EXPECT_EQ(again, l);
  EXPECT_TRUE(again->IsSuccess());
  again->Release();
  // The two steps straddle the interval: one unit short of it nothing is disposed of, one unit
  // past it the loader is.
  world.Advance(KAbstractResourceLoader::GcIntervalTime() - 1);
  EXPECT_EQ(l->disposed, 0);
  world.Advance(2);
  EXPECT_EQ(l->disposed, 1);
  EXPECT_EQ(KAbstractResourceLoader::GetCount<TestLoader>(), 0);
  // l still keeps the disposed loader alive, so its address cannot be reused and the comparison is
  // meaningful.
  EXPECT_NE(KAbstractResourceLoader::AutoNew<TestLoader>("x"), l);
}

TEST_F(LoaderTest, ReleaseNowDisposesAtOnceAndForcedNewLeavesThePoolAlone) {
  auto pooled = KAbstractResourceLoader::AutoNew<TestLoader>("x");
  // The third argument forces a new loader outside the pool, which is why the count for "x" is
  // still 1 after it is released.
  auto forced = KAbstractResourceLoader::AutoNew<TestLoader>("x", {}, true);
  EXPECT_NE(forced, pooled);
  forced->Release(true);
  EXPECT_EQ(forced->disposed, 1);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<TestLoader>("x"), 1);
  pooled->Release(true);
  EXPECT_EQ(pooled->disposed, 1);
}

TEST_F(LoaderTest, ReleasedWhileLoadingReportsFailure) {
  bool reported = true;
  auto l = KAbstractResourceLoader::AutoNew<TestLoader>("later:b", [&](bool ok, auto&) { reported = ok; });
  l->Release();
  // The load itself succeeds, but the release came first, so the callback and the state both
  // report failure.
  l->Complete(true);
  EXPECT_FALSE(reported);
  EXPECT_TRUE(l->IsError());
}

TEST_F(LoaderTest, TheAsyncViewFollowsTheLoader) {
  auto l = KAbstractResourceLoader::AutoNew<TestLoader>("later:c");
  const KavelEngine::IAsyncObject& view = *l;
  EXPECT_FALSE(view.IsCompleted());
  EXPECT_FALSE(view.AsyncResult());
  l->Complete(true);
  EXPECT_TRUE(view.IsCompleted() && view.IsSuccess() && !view.IsError());
  // The view hands the result out untyped; the cast is right only because TestLoader stores an
  // int.
  EXPECT_EQ(*std::static_pointer_cast<int>(view.AsyncResult()), 7);
  EXPECT_EQ(view.AsyncMessage(), "");
}

TEST_F(LoaderTest, ForcedDisposalDoesNothingOnceTheAppQuits) {
  auto kept = KAbstractResourceLoader::AutoNew<TestLoader>("kept");
  auto freed = KAbstractResourceLoader::AutoNew<TestLoader>("freed");
  // Only kept is told that the app quits, so freed can still be disposed of by force.
  kept->OnApplicationQuit();
  kept->ForceDispose();
  freed->ForceDispose();
  EXPECT_EQ(kept->disposed, 0);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<TestLoader>("kept"), 1);
  EXPECT_EQ(freed->disposed, 1);
  EXPECT_EQ(KAbstractResourceLoader::GetRefCount<TestLoader>("freed"), 0);
}

}  // namespace
