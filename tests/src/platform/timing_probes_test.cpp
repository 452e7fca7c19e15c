// The developer timing probes: unmatched steps change nothing, a running measurement keeps its
// start, and each probe prints its label, the seconds and the count.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "src/platform/time_statistics.h"

namespace {

TEST(TimingProbes, UnmatchedStepsChangeNothingAndARunningMeasurementKeepsItsStart) {
  auto& probe = LoadStatistics::Instance();
  probe.Reset();
  probe.Exit();
  EXPECT_EQ(probe.count, 0);
  EXPECT_EQ(probe.time, 0);

  probe.Enter();
  auto start = probe.startTime;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  probe.Enter();
  EXPECT_EQ(probe.startTime, start) << "a second Enter keeps the first start";
  probe.Exit();
  probe.Exit();
  EXPECT_EQ(probe.count, 1);
  EXPECT_GE(probe.time, 2.0);
  EXPECT_EQ(&LoadStatistics::Instance(), &probe);

  probe.Reset();
  EXPECT_EQ(probe.count, 0);
  EXPECT_EQ(probe.time, 0);
  EXPECT_FALSE(probe.isEnter);
}

TEST(TimingProbes, OutputShowsTheLabelTheSecondsAndTheCount) {
  engine::LogCapture log;
  auto& probe = InstanceStatistics::Instance();
  probe.Reset();
  probe.time = 1500;
  probe.count = 3;
  probe.Output();
  IsAvailableStatistics::Instance().Reset();
  IsAvailableStatistics::Instance().Output();
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].text, "实例化耗时：1.5s   3");
  EXPECT_EQ(log.entries()[1].text, "判断矩形区域耗时：0s   0");
  probe.Reset();
}

}  // namespace
