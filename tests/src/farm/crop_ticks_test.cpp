// The farm's crop scheduler: each crop's next tick filed by its due second, run at the start of
// the timers' checks; records leave with their crops on every path that stops a crop counting.
#include <gtest/gtest.h>

#include <map>

#include "src/core/timer_manager.h"
#include "src/farm/crop_ticks.h"
#include "tests/src/farm/farm_fixture.h"

namespace farm_test {
namespace {

// A crop's breathing tween that calls `on` when it is switched on: by the crop's ripening tick.
class OnRipe : public engine::ui::TweenScale {
 public:
  std::function<void()> on;
  void OnEnable() override {
    if (on) on();
  }
};

class CropTicking : public FarmTest {
 protected:
  // A second view of the crop at `cell` on an object of its own, bound now; `ripe` is called at
  // its ripening tick.
  FlowerCtrller* View(const std::string& name, Grid cell, std::function<void(const std::string&)> ripe) {
    engine::Object* o = engine::Object::Create(name);
    auto* breath = o->AddComponent<OnRipe>();
    breath->SetEnabled(false);
    breath->on = [name, ripe] { ripe(name); };
    auto* view = o->AddComponent<FlowerCtrller>();
    view->Item.isCrop = true;
    view->Item.itemDefId = kDaisy;
    view->Item.cropCell = cell;
    view->RefreshState();
    return view;
  }
  static void Check(float at) { TimerManager::Instance()->CheckTimer(at); }
};

// Five views bound in one frame: three of the crop at (0,0), then two of the one at (2,0), five
// seconds further on. A check long after runs each one's seedling tick once; their ripening, due
// before that check's time too, waits for the next check, which runs those ticks in due order,
// first filed first for equal due times, and skips one destroyed by an earlier one's tick in that
// check, its record gone.
TEST_F(CropTicking, ACheckRunsEachDueCropOnceInDueOrderAndSkipsOneDestroyedOnTheWay) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100) + "," + Crop(2, kDaisy, kT0 + 95), ""));
  ASSERT_NE(FlowerAt(Grid(0, 0)), nullptr);
  ASSERT_EQ(CropTicks::Count(), 2u);
  std::string order;
  engine::Object* doomed = nullptr;
  const auto note = [&](const std::string& name) {
    order += name;
    if (name == "d" && doomed) engine::DestroyImmediate(doomed);
  };
  std::vector<FlowerCtrller*> views;
  for (const char* name : {"a", "b", "c"}) views.push_back(View(name, Grid(0, 0), note));
  for (const char* name : {"d", "e"}) views.push_back(View(name, Grid(2, 0), note));
  doomed = &views[1]->object();
  EXPECT_EQ(CropTicks::Count(), 7u);

  const float later = TimerManager::fRealTime() + 1000;
  Check(later);
  EXPECT_EQ(order, "");
  EXPECT_EQ(CropTicks::Count(), 7u);  // the town's crops and five views, on to their ripening
  for (FlowerCtrller* v : views) {
    EXPECT_EQ(v->status, FlowerStatus::Seedling) << v->object().name();
    EXPECT_EQ(v->artChanges, 2) << v->object().name();
  }
  EXPECT_EQ(FlowerAt(Grid(0, 0))->status, FlowerStatus::Seedling);
  // The next check runs the ripening ticks; ripe crops leave the scheduler.
  Check(later + 0.01f);
  EXPECT_EQ(order, "deac");
  for (FlowerCtrller* v : {views[0], views[2], views[3], views[4]}) {
    EXPECT_EQ(v->status, FlowerStatus::Maturity) << v->object().name();
    EXPECT_FALSE(v->timerRunning());
  }
  EXPECT_EQ(FlowerAt(Grid(2, 0))->status, FlowerStatus::Maturity);
  EXPECT_EQ(CropTicks::Count(), 0u);
  Check(later + 1000);
  EXPECT_EQ(order, "deac");
}

// Records filed hours past the last second the scheduler ran through, a pause of more than an
// hour between checks and the clock going back: each tick runs at the first check after its due
// time, not before, once and in due order.
TEST_F(CropTicking, TicksRunOnTimeAcrossLongPausesAndAClockGoingBack) {
  Enter(Town(Crop(1, kSlow, kT0 + 3600) + "," + Crop(2, kDaisy, kT0 + 100) + "," + Crop(3, kDaisy, kT0 + 95), ""));
  ASSERT_EQ(CropTicks::Count(), 3u);
  const float t1 = TimerManager::fRealTime();
  Check(t1 + 3601);
  Check(t1 + 3602);
  ASSERT_EQ(CropTicks::Count(), 0u);  // all ripe

  // Five hours without a record, then three views bound: a slow crop (seedling 1,115 s on, ripe
  // at 3,599 s) and two daisies (seedlings 30 s and 25 s on).
  const float t2 = t1 + 5 * 3600;
  Check(t2);
  std::string order;
  const auto note = [&](const std::string& name) { order += name; };
  FlowerCtrller* slow = View("s", Grid(0, 0), note);
  FlowerCtrller* d = View("d", Grid(2, 0), note);
  FlowerCtrller* e = View("e", Grid(0, 2), note);
  const auto stages = [&] { return slow->StageText() + " " + d->StageText() + " " + e->StageText(); };
  Check(t2 + 20);
  EXPECT_EQ(stages(), "Seed Seed Seed");
  Check(t2 + 27);
  EXPECT_EQ(stages(), "Seed Seed Seedling");
  // The first daisy's seedling and the second's ripening; the first's ripening, due by then too,
  // waits for the next check.
  Check(t2 + 1000);
  EXPECT_EQ(stages(), "Seed Seedling Maturity");
  EXPECT_EQ(order, "e");
  Check(t2 + 1114);
  EXPECT_EQ(stages(), "Seed Maturity Maturity");
  EXPECT_EQ(order, "ed");
  Check(t2 + 1116);
  EXPECT_EQ(stages(), "Seedling Maturity Maturity");
  // The clock goes back: a view bound then has its seedling 30 s on by that clock; the slow
  // crop's ripening stays due at its time.
  Check(t2 + 1000);
  FlowerCtrller* f = View("f", Grid(2, 0), note);
  Check(t2 + 1029);
  EXPECT_EQ(f->status, FlowerStatus::Seed);
  Check(t2 + 1031);
  EXPECT_EQ(f->status, FlowerStatus::Seedling);
  Check(t2 + 3598);
  EXPECT_EQ(slow->status, FlowerStatus::Seedling);
  EXPECT_EQ(order, "edf");
  // An hour and a half without a check: the ripening runs at the next one.
  Check(t2 + 3600 + 5400);
  EXPECT_EQ(slow->status, FlowerStatus::Maturity);
  EXPECT_EQ(slow->artChanges, 3);
  EXPECT_EQ(order, "edfs");
  EXPECT_EQ(CropTicks::Count(), 0u);
}

// Every way a crop stops counting takes its record along or has it stop at its next tick:
// nothing ticks the crop afterwards, and once its due second passed the scheduler holds nothing
// of it (a destroyed view's stale record is dropped unrun, which the sanitizer build checks).
TEST_F(CropTicking, EveryWayACropStopsLeavesNoTickBehind) {
  struct Case {
    const char* name;
    std::function<void(FlowerCtrller*)> stop;
    std::size_t left;  // records left: the town's crop where only a view went
  };
  const std::vector<Case> cases = {
      {"speed-up", [](FlowerCtrller* f) { EXPECT_EQ(Farm::SpeedUpCrop(f), ""); }, 0},
      {"back in the pool", [](FlowerCtrller* f) { f->Item.isCrop = false; }, 0},
      {"taken off the map", [this](FlowerCtrller* f) { map_->RemoveThing(f); }, 0},
      {"town left", [this](FlowerCtrller*) { Enter(Town("", "")); }, 0},
      {"a view destroyed", [this](FlowerCtrller*) { engine::DestroyImmediate(&View("v", Grid(0, 0), [](const std::string&) {})->object()); }, 1},
  };
  for (const Case& k : cases) {
    // Sown now: its seedling tick is 30 s ahead.
    Enter(Town(Crop(1, kDaisy, FarmNow() + 100), ""));
    FlowerCtrller* f = FlowerAt(Grid(0, 0));
    ASSERT_NE(f, nullptr) << k.name;
    ASSERT_TRUE(f->timerRunning()) << k.name;
    const int changes = f->artChanges;
    const FlowerStatus status = f->status;
    k.stop(f);
    world_.Advance(40);
    EXPECT_EQ(CropTicks::Count(), k.left) << k.name;
    if (k.left) continue;  // the town's crop counts on
    EXPECT_FALSE(f->timerRunning()) << k.name;
    // A stopped crop changes no more; a sped-up one changed once, at its speed-up.
    EXPECT_EQ(f->artChanges, changes + (status == f->status ? 0 : 1)) << k.name;
  }
}

// Ticks run in one check file their next ones each under its own second. A slow crop's seedling
// tick and three daisies' fall due in one check (the daisies bound about 1,085 s after the slow
// crop: two a tenth of a second earlier, so their ticks run before the slow crop's, one with it,
// so its tick runs after); their ripenings, 69 s and 2,484 s on, run each at the first check after
// its time, and so do the ticks of a daisy bound in between. Checks a quarter second apart,
// between whole seconds and tenths.
TEST_F(CropTicking, TicksRunTogetherFileTheirNextEachUnderItsOwnSecond) {
  Enter(Town(Crop(1, kSlow, kT0 + 3600) + "," + Crop(2, kDaisy, kT0 + 100), ""));
  std::map<std::string, float> ripeAt;
  const float t0 = TimerManager::fRealTime();
  float now = t0;
  const auto note = [&](const std::string& name) { ripeAt[name] = now - t0; };
  FlowerCtrller* slow = View("s", Grid(0, 0), note);
  std::vector<FlowerCtrller*> daisies;
  Check(t0 + 1084.9f);
  for (const char* name : {"a", "b"}) daisies.push_back(View(name, Grid(2, 0), note));
  Check(t0 + 1085);
  daisies.push_back(View("c", Grid(2, 0), note));
  float seedlings = -1;
  FlowerCtrller* later = nullptr;
  for (int k = 4341; now < t0 + 3700; ++k) {
    now = t0 + 0.125f + 0.25f * static_cast<float>(k);
    if (!later && now > t0 + 2000) {  // a daisy whose ticks fall between the others' ripenings
      Check(t0 + 2000);
      later = View("d", Grid(2, 0), note);
    }
    Check(now);
    if (seedlings < 0 && slow->status == FlowerStatus::Seedling) {
      seedlings = now - t0;
      for (FlowerCtrller* d : daisies) EXPECT_EQ(d->status, FlowerStatus::Seedling) << d->object().name();
    }
  }
  EXPECT_NEAR(seedlings, 1114.125f, 0.01f);
  ASSERT_EQ(ripeAt.size(), 5u);
  for (const char* name : {"a", "b", "c"}) EXPECT_NEAR(ripeAt[name], 1183.125f, 0.01f) << name;
  EXPECT_NEAR(ripeAt["d"], 2098.125f, 0.01f);
  EXPECT_NEAR(ripeAt["s"], 3598.125f, 0.01f);
  EXPECT_EQ(CropTicks::Count(), 0u);
}

// A crop bound again (a refreshed view) keeps one record: the old one leaves, the new one counts.
TEST_F(CropTicking, ABindingAgainKeepsOneRecord) {
  Enter(Town(Crop(1, kDaisy, kT0 + 100), ""));
  FlowerCtrller* f = FlowerAt(Grid(0, 0));
  ASSERT_NE(f, nullptr);
  world_.Advance(10);
  f->RefreshState();
  f->RefreshState();
  world_.Advance(25);
  EXPECT_EQ(f->status, FlowerStatus::Seedling);
  EXPECT_EQ(CropTicks::Count(), 1u);
  world_.Advance(70);
  EXPECT_EQ(f->status, FlowerStatus::Maturity);
  EXPECT_EQ(CropTicks::Count(), 0u);
}

}  // namespace
}  // namespace farm_test
