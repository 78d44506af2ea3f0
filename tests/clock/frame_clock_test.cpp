// The tick clock: due ticks, the skipped backlog, failing counters, the frame-rate average.
#include "clock/frame_clock.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace {

/// A clock at 60 ticks a second on a 600 Hz counter: one tick is 10 counter units.
FrameClock StartedClock() {
  HeadlessReset();
  HeadlessSetFrequency(600);
  HeadlessSetCounter(1000);
  FrameClock clock;
  EXPECT_TRUE(clock.SetRate(60));
  EXPECT_EQ(clock.Period, 10);
  EXPECT_EQ(clock.NextTick, 1010);
  return clock;
}

TEST(FrameClock, CountsTheDeadlineItselfAndSkipsPastNow) {
  struct Case {
    int64_t elapsed;  // counter units after the reset
    int32_t due;
    int64_t nextTick;
  } cases[] = {
      {9, 0, 1010},     // before the deadline
      {10, 1, 1020},    // exactly at it
      {20, 2, 1030},    // one whole period past it
      {615, 61, 1620},  // a one-second stall: one more than the whole periods elapsed
  };
  for (const Case& c : cases) {
    FrameClock clock = StartedClock();
    HeadlessSetCounter(1000 + c.elapsed);
    EXPECT_EQ(clock.TicksDue(), c.due) << c.elapsed;
    EXPECT_EQ(clock.NextTick, c.nextTick) << c.elapsed;
    EXPECT_EQ(clock.TicksDue(), 0) << "nothing more is due until the new deadline";
  }
}

TEST(FrameClock, FailingCounterGivesNoTicks) {
  FrameClock clock = StartedClock();
  HeadlessSetCounter(5000);
  HeadlessFailCounter(true);
  EXPECT_EQ(clock.TicksDue(), 0);
  EXPECT_EQ(clock.TotalBatches, 0);
  HeadlessFailCounter(false);
  EXPECT_GT(clock.TicksDue(), 0);
}

TEST(FrameClock, SetRateFailsWithoutAUsableFrequency) {
  HeadlessReset();
  FrameClock clock;
  HeadlessFailFrequency(true);
  EXPECT_FALSE(clock.SetRate(60));
  HeadlessFailFrequency(false);
  HeadlessSetFrequency(30);  // slower than the tick rate: a tick would last 0 units
  EXPECT_FALSE(clock.SetRate(60));
  HeadlessSetFrequency(60);
  EXPECT_TRUE(clock.SetRate(60));
  EXPECT_EQ(clock.Period, 1);
}

TEST(FrameClock, AverageIsTheMeanOfBatchSamplesOncePerRateTicks) {
  FrameClock clock = StartedClock();
  int64_t now = 1000;
  // Before any present each batch samples 0 frames per second.
  for (int i = 0; i < 59; ++i) {
    now += 10;
    HeadlessSetCounter(now);
    EXPECT_EQ(clock.TicksDue(), 1);
  }
  EXPECT_EQ(clock.AverageFps, 0.0f) << "not refreshed before Rate ticks";
  clock.FrameTime = 20;  // a frame of 20 units at 600 Hz: 30 frames per second
  now += 10;
  HeadlessSetCounter(now);
  EXPECT_EQ(clock.TicksDue(), 1);
  EXPECT_FLOAT_EQ(clock.AverageFps, 30.0f / 60.0f);
  EXPECT_EQ(clock.WindowTicks, 0);
  EXPECT_EQ(clock.TotalTicks, 60);
  EXPECT_EQ(clock.SampleFps(0), 0.0f);
  EXPECT_EQ(clock.SampleFps(300), 2.0f);
  // A reset (a resize or a display-mode switch) starts a new window of samples but keeps the
  // average on show until the new one exists.
  clock.FpsSum = 99;
  clock.Reset();
  EXPECT_FLOAT_EQ(clock.AverageFps, 30.0f / 60.0f);
  EXPECT_EQ(clock.FpsSum, 0.0f);
  EXPECT_EQ(clock.WindowBatches, 0);
}

}  // namespace
