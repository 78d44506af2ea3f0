// The fixed-rate tick clock: how many simulation ticks fell due since it was last asked, and
// the frame-rate average the overlay prints. Kept inside the graphics context.
#pragma once
#include <cstdint>

/// Tick clock state; all counter values are in performance-counter units.
struct FrameClock {
  int64_t Period = 0;         ///< counter units per tick: Frequency / Rate
  int64_t Frequency = 0;      ///< counter units per second
  int64_t NextTick = 0;       ///< counter value at which the next tick falls due
  int64_t LastPresent = 0;    ///< counter value at the last present or reset
  int32_t FrameTime = 0;      ///< counter units between the last two presents (low 31 bits)
  int32_t Rate = 0;           ///< ticks per second
  float AverageFps = 0;       ///< frames per second averaged over about one second
  float FpsSum = 0;           ///< sum of the samples of the current window
  int32_t WindowTicks = 0;    ///< ticks counted in the current window
  int32_t WindowBatches = 0;  ///< batches counted in the current window
  int32_t TotalBatches = 0;   ///< batches since the last reset
  int32_t TotalTicks = 0;     ///< ticks since the last reset

  /// Sets Rate (unless rate is 0), reads Frequency, derives Period, resets. False when the
  /// frequency cannot be read or is below Rate (a Period of 0 would never tick).
  bool SetRate(int32_t rate);

  /// Starts counting afresh from now: no tick due before one Period has passed. The last
  /// AverageFps stays until the new samples give the next one.
  void Reset();

  /// Ticks due since the last call (the deadline itself counts), skipping the deadline past
  /// now; 0 when the counter cannot be read or the deadline lies ahead.
  int32_t TicksDue();

  /// The frame rate implied by a frame of n counter units (n < 0: FrameTime); 0 for n < 1.
  float SampleFps(int32_t n) const;
};
